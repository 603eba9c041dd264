/*
 * Works out a table's column edges in the coordinates of the area it stands in, and answers the
 * per-cell questions layout asks: row height rules, the shading a cell shows, its padding and the
 * room its borders take. The constructor sizes the columns from their constraints and scales them
 * to the table's own width when it has one. It then places the left edge by the table's alignment
 * or indent.
 */
#include "TableGeometry.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <algorithm>
#include <cmath>

namespace richedit {

namespace {
constexpr qreal DefaultCellPadding = 108; // twips left and right
constexpr qreal MinimumShare = 360;       // of a column without a width
} // namespace

TableGeometry::TableGeometry(const RichEditDocument &model, const QTextTable *table, qreal areaLeft,
                             qreal areaWidth)
    : m_table(table), m_format(table->format()),
      m_style(model.styles().resolvedTableStyle(
          m_format.stringProperty(ModelProperty::TableStyleName))),
      m_look(tableLookOf(m_format))
{
    const int cols = table->columns();
    const qreal indent = m_format.intProperty(ModelProperty::TableIndent);
    const qreal available = std::max<qreal>(1, areaWidth - indent);
    const QList<QTextLength> constraints = m_format.columnWidthConstraints();
    std::vector<qreal> widths(cols, -1);
    qreal fixedTotal = 0;
    int variable = 0;
    for (int c = 0; c < cols; ++c) {
        // Fixed widths are taken as given and percentages are of the area less the indent; any
        // other column stays at -1 and shares what is left.
        if (c < constraints.size() && constraints[c].type() == QTextLength::FixedLength)
            widths[c] = constraints[c].rawValue();
        else if (c < constraints.size() && constraints[c].type() == QTextLength::PercentageLength)
            widths[c] = available * constraints[c].rawValue() / 100.0;
        if (widths[c] >= 0)
            fixedTotal += widths[c];
        else
            ++variable;
    }
    // Each unsized column gets an equal share of the rest, never under 360: with 9000 available,
    // 3000 fixed and two unsized columns, each gets 3000.
    const qreal share =
        variable ? std::max<qreal>(MinimumShare, (available - fixedTotal) / variable) : 0;
    for (qreal &w : widths) {
        if (w < 0)
            w = share;
    }
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    // The table's own width, where it gives one, wins over its columns'
    // (a fixed-layout table at 100 % spans the text); fitting the window
    // spans it too.
    qreal target = -1;
    const QTextLength width = m_format.width();
    if (width.type() == QTextLength::PercentageLength && width.rawValue() > 0)
        target = available * std::min<qreal>(width.rawValue(), 100) / 100.0;
    else if (width.type() == QTextLength::FixedLength && width.rawValue() > 0)
        target = width.rawValue();
    else if (TableAutoFit(m_format.intProperty(ModelProperty::TableAutoFit)) ==
             TableAutoFit::Window)
        target = available;
    // Columns are scaled in proportion only when the target differs by more than 1: a total of
    // 6000 against a target of 9000 multiplies each width by 1.5.
    if (target > 0 && total > 0 && std::abs(target - total) > 1) {
        for (qreal &w : widths)
            w *= target / total;
        total = target;
    }
    qreal left = areaLeft + indent;
    const auto align = Qt::Alignment(m_format.intProperty(ModelProperty::TableAlignment));
    // Centred and right-aligned tables are placed in the whole area and ignore the indent.
    if (align & Qt::AlignHCenter)
        left = areaLeft + (areaWidth - total) / 2;
    else if (align & Qt::AlignRight)
        left = areaLeft + areaWidth - total;
    m_edges.assign(cols + 1, left);
    for (int c = 0; c < cols; ++c)
        m_edges[c + 1] = m_edges[c] + widths[c];
}

qreal TableGeometry::rowHeightRule(int row) const
{
    const QVariantList heights = m_format.property(ModelProperty::TableRowHeights).toList();
    // Rows past the stored list get 0, which means no rule.
    return row < heights.size() ? heights[row].toDouble() : 0;
}

QTextTableCellFormat TableGeometry::shownFormat(const QTextTableCell &cell) const
{
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    // A cell's own background wins; style shading fills in only where the cell has none and the
    // style has regions.
    if (f.hasProperty(QTextFormat::BackgroundBrush) || m_style.regions.isEmpty())
        return f;
    const QColor shading =
        m_style.cellFormat(m_look, cell.row(), cell.column(), m_table->rows(), m_table->columns())
            .shading;
    if (shading.isValid())
        f.setBackground(shading);
    return f;
}

QMarginsF TableGeometry::padding(const QTextTableCellFormat &f)
{
    auto side = [&f](QTextFormat::Property p, qreal fallback) {
        return f.hasProperty(p) ? f.doubleProperty(p) : fallback;
    };
    // When the cell gives no padding, left and right default to 108 and top and bottom to 0.
    return QMarginsF(side(QTextFormat::TableCellLeftPadding, DefaultCellPadding),
                     side(QTextFormat::TableCellTopPadding, 0),
                     side(QTextFormat::TableCellRightPadding, DefaultCellPadding),
                     side(QTextFormat::TableCellBottomPadding, 0));
}

qreal TableGeometry::borderRoom(const QTextTableCellFormat &f, bool top)
{
    const qreal width = top ? f.topBorder() : f.bottomBorder();
    const auto style = top ? f.topBorderStyle() : f.bottomBorderStyle();
    // A border styled None takes no room whatever its width, and a negative width counts as 0.
    return style == QTextFrameFormat::BorderStyle_None ? 0 : std::max<qreal>(0, width);
}

} // namespace richedit
