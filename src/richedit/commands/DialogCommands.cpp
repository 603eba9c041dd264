/*
 * Runs the editor's five dialogs (font, paragraph, bookmarks, hyperlink and modify style) as one
 * DialogCommand class, told apart by the DialogKind in its row. Each path builds the dialog's
 * starting values from the document or selection and shows the dialog through UiHost. If the
 * dialog is not accepted, the path returns without changes. Accepted results go to one Editor
 * call. The bookmark dialog works differently: each add or delete is pushed as its own undo step
 * while the dialog is open, and its list is rebuilt after each one. The free functions turn
 * document state into dialog values.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "platform/UiHost.h"
#include "richedit/dialogs/BookmarkDialog.h"
#include "richedit/dialogs/EditStyleDialog.h"
#include "richedit/dialogs/FontDialog.h"
#include "richedit/dialogs/HyperlinkDialog.h"
#include "richedit/dialogs/ParagraphDialog.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/Units.h"
#include "richedit/view/RichEditControl.h"

#include <QTextBlock>
#include <QTextDocument>
#include <climits>
#include <optional>

namespace richedit {

namespace {

enum DialogKind
{
    Font,
    Paragraph,
    Bookmarks,
    Hyperlink,
    EditStyle
};

// The last field is the DialogKind. execute falls back to the font dialog for any value it does
// not test.
const CommandRow rows[] = {
    {"ShowFontForm", "Font...", "Show the font dialog box.", "preferences-desktop-font", Font},
    {"ShowParagraphForm", "Paragraph...",
     "Show the paragraph dialog box: indents, spacing, line and page breaks, and tabs.",
     "format-indent-more", Paragraph},
    {"ShowBookmarkForm", "Bookmark",
     "Name a place in the document to go back to, or go to one named before.", "bookmark-new",
     Bookmarks},
    {"ShowHyperlinkForm", "Hyperlink...",
     "Link to a web page, an e-mail address, a file or a place in the document.", "insert-link",
     Hyperlink},
    {"ShowEditStyleForm", "Modify Style...",
     "Change the name and formatting of a paragraph or character style, and with it every "
     "paragraph of that style.",
     "draw-text", EditStyle},
};

QList<BookmarkDialog::Entry> bookmarkEntries(const RichEditDocument &document)
{
    QList<BookmarkDialog::Entry> entries;
    for (const Bookmark &b : document.bookmarks()) {
        // The main text's come first by position; other stories' after them.
        const DocumentRange r = b.range.range();
        // The second field is a sort key. A main-text bookmark uses its start; a bookmark in
        // another story uses INT_MAX / 2 plus its start, which puts it above any main-text
        // position below that value.
        entries.append({b.name, r.story == MainStoryId ? r.start : INT_MAX / 2 + r.start});
    }
    return entries;
}

// The formats of every paragraph the selection touches.
QList<QTextBlockFormat> selectedParagraphs(const RichEditDocument &document)
{
    QList<QTextBlockFormat> formats;
    for (const DocumentRange &r : document.selections()) {
        const QTextDocument *story = document.story(r.story);
        if (!story)
            continue;
        // The walk stops at the block holding the end, so a selection inside one paragraph gives
        // one format. A paragraph touched by two ranges appears twice.
        const QTextBlock last = story->findBlock(r.end());
        // isValid also stops the walk at the end of the story.
        for (QTextBlock b = story->findBlock(r.start); b.isValid(); b = b.next()) {
            formats.append(b.blockFormat());
            if (b == last)
                break;
        }
    }
    return formats;
}

// What the font dialog starts from: the selection's formats, blank where
// they vary.
FontDialog::Values fontValues(const SelectionFormat &s)
{
    using F = SelectionFormat;
    FontDialog::Values v;
    const QTextCharFormat &f = s.charFormat;
    // A mixed aspect gives nullopt, which the dialog shows blank; a uniform one gives its on or
    // off value.
    const auto flag = [&s](F::Aspect a) -> std::optional<bool> {
        if (s.isMixed(a))
            return std::nullopt;
        return s.value(a).toBool();
    };
    if (!s.isMixed(F::FontFamily))
        v.family = s.value(F::FontFamily).toString();
    if (!s.isMixed(F::FontSize))
        v.size = f.fontPointSize();
    v.bold = flag(F::Bold);
    v.italic = flag(F::Italic);
    if (!s.isMixed(F::FontColor))
        v.color = s.value(F::FontColor).value<QColor>();
    // Underline is set only when both underline aspects are uniform. Double wins over single, so
    // double-underlined text shows as Double.
    if (!s.isMixed(F::Underline) && !s.isMixed(F::DoubleUnderline))
        v.underline = s.isOn(F::DoubleUnderline) ? FontDialog::Underline::Double
                      : s.isOn(F::Underline)     ? FontDialog::Underline::Single
                                                 : FontDialog::Underline::None;
    // The remaining fields are read straight from charFormat, with no check for mixed values.
    v.underlineColor = f.underlineColor();
    v.strikeOut = flag(F::StrikeOut);
    v.doubleStrikeOut = flag(F::DoubleStrikeOut);
    v.superscript = flag(F::Superscript);
    v.subscript = flag(F::Subscript);
    v.smallCaps = f.fontCapitalization() == QFont::SmallCaps;
    v.allCaps = f.fontCapitalization() == QFont::AllUppercase;
    v.hidden = f.boolProperty(ModelProperty::Hidden);
    // Only absolute letter spacing is converted to points; any other spacing type shows 0.
    v.spacing = f.fontLetterSpacingType() == QFont::AbsoluteSpacing
                    ? letterSpacingToPoints(f.fontLetterSpacing())
                    : 0;
    return v;
}

// The editor's own dialogs: each starts from the selection, and what the
// user changed is applied as one undo step; Cancel changes nothing.
class DialogCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const CommandState &state) override { setEnabled(state.canEdit()); }

    void execute() override
    {
        if (parameter() == Paragraph)
            paragraph();
        else if (parameter() == Bookmarks)
            bookmarks();
        else if (parameter() == Hyperlink)
            hyperlink();
        else if (parameter() == EditStyle)
            editStyle();
        else
            font();
    }

private:
    void editStyle() const
    {
        RichEditControl *c = control();
        Editor *editor = c->editor();
        RichEditDocument *doc = c->document();
        // The caret's character style if it has one, else its paragraph's.
        const QTextCharFormat typing = editor->typingFormat();
        const DocumentPosition caret = doc->caretPosition();
        const QString paragraphStyle = doc->story(caret.story)
                                           ->findBlock(caret.offset)
                                           .blockFormat()
                                           .stringProperty(ModelProperty::ParagraphStyle);
        const QString charStyle = typing.stringProperty(ModelProperty::CharacterStyle);
        // With neither a character nor a paragraph style at the caret, the dialog opens on the
        // normal style.
        EditStyleDialog dialog(doc->styles(),
                               !charStyle.isEmpty()        ? charStyle
                               : !paragraphStyle.isEmpty() ? paragraphStyle
                                                           : StyleSheet::normalStyleName(),
                               c->measurementUnit(), c->window());
        if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
            return;
        // The original name is passed along with the edited style, since the dialog may have
        // renamed it.
        editor->changeStyle(dialog.originalName(), dialog.edited());
    }

    void hyperlink() const
    {
        RichEditControl *c = control();
        Editor *editor = c->editor();
        RichEditDocument *doc = c->document();
        // The link at the caret, or the selected text, is what the dialog edits.
        const std::optional<DocumentRange> link = editor->linkAtCaret();
        // Without a link at the caret, the dialog shows and edits the first selection range.
        const DocumentRange shown = link ? *link : doc->selections().first();
        QTextCursor range(doc->story(shown.story));
        range.setPosition(shown.start);
        range.setPosition(shown.end(), QTextCursor::KeepAnchor);
        HyperlinkDialog::Values start;
        start.text = range.selectedText();
        if (link) {
            QTextCursor first(doc->story(shown.story));
            // A cursor reads the format of the character before it, so start + 1 reads the link's
            // first character.
            first.setPosition(shown.start + 1);
            start.address = first.charFormat().anchorHref();
            start.tip = first.charFormat().toolTip();
        }
        QStringList names;
        for (const Bookmark &b : doc->bookmarks())
            names.append(b.name);
        // Bookmark names are offered in case-insensitive order.
        names.sort(Qt::CaseInsensitive);
        HyperlinkDialog dialog(start, names, link.has_value(), c->window());
        if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
            return;
        // A remove request takes precedence over the edited values.
        if (dialog.removeRequested()) {
            editor->removeHyperlink();
            return;
        }
        const HyperlinkDialog::Values v = dialog.values();
        editor->setHyperlink(v.text, v.address, v.tip);
    }

    void bookmarks() const
    {
        RichEditControl *c = control();
        RichEditDocument *doc = c->document();
        BookmarkDialog dialog(bookmarkEntries(*doc), c->window());
        // Copied before the lambdas so that every bookmark edit carries the command's text as its
        // undo name.
        const QString undoText = text();
        // These lambdas refer to this function's locals by reference, so they must run only while
        // the function is still inside the dialog call below.
        QObject::connect(&dialog, &BookmarkDialog::addRequested, [&](const QString &name) {
            // A name in use moves to the selection, as word processors do.
            const DocumentRange range = doc->selections().first();
            const Bookmark *old = doc->bookmark(name);
            // before holds the old range of a reused name and is empty for a new name. The undo
            // action restores the bookmark there, or leaves it removed if it was new.
            const std::optional<DocumentRange> before =
                old ? std::optional(old->range.range()) : std::nullopt;
            // The first lambda adds the bookmark at the current selection; the second undoes that.
            doc->pushEdit(
                undoText, [doc, name, range] { doc->addBookmark(name, range); },
                [doc, name, before] {
                    doc->removeBookmark(name);
                    if (before)
                        doc->addBookmark(name, *before);
                });
            // The list is rebuilt after each change so the dialog matches the document.
            dialog.setBookmarks(bookmarkEntries(*doc));
        });
        QObject::connect(&dialog, &BookmarkDialog::deleteRequested, [&](const QString &name) {
            // The range is kept so the undo action can put the bookmark back where it was.
            const DocumentRange range = doc->bookmark(name)->range.range();
            doc->pushEdit(
                undoText, [doc, name] { doc->removeBookmark(name); },
                [doc, name, range] { doc->addBookmark(name, range); });
            dialog.setBookmarks(bookmarkEntries(*doc));
        });
        QObject::connect(&dialog, &BookmarkDialog::goToRequested, [&](const QString &name) {
            // Going to a bookmark only moves the selection and adds no undo step.
            c->selectRange(doc->bookmark(name)->range.range());
        });
        // The result is not checked, because every change is already applied while the dialog is
        // open.
        UiHost::current().dialog(&dialog);
    }

    void paragraph() const
    {
        RichEditControl *c = control();
        Editor *editor = c->editor();
        // The text width of the caret's section is handed to the dialog along with the measurement
        // unit.
        const int width = c->document()->sectionProperties(editor->sectionAtCaret()).textWidth();
        // The dialog starts from the values of every paragraph the selection touches.
        ParagraphDialog dialog(ParagraphDialog::valuesOf(selectedParagraphs(*c->document())),
                               c->measurementUnit(), width, c->window());
        if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
            return;
        const ParagraphDialog::Values changes = dialog.changes();
        // ParagraphDialog::apply runs with the same changes on each selected paragraph's format,
        // as one edit named by text().
        editor->changeBlockFormat(
            text(), [&changes](QTextBlockFormat &f) { ParagraphDialog::apply(changes, f); });
    }

    void font() const
    {
        RichEditControl *c = control();
        Editor *editor = c->editor();
        // Captured fresh rather than taken from the last refresh, as the toggles do.
        const SelectionFormat now =
            SelectionFormat::capture(*editor->document(), editor->typingFormat());
        FontDialog dialog(fontValues(now), c->window());
        if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
            return;
        const FontDialog::Values changes = dialog.changes();
        // FontDialog::apply runs with the same changes on the selection's character formats, as
        // one edit named by text().
        editor->changeCharFormat(text(),
                                 [&changes](QTextCharFormat &f) { FontDialog::apply(changes, f); });
    }
};

} // namespace

void addDialogCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new DialogCommand(row, parent);
    });
}

} // namespace richedit
