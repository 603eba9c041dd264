/*
 * Defines the editor's one Spelling command and registers it with the command registry. update()
 * enables it only when the text can be edited and the checker is ready. dictionaryLoaded()
 * schedules a command refresh, so the command turns on once loading ends. execute() starts a
 * SpellingWalk and shows either a "complete" message or the dialog.
 */
#include "SpellingCommands.h"

#include "SpellChecker.h"
#include "SpellingDialog.h"
#include "SpellingWalk.h"
#include "platform/Exception.h"
#include "platform/UiHost.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/commands/CommandState.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>

#include <utility>

namespace spelling {

namespace {

const richedit::CommandRow rows[] = {
    {"CheckSpelling", "Spelling", "Check the spelling of the text in the document.",
     "tools-check-spelling"},
};

// The full check of the main text from the caret, in the Word-style dialog.
class CheckSpellingCommand : public richedit::RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const richedit::CommandState &state) override
    {
        const SpellChecker *checker = SpellChecker::instance();
        setEnabled(state.canEdit() && checker && checker->isReady());
    }

    void execute() override
    {
        richedit::RichEditControl *editor = control();
        SpellChecker *checker = SpellChecker::instance();
        if (!editor || !checker)
            return;
        // An enabled command can still find the checker not ready; the error lists every load
        // failure, one per line.
        if (!checker->isReady()) {
            throw Exception(QCoreApplication::translate("spelling::SpellingCommands",
                                                        "No dictionary could be loaded:\n%1")
                                .arg(checker->loadErrors().join(u'\n')));
        }
        SpellingWalk walk(editor, checker);
        // With nothing to report, no dialog is opened.
        if (!walk.next()) {
            UiHost::Message m;
            m.title = QCoreApplication::translate("spelling::SpellingCommands", "Spelling");
            m.icon = QMessageBox::Information;
            m.text = QCoreApplication::translate("spelling::SpellingDialog",
                                                 "The spelling check is complete.");
            UiHost::current().message(editor, m);
            return;
        }
        // The dialog drives the walk; both live only for this call, while the host shows the
        // dialog.
        SpellingDialog dialog(&walk, editor);
        UiHost::current().dialog(&dialog);
    }
};

} // namespace

void addSpellingCommands()
{
    static bool added = false;
    // std::exchange returns the old value, so only the first call registers the rows.
    if (std::exchange(added, true))
        return;
    richedit::CommandRegistry::instance().add(
        rows, [](const richedit::CommandRow &row, QObject *parent) -> richedit::RichEditCommand * {
            return new CheckSpellingCommand(row, parent);
        });
}

} // namespace spelling
