/*
 * Carries out editing commands on a RichEditDocument's stories: character, paragraph, list, style,
 * section and settings changes, and insertion and deletion of text, breaks, fields, pictures, text
 * boxes, tables, links and pasted data. Most commands read the document's selections through
 * rangeCursors or primarySelection, wrap their changes between beginEdit and endEdit under a
 * translated undo text, and then place the caret with setCaret. Two pieces of state last across
 * calls. m_pending holds a character format chosen while nothing was selected, and typingFormat
 * uses it only while the caret stays where it was set. m_typing records where the last typed text
 * ended, so typeText can let consecutive keystrokes share an undo step; the other commands that
 * insert or delete clear it.
 */
#include "Editor.h"

#include "richedit/model/ModelProperty.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <array>

namespace richedit {

namespace {

// Everything in this file translates in the one "Editor" context, the free helpers and Editor's
// methods alike.
QString tr(const char *text)
{
    return QCoreApplication::translate("Editor", text);
}

// Typing pauses longer than this start an undo step of their own.
constexpr int TypingPauseMs = 2000;

// Letters, digits, straight and curly apostrophes and the underscore count as word characters. So
// "don't" or "a_b" is one word, both for the word under the caret and for where typing starts a
// new undo step.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'\'' || c == u'\u2019' || c == u'_';
}

// The runs of [start, end) of a story, each with its part of the range.
struct RunPart
{
    // Story positions, clipped to the requested range, with end exclusive.
    int start;
    int end;
    QTextCharFormat format;
};

// Walks from the block holding start until a block begins at or past end, and clips each fragment
// to [start, end); a fragment wholly outside gives s >= e and is dropped. Example: the range [5,
// 12) over fragments [0, 8) and [8, 20) yields [5, 8) and [8, 12).
QList<RunPart> runsIn(QTextDocument *story, int start, int end)
{
    QList<RunPart> runs;
    for (QTextBlock b = story->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = std::max(start, f.position());
            const int e = std::min(end, f.position() + f.length());
            if (s < e)
                runs.append({s, e, f.charFormat()});
        }
    }
    return runs;
}

// Includes every block from the one holding start through the one holding the later of start and
// end. An empty range still yields its one block, and a range ending exactly at a paragraph's
// start includes that paragraph.
QList<QTextBlock> blocksIn(QTextDocument *story, int start, int end)
{
    QList<QTextBlock> blocks;
    const QTextBlock last = story->findBlock(std::max(start, end));
    for (QTextBlock b = story->findBlock(start); b.isValid(); b = b.next()) {
        blocks.append(b);
        if (b == last)
            break;
    }
    return blocks;
}

// Word's multilevel list 1., 1.1., 1.1.1.: where each level's text starts
// and how far its label hangs left of it.
constexpr std::array<int, 9> OutlineIndent{360, 792, 1224, 1728, 2232, 2736, 3240, 3744, 4320};
// Index i is list level i. listInstanceFor copies both values into each level, and applyListLevel
// turns them into a left margin and a negative text indent. Level 1's text thus starts at 792 with
// its label at 792 - 432 = 360.
constexpr std::array<int, 9> OutlineHanging{360, 432, 504, 648, 792, 936, 1080, 1224, 1440};

} // namespace

// Holds only the document pointer, which every method dereferences, so the document must outlive
// the editor.
Editor::Editor(RichEditDocument *document) : m_document(document) {}

// Falls back to the main story when the caret's story id no longer resolves to a story.
QTextCursor Editor::caretCursor() const
{
    const DocumentPosition caret = m_document->caretPosition();
    QTextDocument *story = m_document->story(caret.story);
    QTextCursor c(story ? story : m_document->mainStory());
    // characterCount includes the story's final paragraph separator, so characterCount() - 1 is
    // the highest cursor position; clamping keeps a stale offset in range.
    c.setPosition(std::clamp(caret.offset, 0, c.document()->characterCount() - 1));
    return c;
}

// Gives one cursor per document selection, in the document's order, skipping selections whose
// story is gone. Offsets are clamped to the story, and the anchor is put at the range's start.
QList<QTextCursor> Editor::rangeCursors(bool wordAtCaret) const
{
    QList<QTextCursor> cursors;
    for (const DocumentRange &r : m_document->selections()) {
        QTextDocument *story = m_document->story(r.story);
        if (!story)
            continue;
        QTextCursor c(story);
        const int last = story->characterCount() - 1;
        c.setPosition(std::clamp(r.start, 0, last));
        c.setPosition(std::clamp(r.end(), 0, last), QTextCursor::KeepAnchor);
        // Example: in "hello world" with the caret at 2 ("he|llo"), s walks back to 0 and e
        // forward to 5, selecting "hello". At 5, just before the space, text.at(5) is not a word
        // character, so the cursor stays empty.
        if (!c.hasSelection() && wordAtCaret) {
            // Inside a word, not at either end of it: that word.
            const QString text = c.block().text();
            const int at = c.positionInBlock();
            if (at > 0 && at < text.size() && isWordChar(text.at(at - 1)) &&
                isWordChar(text.at(at))) {
                int s = at;
                int e = at;
                while (s > 0 && isWordChar(text.at(s - 1)))
                    --s;
                while (e < text.size() && isWordChar(text.at(e)))
                    ++e;
                c.setPosition(c.block().position() + s);
                c.setPosition(c.block().position() + e, QTextCursor::KeepAnchor);
            }
        }
        cursors.append(c);
    }
    return cursors;
}

// Returns the first range in the caret's story that contains the caret, ends included. Without
// one, it returns the bare caret, so callers always get a cursor even with no selections.
QTextCursor Editor::primarySelection() const
{
    const DocumentPosition caret = m_document->caretPosition();
    for (const QTextCursor &c : rangeCursors(false)) {
        if (m_document->storyId(c.document()) == caret.story &&
            c.selectionStart() <= caret.offset && caret.offset <= c.selectionEnd())
            return c;
    }
    return caretCursor();
}

