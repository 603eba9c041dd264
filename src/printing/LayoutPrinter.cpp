/*
 * Prints a paginated layout on paper. pagesToPrint completes the layout and maps the printer's
 * print range to page indexes from 0, clipped to the laid-out pages. print expands those pages
 * into the copy order, sets each page's paper before painting it, and scales twips to printer
 * dots. Every failure goes through fail, which throws an Exception naming the printer, or the
 * output file when printing to PDF.
 */
#include "LayoutPrinter.h"

#include "platform/Exception.h"
#include "richedit/layout/PagePainter.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/layout/PainterCanvas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

namespace printing {

using richedit::LayoutPage;

namespace {

QString printerName(const QPrinter &printer)
{
    // For PDF output, the file's name stands in for the printer's name in messages.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QFileInfo(printer.outputFileName()).fileName();
    return printer.printerName();
}

[[noreturn]] void fail(const QPrinter &printer, const char *what)
{
    const QString name = printerName(printer);
    // With neither a printer name nor a file name, one fixed message replaces the specific one.
    if (name.isEmpty())
        throw Exception(QCoreApplication::translate(
            "LayoutPrinter", "No printer is chosen: choose a printer or print to a file."));
    // The message is translated in the "LayoutPrinter" context, and its %1 is filled with the
    // printer's name.
    throw Exception(QCoreApplication::translate("LayoutPrinter", what).arg(name));
}

} // namespace

QList<int> LayoutPrinter::pagesToPrint(const QPrinter &printer, int currentPage, int selectionFirst,
                                       int selectionLast) const
{
    m_layout->layoutAll();
    const int count = m_layout->laidOutPageCount();
    QList<int> pages;
    const auto addRange = [&](int from, int to) {
        // Ranges are clipped to the laid-out pages: with 5 pages, asking for 3..8 gives 3 and 4. A
        // range with from > to adds nothing.
        for (int i = std::max(0, from); i <= std::min(count - 1, to); ++i)
            pages.append(i);
    };
    switch (printer.printRange()) {
    case QPrinter::AllPages:
        addRange(0, count - 1);
        break;
    case QPrinter::CurrentPage:
        addRange(currentPage, currentPage);
        break;
    case QPrinter::Selection:
        addRange(selectionFirst, selectionLast);
        break;
    case QPrinter::PageRange:
        // Printer ranges count from 1, so pages 4-9 become indexes 3..8. Overlapping ranges add
        // their shared pages twice.
        for (const QPageRanges::Range &r : printer.pageRanges().toRangeList())
            addRange(r.from - 1, r.to - 1);
        break;
    }
    return pages;
}

void LayoutPrinter::setPaper(QPrinter *printer, const LayoutPage &page)
{
    // Qt's page sizes are portrait; a wider page is that paper turned.
    const qreal w = page.setup.pageWidth / 20.0; // points
    const qreal h = page.setup.pageHeight / 20.0;
    // The shorter side is passed as the width. FuzzyMatch lets a size close to a standard paper be
    // taken as that paper.
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Point, QString(),
                         QPageSize::FuzzyMatch);
    QPageLayout layout = printer->pageLayout();
    layout.setPageSize(size);
    // Only a strictly wider page is landscape; a square page stays portrait.
    layout.setOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Margins that do not fit the paper give way; the page is painted on
    // the whole paper anyway.
    if (!printer->setPageLayout(layout)) {
        // When the kept margins do not fit the new paper, the layout is set again with zero
        // margins.
        layout.setMargins(QMarginsF());
        printer->setPageLayout(layout);
    }
}

bool LayoutPrinter::print(QPrinter *printer, const QList<int> &pages,
                          const Progress &progress) const
{
    if (pages.isEmpty())
        return true;
    // Full-page mode puts the painter's origin at the paper's corner, not inside the margins.
    printer->setFullPage(true);
    // A printer that makes copies itself gets one pass. Otherwise the copies are sent here: for
    // pages {0,1} and 2 copies, collated gives 0,1,0,1 and uncollated gives 0,0,1,1.
    const int copies = printer->supportsMultipleCopies() ? 1 : printer->copyCount();
    QList<int> order;
    if (printer->collateCopies()) {
        for (int c = 0; c < copies; ++c)
            order += pages;
    } else {
        for (int page : pages)
            order += QList<int>(copies, page);
    }

    // The first page's paper must be set before begin(); each later page's paper is set before
    // newPage().
    setPaper(printer, m_layout->page(order.first()));
    QPainter painter;
    if (!painter.begin(printer))
        fail(*printer, QT_TR_NOOP("The printer “%1” could not start printing."));
    const richedit::PagePainter pagePainter(m_layout);
    for (int i = 0; i < order.size(); ++i) {
        const LayoutPage &page = m_layout->page(order[i]);
        if (i > 0) {
            setPaper(printer, page);
            if (!printer->newPage())
                fail(*printer, QT_TR_NOOP("The printer “%1” could not start a new page."));
        }
        // Printer dots per twip: at 600 dpi this is 600 / 1440 ≈ 0.417, so the page prints at its
        // laid-out size.
        const qreal scale = printer->resolution() / 1440.0;
        painter.save();
        painter.scale(scale, scale);
        {
            richedit::PainterCanvas canvas(&painter);
            pagePainter.paint(&canvas, page, richedit::PagePainter::Options{});
        }
        painter.restore();
        // The printer's state is checked after every page, so an error stops printing at that
        // page.
        if (printer->printerState() == QPrinter::Error)
            fail(*printer, QT_TR_NOOP("The printer “%1” reported an error while printing."));
        if (progress && !progress(i + 1, int(order.size()))) {
            // A cancel aborts the job and returns false instead of throwing.
            printer->abort();
            painter.end();
            return false;
        }
    }
    if (!painter.end())
        fail(*printer, QT_TR_NOOP("The printer “%1” could not finish printing."));
    return true;
}

} // namespace printing
