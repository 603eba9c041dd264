/*
 * Holds every command class by name and builds commands from it. The constructor fills it once
 * from each family's add function. create makes a fresh object each time, while shared keeps one
 * object per class for the control's keys and context menu. A row without a maker becomes a
 * PendingCommand, so a command that is not built yet still shows its caption, disabled.
 */
#include "CommandRegistry.h"

#include "CommandRefresher.h"
#include "CommandState.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>

namespace richedit {

namespace {

// A command whose family is not built yet: it has its caption and
// description and stays disabled.
class PendingCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;
    void update(const CommandState &) override { setEnabled(false); }
    void execute() override {}
};

} // namespace

CommandRegistry &CommandRegistry::instance()
{
    static CommandRegistry registry;
    return registry;
}

CommandRegistry::CommandRegistry()
{
    addFileCommands(*this);
    addClipboardCommands(*this);
    addViewCommands(*this);
    addCharacterCommands(*this);
    addCharacterValueCommands(*this);
    addParagraphCommands(*this);
    addSectionCommands(*this);
    addHeaderFooterCommands(*this);
    addSearchCommands(*this);
    addInsertCommands(*this);
    addDialogCommands(*this);
    addPageSetupCommands(*this);
    addTableCommands(*this);
    addReferenceCommands(*this);
    addFloatingObjectCommands(*this);
    addPendingCommands(*this);
    // The control looks commands up by class name through this lambda. It captures the registry,
    // which is a function-local static and so stays alive for the rest of the program.
    RichEditControl::setCommandLookup(
        [this](const QString &className) -> QAction * { return shared(className); });
}

void CommandRegistry::add(std::span<const CommandRow> rows, Maker maker)
{
    // A class is the first built family's that registers it: components
    // outside the editor (spelling, printing) take over rows that the editor
    // only knows by caption.
    for (const CommandRow &row : rows) {
        const QString name = QLatin1String(row.className);
        const auto it = m_entries.constFind(name);
        // A second maker for a class trips this assert in debug builds; in release builds the
        // first registration stays.
        Q_ASSERT_X(it == m_entries.cend() || !it->maker, "CommandRegistry::add", row.className);
        if (it == m_entries.cend() || !it->maker) {
            m_entries.insert(name, Entry{row, maker});
            // Drops a shared command built from the earlier entry, so the next shared() call
            // builds from this one.
            m_shared.remove(name);
        }
    }
}

RichEditCommand *CommandRegistry::create(const QString &className, QObject *parent) const
{
    const auto it = m_entries.constFind(className);
    if (it == m_entries.cend())
        return nullptr;
    RichEditCommand *command =
        it->maker ? it->maker(it->row, parent) : new PendingCommand(it->row, parent);
    // The new command starts with the current enabled and checked states instead of waiting for
    // the next scheduled refresh.
    command->update(CommandState::capture(RichEditControl::focusedOrOnly()));
    return command;
}

bool CommandRegistry::isBuilt(const QString &className) const
{
    const auto it = m_entries.constFind(className);
    return it != m_entries.cend() && it->maker;
}

QStringList CommandRegistry::classes() const
{
    QStringList list = m_entries.keys();
    list.sort();
    return list;
}

RichEditCommand *CommandRegistry::shared(const QString &className)
{
    // QPointer turns null if the command is deleted, and the command is then made again.
    // operator[] inserts an empty slot, which is removed below when the class is unknown.
    QPointer<RichEditCommand> &command = m_shared[className];
    if (!command)
        command = create(className, QCoreApplication::instance());
    if (!command) {
        m_shared.remove(className);
        return nullptr;
    }
    // Refreshes at once, so every command, this one included, matches the editor at the moment the
    // control runs it.
    CommandRefresher::instance()->refreshNow();
    return command.data();
}

} // namespace richedit
