#pragma once

#include "richedit/model/TableStyle.h"

#include <QMarginsF>
#include <QTextTable>
#include <QTextTableCellFormat>

#include <vector>

namespace richedit {

class RichEditDocument;

// How a table stands in an area, for the page flow and for small stories
// alike: where its columns' edges are, how high its rows must be, and how
// its cells show.
class TableGeometry
{
public:
    TableGeometry(const RichEditDocument &model, const QTextTable *table, qreal areaLeft,
                  qreal areaWidth);

    // columns + 1 edges: fixed widths as given, percentages of the area, the
    // rest shared by variable columns; a table fitting the window takes the
    // area's width; its indent and alignment place it.
    const std::vector<qreal> &columnEdges() const { return m_edges; }
    // The row's height rule in twips: > 0 at least, < 0 exactly, 0 as its text needs.
    qreal rowHeightRule(int row) const;
    // The cell's format as shown: its table style's shading where it has none.
    QTextTableCellFormat shownFormat(const QTextTableCell &cell) const;
    // The room between a cell's edges and its text, word processors'
    // defaults where the cell says nothing.
    static QMarginsF padding(const QTextTableCellFormat &format);
    // The height a cell's top or bottom border takes in its row.
    static qreal borderRoom(const QTextTableCellFormat &format, bool top);

private:
    const QTextTable *m_table;
    QTextTableFormat m_format;
    TableStyle m_style;
    int m_look;
    std::vector<qreal> m_edges;
};

} // namespace richedit