// Replaces all selections with one range, ordered start-first, and puts the caret on position.
// Example: anchor 10 and position 4 give a range starting at 4 of length 6, with the caret at 4.
void Editor::setCaret(int story, int anchor, int position)
{
    const int start = std::min(anchor, position);
    m_document->setSelections({DocumentRange{story, start, std::abs(position - anchor)}},
                              DocumentPosition{story, position});
}

// ---- character formatting

QTextCharFormat Editor::typingFormat() const
{
    // A pending format applies only while the caret is exactly where changeCharFormat or
    // mergeCharFormat left it; any caret move falls back to the format read at the caret.
    if (m_pending.valid && m_pending.at == m_document->caretPosition())
        return m_pending.format;
    return RichEditDocument::typingFormat(caretCursor());
}

// Applies change to a copy of each run's format and writes back only the runs it altered, so runs
// it leaves equal are not rewritten.
void Editor::changeCharFormat(const QString &undoText,
                              const std::function<void(QTextCharFormat &)> &change)
{
    bool changed = false;
    m_document->beginEdit(undoText);
    for (const QTextCursor &range : rangeCursors(true)) {
        // Collapsed ranges are skipped here; only when no range had a selection does the change go
        // to the pending typing format below.
        if (!range.hasSelection())
            continue;
        changed = true;
        QTextDocument *story = range.document();
        QTextCursor c(story);
        for (RunPart &run : runsIn(story, range.selectionStart(), range.selectionEnd())) {
            QTextCharFormat f = run.format;
            change(f);
            if (f == run.format)
                continue;
            c.setPosition(run.start);
            c.setPosition(run.end, QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
        // Empty paragraphs inside the range keep the format for their text to come.
        for (const QTextBlock &b : blocksIn(story, range.selectionStart(), range.selectionEnd())) {
            // Only empty paragraphs, whose length 1 is their separator, that start inside the
            // range get the block char format. A partly covered first paragraph is left out.
            if (b.length() > 1 || b.position() < range.selectionStart())
                continue;
            QTextCharFormat f = b.charFormat();
            change(f);
            QTextCursor(b).setBlockCharFormat(f);
        }
    }
    m_document->endEdit();
    // With nothing selected, the change is kept for the caret instead. The next typeText call
    // picks it up through typingFormat, as long as the caret has not moved.
    if (!changed) {
        QTextCharFormat f = typingFormat();
        change(f);
        m_pending = {true, m_document->caretPosition(), f};
    }
}

// Works like changeCharFormat, but merges a fixed format over each range in one call instead of
// editing run by run.
void Editor::mergeCharFormat(const QTextCharFormat &format, const QString &undoText)
{
    bool changed = false;
    m_document->beginEdit(undoText);
    for (QTextCursor range : rangeCursors(true)) {
        if (!range.hasSelection())
            continue;
        changed = true;
        range.mergeCharFormat(format);
        for (const QTextBlock &b :
             blocksIn(range.document(), range.selectionStart(), range.selectionEnd())) {
            // Same rule as in changeCharFormat: an empty paragraph that starts in the range keeps
            // the format for text typed into it later.
            if (b.length() == 1 && b.position() >= range.selectionStart())
                QTextCursor(b).mergeBlockCharFormat(format);
        }
    }
    m_document->endEdit();
    if (!changed) {
        QTextCharFormat f = typingFormat();
        f.merge(format);
        m_pending = {true, m_document->caretPosition(), f};
    }
}

// Steps through the list of common sizes, and beyond 72 by tens. Examples: 12 up gives 14 and 72
// up gives 80; 13 down gives 12 and 80 down gives max(72, 70) = 72.
double Editor::nextFontSize(double size, int direction)
{
    static constexpr std::array<double, 16> sizes{8,  9,  10, 11, 12, 14, 16, 18,
                                                  20, 22, 24, 26, 28, 36, 48, 72};
    if (direction > 0) {
        for (const double s : sizes) {
            if (s > size)
                return s;
        }
        // Above the list, the next multiple of ten strictly greater: 75 gives (7 + 1) * 10 = 80.
        // The result never exceeds 1638.
        return std::min(1638.0, (std::floor(size / 10) + 1) * 10);
    }
    // At or below 8, goes down one whole point: 8 gives 7 and 7.5 gives ceil 8 - 1 = 7. The result
    // never falls below 1.
    if (size <= sizes.front())
        return std::max(1.0, std::ceil(size) - 1);
    // Above 72, the next multiple of ten strictly smaller, but not below 72: 85 gives 80 and 75
    // gives max(72, 70) = 72.
    if (size > sizes.back())
        return std::max(sizes.back(), (std::ceil(size / 10) - 1) * 10);
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
        if (*it < size)
            return *it;
    }
    return sizes.front();
}

// Each run steps from its own size, so mixed sizes in a selection keep their differences in steps
// rather than all becoming one size.
void Editor::stepFontSize(int direction)
{
    const double base = m_document->mainStory()->defaultFont().pointSizeF();
    changeCharFormat(direction > 0 ? tr("Grow Font") : tr("Shrink Font"),
                     [direction, base](QTextCharFormat &f) {
                         // A point size of 0 means the run sets none and shows the main story's
                         // default font size, so that size is the starting point.
                         const double size = f.fontPointSize() > 0 ? f.fontPointSize() : base;
                         const double next = nextFontSize(size, direction);
                         f.setFontPointSize(next);
                         f.setProperty(ModelProperty::ComplexScriptSize, next);
                     });
}

// After the change, the changed ranges become the selection, with their lengths adjusted and the
// caret at the end of the last one.
void Editor::changeCase(TextCase textCase)
{
    const DocumentPosition caret = m_document->caretPosition();
    QList<DocumentRange> after;
    m_document->beginEdit(textCase == TextCase::Upper ? tr("Upper Case") : tr("Lower Case"));
    const QList<QTextCursor> ranges = rangeCursors(true);
    // From the last range back, so that a change of length (German sharp s
    // becomes SS) leaves the earlier ranges where they are.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        if (!range->hasSelection())
            continue;
        QTextDocument *story = range->document();
        const int start = range->selectionStart();
        int length = range->selectionEnd() - start;
        const QList<RunPart> runs = runsIn(story, range->selectionStart(), range->selectionEnd());
        // Runs are also changed back to front, so replacing a run with text of another length
        // leaves the positions of the runs before it valid.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            QTextCursor c(story);
            c.setPosition(run->start);
            c.setPosition(run->end, QTextCursor::KeepAnchor);
            const QString text = c.selectedText();
            if (text.contains(QChar::ObjectReplacementCharacter))
                continue; // pictures and objects stay
            const QString changed = textCase == TextCase::Upper ? text.toUpper() : text.toLower();
            if (changed == text)
                continue;
            // Paragraph ends stay what they are.
            c.insertText(changed, run->format);
            // Example: "straße" made upper case becomes "STRASSE", one character longer, so length
            // grows by 1.
            length += int(changed.size() - text.size());
        }
        // Prepending while walking backwards leaves after in the same order as ranges.
        after.prepend(DocumentRange{m_document->storyId(story), start, length});
    }
    m_document->endEdit();
    // If no range had a selection, the selection and caret stay as they were.
    if (!after.isEmpty())
        m_document->setSelections(after, DocumentPosition{caret.story, after.last().end()});
}

