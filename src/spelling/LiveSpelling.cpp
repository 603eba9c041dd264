/*
 * Keeps the misspelling marks of the control's main story up to date. Edits reported by the story
 * shift or drop the marks and queue the edited paragraphs in m_unchecked, a sorted list of
 * disjoint intervals. pump() hands paragraphs from that list to the SpellChecker, on-screen ones
 * first, within a time budget and a cap on jobs in flight. received() turns each paragraph's
 * results into marks, replacing that paragraph's old ones, and the control reads them through the
 * TextMarks interface to paint them. A word at the caret that is still being typed is held back
 * rather than marked until the caret leaves it.
 */
#include "LiveSpelling.h"

#include "SpellChecker.h"
#include "SpellingEdits.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace spelling {

namespace ModelProperty = richedit::ModelProperty;

namespace {

// Paragraphs handed to the spell checker at a time: enough to keep its
// threads busy, few enough that paragraphs scrolled into view go first.
constexpr size_t MaxInFlight = 24;
// The longest the GUI thread spends handing out paragraphs in one turn.
constexpr qint64 PumpBudgetNs = 2'000'000;
// While the user types, paragraphs off screen wait this long after the last
// keystroke, so that the spelling threads leave the processors to the editor.
constexpr int TypingPauseMs = 400;

// Maps a position across an edit that removed `removed` characters at `position` and inserted
// `added`. A position before or at the edit stays; one after the removed text moves by added -
// removed; one inside the removed text collapses to `position`. For an edit at 10 removing 3 and
// adding 5: 8 stays 8, 15 becomes 17 and 12 becomes 10.
int shifted(int x, int position, int removed, int added)
{
    if (x <= position)
        return x;
    if (x >= position + removed)
        return x + added - removed;
    return position;
}

} // namespace

LiveSpelling::LiveSpelling(richedit::RichEditControl *control, SpellChecker *checker)
    : m_control(control), m_checker(checker), m_pump(this)
{
    // The single-shot timer at interval 0 folds many schedule() calls into one pump per event-loop
    // turn. pump() restarts it with a delay to wait out a typing pause.
    m_pump.setSingleShot(true);
    m_pump.setInterval(0);
    connect(&m_pump, &QTimer::timeout, this, &LiveSpelling::pump);
    richedit::RichEditDocument *document = control->document();
    connect(document, &richedit::RichEditDocument::mainStoryReplaced, this, &LiveSpelling::attach);
    connect(document, &richedit::RichEditDocument::documentReset, this, &LiveSpelling::reset);
    connect(document, &richedit::RichEditDocument::hiddenTextShownChanged, this,
            &LiveSpelling::refresh);
    connect(control, &richedit::RichEditControl::selectionChanged, this, &LiveSpelling::caretMoved);
    connect(checker, &SpellChecker::dictionariesLoaded, this, &LiveSpelling::schedule);
    connect(checker, &SpellChecker::checkAsYouTypeChanged, this, &LiveSpelling::refresh);
    connect(checker, &SpellChecker::wordAccepted, this, &LiveSpelling::dropAccepted);
    // Paragraphs scrolled into view go first.
    connect(control->verticalScrollBar(), &QScrollBar::valueChanged, this, &LiveSpelling::schedule);
    // The destructor clears this registration, so the control does not keep pointing at a
    // destroyed object.
    control->setTextMarks(this);
    attach();
}

LiveSpelling::~LiveSpelling()
{
    m_control->setTextMarks(nullptr);
}

void LiveSpelling::attach()
{
    // The previous story's connections go, because the document replaced it. reset() then queues
    // the whole new story.
    if (m_story)
        disconnect(m_story, nullptr, this, nullptr);
    m_story = m_control->document()->mainStory();
    connect(m_story, &QTextDocument::contentsChange, this, &LiveSpelling::contentsChanged);
    reset();
}

void LiveSpelling::reset()
{
    m_marks.clear();
    // Jobs already handed out cannot be withdrawn. They are flagged so received() throws their
    // results away, and they count against the cap until they return.
    for (Job &job : m_inFlight)
        job.stale = true;
    // The whole story, from 0 to characterCount(), becomes one unchecked interval.
    m_unchecked = {{0, m_story->characterCount()}};
    m_held.reset();
    m_lastEdit = -1;
    m_completeSignalled = false;
    m_control->viewport()->update();
    schedule();
}

void LiveSpelling::refresh()
{
    m_control->viewport()->update();
    schedule();
}

