/*
 * Drives the full spelling check over the main story, one finding at a time. The walk begins at
 * the start of the word holding the caret and runs to the end of the text. It then wraps to offset
 * 0 and stops on reaching that start again; m_position is where the next search begins, and
 * m_wrapped says which pass is running. Each action on the current finding edits the text if
 * needed and calls advance. advance records the old position, whether an edit was made and the
 * pass, so undoLast can restore them and undo the edit. Edits before m_start move it by their
 * change in length.
 */
#include "SpellingWalk.h"

#include "SpellChecker.h"
#include "SpellingEdits.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace spelling {

namespace ModelProperty = richedit::ModelProperty;

SpellingWalk::SpellingWalk(richedit::RichEditControl *control, SpellChecker *checker)
    : m_control(control), m_checker(checker)
{
    // A caret in another story starts the walk at the top of the main text.
    const richedit::DocumentPosition caret = control->document()->caretPosition();
    m_start = caret.story == richedit::MainStoryId ? caret.offset : 0;
    // From the start of the word the caret is in.
    const QTextBlock block = control->document()->mainStory()->findBlock(m_start);
    if (block.isValid()) {
        const QString text = block.text();
        int i = m_start - block.position();
        // Backs up over letters and digits: a caret at 7 in "Hello world" gives 6, the "w".
        while (i > 0 && text[i - 1].isLetterOrNumber())
            --i;
        m_start = block.position() + i;
    }
    m_position = m_start;
}

std::optional<SpellingWalk::Finding> SpellingWalk::next()
{
    m_current.reset();
    const QTextDocument *story = m_control->document()->mainStory();
    for (;;) {
        // The first pass ends at the end of the story; after wrapping, it ends at the original
        // start.
        const int end = m_wrapped ? m_start : story->characterCount();
        if (m_position >= end) {
            if (m_wrapped)
                return std::nullopt;
            m_wrapped = true;
            m_position = 0;
            continue;
        }
        const QTextBlock block = story->findBlock(m_position);
        if (!block.isValid())
            return std::nullopt;
        // Hidden, no-proofing and field fragments become block-relative ranges that the checker
        // leaves out.
        QList<WordScanner::Range> skip;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.boolProperty(ModelProperty::Hidden) || f.boolProperty(ModelProperty::NoProof) ||
                f.hasProperty(ModelProperty::FieldId))
                skip.append({it.fragment().position() - block.position(), it.fragment().length()});
        }
        const QString text = block.text();
        for (const WordSpan &w : m_checker->checkNow(text, skip)) {
            const int start = block.position() + w.start;
            // Words before m_position are already handled. In the wrapped pass, words at or after
            // m_start belong to the first pass.
            if (start < m_position || start >= end)
                continue;
            const QString word = text.mid(w.start, w.length);
            // Repeated words are always reported; other words are reported only when the checker
            // does not accept them.
            if (!w.repeated && m_checker->isAccepted(word))
                continue;
            Finding f{start, w.length, w.repeated, word, {}, 0, {}};
            if (!w.repeated)
                f.suggestions = m_checker->suggestions(word);
            sentenceOf(f);
            m_current = f;
            return m_current;
        }
        // Nothing is left in this block, so the search continues at the next block's first
        // character.
        m_position = block.position() + block.length();
    }
}

void SpellingWalk::sentenceOf(Finding &f) const
{
    const QTextBlock block = m_control->document()->mainStory()->findBlock(f.start);
    const QString text = block.text();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    const int inBlock = f.start - block.position();
    finder.setPosition(inBlock);
    // The sentence is found within the word's paragraph only, so it never crosses a block; it
    // starts at the boundary at or before the word.
    const int from =
        finder.isAtBoundary() ? inBlock : int(std::max<qsizetype>(0, finder.toPreviousBoundary()));
    finder.setPosition(inBlock + f.length - 1);
    qsizetype to = finder.toNextBoundary();
    // When there is no later boundary, the sentence runs to the end of the paragraph.
    if (to < 0)
        to = text.size();
    f.sentenceStart = block.position() + from;
    f.sentence = text.mid(from, to - from);
}

void SpellingWalk::advance(int position, bool edited)
{
    // The step stores the finding's start, not the new position, so undo asks about the same word
    // again.
    m_history.push_back({m_current ? m_current->start : m_position, edited, m_wrapped});
    m_position = position;
}

void SpellingWalk::ignoreOnce()
{
    if (m_current)
        advance(m_current->start + m_current->length, false);
}

void SpellingWalk::ignoreAll()
{
    if (!m_current)
        return;
    m_checker->ignoreAll(m_current->word);
    advance(m_current->start + m_current->length, false);
}

bool SpellingWalk::addToDictionary(QString *error)
{
    if (!m_current)
        return true;
    const auto result = m_checker->addToDictionary(m_current->word, error);
    // A word the code page cannot write stays current. A list that could not be saved still
    // advances, because the word is known for the run.
    if (result == UserWordList::AddResult::NotEncodable)
        return false;
    advance(m_current->start + m_current->length, false);
    return true;
}

void SpellingWalk::change(const QString &to)
{
    if (!m_current)
        return;
    if (m_current->repeated && to.isEmpty())
        SpellingEdits::deleteRepeated(m_control, m_current->start, m_current->length);
    else
        SpellingEdits::replace(m_control, m_current->start, m_current->length, to);
    const int delta = int(to.size()) - m_current->length;
    // Only findings before m_start, met in the wrapped pass, move the end of the walk: with
    // m_start 50, changing "teh" at 10 to "there" makes it 52.
    if (m_current->start < m_start)
        m_start += delta;
    // Resuming after the new text keeps the replacement itself from being checked again.
    advance(m_current->start + int(to.size()), true);
}

void SpellingWalk::changeSentence(const QString &sentence)
{
    if (!m_current)
        return;
    const int oldLength = int(m_current->sentence.size());
    SpellingEdits::replace(m_control, m_current->sentenceStart, oldLength, sentence);
    if (m_current->sentenceStart < m_start)
        m_start += int(sentence.size()) - oldLength;
    // The edited sentence is checked again.
    advance(m_current->sentenceStart, true);
}

void SpellingWalk::changeAll(const QString &to)
{
    if (!m_current)
        return;
    const int before = m_current->start;
    // replaceAll reports how far m_start moved across all the replaced occurrences.
    const int shift = SpellingEdits::replaceAll(m_control, m_current->word, to, m_start);
    m_start += shift;
    advance(before + int(to.size()), true);
}

void SpellingWalk::autoCorrect(const QString &to)
{
    if (!m_current)
        return;
    // Stores the correction pair with the checker, then changes this occurrence the same way
    // change does.
    m_checker->addAutoCorrect(m_current->word, to);
    change(to);
}

void SpellingWalk::undoLast()
{
    if (m_history.empty())
        return;
    const Step step = m_history.back();
    m_history.pop_back();
    // Only steps that edited the text undo an edit in the control; ignores just move the walk
    // back.
    if (step.edited)
        m_control->undo();
    m_position = step.position;
    m_wrapped = step.wrapped;
}

} // namespace spelling
