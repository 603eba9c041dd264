/*
 * Reads a VML drawing into a FloatingObject. read scans the current element's children and hands
 * the first shape-like one to readShape. readShape parses the style attribute through readStyle,
 * then element-specific geometry and attributes, then child elements. For group members it calls
 * itself with member set, so their positions are taken in the group's own coordinates. Fill and
 * stroke children are read after the shape's attributes and so override them. Placement that only
 * the outermost shape carries (wrap, absolute positioning, behind-text) goes into the shared
 * Drawing, and textpath text becomes a stretched text-box story built by readWordArt.
 */
#include "DocxVmlReader.h"

#include "DocxProperties.h"
#include "DocxReader.h"
#include "XmlScanner.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace formats {

using namespace richedit;

namespace {

// A CSS length ("72pt", "1in", "2.5cm") in twips; plain numbers are EMU.
int cssLength(QStringView value)
{
    // Every unit is two letters long, so chopping two characters leaves the number: "72pt" gives
    // 72 × 20 = 1440 twips, and so does "1in". Without a known unit the number is EMU at 635 to a
    // twip, so "914400" gives 1440. Non-finite results become 0, and the clamp to ±1e9 keeps the
    // int conversion in range.
    static const struct
    {
        const char *unit;
        double twips;
    } units[] = {{"pt", 20}, {"in", 1440}, {"cm", 1440 / 2.54}, {"mm", 144 / 2.54}, {"px", 15}};
    value = value.trimmed();
    double twips = 0;
    bool united = false;
    for (const auto &u : units) {
        if (value.endsWith(QLatin1String(u.unit))) {
            twips = value.chopped(2).toDouble() * u.twips;
            united = true;
            break;
        }
    }
    if (!united)
        twips = value.toDouble() / 635;
    return int(std::clamp(std::isfinite(twips) ? twips : 0.0, -1e9, 1e9));
}

// A number of the group's coordinates.
int coordinate(QStringView value)
{
    // Rounds to the nearest whole unit with the same clamping: "12.6" gives 13 and unreadable text
    // gives 0.
    const double v = value.trimmed().toDouble();
    return int(std::clamp(std::isfinite(v) ? std::round(v) : 0.0, -1e9, 1e9));
}

// A pair "x,y" of coordinates, or of lengths at the top level.
QPoint pair(QStringView value, bool lengths)
{
    // A missing half reads as 0, so the coordinate pair "5" gives (5, 0).
    const QList<QStringView> parts = value.split(u',');
    auto one = [&](int i) {
        const QStringView v = parts.value(i);
        return lengths ? cssLength(v) : coordinate(v);
    };
    return QPoint(one(0), one(1));
}

// A fraction as VML writes it: "0.5", "50%", or 65536ths ("32768f").
double fraction(QStringView value)
{
    // "32768f" and "50%" both give 0.5; unreadable text gives 0.
    value = value.trimmed();
    if (value.endsWith(u'f'))
        return value.chopped(1).toDouble() / 65536;
    if (value.endsWith(u'%'))
        return value.chopped(1).toDouble() / 100;
    return value.toDouble();
}

// "red", "#ff0000", "#f00", "white [3212]"; none for what is not a colour.
QColor vmlColor(QStringView value)
{
    // Only the first space-separated word is parsed, so "white [3212]" reads as white. A value
    // that does not parse gives an invalid QColor, which this file uses to mean no fill or no
    // outline.
    return QColor::fromString(value.split(u' ', Qt::SkipEmptyParts).value(0));
}

// The preset shapes of VML's built-in shape types, by type number.
QString presetOf(int type)
{
    static const QHash<int, QString> presets = {
        {1, QStringLiteral("rect")},
        {2, QStringLiteral("roundRect")},
        {3, QStringLiteral("ellipse")},
        {4, QStringLiteral("diamond")},
        {5, QStringLiteral("triangle")},
        {6, QStringLiteral("rtTriangle")},
        {7, QStringLiteral("parallelogram")},
        {8, QStringLiteral("trapezoid")},
        {9, QStringLiteral("hexagon")},
        {10, QStringLiteral("octagon")},
        {11, QStringLiteral("plus")},
        {12, QStringLiteral("star5")},
        {13, QStringLiteral("rightArrow")},
        {15, QStringLiteral("homePlate")},
        {16, QStringLiteral("cube")},
        {20, QStringLiteral("line")},
        {21, QStringLiteral("plaque")},
        {22, QStringLiteral("can")},
        {23, QStringLiteral("donut")},
        {32, QStringLiteral("straightConnector1")},
        {33, QStringLiteral("bentConnector2")},
        {34, QStringLiteral("bentConnector3")},
        {37, QStringLiteral("curvedConnector2")},
        {38, QStringLiteral("curvedConnector3")},
        {53, QStringLiteral("ribbon")},
        {54, QStringLiteral("ribbon2")},
        {55, QStringLiteral("chevron")},
        {56, QStringLiteral("pentagon")},
        {58, QStringLiteral("star8")},
        {59, QStringLiteral("star16")},
        {60, QStringLiteral("star32")},
        {64, QStringLiteral("wave")},
        {65, QStringLiteral("foldedCorner")},
        {66, QStringLiteral("leftArrow")},
        {67, QStringLiteral("downArrow")},
        {68, QStringLiteral("upArrow")},
        {69, QStringLiteral("leftRightArrow")},
        {70, QStringLiteral("upDownArrow")},
        {71, QStringLiteral("irregularSeal1")},
        {72, QStringLiteral("irregularSeal2")},
        {73, QStringLiteral("lightningBolt")},
        {74, QStringLiteral("heart")},
        {84, QStringLiteral("bevel")},
        {97, QStringLiteral("verticalScroll")},
        {98, QStringLiteral("horizontalScroll")},
        {96, QStringLiteral("smileyFace")},
        {109, QStringLiteral("flowChartProcess")},
        {110, QStringLiteral("flowChartDecision")},
        {114, QStringLiteral("flowChartDocument")},
        {116, QStringLiteral("flowChartTerminator")},
        {120, QStringLiteral("flowChartConnector")},
        {183, QStringLiteral("sun")},
        {184, QStringLiteral("moon")},
        {185, QStringLiteral("bracketPair")},
        {186, QStringLiteral("bracePair")},
        {187, QStringLiteral("star4")},
    };
    // Numbers not in the table, including 0, fall back to "rect".
    return presets.value(type, QStringLiteral("rect"));
}

LineEnd arrow(QStringView type, QStringView width, QStringView length)
{
    LineEnd e;
    // An unknown type means no arrowhead. Width and length are scaled 0 to 2: narrow and short are
    // 0, wide and long are 2, and any other value is the middle size 1.
    e.type = type == u"block"     ? LineEnd::Type::Triangle
             : type == u"classic" ? LineEnd::Type::Stealth
             : type == u"oval"    ? LineEnd::Type::Oval
             : type == u"diamond" ? LineEnd::Type::Diamond
             : type == u"open"    ? LineEnd::Type::Arrow
                                  : LineEnd::Type::None;
    e.width = width == u"narrow" ? 0 : width == u"wide" ? 2 : 1;
    e.length = length == u"short" ? 0 : length == u"long" ? 2 : 1;
    return e;
}

LineDash dash(QStringView v)
{
    // The value is compared in lower case, so "LongDash" matches; anything unknown is solid.
    const QString s = v.toString().toLower();
    return s == u"dot"               ? LineDash::Dot
           : s == u"dash"            ? LineDash::Dash
           : s == u"longdash"        ? LineDash::LargeDash
           : s == u"dashdot"         ? LineDash::DashDot
           : s == u"longdashdot"     ? LineDash::LargeDashDot
           : s == u"longdashdotdot"  ? LineDash::LargeDashDotDot
           : s == u"shortdash"       ? LineDash::SystemDash
           : s == u"shortdot"        ? LineDash::SystemDot
           : s == u"shortdashdot"    ? LineDash::SystemDashDot
           : s == u"shortdashdotdot" ? LineDash::SystemDashDotDot
                                     : LineDash::Solid;
}

bool isShape(const XmlScanner &x)
{
    // Only these seven VML elements are read as shapes; the callers step past other children.
    return x.is("shape") || x.is("rect") || x.is("roundrect") || x.is("oval") || x.is("line") ||
           x.is("polyline") || x.is("group");
}

} // namespace