void LiveSpelling::contentsChanged(int position, int removed, int added)
{
    const int end = position + removed;
    // Marks on the changed text go; later ones move with the text.
    std::erase_if(m_marks, [&](const Mark &m) { return m.start <= end && m.end() >= position; });
    for (Mark &m : m_marks)
        m.start = shifted(m.start, position, removed, added);
    for (Interval &i : m_unchecked) {
        i.from = shifted(i.from, position, removed, added);
        i.to = shifted(i.to, position, removed, added);
    }
    // Intervals lying wholly inside the removed text collapse to empty and are dropped.
    std::erase_if(m_unchecked, [](const Interval &i) { return i.from >= i.to; });
    for (Job &job : m_inFlight) {
        // The +1 covers the paragraph separator, so an edit at the paragraph's very end also makes
        // the job stale.
        const int jobEnd = job.start + int(job.text.size()) + 1;
        if (job.start <= end && jobEnd >= position)
            job.stale = true;
        else
            job.start = shifted(job.start, position, removed, added);
    }
    if (m_held) {
        m_held->from = shifted(m_held->from, position, removed, added);
        m_held->to = shifted(m_held->to, position, removed, added);
    }
    // A keystroke's edit: the word it is in is being typed. Larger edits
    // (paste, undo, replacing a word) are checked at once.
    m_lastEdit = added <= 1 && removed <= 1 ? position + added : -1;
    if (m_lastEdit >= 0)
        m_sinceKeystroke.start();
    if (added == 1 && removed == 0)
        autoCorrectBefore(position);
    // Every paragraph from the edit's start to the end of the inserted text is queued again, up to
    // the end of the last one.
    const QTextBlock first = m_story->findBlock(position);
    const QTextBlock last = m_story->findBlock(position + added);
    if (first.isValid() && last.isValid())
        markChecking(first.position(), last.position() + last.length());
    m_completeSignalled = false;
    schedule();
}

void LiveSpelling::autoCorrectBefore(int position)
{
    // A space or punctuation typed after a word corrected with AutoCorrect
    // earlier in the run corrects it again.
    const QChar typed = m_story->characterAt(position);
    // Apostrophes and hyphens can sit inside a word, so typing them does not trigger a correction.
    if (typed.isLetterOrNumber() || typed.isMark() || typed == u'\'' || typed == u'-')
        return;
    const QTextBlock block = m_story->findBlock(position);
    const QString text = block.text();
    const int end = position - block.position();
    int start = end;
    // The word is the run of letters and combining marks that ends just before the typed
    // character.
    while (start > 0 && (text[start - 1].isLetter() || text[start - 1].isMark()))
        --start;
    if (start == end)
        return;
    const QString word = text.mid(start, end - start);
    const QString to = m_checker->autoCorrection(word);
    if (to.isEmpty())
        return;
    const int at = block.position() + start;
    // Not inside the edit that is being reported.
    QTimer::singleShot(0, this, [this, at, word, to] {
        QTextCursor c(m_story);
        c.setPosition(at);
        c.setPosition(at + int(word.size()), QTextCursor::KeepAnchor);
        if (c.selectedText() == word)
            SpellingEdits::replace(m_control, at, int(word.size()), to, true);
    });
}

void LiveSpelling::caretMoved()
{
    if (!m_held)
        return;
    const richedit::DocumentPosition caret = m_control->document()->caretPosition();
    // The caret is still inside the held word or at either end of it, so the hold continues.
    if (caret.story == richedit::MainStoryId && caret.offset >= m_held->from &&
        caret.offset <= m_held->to)
        return;
    // The caret has left the word it was typing: it is checked again and
    // may now be marked.
    const QTextBlock block = m_story->findBlock(m_held->from);
    m_held.reset();
    m_lastEdit = -1;
    if (block.isValid()) {
        markChecking(block.position(), block.position() + block.length());
        schedule();
    }
}

void LiveSpelling::markChecking(int from, int to)
{
    // lower_bound finds the first interval ending at or after `from`. The loop then absorbs every
    // interval starting at or before `to`, so touching intervals merge as well. With [0,10) and
    // [20,30), marking 10..20 leaves a single [0,30).
    auto it = std::lower_bound(m_unchecked.begin(), m_unchecked.end(), from,
                               [](const Interval &i, int f) { return i.to < f; });
    Interval merged{from, to};
    auto last = it;
    while (last != m_unchecked.end() && last->from <= to) {
        merged.from = std::min(merged.from, last->from);
        merged.to = std::max(merged.to, last->to);
        ++last;
    }
    it = m_unchecked.erase(it, last);
    m_unchecked.insert(it, merged);
}

