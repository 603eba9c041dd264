/*
 * Tests the spelling module end to end with Qt Test: word scanning, the user word list, checker
 * verdicts, the one-checker rule, missing and installed dictionaries, live marks in a rich edit
 * control, the context menu and the spelling dialog command. Each test runs in a fresh temporary
 * folder that init makes current and cleanup restores, because the checker and the user list read
 * relative `Dictionaries/` paths. Helpers write small dictionaries, build a checker from the
 * window design and wait for its load signal. Other helpers turn spans or marks back into text, so
 * results compare as string lists. Interactive tests drive the control with simulated keys and a
 * scripted UI host that answers dialogs and message boxes.
 */
#include "platform/Exception.h"
#include "platform/ScriptedUiHost.h"
#include "richedit/commands/CommandRefresher.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"
#include "spelling/LiveSpelling.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellingCommands.h"
#include "spelling/SpellingMenu.h"
#include "spelling/UserWordList.h"
#include "spelling/WordScanner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUndoStack>

#include <memory>

using namespace spelling;
using richedit::MainStoryId;
using richedit::RichEditControl;

namespace {

// Creates the parent folders first, so callers can name files in folders that do not exist yet.
// QVERIFY returns only from this helper, so a failed open is recorded as a failure while the
// caller carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Two small dictionaries as the design names them, under `folder`.
void writeDictionaries(const QString &folder)
{
    // Each language is a hunspell .aff/.dic pair, and the first .dic line is the word count, 6 and
    // 5 here. The English dictionary has no "the", so tests expect that word to be flagged.
    // WORDCHARS ' keeps "don't" as one word.
    const QString d = folder + QStringLiteral("/Dictionaries/");
    write(d + QStringLiteral("cs_CZ.aff"),
          "SET UTF-8\nTRY aábcčdeéěfghiíjklmnoópqrřsštuúůvwxyýzž\n");
    write(d + QStringLiteral("cs_CZ.dic"),
          QStringLiteral("6\ndobrý\nden\nžluťoučký\nkůň\npěl\nnapř.\n").toUtf8());
    write(d + QStringLiteral("en_US.aff"), "SET UTF-8\nTRY esiaoln\nWORDCHARS '\n");
    write(d + QStringLiteral("en_US.dic"), "5\nhello\nworld\ndon't\nhorse\nsang\n");
}

// A spell checker with the design's settings, loaded from the current folder.
std::unique_ptr<SpellChecker> loadedChecker()
{
    // The design must be readable or the whole run stops, since no spelling test means anything
    // without the checker's settings.
    auto checker = std::make_unique<SpellChecker>();
    QFile design(QStringLiteral(MARLIX_DESIGN_FILE));
    if (!design.open(QIODevice::ReadOnly))
        qFatal("cannot read the window design %s", MARLIX_DESIGN_FILE);
    checker->loadDesign(QJsonDocument::fromJson(design.readAll()).object(),
                        QStringLiteral("SPPravopis"));
    checker->loadDictionaries();
    // The spy is made only after loadDictionaries, so the wait is guarded. It waits only while the
    // checker is neither ready nor reports a non-negative load time, so a load that already ended
    // inside the call does not cost the 5 s timeout.
    QSignalSpy loaded(checker.get(), &SpellChecker::dictionariesLoaded);
    if (!checker->isReady() && checker->loadMilliseconds() < 0)
        loaded.wait(5000);
    return checker;
}

// Maps each span to its substring by start and length, in span order, so {start 12, length 5} on
// "hello world world" gives "world".
QStringList words(const QString &text, const QList<WordSpan> &spans)
{
    QStringList out;
    for (const WordSpan &s : spans)
        out.append(text.mid(s.start, s.length));
    return out;
}

// Selects each mark by anchoring at its start and moving to its end. The const_cast exists only
// because QTextCursor needs a non-const document, and the selection is only read.
QStringList markedWords(const RichEditControl &control, const LiveSpelling &live)
{
    QStringList out;
    const QTextDocument *story = control.document()->mainStory();
    for (const LiveSpelling::Mark &m : live.marks()) {
        QTextCursor c(const_cast<QTextDocument *>(story));
        c.setPosition(m.start);
        c.setPosition(m.end(), QTextCursor::KeepAnchor);
        out.append(c.selectedText());
    }
    return out;
}

// Counts strongly red pixels in a fresh grab of the widget as evidence that wavy underlines were
// drawn: (255,0,0) counts, while (200,120,0) fails the green test.
int redPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 100 && c.blue() < 100;
        }
    return n;
}

} // namespace

