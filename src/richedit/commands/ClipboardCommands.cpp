/*
 * Wraps the control's cut, copy, paste, undo, redo and select-all actions as registry commands.
 * They are one ClipboardCommand class, told apart by the ClipboardAction in each row. update
 * enables each action from flags captured in CommandState, and execute forwards to the matching
 * RichEditControl method.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/view/RichEditControl.h"

namespace richedit {

namespace {

enum ClipboardAction
{
    Cut,
    Copy,
    Paste,
    UndoChange,
    RedoChange,
    SelectEverything
};

const CommandRow rows[] = {
    {"CutSelection", "Cut", "Cut the selection and put it on the clipboard.", "edit-cut", Cut},
    {"CopySelection", "Copy", "Copy the selection and put it on the clipboard.", "edit-copy", Copy},
    {"PasteSelection", "Paste", "Paste the contents of the clipboard.", "edit-paste", Paste},
    {"Undo", "Undo", "Undo the last change.", "edit-undo", UndoChange},
    {"Redo", "Redo", "Redo the change undone last.", "edit-redo", RedoChange},
    {"SelectAll", "Select All", "Select the whole document.", "edit-select-all", SelectEverything},
};

// The clipboard and the undo history.
class ClipboardCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    // Cut and Paste change the text, so they need canEdit and are off in a protected document.
    // Copy, Undo and Redo need only an editor and their own flag.
    void update(const CommandState &state) override
    {
        switch (parameter()) {
        case Cut:
            setEnabled(state.canEdit() && state.hasSelection);
            break;
        case Copy:
            setEnabled(state.control && state.hasSelection);
            break;
        case Paste:
            setEnabled(state.canEdit() && state.canPaste);
            break;
        case UndoChange:
            setEnabled(state.control && state.canUndo);
            break;
        case RedoChange:
            setEnabled(state.control && state.canRedo);
            break;
        // Select All has no flag of its own and follows the base class's rule.
        default:
            RichEditCommand::update(state);
        }
    }

    void execute() override
    {
        RichEditControl *c = control();
        switch (parameter()) {
        case Cut:
            c->cut();
            break;
        case Copy:
            c->copy();
            break;
        case Paste:
            c->paste();
            break;
        case UndoChange:
            c->undo();
            break;
        case RedoChange:
            c->redo();
            break;
        case SelectEverything:
            c->selectAll();
            break;
        }
    }
};

} // namespace

void addClipboardCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new ClipboardCommand(row, parent);
    });
}

} // namespace richedit
