/*
 * Registers four commands that open the page setup dialog for the caret's section and write the
 * accepted values back through the editor. The dialog is seeded from that section's properties,
 * shown in the control's measurement unit, and opened at the page the row's parameter names. On
 * accept, Editor::changeSections applies the change under the command's caption. It goes to the
 * selected sections or, when the whole document is chosen, to every section. A rejected dialog
 * changes nothing.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "platform/UiHost.h"
#include "richedit/dialogs/PageSetupDialog.h"
#include "richedit/view/RichEditControl.h"

namespace richedit {

namespace {

// Each command opens the page setup dialog at its own page.
const CommandRow rows[] = {
    {"ShowPageSetupForm", "Page Setup...", "Set the margins, paper size and layout of the pages.",
     "document-page-setup", int(PageSetupDialog::Page::Margins)},
    {"ShowPageMarginsSetupForm", "Margins",
     "Set the margins of the current section or the whole document.", "document-page-setup",
     int(PageSetupDialog::Page::Margins)},
    {"ShowPagePaperSetupForm", "More Paper Sizes...",
     "Choose a paper size for the current section.", "document-page-setup",
     int(PageSetupDialog::Page::Paper)},
    {"ShowColumnsSetupForm", "More Columns...", "Set the number and width of the columns.",
     "view-split-left-right", int(PageSetupDialog::Page::Layout)},
};

// The page setup of the document's sections: the caret's section is shown,
// and what the user changes goes to it or to every section, one undo step.
class PageSetupCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const CommandState &state) override { setEnabled(state.canEdit()); }

    void execute() override
    {
        RichEditControl *c = control();
        Editor *editor = c->editor();
        const PageSetupDialog::Values start =
            PageSetupDialog::valuesOf(c->document()->sectionProperties(editor->sectionAtCaret()));
        // Page(parameter()) turns the row's int back into a dialog page, so both Page Setup and
        // Margins open at the Margins page.
        PageSetupDialog dialog(start, c->measurementUnit(), PageSetupDialog::Page(parameter()),
                               c->window());
        if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
            return;
        const PageSetupDialog::Values now = dialog.values();
        // The lambda hands apply the values the dialog opened with as well as the accepted ones,
        // together with the properties of each section the editor passes in.
        editor->changeSections(
            text(), [&](SectionProperties &p) { PageSetupDialog::apply(start, now, p); },
            now.wholeDocument ? Editor::SectionScope::Document : Editor::SectionScope::Selected);
    }
};

} // namespace

void addPageSetupCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new PageSetupCommand(row, parent);
    });
}

} // namespace richedit