// One test object whose private slots Qt Test runs in order, each wrapped by init and cleanup so
// every test starts in its own empty current folder.
class TestSpelling : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void scanner_data();
    void scanner();
    void userWordList();
    void verdicts();
    void oneCheckerOnly();
    void missingDictionaries();
    void realDictionaries();
    void liveMarks();
    void contextMenu();
    void dialog();

private:
    // Owns the per-test temporary folder; resetting it deletes the folder and everything the test
    // wrote there.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_previousFolder;
};

void TestSpelling::init()
{
    // Order matters: the folder exists before it is made current, and the old path is saved before
    // it changes so cleanup can go back.
    m_folder = std::make_unique<QTemporaryDir>();
    m_previousFolder = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
}

void TestSpelling::cleanup()
{
    // Leaves the folder before deleting it, so the process is never left with a removed current
    // folder.
    QDir::setCurrent(m_previousFolder);
    m_folder.reset();
}

// Rows show the scanner's rules. Outer apostrophes are dropped but inner ones, straight or curly,
// stay. Hyphens join words while en and em dashes split them. Tokens with digits are skipped, and
// so are URLs, www names and e-mail addresses.
void TestSpelling::scanner_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    const auto row = [](const char *name, const QString &text, const QStringList &words) {
        QTest::newRow(name) << text << words;
    };
    row("letters and punctuation", QStringLiteral("Dobrý den, světe!"),
        {QStringLiteral("Dobrý"), QStringLiteral("den"), QStringLiteral("světe")});
    row("apostrophes inside only", QStringLiteral("'don't' O’Neil's"),
        {QStringLiteral("don't"), QStringLiteral("O’Neil's")});
    row("hyphenated compound", QStringLiteral("česko-anglický e-mail"),
        {QStringLiteral("česko-anglický"), QStringLiteral("e-mail")});
    row("digits and capitals with digits", QStringLiteral("2024 5km H2O ABC12 word"),
        {QStringLiteral("word")});
    row("addresses",
        QStringLiteral("see https://example.com/path and jan@example.cz or www.x.cz ok"),
        {QStringLiteral("see"), QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("ok")});
    row("dashes separate", QStringLiteral("one–two—three"),
        {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
}

void TestSpelling::scanner()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    // The `::` reaches the helper, because QFETCH declares a local `words` that hides it.
    QCOMPARE(::words(text, WordScanner::scan(text)), words);
    // Skipped text (hidden, fields) is not checked.
    const QString hidden = QStringLiteral("visible secret visible");
    // The skip range {8, 6} covers "secret" at positions 8 to 13, so only the two "visible" words
    // remain.
    QCOMPARE(::words(hidden, WordScanner::scan(hidden, {{8, 6}})),
             QStringList({QStringLiteral("visible"), QStringLiteral("visible")}));
    // An abbreviation keeps knowing its full stop.
    const QList<WordSpan> dot = WordScanner::scan(u"např. ano");
    QVERIFY(dot.first().beforeDot);
    QVERIFY(!dot.last().beforeDot);
}

