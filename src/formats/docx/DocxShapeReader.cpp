/*
 * Reads DrawingML shapes, pictures and groups from a drawing part into FloatingObject records,
 * walking the shared XmlScanner one element at a time. readShape, readPicture and readGroup
 * dispatch on child elements to readProperties (transform, geometry, fill, outline), readStyle
 * (theme references), readBody (insets, anchoring, text flow) and the text readers. A Look records
 * what spPr stated itself, so that a style element read after it does not override those choices.
 * m_textFrame and m_textColor are state shared between calls: readShape clears the text frame that
 * readGroup inspects after each member, and the colour from the latest fontRef is the one
 * readTextBody uses.
 */
#include "DocxShapeReader.h"

#include "DocxDrawingTextReader.h"
#include "DocxReader.h"
#include "DrawingColors.h"
#include "XmlScanner.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

namespace formats {

using namespace richedit;

namespace {

// Maps a headEnd or tailEnd element; a missing or unknown type gives None, and both sizes map "sm"
// to 0, "lg" to 2 and anything else, including an absent attribute, to 1.
LineEnd lineEnd(const XmlScanner &x)
{
    const QStringView t = x.attr("type");
    LineEnd e;
    e.type = t == u"triangle"  ? LineEnd::Type::Triangle
             : t == u"stealth" ? LineEnd::Type::Stealth
             : t == u"diamond" ? LineEnd::Type::Diamond
             : t == u"oval"    ? LineEnd::Type::Oval
             : t == u"arrow"   ? LineEnd::Type::Arrow
                               : LineEnd::Type::None;
    auto size = [](QStringView v) { return v == u"sm" ? 0 : v == u"lg" ? 2 : 1; };
    e.width = size(x.attr("w"));
    e.length = size(x.attr("len"));
    return e;
}

// A linear search of a small table; "solid", an empty value or any unknown name falls through to
// Solid.
LineDash lineDash(QStringView v)
{
    static const struct
    {
        const char *name;
        LineDash dash;
    } table[] = {{"dot", LineDash::Dot},
                 {"dash", LineDash::Dash},
                 {"lgDash", LineDash::LargeDash},
                 {"dashDot", LineDash::DashDot},
                 {"lgDashDot", LineDash::LargeDashDot},
                 {"lgDashDotDot", LineDash::LargeDashDotDot},
                 {"sysDash", LineDash::SystemDash},
                 {"sysDot", LineDash::SystemDot},
                 {"sysDashDot", LineDash::SystemDashDot},
                 {"sysDashDotDot", LineDash::SystemDashDotDot}};
    for (const auto &e : table) {
        if (v == QLatin1String(e.name))
            return e.dash;
    }
    return LineDash::Solid;
}

// An absent attribute or "norm" falls through to Normal.
GeometryDefinition::PathFill pathFill(QStringView fill)
{
    using F = GeometryDefinition::PathFill;
    return fill == u"none"          ? F::None
           : fill == u"lighten"     ? F::Lighten
           : fill == u"lightenLess" ? F::LightenLess
           : fill == u"darken"      ? F::Darken
           : fill == u"darkenLess"  ? F::DarkenLess
                                    : F::Normal;
}

} // namespace

// The reader and scanner are held by reference and must outlive this object; textBox is called to
// read a w:txbxContent and returns the story it created.
DocxShapeReader::DocxShapeReader(DocxReader &reader, XmlScanner &x, const QString &part,
                                 std::function<int()> textBox)
    : m_reader(reader), m_x(x), m_part(part), m_textBox(std::move(textBox))
{
}

// 635 EMU make one twip (914400 per inch, 1440 twips per inch); division truncates toward zero, so
// 1270 gives 2, 634 gives 0 and -700 gives -1, and the clamp keeps huge values inside int.
int DocxShapeReader::emuToTwips(qint64 emu)
{
    return int(std::clamp<qint64>(emu / 635, -1'000'000'000, 1'000'000'000));
}

// The theme is passed so that scheme colours can be resolved; the placeholder is forwarded
// unchanged.
QColor DocxShapeReader::readColor(const QColor &placeholder)
{
    return DrawingColors::read(m_x, m_reader.theme(), placeholder);
}

void DocxShapeReader::readShape(FloatingObject *shape)
{
    FloatingObject &o = *shape;
    o.kind = FloatingObject::Kind::Shape;
    // Cleared per shape so that a txXfrm of an earlier shape cannot make readGroup split this one.
    m_textFrame = QRect();
    // A shape shows no fill or outline unless it states one.
    o.fill = QColor();
    o.lineColor = QColor();
    // All flags start false; readProperties sets them for what spPr fills or outlines itself.
    Look look;
    const int d = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(d)) {
        if (m_x.is("spPr")) {
            readProperties(shape, &look);
        } else if (m_x.is("style")) {
            readStyle(shape, look);
        } else if (m_x.is("bodyPr")) {
            readBody(shape);
        } else if (m_x.is("cNvPr") || m_x.is("nvSpPr") || m_x.is("nvCxnSpPr")) {
            readNames(shape);
        } else if (m_x.is("txBody")) {
            readTextBody(shape);
        } else if (m_x.is("txXfrm")) {
            // Read into a scratch object so that the shape's own frame, rotation and flips stay
            // untouched; only the text box's frame is kept.
            FloatingObject text;
            readTransform(&text);
            m_textFrame = text.frame;
        } else if (m_x.is("txbx")) {
            const int t = m_x.depth();
            while (!m_reader.failed() && m_x.nextChild(t)) {
                // Only the first txbxContent creates a story; any later one is passed over.
                if (m_x.is("txbxContent") && o.textBoxStory == 0) {
                    o.textBoxStory = m_textBox();
                    o.kind = FloatingObject::Kind::TextBox;
                }
            }
        }
    }
}

