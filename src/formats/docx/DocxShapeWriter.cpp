/*
 * Writes a floating object as the DrawingML inside a drawing's a:graphic. writeGraphic is the
 * entry point: it picks the graphicData uri from the object's kind and hands off to writePicture,
 * writeShape or writeGroup with member false, or writes a chart reference. Groups recurse through
 * writeMember, which gives each member a fresh drawing id and passes member true, so its transform
 * uses its frame in the group's child space instead of the origin. Image, link and chart
 * relationships are registered through the DocxWriter for m_part, and a text box's paragraphs come
 * from the m_story callback. Lengths are kept in twips and turned into EMU as they are written.
 */
#include "DocxShapeWriter.h"

#include "DocxPropertiesWriter.h"
#include "DocxWriter.h"
#include "XmlWriter.h"

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

namespace {

// DrawingML lengths are EMU: 635 per twip.
QString emu(qint64 twips)
{
    // The product is taken in qint64, so large twip values do not overflow int; for example, 1440
    // twips (one inch) gives 914400.
    return QString::number(twips * 635);
}

QString number(qint64 value)
{
    return QString::number(value);
}

// Solid, and any value outside the listed cases, falls through to "solid"; writeLine only calls
// this for dashes other than Solid.
QString dashName(LineDash dash)
{
    switch (dash) {
    case LineDash::Dot:
        return u"dot"_s;
    case LineDash::Dash:
        return u"dash"_s;
    case LineDash::LargeDash:
        return u"lgDash"_s;
    case LineDash::DashDot:
        return u"dashDot"_s;
    case LineDash::LargeDashDot:
        return u"lgDashDot"_s;
    case LineDash::LargeDashDotDot:
        return u"lgDashDotDot"_s;
    case LineDash::SystemDash:
        return u"sysDash"_s;
    case LineDash::SystemDot:
        return u"sysDot"_s;
    case LineDash::SystemDashDot:
        return u"sysDashDot"_s;
    case LineDash::SystemDashDotDot:
        return u"sysDashDotDot"_s;
    case LineDash::Solid:
        break;
    }
    return u"solid"_s;
}

// None and unlisted values give "none", but writeLine skips ends of type None before calling this.
QString endType(LineEnd::Type type)
{
    switch (type) {
    case LineEnd::Type::Triangle:
        return u"triangle"_s;
    case LineEnd::Type::Stealth:
        return u"stealth"_s;
    case LineEnd::Type::Diamond:
        return u"diamond"_s;
    case LineEnd::Type::Oval:
        return u"oval"_s;
    case LineEnd::Type::Arrow:
        return u"arrow"_s;
    case LineEnd::Type::None:
        break;
    }
    return u"none"_s;
}

// Clamps the size into three steps: 0 or below gives "sm", 1 gives "med", and 2 or above gives
// "lg" (so -1 gives "sm" and 3 gives "lg").
QString endSize(int size)
{
    return size <= 0 ? u"sm"_s : size >= 2 ? u"lg"_s : u"med"_s;
}

// Normal maps to "norm", although writeGeometry writes the fill attribute only for values other
// than Normal.
QString pathFill(GeometryDefinition::PathFill fill)
{
    using F = GeometryDefinition::PathFill;
    switch (fill) {
    case F::None:
        return u"none"_s;
    case F::Lighten:
        return u"lighten"_s;
    case F::LightenLess:
        return u"lightenLess"_s;
    case F::Darken:
        return u"darken"_s;
    case F::DarkenLess:
        return u"darkenLess"_s;
    case F::Normal:
        break;
    }
    return u"norm"_s;
}

// These are the graphicData uri values that writeGraphic chooses by kind; ChartUri is also bound
// to the "c" prefix for c:chart.
const QString PictureUri = u"http://schemas.openxmlformats.org/drawingml/2006/picture"_s;
const QString ShapeUri = u"http://schemas.microsoft.com/office/word/2010/wordprocessingShape"_s;
const QString ChartUri = u"http://schemas.openxmlformats.org/drawingml/2006/chart"_s;
const QString GroupUri = u"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"_s;

} // namespace