// textBox is called for a text box whose content is found and returns the story id for it. The
// scanner is shared with the caller and is advanced as elements are read.
DocxVmlReader::DocxVmlReader(DocxReader &reader, XmlScanner &x, const QString &part,
                             std::function<int()> textBox)
    : m_reader(reader), m_x(x), m_part(part), m_textBox(std::move(textBox))
{
}

DocxVmlReader::Drawing DocxVmlReader::read()
{
    Drawing drawing;
    // Placement is relative to the column and paragraph until the style's mso-position-*-relative
    // keys say otherwise.
    drawing.object.horizontalRelativeTo = HorizontalRelativeTo::Column;
    drawing.object.verticalRelativeTo = VerticalRelativeTo::Paragraph;
    const int d = m_x.depth();
    // Only the first shape among the children is read, but the rest are still stepped over so the
    // scanner ends after this element. The loop stops as soon as the reader reports failure.
    while (!m_reader.failed() && m_x.nextChild(d)) {
        if (!drawing.found && isShape(m_x)) {
            readShape(&drawing.object, false, &drawing);
            drawing.found = true;
        }
    }
    return drawing;
}

void DocxVmlReader::readStyle(QStringView style, FloatingObject *shape, bool member,
                              Drawing *drawing)
{
    FloatingObject &o = *shape;
    // A size of (-1, -1) marks dimensions the style never gave.
    QPoint at;
    QSize size(-1, -1);
    for (QStringView item : style.split(u';')) {
        const qsizetype colon = item.indexOf(u':');
        if (colon < 0)
            continue;
        const QStringView key = item.left(colon).trimmed();
        const QStringView value = item.mid(colon + 1).trimmed();
        // Group members are measured in the group's coordinate space, so their numbers are plain
        // rounded units; top-level shapes use CSS lengths in twips.
        if (key == u"width") {
            size.setWidth(member ? coordinate(value) : cssLength(value));
        } else if (key == u"height") {
            size.setHeight(member ? coordinate(value) : cssLength(value));
        } else if (key == u"left" && member) {
            at.setX(coordinate(value));
        } else if (key == u"top" && member) {
            at.setY(coordinate(value));
        } else if (key == u"rotation") {
            // The "fd" suffix gives 65536ths of a degree, and the result is stored in 60000ths:
            // "5898240fd" is 90 degrees and becomes 5400000.
            const double degrees =
                value.endsWith(u"fd") ? value.chopped(2).toDouble() / 65536 : value.toDouble();
            o.rotation = int(std::fmod(std::isfinite(degrees) ? degrees : 0, 360) * 60000);
        } else if (key == u"flip") {
            // One value may name both axes, as in "x y".
            o.flipHorizontal = value.contains(u'x');
            o.flipVertical = value.contains(u'y');
        } else if (key == u"v-text-anchor") {
            o.textAnchor = value.startsWith(u"middle")   ? TextAnchor::Center
                           : value.startsWith(u"bottom") ? TextAnchor::Bottom
                                                         : TextAnchor::Top;
        } else if (member) {
            // Members stop here: the offsets, positioning and relative-placement keys below apply
            // only to the outermost shape, so drawing is never written for a member.
            continue;
        } else if (key == u"margin-left") {
            o.horizontalOffset = cssLength(value);
        } else if (key == u"margin-top") {
            o.verticalOffset = cssLength(value);
        } else if (key == u"position") {
            drawing->absolute = value == u"absolute";
        } else if (key == u"z-index") {
            // A negative z-index puts the drawing behind the text.
            drawing->behind = value.startsWith(u'-');
        } else if (key == u"mso-position-horizontal") {
            o.horizontalAlignment = DocxProperties::horizontalAlignment(value);
        } else if (key == u"mso-position-vertical") {
            o.verticalAlignment = DocxProperties::verticalAlignment(value);
        } else if (key == u"mso-position-horizontal-relative") {
            o.horizontalRelativeTo = value == u"margin" ? HorizontalRelativeTo::Margin
                                     : value == u"page" ? HorizontalRelativeTo::Page
                                     : value == u"char" ? HorizontalRelativeTo::Character
                                                        : HorizontalRelativeTo::Column;
        } else if (key == u"mso-position-vertical-relative") {
            o.verticalRelativeTo = value == u"margin" ? VerticalRelativeTo::Margin
                                   : value == u"page" ? VerticalRelativeTo::Page
                                   : value == u"line" ? VerticalRelativeTo::Line
                                                      : VerticalRelativeTo::Paragraph;
        }
    }
    // Sizes are never negative; a damaged one is an empty box.
    if (size.width() >= 0 || size.height() >= 0)
        size = size.expandedTo(QSize(0, 0));
    // Once either dimension was given, the other counts as 0, so "width:72pt" alone gives (1440,
    // 0). A member always gets a frame, which is empty when no size was given. A top-level shape
    // keeps its earlier size when the style gave neither dimension.
    if (member) {
        o.frame = QRect(at, size.isValid() ? size : QSize(0, 0));
        o.size = o.frame.size();
    } else if (size.isValid()) {
        o.size = size;
    }
}