// The story is created before the text is read; it is attached only when the shape has no text box
// story yet.
void DocxShapeReader::readTextBody(FloatingObject *shape)
{
    // The text of a diagram's shape: DrawingML paragraphs in the theme's
    // body font, 18 points, in the colour the shape's style gives.
    FloatingObject &o = *shape;
    QTextCharFormat base;
    base.setFontFamilies({m_reader.theme().minor});
    base.setFontPointSize(18);
    // Black when no fontRef has given a colour.
    base.setForeground(m_textColor.isValid() ? m_textColor : QColor(Qt::black));
    const int story = m_reader.document()->createStory(StoryKind::TextBox);
    DocxDrawingTextReader text(m_reader, m_x, story, base);
    const int d = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(d)) {
        if (m_x.is("bodyPr"))
            readBody(shape);
        else if (m_x.is("p"))
            text.readParagraph();
    }
    if (o.textBoxStory == 0) {
        o.textBoxStory = story;
        o.kind = FloatingObject::Kind::TextBox;
    }
}

// cNvPr carries the names directly; the wrapper elements are searched one level down and recurse
// into their cNvPr.
void DocxShapeReader::readNames(FloatingObject *object)
{
    if (m_x.is("cNvPr")) {
        object->name = m_x.attr("name").toString();
        object->description = m_x.attr("descr").toString();
        return;
    }
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (m_x.is("cNvPr"))
            readNames(object);
    }
}

// Each blip's image goes through readImage with both the embedded part and the external link, and
// the last lum element seen decides washout.
void DocxShapeReader::readPicture(FloatingObject *picture)
{
    FloatingObject &o = *picture;
    o.kind = FloatingObject::Kind::Picture;
    o.fill = QColor();
    o.lineColor = QColor();
    Look look;
    const int d = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(d)) {
        if (m_x.is("blipFill")) {
            const int f = m_x.depth();
            while (m_x.nextChild(f)) {
                if (!m_x.is("blip"))
                    continue;
                m_reader.readImage(m_part, m_x.attr("embed"), m_x.attr("link"), picture);
                const int b = m_x.depth();
                while (m_x.nextChild(b)) {
                    // Word's washout: brightness and contrast at these values.
                    if (m_x.is("lum"))
                        o.washout =
                            m_x.intAttr("bright") >= 70000 && m_x.intAttr("contrast") <= -70000;
                }
            }
        } else if (m_x.is("spPr")) {
            readProperties(picture, &look);
        } else if (m_x.is("nvPicPr")) {
            readNames(picture);
        }
    }
}

