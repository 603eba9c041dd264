/*
 * Registers the Print and Print Preview commands with the command registry. Each table row becomes
 * a PrintCommand whose parameter picks the operation. update enables the command from the command
 * state, and execute checks the same conditions again before handing the editor's window to the
 * report link found for that editor. registerPrintCommands adds the rows only once, however often
 * it is called.
 */
#include "PrintCommands.h"

#include "RichEditReportLink.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/commands/CommandState.h"
#include "richedit/view/RichEditControl.h"

namespace printing {

namespace {

// Each row's last field carries one of these values, which execute reads back through parameter().
enum Operation
{
    Print,
    Preview
};

const richedit::CommandRow rows[] = {
    {"ShowPrintForm", "Print...",
     "Choose a printer, the pages and the number of copies, and print.", "document-print", Print},
    {"ShowPrintPreviewForm", "Print Preview", "Show how the pages will print.",
     "document-print-preview", Preview},
};

// Print and preview through the first registered report link whose
// component is the command's editor; without one, or while the editor
// cannot take the focus, the command is disabled.
class PrintCommand : public richedit::RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const richedit::CommandState &state) override
    {
        setEnabled(state.control && canTakeFocus(state.control) &&
                   RichEditReportLink::find(state.control));
    }

    void execute() override
    {
        richedit::RichEditControl *editor = control();
        RichEditReportLink *link = RichEditReportLink::find(editor);
        // The conditions are checked again because the editor may change between update and
        // execute.
        if (!link || !canTakeFocus(editor))
            return;
        if (parameter() == Preview)
            link->preview(editor->window());
        else
            link->print(editor->window());
    }

private:
    static bool canTakeFocus(const QWidget *editor)
    {
        // An editor that is disabled or cannot take the focus is not printed from.
        return editor->isEnabled() && editor->focusPolicy() != Qt::NoFocus;
    }
};

} // namespace

void registerPrintCommands()
{
    // The function-local static runs its initializer only once, even across threads, so the rows
    // are never added twice.
    static const bool registered = [] {
        richedit::CommandRegistry::instance().add(
            rows,
            [](const richedit::CommandRow &row, QObject *parent) -> richedit::RichEditCommand * {
                return new PrintCommand(row, parent);
            });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace printing