// ---- paragraph formatting

void Editor::changeBlockFormat(const QString &undoText,
                               const std::function<void(QTextBlockFormat &)> &change)
{
    // Every paragraph a range touches is changed, including the caret's own paragraph when the
    // range is empty, and only paragraphs whose format actually changed are rewritten.
    m_document->beginEdit(undoText);
    for (const QTextCursor &range : rangeCursors(false)) {
        for (const QTextBlock &b :
             blocksIn(range.document(), range.selectionStart(), range.selectionEnd())) {
            QTextBlockFormat f = b.blockFormat();
            change(f);
            if (f != b.blockFormat())
                QTextCursor(b).setBlockFormat(f);
        }
    }
    m_document->endEdit();
}

// A paragraph is in a list only when its ListInstance is positive and names an instance the list
// table has; otherwise it reports no kind.
std::optional<Editor::ListKind> Editor::listKind(const RichEditDocument &document,
                                                 const QTextBlockFormat &format)
{
    // intProperty gives 0 when the property is unset, which the check below treats as no list.
    const int instance = format.intProperty(ModelProperty::ListInstance);
    if (instance <= 0 || !document.lists().instance(instance))
        return std::nullopt;
    if (document.lists().level(instance, 0).format == NumberFormat::Bullet)
        return ListKind::Bulleted;
    // A list whose second level shows the first level's number too is an outline.
    if (document.lists().level(instance, 1).text.contains(QLatin1String("%1")))
        return ListKind::MultiLevel;
    return ListKind::Numbered;
}

// Takes the left margin and hanging indent from the level's definition. Example: outline level 1
// gives left margin 792 and text indent -432.
void Editor::applyListLevel(QTextBlockFormat &format, int instance, int level) const
{
    // Clamping lets changeIndent pass level + 1 or level - 1 freely: at the first or last level
    // the paragraph stays where it is.
    level = std::clamp(level, 0, ListTable::LevelCount - 1);
    const ListLevel l = m_document->lists().level(instance, level);
    format.setProperty(ModelProperty::ListInstance, instance);
    format.setProperty(ModelProperty::ListLevel, level);
    format.setLeftMargin(l.indent);
    format.setTextIndent(-l.hanging);
}

// Creating a list changes the list table, so this is called only once per toggleList, after it has
// decided a list is needed.
int Editor::listInstanceFor(ListKind kind, const QTextBlock &first)
{
    // Right after an item of a list of that kind, the paragraphs continue it.
    const QTextBlock previous = first.previous();
    if (previous.isValid() && listKind(*m_document, previous.blockFormat()) == kind)
        return previous.blockFormat().intProperty(ModelProperty::ListInstance);
    ListTable &lists = m_document->lists();
    // Bulleted and numbered lists come from the table's own single-format list; only the outline
    // is built here.
    if (kind != ListKind::MultiLevel)
        return lists.createList(kind == ListKind::Bulleted ? NumberFormat::Bullet
                                                           : NumberFormat::Decimal);
    AbstractList outline;
    outline.name = QStringLiteral("Outline");
    QString text;
    for (int i = 0; i < ListTable::LevelCount; ++i) {
        // QString::arg replaces %1 in "%%1." and leaves the first %, giving "%1." for level 0. The
        // texts then accumulate to "%1.%2." and so on, and listKind uses that "%1" in level 1 to
        // recognize the outline.
        text += QStringLiteral("%%1.").arg(i + 1);
        ListLevel level;
        level.format = NumberFormat::Decimal;
        level.text = text;
        level.indent = OutlineIndent[i];
        level.hanging = OutlineHanging[i];
        outline.levels.append(level);
    }
    ListInstance instance;
    instance.abstractId = lists.addAbstract(outline);
    return lists.addInstance(instance);
}

