/*
 * Turns a DrawingML colour element and its modifier children into a QColor. read() walks the
 * children of the scanner's current element: each recognised colour child replaces the colour so
 * far, and its own children are folded into it one by one through changed(). Values come from
 * fraction(), which reads both thousandths of a percent and percent-suffixed text. Tint and shade
 * are computed in linear light through the sRGB curves linear() and gamma(), and the result is
 * rounded to eight bits a channel.
 */
#include "DrawingColors.h"

#include "DocxProperties.h"
#include "XmlScanner.h"

#include <algorithm>
#include <cmath>

namespace formats {

namespace {

double fraction(const XmlScanner &x)
{
    return DrawingColors::fraction(x.attr("val"));
}

// sRGB decoding of a 0..1 channel into linear light; for example 0.5 gives (0.555 / 1.055)^2.4,
// about 0.214.
double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Clamped first, so scrgbClr values or mixing results outside 0..1 still encode to a valid
// channel.
double gamma(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// Tints and shades mix with white and black in linear light, as Office does.
QColor mixed(const QColor &c, double keep, bool towardsWhite)
{
    // `keep` is the share of the colour that stays: a 0.5 channel with keep 0.5 becomes 0.214 *
    // 0.5 + 0.5 = 0.607 toward white (about 0.80 encoded), or 0.107 toward black (about 0.36
    // encoded).
    auto one = [&](double v) {
        const double l = linear(v);
        return gamma(towardsWhite ? l * keep + (1 - keep) : l * keep);
    };
    return QColor::fromRgbF(float(one(c.redF())), float(one(c.greenF())), float(one(c.blueF())),
                            c.alphaF());
}

// One modifier child: the Mod forms multiply and the Off forms add to HSL lightness or saturation,
// clamped to 0..1; lightness 0.4 with lumMod 75000 then lumOff 25000 gives 0.3, then 0.55. Unknown
// modifiers leave the colour as it was, converted to RGB.
QColor changed(QColor c, const XmlScanner &x)
{
    const double v = fraction(x);
    if (x.is("alpha")) {
        c.setAlphaF(float(std::clamp(v, 0.0, 1.0)));
    } else if (x.is("lumMod") || x.is("lumOff")) {
        float h, s, l, a;
        c.getHslF(&h, &s, &l, &a);
        l = float(std::clamp(x.is("lumMod") ? l * v : l + v, 0.0, 1.0));
        c = QColor::fromHslF(h, s, l, a);
    } else if (x.is("satMod") || x.is("satOff")) {
        float h, s, l, a;
        c.getHslF(&h, &s, &l, &a);
        s = float(std::clamp(x.is("satMod") ? s * v : s + v, 0.0, 1.0));
        c = QColor::fromHslF(h, s, l, a);
    } else if (x.is("tint")) {
        c = mixed(c, std::clamp(v, 0.0, 1.0), true);
    } else if (x.is("shade")) {
        c = mixed(c, std::clamp(v, 0.0, 1.0), false);
    }
    return c.toRgb();
}

} // namespace

// "50000" and "50%" both give 0.5. Text that does not parse reads as 0, and infinite or NaN
// results also become 0.
double DrawingColors::fraction(QStringView value)
{
    value = value.trimmed();
    const double v =
        value.endsWith(u'%') ? value.chopped(1).toDouble() / 100 : value.toDouble() / 100000.0;
    return std::isfinite(v) ? v : 0;
}

QColor DrawingColors::read(XmlScanner &x, const DocxTheme &theme, const QColor &placeholder)
{
    QColor color;
    // The depth taken here bounds nextChild to this element's children.
    const int d = x.depth();
    while (x.nextChild(d)) {
        if (x.is("srgbClr")) {
            color = DocxProperties::color(x.attr("val"));
        } else if (x.is("sysClr")) {
            color = DocxProperties::color(x.attr("lastClr"));
        } else if (x.is("schemeClr")) {
            // With the default placeholder, phClr yields an invalid colour, so its modifiers are
            // ignored and read() returns invalid.
            color = x.attr("val") == u"phClr" ? placeholder : theme.color(x.attr("val"));
        } else if (x.is("prstClr")) {
            // Only names QColor::fromString knows give a valid colour.
            color = QColor::fromString(x.attr("val"));
        } else if (x.is("scrgbClr")) {
            // scrgbClr channels are linear fractions and are gamma-encoded here.
            color = QColor::fromRgbF(float(gamma(fraction(x.attr("r")))),
                                     float(gamma(fraction(x.attr("g")))),
                                     float(gamma(fraction(x.attr("b")))));
        } else if (x.is("hslClr")) {
            // Hue is in 60000ths of a degree, so 21600000 is a full turn and 10800000 maps to 0.5.
            color =
                QColor::fromHslF(float(std::clamp(x.attr("hue").toDouble() / 21600000.0, 0.0, 1.0)),
                                 float(std::clamp(x.attr("sat").toDouble() / 100000.0, 0.0, 1.0)),
                                 float(std::clamp(x.attr("lum").toDouble() / 100000.0, 0.0, 1.0)));
        } else {
            continue;
        }
        // Modifiers apply in document order. An invalid colour still has its modifier children
        // stepped over, but nothing is applied.
        const int c = x.depth();
        while (x.nextChild(c)) {
            if (color.isValid())
                color = changed(color, x);
        }
    }
    // Eight bits a channel, as files write colours back.
    return color.isValid() ? QColor::fromRgba(color.rgba()) : color;
}

} // namespace formats