void DocxVmlReader::readShape(FloatingObject *shape, bool member, Drawing *drawing)
{
    FloatingObject &o = *shape;
    // The element name decides the geometry; the name comes from the id attribute only when none
    // was set before.
    const bool group = m_x.is("group");
    const bool line = m_x.is("line");
    o.kind = group ? FloatingObject::Kind::Group : FloatingObject::Kind::Shape;
    if (o.name.isEmpty())
        o.name = m_x.attr("id").toString();
    readStyle(m_x.attr("style"), shape, member, drawing);
    if (m_x.is("rect")) {
        o.geometry.preset = QStringLiteral("rect");
    } else if (m_x.is("oval")) {
        o.geometry.preset = QStringLiteral("ellipse");
    } else if (m_x.is("roundrect")) {
        o.geometry.preset = QStringLiteral("roundRect");
        // The corners' radius is a share of half the shorter side.
        const double arc = m_x.hasAttr("arcsize") ? fraction(m_x.attr("arcsize")) : 0.2;
        // arcsize defaults to 0.2 and is clamped to 0..1 before it is scaled to the 0..50000 range
        // of adj, so 0.2 becomes 10000 and "50%" becomes 25000.
        o.geometry.adjusts = {
            {QStringLiteral("adj"),
             qint64(std::clamp(std::isfinite(arc) ? arc : 0.0, 0.0, 1.0) * 50000)}};
    } else if (line) {
        o.geometry.preset = QStringLiteral("line");
        // The line runs from one end to the other; its box is mirrored
        // where it runs left or up.
        const QPoint from = pair(m_x.attr("from"), !member);
        const QPoint to = pair(m_x.attr("to"), !member);
        const QRect frame(std::min(from.x(), to.x()), std::min(from.y(), to.y()),
                          std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        o.flipHorizontal = (to.x() < from.x()) != o.flipHorizontal;
        o.flipVertical = (to.y() < from.y()) != o.flipVertical;
        // A member keeps the box as its frame; a top-level line moves its anchor offsets by the
        // box's corner instead.
        if (member) {
            o.frame = frame;
        } else {
            o.horizontalOffset += frame.x();
            o.verticalOffset += frame.y();
        }
        o.size = frame.size();
    } else if (m_x.is("polyline")) {
        // Its points, in its own coordinates, make a geometry of its own.
        auto geometry = std::make_shared<GeometryDefinition>();
        // Numbers are taken in pairs, a trailing odd one is dropped, and at most 10000 points are
        // kept. Each is read with cssLength, so unitless numbers count as EMU.
        const QList<QStringView> numbers = m_x.attr("points").split(u',', Qt::SkipEmptyParts);
        QList<QPoint> points;
        for (qsizetype i = 0; i + 1 < numbers.size() && points.size() < 10000; i += 2)
            points.append(QPoint(cssLength(numbers[i]), cssLength(numbers[i + 1])));
        // The path is laid out relative to the points' bounding box. Its width and height are kept
        // at least 1, so a straight horizontal or vertical polyline still has an extent. The first
        // point moves, the rest draw lines, and the path is unfilled.
        if (!points.isEmpty()) {
            const QRect box = QPolygon(points).boundingRect();
            GeometryDefinition::Path path;
            path.width = std::max(1, box.width());
            path.height = std::max(1, box.height());
            path.fill = GeometryDefinition::PathFill::None;
            for (const QPoint &p : std::as_const(points))
                path.commands.append(
                    {path.commands.isEmpty() ? GeometryDefinition::Command::MoveTo
                                             : GeometryDefinition::Command::LineTo,
                     {QString::number(p.x() - box.x()), QString::number(p.y() - box.y())}});
            geometry->addPath(path);
        }
        // The preset is cleared, leaving only the custom geometry, which is empty when no point
        // pair was read.
        o.geometry.custom = std::move(geometry);
        o.geometry.preset.clear();
    }
    // Built-in types are named after their number: "#_x0000_t202".
    const QStringView type = m_x.attr("type");
    // The number after the last "t" is used: "#_x0000_t202" gives 202, which has no preset and so
    // maps to "rect". Only v:shape elements use it; for other elements builtIn stays 0.
    const qsizetype t = type.lastIndexOf(u't');
    const int builtIn = m_x.is("shape") && t >= 0 ? type.mid(t + 1).toInt() : 0;
    if (m_x.is("shape"))
        o.geometry.preset = presetOf(builtIn);
    // Shapes are filled white and outlined black unless said otherwise; a
    // picture frame is neither.
    constexpr int PictureFrame = 75;
    // These attributes only set starting values; fill and stroke children read in the loop below
    // can override them. A filled or stroked attribute that is off wins over any colour attribute.
    o.fill = Qt::white;
    o.lineColor = Qt::black;
    if (line || m_x.is("polyline") || builtIn == PictureFrame ||
        (m_x.hasAttr("filled") && !m_x.onOff("filled")))
        o.fill = QColor();
    else if (m_x.hasAttr("fillcolor"))
        o.fill = vmlColor(m_x.attr("fillcolor"));
    if (builtIn == PictureFrame || (m_x.hasAttr("stroked") && !m_x.onOff("stroked")))
        o.lineColor = QColor();
    else if (m_x.hasAttr("strokecolor"))
        o.lineColor = vmlColor(m_x.attr("strokecolor"));
    if (m_x.hasAttr("strokeweight"))
        o.lineWidth = std::clamp(cssLength(m_x.attr("strokeweight")), 0, 20000);
    // A group's child space is its coordorigin and coordsize. Without coordsize it is 1000 × 1000
    // units, and a negative extent becomes 0.
    if (group) {
        const QPoint origin = pair(m_x.attr("coordorigin"), false);
        QPoint extent =
            m_x.hasAttr("coordsize") ? pair(m_x.attr("coordsize"), false) : QPoint(1000, 1000);
        o.childSpace = QRect(origin, QSize(std::max(0, extent.x()), std::max(0, extent.y())));
    }

    QString text;
    QTextCharFormat textFormat;
    const int d = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(d)) {
        // A textpath counts only when it has a string and its on attribute is absent or true. Its
        // style supplies the font family (quotes removed), weight and italics. A later textpath
        // replaces the text of an earlier one.
        if (m_x.is("textpath") && m_x.hasAttr("string") &&
            (!m_x.hasAttr("on") || m_x.onOff("on"))) {
            text = m_x.attr("string").toString();
            for (QStringView item : m_x.attr("style").split(u';')) {
                const qsizetype colon = item.indexOf(u':');
                const QStringView key = item.left(colon).trimmed();
                const QStringView value = item.mid(colon + 1).trimmed();
                if (key == u"font-family")
                    textFormat.setFontFamilies({value.toString().remove(u'"')});
                else if (key == u"font-weight")
                    textFormat.setFontWeight(value == u"bold" ? QFont::Bold : QFont::Normal);
                else if (key == u"font-style")
                    textFormat.setFontItalic(value == u"italic");
            }
        } else if (group && isShape(m_x)) {
            FloatingObject member;
            // Members are read recursively with member set and share this drawing, but neither
            // readStyle nor the wrap branch writes to it for members.
            readShape(&member, true, drawing);
            // A picture without its image keeps its place.
            if (member.frame.width() > 0 || member.frame.height() > 0)
                o.children.push_back(std::move(member));
        } else if (m_x.is("fill")) {
            readFill(shape);
        } else if (m_x.is("stroke")) {
            readStroke(shape);
        } else if (m_x.is("imagedata")) {
            // The image is looked up by relationship id within this part. The href is kept as a
            // link only when no image id or link resulted, the element has no id and the href is
            // non-empty; a note is then added through the reader.
            m_reader.readImage(m_part, m_x.attr("id"), QStringView(), shape);
            // A picture with no image of its own may name its file alone.
            if (o.imageId.isEmpty() && o.imageLink.isEmpty() && !m_x.hasAttr("id") &&
                !m_x.attr("href").isEmpty()) {
                o.imageLink = m_x.attr("href").toString();
                m_reader.note(QCoreApplication::translate(
                    "formats", "linked pictures (shown as empty frames)"));
            }
            // Word's washout: the gain and black level it writes for it.
            o.washout = m_x.hasAttr("gain") && m_x.hasAttr("blacklevel");
            // Any imagedata makes the shape a picture, which later loses its fill and outline.
            o.kind = FloatingObject::Kind::Picture;
        } else if (m_x.is("textbox")) {
            // inset lists left, top, right and bottom. A missing or blank entry keeps its default
            // of 144, 72, 144 or 72 twips (0.1 and 0.05 inch), and given entries are clamped to
            // 0..100000.
            const QList<QStringView> inset = m_x.attr("inset").split(u',');
            const int defaults[4] = {144, 72, 144, 72};
            int edges[4];
            for (int i = 0; i < 4; ++i)
                edges[i] = i < inset.size() && !inset[i].trimmed().isEmpty()
                               ? std::clamp(cssLength(inset[i]), 0, 100000)
                               : defaults[i];
            o.insets = QMargins(edges[0], edges[1], edges[2], edges[3]);
            const QStringView style = m_x.attr("style");
            o.growsWithText = style.contains(u"mso-fit-shape-to-text:t");
            // A vertical layout flows downward unless the alternative bottom-to-top flow is also
            // named.
            o.textFlow = !style.contains(u"layout-flow:vertical")               ? TextFlow::Across
                         : style.contains(u"mso-layout-flow-alt:bottom-to-top") ? TextFlow::Up
                                                                                : TextFlow::Down;
            const int t = m_x.depth();
            // Only the first txbxContent gets a story from the callback and makes the shape a text
            // box; later ones are stepped over.
            while (!m_reader.failed() && m_x.nextChild(t)) {
                if (m_x.is("txbxContent") && o.textBoxStory == 0) {
                    o.textBoxStory = m_textBox();
                    o.kind = FloatingObject::Kind::TextBox;
                }
            }
        } else if (m_x.is("wrap") && m_x.hasAttr("type") && !member) {
            const QStringView type = m_x.attr("type");
            // Read only for the outermost shape. "none" leaves no wrap value, and any unrecognised
            // type becomes square.
            drawing->wrap = type == u"topAndBottom" ? WrapType::TopAndBottom
                            : type == u"tight"      ? WrapType::Tight
                            : type == u"through"    ? WrapType::Through
                            : type == u"none"       ? std::optional<WrapType>()
                                                    : WrapType::Square;
        }
    }
    // This runs after all children, so a picture loses its fill and outline whatever its
    // attributes or fill and stroke children set. Textpath text becomes WordArt only when no real
    // text box was found; its box is the member's frame or the top-level size.
    if (o.kind == FloatingObject::Kind::Picture) {
        // A picture shows itself only.
        o.fill = QColor();
        o.lineColor = QColor();
    } else if (!text.isEmpty() && o.textBoxStory == 0) {
        readWordArt(shape, member ? QSizeF(o.frame.size()) : QSizeF(o.size), text, textFormat);
    }
}

