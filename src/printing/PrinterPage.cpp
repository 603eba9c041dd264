/*
 * Turns a design's stored page settings into a PrinterPage, and a PrinterPage into the QPageLayout
 * a printer starts from. When reading, a key that is missing or of the wrong type keeps its
 * default value. Lengths stay in thousandths of a millimetre until pageLayout divides them into
 * millimetres.
 */
#include "PrinterPage.h"

#include <QPageSize>
#include <QSizeF>

namespace printing {

namespace {

// Maps the stored orientation names; any other name keeps the fallback.
PrinterPage::Orientation orientationOf(const QString &name, PrinterPage::Orientation fallback)
{
    if (name == QLatin1String("poPortrait"))
        return PrinterPage::Orientation::Portrait;
    if (name == QLatin1String("poLandscape"))
        return PrinterPage::Orientation::Landscape;
    if (name == QLatin1String("poAuto"))
        return PrinterPage::Orientation::Auto;
    return fallback;
}

int intOf(const QJsonObject &o, const char *key, int fallback)
{
    // QJsonValue::toInt returns the fallback when the key is missing, is not a number, or holds a
    // number that is not whole.
    return o.value(QLatin1String(key)).toInt(fallback);
}

} // namespace

PrinterPage PrinterPage::fromDesign(const QJsonObject &design)
{
    PrinterPage p;
    p.paperCode = intOf(design, "DMPaper", p.paperCode);
    const QJsonObject size = design.value(QLatin1String("PageSize")).toObject();
    p.pageWidth = intOf(size, "X", p.pageWidth);
    p.pageHeight = intOf(size, "Y", p.pageHeight);
    p.orientation =
        orientationOf(design.value(QLatin1String("Orientation")).toString(), p.orientation);
    const QJsonObject margins = design.value(QLatin1String("Margins")).toObject();
    p.marginLeft = intOf(margins, "Left", p.marginLeft);
    p.marginRight = intOf(margins, "Right", p.marginRight);
    p.marginTop = intOf(margins, "Top", p.marginTop);
    p.marginBottom = intOf(margins, "Bottom", p.marginBottom);
    p.header = intOf(design, "Header", p.header);
    p.footer = intOf(design, "Footer", p.footer);
    p.grayShading = design.value(QLatin1String("GrayShading")).toBool(p.grayShading);
    // Out-of-range unit numbers are clamped to the enum's three values, so 5 becomes 2, which is
    // Millimeters.
    p.measurementUnits =
        MeasurementUnits(qBound(0, intOf(design, "MeasurementUnits", int(p.measurementUnits)), 2));
    p.lastMeasurementUnit = MeasurementUnits(
        qBound(0, intOf(design, "LastMeasurementUnit", int(p.lastMeasurementUnit)), 2));
    return p;
}

QPageLayout PrinterPage::pageLayout() const
{
    // The paper code names the paper where Qt knows it; the stored size is
    // the paper otherwise.
    QPageSize size(QPageSize::id(paperCode));
    // An unknown code gives an invalid size, and then the stored width and height are used, so
    // 210000 by 297000 becomes 210 by 297 mm.
    if (!size.isValid() || size.id() == QPageSize::Custom)
        size = QPageSize(QSizeF(pageWidth / 1000.0, pageHeight / 1000.0), QPageSize::Millimeter);
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Auto turns the page landscape only when the paper itself is wider than it is tall, so A4
    // under Auto stays portrait.
    const bool landscape = orientation == Orientation::Landscape ||
                           (orientation == Orientation::Auto && mm.width() > mm.height());
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(marginLeft / 1000.0, marginTop / 1000.0, marginRight / 1000.0,
                                 marginBottom / 1000.0),
                       QPageLayout::Millimeter);
}

} // namespace printing
