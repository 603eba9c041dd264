/*
 * Registers Find, Find Next and Replace, which all share one SearchOptions record that outlives
 * each dialog. Find and Replace open FindReplaceDialog seeded from that record and from a short
 * selection. They wire its requests to the static findNext, replace and replaceAll helpers and
 * store the dialog's options when it closes. Find Next repeats the stored search without a dialog
 * once there is text to look for. Matches are selected in the control, and a failed search is
 * reported in a message box over the dialog or the window.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "platform/UiHost.h"
#include "richedit/dialogs/FindReplaceDialog.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace richedit {

namespace {

enum SearchAction
{
    Find,
    FindNext,
    Replace
};

const CommandRow rows[] = {
    {"SearchFind", "Find", "Find text in the document.", "edit-find", Find},
    {"SearchFindNext", "Find Next", "Repeat the last search.", "go-down-search", FindNext},
    {"SearchReplace", "Replace", "Replace text in the document.", "edit-find-replace", Replace},
};

// What was searched for last, for Find Next and the next dialog.
SearchOptions &lastSearch()
{
    static SearchOptions options;
    return options;
}

// Finds, repeats the last search, and replaces, in the main text, the
// headers and footers and the text boxes.
class SearchCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const CommandState &state) override
    {
        // Finding needs only an editor, so it works in read-only documents; Replace also needs
        // editing rights.
        setEnabled(parameter() == Replace ? state.canEdit() : state.control != nullptr);
    }

    void execute() override
    {
        RichEditControl *c = control();
        // With no search text stored yet, Find Next behaves like Find and opens the dialog.
        if (parameter() == FindNext && !lastSearch().text.isEmpty()) {
            findNext(c, lastSearch(), nullptr);
            return;
        }
        SearchOptions start = lastSearch();
        // The selected word is what the user most likely looks for.
        const DocumentRange selected = c->document()->selections().first();
        // Selections of 256 characters or more, and any that cross a paragraph break, leave the
        // stored text as the preset.
        if (selected.length > 0 && selected.length < 256) {
            QTextCursor s(c->document()->story(selected.story));
            s.setPosition(selected.start);
            s.setPosition(selected.end(), QTextCursor::KeepAnchor);
            if (!s.selectedText().contains(QChar::ParagraphSeparator))
                start.text = s.selectedText();
        }
        FindReplaceDialog dialog(start, parameter() == Replace, c->window());
        QObject::connect(&dialog, &FindReplaceDialog::findNextRequested,
                         [c, &dialog](const SearchOptions &o) { findNext(c, o, &dialog); });
        QObject::connect(&dialog, &FindReplaceDialog::replaceRequested,
                         [c, &dialog](const SearchOptions &o) { replace(c, o, &dialog); });
        QObject::connect(&dialog, &FindReplaceDialog::replaceAllRequested,
                         [c, &dialog](const SearchOptions &o) { replaceAll(c, o, &dialog); });
        UiHost::current().dialog(&dialog);
        // The dialog's options are kept however it was closed, so the next Find Next and the next
        // dialog start from them.
        lastSearch() = dialog.options();
    }

private:
    static void notFound(RichEditControl *c, const SearchOptions &o, FindReplaceDialog *dialog)
    {
        UiHost::Message m;
        m.title = tr("Find");
        m.icon = QMessageBox::Information;
        m.text = tr("The search item “%1” was not found.").arg(o.text);
        // The message sits over the dialog when one is open, and over the editor's window
        // otherwise.
        UiHost::current().message(dialog ? static_cast<QWidget *>(dialog) : c->window(), m);
    }

    static void findNext(RichEditControl *c, const SearchOptions &o, FindReplaceDialog *dialog)
    {
        // The options are stored before searching, so Find Next also repeats a search made from
        // the dialog.
        lastSearch() = o;
        RichEditDocument *doc = c->document();
        const DocumentRange here = doc->selections().first();
        // Starting after the selection when going forward, or at its start when going backward,
        // keeps the match already selected from being found again.
        const DocumentPosition from{here.story, o.backward ? here.start : here.end()};
        const auto match = TextSearch(doc).findNext(o, from);
        if (!match) {
            notFound(c, o, dialog);
            return;
        }
        c->selectRange(match->range);
        // Only the dialog shows whether the search wrapped, and an empty status clears an earlier
        // wrap note.
        if (dialog)
            dialog->setStatus(match->wrapped ? (o.backward ? tr("Continued from the end of the "
                                                                "document.")
                                                           : tr("Continued from the beginning "
                                                                "of the document."))
                                             : QString());
    }

    static void replace(RichEditControl *c, const SearchOptions &o, FindReplaceDialog *dialog)
    {
        RichEditDocument *doc = c->document();
        const TextSearch search(doc);
        const DocumentRange here = doc->selections().first();
        // The selection is a match: it is replaced, then the next one is found.
        if (search.matches(o, here)) {
            const QString with = search.replacementFor(o, here);
            c->editor()->typeText(with.isEmpty() ? QString() : with);
            if (with.isEmpty())
                c->editor()->deleteSelection(tr("Replace"));
        }
        // This runs even when the selection was not a match, so the first Replace press only finds
        // the next match.
        findNext(c, o, dialog);
    }

    static void replaceAll(RichEditControl *c, const SearchOptions &o, FindReplaceDialog *dialog)
    {
        lastSearch() = o;
        const int count = TextSearch(c->document()).replaceAll(o, *c->editor());
        if (count == 0) {
            notFound(c, o, dialog);
            return;
        }
        // This helper is reached only from the dialog's signal, so a dialog is there to show the
        // status line.
        dialog->setStatus(tr("%n replacement(s) made.", nullptr, count));
        UiHost::Message m;
        m.title = tr("Replace");
        m.icon = QMessageBox::Information;
        // The message box repeats the count, with singular wording for exactly one replacement.
        m.text = count == 1 ? tr("1 replacement was made.")
                            : tr("%1 replacements were made.").arg(count);
        UiHost::current().message(dialog, m);
    }
};

} // namespace

void addSearchCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new SearchCommand(row, parent);
    });
}

} // namespace richedit