void LiveSpelling::schedule()
{
    // A wait for the typing pause gives way to work that is due now.
    if (!m_pump.isActive() || m_pump.remainingTime() > 0)
        m_pump.start(0);
}

void LiveSpelling::pump()
{
    if (!m_checker->isReady() || !m_checker->checkAsYouType())
        return;
    QElapsedTimer clock;
    clock.start();
    const richedit::DocumentRange visible = m_control->visibleMainRange();
    // Without any keystroke yet, the typing pause counts as already over.
    const qint64 typedAgo = m_sinceKeystroke.isValid() ? m_sinceKeystroke.elapsed() : TypingPauseMs;
    const bool typing = typedAgo < TypingPauseMs;
    while (m_inFlight.size() < MaxInFlight && !m_unchecked.empty() &&
           clock.nsecsElapsed() < PumpBudgetNs) {
        // What is on screen first.
        int position = -1;
        // The intervals are sorted, so the scan stops once it passes the end of the visible range.
        // It takes the first unchecked position on screen.
        for (const Interval &i : m_unchecked) {
            if (i.from >= visible.end())
                break;
            if (i.to > visible.start) {
                position = std::max(i.from, visible.start);
                break;
            }
        }
        // Nothing on screen is left to check, but the user is typing, so the rest of the pause is
        // waited out. A keystroke 150 ms ago means a retry in 250 ms.
        if (position < 0 && typing) {
            m_pump.start(int(TypingPauseMs - typedAgo));
            return;
        }
        send(position >= 0 ? position : m_unchecked.front().from, position >= 0);
    }
    // The time budget ran out with job slots still free, so work continues next turn and keeps the
    // GUI responsive.
    if (!m_unchecked.empty() && m_inFlight.size() < MaxInFlight)
        schedule();
    // The flag makes completed() fire once per completion. Edits and reset() clear it again.
    if (m_unchecked.empty() && m_inFlight.empty() && !m_completeSignalled) {
        m_completeSignalled = true;
        emit completed();
    }
}

void LiveSpelling::send(int position, bool visible)
{
    const QTextBlock block = m_story->findBlock(position);
    const int from = block.isValid() ? block.position() : position;
    // Past any block, one character is taken off the list, so the loop in pump() still moves
    // forward.
    const int to = block.isValid() ? from + block.length() : position + 1;
    // No longer still to check.
    std::vector<Interval> rest;
    rest.reserve(m_unchecked.size() + 1);
    for (const Interval &i : m_unchecked) {
        if (i.to <= from || i.from >= to) {
            rest.push_back(i);
            continue;
        }
        if (i.from < from)
            rest.push_back({i.from, from});
        if (i.to > to)
            rest.push_back({to, i.to});
    }
    m_unchecked.swap(rest);
    if (!block.isValid())
        return;

    // Hidden text, field results and text marked not to check are skipped.
    QList<WordScanner::Range> skip;
    // Skip ranges are offsets from the paragraph's start.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat f = fragment.charFormat();
        if (f.boolProperty(ModelProperty::Hidden) || f.boolProperty(ModelProperty::NoProof) ||
            f.hasProperty(ModelProperty::FieldId))
            skip.append({fragment.position() - from, fragment.length()});
    }
    // The paragraph's text is kept so received() can tell whether the paragraph changed meanwhile.
    Job job{m_nextJob++, from, block.text(), false};
    const quint64 id = job.id;
    m_checker->check(visible ? SpellChecker::Priority::Visible : SpellChecker::Priority::Background,
                     job.text, skip, this,
                     [this, id](const QList<WordSpan> &words) { received(id, words); });
    m_inFlight.push_back(std::move(job));
}

