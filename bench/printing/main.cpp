// Printing the generated 1000-page document through the window design's
// report link: from running the preview command to the preview's first page
// painted (the editor having laid out only what it shows, as after opening),
// and every page printed to a PDF file (the layout complete, as the editor
// has it once idle).
#include "../common/BenchDocument.h"
#include "printing/ComponentPrinter.h"
#include "printing/PreviewPages.h"
#include "printing/PrintCommands.h"
#include "printing/RichEditReportLink.h"
#include "richedit/commands/CommandRefresher.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/view/RichEditControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace richedit;

namespace {

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Notes the preview's first painted page and closes the preview.
class FirstPreviewPage : public QObject
{
public:
    explicit FirstPreviewPage(const QElapsedTimer &timer) : m_timer(timer) {}
    // −1 until a page has been painted, and reported as −1 if none is.
    double ms = -1;

    // Installed on the application, the filter sees events of every object; only the first
    // PreviewPages to be shown gets the connection.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *pages = qobject_cast<printing::PreviewPages *>(watched);
        if (pages && event->type() == QEvent::Show && !m_connected) {
            m_connected = true;
            connect(pages, &printing::PreviewPages::pagePainted, this, [this, pages] {
                // Only the first painted page is timed.
                if (ms >= 0)
                    return;
                ms = elapsedMs(m_timer);
                // Queued with a zero timer, so the window closes from the event loop after this
                // slot has returned.
                QTimer::singleShot(0, pages->window(), &QWidget::close);
            });
        }
        // Never consumes an event.
        return false;
    }

private:
    // Refers to main's timer, which outlives the watcher.
    const QElapsedTimer &m_timer;
    bool m_connected = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    printing::registerPrintCommands();
    QWidget window;
    auto *control = new RichEditControl(&window);
    control->setObjectName(QStringLiteral("dxRichEditControl1"));
    window.resize(1280, 900);
    control->resize(1280, 900);
    QFile file(QStringLiteral(MARLIX_DESIGN_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", MARLIX_DESIGN_FILE);
        return 1;
    }
    const QJsonObject design = QJsonDocument::fromJson(file.readAll()).object();
    printing::ComponentPrinter *printer = printing::ComponentPrinter::fromDesign(
        design, QStringLiteral("dxComponentPrinter"), &window);
    printing::RichEditReportLink *link = printer->currentLink();
    bench::generateDocument(control->document(), 1000);
    window.show();
    // Only the pages up to page 2 are laid out before the preview is timed.
    control->layout()->ensurePage(2);
    QApplication::processEvents();

    std::unique_ptr<RichEditCommand> preview(
        CommandRegistry::instance().create(QStringLiteral("ShowPrintPreviewForm"), nullptr));
    // Command states are refreshed before the timing starts, as an event-loop turn would do.
    CommandRefresher::instance()->refreshNow();
    QElapsedTimer timer;
    FirstPreviewPage watcher(timer);
    // The filter goes in before the timer starts and comes out after trigger returns, so only this
    // preview's pages are watched.
    app.installEventFilter(&watcher);
    timer.start();
    preview->trigger();
    app.removeEventFilter(&watcher);
    bench::report("printing.preview_first_page_ms", watcher.ms, "ms");

    // The full layout is done before the timer restarts, so the print figure measures printing
    // alone.
    control->layout()->layoutAll();
    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("bench.pdf")));
    // The link's printer setup also stays outside the timing.
    link->setUpPrinter(&pdf);
    timer.restart();
    link->printTo(&pdf);
    bench::report("printing.print_1000_pages_ms", elapsedMs(timer), "ms");
    // The page count comes from the layout, which is now complete.
    bench::report("printing.pages", control->layout()->laidOutPageCount(), "pages");
    return 0;
}