// The writer and the XML writer are held by reference, so both must outlive this object; the part
// name selects where relationships are registered.
DocxShapeWriter::DocxShapeWriter(DocxWriter &writer, XmlWriter &xml, const QString &part,
                                 std::function<void(int)> story)
    : m_writer(writer), m_w(xml), m_part(part), m_story(std::move(story))
{
}

void DocxShapeWriter::writeGraphic(const FloatingObject &object, int id)
{
    m_w.writeStartElement(u"a:graphic"_s);
    m_w.writeStartElement(u"a:graphicData"_s);
    // Each case writes the uri attribute before calling into the writers, because attributes must
    // go on a:graphicData before its first child is started.
    switch (object.kind) {
    case FloatingObject::Kind::Picture:
        m_w.writeAttribute(u"uri"_s, PictureUri);
        writePicture(object, id, false);
        break;
    case FloatingObject::Kind::TextBox:
    case FloatingObject::Kind::Shape:
        m_w.writeAttribute(u"uri"_s, ShapeUri);
        writeShape(object, id, false);
        break;
    case FloatingObject::Kind::Group:
        m_w.writeAttribute(u"uri"_s, GroupUri);
        writeGroup(object, id, false);
        break;
    case FloatingObject::Kind::Chart:
        m_w.writeAttribute(u"uri"_s, ChartUri);
        m_w.writeEmptyElement(u"c:chart"_s);
        m_w.writeNamespace(ChartUri, u"c"_s);
        // An object of kind Chart that has no chart data still gets an r:id attribute, written
        // empty.
        m_w.writeAttribute(u"r:id"_s, object.chart
                                          ? m_writer.chartRelationship(m_part, *object.chart)
                                          : QString());
        break;
    }
    m_w.writeEndElement();
    m_w.writeEndElement();
}

void DocxShapeWriter::writeMember(const FloatingObject &member)
{
    // Each member draws its own id, so ids inside a group differ from the id of the drawing that
    // holds them.
    const int id = m_writer.nextDrawingId();
    switch (member.kind) {
    case FloatingObject::Kind::Picture:
        writePicture(member, id, true);
        break;
    case FloatingObject::Kind::TextBox:
    case FloatingObject::Kind::Shape:
        writeShape(member, id, true);
        break;
    case FloatingObject::Kind::Group:
        writeGroup(member, id, true);
        break;
    case FloatingObject::Kind::Chart:
        break; // groups hold no charts we read
    }
}

void DocxShapeWriter::writePicture(const FloatingObject &picture, int id, bool member)
{
    m_w.writeStartElement(u"pic:pic"_s);
    m_w.writeStartElement(u"pic:nvPicPr"_s);
    m_w.writeEmptyElement(u"pic:cNvPr"_s);
    m_w.writeAttribute(u"id"_s, number(id));
    // The name is always built from the id (for example, "Picture 12"), whatever name the object
    // carries.
    m_w.writeAttribute(u"name"_s, u"Picture "_s + number(id));
    m_w.writeEmptyElement(u"pic:cNvPicPr"_s);
    m_w.writeEndElement();
    m_w.writeStartElement(u"pic:blipFill"_s);
    // A linked picture names its file; one whose image was not read names
    // nothing and keeps its place.
    m_w.writeStartElement(u"a:blip"_s);
    // An empty relationship means no r:embed is written; a picture can carry both r:embed and
    // r:link.
    const QString embedded = m_writer.imageRelationship(m_part, picture.imageId);
    if (!embedded.isEmpty())
        m_w.writeAttribute(u"r:embed"_s, embedded);
    if (!picture.imageLink.isEmpty())
        m_w.writeAttribute(u"r:link"_s,
                           m_writer.relationship(m_part, u"image"_s, picture.imageLink, true));
    // The washout is written as a luminance effect inside a:blip, which is why it comes before the
    // blip is closed.
    if (picture.washout) {
        m_w.writeEmptyElement(u"a:lum"_s);
        m_w.writeAttribute(u"bright"_s, u"70000"_s);
        m_w.writeAttribute(u"contrast"_s, u"-70000"_s);
    }
    m_w.writeEndElement();
    // Stretches the image over the picture's whole frame.
    m_w.writeStartElement(u"a:stretch"_s);
    m_w.writeEmptyElement(u"a:fillRect"_s);
    m_w.writeEndElement();
    m_w.writeEndElement();
    m_w.writeStartElement(u"pic:spPr"_s);
    writeTransform(picture, member);
    // A default geometry has no custom definition and an empty preset, so writeGeometry writes
    // prstGeom "rect".
    writeGeometry(ShapeGeometry());
    m_w.writeEndElement();
    m_w.writeEndElement();
}

