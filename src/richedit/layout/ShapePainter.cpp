/*
 * Paints a shape's geometry outline onto a page canvas. paint moves each outline part from
 * box-local coordinates to the box and fills it with a solid or gradient brush, shaded as the part
 * asks. It then strokes the part with the pen made from the shape's line colour, width and dash.
 * The first stroked open part also gets the shape's head and tail ends, which paintEnd draws as
 * small paths placed at the end points and turned to the line's direction.
 */
#include "ShapePainter.h"

#include "PageCanvas.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QTransform>

#include <cmath>
#include <numbers>
#include <optional>

namespace richedit {

namespace {

QColor shaded(const QColor &c, GeometryDefinition::PathFill fill)
{
    using F = GeometryDefinition::PathFill;
    // Lighten blends each channel 40 % toward white (LightenLess 20 %), and Darken scales it to 60
    // % (DarkenLess 80 %); alpha is kept. A channel of 0.5 under Lighten gives 0.5 × 0.6 + 0.4 =
    // 0.7.
    switch (fill) {
    case F::Lighten:
        return QColor::fromRgbF(c.redF() * 0.6f + 0.4f, c.greenF() * 0.6f + 0.4f,
                                c.blueF() * 0.6f + 0.4f, c.alphaF());
    case F::LightenLess:
        return QColor::fromRgbF(c.redF() * 0.8f + 0.2f, c.greenF() * 0.8f + 0.2f,
                                c.blueF() * 0.8f + 0.2f, c.alphaF());
    case F::Darken:
        return QColor::fromRgbF(c.redF() * 0.6f, c.greenF() * 0.6f, c.blueF() * 0.6f, c.alphaF());
    case F::DarkenLess:
        return QColor::fromRgbF(c.redF() * 0.8f, c.greenF() * 0.8f, c.blueF() * 0.8f, c.alphaF());
    case F::Normal:
    case F::None:
        break;
    }
    return c;
}

// The gradient's line crosses the box through its centre at the angle,
// from where the box's first corner meets it to where the last does.
QBrush fillBrush(const FloatingObject &shape, const QRectF &box, GeometryDefinition::PathFill fill)
{
    if (shape.gradient.isEmpty())
        return shape.fill.isValid() ? QBrush(shaded(shape.fill, fill)) : QBrush();
    // The angle is stored in 60000ths of a degree: 5400000 is 90°, giving direction (0, 1), which
    // runs down the page in Qt's y-down space.
    const double angle = shape.gradientAngle / 60000.0 * std::numbers::pi / 180;
    const QPointF direction(std::cos(angle), std::sin(angle));
    // Half the box's extent along the direction: at 0° it is half the width, so the gradient runs
    // from the left edge to the right edge.
    const qreal half =
        (std::abs(box.width() * direction.x()) + std::abs(box.height() * direction.y())) / 2;
    QLinearGradient g(box.center() - direction * half, box.center() + direction * half);
    QGradientStops stops = shape.gradient;
    // Every stop is shaded the same way as a solid fill, so a darkened part darkens the whole
    // gradient.
    for (QGradientStop &s : stops)
        s.second = shaded(s.second, fill);
    g.setStops(stops);
    return QBrush(g);
}

// Dash patterns in line widths, as DrawingML draws its preset dashes.
QList<qreal> dashPattern(LineDash dash)
{
    switch (dash) {
    case LineDash::Dot:
        return {1, 3};
    case LineDash::Dash:
        return {4, 3};
    case LineDash::LargeDash:
        return {8, 3};
    case LineDash::DashDot:
        return {4, 3, 1, 3};
    case LineDash::LargeDashDot:
        return {8, 3, 1, 3};
    case LineDash::LargeDashDotDot:
        return {8, 3, 1, 3, 1, 3};
    case LineDash::SystemDash:
        return {3, 1};
    case LineDash::SystemDot:
        return {1, 1};
    case LineDash::SystemDashDot:
        return {3, 1, 1, 1};
    case LineDash::SystemDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case LineDash::Solid:
        break;
    }
    return {};
}

// Where an open subpath starts and ends and the direction it runs there.
struct OpenEnds
{
    QPointF start, end;
    qreal startAngle = 0, endAngle = 0; // degrees, Qt's way round
};

std::optional<OpenEnds> openEnds(const QPainterPath &path)
{
    const int n = path.elementCount();
    // A path of fewer than two elements has no line to put ends on, and one whose last point
    // returns to its first is closed.
    if (n < 2)
        return std::nullopt;
    const QPointF first = path.elementAt(0);
    const QPointF last = path.elementAt(n - 1);
    if (first == last)
        return std::nullopt;
    return OpenEnds{first, last, path.angleAtPercent(0), path.angleAtPercent(1)};
}

} // namespace

QPen ShapePainter::pen(const FloatingObject &shape)
{
    if (!shape.lineColor.isValid() || shape.lineWidth <= 0)
        return QPen(Qt::NoPen);
    QPen pen(shape.lineColor, shape.lineWidth);
    // Flat caps stop the stroke exactly at the path's end points, where the arrow heads are
    // placed.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const QList<qreal> dashes = dashPattern(shape.lineDash);
    // Solid lines get an empty pattern, which is skipped so the pen keeps its solid style.
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    return pen;
}

void ShapePainter::paint(PageCanvas *canvas, const FloatingObject &shape,
                         const GeometryDefinition::Outline &outline, const QRectF &box)
{
    const QPen outlinePen = pen(shape);
    // Only a translation is applied, so the outline's paths are not scaled to the box's size.
    const QTransform at = QTransform::fromTranslate(box.x(), box.y());
    bool endsDrawn = false;
    for (const GeometryDefinition::Outline::Part &part : outline.parts) {
        const QPainterPath path = at.map(part.path);
        if (part.fill != GeometryDefinition::PathFill::None) {
            const QBrush brush = fillBrush(shape, box, part.fill);
            if (brush.style() != Qt::NoBrush)
                canvas->fillPath(path, brush);
        }
        if (!part.stroke || outlinePen.style() == Qt::NoPen)
            continue;
        canvas->strokePath(path, outlinePen);
        // The arrow heads go on the first open line the shape draws.
        if (endsDrawn || (shape.headEnd.type == LineEnd::Type::None &&
                          shape.tailEnd.type == LineEnd::Type::None))
            continue;
        if (const auto ends = openEnds(path)) {
            // The head end must point back against the path's direction at its start, hence the
            // half turn; the tail points along the path.
            paintEnd(canvas, shape.headEnd, ends->start, ends->startAngle + 180, outlinePen);
            paintEnd(canvas, shape.tailEnd, ends->end, ends->endAngle, outlinePen);
            // Set only when the part was open, so a closed stroked part leaves the heads for a
            // later open one.
            endsDrawn = true;
        }
    }
}

void ShapePainter::paintEnd(PageCanvas *canvas, const LineEnd &end, const QPointF &tip, qreal angle,
                            const QPen &pen)
{
    if (end.type == LineEnd::Type::None)
        return;
    // Small, medium and large heads are two, three and five line widths;
    // a thin line's as a line of two points would have them.
    static const qreal factors[] = {2, 3, 5};
    const qreal line = std::max<qreal>(pen.widthF(), 40);
    // Sizes outside the three steps are clamped: a width of 7 uses factor 5, a negative one factor
    // 2. With a pen 20 wide, line is 40 and a medium head is 120 wide.
    const qreal width = line * factors[std::clamp(end.width, 0, 2)];
    const qreal length = line * factors[std::clamp(end.length, 0, 2)];
    // Drawn pointing along +x from the origin at the tip, then turned.
    QPainterPath head;
    switch (end.type) {
    case LineEnd::Type::Triangle:
        head.moveTo(0, 0);
        head.lineTo(-length, -width / 2);
        head.lineTo(-length, width / 2);
        head.closeSubpath();
        break;
    case LineEnd::Type::Stealth:
        head.moveTo(0, 0);
        head.lineTo(-length, -width / 2);
        head.lineTo(-length * 0.6, 0);
        head.lineTo(-length, width / 2);
        head.closeSubpath();
        break;
    case LineEnd::Type::Diamond:
        // The diamond and the oval sit centred on the tip instead of ending at it.
        head.moveTo(length / 2, 0);
        head.lineTo(0, -width / 2);
        head.lineTo(-length / 2, 0);
        head.lineTo(0, width / 2);
        head.closeSubpath();
        break;
    case LineEnd::Type::Oval:
        head.addEllipse(QPointF(0, 0), length / 2, width / 2);
        break;
    case LineEnd::Type::Arrow:
        head.moveTo(-length, -width / 2);
        head.lineTo(0, 0);
        head.lineTo(-length, width / 2);
        break;
    case LineEnd::Type::None:
        return;
    }
    QTransform t;
    t.translate(tip.x(), tip.y());
    // Qt's path angles run counter-clockwise while rotate turns clockwise on the y-down canvas, so
    // the angle is negated.
    t.rotate(-angle);
    const QPainterPath placed = t.map(head);
    // The open arrow is stroked as two lines with a solid copy of the pen, so the line's dash
    // pattern does not break it; other heads are filled with the line's colour.
    if (end.type == LineEnd::Type::Arrow) {
        QPen open = pen;
        open.setStyle(Qt::SolidLine);
        open.setJoinStyle(Qt::MiterJoin);
        canvas->strokePath(placed, open);
    } else {
        canvas->fillPath(placed, pen.color());
    }
}

} // namespace richedit