void TestSpelling::userWordList()
{
    const QString path = m_folder->filePath(QStringLiteral("Dictionaries/Custom.txt"));
    // Creates the folder so saving can succeed here, unlike the `nowhere` list below, whose folder
    // is never made.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    {
        // The list lives in an inner scope so it is destroyed before the file is read back.
        UserWordList list(path, 1250);
        QVERIFY(list.load(&error)); // a missing file is an empty list
        QVERIFY(list.words().isEmpty());
        QCOMPARE(list.add(QStringLiteral("Žluťák"), &error), UserWordList::AddResult::Added);
        QCOMPARE(list.add(QStringLiteral("qtword"), &error), UserWordList::AddResult::Added);
        // Cyrillic has no place in code page 1250: refused, file unchanged.
        QCOMPARE(list.add(QStringLiteral("слово"), &error), UserWordList::AddResult::NotEncodable);
        QVERIFY2(error.contains(QStringLiteral("слово")), qPrintable(error));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Words are stored in add order, encoded in Windows-1250, with CRLF after each; the refused
    // Cyrillic word never reaches the file.
    QCOMPARE(file.readAll(), QStringEncoder("windows-1250").encode(u"Žluťák\r\nqtword\r\n"));
    file.close();

    // The next run knows the words, and their capitalised forms.
    UserWordList again(path, 1250);
    QVERIFY(again.load(&error));
    QVERIFY(again.contains(QStringLiteral("Žluťák")));
    // A word saved in lower case also accepts its capitalised form, but a capitalised entry does
    // not accept lower case.
    QVERIFY(again.contains(QStringLiteral("Qtword")));
    QVERIFY(!again.contains(QStringLiteral("žluťák")));

    // A list that cannot be written keeps the word for the run and says why.
    UserWordList nowhere(m_folder->filePath(QStringLiteral("missing/folder/Custom.txt")), 1250);
    // Loading still succeeds because a missing file counts as an empty list; only the save in add
    // fails.
    QVERIFY(nowhere.load(&error));
    error.clear();
    QCOMPARE(nowhere.add(QStringLiteral("slovo"), &error), UserWordList::AddResult::NotSaved);
    QVERIFY2(error.contains(QStringLiteral("Custom.txt")), qPrintable(error));
    QVERIFY(nowhere.contains(QStringLiteral("slovo")));
}

void TestSpelling::verdicts()
{
    writeDictionaries(m_folder->path());
    const QString text =
        QStringLiteral("Dobrý den, hello world. Žluťoučký kůň pěl, the horse sang, don't. "
                       "např. chbya helo 2024 http://x.cz/abc jan@x.cz");
    {
        // The inner scope destroys this checker before the second one is built, which is required
        // because only one SpellChecker may exist at a time.
        auto checker = loadedChecker();
        QVERIFY(checker->isReady());
        QVERIFY(checker->loadMilliseconds() >= 0);
        // Czech and English in one paragraph: only the typos (and "the",
        // which neither small dictionary has).
        QCOMPARE(
            words(text, checker->checkNow(text, {})),
            QStringList({QStringLiteral("the"), QStringLiteral("chbya"), QStringLiteral("helo")}));
        // A compound is checked whole, then by parts: only unknown parts.
        const QString compound = QStringLiteral("hello-world hello-wrld");
        // "hello-world" passes because both parts are known, while in "hello-wrld" only the
        // unknown part is marked.
        QCOMPARE(words(compound, checker->checkNow(compound, {})),
                 QStringList({QStringLiteral("wrld")}));
        // The same word twice in a row is marked, once.
        const QString twice = QStringLiteral("hello world world");
        // In "hello world world" the second "world" starts at 12 (hello 0–4, space, world 6–10,
        // space), and only that repeat is marked.
        const QList<WordSpan> repeated = checker->checkNow(twice, {});
        QCOMPARE(repeated.size(), 1);
        QVERIFY(repeated.first().repeated);
        QCOMPARE(repeated.first().start, 12);
        QVERIFY(checker->suggestions(QStringLiteral("helo")).contains(QStringLiteral("hello")));
        QVERIFY(checker->suggestions(QStringLiteral("helo")).size() <= 5);

        QString error;
        // Add to Dictionary writes to the user list on disk, while Ignore All lives only in this
        // checker, as the restart below shows.
        QCOMPARE(checker->addToDictionary(QStringLiteral("chbya"), &error),
                 UserWordList::AddResult::Added);
        QVERIFY(checker->isAccepted(QStringLiteral("chbya")));
        checker->ignoreAll(QStringLiteral("helo"));
        QVERIFY(checker->isAccepted(QStringLiteral("helo")));
    }
    // After a restart the added word is still known; the ignored one is not.
    auto checker = loadedChecker();
    QVERIFY(checker->isAccepted(QStringLiteral("chbya")));
    QVERIFY(!checker->isAccepted(QStringLiteral("helo")));
}