// Checks every paragraph in every range first. If all are already in a list of this kind, it takes
// them out of the list; otherwise it puts all of them in one list.
void Editor::toggleList(ListKind kind)
{
    const QList<QTextCursor> ranges = rangeCursors(false);
    bool all = true;
    QTextBlock first;
    for (const QTextCursor &range : ranges) {
        for (const QTextBlock &b :
             blocksIn(range.document(), range.selectionStart(), range.selectionEnd())) {
            if (!first.isValid())
                first = b;
            // One paragraph of another kind, or outside any list, makes all false. A mixed
            // selection therefore becomes one list instead of losing its list items.
            all = all && listKind(*m_document, b.blockFormat()) == kind;
        }
    }
    if (!first.isValid())
        return;
    const QString text = kind == ListKind::Bulleted   ? tr("Bullets")
                         : kind == ListKind::Numbered ? tr("Numbering")
                                                      : tr("Multilevel List");
    // Taking a paragraph out of the list restores the left margin and first-line indent its
    // paragraph style defines, undoing what applyListLevel set.
    if (all) {
        const StyleSheet &styles = m_document->styles();
        changeBlockFormat(text, [&styles](QTextBlockFormat &f) {
            const QTextBlockFormat style =
                styles.resolvedBlockFormat(f.stringProperty(ModelProperty::ParagraphStyle));
            f.clearProperty(ModelProperty::ListInstance);
            f.clearProperty(ModelProperty::ListLevel);
            f.setLeftMargin(style.leftMargin());
            f.setTextIndent(style.textIndent());
        });
        return;
    }
    const int instance = listInstanceFor(kind, first);
    changeBlockFormat(text, [this, instance](QTextBlockFormat &f) {
        // A paragraph already in some list keeps its level in the new one; a plain paragraph
        // starts at level 0.
        const int level = f.intProperty(ModelProperty::ListInstance) > 0
                              ? f.intProperty(ModelProperty::ListLevel)
                              : 0;
        applyListLevel(f, instance, level);
    });
}

// List paragraphs move a list level; other paragraphs move their left margin to the next or
// previous multiple of 720 twips.
void Editor::changeIndent(int direction)
{
    // The limit is 720 less than section 0's text width, but at least 720. Example: a text width
    // of 9360 gives 8640.
    const int limit = std::max(720, m_document->sectionProperties(0).textWidth() - 720);
    changeBlockFormat(direction > 0 ? tr("Increase Indent") : tr("Decrease Indent"),
                      [this, direction, limit](QTextBlockFormat &f) {
                          const int instance = f.intProperty(ModelProperty::ListInstance);
                          if (instance > 0 && m_document->lists().instance(instance)) {
                              applyListLevel(f, instance,
                                             f.intProperty(ModelProperty::ListLevel) + direction);
                              return;
                          }
                          // To the next half-inch stop.
                          const int left = int(f.leftMargin());
                          // Rounds to a stop that is strictly beyond the current margin. Example:
                          // a margin of 1000 goes up to 1440 and down to (1719 / 720 - 1) * 720 =
                          // 720; a margin of 1440 goes down to 720, and 0 goes down to -720, which
                          // is clamped to 0.
                          const int next = direction > 0 ? (left / 720 + 1) * 720
                                                         : ((left + 719) / 720 - 1) * 720;
                          f.setLeftMargin(std::clamp(next, 0, limit));
                      });
}

// ---- styles

namespace {

// The properties whose value went from `before` to `after`, set where `format`
// still has the value it inherited.
template<typename Format> void follow(Format &format, const Format &before, const Format &after)
{
    // Collects the ids set in either format, so a property the style gained and one it lost are
    // both considered.
    QList<int> ids = before.properties().keys();
    for (const int id : after.properties().keys()) {
        if (!ids.contains(id))
            ids.append(id);
    }
    for (const int id : ids) {
        if (before.property(id) == after.property(id))
            continue;
        // Example: the style's size goes from 12 to 14. A run showing 12 follows to 14, and a run
        // with its own 10 keeps 10. A property the new style no longer sets is cleared from runs
        // that still show the old value.
        if (format.property(id) != before.property(id))
            continue; // the text's own value stays
        if (after.hasProperty(id))
            format.setProperty(id, after.property(id));
        else
            format.clearProperty(id);
    }
}

} // namespace