void DocxVmlReader::readWordArt(FloatingObject *shape, const QSizeF &box, const QString &text,
                                QTextCharFormat format)
{
    FloatingObject &o = *shape;
    // The text is drawn in the shape's fill; the box itself shows nothing.
    QColor color = o.fill;
    // With a gradient of at least two stops, the two end colours' RGB values are averaged: black
    // to white gives (127, 127, 127).
    if (o.gradient.size() >= 2) {
        // A gradient shows as the colour between its ends.
        const QColor a = o.gradient.front().second, b = o.gradient.back().second;
        color =
            QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
    }
    // Without a valid colour the text is black. The shape's own fill, outline, gradient and insets
    // are then cleared, and its text is centred vertically.
    format.setForeground(color.isValid() ? color : QColor(Qt::black));
    o.fill = QColor();
    o.lineColor = QColor();
    o.gradient.clear();
    o.insets = QMargins();
    o.textAnchor = TextAnchor::Center;
    // At most 1000 characters are used, split into lines at newlines.
    const QStringList lines = text.left(1000).split(u'\n');
    if (format.fontFamilies().toStringList().isEmpty())
        format.setFontFamilies({QStringLiteral("Arial")});
    // Its size: as high as the box holds its lines; painting stretches
    // them over the box.
    QFont font(format.fontFamilies().toStringList().first());
    // The line height is measured at a 100-pixel size and divided by 100, giving the height per
    // unit of font size. The box height in twips divided by 20 gives points, shared among the
    // lines: a 1440-twip box with 2 lines and a line height of 1.2 gives 72 / 2 / 1.2 = 30 pt,
    // clamped to 1..1000.
    font.setPixelSize(100);
    const qreal lineHeight = QFontMetricsF(font).height() / 100;
    format.setFontPointSize(
        std::clamp(box.height() / 20 / qreal(lines.size()) / lineHeight, 1.0, 1000.0));
    o.stretchText = true;
    // A new text-box story receives the lines. The first line goes into the story's existing first
    // block, given zero top and bottom margins and the text format; each later line inserts a new
    // block with the same formats.
    o.textBoxStory = m_reader.document()->createStory(StoryKind::TextBox);
    QTextCursor c(m_reader.document()->story(o.textBoxStory));
    QTextBlockFormat block;
    block.setTopMargin(0);
    block.setBottomMargin(0);
    c.setBlockFormat(block);
    c.setBlockCharFormat(format);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            c.insertBlock(block, format);
        c.insertText(lines[i], format);
    }
    o.kind = FloatingObject::Kind::TextBox;
}