void TestSpelling::oneCheckerOnly()
{
    SpellChecker first;
    try {
        // The constructor throws, so `second` never exists and `first` stays the registered
        // instance.
        SpellChecker second;
        QFAIL("a second spell checker was made");
    } catch (const Exception &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("An application should contain only a single SpellChecker"));
    }
    QCOMPARE(SpellChecker::instance(), &first);
}

void TestSpelling::missingDictionaries()
{
    // Dictionaries beside the executable do not count: the paths are the
    // current folder's.
    const QString beside = QCoreApplication::applicationDirPath();
    // The dictionaries sit beside the executable while the current folder is the empty temporary
    // one, so loading must fail. The files are removed right after, so later tests never see them.
    writeDictionaries(beside);
    auto checker = loadedChecker();
    QDir(beside + QStringLiteral("/Dictionaries")).removeRecursively();
    QVERIFY(!checker->isReady());
    QVERIFY(checker->loadErrors().join(u' ').contains(QStringLiteral("cs_CZ")));
    // With no dictionaries the checker reports nothing rather than flagging every word.
    QVERIFY(checker->checkNow(QStringLiteral("chbya xyzzy"), {}).isEmpty());

    RichEditControl control;
    control.document()->insertText({MainStoryId, 0}, QStringLiteral("chbya xyzzy"));
    LiveSpelling live(&control, checker.get());
    control.show();
    // Gives live checking time to run, so an empty mark list shows that nothing was flagged.
    QTest::qWait(50);
    QVERIFY(live.marks().isEmpty());
}

void TestSpelling::realDictionaries()
{
    // Skips unless the system hunspell files are installed, then copies them into the current
    // folder's Dictionaries, where the checker looks.
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/cs_CZ.dic")) ||
        !QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        QSKIP("Debian's Czech and English dictionaries are not installed");
    for (const char *name : {"cs_CZ.dic", "cs_CZ.aff", "en_US.dic", "en_US.aff"}) {
        QDir().mkpath(QStringLiteral("Dictionaries"));
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/hunspell/") + QLatin1String(name),
                            QStringLiteral("Dictionaries/") + QLatin1String(name)));
    }
    auto checker = loadedChecker();
    QVERIFY(checker->isReady());
    const QString text =
        QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy, například Frýdek-Místek a apod. "
                       "The quick brown fox doesn’t jump over the well-known lazy dog in Praha. "
                       "Tohle je chbya a this is a mistakke.");
    // Mixed Czech and English with abbreviations, hyphenated names and a curly apostrophe must
    // yield only the two real typos.
    QCOMPARE(words(text, checker->checkNow(text, {})),
             QStringList({QStringLiteral("chbya"), QStringLiteral("mistakke")}));
    QVERIFY(checker->suggestions(QStringLiteral("mistakke")).contains(QStringLiteral("mistake")));
}