void DocxShapeWriter::writeShape(const FloatingObject &shape, int id, bool member)
{
    const bool text = shape.kind == FloatingObject::Kind::TextBox;
    m_w.writeStartElement(u"wps:wsp"_s);
    // Only a group member writes its own cNvPr here; when the name is empty it becomes "Shape"
    // plus the id (for example, "Shape 7").
    if (member) {
        m_w.writeEmptyElement(u"wps:cNvPr"_s);
        m_w.writeAttribute(u"id"_s, number(id));
        m_w.writeAttribute(u"name"_s, shape.name.isEmpty() ? u"Shape "_s + number(id) : shape.name);
    }
    m_w.writeEmptyElement(u"wps:cNvSpPr"_s);
    // txBox is set only for a text box whose geometry is a plain rectangle; a text box with
    // another outline is written as a shape with text.
    if (text && shape.geometry.isRectangle())
        m_w.writeAttribute(u"txBox"_s, u"1"_s);
    m_w.writeStartElement(u"wps:spPr"_s);
    // The calls follow the spPr sequence: transform, geometry, fill, then outline.
    writeTransform(shape, member);
    writeGeometry(shape.geometry);
    writeFill(shape.fill, shape.gradient, shape.gradientAngle);
    writeLine(shape);
    m_w.writeEndElement();
    // The story's paragraphs are written between the w:txbxContent tags by the callback; bodyPr
    // follows for every shape, with or without text.
    if (text) {
        m_w.writeStartElement(u"wps:txbx"_s);
        m_w.writeStartElement(u"w:txbxContent"_s);
        m_story(shape.textBoxStory);
        m_w.writeEndElement();
        m_w.writeEndElement();
    }
    writeBody(shape);
    m_w.writeEndElement();
}

void DocxShapeWriter::writeGroup(const FloatingObject &group, int id, bool member)
{
    // The drawing's own group is wpg:wgp, while a nested group is wpg:grpSp and carries a cNvPr
    // with "Group" plus its id as its fallback name.
    m_w.writeStartElement(member ? u"wpg:grpSp"_s : u"wpg:wgp"_s);
    if (member) {
        m_w.writeEmptyElement(u"wpg:cNvPr"_s);
        m_w.writeAttribute(u"id"_s, number(id));
        m_w.writeAttribute(u"name"_s, group.name.isEmpty() ? u"Group "_s + number(id) : group.name);
    }
    m_w.writeEmptyElement(u"wpg:cNvGrpSpPr"_s);
    m_w.writeStartElement(u"wpg:grpSpPr"_s);
    writeTransform(group, member);
    m_w.writeEndElement();
    // Members are written in list order, and a member that is itself a group recurses through
    // writeMember.
    for (const FloatingObject &child : group.children)
        writeMember(child);
    m_w.writeEndElement();
}

