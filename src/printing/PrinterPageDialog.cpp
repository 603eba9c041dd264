/*
 * Shows a PrinterPage for editing and builds a new one from the widgets. Lengths are shown in
 * inches or millimetres, chosen once in the constructor from the page's units or, for Default,
 * from the system locale. lengthBox and thousandths convert in both directions with the same
 * factor. page() starts from the settings passed in, so any field the dialog does not show carries
 * over unchanged, and accept checks the margins against the paper before closing.
 */
#include "PrinterPageDialog.h"

#include "platform/UiHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPageSize>
#include <QRadioButton>
#include <QVBoxLayout>

namespace printing {

namespace {

// The papers offered, by Qt's id; each carries its Windows paper code.
const QPageSize::PageSizeId Papers[] = {
    QPageSize::A3,     QPageSize::A4,         QPageSize::A5,         QPageSize::B5,
    QPageSize::Letter, QPageSize::Legal,      QPageSize::Executive,  QPageSize::Tabloid,
    QPageSize::DLE,    QPageSize::Envelope10, QPageSize::EnvelopeC5,
};

} // namespace

// m_inches is declared before the length boxes, so it is already set when each lengthBox call
// reads it in this initializer list.
PrinterPageDialog::PrinterPageDialog(const PrinterPage &page, QWidget *parent)
    : QDialog(parent), m_start(page),
      m_inches(page.measurementUnits == PrinterPage::MeasurementUnits::Inches ||
               (page.measurementUnits == PrinterPage::MeasurementUnits::Default &&
                QLocale::system().measurementSystem() != QLocale::MetricSystem)),
      m_paper(new QComboBox(this)), m_portrait(new QRadioButton(tr("&Portrait"), this)),
      m_landscape(new QRadioButton(tr("&Landscape"), this)),
      m_left(lengthBox("left", page.marginLeft)), m_right(lengthBox("right", page.marginRight)),
      m_top(lengthBox("top", page.marginTop)), m_bottom(lengthBox("bottom", page.marginBottom)),
      m_header(lengthBox("header", page.header)), m_footer(lengthBox("footer", page.footer)),
      m_gray(new QCheckBox(tr("Print colours as shades of &grey"), this))
{
    setObjectName(QStringLiteral("PrinterPageDialog"));
    setWindowTitle(tr("Page Setup"));
    m_paper->setObjectName(QStringLiteral("paper"));
    // Each item's data is the paper's Windows code, the value PrinterPage keeps, so findData can
    // match the settings' paperCode.
    for (QPageSize::PageSizeId id : Papers) {
        const QPageSize size(id);
        m_paper->addItem(size.name(), size.windowsId());
    }
    int current = m_paper->findData(page.paperCode);
    if (current < 0) {
        // A paper of the settings that the list does not offer stays as it is.
        m_paper->addItem(QPageSize(QSizeF(page.pageWidth / 1000.0, page.pageHeight / 1000.0),
                                   QPageSize::Millimeter)
                             .name(),
                         page.paperCode);
        // The added entry is selected, and page() then sees its code unchanged and keeps the
        // stored width and height.
        current = m_paper->count() - 1;
    }
    m_paper->setCurrentIndex(current);
    // Auto is shown as Portrait, because only Landscape checks the landscape button; page() keeps
    // Auto unless the choice differs from the paper's own shape.
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (page.orientation == PrinterPage::Orientation::Landscape ? m_landscape : m_portrait)
        ->setChecked(true);
    m_gray->setObjectName(QStringLiteral("grayShading"));
    m_gray->setChecked(page.grayShading);

    auto *paper = new QGroupBox(tr("Paper"), this);
    auto *paperLayout = new QFormLayout(paper);
    paperLayout->addRow(tr("&Size:"), m_paper);
    auto *turns = new QHBoxLayout;
    turns->addWidget(m_portrait);
    turns->addWidget(m_landscape);
    paperLayout->addRow(tr("Orientation:"), turns);

    auto *margins = new QGroupBox(tr("Margins"), this);
    auto *marginLayout = new QFormLayout(margins);
    marginLayout->addRow(tr("&Top:"), m_top);
    marginLayout->addRow(tr("&Bottom:"), m_bottom);
    marginLayout->addRow(tr("L&eft:"), m_left);
    marginLayout->addRow(tr("&Right:"), m_right);
    marginLayout->addRow(tr("&Header:"), m_header);
    marginLayout->addRow(tr("&Footer:"), m_footer);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterPageDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paper);
    layout->addWidget(margins);
    layout->addWidget(m_gray);
    layout->addWidget(buttons);
}

