#pragma once

#include "PrinterPage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class QPrinter;
class QWidget;

namespace richedit {
class RichEditControl;
}

namespace printing {

class ComponentPrinter;

// A report link that prints a rich-text editor's document: its page
// settings, and the print and preview operations. Every link registers
// itself, as it is made, in the printing system's list of printable links,
// where the print and preview commands look for their editor's link.
//
// How its settings meet the document's: each page prints at its own
// section's paper size and orientation, through the same page painter as
// the screen and PDF export, so the document prints as it is laid out. The
// link's paper and orientation are what the printer starts from (the print
// dialog shows them); its margins are the margins the printer is given,
// never taken from the document's layout; grey shading prints colours as
// shades of grey.
class RichEditReportLink : public QObject
{
    Q_OBJECT
public:
    // A link made without a printer is listed but never found.
    explicit RichEditReportLink(ComponentPrinter *printer = nullptr);
    ~RichEditReportLink() override;

    // The printable links, in the order they were made.
    static QList<RichEditReportLink *> registeredLinks();
    // The first registered link with a component printer whose component
    // is `component`, or null.
    static RichEditReportLink *find(const QObject *component);

    // The design's settings of this link; the component by object name
    // among `owner`'s children.
    void loadDesign(const QJsonObject &properties, QObject *owner);

    ComponentPrinter *componentPrinter() const;
    richedit::RichEditControl *component() const;
    void setComponent(richedit::RichEditControl *component);
    bool isActive() const { return m_active; }
    bool isBuiltIn() const { return m_builtIn; }
    const PrinterPage &printerPage() const { return m_page; }
    void setPrinterPage(const PrinterPage &page);
    // ReportDocument.CreationDate: when the report document was made.
    QDateTime creationDate() const { return m_creationDate; }
    int pixelsPerInch() const { return m_pixelsPerInch; }

    // A printer set up from the page settings: the paper, margins, colour
    // mode, and the document's file name as the job's name.
    void setUpPrinter(QPrinter *printer) const;

    // The print dialog, then the chosen pages with progress; false when
    // the dialog or the printing was cancelled. A printer failure throws
    // Exception.
    bool print(QWidget *parent);
    // Prints what `printer`'s range asks for without a dialog.
    bool printTo(QPrinter *printer, const std::function<bool(int, int)> &progress = {});
    // The modal print preview.
    void preview(QWidget *parent);

signals:
    void printerPageChanged();

private:
    QPointer<richedit::RichEditControl> m_component;
    bool m_active = true;
    bool m_builtIn = false;
    PrinterPage m_page;
    QDateTime m_creationDate;
    int m_pixelsPerInch = 96;
};

} // namespace printing
