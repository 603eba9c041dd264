/*
 * Turns WordprocessingML property elements, read through an XmlScanner, into Qt text formats and
 * ModelProperty values. The runChild, paragraphChild and tableChild methods each take the single
 * child element at the scanner. Each returns false for a name it does not handle, so the caller
 * can deal with that element itself. Colours come from six-digit hex values, theme slot names,
 * highlight names or shading patterns mixed into one colour. Most lengths are kept in twips, as
 * the file states them. addScriptFonts runs on a finished run format and orders its family list
 * for font fallback.
 */
#include "DocxProperties.h"

#include "XmlScanner.h"

#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/Units.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>

namespace formats {

using namespace richedit;

QColor DocxTheme::color(QStringView name) const
{
    // The text and background slot names are aliases of the dark and light slots; any other name
    // is looked up as given, and an unknown one gives an invalid colour.
    static const QHash<QString, QString> aliases = {{QStringLiteral("tx1"), QStringLiteral("dk1")},
                                                    {QStringLiteral("bg1"), QStringLiteral("lt1")},
                                                    {QStringLiteral("tx2"), QStringLiteral("dk2")},
                                                    {QStringLiteral("bg2"), QStringLiteral("lt2")}};
    const QString slot = name.toString();
    return colors.value(aliases.value(slot, slot));
}

QColor DocxProperties::color(QStringView value)
{
    // Only exactly six hex digits give a colour: "FF0000" is red, while "auto" or "F00" give an
    // invalid colour.
    if (value.size() != 6)
        return QColor();
    bool ok = false;
    const uint rgb = value.toUInt(&ok, 16);
    return ok ? QColor(QRgb(rgb)) : QColor();
}

QColor DocxProperties::shading(const XmlScanner &x)
{
    const QStringView pattern = x.attr("val");
    const QColor fill = color(x.attr("fill"));
    // A clear or empty pattern gives the fill as it is, which is invalid for "auto". "nil" gives
    // an invalid colour, so callers set no background.
    if (pattern.isEmpty() || pattern == u"clear" || pattern == u"nil")
        return pattern == u"nil" ? QColor() : fill;
    // Automatic colours: a white ground under black dots.
    const QColor ground = fill.isValid() ? fill : QColor(Qt::white);
    const QColor ink =
        color(x.attr("color")).isValid() ? color(x.attr("color")) : QColor(Qt::black);
    // The result mixes ground and ink by coverage. For "pct25" with a white fill and a black
    // colour, the share is 0.25, and each channel is lround(255 × 0.75) = 191.
    qreal share = 0.5; // stripes and crosses cover about half
    if (pattern == u"solid")
        share = 1;
    else if (pattern.startsWith(u"pct"))
        share = std::clamp(pattern.mid(3).toInt() / 100.0, 0.0, 1.0);
    auto mix = [share](int a, int b) { return int(std::lround(a * (1 - share) + b * share)); };
    return QColor(mix(ground.red(), ink.red()), mix(ground.green(), ink.green()),
                  mix(ground.blue(), ink.blue()));
}

// Unknown names, including "none", give an invalid colour, and runChild then leaves the background
// as it was.
static QColor highlightColor(QStringView name)
{
    static const struct
    {
        const char *name;
        QRgb rgb;
    } table[] = {{"yellow", 0xFFFF00},      {"green", 0x00FF00},     {"cyan", 0x00FFFF},
                 {"magenta", 0xFF00FF},     {"blue", 0x0000FF},      {"red", 0xFF0000},
                 {"darkBlue", 0x000080},    {"darkCyan", 0x008080},  {"darkGreen", 0x008000},
                 {"darkMagenta", 0x800080}, {"darkRed", 0x800000},   {"darkYellow", 0x808000},
                 {"darkGray", 0x808080},    {"lightGray", 0xC0C0C0}, {"black", 0x000000},
                 {"white", 0xFFFFFF}};
    for (const auto &e : table) {
        if (name == QLatin1String(e.name))
            return QColor(e.rgb);
    }
    return QColor();
}

// Explicit family names win over theme references. A theme attribute starting "major" gives the
// theme's major font, and any other theme value gives its minor font; with none of these, the
// result is empty.
static QString fontOf(const XmlScanner &x, const DocxTheme &theme)
{
    for (const char *a : {"ascii", "hAnsi"}) {
        const QStringView v = x.attr(a);
        if (!v.isEmpty())
            return v.toString();
    }
    for (const char *a : {"asciiTheme", "hAnsiTheme"}) {
        const QStringView v = x.attr(a);
        if (!v.isEmpty())
            return v.startsWith(u"major") ? theme.major : theme.minor;
    }
    return QString();
}

// Returns true for every name it knows, even when the value is ignored, as with a zero size; this
// keeps the caller from treating the element as unknown.
bool DocxProperties::runChild(XmlScanner &x, QTextCharFormat *f, const DocxTheme &theme)
{
    const QStringView n = x.name();
    if (n == u"b") {
        f->setFontWeight(x.onOff() ? QFont::Bold : QFont::Normal);
    } else if (n == u"bCs") {
        f->setProperty(ModelProperty::ComplexScriptBold, x.onOff());
    } else if (n == u"i") {
        f->setFontItalic(x.onOff());
    } else if (n == u"iCs") {
        f->setProperty(ModelProperty::ComplexScriptItalic, x.onOff());
    } else if (n == u"u") {
        // "none" turns underlining off. "double" also sets DoubleUnderline, and every other style
        // is a single underline.
        const bool on = x.attr("val") != u"none" && x.onOff();
        f->setFontUnderline(on);
        f->setProperty(ModelProperty::DoubleUnderline, on && x.attr("val") == u"double");
    } else if (n == u"strike" || n == u"dstrike") {
        const bool on = x.onOff();
        // The later of the two wins; turning one off leaves the other alone.
        if (on || f->boolProperty(ModelProperty::DoubleStrikeOut) == (n == u"dstrike")) {
            f->setFontStrikeOut(on);
            f->setProperty(ModelProperty::DoubleStrikeOut, on && n == u"dstrike");
        }
    } else if (n == u"sz" || n == u"szCs") {
        // Sizes are in half points. 24 gives 12 pt, the clamp keeps results within 0.5 to 1638 pt,
        // and a missing or non-positive value leaves the size unchanged.
        const int halfPoints = x.intAttr("val", 0);
        if (halfPoints <= 0)
            return true;
        const double points = qBound(1, halfPoints, 3276) / 2.0;
        if (n == u"sz")
            f->setFontPointSize(points);
        else
            f->setProperty(ModelProperty::ComplexScriptSize, points);
    } else if (n == u"rFonts") {
        const QString font = fontOf(x, theme);
        if (!font.isEmpty())
            f->setFontFamilies({font});
        if (x.hasAttr("eastAsia"))
            f->setProperty(ModelProperty::EastAsianFont, x.attr("eastAsia").toString());
        if (x.hasAttr("cs"))
            f->setProperty(ModelProperty::ComplexScriptFont, x.attr("cs").toString());
    } else if (n == u"color") {
        // An invalid value such as "auto" clears the foreground, so no inherited colour stays on
        // the run.
        const QColor c = color(x.attr("val"));
        if (c.isValid())
            f->setForeground(c);
        else
            f->clearForeground();
    } else if (n == u"highlight") {
        const QColor c = highlightColor(x.attr("val"));
        if (c.isValid())
            f->setBackground(c);
    } else if (n == u"shd") {
        const QColor c = shading(x);
        if (c.isValid())
            f->setBackground(c);
    } else if (n == u"lang") {
        if (x.hasAttr("val"))
            f->setProperty(ModelProperty::Language, x.attr("val").toString());
        if (x.hasAttr("bidi"))
            f->setProperty(ModelProperty::ComplexScriptLanguage, x.attr("bidi").toString());
    } else if (n == u"noProof") {
        f->setProperty(ModelProperty::NoProof, x.onOff());
    } else if (n == u"kern") {
        f->setProperty(ModelProperty::KerningFrom, qBound(0, x.intAttr("val"), 3276));
    } else if (n == u"vertAlign") {
        const QStringView v = x.attr("val");
        f->setVerticalAlignment(v == u"superscript" ? QTextCharFormat::AlignSuperScript
                                : v == u"subscript" ? QTextCharFormat::AlignSubScript
                                                    : QTextCharFormat::AlignNormal);
    } else if (n == u"caps") {
        f->setFontCapitalization(x.onOff() ? QFont::AllUppercase : QFont::MixedCase);
    } else if (n == u"smallCaps") {
        f->setFontCapitalization(x.onOff() ? QFont::SmallCaps : QFont::MixedCase);
    } else if (n == u"vanish") {
        f->setProperty(ModelProperty::Hidden, x.onOff());
    } else if (n == u"spacing") {
        f->setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // The value is in twips: 40 gives 2 pt before letterSpacingFromPoints converts it.
        f->setFontLetterSpacing(letterSpacingFromPoints(x.intAttr("val") / 20.0));
    } else {
        return false;
    }
    return true;
}

// The installed family that stands in for a font that is not installed
// (Liberation Sans for Arial, Carlito for Calibri), as fontconfig offers it;
// empty for an installed font.
static QString standIn(const QString &family)
{
    // Each family is checked once per process, and the empty answers for installed fonts are
    // cached too.
    static QHash<QString, QString> known;
    auto it = known.constFind(family);
    if (it == known.cend()) {
        QString found;
        if (!QFontDatabase::hasFamily(family)) {
            found = QFontInfo(QFont(family)).family();
            if (found == family)
                found.clear();
        }
        it = known.insert(family, found);
    }
    return *it;
}

void DocxProperties::addScriptFonts(QTextCharFormat *format)
{
    // Only the first family is kept, followed by the East Asian and complex script fonts when they
    // are set and not already in the list.
    QStringList families = format->fontFamilies().toStringList();
    const QString latin = families.value(0);
    families = latin.isEmpty() ? QStringList() : QStringList{latin};
    for (int property :
         {int(ModelProperty::EastAsianFont), int(ModelProperty::ComplexScriptFont)}) {
        const QString font = format->stringProperty(property);
        if (!font.isEmpty() && !families.contains(font))
            families.append(font);
    }
    // With a single family, the format is left untouched, including the family list it had.
    if (families.size() < 2)
        return;
    // Qt looks for a missing font's stand-in only after every other family
    // of the list: Latin text would take the East Asian font. The list says
    // which one; the first name stays the document's font.
    const QString latinStandIn = standIn(latin);
    if (!latinStandIn.isEmpty() && !families.contains(latinStandIn))
        families.insert(1, latinStandIn);
    format->setFontFamilies(families);
}

void DocxProperties::readRun(XmlScanner &x, QTextCharFormat *format, const DocxTheme &theme)
{
    // Every child of the rPr is offered to runChild; elements it does not know are skipped.
    const int d = x.depth();
    while (x.nextChild(d))
        runChild(x, format, theme);
}

richedit::HorizontalAlignment DocxProperties::horizontalAlignment(QStringView a)
{
    using richedit::HorizontalAlignment;
    // Any value not listed, including an empty one, gives None.
    return a == u"left"      ? HorizontalAlignment::Left
           : a == u"center"  ? HorizontalAlignment::Center
           : a == u"right"   ? HorizontalAlignment::Right
           : a == u"inside"  ? HorizontalAlignment::Inside
           : a == u"outside" ? HorizontalAlignment::Outside
                             : HorizontalAlignment::None;
}

richedit::VerticalAlignment DocxProperties::verticalAlignment(QStringView a)
{
    using richedit::VerticalAlignment;
    // Any value not listed, including an empty one, gives None.
    return a == u"top"       ? VerticalAlignment::Top
           : a == u"center"  ? VerticalAlignment::Center
           : a == u"bottom"  ? VerticalAlignment::Bottom
           : a == u"inside"  ? VerticalAlignment::Inside
           : a == u"outside" ? VerticalAlignment::Outside
                             : VerticalAlignment::None;
}

Qt::Alignment DocxProperties::alignment(QStringView v)
{
    // The mapping ignores layout direction: "end" maps to right, and "start" and any unknown value
    // map to left.
    if (v == u"center")
        return Qt::AlignHCenter;
    if (v == u"right" || v == u"end")
        return Qt::AlignRight;
    if (v == u"both" || v == u"distribute" || v.startsWith(u"thai") || v.endsWith(u"Kashida"))
        return Qt::AlignJustify;
    return Qt::AlignLeft;
}

// Leaders are kept in a list parallel to the tabs and stored only when at least one is not None.
// "clear" entries add neither a tab nor a leader.
static void readTabs(XmlScanner &x, QTextBlockFormat *f)
{
    QList<QTextOption::Tab> tabs;
    QVariantList leaders;
    bool hasLeaders = false;
    const int d = x.depth();
    while (x.nextChild(d)) {
        if (!x.is("tab"))
            continue;
        const QStringView v = x.attr("val");
        if (v == u"clear")
            continue;
        QTextOption::Tab tab;
        // Positions stay in twips. Decimal tabs become delimiter tabs on '.'.
        tab.position = x.intAttr("pos");
        tab.type = v == u"center"                   ? QTextOption::CenterTab
                   : (v == u"right" || v == u"end") ? QTextOption::RightTab
                   : v == u"decimal"                ? QTextOption::DelimiterTab
                                                    : QTextOption::LeftTab;
        if (tab.type == QTextOption::DelimiterTab)
            tab.delimiter = u'.';
        tabs.append(tab);
        const QStringView leader = x.attr("leader");
        leaders.append(int(leader == u"dot"                                ? TabLeader::Dots
                           : leader == u"hyphen"                           ? TabLeader::Dashes
                           : leader == u"underscore" || leader == u"heavy" ? TabLeader::Line
                                                                           : TabLeader::None));
        hasLeaders = hasLeaders || leaders.last().toInt() != int(TabLeader::None);
    }
    f->setTabPositions(tabs);
    if (hasLeaders)
        f->setProperty(ModelProperty::TabLeaders, leaders);
}

bool DocxProperties::paragraphChild(XmlScanner &x, QTextBlockFormat *f)
{
    const QStringView n = x.name();
    if (n == u"jc") {
        f->setAlignment(alignment(x.attr("val")));
    } else if (n == u"spacing") {
        // Automatic spacing is applied after the explicit values, so when it is on, its 280 twips
        // replace a stated before or after value.
        if (x.hasAttr("before"))
            f->setTopMargin(x.intAttr("before"));
        if (x.hasAttr("after"))
            f->setBottomMargin(x.intAttr("after"));
        // Automatic spacing is Word's HTML-style 14 pt.
        if (x.hasAttr("beforeAutospacing")) {
            const bool automatic = x.onOff("beforeAutospacing");
            f->setProperty(ModelProperty::AutoSpaceBefore, automatic);
            if (automatic)
                f->setTopMargin(280);
        }
        if (x.hasAttr("afterAutospacing")) {
            const bool automatic = x.onOff("afterAutospacing");
            f->setProperty(ModelProperty::AutoSpaceAfter, automatic);
            if (automatic)
                f->setBottomMargin(280);
        }
        // Exact and at-least spacing keep the absolute value in twips. Any other rule is a
        // multiple of 240: "360" gives 1.5 lines, clamped to 0.06–132.
        if (x.hasAttr("line")) {
            const QStringView rule = x.attr("lineRule");
            const int line = x.intAttr("line", 240);
            if (rule == u"exact" || rule == u"atLeast") {
                f->setProperty(ModelProperty::LineSpacingRule,
                               int(rule == u"exact" ? LineSpacing::Exactly : LineSpacing::AtLeast));
                f->setProperty(ModelProperty::LineSpacingValue, double(qAbs(line)));
            } else {
                f->setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
                f->setProperty(ModelProperty::LineSpacingValue, qBound(0.06, line / 240.0, 132.0));
            }
        }
    } else if (n == u"ind") {
        // When both names of a side are present, the later in each pair wins. "hanging" is read
        // after "firstLine", so it wins as a negative text indent.
        for (const char *a : {"left", "start"}) {
            if (x.hasAttr(a))
                f->setLeftMargin(x.intAttr(a));
        }
        for (const char *a : {"right", "end"}) {
            if (x.hasAttr(a))
                f->setRightMargin(x.intAttr(a));
        }
        if (x.hasAttr("firstLine"))
            f->setTextIndent(x.intAttr("firstLine"));
        if (x.hasAttr("hanging"))
            f->setTextIndent(-x.intAttr("hanging"));
    } else if (n == u"keepNext") {
        f->setProperty(ModelProperty::KeepWithNext, x.onOff());
    } else if (n == u"keepLines") {
        f->setProperty(ModelProperty::KeepLinesTogether, x.onOff());
    } else if (n == u"widowControl") {
        f->setProperty(ModelProperty::WidowControl, x.onOff());
    } else if (n == u"contextualSpacing") {
        f->setProperty(ModelProperty::ContextualSpacing, x.onOff());
    } else if (n == u"suppressLineNumbers") {
        f->setProperty(ModelProperty::SuppressLineNumbers, x.onOff());
    } else if (n == u"pageBreakBefore") {
        f->setPageBreakPolicy(x.onOff() ? QTextFormat::PageBreak_AlwaysBefore
                                        : QTextFormat::PageBreak_Auto);
    } else if (n == u"outlineLvl") {
        // A missing value defaults to 9 and is dropped; only levels 0 to 8 are stored.
        const int level = x.intAttr("val", 9);
        if (level >= 0 && level < 9)
            f->setProperty(ModelProperty::OutlineLevel, level);
    } else if (n == u"pBdr") {
        TableBorders edges;
        readBorders(x, &edges);
        // The insideV edge has no paragraph counterpart and is not stored.
        static const std::pair<int, int> sides[] = {
            {TableBorders::Top, ModelProperty::BorderTop},
            {TableBorders::Left, ModelProperty::BorderLeft},
            {TableBorders::Bottom, ModelProperty::BorderBottom},
            {TableBorders::Right, ModelProperty::BorderRight},
            // Between paragraphs is where the inside edge of a table is.
            {TableBorders::InsideHorizontal, ModelProperty::BorderBetween}};
        for (const auto &[edge, property] : sides) {
            if (edges.edges[edge])
                f->setProperty(property, edges.edges[edge]->toProperty());
        }
    } else if (n == u"shd") {
        const QColor c = shading(x);
        if (c.isValid())
            f->setBackground(c);
    } else if (n == u"tabs") {
        readTabs(x, f);
    } else if (n == u"bidi") {
        f->setLayoutDirection(x.onOff() ? Qt::RightToLeft : Qt::LeftToRight);
    } else if (n == u"snapToGrid") {
        f->setProperty(ModelProperty::SnapToGrid, x.onOff());
    } else {
        return false;
    }
    return true;
}

// Only the edges present are assigned; a "nil" or "none" edge still assigns an empty BorderLine.
// Child names that are not edges are ignored.
void DocxProperties::readBorders(XmlScanner &x, TableBorders *borders)
{
    const int d = x.depth();
    while (x.nextChild(d)) {
        const int edge = x.is("top")                            ? TableBorders::Top
                         : (x.is("left") || x.is("start"))      ? TableBorders::Left
                         : x.is("bottom")                       ? TableBorders::Bottom
                         : (x.is("right") || x.is("end"))       ? TableBorders::Right
                         : (x.is("insideH") || x.is("between")) ? TableBorders::InsideHorizontal
                         : x.is("insideV")                      ? TableBorders::InsideVertical
                                                                : -1;
        if (edge >= 0)
            borders->edges[edge] = border(x);
    }
}

bool DocxProperties::tableChild(XmlScanner &x, TableStyle *table)
{
    if (x.is("tblBorders")) {
        readBorders(x, &table->borders);
    } else if (x.is("tblCellMar")) {
        const int m = x.depth();
        while (x.nextChild(m)) {
            // The margins go in the order top, left, bottom, right. A child without w:w stores -1.
            const int w = x.intAttr("w", -1);
            if (x.is("top"))
                table->cellMargins[0] = w;
            else if (x.is("left") || x.is("start"))
                table->cellMargins[1] = w;
            else if (x.is("bottom"))
                table->cellMargins[2] = w;
            else if (x.is("right") || x.is("end"))
                table->cellMargins[3] = w;
        }
    } else if (x.is("tblStyleRowBandSize")) {
        table->rowBandSize = qBound(1, x.intAttr("val", 1), 100);
    } else if (x.is("tblStyleColBandSize")) {
        table->columnBandSize = qBound(1, x.intAttr("val", 1), 100);
    } else {
        return false;
    }
    return true;
}

BorderLine DocxProperties::border(const XmlScanner &x)
{
    BorderLine b;
    const QStringView v = x.attr("val");
    if (v.isEmpty() || v == u"nil" || v == u"none")
        return b;
    // w:sz is in eighths of a point: 8 = 1 pt = 20 twips (at most 31 pt, as
    // for art borders); w:space in points.
    b.width = qBound(1, x.intAttr("sz", 4), 255) * 20 / 8;
    // Styles other than dotted, dashed and double, wavy or art borders for example, are drawn
    // solid.
    b.style = v == u"dotted"   ? QTextFrameFormat::BorderStyle_Dotted
              : v == u"dashed" ? QTextFrameFormat::BorderStyle_Dashed
              : v == u"double" ? QTextFrameFormat::BorderStyle_Double
                               : QTextFrameFormat::BorderStyle_Solid;
    b.color = color(x.attr("color"));
    b.space = qBound(0, x.intAttr("space"), 31) * 20;
    return b;
}

int DocxProperties::tableLook(const XmlScanner &x)
{
    bool ok = false;
    // The hex w:val gives the starting bits, with 0 if it does not parse. Each named attribute
    // that is present then sets or clears its own bit, so it wins over w:val.
    int bits = x.attr("val").toInt(&ok, 16);
    if (!ok)
        bits = 0;
    static const std::pair<const char *, int> parts[] = {
        {"firstRow", TableLookPart::FirstRow},       {"lastRow", TableLookPart::LastRow},
        {"firstColumn", TableLookPart::FirstColumn}, {"lastColumn", TableLookPart::LastColumn},
        {"noHBand", TableLookPart::NoRowBands},      {"noVBand", TableLookPart::NoColumnBands}};
    for (const auto &[name, bit] : parts) {
        if (x.hasAttr(name))
            bits = x.onOff(name) ? bits | bit : bits & ~bit;
    }
    return bits;
}

int DocxProperties::width(const XmlScanner &x)
{
    const QStringView type = x.attr("type");
    const QStringView w = x.attr("w");
    // Percentages come back negative, in fiftieths of a percent: "50%" gives -2500, and a bare
    // "2500" also gives -2500. "auto" and "nil" give 0, and every other type returns w as it
    // stands.
    if (type == u"pct") {
        if (w.endsWith(u'%'))
            return -int(w.chopped(1).toDouble() * 50);
        return -x.intAttr("w");
    }
    if (type == u"auto" || type == u"nil")
        return 0;
    return x.intAttr("w");
}

} // namespace formats