// Nested groups recurse; each member is a fresh FloatingObject read by the reader that matches its
// element, and unknown elements are skipped.
void DocxShapeReader::readGroup(FloatingObject *group)
{
    FloatingObject &o = *group;
    o.kind = FloatingObject::Kind::Group;
    o.fill = QColor();
    o.lineColor = QColor();
    Look look;
    const int d = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(d)) {
        FloatingObject member;
        // The group's own properties, including its xfrm with chOff and chExt, which fill
        // childSpace because kind is already Group here.
        if (m_x.is("grpSpPr")) {
            readProperties(group, &look);
            continue;
        }
        if (m_x.is("wsp") || m_x.is("sp") || m_x.is("cxnSp"))
            readShape(&member);
        else if (m_x.is("pic"))
            readPicture(&member);
        else if (m_x.is("grpSp"))
            readGroup(&member);
        else
            continue;
        // A member without a box is left out; a picture without its image
        // keeps its place.
        if (member.frame.width() <= 0 && member.frame.height() <= 0)
            continue;
        member.size = member.frame.size();
        // Text in a box of its own (a diagram's label beside its shape) is
        // a member of its own, over the shape.
        if (member.kind == FloatingObject::Kind::TextBox && m_textFrame.isValid() &&
            m_textFrame != member.frame) {
            // The label copies the story, insets and anchoring, then loses geometry, fill,
            // outline, gradient, rotation and flips so that only its text is drawn; the member
            // becomes a plain shape without text.
            FloatingObject label = member;
            label.geometry = ShapeGeometry();
            label.fill = QColor();
            label.lineColor = QColor();
            label.gradient.clear();
            label.rotation = 0;
            label.flipHorizontal = label.flipVertical = false;
            label.frame = m_textFrame;
            label.size = m_textFrame.size();
            member.kind = FloatingObject::Kind::Shape;
            member.textBoxStory = 0;
            o.children.push_back(std::move(member));
            o.children.push_back(std::move(label));
            continue;
        }
        o.children.push_back(std::move(member));
    }
}

// rot is in 60000ths of a degree; the remainder keeps the sign, so 23400000 (390°) becomes 1800000
// (30°) and -5400000 stays as it is. An absent flipH or flipV means no flip.
void DocxShapeReader::readTransform(FloatingObject *shape)
{
    FloatingObject &o = *shape;
    o.rotation = int(m_x.attr("rot").toLongLong() % (360LL * 60000));
    o.flipHorizontal = m_x.hasAttr("flipH") && m_x.onOff("flipH");
    o.flipVertical = m_x.hasAttr("flipV") && m_x.onOff("flipV");
    QPoint offset, childOffset;
    QSize extent, childExtent;
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        // Every child yields both a point and a size; the element name decides which one is kept.
        const QPoint p(emuToTwips(m_x.attr("x").toLongLong()),
                       emuToTwips(m_x.attr("y").toLongLong()));
        // Sizes are never negative; a damaged one is an empty box.
        const QSize s(std::max(0, emuToTwips(m_x.attr("cx").toLongLong())),
                      std::max(0, emuToTwips(m_x.attr("cy").toLongLong())));
        if (m_x.is("off"))
            offset = p;
        else if (m_x.is("ext"))
            extent = s;
        else if (m_x.is("chOff"))
            childOffset = p;
        else if (m_x.is("chExt"))
            childExtent = s;
    }
    // A missing off or ext leaves the origin or an empty size.
    o.frame = QRect(offset, extent);
    if (o.kind == FloatingObject::Kind::Group)
        o.childSpace = QRect(childOffset, childExtent);
}

// Fill elements sit directly in spPr; readFill returns false for any other element, so unknown
// children are skipped.
void DocxShapeReader::readProperties(FloatingObject *shape, Look *look)
{
    FloatingObject &o = *shape;
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (m_x.is("xfrm")) {
            readTransform(shape);
        } else if (m_x.is("prstGeom")) {
            o.geometry = ShapeGeometry();
            o.geometry.preset = m_x.attr("prst").toString();
            const int g = m_x.depth();
            while (m_x.nextChild(g)) {
                if (!m_x.is("avLst"))
                    continue;
                const int a = m_x.depth();
                while (m_x.nextChild(a)) {
                    const QStringView formula = m_x.attr("fmla").trimmed();
                    // A shape's adjust values are plain numbers ("val 25000").
                    if (m_x.is("gd") && formula.startsWith(u"val "))
                        o.geometry.adjusts.append(
                            {m_x.attr("name").toString(), formula.mid(4).trimmed().toLongLong()});
                }
            }
        } else if (m_x.is("custGeom")) {
            readCustomGeometry(&o.geometry);
        } else if (m_x.is("ln")) {
            readLine(shape, look);
        } else if (readFill(&o.fill, &o.gradient, &o.gradientAngle)) {
            look->fill = true;
        }
    }
}