void TestSpelling::liveMarks()
{
    writeDictionaries(m_folder->path());
    auto checker = loadedChecker();
    RichEditControl control;
    // A real size gives the viewport enough area for the pixel counts to see underlines.
    control.resize(800, 600);
    richedit::RichEditDocument *doc = control.document();
    doc->insertText({MainStoryId, 0}, QStringLiteral("Dobrý den chbya, hello world helo."));
    LiveSpelling live(&control, checker.get());
    control.show();
    QTRY_VERIFY(live.isComplete());
    QCOMPARE(markedWords(control, live),
             QStringList({QStringLiteral("chbya"), QStringLiteral("helo")}));
    const int wavy = redPixels(control.viewport());
    QVERIFY(wavy > 0);

    // The word being typed is not marked until the caret leaves it.
    doc->setCaretPosition({MainStoryId, doc->mainStory()->characterCount() - 1});
    QTest::keyClicks(&control, QStringLiteral(" xyzq"));
    QTest::qWait(100);
    // " xyzq" is still unmarked because the caret sits inside it; moving the caret away with Home
    // lets it be marked.
    QTRY_VERIFY(live.isComplete());
    QCOMPARE(markedWords(control, live),
             QStringList({QStringLiteral("chbya"), QStringLiteral("helo")}));
    QTest::keyClick(&control, Qt::Key_Home);
    QTRY_COMPARE(
        markedWords(control, live),
        QStringList({QStringLiteral("chbya"), QStringLiteral("helo"), QStringLiteral("xyzq")}));

    // Marks move with the text in front of them.
    doc->insertText({MainStoryId, 0}, QStringLiteral("hello "));
    QTRY_VERIFY(live.isComplete());
    QCOMPARE(markedWords(control, live).first(), QStringLiteral("chbya"));

    // Checking as you type off: every mark goes at once; on: they return.
    checker->setCheckAsYouType(false);
    QVERIFY(live.marks().isEmpty());
    QCOMPARE(redPixels(control.viewport()), 0);
    checker->setCheckAsYouType(true);
    QCOMPARE(live.marks().size(), 3);
    QVERIFY(redPixels(control.viewport()) > 0);
}

