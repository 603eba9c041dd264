/*
 * Maps between text positions and page coordinates from the placed lines of a paginated layout:
 * the caret box for a position, the position nearest a point, and the nearest line above or below
 * a point for moving up and down. Both point searches go through `nearest`, which scores every
 * placed line of one page. All results are in twips from the page's top-left corner.
 */
#include "LayoutLocator.h"

#include "BlockShaper.h"
#include "PaginatedLayout.h"

#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace richedit {

LayoutLocator::Place LayoutLocator::caret(int position) const
{
    const int count = m_layout->laidOutPageCount();
    if (count == 0)
        return {};
    // Pages inside one table share their start position; look back over
    // them and one page further on each side.
    int first = m_layout->pageOf(position);
    const int startAt = m_layout->page(first).start.position;
    // Goes back while earlier pages start at or after this page's start, covering every page of a
    // table spread over pages.
    while (first > 0 && m_layout->page(first - 1).start.position >= startAt)
        --first;
    first = std::max(0, first - 1);
    const int last = std::min(count - 1, m_layout->pageOf(position) + 1);
    for (int p = first; p <= last; ++p) {
        for (const PlacedLines &l : m_layout->page(p).lines) {
            const int blockPos = l.block.position();
            // A block split over pages shows up in several runs; only runs of the block holding
            // the position count.
            if (position < blockPos || position >= blockPos + l.block.length())
                continue;
            const QTextLine line = BlockShaper::lineAt(l.block, position - blockPos);
            // The line holding the position must be one this run placed, or the caret would land
            // on the wrong page.
            if (!line.isValid() || line.lineNumber() < l.firstLine ||
                line.lineNumber() >= l.firstLine + l.lineCount)
                continue;
            // The box is one twip wide and as tall as the line, in page coordinates.
            const qreal x = line.cursorToX(position - blockPos);
            return Place{p, QRectF(l.offset.x() + x, l.offset.y() + line.y(), 1, line.height())};
        }
    }
    return {};
}

int LayoutLocator::hitTest(int page, const QPointF &point) const
{
    if (page < 0 || page >= m_layout->laidOutPageCount())
        return 0;
    const int pos = nearest(page, point, 0);
    // With no line on the page, the page's first position is given instead.
    return pos < 0 ? m_layout->page(page).start.position : pos;
}

int LayoutLocator::lineBeyond(int page, qreal x, qreal y, int direction) const
{
    if (page < 0 || page >= m_layout->laidOutPageCount())
        return -1;
    // -1 when the page is out of range or has no line in the asked direction.
    return nearest(page, QPointF(x, y), direction);
}

int LayoutLocator::nearest(int page, const QPointF &point, int direction) const
{
    const LayoutPage &p = m_layout->page(page);
    const PlacedLines *best = nullptr;
    int bestLine = 0;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    for (const PlacedLines &l : p.lines) {
        const QTextLayout *tl = l.block.layout();
        // Runs whose layout no longer has the lines they recorded are skipped.
        if (!tl || tl->lineCount() < l.firstLine + l.lineCount)
            continue;
        // Prefer the column under the point; distance counts vertically first.
        // A point just beside a column or cell (its padding, the margin)
        // still belongs to it; one farther off belongs to another column.
        const qreal dx =
            std::max<qreal>({0.0, l.areaLeft - point.x(), point.x() - (l.areaLeft + l.areaWidth)});
        for (int i = l.firstLine; i < l.firstLine + l.lineCount; ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal top = l.offset.y() + line.y();
            const qreal bottom = top + line.height();
            // Direction 1 keeps lines starting at or below the point, -1 lines ending at or above
            // it, with half a twip of slack; 0 keeps all.
            if ((direction > 0 && top < point.y() - 0.5) ||
                (direction < 0 && bottom > point.y() + 0.5))
                continue;
            qreal d = point.y() < top      ? top - point.y()
                      : point.y() > bottom ? point.y() - bottom
                                           : 0;
            // Being more than 720 twips to the side adds a million, so any line in a nearer column
            // or cell wins. A line in the column always beats one 10 twips off to the side at
            // equal height.
            d += dx > 720 ? 1e6 : dx;
            // Strictly less, so of lines at equal distance the first placed wins.
            if (d < bestDistance) {
                bestDistance = d;
                best = &l;
                bestLine = i;
            }
        }
    }
    if (!best)
        return -1;
    const QTextLine line = BlockShaper::line(best->block, bestLine);
    // The point's x is made relative to the block's offset before it is turned into a position
    // within the block.
    const int offset = line.xToCursor(point.x() - best->offset.x());
    return best->block.position() + offset;
}

} // namespace richedit
