/*
 * Keeps a process-wide list of report links; each link joins it when made and leaves it when
 * destroyed, and find searches it for a given editor. A link reads its settings from a design and
 * hands its PrinterPage to a QPrinter. It prints by laying out the editor's whole document,
 * choosing pages with LayoutPrinter and painting them with a progress callback. print wraps
 * printTo in the print dialog and a progress dialog, and preview opens PrintPreviewDialog on this
 * link.
 */
#include "RichEditReportLink.h"

#include "ComponentPrinter.h"
#include "LayoutPrinter.h"
#include "PrintPreviewDialog.h"
#include "platform/Exception.h"
#include "platform/UiHost.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace printing {

namespace {

QList<RichEditReportLink *> &links()
{
    static QList<RichEditReportLink *> list;
    return list;
}

// A date stored as days since 30 December 1899, the fraction the time of
// day, in local time.
QDateTime fromDayCount(double days)
{
    // The value is rounded to whole milliseconds and added to midnight of the base day, so 1.5
    // gives noon on 31 December 1899.
    const qint64 ms = qRound64(days * 86400000.0);
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(ms);
}

} // namespace

RichEditReportLink::RichEditReportLink(ComponentPrinter *printer)
    : QObject(printer), m_creationDate(QDateTime::currentDateTime())
{
    links().append(this);
}

RichEditReportLink::~RichEditReportLink()
{
    // Removing the link here keeps the list free of destroyed links.
    links().removeAll(this);
}

QList<RichEditReportLink *> RichEditReportLink::registeredLinks()
{
    // This returns a copy, so links made or destroyed later do not change a list already returned.
    return links();
}

RichEditReportLink *RichEditReportLink::find(const QObject *component)
{
    if (!component)
        return nullptr;
    for (RichEditReportLink *link : links()) {
        // m_component is a QPointer, so a destroyed editor reads as null and cannot match the
        // component asked for.
        if (link->componentPrinter() && link->m_component == component)
            return link;
    }
    return nullptr;
}

ComponentPrinter *RichEditReportLink::componentPrinter() const
{
    return qobject_cast<ComponentPrinter *>(parent());
}

richedit::RichEditControl *RichEditReportLink::component() const
{
    return m_component;
}

void RichEditReportLink::setComponent(richedit::RichEditControl *component)
{
    m_component = component;
}

void RichEditReportLink::loadDesign(const QJsonObject &properties, QObject *owner)
{
    const QString component = properties.value(QLatin1String("Component")).toString();
    // With no owner or an empty name, the link has no component; findChild searches the owner's
    // children recursively by object name.
    m_component = component.isEmpty() || !owner
                      ? nullptr
                      : owner->findChild<richedit::RichEditControl *>(component);
    // Missing keys take the defaults: active, not built in, and 96 pixels per inch.
    m_active = properties.value(QLatin1String("Active")).toBool(true);
    m_builtIn = properties.value(QLatin1String("BuiltInReportLink")).toBool(false);
    m_page = PrinterPage::fromDesign(properties.value(QLatin1String("PrinterPage")).toObject());
    const QJsonValue created =
        properties.value(QLatin1String("ReportDocument")).toObject().value("CreationDate");
    // Only a numeric date replaces the time the link was constructed.
    if (created.isDouble())
        m_creationDate = fromDayCount(created.toDouble());
    m_pixelsPerInch = properties.value(QLatin1String("PixelsPerInch")).toInt(96);
}

void RichEditReportLink::setPrinterPage(const PrinterPage &page)
{
    // Equal settings change nothing and emit nothing, so listeners hear only real changes.
    if (page == m_page)
        return;
    m_page = page;
    emit printerPageChanged();
}

void RichEditReportLink::setUpPrinter(QPrinter *printer) const
{
    printer->setPageLayout(m_page.pageLayout());
    printer->setColorMode(m_page.grayShading ? QPrinter::GrayScale : QPrinter::Color);
    // The print queue and a file printer name the job after the document.
    if (m_component) {
        const QString file = m_component->documentSaveOptions().currentFileName;
        // completeBaseName drops only the last suffix, so "report.v2.docx" names the job
        // "report.v2".
        printer->setDocName(file.isEmpty() ? tr("Untitled") : QFileInfo(file).completeBaseName());
    }
    printer->setCreator(QCoreApplication::applicationName());
}

bool RichEditReportLink::printTo(QPrinter *printer, const std::function<bool(int, int)> &progress)
{
    richedit::PaginatedLayout *layout = m_component->layout();
    const LayoutPrinter pagePrinter(layout);
    // The whole document is laid out first so that pageOf and the page count cover every page.
    layout->layoutAll();
    int selectionFirst = -1;
    int selectionLast = -1;
    const richedit::RichEditDocument *doc = m_component->document();
    // Only main-story selections with some length count, and their pages span from the lowest
    // first page to the highest last page, so selections on pages 2-3 and 5 give 2 to 5.
    for (const richedit::DocumentRange &r : doc->selections()) {
        if (r.story != richedit::MainStoryId || r.length == 0)
            continue;
        const int first = layout->pageOf(r.start);
        const int last = layout->pageOf(r.end());
        selectionFirst = selectionFirst < 0 ? first : std::min(selectionFirst, first);
        selectionLast = std::max(selectionLast, last);
    }
    // When nothing is selected, both selection ends are passed as -1.
    const QList<int> pages =
        pagePrinter.pagesToPrint(*printer, m_component->caretPage(), selectionFirst, selectionLast);
    // An empty list means the requested range missed every page, and this is reported as an
    // Exception that names the range and the page count.
    if (pages.isEmpty()) {
        const QString asked = printer->pageRanges().toString();
        const int count = layout->laidOutPageCount();
        throw Exception(count == 1 ? tr("None of the pages asked for (%1) is in the document, "
                                        "which has one page.")
                                         .arg(asked)
                                   : tr("None of the pages asked for (%1) is in the document, "
                                        "which has %2 pages.")
                                         .arg(asked, QString::number(count)));
    }
    return pagePrinter.print(printer, pages, progress);
}

bool RichEditReportLink::print(QWidget *parent)
{
    richedit::PaginatedLayout *layout = m_component->layout();
    // The document is laid out before the dialog so that its page bounds use the full count.
    layout->layoutAll();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(&printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The dialog allows pages 1 to the laid-out count, and starts with all of them chosen.
    dialog.setMinMax(1, layout->laidOutPageCount());
    dialog.setFromTo(1, layout->laidOutPageCount());
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
        QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintCurrentPage |
        QAbstractPrintDialog::PrintShowPageSize;
    // The Selection choice is offered only while the editor's cursor has a selection.
    if (m_component->textCursor().hasSelection())
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
        return false;

    // The range of 0 to 1 is a placeholder that each callback resets to the real total; the dialog
    // shows only if printing lasts longer than 500 ms.
    QProgressDialog progress(tr("Printing..."), tr("Cancel"), 0, 1, parent);
    progress.setObjectName(QStringLiteral("PrintProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    return printTo(&printer, [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setLabelText(tr("Printing page %1 of %2...").arg(done).arg(total));
        progress.setValue(done);
        // The callback answers false once Cancel has been pressed.
        return !progress.wasCanceled();
    });
}

void RichEditReportLink::preview(QWidget *parent)
{
    PrintPreviewDialog dialog(this, parent);
    // The dialog's result is not used, because any page setup made in it is already stored in the
    // link.
    UiHost::current().dialog(&dialog);
}

} // namespace printing