// Replaces the named style with edited, possibly renamed, as one undo step. It then makes text in
// that style, or in any style based on it, show the change wherever the text still had the value
// the style gave it.
void Editor::changeStyle(const QString &original, const Style &edited)
{
    StyleSheet &styles = m_document->styles();
    const Style *found = styles.find(original);
    if (!found)
        return;
    const Style old = *found;
    // The style and those resting on it show the change.
    QStringList affected;
    for (const Style &s : styles.styles()) {
        // Follows the basedOn chain from each style. A style is affected when the chain reaches
        // original, which includes original itself.
        for (const Style *p = &s; p; p = p->basedOn.isEmpty() ? nullptr : styles.find(p->basedOn)) {
            if (p->name == original) {
                affected.append(s.name);
                break;
            }
            if (affected.size() > 10000)
                break;
        }
    }
    struct Shown
    {
        QTextCharFormat chars;
        QTextBlockFormat blocks;
    };
    // Resolved formats are taken before the sheet changes, so follow can tell inherited values
    // from the text's own.
    QHash<QString, Shown> before;
    for (const QString &name : affected)
        before.insert(name, {styles.resolvedCharFormat(name), styles.resolvedBlockFormat(name)});
    const auto rename = [original, edited](const QString &name) {
        return name == original ? edited.name : name;
    };
    // Replaces the style in the sheet, renaming references to it.
    const auto replace = [this](const QString &from, const Style &to) {
        StyleSheet &sheet = m_document->styles();
        // References are renamed on a copy of the list first. The old entry is then removed when
        // the name changes, and the replacement and every style that refers to the new name are
        // written back.
        QList<Style> all = sheet.styles();
        for (Style &s : all) {
            if (s.basedOn == from)
                s.basedOn = to.name;
            if (s.next == from)
                s.next = to.name;
            if (s.linked == from)
                s.linked = to.name;
        }
        if (from != to.name)
            sheet.remove(from);
        for (const Style &s : all) {
            if (s.name == from)
                sheet.setStyle(to);
            else if (s.basedOn == to.name || s.next == to.name || s.linked == to.name)
                sheet.setStyle(s);
        }
    };
    // The redo step replaces original with edited. The undo step replaces edited.name with this
    // copy of the old style, bringing back both its name and its definition.
    Style renamedBack = old;
    m_document->beginEdit(tr("Modify Style"));
    m_document->pushEdit(
        tr("Modify Style"), [replace, original, edited] { replace(original, edited); },
        [replace, edited, renamedBack] { replace(edited.name, renamedBack); });
    for (const int id : m_document->storyIds()) {
        QTextDocument *story = m_document->story(id);
        QTextCursor c(story);
        for (QTextBlock b = story->begin(); b.isValid(); b = b.next()) {
            const QString paragraphStyle =
                b.blockFormat().stringProperty(ModelProperty::ParagraphStyle);
            // Paragraph-style edits rewrite the block format and the runs of each paragraph whose
            // style is affected, and rename the paragraph's style reference if the style was
            // renamed.
            if (old.type == StyleType::Paragraph && before.contains(paragraphStyle)) {
                const Shown &was = before.value(paragraphStyle);
                const QString now = rename(paragraphStyle);
                QTextBlockFormat f = b.blockFormat();
                follow(f, was.blocks, styles.resolvedBlockFormat(now));
                f.setProperty(ModelProperty::ParagraphStyle, now);
                if (f != b.blockFormat())
                    QTextCursor(b).setBlockFormat(f);
                const QTextCharFormat chars = styles.resolvedCharFormat(now);
                // The end of b.length() - 1 leaves out the paragraph separator, so only the
                // paragraph's text runs are visited.
                for (RunPart &run : runsIn(story, b.position(), b.position() + b.length() - 1)) {
                    QTextCharFormat rf = run.format;
                    follow(rf, was.chars, chars);
                    if (rf == run.format)
                        continue;
                    c.setPosition(run.start);
                    c.setPosition(run.end, QTextCursor::KeepAnchor);
                    c.setCharFormat(rf);
                }
                continue;
            }
            // For a character style, only runs whose own CharacterStyle is affected are touched;
            // the paragraph formats stay as they are.
            if (old.type != StyleType::Character)
                continue;
            for (RunPart &run : runsIn(story, b.position(), b.position() + b.length() - 1)) {
                const QString runStyle = run.format.stringProperty(ModelProperty::CharacterStyle);
                if (!before.contains(runStyle))
                    continue;
                QTextCharFormat rf = run.format;
                follow(rf, before.value(runStyle).chars,
                       styles.resolvedCharFormat(rename(runStyle)));
                rf.setProperty(ModelProperty::CharacterStyle, rename(runStyle));
                c.setPosition(run.start);
                c.setPosition(run.end, QTextCursor::KeepAnchor);
                c.setCharFormat(rf);
            }
        }
    }
    m_document->endEdit();
}

// ---- sections

int Editor::sectionAtCaret() const
{
    // In the main story, the caret's paragraph decides the section. Header and footer stories
    // belong to sections instead.
    const DocumentPosition caret = m_document->caretPosition();
    if (caret.story == MainStoryId)
        return m_document->sectionOfBlock(caretCursor().block());
    const auto shows = [this, &caret](int section) {
        for (const StoryKind kind : {StoryKind::Header, StoryKind::Footer}) {
            for (int t = 0; t < HeaderFooterTypeCount; ++t) {
                if (m_document->headerFooterStory(section, kind, HeaderFooterType(t)) ==
                    caret.story)
                    return true;
            }
        }
        return false;
    };
    // A header or footer story can be shown by several sections, so the one held in m_storySection
    // is preferred when it still shows this story.
    if (m_storySection >= 0 && m_storySection < m_document->sectionCount() && shows(m_storySection))
        return m_storySection;
    for (int i = 0; i < m_document->sectionCount(); ++i) {
        if (shows(i))
            return i;
    }
    // No section shows the story, for example a text box, so section 0 is used.
    return 0;
}

void Editor::changeSections(const QString &undoText,
                            const std::function<void(SectionProperties &)> &change,
                            SectionScope scope)
{
    // Document scope covers every section. The other scopes start from the caret's section.
    int first = scope == SectionScope::Document ? 0 : sectionAtCaret();
    int last = scope == SectionScope::Document ? m_document->sectionCount() - 1 : first;
    // Selected scope with the caret in the main story widens first and last to the sections
    // holding every selection's start and end. With the caret elsewhere, it stays the caret's
    // section.
    if (scope == SectionScope::Selected && m_document->caretPosition().story == MainStoryId) {
        for (const DocumentRange &r : m_document->selections()) {
            QTextDocument *story = m_document->mainStory();
            first = std::min(first, m_document->sectionOfBlock(story->findBlock(r.start)));
            last = std::max(last, m_document->sectionOfBlock(story->findBlock(r.end())));
        }
    }
    m_document->beginEdit(undoText);
    for (int i = first; i <= last; ++i) {
        SectionProperties p = m_document->sectionProperties(i);
        change(p);
        // Only sections the change actually altered are written back.
        if (!(p == m_document->sectionProperties(i)))
            m_document->setSectionProperties(i, p);
    }
    m_document->endEdit();
}

void Editor::changeSettings(const QString &undoText,
                            const std::function<void(DocumentSettings &)> &change)
{
    // When change leaves the settings equal, no edit is opened and so no undo step is made.
    DocumentSettings settings = m_document->settings();
    change(settings);
    if (settings == m_document->settings())
        return;
    m_document->beginEdit(undoText);
    m_document->setSettings(settings);
    m_document->endEdit();
}

// ---- text

