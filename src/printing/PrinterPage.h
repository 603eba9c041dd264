#pragma once

#include <QJsonObject>
#include <QPageLayout>

namespace printing {

// A report link's page settings as the printing system keeps them: lengths
// in thousandths of a millimetre, the paper by its Windows paper code
// (9 is A4), margins, the header's and footer's distances from the paper's
// edge, and whether colours print as shades of grey.
struct PrinterPage
{
    enum class Orientation
    {
        Portrait,
        Landscape,
        Auto
    };
    // The units the printing system's dialogs show lengths in and the unit
    // the lengths were stored in.
    enum class MeasurementUnits
    {
        Default,
        Inches,
        Millimeters
    };

    int paperCode = 9;
    int pageWidth = 210000;
    int pageHeight = 297000;
    Orientation orientation = Orientation::Portrait;
    int marginLeft = 12700;
    int marginRight = 12700;
    int marginTop = 12700;
    int marginBottom = 12700;
    int header = 6350;
    int footer = 6350;
    bool grayShading = false;
    MeasurementUnits measurementUnits = MeasurementUnits::Default;
    MeasurementUnits lastMeasurementUnit = MeasurementUnits::Millimeters;

    bool operator==(const PrinterPage &) const = default;

    // The settings of a design's "PrinterPage" object; what it leaves out
    // keeps the value above.
    static PrinterPage fromDesign(const QJsonObject &design);
    // What a printer starts from: the paper, turned as the orientation says
    // (Auto: as its longer side), with the margins.
    QPageLayout pageLayout() const;
};

} // namespace printing
