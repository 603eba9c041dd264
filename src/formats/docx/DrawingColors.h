#pragma once

#include <QColor>
#include <QStringView>

namespace formats {

class XmlScanner;
struct DocxTheme;

// Reads DrawingML colours: the colour element inside the element at the
// scanner (a:srgbClr, a:schemeClr, a:sysClr, a:prstClr, a:scrgbClr,
// a:hslClr) with the changes its children make (luminance, tint, shade,
// saturation, opacity). The placeholder colour is what a:schemeClr
// "phClr" names, a style reference's own colour.
class DrawingColors
{
public:
    static QColor read(XmlScanner &x, const DocxTheme &theme, const QColor &placeholder = QColor());
    // A DrawingML percentage as a fraction: thousandths of a percent, or
    // a number with a percent sign as strict files write it.
    static double fraction(QStringView value);
};

} // namespace formats
