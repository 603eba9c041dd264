/*
 * Paints a set of placed table cells, shifted by `origin`, onto a page canvas in two passes: first
 * every cell's background shade, then every cell's four borders. Doing all fills before any border
 * keeps a neighbouring cell's shade from covering a border line already drawn along a shared edge.
 */
#include "CellPainter.h"

#include "PageCanvas.h"
#include "ParagraphBorders.h"

namespace richedit {

void CellPainter::paint(PageCanvas *canvas, const std::vector<PlacedCell> &cells,
                        const QPointF &origin)
{
    for (const PlacedCell &c : cells) {
        const QBrush shade = c.format.background();
        if (shade.style() != Qt::NoBrush)
            canvas->fillRect(c.rect.translated(origin), shade.color());
    }
    for (const PlacedCell &c : cells) {
        const QTextTableCellFormat &f = c.format;
        const QRectF r = c.rect.translated(origin);
        // Each side is stroked along the matching edge of the shifted cell rectangle, so two
        // adjacent cells that both set a border on their shared edge stroke it twice.
        struct Side
        {
            qreal width;
            QBrush brush;
            QTextFrameFormat::BorderStyle style;
            QLineF line;
        } sides[] = {
            {f.topBorder(), f.topBorderBrush(), f.topBorderStyle(), {r.topLeft(), r.topRight()}},
            {f.bottomBorder(),
             f.bottomBorderBrush(),
             f.bottomBorderStyle(),
             {r.bottomLeft(), r.bottomRight()}},
            {f.leftBorder(),
             f.leftBorderBrush(),
             f.leftBorderStyle(),
             {r.topLeft(), r.bottomLeft()}},
            {f.rightBorder(),
             f.rightBorderBrush(),
             f.rightBorderStyle(),
             {r.topRight(), r.bottomRight()}},
        };
        for (const Side &side : sides) {
            // A side with zero or negative width, or with no border style, is skipped.
            if (side.width <= 0 || side.style == QTextFrameFormat::BorderStyle_None)
                continue;
            canvas->strokeLine(side.line,
                               ParagraphBorders::pen(side.brush, side.width, side.style));
        }
    }
}

} // namespace richedit
