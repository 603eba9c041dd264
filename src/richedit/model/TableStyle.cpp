/*
 * Combines table style settings and picks the formatting for one cell. Each overlay copies only
 * what `over` actually sets: present edges, margins of 0 or more, band sizes above 0 and valid
 * shading. Formats are merged, so a derived style keeps the rest of its base. cellFormat finds the
 * regions a cell lies in from the look bits and its position, then overlays their formats from the
 * whole table through to the corners. tableLookOf reads the look bits stored on a table.
 */
#include "TableStyle.h"

#include "ModelProperty.h"

namespace richedit {

void TableBorders::overlay(const TableBorders &over)
{
    // An edge that is empty in `over` keeps the one beneath.
    for (int i = 0; i < EdgeCount; ++i) {
        if (over.edges[i])
            edges[i] = over.edges[i];
    }
}

void TableRegionFormat::overlay(const TableRegionFormat &over)
{
    chars.merge(over.chars);
    block.merge(over.block);
    if (over.shading.isValid())
        shading = over.shading;
    borders.overlay(over.borders);
    // The flag is combined with OR, so a region over another can add heading rows but cannot clear
    // them.
    headingRows = headingRows || over.headingRows;
}

void TableStyle::overlay(const TableStyle &over)
{
    borders.overlay(over.borders);
    // The four margins are top, left, bottom and right, and -1 means not set.
    for (int i = 0; i < 4; ++i) {
        if (over.cellMargins[i] >= 0)
            cellMargins[i] = over.cellMargins[i];
    }
    if (over.rowBandSize > 0)
        rowBandSize = over.rowBandSize;
    if (over.columnBandSize > 0)
        columnBandSize = over.columnBandSize;
    for (auto it = over.regions.cbegin(); it != over.regions.cend(); ++it)
        regions[it.key()].overlay(it.value());
}

TableRegionFormat TableStyle::cellFormat(int look, int row, int column, int rows, int columns) const
{
    using namespace TableLookPart;
    const bool firstRow = (look & FirstRow) && row == 0;
    const bool lastRow = (look & LastRow) && row == rows - 1;
    const bool firstColumn = (look & FirstColumn) && column == 0;
    const bool lastColumn = (look & LastColumn) && column == columns - 1;
    // Bands count from the first row and column that are no heading.
    const int bandRow = row - ((look & FirstRow) ? 1 : 0);
    const int bandColumn = column - ((look & FirstColumn) ? 1 : 0);
    QList<TableRegion> in{TableRegion::WholeTable};
    // The first column and first row are left out of the bands. The last ones are not, so their
    // own format lies over the band's.
    if (!(look & NoColumnBands) && bandColumn >= 0 && !firstColumn)
        in.append((bandColumn / qMax(1, columnBandSize)) % 2 == 0 ? TableRegion::OddColumnBand
                                                                  : TableRegion::EvenColumnBand);
    if (!(look & NoRowBands) && bandRow >= 0 && !firstRow)
        in.append((bandRow / qMax(1, rowBandSize)) % 2 == 0 ? TableRegion::OddRowBand
                                                            : TableRegion::EvenRowBand);
    if (firstColumn)
        in.append(TableRegion::FirstColumn);
    if (lastColumn)
        in.append(TableRegion::LastColumn);
    if (firstRow)
        in.append(TableRegion::FirstRow);
    if (lastRow)
        in.append(TableRegion::LastRow);
    if (firstRow && firstColumn)
        in.append(TableRegion::TopLeftCell);
    if (firstRow && lastColumn)
        in.append(TableRegion::TopRightCell);
    if (lastRow && firstColumn)
        in.append(TableRegion::BottomLeftCell);
    if (lastRow && lastColumn)
        in.append(TableRegion::BottomRightCell);
    TableRegionFormat merged;
    // Regions appended later are laid over earlier ones, so the corner cells win. A region the
    // style does not format is skipped.
    for (TableRegion region : std::as_const(in)) {
        const auto it = regions.constFind(region);
        if (it != regions.cend())
            merged.overlay(*it);
    }
    return merged;
}

int tableLookOf(const QTextTableFormat &format)
{
    // A table without the property shows the Default parts.
    return format.hasProperty(ModelProperty::TableLook)
               ? format.intProperty(ModelProperty::TableLook)
               : int(TableLookPart::Default);
}

} // namespace richedit
