// Spelling on the generated 1000-page document with Czech and English words
// and one word in a hundred misspelled, with the dictionaries the program
// uses: run from the build folder, where they lie in Dictionaries/.
#include "../common/BenchDocument.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"
#include "spelling/LiveSpelling.h"
#include "spelling/SpellChecker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <optional>
#include <vector>

using namespace richedit;

namespace {

// Returns the process's resident memory in MB from the VmRSS line of /proc/self/status, which
// gives it in kB. For example, "VmRSS:   204800 kB" loses its six-character label and is trimmed,
// and its first space-separated field, 204800, becomes 200.0. Where the file cannot be opened or
// has no such line, the result is 0.
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Times every event the spell checking handles on the GUI thread: its
// timer handing out paragraphs and the answers coming back.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    // Set by main and set again whenever the live spelling object is rebuilt, so notify follows
    // the current one.
    QObject *live = nullptr;
    QObject *checker = nullptr;
    double longestMs = 0;
    bool timing = false;

    // Only while timing is on, and only for the live spelling object, objects it parents and the
    // checker, is each event's delivery measured. longestMs keeps the worst single delivery; every
    // other event passes through untimed.
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool spelling =
            timing && receiver &&
            (receiver == live || receiver->parent() == live || receiver == checker);
        if (!spelling)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        longestMs = std::max(longestMs, double(clock.nsecsElapsed()) / 1e6);
        return done;
    }
};

// Records when the viewport first paints. firstPaint stays invalid until then, and later paints
// leave it alone; returning false lets every event through.
class PaintClock : public QObject
{
public:
    QElapsedTimer firstPaint;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !firstPaint.isValid())
            firstPaint.start();
        return false;
    }
};

// Times one key: press and release go synchronously to the widget, then processEvents runs what
// they queued. Any repaint or spelling work posted by the keystroke therefore falls inside the
// measurement.
double press(QWidget *widget, int key, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

std::vector<double> typeLetters(RichEditControl &control, int count)
{
    std::vector<double> keys;
    const QString letters = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    for (int i = 0; i < count; ++i) {
        // Cycles through the sentence, spaces included. Letters map to key codes by their offset
        // from Key_A, so 'q' gives Key_A + 16.
        const QChar ch = letters[i % letters.size()];
        keys.push_back(press(
            &control, ch == u' ' ? Qt::Key_Space : Qt::Key_A + (ch.unicode() - 'a'), QString(ch)));
    }
    return keys;
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    // The dictionaries are looked up relative to the working folder, so the benchmark stops at
    // once when started elsewhere.
    if (!QFile::exists(QStringLiteral("Dictionaries/cs_CZ.dic"))) {
        std::fprintf(stderr, "bench_spelling: run it from the build folder (Dictionaries/)\n");
        return 1;
    }
    RichEditControl control;
    control.resize(1280, 900);
    bench::generateDocument(control.document(), 1000, bench::Words::CzechAndEnglishWithTypos);
    control.layout()->layoutAll();

    spelling::SpellChecker checker;
    QFile design(QStringLiteral(MARLIX_DESIGN_FILE));
    if (!design.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_spelling: cannot read %s\n", MARLIX_DESIGN_FILE);
        return 1;
    }
    // The settings come from the same design entry that the main window reads for its checker.
    checker.loadDesign(QJsonDocument::fromJson(design.readAll()).object(),
                       QStringLiteral("SPPravopis"));
    // Held in an optional so that a second LiveSpelling can later replace it in place through
    // emplace. The raw pointer and app.live must then be set again.
    std::optional<spelling::LiveSpelling> liveSpelling;
    liveSpelling.emplace(&control, &checker);
    spelling::LiveSpelling *live = &*liveSpelling;
    app.live = live;
    app.checker = &checker;
    PaintClock paint;
    control.viewport()->installEventFilter(&paint);

    // As the program does: the window shows, then the dictionaries load.
    const double rssBefore = rssMb();
    control.show();
    checker.loadDictionaries();
    QElapsedTimer wall;
    wall.start();
    // Waits until the dictionaries are ready, the viewport has painted, and the visible part of
    // the main story has been checked. It gives up after 20 s, or as soon as a load time is
    // recorded without the checker becoming ready.
    while (!checker.isReady() || !paint.firstPaint.isValid() ||
           !live->isChecked(control.visibleMainRange().start, control.visibleMainRange().end())) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (wall.elapsed() > 20000 || (checker.loadMilliseconds() >= 0 && !checker.isReady())) {
            std::fprintf(stderr, "bench_spelling: the dictionaries did not load\n");
            return 1;
        }
    }
    // Time from the first paint until the visible range was checked.
    const double firstMarks = double(paint.firstPaint.nsecsElapsed()) / 1e6;
    bench::report("spelling.load_ms", double(checker.loadMilliseconds()), "ms");
    bench::report("spelling.dict_rss_mb", rssMb() - rssBefore, "MB");
    bench::report("spelling.first_marks_ms", firstMarks, "ms");
    // Event timing starts only after the first marks, so gui_block_max covers the rest of the full
    // check and both typing runs.
    app.timing = true;
    while (!live->isComplete())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    bench::report("spelling.full_document_ms", double(wall.elapsed()), "ms");
    bench::report("spelling.marks", double(live->marks().size()), "count");

    // Typing in the middle of the document, then again while the whole
    // document is checked afresh (the dictionaries' verdicts are cached).
    QTextCursor c(control.document()->mainStory());
    c.setPosition(control.document()->mainStory()->characterCount() / 2);
    control.setTextCursor(c);
    control.setFocus();
    checker.setCheckAsYouType(false);
    const std::vector<double> quiet = typeLetters(control, 300);
    checker.setCheckAsYouType(true);
    // Emplacing again destroys the finished LiveSpelling and builds a new one, which checks the
    // document afresh while the second 300 keys are typed.
    liveSpelling.emplace(&control, &checker);
    live = &*liveSpelling;
    app.live = live;
    const std::vector<double> keys = typeLetters(control, 300);
    // If the new check has already finished, the during-check figures did not overlap it; this
    // only warns.
    if (live->isComplete())
        std::fprintf(stderr, "bench_spelling: the check ended before the typing did\n");
    while (!live->isComplete())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    app.timing = false;
    bench::report("spelling.gui_block_max_ms", app.longestMs, "ms");
    bench::report("spelling.typing_key_p99_without_check_ms", bench::percentile(quiet, 0.99), "ms");
    bench::report("spelling.typing_key_p99_during_check_ms", bench::percentile(keys, 0.99), "ms");

    // The context menu's suggestions for 200 misspelled words.
    std::vector<double> suggest;
    const QTextDocument *story = control.document()->mainStory();
    const QList<spelling::LiveSpelling::Mark> marks = live->marks();
    // Samples the marks evenly. With 5000 marks the step is 25, giving 200 words; with under 200
    // marks the step is 1 and every mark is used.
    for (qsizetype i = 0; i < marks.size() && suggest.size() < 200;
         i += std::max<qsizetype>(1, marks.size() / 200)) {
        // QTextCursor needs a non-const document; this cursor only selects the marked word.
        QTextCursor w(const_cast<QTextDocument *>(story));
        w.setPosition(marks[i].start);
        w.setPosition(marks[i].end(), QTextCursor::KeepAnchor);
        QElapsedTimer timer;
        timer.start();
        // The suggestions are discarded; only the time of the call is kept.
        checker.suggestions(w.selectedText());
        suggest.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    bench::report("spelling.suggest_p95_ms", bench::percentile(suggest, 0.95), "ms");
    return 0;
}
