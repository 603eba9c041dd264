#pragma once

#include "richedit/model/FloatingObject.h"
#include "richedit/model/GeometryDefinition.h"

#include <QPen>

namespace richedit {

class PageCanvas;

// Draws a shape's outline as its geometry gives it, at a box in the
// canvas's current coordinates: each path filled (solid or with a linear
// gradient, lighter or darker where the path asks) and stroked with the
// shape's outline, its open ends with their arrow heads.
class ShapePainter
{
public:
    static void paint(PageCanvas *canvas, const FloatingObject &shape,
                      const GeometryDefinition::Outline &outline, const QRectF &box);
    // The pen of an outline; no pen when it has no colour or width.
    static QPen pen(const FloatingObject &shape);

private:
    static void paintEnd(PageCanvas *canvas, const LineEnd &end, const QPointF &tip, qreal angle,
                         const QPen &pen);
};

} // namespace richedit