void DocxShapeWriter::writeTransform(const FloatingObject &o, bool member)
{
    m_w.writeStartElement(u"a:xfrm"_s);
    // Rotation is written as stored and left out when it is zero; flips appear only when set.
    if (o.rotation != 0)
        m_w.writeAttribute(u"rot"_s, number(o.rotation));
    if (o.flipHorizontal)
        m_w.writeAttribute(u"flipH"_s, u"1"_s);
    if (o.flipVertical)
        m_w.writeAttribute(u"flipV"_s, u"1"_s);
    // For example, a top-level object 2880 by 1440 twips is written with an offset of 0,0 and an
    // extent of 1828800 by 914400 EMU.
    const QRect box = member ? o.frame : QRect(QPoint(0, 0), o.size);
    m_w.writeEmptyElement(u"a:off"_s);
    m_w.writeAttribute(u"x"_s, emu(box.x()));
    m_w.writeAttribute(u"y"_s, emu(box.y()));
    m_w.writeEmptyElement(u"a:ext"_s);
    m_w.writeAttribute(u"cx"_s, emu(box.width()));
    m_w.writeAttribute(u"cy"_s, emu(box.height()));
    // A group also states its child space, and its members' frames are measured in that space.
    if (o.kind == FloatingObject::Kind::Group) {
        m_w.writeEmptyElement(u"a:chOff"_s);
        m_w.writeAttribute(u"x"_s, emu(o.childSpace.x()));
        m_w.writeAttribute(u"y"_s, emu(o.childSpace.y()));
        m_w.writeEmptyElement(u"a:chExt"_s);
        m_w.writeAttribute(u"cx"_s, emu(o.childSpace.width()));
        m_w.writeAttribute(u"cy"_s, emu(o.childSpace.height()));
    }
    m_w.writeEndElement();
}