// Formulas, text rectangle and path arguments are kept as strings for GeometryDefinition to
// evaluate later.
void DocxShapeReader::readCustomGeometry(ShapeGeometry *geometry)
{
    using C = GeometryDefinition::Command;
    auto custom = std::make_shared<GeometryDefinition>();
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (m_x.is("avLst") || m_x.is("gdLst")) {
            const bool adjust = m_x.is("avLst");
            const int g = m_x.depth();
            while (m_x.nextChild(g)) {
                if (!m_x.is("gd"))
                    continue;
                const QString name = m_x.attr("name").toString();
                const QString formula = m_x.attr("fmla").toString();
                if (adjust)
                    custom->addAdjust(name, formula);
                else
                    custom->addGuide(name, formula);
            }
        } else if (m_x.is("rect")) {
            custom->setTextRect(m_x.attr("l").toString(), m_x.attr("t").toString(),
                                m_x.attr("r").toString(), m_x.attr("b").toString());
        } else if (m_x.is("pathLst")) {
            const int l = m_x.depth();
            while (m_x.nextChild(l)) {
                if (!m_x.is("path"))
                    continue;
                GeometryDefinition::Path path;
                // Path sizes below zero become 0; stroke is on unless the attribute says
                // otherwise.
                path.width = std::max<qint64>(0, m_x.attr("w").toLongLong());
                path.height = std::max<qint64>(0, m_x.attr("h").toLongLong());
                path.fill = pathFill(m_x.attr("fill"));
                path.stroke = !m_x.hasAttr("stroke") || m_x.onOff("stroke");
                const int p = m_x.depth();
                while (m_x.nextChild(p)) {
                    C c;
                    if (m_x.is("close")) {
                        c.kind = C::Close;
                    } else if (m_x.is("arcTo")) {
                        c.kind = C::ArcTo;
                        c.args = {m_x.attr("wR").toString(), m_x.attr("hR").toString(),
                                  m_x.attr("stAng").toString(), m_x.attr("swAng").toString()};
                    } else if (m_x.is("moveTo") || m_x.is("lnTo") || m_x.is("quadBezTo") ||
                               m_x.is("cubicBezTo")) {
                        c.kind = m_x.is("moveTo")      ? C::MoveTo
                                 : m_x.is("lnTo")      ? C::LineTo
                                 : m_x.is("quadBezTo") ? C::QuadBezTo
                                                       : C::CubicBezTo;
                        const int q = m_x.depth();
                        while (m_x.nextChild(q)) {
                            if (m_x.is("pt"))
                                c.args << m_x.attr("x").toString() << m_x.attr("y").toString();
                        }
                    } else {
                        // Unknown path commands are not appended.
                        continue;
                    }
                    path.commands.append(c);
                    // Reading of commands stops just past MaxCommands; when addPath refuses the
                    // path, a note is recorded, once only because notes are a set.
                    if (path.commands.size() > GeometryDefinition::MaxCommands)
                        break;
                }
                if (!custom->addPath(path))
                    m_reader.note(QCoreApplication::translate(
                        "formats", "shapes with more points than are drawn"));
            }
        }
    }
    // A custom geometry replaces any preset and its adjust values, just as a later prstGeom resets
    // the whole geometry.
    geometry->preset.clear();
    geometry->adjusts.clear();
    geometry->custom = std::move(custom);
}

