#pragma once

#include "BorderLine.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextTableFormat>

#include <array>
#include <optional>

namespace richedit {

// The regions of a table its style formats, in the order they apply: a
// later region's formatting is laid over an earlier one's.
enum class TableRegion
{
    WholeTable,
    OddColumnBand,
    EvenColumnBand,
    OddRowBand,
    EvenRowBand,
    FirstColumn,
    LastColumn,
    FirstRow,
    LastRow,
    TopLeftCell,
    TopRightCell,
    BottomLeftCell,
    BottomRightCell
};

// Cell borders a table style sets: the outer edges, and the inside ones
// between cells. An edge not set leaves the one beneath.
struct TableBorders
{
    enum Edge
    {
        Top,
        Left,
        Bottom,
        Right,
        InsideHorizontal,
        InsideVertical,
        EdgeCount
    };
    std::array<std::optional<BorderLine>, EdgeCount> edges;

    void overlay(const TableBorders &over);
    bool operator==(const TableBorders &) const = default;
};

// What a table style sets for one region: text and paragraph formatting,
// cell shading (invalid: not set), cell borders, and whether its rows head
// the table on every page.
struct TableRegionFormat
{
    QTextCharFormat chars;
    QTextBlockFormat block;
    QColor shading;
    TableBorders borders;
    bool headingRows = false;

    void overlay(const TableRegionFormat &over);
    bool operator==(const TableRegionFormat &) const = default;
};

// A table style's own settings: the table's borders and cell margins, the
// sizes of its bands, and the formatting of its regions.
struct TableStyle
{
    TableBorders borders;
    std::array<int, 4> cellMargins = {-1, -1, -1, -1}; // top, left, bottom, right twips
    int rowBandSize = 0;                               // 0: not set (one row)
    int columnBandSize = 0;
    QMap<TableRegion, TableRegionFormat> regions;

    bool operator==(const TableStyle &) const = default;
    // `over`'s settings laid over these, as a style over the one it is based on.
    void overlay(const TableStyle &over);
    // The merged formatting of the regions a cell lies in, for a table
    // showing the parts `look` names (TableLookPart bits).
    TableRegionFormat cellFormat(int look, int row, int column, int rows, int columns) const;
};

// The TableLookPart bits a table shows; a table that does not say shows
// what word processors give new tables.
int tableLookOf(const QTextTableFormat &format);

} // namespace richedit