void DocxShapeWriter::writeGeometry(const ShapeGeometry &geometry)
{
    using C = GeometryDefinition::Command;
    if (!geometry.custom) {
        m_w.writeStartElement(u"a:prstGeom"_s);
        // An empty preset falls back to "rect"; each adjust becomes a formula such as "val 5000"
        // for a value of 5000.
        m_w.writeAttribute(u"prst"_s, geometry.preset.isEmpty() ? u"rect"_s : geometry.preset);
        m_w.writeStartElement(u"a:avLst"_s);
        for (const GeometryDefinition::Adjust &a : geometry.adjusts) {
            m_w.writeEmptyElement(u"a:gd"_s);
            m_w.writeAttribute(u"name"_s, a.name);
            m_w.writeAttribute(u"fmla"_s, u"val "_s + number(a.value));
        }
        m_w.writeEndElement();
        m_w.writeEndElement();
        return;
    }
    const GeometryDefinition &g = *geometry.custom;
    m_w.writeStartElement(u"a:custGeom"_s);
    // The adjust list and the guide list share one loop, and each writes its formulas exactly as
    // stored.
    const std::pair<QString, const QList<GeometryDefinition::Guide> *> lists[] = {
        {u"a:avLst"_s, &g.adjusts()}, {u"a:gdLst"_s, &g.guides()}};
    for (const auto &[name, guides] : lists) {
        m_w.writeStartElement(name);
        for (const GeometryDefinition::Guide &guide : *guides) {
            m_w.writeEmptyElement(u"a:gd"_s);
            m_w.writeAttribute(u"name"_s, guide.name);
            m_w.writeAttribute(u"fmla"_s, guide.formula);
        }
        m_w.writeEndElement();
    }
    // Handle and connection lists are always written empty.
    m_w.writeEmptyElement(u"a:ahLst"_s);
    m_w.writeEmptyElement(u"a:cxnLst"_s);
    const QStringList rect = g.textRect();
    // The text rectangle is written only when exactly four strings are present, taken in left,
    // top, right, bottom order.
    if (rect.size() == 4) {
        m_w.writeEmptyElement(u"a:rect"_s);
        m_w.writeAttribute(u"l"_s, rect[0]);
        m_w.writeAttribute(u"t"_s, rect[1]);
        m_w.writeAttribute(u"r"_s, rect[2]);
        m_w.writeAttribute(u"b"_s, rect[3]);
    }
    m_w.writeStartElement(u"a:pathLst"_s);
    for (const GeometryDefinition::Path &path : g.paths()) {
        m_w.writeStartElement(u"a:path"_s);
        // Width and height at zero or below are left out; the stroke attribute appears only when
        // the stroke is turned off.
        if (path.width > 0)
            m_w.writeAttribute(u"w"_s, number(path.width));
        if (path.height > 0)
            m_w.writeAttribute(u"h"_s, number(path.height));
        if (path.fill != GeometryDefinition::PathFill::Normal)
            m_w.writeAttribute(u"fill"_s, pathFill(path.fill));
        if (!path.stroke)
            m_w.writeAttribute(u"stroke"_s, u"0"_s);
        for (const C &c : path.commands) {
            // The command kind indexes this table directly, so the kinds must be 0 to 5 in this
            // order.
            static const char16_t *const names[] = {u"a:moveTo",    u"a:lnTo",       u"a:arcTo",
                                                    u"a:quadBezTo", u"a:cubicBezTo", u"a:close"};
            const QString name = QString::fromUtf16(names[c.kind]);
            if (c.kind == C::Close) {
                m_w.writeEmptyElement(name);
            } else if (c.kind == C::ArcTo) {
                m_w.writeEmptyElement(name);
                const char16_t *const attributes[] = {u"wR", u"hR", u"stAng", u"swAng"};
                // An arc takes up to four arguments as attributes; any arguments past the fourth
                // are ignored.
                for (qsizetype i = 0; i < c.args.size() && i < 4; ++i)
                    m_w.writeAttribute(QString::fromUtf16(attributes[i]), c.args[i]);
            } else {
                m_w.writeStartElement(name);
                // Arguments are read in x,y pairs, and an odd last one is dropped: five arguments
                // give two a:pt elements.
                for (qsizetype i = 0; i + 1 < c.args.size(); i += 2) {
                    m_w.writeEmptyElement(u"a:pt"_s);
                    m_w.writeAttribute(u"x"_s, c.args[i]);
                    m_w.writeAttribute(u"y"_s, c.args[i + 1]);
                }
                m_w.writeEndElement();
            }
        }
        m_w.writeEndElement();
    }
    m_w.writeEndElement();
    m_w.writeEndElement();
}

void DocxShapeWriter::writeColor(const QColor &color)
{
    m_w.writeStartElement(u"a:srgbClr"_s);
    m_w.writeAttribute(u"val"_s, DocxPropertiesWriter::color(color));
    // Alpha is written only when the color is not opaque; for example, an alphaF of 0.5 gives
    // 50000.
    if (color.alpha() < 255) {
        m_w.writeEmptyElement(u"a:alpha"_s);
        m_w.writeAttribute(u"val"_s, number(qRound(color.alphaF() * 100000)));
    }
    m_w.writeEndElement();
}

void DocxShapeWriter::writeFill(const QColor &color, const QGradientStops &gradient, int angle)
{
    // A gradient needs at least two stops, so a single stop falls back to the solid color; a
    // position of 0.25 becomes 25000.
    if (gradient.size() >= 2) {
        m_w.writeStartElement(u"a:gradFill"_s);
        m_w.writeStartElement(u"a:gsLst"_s);
        for (const QGradientStop &stop : gradient) {
            m_w.writeStartElement(u"a:gs"_s);
            m_w.writeAttribute(u"pos"_s, number(qRound(stop.first * 100000)));
            writeColor(stop.second);
            m_w.writeEndElement();
        }
        m_w.writeEndElement();
        // Every gradient is written as linear, with the angle passed through unchanged and no
        // scaling.
        m_w.writeEmptyElement(u"a:lin"_s);
        m_w.writeAttribute(u"ang"_s, number(angle));
        m_w.writeAttribute(u"scaled"_s, u"0"_s);
        m_w.writeEndElement();
    } else if (color.isValid()) {
        m_w.writeStartElement(u"a:solidFill"_s);
        writeColor(color);
        m_w.writeEndElement();
    } else {
        m_w.writeEmptyElement(u"a:noFill"_s);
    }
}