void DocxVmlReader::readFill(FloatingObject *shape)
{
    FloatingObject &o = *shape;
    // An on attribute set false removes the fill and skips the rest, including any gradient.
    if (m_x.hasAttr("on") && !m_x.onOff("on")) {
        o.fill = QColor();
        return;
    }
    if (m_x.hasAttr("color"))
        o.fill = vmlColor(m_x.attr("color"));
    // Opacity becomes the fill's alpha, clamped to 0..1, and only when the fill colour is valid:
    // "50%" or "32768f" gives half transparency.
    if (m_x.hasAttr("opacity") && o.fill.isValid())
        o.fill.setAlphaF(float(std::clamp(fraction(m_x.attr("opacity")), 0.0, 1.0)));
    const QStringView type = m_x.attr("type");
    const QColor second = vmlColor(m_x.attr("color2"));
    // A gradient needs a type starting with "gradient" and two valid colours. The stored angle is
    // 90 minus the VML angle, normalised into 0..360 and kept in 60000ths: angle 0 gives 5400000
    // and angle 90 gives 0.
    if (type.startsWith(u"gradient") && o.fill.isValid() && second.isValid()) {
        // From the fill colour at the top to the second colour, turned by
        // the angle.
        o.gradient = {{0, o.fill}, {1, second}};
        const double angle = m_x.attr("angle").toDouble();
        o.gradientAngle =
            int(std::fmod(90 - (std::isfinite(angle) ? angle : 0) + 360, 360) * 60000);
    }
}

void DocxVmlReader::readStroke(FloatingObject *shape)
{
    FloatingObject &o = *shape;
    // An on attribute set false removes the outline and skips the other stroke attributes.
    if (m_x.hasAttr("on") && !m_x.onOff("on")) {
        o.lineColor = QColor();
        return;
    }
    if (m_x.hasAttr("color"))
        o.lineColor = vmlColor(m_x.attr("color"));
    // The weight is a CSS length in twips, clamped to 0..20000.
    if (m_x.hasAttr("weight"))
        o.lineWidth = std::clamp(cssLength(m_x.attr("weight")), 0, 20000);
    if (m_x.hasAttr("dashstyle"))
        o.lineDash = dash(m_x.attr("dashstyle"));
    // startarrow sets the head end and endarrow the tail end, each with its own width and length
    // attributes.
    if (m_x.hasAttr("startarrow"))
        o.headEnd = arrow(m_x.attr("startarrow"), m_x.attr("startarrowwidth"),
                          m_x.attr("startarrowlength"));
    if (m_x.hasAttr("endarrow"))
        o.tailEnd =
            arrow(m_x.attr("endarrow"), m_x.attr("endarrowwidth"), m_x.attr("endarrowlength"));
}

} // namespace formats