void TestSpelling::contextMenu()
{
    writeDictionaries(m_folder->path());
    // The host answers any dialog; the final count of unexpected questions proves the menu asked
    // the user nothing.
    ScriptedUiHost host;
    auto checker = loadedChecker();
    RichEditControl control;
    richedit::RichEditDocument *doc = control.document();
    doc->insertText({MainStoryId, 0}, QStringLiteral("helo world chbya world world"));
    doc->setModified(false);
    LiveSpelling live(&control, checker.get());
    const SpellingMenu spellingMenu(&control, &live, checker.get());
    control.show();
    QTRY_VERIFY(live.isComplete());
    // Marks are "helo" at 0, "chbya" at 11 and the second "world" of "world world" at 23; the
    // first "world" at 5 is not repeated.
    QCOMPARE(live.marks().size(), 3);

    // Builds a menu with a "Cut" entry standing for the editor's own items, then lets the spelling
    // menu extend it for a caret at `position`.
    const auto menuAt = [&](int position) {
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Cut"));
        QTextCursor caret(doc->mainStory());
        caret.setPosition(position);
        spellingMenu.extend(menu.get(), caret);
        return menu;
    };
    const auto entry = [](QMenu *menu, const QString &text) {
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        qFatal("the menu has no entry %s", qPrintable(text));
    };

    // A word that is not marked gets no entries.
    QCOMPARE(menuAt(7)->actions().size(), 1);

    // Position 2 lies inside "helo". The suggestions come first, the spelling entries follow, and
    // the existing "Cut" stays last.
    auto menu = menuAt(2);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("hello"));
    for (const char *text :
         {"Ignore", "Ignore All", "Add to Dictionary", "AutoCorrect", "Spelling..."})
        QVERIFY2(entry(menu.get(), QLatin1String(text)), text);
    QCOMPARE(menu->actions().last()->text(), QStringLiteral("Cut"));

    // A suggestion replaces the word as one undo step.
    const int steps = doc->undoStack()->count();
    menu->actions().first()->trigger();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("hello world chbya world world"));
    QCOMPARE(doc->undoStack()->count(), steps + 1);
    control.undo();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("helo world chbya world world"));
    // Waits for rechecking after undo, because the next step needs the restored "helo" marked
    // again.
    QTRY_VERIFY(live.isComplete());

    // Ignore All, then Add to Dictionary (written to the user list).
    entry(menuAt(2).get(), QStringLiteral("Ignore All"))->trigger();
    QCOMPARE(markedWords(control, live),
             QStringList({QStringLiteral("chbya"), QStringLiteral("world")}));
    // Position 12 lies inside "chbya" at 11–15. The file afterwards holds only "chbya\r\n",
    // because Ignore All writes nothing.
    entry(menuAt(12).get(), QStringLiteral("Add to Dictionary"))->trigger();
    QCOMPARE(markedWords(control, live), QStringList({QStringLiteral("world")}));
    QFile list(QStringLiteral("Dictionaries/Custom.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), QByteArray("chbya\r\n"));

    // A repeated word offers to delete itself with its space.
    auto repeated = menuAt(26);
    entry(repeated.get(), QStringLiteral("Delete Repeated Word"))->trigger();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("helo world chbya world"));

    // AutoCorrect replaces the word and corrects it again when it is typed.
    doc->insertText({MainStoryId, 22}, QStringLiteral(" wrld"));
    QTRY_VERIFY(live.isComplete());
    const auto withAutoCorrect = menuAt(24);
    QMenu *autoCorrect = entry(withAutoCorrect.get(), QStringLiteral("AutoCorrect"))->menu();
    QCOMPARE(autoCorrect->actions().first()->text(), QStringLiteral("world"));
    autoCorrect->actions().first()->trigger();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("helo world chbya world world"));
    // After the correction the text has 28 characters, so 28 is its end; typing " wrld." must
    // trigger the stored correction, and QTRY allows it to arrive late.
    doc->setCaretPosition({MainStoryId, 28});
    QTest::keyClicks(&control, QStringLiteral(" wrld."));
    QTRY_COMPARE(doc->mainStory()->toPlainText(),
                 QStringLiteral("helo world chbya world world world."));
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void TestSpelling::dialog()
{
    writeDictionaries(m_folder->path());
    ScriptedUiHost host;
    auto checker = loadedChecker();
    // Registers the spelling commands so the registry can create "CheckSpelling" below.
    addSpellingCommands();
    RichEditControl control;
    richedit::RichEditDocument *doc = control.document();
    doc->insertText({MainStoryId, 0}, QStringLiteral("world helo chbya. Helo world"));
    doc->setCaretPosition({MainStoryId, 0});
    control.show();
    control.setFocus();
    std::unique_ptr<richedit::RichEditCommand> command(
        richedit::CommandRegistry::instance().create(QStringLiteral("CheckSpelling"), nullptr));
    // Forces an immediate refresh of command states so isEnabled reflects the current control.
    richedit::CommandRefresher::instance()->refreshNow();
    QVERIFY(command->isEnabled());

    // Change, take it back, change again, ignore once, change all the rest.
    host.answerDialog({{},
                       {QStringLiteral("change"), QStringLiteral("undoLast"),
                        QStringLiteral("change"), QStringLiteral("ignoreOnce")},
                       false});
    // The result shows only the first "helo" changed to "hello", while the later "Helo" is left as
    // it was.
    command->trigger();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("world hello chbya. Helo world"));
    QCOMPARE(host.questions().last().dialog, QStringLiteral("spellingDialog"));

    // From the caret to the end and round: Add to Dictionary, then the end.
    doc->setCaretPosition({MainStoryId, 20});
    host.answerDialog(
        {{}, {QStringLiteral("addToDictionary"), QStringLiteral("ignoreOnce")}, true});
    // Queues the Ok answer for the closing message box that reports the check is complete.
    host.answerButton(QMessageBox::Ok);
    command->trigger();
    QVERIFY(checker->isAccepted(QStringLiteral("Helo")));
    QCOMPARE(host.messages().last().text, QStringLiteral("The spelling check is complete."));
    QCOMPARE(host.unexpectedQuestions(), 0);
}

// Creates the application object and runs every private slot as a test, calling init before and
// cleanup after each one.
QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
