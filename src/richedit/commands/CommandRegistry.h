#pragma once

#include "RichEditCommand.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <span>

namespace richedit {

// Every editor command class by the name window designs use. The families
// register their rows here; a class whose family is not built yet is still
// known, with its caption, as a command that stays disabled.
class CommandRegistry
{
public:
    using Maker = std::function<RichEditCommand *(const CommandRow &row, QObject *parent)>;

    static CommandRegistry &instance();

    // A new command object of the class; null for a class nobody knows.
    RichEditCommand *create(const QString &className, QObject *parent) const;
    // Whether the class's command works (else it stays disabled).
    bool isBuilt(const QString &className) const;
    QStringList classes() const;
    // The command object the editor's keys and context menu run for a class,
    // made on first use and refreshed before it is handed out.
    RichEditCommand *shared(const QString &className);

    // Registers a family: its rows, made by `maker`; a null maker: not built
    // yet. A built family takes over a row registered without a maker.
    void add(std::span<const CommandRow> rows, Maker maker);

private:
    CommandRegistry();
    struct Entry
    {
        CommandRow row;
        Maker maker;
    };
    QHash<QString, Entry> m_entries;
    QHash<QString, QPointer<RichEditCommand>> m_shared;
};

// The families, each in a file of its own.
void addFileCommands(CommandRegistry &registry);
void addClipboardCommands(CommandRegistry &registry);
void addViewCommands(CommandRegistry &registry);
void addCharacterCommands(CommandRegistry &registry);
void addCharacterValueCommands(CommandRegistry &registry);
void addParagraphCommands(CommandRegistry &registry);
void addSectionCommands(CommandRegistry &registry);
void addHeaderFooterCommands(CommandRegistry &registry);
void addSearchCommands(CommandRegistry &registry);
void addInsertCommands(CommandRegistry &registry);
void addDialogCommands(CommandRegistry &registry);
void addPageSetupCommands(CommandRegistry &registry);
void addTableCommands(CommandRegistry &registry);
void addReferenceCommands(CommandRegistry &registry);
void addFloatingObjectCommands(CommandRegistry &registry);
void addPendingCommands(CommandRegistry &registry);

} // namespace richedit