void Editor::typeText(const QString &text, bool overwrite)
{
    // Empty text does nothing, so text.back() below always has a character.
    if (text.isEmpty())
        return;
    QTextCursor c = primarySelection();
    QTextDocument *story = c.document();
    const int storyId = m_document->storyId(story);
    const QTextCharFormat format = typingFormat();
    // Overwrite replaces characters only before the paragraph end; at the end of a paragraph,
    // typing inserts.
    const bool replacing = c.hasSelection() || (overwrite && !c.atBlockEnd());
    const bool word = std::all_of(text.begin(), text.end(), isWordChar);
    // A keystroke continues the previous step only at the exact spot in the same story, with no
    // other undo step in between, within the pause limit, and not as a word character right after
    // a non-word one. So "hi there" splits into an undo step for "hi " and one for "there".
    const bool continues =
        !replacing && m_typing.valid && m_typing.story == storyId && m_typing.end == c.position() &&
        m_typing.undoIndex == m_document->undoStack()->index() &&
        m_typing.since.elapsed() < TypingPauseMs && !(word && !m_typing.lastWasWord);
    // The story merges typing into its last step while it is marked
    // modified; a new word, a pause or a jump starts a step of its own.
    if (!continues)
        story->setModified(false);
    if (replacing) {
        m_document->beginEdit(tr("Typing"));
        if (!c.hasSelection()) {
            // Overwrite takes at most the characters left before the paragraph separator. Example:
            // typing "abc" over "xy" at the start of a paragraph replaces min(2, 3) = 2 characters
            // and inserts the rest.
            const int room = c.block().position() + c.block().length() - 1 - c.position();
            c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                           std::min(room, int(text.size())));
        }
        c.insertText(text, format);
        m_document->endEdit();
    } else {
        c.insertText(text, format);
    }
    // Typed text used the pending format, so that format is dropped.
    m_pending.valid = false;
    m_typing.valid = true;
    m_typing.story = storyId;
    m_typing.end = c.position();
    m_typing.undoIndex = m_document->undoStack()->index();
    m_typing.lastWasWord = isWordChar(text.back());
    m_typing.since.start();
    setCaret(storyId, c.position(), c.position());
}

void Editor::insertParagraph()
{
    // The new paragraph copies the current paragraph's format and the caret's typing format,
    // except in the case handled below.
    QTextCursor c = primarySelection();
    const int storyId = m_document->storyId(c.document());
    const QTextCharFormat typing = typingFormat();
    m_typing.valid = false;
    m_document->beginEdit(tr("Typing"));
    // A selection is replaced by the paragraph break.
    c.removeSelectedText();
    const QTextBlockFormat current = c.blockFormat();
    QTextBlockFormat next = current;
    // A page or column break before the paragraph belongs only to the first half and is not
    // carried into the new paragraph.
    next.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    next.clearProperty(ModelProperty::ColumnBreakBefore);
    QTextCharFormat nextChar = typing;
    // A heading is followed by the style its definition names.
    const QString styleName = current.stringProperty(ModelProperty::ParagraphStyle);
    const Style *style = m_document->styles().find(styleName);
    // The style's next style applies only when the paragraph is split at its end. Splitting inside
    // it keeps the style on both halves.
    if (c.atBlockEnd() && style && !style->next.isEmpty() && style->next != styleName) {
        next = m_document->styles().resolvedBlockFormat(style->next);
        next.setProperty(ModelProperty::ParagraphStyle, style->next);
        nextChar = m_document->styles().resolvedCharFormat(style->next);
    }
    c.insertBlock(next, nextChar);
    // A section ends with its last paragraph: the break mark moves on.
    if (current.hasProperty(ModelProperty::SectionBreak)) {
        // insertBlock leaves c in the new paragraph, so the previous block is the first half that
        // carried the break.
        QTextCursor prev(c.block().previous());
        QTextBlockFormat pf = prev.blockFormat();
        pf.clearProperty(ModelProperty::SectionBreak);
        prev.setBlockFormat(pf);
        QTextBlockFormat nf = c.blockFormat();
        nf.setProperty(ModelProperty::SectionBreak,
                       current.intProperty(ModelProperty::SectionBreak));
        c.setBlockFormat(nf);
    }
    m_document->endEdit();
    setCaret(storyId, c.position(), c.position());
}

void Editor::insertPageBreak()
{
    // Page breaks are only inserted in the main story; in other stories this does nothing.
    if (m_document->caretPosition().story != MainStoryId)
        return;
    m_document->beginEdit(tr("Insert Page Break"));
    // Runs inside this edit, so the new paragraph and its break-before share the undo text "Insert
    // Page Break". The caret is then in the new paragraph, which gets the break.
    insertParagraph();
    QTextCursor c = caretCursor();
    QTextBlockFormat f = c.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
    m_document->endEdit();
}

void Editor::insertColumnBreak()
{
    // Like insertPageBreak, but marks the new paragraph with ColumnBreakBefore instead.
    if (m_document->caretPosition().story != MainStoryId)
        return;
    m_document->beginEdit(tr("Insert Column Break"));
    insertParagraph();
    QTextCursor c = caretCursor();
    QTextBlockFormat f = c.blockFormat();
    f.setProperty(ModelProperty::ColumnBreakBefore, true);
    c.setBlockFormat(f);
    m_document->endEdit();
}

void Editor::insertSectionBreak(SectionBreakType type)
{
    // Works only in the main story, where sections are kept.
    if (m_document->caretPosition().story != MainStoryId)
        return;
    m_typing.valid = false;
    m_document->beginEdit(tr("Insert Section Break"));
    // A selection is removed first, so the break goes where the selection started.
    deleteSelection(tr("Insert Section Break"));
    const int at = m_document->caretPosition().offset;
    m_document->insertSectionBreak(at, type);
    m_document->endEdit();
    // The text after the caret starts the new section.
    const QTextBlock next = m_document->mainStory()->findBlock(at).next();
    // If the break left no paragraph after the one at at, the caret stays at at.
    const int position = next.isValid() ? next.position() : at;
    setCaret(MainStoryId, position, position);
}

