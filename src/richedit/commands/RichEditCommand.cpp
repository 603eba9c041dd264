/*
 * Implements the base of every editor command. Each instance joins a process-wide list when
 * constructed and leaves it when destroyed, and all() hands that list to the refresher. Caption
 * and tips are re-read from the localizer whenever it signals a change. A trigger runs execute()
 * only while control() finds an editor.
 */
#include "RichEditCommand.h"

#include "CommandRefresher.h"
#include "CommandState.h"
#include "platform/Localizer.h"
#include "richedit/view/RichEditControl.h"

namespace richedit {

namespace {
QList<RichEditCommand *> &registry()
{
    static QList<RichEditCommand *> list;
    return list;
}
} // namespace

RichEditCommand::RichEditCommand(const CommandRow &row, QObject *parent)
    : QAction(parent), m_row(row)
{
    registry().append(this);
    if (row.icon)
        setIcon(QIcon::fromTheme(QLatin1String(row.icon)));
    retranslate();
    if (Localizer *localizer = Localizer::current())
        connect(localizer, &Localizer::changed, this, &RichEditCommand::retranslate);
    connect(this, &QAction::triggered, this, [this] {
        if (control())
            execute();
    });
    // A refresh is scheduled so the new command's enabled and checked state is computed on the
    // next pass.
    CommandRefresher::instance()->schedule();
}

RichEditCommand::~RichEditCommand()
{
    // Removing the pointer here keeps all() free of deleted commands.
    registry().removeAll(this);
}

const QList<RichEditCommand *> &RichEditCommand::all()
{
    return registry();
}

void RichEditCommand::retranslate()
{
    // E.g. the class name SearchFind reads the keys Command.SearchFind and
    // Command.SearchFind.Description, with the row's English text passed as the default.
    const QString key = QStringLiteral("Command.") + className();
    setText(Localizer::translate(key, QString::fromUtf8(m_row.caption)));
    const QString description = Localizer::translate(key + QStringLiteral(".Description"),
                                                     QString::fromUtf8(m_row.description));
    setToolTip(description);
    setStatusTip(description);
}

RichEditControl *RichEditCommand::control() const
{
    return RichEditControl::focusedOrOnly();
}

void RichEditCommand::update(const CommandState &state)
{
    setEnabled(state.control != nullptr);
}

} // namespace richedit
