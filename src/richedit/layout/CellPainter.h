#pragma once

#include "LayoutPage.h"

#include <QPointF>

#include <vector>

namespace richedit {

class PageCanvas;

// Draws table cells: every cell's shading first, then their borders, so
// that no shading covers a neighbour's line.
class CellPainter
{
public:
    static void paint(PageCanvas *canvas, const std::vector<PlacedCell> &cells,
                      const QPointF &origin = QPointF());
};

} // namespace richedit