void Editor::insertField(const QString &instruction, const QString &result)
{
    // The field replaces any selection, and the caret ends right after the field's result text.
    m_typing.valid = false;
    m_document->beginEdit(tr("Insert Field"));
    deleteSelection(tr("Insert Field"));
    const DocumentPosition at = m_document->caretPosition();
    m_document->insertField(at, instruction, result);
    m_document->endEdit();
    // Example: inserting at offset 40 with a result of 3 characters leaves the caret at 43.
    setCaret(at.story, at.offset + int(result.size()), at.offset + int(result.size()));
}

void Editor::insertPicture(const QByteArray &bytes, const QString &suffix, const QSizeF &size)
{
    // The image bytes go into the document's image store first, and the returned id is what the
    // inline picture refers to.
    m_typing.valid = false;
    m_document->beginEdit(tr("Insert Picture"));
    deleteSelection(tr("Insert Picture"));
    const DocumentPosition at = m_document->caretPosition();
    m_document->insertInlinePicture(at, m_document->images().add(bytes, suffix), size);
    m_document->endEdit();
    // An inline picture takes one character position, so the caret lands just after it.
    setCaret(at.story, at.offset + 1, at.offset + 1);
}

int Editor::insertTextBox(const QSize &size)
{
    // Returns the id insertFloatingObject gives for the new box.
    m_typing.valid = false;
    m_document->beginEdit(tr("Insert Text Box"));
    deleteSelection(tr("Insert Text Box"));
    const DocumentPosition at = m_document->caretPosition();
    FloatingObject box;
    box.kind = FloatingObject::Kind::TextBox;
    box.wrap = WrapType::Square;
    box.size = size;
    // The box's text lives in a story of its own, created before the object that refers to it.
    box.textBoxStory = m_document->createStory(StoryKind::TextBox);
    const int id = m_document->insertFloatingObject(at, box);
    m_document->endEdit();
    setCaret(at.story, at.offset + 1, at.offset + 1);
    return id;
}

void Editor::insertTable(int rows, int columns, TableFit fit, int width)
{
    // The table replaces any selection. The caret ends in the table's first cell.
    m_typing.valid = false;
    m_document->beginEdit(tr("Insert Table"));
    deleteSelection(tr("Insert Table"));
    QTextCursor c = caretCursor();
    const int storyId = m_document->storyId(c.document());
    // The table goes between paragraphs: after the caret's paragraph, if it
    // has text.
    if (c.block().length() > 1)
        c.movePosition(QTextCursor::EndOfBlock);
    QTextTableFormat tf;
    // The lines are the cells' own, as tables read from files have them.
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    // For fixed or window fit, each column gets width / columns; for fitting to contents it gets a
    // default QTextLength. Example: 9000 twips over 3 columns gives 3000 each.
    QList<QTextLength> widths;
    for (int i = 0; i < columns; ++i)
        widths.append(fit == TableFit::Contents
                          ? QTextLength()
                          : QTextLength(QTextLength::FixedLength, qreal(width) / columns));
    tf.setColumnWidthConstraints(widths);
    if (fit == TableFit::Window)
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setProperty(ModelProperty::TableAutoFit,
                   int(fit == TableFit::FixedColumns ? TableAutoFit::Fixed
                       : fit == TableFit::Window     ? TableAutoFit::Window
                                                     : TableAutoFit::Contents));
    // The cell formats are set after insertion because cellAt needs the table to exist.
    QTextTable *table = c.insertTable(rows, columns, tf);
    // A half-point black line round every cell, and word processors' usual
    // room left and right of the text.
    QTextTableCellFormat cell;
    cell.setBorder(10);
    cell.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    cell.setBorderBrush(Qt::black);
    cell.setTopPadding(0);
    cell.setBottomPadding(0);
    cell.setLeftPadding(108);
    cell.setRightPadding(108);
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < columns; ++col)
            table->cellAt(r, col).setFormat(cell);
    }
    // The position is read before endEdit, while the table pointer is from this edit.
    const int first = table->cellAt(0, 0).firstCursorPosition().position();
    m_document->endEdit();
    setCaret(storyId, first, first);
}

std::optional<DocumentRange> Editor::linkAtCaret() const
{
    // Finds the link at the primary selection's start and returns the span of adjacent fragments
    // in that paragraph that carry the same address.
    const QTextCursor c = primarySelection();
    QTextDocument *story = c.document();
    // The character after the selection's start, or before the caret.
    QTextCursor probe(story);
    // A cursor's charFormat is the format of the character before it. Placing the probe one past
    // the selection's start therefore reads the character at the start, and the fallback below
    // reads the one before it.
    probe.setPosition(std::min(c.selectionStart() + 1, story->characterCount() - 1));
    QString href = probe.charFormat().anchorHref();
    if (href.isEmpty() && c.selectionStart() > 0) {
        probe.setPosition(c.selectionStart());
        href = probe.charFormat().anchorHref();
    }
    if (href.isEmpty())
        return std::nullopt;
    // The fragments next to each other that carry this link, around the caret.
    const QTextBlock block = probe.block();
    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.append(it.fragment());
    // This is the position of the character whose format the probe just read.
    const int at = probe.position() - 1;
    qsizetype hit = -1;
    for (qsizetype i = 0; i < fragments.size(); ++i) {
        if (fragments[i].contains(at) && fragments[i].charFormat().anchorHref() == href)
            hit = i;
    }
    if (hit < 0)
        return std::nullopt;
    qsizetype first = hit;
    qsizetype last = hit;
    // Grows the span over neighbouring fragments with the same address. It stays within one
    // paragraph, since only this block's fragments are listed.
    while (first > 0 && fragments[first - 1].charFormat().anchorHref() == href)
        --first;
    while (last + 1 < fragments.size() && fragments[last + 1].charFormat().anchorHref() == href)
        ++last;
    const int start = fragments[first].position();
    const int end = fragments[last].position() + fragments[last].length();
    return DocumentRange{m_document->storyId(story), start, end - start};
}