void LiveSpelling::received(quint64 id, const QList<WordSpan> &words)
{
    const auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                                 [id](const Job &j) { return j.id == id; });
    if (it == m_inFlight.end())
        return;
    const Job job = std::move(*it);
    m_inFlight.erase(it);
    // A job slot was freed, so more paragraphs can go out.
    schedule();
    const QTextBlock block = m_story->findBlock(job.start);
    // Results are discarded if the job is stale, or if the paragraph moved or its text differs
    // from what was checked.
    if (job.stale || !block.isValid() || block.position() != job.start || block.text() != job.text)
        return;

    const int end = job.start + block.length();
    const richedit::DocumentPosition caret = m_control->document()->caretPosition();
    // A caret standing exactly where the last keystroke left it means the user is still typing
    // there.
    const int typing =
        caret.story == richedit::MainStoryId && caret.offset == m_lastEdit ? m_lastEdit : -1;
    std::vector<Mark> fresh;
    for (const WordSpan &w : words) {
        Mark m{job.start + w.start, w.length, false};
        // The word containing the typing position is held rather than marked, so a half-typed word
        // is not underlined.
        if (typing >= m.start && typing <= m.end()) {
            m_held = Interval{m.start, m.end()};
            continue;
        }
        // Words the checker now accepts are skipped. Repeated-word hits are kept whatever the
        // word.
        if (!w.repeated && m_checker->isAccepted(job.text.mid(w.start, w.length)))
            continue;
        m.repeated = w.repeated;
        fresh.push_back(m);
    }
    // Marks are sorted by start, so this paragraph's old marks form one run from its start up to
    // its end.
    const auto from = std::lower_bound(m_marks.begin(), m_marks.end(), job.start,
                                       [](const Mark &m, int s) { return m.start < s; });
    auto to = from;
    while (to != m_marks.end() && to->start < end)
        ++to;
    const bool same =
        std::equal(from, to, fresh.begin(), fresh.end(), [](const Mark &a, const Mark &b) {
            return a.start == b.start && a.length == b.length && a.repeated == b.repeated;
        });
    // When the marks are unchanged, nothing is replaced and nothing is repainted.
    if (same)
        return;
    const auto at = m_marks.erase(from, to);
    m_marks.insert(at, fresh.begin(), fresh.end());
    // Paragraphs off screen are checked without a repaint.
    const richedit::DocumentRange visible = m_control->visibleMainRange();
    if (job.start < visible.end() && end > visible.start)
        m_control->viewport()->update();
}

void LiveSpelling::marksIn(const QTextBlock &block, QList<TextMarks::Mark> &out) const
{
    // Only paragraphs of the main story carry marks. With check-as-you-type off the marks are kept
    // but not shown.
    if (block.document() != m_story || !m_checker->checkAsYouType())
        return;
    const int start = block.position();
    const int end = start + block.length();
    auto it = std::lower_bound(m_marks.begin(), m_marks.end(), start,
                               [](const Mark &m, int s) { return m.start < s; });
    for (; it != m_marks.end() && it->start < end; ++it)
        out.append({it->start - start, it->length});
}

QList<LiveSpelling::Mark> LiveSpelling::marks() const
{
    if (!m_checker->checkAsYouType())
        return {};
    return QList<Mark>(m_marks.begin(), m_marks.end());
}

std::optional<LiveSpelling::Mark> LiveSpelling::markAt(int position) const
{
    if (!m_checker->checkAsYouType())
        return std::nullopt;
    // The scan stops at the first mark starting past `position`. The end is inclusive, so a caret
    // just after a word still finds its mark.
    for (const Mark &m : m_marks) {
        if (m.start > position)
            break;
        if (position <= m.end())
            return m;
    }
    return std::nullopt;
}

void LiveSpelling::dropMark(int start)
{
    // Only the stored mark goes; the word can be marked again when its paragraph is checked next.
    std::erase_if(m_marks, [start](const Mark &m) { return m.start == start; });
    m_control->viewport()->update();
}

bool LiveSpelling::isComplete() const
{
    return m_unchecked.empty() && m_inFlight.empty();
}

bool LiveSpelling::isChecked(int from, int to) const
{
    // Intervals are half-open. A job covers its paragraph plus the separator after it.
    const auto overlaps = [&](int start, int end) { return start < to && end > from; };
    return std::none_of(m_unchecked.begin(), m_unchecked.end(),
                        [&](const Interval &i) { return overlaps(i.from, i.to); }) &&
           std::none_of(m_inFlight.begin(), m_inFlight.end(), [&](const Job &j) {
               return overlaps(j.start, j.start + int(j.text.size()) + 1);
           });
}

QString LiveSpelling::textOf(const Mark &mark) const
{
    QTextCursor c(m_story);
    c.setPosition(mark.start);
    c.setPosition(mark.end(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

void LiveSpelling::dropAccepted()
{
    const auto removed = std::erase_if(
        m_marks, [this](const Mark &m) { return !m.repeated && m_checker->isAccepted(textOf(m)); });
    if (removed)
        m_control->viewport()->update();
}

} // namespace spelling