void DocxShapeWriter::writeLine(const FloatingObject &shape)
{
    m_w.writeStartElement(u"a:ln"_s);
    // A missing color or a width of zero or below writes an explicit noFill, so the outline is
    // hidden rather than left to defaults.
    if (!shape.lineColor.isValid() || shape.lineWidth <= 0) {
        m_w.writeEmptyElement(u"a:noFill"_s);
        m_w.writeEndElement();
        return;
    }
    // For example, 20 twips of width becomes w="12700".
    m_w.writeAttribute(u"w"_s, emu(shape.lineWidth));
    // With no gradient stops and a color already checked as valid, this always writes a solidFill.
    writeFill(shape.lineColor, {}, 0);
    if (shape.lineDash != LineDash::Solid) {
        m_w.writeEmptyElement(u"a:prstDash"_s);
        m_w.writeAttribute(u"val"_s, dashName(shape.lineDash));
    }
    // The head end is written before the tail end, and any end of type None is skipped.
    const std::pair<QString, const LineEnd *> ends[] = {{u"a:headEnd"_s, &shape.headEnd},
                                                        {u"a:tailEnd"_s, &shape.tailEnd}};
    for (const auto &[name, end] : ends) {
        if (end->type == LineEnd::Type::None)
            continue;
        m_w.writeEmptyElement(name);
        m_w.writeAttribute(u"type"_s, endType(end->type));
        m_w.writeAttribute(u"w"_s, endSize(end->width));
        m_w.writeAttribute(u"len"_s, endSize(end->length));
    }
    m_w.writeEndElement();
}

void DocxShapeWriter::writeBody(const FloatingObject &shape)
{
    m_w.writeStartElement(u"wps:bodyPr"_s);
    // Text rotation and square wrapping are always written with these fixed values; only flow,
    // insets, anchor, warp and autofit vary by shape.
    m_w.writeAttribute(u"rot"_s, u"0"_s);
    m_w.writeAttribute(u"vert"_s, shape.textFlow == TextFlow::Down ? u"vert"_s
                                  : shape.textFlow == TextFlow::Up ? u"vert270"_s
                                                                   : u"horz"_s);
    m_w.writeAttribute(u"wrap"_s, u"square"_s);
    m_w.writeAttribute(u"lIns"_s, emu(shape.insets.left()));
    m_w.writeAttribute(u"tIns"_s, emu(shape.insets.top()));
    m_w.writeAttribute(u"rIns"_s, emu(shape.insets.right()));
    m_w.writeAttribute(u"bIns"_s, emu(shape.insets.bottom()));
    m_w.writeAttribute(u"anchor"_s, shape.textAnchor == TextAnchor::Center   ? u"ctr"_s
                                    : shape.textAnchor == TextAnchor::Bottom ? u"b"_s
                                                                             : u"t"_s);
    if (shape.stretchText) {
        // WordArt's plain text, stretched over the shape.
        m_w.writeAttribute(u"fromWordArt"_s, u"1"_s);
        m_w.writeStartElement(u"a:prstTxWarp"_s);
        m_w.writeAttribute(u"prst"_s, u"textPlain"_s);
        m_w.writeEmptyElement(u"a:avLst"_s);
        m_w.writeEndElement();
    }
    // The autofit choice is the last child of bodyPr, so it follows any text warp.
    m_w.writeEmptyElement(shape.growsWithText ? u"a:spAutoFit"_s : u"a:noAutofit"_s);
    m_w.writeEndElement();
}

} // namespace formats