void Editor::setHyperlink(const QString &text, const QString &address, const QString &tip)
{
    // With the caret in a link, the whole link is selected and replaced; otherwise any selection
    // is replaced by the new link text.
    m_typing.valid = false;
    const std::optional<DocumentRange> link = linkAtCaret();
    QTextCharFormat format = typingFormat();
    m_document->beginEdit(tr("Hyperlink"));
    // The link becomes the only selection, so primarySelection and deleteSelection below act on
    // it.
    if (link)
        m_document->setSelections({*link}, {link->story, link->end()});
    const QTextCursor range = primarySelection();
    // The new text takes the format of the first selected character, not the typing format, so it
    // keeps the replaced text's look.
    if (range.hasSelection()) {
        QTextCursor first(range.document());
        first.setPosition(range.selectionStart() + 1);
        format = first.charFormat();
    }
    deleteSelection(tr("Hyperlink"));
    const DocumentPosition at = m_document->caretPosition();
    format.setAnchor(true);
    format.setAnchorHref(address);
    format.setToolTip(tip);
    format.setProperty(ModelProperty::CharacterStyle, QStringLiteral("Hyperlink"));
    format.setForeground(QColor(0x05, 0x63, 0xC1));
    format.setFontUnderline(true);
    QTextCursor c(m_document->story(at.story));
    c.setPosition(at.offset);
    // Inserting at the spot where the removed selection started puts the link in its place.
    c.insertText(text, format);
    m_document->endEdit();
    setCaret(at.story, c.position(), c.position());
}

void Editor::removeHyperlink()
{
    // Does nothing unless the caret is in a link.
    const std::optional<DocumentRange> link = linkAtCaret();
    if (!link)
        return;
    m_document->beginEdit(tr("Remove Hyperlink"));
    QTextCursor c(m_document->story(link->story));
    for (RunPart &run : runsIn(c.document(), link->start, link->end())) {
        QTextCharFormat f = run.format;
        f.clearProperty(QTextFormat::IsAnchor);
        f.clearProperty(QTextFormat::AnchorHref);
        f.clearProperty(QTextFormat::TextToolTip);
        // The character style and the colour and underline are cleared only from runs that still
        // use the Hyperlink style, so a look given by another style stays.
        if (f.stringProperty(ModelProperty::CharacterStyle) == QLatin1String("Hyperlink")) {
            f.clearProperty(ModelProperty::CharacterStyle);
            f.clearForeground();
            f.setFontUnderline(false);
        }
        c.setPosition(run.start);
        c.setPosition(run.end, QTextCursor::KeepAnchor);
        c.setCharFormat(f);
    }
    m_document->endEdit();
}

bool Editor::deleteSelection(const QString &undoText)
{
    // Returns false and makes no edit when no range has a selection, which lets callers fall back
    // to their own handling.
    const QList<QTextCursor> ranges = rangeCursors(false);
    if (std::none_of(ranges.begin(), ranges.end(),
                     [](const QTextCursor &c) { return c.hasSelection(); }))
        return false;
    m_typing.valid = false;
    m_document->beginEdit(undoText);
    // Removing from the last range back keeps the earlier ranges' offsets valid.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
        QTextCursor(*it).removeSelectedText();
    m_document->endEdit();
    // The document's caret followed the removal to where its range was.
    const DocumentPosition caret = m_document->caretPosition();
    // Collapses what is left of the selections to the caret.
    setCaret(caret.story, caret.offset, caret.offset);
    return true;
}

void Editor::deleteAtCaret(bool forward, bool word)
{
    // Removes a selection if there is one; otherwise it deletes one character or one word next to
    // the caret.
    if (deleteSelection(tr("Delete")))
        return;
    QTextCursor c = caretCursor();
    m_typing.valid = false;
    m_document->beginEdit(tr("Delete"));
    // With word set, the cursor extends to the next or previous word boundary and that span is
    // removed.
    if (word)
        c.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord,
                       QTextCursor::KeepAnchor);
    if (c.hasSelection())
        c.removeSelectedText();
    else if (forward)
        c.deleteChar();
    else
        c.deletePreviousChar();
    m_document->endEdit();
    setCaret(m_document->storyId(c.document()), c.position(), c.position());
}

void Editor::insertMime(const QMimeData *mime, const QString &undoText)
{
    // The typing format is read before the selection is deleted, while the caret still has it.
    if (!mime)
        return;
    m_typing.valid = false;
    const QTextCharFormat typing = typingFormat();
    m_document->beginEdit(undoText);
    // The selection is removed inside this edit, so the deletion and the pasted content share its
    // undo text.
    deleteSelection(undoText);
    QTextCursor c = caretCursor();
    const int storyId = m_document->storyId(c.document());
    const int start = c.position();
    bool done = false;
    // An image wins over HTML and text in the same data: it is stored as PNG and inserted as one
    // inline picture. Example: 200 by 100 pixels becomes 3000 by 1500 twips.
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            const QString id = m_document->images().add(png, QStringLiteral("png"));
            // Pixels at the screen's 96 dots per inch: 15 twips each.
            m_document->insertInlinePicture({storyId, start}, id,
                                            QSizeF(image.width() * 15.0, image.height() * 15.0));
            c.setPosition(start + 1);
            done = true;
        }
    }
    // HTML keeps its own formatting; plain text takes the caret's typing format.
    if (!done && mime->hasHtml())
        c.insertFragment(QTextDocumentFragment::fromHtml(mime->html()));
    else if (!done && mime->hasText())
        c.insertText(mime->text(), typing);
    m_document->endEdit();
    setCaret(storyId, c.position(), c.position());
}

} // namespace richedit
