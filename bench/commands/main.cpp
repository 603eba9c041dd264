// The editor's commands on the generated 1000-page document with the caret on
// page 500: refreshing every command's state once (what each event-loop turn
// does after a change), and bold over the whole document and its undo, until
// the layout is current again.
#include "../common/BenchDocument.h"
#include "richedit/commands/CommandRefresher.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/view/RichEditControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>

#include <algorithm>
#include <memory>
#include <vector>

using namespace richedit;

namespace {

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RichEditControl control;
    control.resize(1280, 900);
    control.show();
    bench::generateDocument(control.document(), 1000);
    control.layout()->layoutAll();
    // One object of every class, as the main window makes them.
    std::vector<std::unique_ptr<RichEditCommand>> commands;
    for (const QString &name : CommandRegistry::instance().classes())
        commands.emplace_back(CommandRegistry::instance().create(name, nullptr));
    QTextCursor c(control.document()->mainStory());
    c.setPosition(control.layout()->page(499).start.position + 200);
    control.setTextCursor(c);
    QApplication::processEvents();

    std::vector<double> refresh;
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer timer;
        timer.start();
        CommandRefresher::instance()->refreshNow();
        refresh.push_back(elapsedMs(timer));
    }
    bench::report("commands.refresh_p99_ms", bench::percentile(refresh, 0.99), "ms");

    RichEditCommand *bold = CommandRegistry::instance().shared(QStringLiteral("ToggleFontBold"));
    control.selectAll();
    CommandRefresher::instance()->refreshNow();
    QElapsedTimer timer;
    timer.start();
    bold->trigger();
    control.layout()->layoutAll();
    bench::report("commands.bold_all_ms", elapsedMs(timer), "ms");
    // What the next event-loop turn costs with everything selected.
    timer.restart();
    CommandRefresher::instance()->refreshNow();
    bench::report("commands.refresh_all_selected_ms", elapsedMs(timer), "ms");

    timer.restart();
    control.undo();
    control.layout()->layoutAll();
    bench::report("commands.undo_bold_all_ms", elapsedMs(timer), "ms");
    return 0;
}
