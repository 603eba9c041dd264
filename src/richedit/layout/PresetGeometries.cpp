/*
 * Builds a table of shape geometries, keyed by name, from DrawingML-style XML read as a stream.
 * Each child of the root element is one shape. readDefinition reads its adjust values, guides,
 * text rectangle and paths, and readPath turns each path's children into commands whose arguments
 * stay unevaluated strings. instance reads the bundled resource once into a static table and warns
 * if it fails. outline evaluates a shape's own or preset definition at a size and falls back to a
 * plain rectangle.
 */
#include "PresetGeometries.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

namespace richedit {

namespace {

const char *const DefinitionsResource = ":/shapes/presetShapeDefinitions.xml";

QString tr(const char *text)
{
    return QCoreApplication::translate("richedit", text);
}

// Moves to the next child element of the current one; false at its end.
bool nextChild(QXmlStreamReader &x)
{
    // Stops at the first start or end tag. The caller must consume each child (skip it or read it
    // to its end) so that the next call stays at the same depth.
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType t = x.readNext();
        if (t == QXmlStreamReader::StartElement)
            return true;
        if (t == QXmlStreamReader::EndElement)
            return false;
    }
    return false;
}

QString attr(const QXmlStreamReader &x, const char *name)
{
    return x.attributes().value(QLatin1String(name)).toString();
}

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

GeometryDefinition::Path readPath(QXmlStreamReader &x)
{
    using C = GeometryDefinition::Command;
    GeometryDefinition::Path path;
    path.width = attr(x, "w").toLongLong();
    path.height = attr(x, "h").toLongLong();
    path.fill = pathFill(attr(x, "fill"));
    // Stroking is on unless the attribute is "false" or "0"; a missing attribute leaves it on.
    path.stroke = attr(x, "stroke") != u"false" && attr(x, "stroke") != u"0";
    while (nextChild(x)) {
        C c;
        const QStringView n = x.name();
        if (n == u"arcTo") {
            c.kind = C::ArcTo;
            // An arc's radii and angles are attributes; it has no point children.
            c.args = {attr(x, "wR"), attr(x, "hR"), attr(x, "stAng"), attr(x, "swAng")};
            x.skipCurrentElement();
        } else if (n == u"close") {
            c.kind = C::Close;
            x.skipCurrentElement();
        } else {
            // Unknown element names map to Close only to be skipped below, so they add no command.
            c.kind = n == u"moveTo"       ? C::MoveTo
                     : n == u"lnTo"       ? C::LineTo
                     : n == u"quadBezTo"  ? C::QuadBezTo
                     : n == u"cubicBezTo" ? C::CubicBezTo
                                          : C::Close;
            if (c.kind == C::Close) {
                x.skipCurrentElement();
                continue;
            }
            // Each pt adds its x and y: a cubicBezTo with three points has six arguments.
            while (nextChild(x)) {
                if (x.name() == u"pt")
                    c.args << attr(x, "x") << attr(x, "y");
                x.skipCurrentElement();
            }
        }
        path.commands.append(c);
    }
    return path;
}

GeometryDefinition readDefinition(QXmlStreamReader &x)
{
    GeometryDefinition d;
    while (nextChild(x)) {
        const QStringView n = x.name();
        if (n == u"avLst" || n == u"gdLst") {
            const bool adjust = n == u"avLst";
            while (nextChild(x)) {
                if (x.name() == u"gd") {
                    if (adjust)
                        d.addAdjust(attr(x, "name"), attr(x, "fmla"));
                    else
                        d.addGuide(attr(x, "name"), attr(x, "fmla"));
                }
                // Every child is skipped after reading, gd or not, so the loop stays inside the
                // list.
                x.skipCurrentElement();
            }
        } else if (n == u"rect") {
            d.setTextRect(attr(x, "l"), attr(x, "t"), attr(x, "r"), attr(x, "b"));
            x.skipCurrentElement();
        } else if (n == u"pathLst") {
            while (nextChild(x)) {
                if (x.name() == u"path")
                    d.addPath(readPath(x));
                else
                    x.skipCurrentElement();
            }
        } else {
            x.skipCurrentElement();
        }
    }
    return d;
}

QByteArray definitionsBytes(QString *error)
{
    QFile f(QString::fromLatin1(DefinitionsResource));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return QByteArray();
    }
    return f.readAll();
}

} // namespace

PresetGeometries::PresetGeometries(const QByteArray &xml)
{
    QXmlStreamReader x(xml);
    // The first call enters the root element; each later one is a shape named by its element.
    if (nextChild(x)) {
        while (nextChild(x)) {
            const QString name = x.name().toString();
            m_definitions.insert(name, readDefinition(x));
        }
    }
    // A parse error discards everything read so far, so find returns null and every preset is
    // drawn as a rectangle.
    if (x.hasError()) {
        m_error = tr("line %1: %2").arg(x.lineNumber()).arg(x.errorString());
        m_definitions.clear();
    } else if (m_definitions.isEmpty()) {
        m_error = tr("no shape definitions");
    }
}

const PresetGeometries &PresetGeometries::instance()
{
    // Built on the first call only; later calls return the same table without reading or warning
    // again.
    static const PresetGeometries table = [] {
        QString error;
        const QByteArray bytes = definitionsBytes(&error);
        PresetGeometries t(bytes);
        if (!error.isEmpty() || !t.errorString().isEmpty())
            qWarning("%s",
                     qPrintable(tr("The preset shape definitions %1 cannot be read (%2): preset "
                                   "shapes are drawn as rectangles.")
                                    .arg(QString::fromLatin1(DefinitionsResource),
                                         error.isEmpty() ? t.errorString() : error)));
        return t;
    }();
    return table;
}

const GeometryDefinition *PresetGeometries::find(const QString &name) const
{
    auto it = m_definitions.constFind(name);
    return it == m_definitions.cend() ? nullptr : &*it;
}

GeometryDefinition::Outline PresetGeometries::outline(const ShapeGeometry &geometry,
                                                      const QSizeF &size) const
{
    // A shape's own geometry takes precedence over its preset name.
    const GeometryDefinition *d = geometry.custom ? geometry.custom.get() : find(geometry.preset);
    // An empty definition falls back to the rectangle as well.
    if (d && !d->isEmpty())
        return d->evaluate(size, geometry.adjusts);
    GeometryDefinition::Outline rectangle;
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), size));
    // The fallback is filled normally, stroked, and gives its whole area to text.
    rectangle.parts.append({path, GeometryDefinition::PathFill::Normal, true});
    rectangle.textRect = QRectF(QPointF(0, 0), size);
    return rectangle;
}

} // namespace richedit