// Returns whether the current element was a fill; only gradFill writes the angle.
bool DocxShapeReader::readFill(QColor *color, QGradientStops *gradient, int *angle)
{
    if (m_x.is("noFill")) {
        *color = QColor();
        gradient->clear();
    } else if (m_x.is("solidFill")) {
        *color = readColor();
        gradient->clear();
    } else if (m_x.is("pattFill")) {
        // A pattern shows as its foreground colour.
        *color = QColor();
        gradient->clear();
        const int d = m_x.depth();
        while (m_x.nextChild(d)) {
            if (m_x.is("fgClr"))
                *color = readColor();
        }
    } else if (m_x.is("gradFill")) {
        QGradientStops stops;
        *angle = 5400000; // top to bottom, as a path gradient seen from afar
        const int d = m_x.depth();
        while (m_x.nextChild(d)) {
            if (m_x.is("gsLst")) {
                const int l = m_x.depth();
                while (m_x.nextChild(l)) {
                    if (!m_x.is("gs"))
                        continue;
                    // Positions are clamped into 0..1; stops with invalid colours are dropped and
                    // no more than 64 are kept.
                    const qreal at = std::clamp(DrawingColors::fraction(m_x.attr("pos")), 0.0, 1.0);
                    const QColor c = readColor();
                    if (c.isValid() && stops.size() < 64)
                        stops.append({at, c});
                }
            } else if (m_x.is("lin")) {
                *angle = int(m_x.attr("ang").toLongLong() % (360LL * 60000));
            }
        }
        // A stable sort keeps document order among equal positions, so two stops at the same place
        // still form a hard edge.
        std::stable_sort(
            stops.begin(), stops.end(),
            [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
        *gradient = stops;
        // One stop is a solid colour; the first stands for all where a
        // gradient cannot be drawn.
        *color = stops.isEmpty() ? QColor() : stops.front().second;
        // For a single red stop at 0.5 the colour is red and the gradient stays empty.
        if (stops.size() < 2)
            gradient->clear();
    } else {
        return false;
    }
    return true;
}

// w is in EMU: 12700 (one point) gives 20 twips, and any width is held to 0..20000 twips.
void DocxShapeReader::readLine(FloatingObject *shape, Look *look)
{
    FloatingObject &o = *shape;
    if (m_x.hasAttr("w")) {
        o.lineWidth = std::clamp(emuToTwips(m_x.attr("w").toLongLong()), 0, 20000);
        look->lineWidth = true;
    }
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        // A gradient outline keeps only the colour readFill picks; its stops and angle are
        // discarded.
        QGradientStops gradient;
        int angle = 0;
        if (readFill(&o.lineColor, &gradient, &angle)) {
            look->line = true;
        } else if (m_x.is("prstDash")) {
            o.lineDash = lineDash(m_x.attr("val"));
        } else if (m_x.is("headEnd")) {
            o.headEnd = lineEnd(m_x);
        } else if (m_x.is("tailEnd")) {
            o.tailEnd = lineEnd(m_x);
        }
    }
}

// idx 0 means the theme gives no fill or outline, so the colour read is replaced by an invalid
// one.
void DocxShapeReader::readStyle(FloatingObject *shape, const Look &look)
{
    FloatingObject &o = *shape;
    const DocxTheme &theme = m_reader.theme();
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        const int index = m_x.intAttr("idx");
        if (m_x.is("fillRef")) {
            const QColor c = readColor();
            if (!look.fill) {
                o.fill = index > 0 ? c : QColor();
                o.gradient.clear();
            }
        } else if (m_x.is("lnRef")) {
            const QColor c = readColor();
            if (!look.line)
                o.lineColor = index > 0 ? c : QColor();
            // The theme's outlines, thin to thick, give the width.
            if (!look.lineWidth && index > 0 && index <= theme.lineWidths.size())
                o.lineWidth = emuToTwips(theme.lineWidths[index - 1]);
        } else if (m_x.is("fontRef")) {
            // Kept on the reader, so it also colours the text of later shapes until another
            // fontRef replaces it.
            m_textColor = readColor();
        }
    }
}

// The default insets of 144 and 72 twips are 91440 and 45720 EMU after emuToTwips.
void DocxShapeReader::readBody(FloatingObject *shape)
{
    FloatingObject &o = *shape;
    auto inset = [this](const char *name, int fallback) {
        return m_x.hasAttr(name) ? std::clamp(emuToTwips(m_x.attr(name).toLongLong()), 0, 100000)
                                 : fallback;
    };
    o.insets =
        QMargins(inset("lIns", 144), inset("tIns", 72), inset("rIns", 144), inset("bIns", 72));
    const QStringView anchor = m_x.attr("anchor");
    o.textAnchor = anchor == u"ctr" ? TextAnchor::Center
                   : anchor == u"b" ? TextAnchor::Bottom
                                    : TextAnchor::Top;
    // Text running down, as East Asian text boxes do, or up.
    const QStringView vert = m_x.attr("vert");
    // vert270 runs upward; absent, horz and wordArtVert run across; any other value, such as vert
    // or eaVert, runs down.
    o.textFlow = vert == u"vert270"                                            ? TextFlow::Up
                 : vert.isEmpty() || vert == u"horz" || vert == u"wordArtVert" ? TextFlow::Across
                                                                               : TextFlow::Down;
    // prstTxWarp counts only in WordArt bodies, where "textPlain" stretches the text to fill the
    // box.
    const bool wordArt = m_x.hasAttr("fromWordArt") && m_x.onOff("fromWordArt");
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (m_x.is("spAutoFit"))
            o.growsWithText = true;
        else if (m_x.is("prstTxWarp") && wordArt)
            o.stretchText = m_x.attr("prst") == u"textPlain";
    }
}

} // namespace formats
