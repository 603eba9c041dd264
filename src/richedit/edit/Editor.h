#pragma once

#include "richedit/model/RichEditDocument.h"

#include <QElapsedTimer>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <optional>

class QMimeData;

namespace richedit {

// Changes a document over its selected ranges, in whichever story holds the
// caret. Each public change is one undo step however many ranges, paragraphs
// and side tables it touches, and leaves the document's caret and ranges
// where a user expects them. No widget: the control, the commands and the
// main window all edit through this.
class Editor
{
public:
    explicit Editor(RichEditDocument *document);

    RichEditDocument *document() const { return m_document; }

    // ---- character formatting
    // Changes every run of every selected range. A caret inside a word
    // changes that word; elsewhere the change waits for the text typed next.
    void changeCharFormat(const QString &undoText,
                          const std::function<void(QTextCharFormat &)> &change);
    void mergeCharFormat(const QTextCharFormat &format, const QString &undoText);
    // One step up or down the usual font sizes, each run from its own size.
    void stepFontSize(int direction);
    enum class TextCase
    {
        Upper,
        Lower
    };
    void changeCase(TextCase textCase);
    // The format text typed at the caret now takes.
    QTextCharFormat typingFormat() const;

    // ---- paragraph formatting
    // Changes every paragraph that a selected range touches.
    void changeBlockFormat(const QString &undoText,
                           const std::function<void(QTextBlockFormat &)> &change);
    enum class ListKind
    {
        Bulleted,
        Numbered,
        MultiLevel
    };
    // Which kind of list a paragraph belongs to, if any.
    static std::optional<ListKind> listKind(const RichEditDocument &document,
                                            const QTextBlockFormat &format);
    // Makes the paragraphs items of such a list, or plain paragraphs again
    // when they all already are.
    void toggleList(ListKind kind);
    // A list item moves a level; any other paragraph a half-inch stop.
    void changeIndent(int direction);

    // ---- styles
    // Replaces the style named `original` (renamed, rebased or reformatted)
    // and shows the change in every paragraph and run of it, and of the
    // styles based on it, where they do not set their own values.
    void changeStyle(const QString &original, const Style &edited);

    // ---- sections
    // The section holding the caret: for a header or footer, the section
    // whose page it is edited on (setStorySection), else the first showing it.
    int sectionAtCaret() const;
    // Which section's header or footer is being edited: a linked one is
    // shown by several.
    void setStorySection(int section) { m_storySection = section; }
    // Which sections a section change reaches.
    enum class SectionScope
    {
        Selected, // every section the selection touches
        Document  // every section of the document
    };
    void changeSections(const QString &undoText,
                        const std::function<void(SectionProperties &)> &change,
                        SectionScope scope = SectionScope::Selected);
    // Changes document-wide settings.
    void changeSettings(const QString &undoText,
                        const std::function<void(DocumentSettings &)> &change);

    // ---- text
    // Typing: merges with the typing before it into word-sized undo steps.
    void typeText(const QString &text, bool overwrite = false);
    // The next typing starts an undo step of its own (the caret jumped).
    void endTypingRun() { m_typing.valid = false; }
    void insertParagraph();
    void insertPageBreak();
    void insertColumnBreak();
    // Ends the section at the caret's paragraph; the next starts as `type` says.
    void insertSectionBreak(SectionBreakType type);
    // A field with its current result, at the caret.
    void insertField(const QString &instruction, const QString &result);
    // A picture in line at the caret, `size` in twips; its bytes are kept
    // as they are for saving.
    void insertPicture(const QByteArray &bytes, const QString &suffix, const QSizeF &size);
    // A floating text box with square wrapping anchored at the caret's
    // paragraph; the object's id.
    int insertTextBox(const QSize &size);
    // The whole link the caret or the selection stands in, if any.
    std::optional<DocumentRange> linkAtCaret() const;
    // Replaces the link at the caret, or the selection, with a link showing
    // `text` to `address` ("#name" for a bookmark) with an optional tip.
    void setHyperlink(const QString &text, const QString &address, const QString &tip);
    // The link at the caret becomes plain text again.
    void removeHyperlink();
    enum class TableFit
    {
        FixedColumns,
        Contents,
        Window
    };
    // An empty table of equal columns across `width` twips at the caret.
    void insertTable(int rows, int columns, TableFit fit, int width);
    // Removes the selected ranges; false when nothing was selected.
    bool deleteSelection(const QString &undoText);
    // Removes the selection, else one character or word after (forward) or
    // before the caret.
    void deleteAtCaret(bool forward, bool word);
    // Inserts clipboard or dropped content at the caret, replacing the selection.
    void insertMime(const QMimeData *mime, const QString &undoText);

    // The paragraph font sizes a user steps through, in points.
    static double nextFontSize(double size, int direction);

private:
    struct TypingRun
    {
        bool valid = false;
        int story = 0;
        int end = 0;
        int undoIndex = 0;
        bool lastWasWord = false;
        QElapsedTimer since;
    };
    struct PendingFormat
    {
        bool valid = false;
        DocumentPosition at;
        QTextCharFormat format;
    };

    QTextCursor caretCursor() const;
    QList<QTextCursor> rangeCursors(bool wordAtCaret) const;
    void setCaret(int story, int anchor, int position);
    // The selection range holding the caret, or the caret alone.
    QTextCursor primarySelection() const;
    void applyListLevel(QTextBlockFormat &format, int instance, int level) const;
    int listInstanceFor(ListKind kind, const QTextBlock &first);

    RichEditDocument *m_document;
    TypingRun m_typing;
    PendingFormat m_pending;
    int m_storySection = -1;
};

} // namespace richedit