QDoubleSpinBox *PrinterPageDialog::lengthBox(const char *name, int thousandths)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(QLatin1String(name));
    // A margin of 12700 shows as 0.50 in or as 12.7 mm; the ranges are capped at 20 in or 500 mm.
    box->setDecimals(m_inches ? 2 : 1);
    box->setRange(0, m_inches ? 20 : 500);
    box->setSuffix(m_inches ? QStringLiteral(" in") : QStringLiteral(" mm"));
    box->setValue(thousandths / (m_inches ? 25400.0 : 1000.0));
    return box;
}

int PrinterPageDialog::thousandths(const QDoubleSpinBox *box) const
{
    // The value is rounded back, so 0.50 in gives 12700 again, but a stored value finer than the
    // box's decimals changes: 12345 is shown as 12.3 mm and returns as 12300.
    return qRound(box->value() * (m_inches ? 25400.0 : 1000.0));
}

PrinterPage PrinterPageDialog::page() const
{
    PrinterPage p = m_start;
    // A changed paper takes its size from Qt, while an unchanged one keeps the stored width and
    // height, which preserves a paper the list offers only by name.
    p.paperCode = m_paper->currentData().toInt();
    if (p.paperCode != m_start.paperCode) {
        const QSizeF mm = QPageSize(QPageSize::id(p.paperCode)).size(QPageSize::Millimeter);
        p.pageWidth = qRound(mm.width() * 1000);
        p.pageHeight = qRound(mm.height() * 1000);
    }
    const bool wasAuto = m_start.orientation == PrinterPage::Orientation::Auto;
    const bool landscape = m_landscape->isChecked();
    // An Auto setting stays Auto while the checked button matches the shape of the starting paper,
    // for example Landscape checked on 297000 by 210000; any other case stores the checked
    // orientation.
    if (!wasAuto || landscape != (m_start.pageWidth > m_start.pageHeight))
        p.orientation =
            landscape ? PrinterPage::Orientation::Landscape : PrinterPage::Orientation::Portrait;
    p.marginLeft = thousandths(m_left);
    p.marginRight = thousandths(m_right);
    p.marginTop = thousandths(m_top);
    p.marginBottom = thousandths(m_bottom);
    p.header = thousandths(m_header);
    p.footer = thousandths(m_footer);
    p.grayShading = m_gray->isChecked();
    return p;
}

void PrinterPageDialog::accept()
{
    const PrinterPage p = page();
    const bool landscape = p.orientation == PrinterPage::Orientation::Landscape;
    // Width and height are taken in the chosen orientation, with landscape putting the longer side
    // across, so A4 in landscape checks the side margins against 297000.
    const int width =
        landscape ? std::max(p.pageWidth, p.pageHeight) : std::min(p.pageWidth, p.pageHeight);
    const int height =
        landscape ? std::min(p.pageWidth, p.pageHeight) : std::max(p.pageWidth, p.pageHeight);
    QString problem;
    // Equal margins count as too wide as well, since they would leave no printable width.
    if (p.marginLeft + p.marginRight >= width)
        problem = tr("The left and right margins are wider than the paper.");
    else if (p.marginTop + p.marginBottom >= height)
        problem = tr("The top and bottom margins are taller than the paper.");
    if (!problem.isEmpty()) {
        UiHost::Message m;
        m.title = windowTitle();
        m.icon = QMessageBox::Warning;
        m.text = problem;
        UiHost::current().message(this, m);
        // The dialog stays open so that the margins can be corrected.
        return;
    }
    QDialog::accept();
}

} // namespace printing
