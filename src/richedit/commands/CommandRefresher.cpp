/*
 * Keeps every command's state current. Editor state changes and focus changes call schedule, which
 * queues one refreshNow for the next event-loop turn. refreshNow captures one CommandState and
 * hands it to all commands.
 */
#include "CommandRefresher.h"

#include "CommandState.h"
#include "RichEditCommand.h"
#include "richedit/view/RichEditControl.h"

#include <QApplication>
#include <QTimer>

namespace richedit {

CommandRefresher *CommandRefresher::instance()
{
    // Made on first use and never deleted, so the observer it installs keeps a live target.
    static CommandRefresher *refresher = new CommandRefresher;
    return refresher;
}

CommandRefresher::CommandRefresher()
{
    RichEditControl::setStateObserver([this] { schedule(); });
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &CommandRefresher::schedule);
}

void CommandRefresher::schedule()
{
    // Any number of calls made before the timer fires lead to a single refresh.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &CommandRefresher::refreshNow);
}

void CommandRefresher::refreshNow()
{
    // Cleared first, so a change made during the updates schedules another refresh.
    m_pending = false;
    const CommandState state = CommandState::capture(RichEditControl::focusedOrOnly());
    const QList<RichEditCommand *> commands = RichEditCommand::all();
    for (RichEditCommand *c : commands)
        c->update(state);
}

} // namespace richedit
