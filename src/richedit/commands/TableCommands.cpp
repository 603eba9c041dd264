/*
 * Builds the table ribbon commands from three row tables: structure changes, cell alignment and
 * cell borders. Each row's parameter is a TableAction, a set of Qt alignment flags or a
 * TableEditor edge mask. Each update reads the table snapshot in CommandState (inTable, cells,
 * fit, alignment, borders) to enable the command and press it. Each execute builds a TableEditor
 * on the control's document and makes the change through it. addTableCommands registers each table
 * with a maker for the matching class.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/edit/TableEditor.h"
#include "richedit/view/RichEditControl.h"

namespace richedit {

namespace {

enum TableAction
{
    RowAbove,
    RowBelow,
    ColumnLeft,
    ColumnRight,
    DeleteRows,
    DeleteColumns,
    DeleteWholeTable,
    Merge,
    // The three fit actions must stay last: the constructor treats every value from FitContents
    // upwards as checkable, and execute's default case handles only these.
    FitContents,
    FitWindow,
    FitFixed,
};

const CommandRow structureRows[] = {
    {"InsertTableRowAbove", "Insert Above", "Add a row above the selected row.",
     "edit-table-insert-row-above", RowAbove},
    {"InsertTableRowBelow", "Insert Below", "Add a row below the selected row.",
     "edit-table-insert-row-below", RowBelow},
    {"InsertTableColumnToTheLeft", "Insert Left",
     "Add a column to the left of the selected column.", "edit-table-insert-column-left",
     ColumnLeft},
    {"InsertTableColumnToTheRight", "Insert Right",
     "Add a column to the right of the selected column.", "edit-table-insert-column-right",
     ColumnRight},
    {"DeleteTableRows", "Delete Rows", "Delete the selected rows.", "edit-table-delete-row",
     DeleteRows},
    {"DeleteTableColumns", "Delete Columns", "Delete the selected columns.",
     "edit-table-delete-column", DeleteColumns},
    {"DeleteTable", "Delete Table", "Delete the whole table.", "edit-table-delete-row",
     DeleteWholeTable},
    {"MergeTableCells", "Merge Cells", "Merge the selected cells into one.",
     "edit-table-cell-merge", Merge},
    {"ToggleTableAutoFitContents", "AutoFit Contents", "Size the columns to fit their contents.",
     "table", FitContents},
    {"ToggleTableAutoFitWindow", "AutoFit Window", "Size the table to the width of the page.",
     "table", FitWindow},
    {"ToggleTableFixedColumnWidth", "Fixed Column Width", "Keep the columns at their widths.",
     "table", FitFixed},
};

// Rows, columns, merging and fitting of the table at the caret.
class TableStructureCommand : public RichEditCommand
{
public:
    TableStructureCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        // Only the fit actions are toggles. The row, column, delete and merge actions are plain
        // buttons.
        setCheckable(parameter() >= FitContents);
    }

    void update(const CommandState &state) override
    {
        const bool inTable = state.canEdit() && state.inTable;
        // Outside a table or when editing is not allowed, the command is disabled and unpressed,
        // so no fit stays pressed from an earlier table.
        if (!inTable) {
            setEnabled(false);
            setChecked(false);
            return;
        }
        // Merge needs more than one selected cell. A 1×1 selection gives 1 and disables it, while
        // 2×1 gives 2 and enables it. Every other action is enabled anywhere in a table.
        setEnabled(parameter() != Merge ||
                   state.table.cells.rows * state.table.cells.columns > 1);
        if (isCheckable())
            setChecked(state.table.fit == fitOf(parameter()));
    }

    void execute() override
    {
        // A new TableEditor is built on each execute, working on the control's document.
        TableEditor tables(control()->document());
        switch (parameter()) {
        case RowAbove:
        case RowBelow:
            // Passes true for RowBelow and false for RowAbove. Columns follow the same pattern,
            // with true for ColumnRight.
            tables.insertRows(parameter() == RowBelow);
            break;
        case ColumnLeft:
        case ColumnRight:
            tables.insertColumns(parameter() == ColumnRight);
            break;
        case DeleteRows:
            tables.deleteRows();
            break;
        case DeleteColumns:
            tables.deleteColumns();
            break;
        case DeleteWholeTable:
            tables.deleteTable();
            break;
        case Merge:
            tables.mergeCells();
            break;
        // Only the three fit actions reach this case.
        default:
            tables.setFit(fitOf(parameter()));
            break;
        }
    }

private:
    // Any action other than FitContents or FitWindow maps to Fixed, so it must be called only with
    // a fit action.
    static TableEditor::Fit fitOf(int action)
    {
        return action == FitContents ? TableEditor::Fit::Contents
               : action == FitWindow ? TableEditor::Fit::Window
                                     : TableEditor::Fit::Fixed;
    }
};

// Each parameter ORs one vertical and one horizontal Qt flag. CellAlignmentCommand casts it back
// to Qt::Alignment.
const CommandRow alignmentRows[] = {
    {"ToggleTableCellsTopLeftAlignment", "Align Top Left",
     "Align the text to the top left of the cells.", "format-justify-left",
     Qt::AlignTop | Qt::AlignLeft},
    {"ToggleTableCellsTopCenterAlignment", "Align Top Center",
     "Align the text to the top of the cells, centered.", "format-justify-center",
     Qt::AlignTop | Qt::AlignHCenter},
    {"ToggleTableCellsTopRightAlignment", "Align Top Right",
     "Align the text to the top right of the cells.", "format-justify-right",
     Qt::AlignTop | Qt::AlignRight},
    {"ToggleTableCellsMiddleLeftAlignment", "Align Center Left",
     "Center the text vertically, on the left of the cells.", "format-justify-left",
     Qt::AlignVCenter | Qt::AlignLeft},
    {"ToggleTableCellsMiddleCenterAlignment", "Align Center", "Center the text in the cells.",
     "format-justify-center", Qt::AlignVCenter | Qt::AlignHCenter},
    {"ToggleTableCellsMiddleRightAlignment", "Align Center Right",
     "Center the text vertically, on the right of the cells.", "format-justify-right",
     Qt::AlignVCenter | Qt::AlignRight},
    {"ToggleTableCellsBottomLeftAlignment", "Align Bottom Left",
     "Align the text to the bottom left of the cells.", "format-justify-left",
     Qt::AlignBottom | Qt::AlignLeft},
    {"ToggleTableCellsBottomCenterAlignment", "Align Bottom Center",
     "Align the text to the bottom of the cells, centered.", "format-justify-center",
     Qt::AlignBottom | Qt::AlignHCenter},
    {"ToggleTableCellsBottomRightAlignment", "Align Bottom Right",
     "Align the text to the bottom right of the cells.", "format-justify-right",
     Qt::AlignBottom | Qt::AlignRight},
};

// Where the text of the selected cells stands; pressed for the cells' own.
class CellAlignmentCommand : public RichEditCommand
{
public:
    CellAlignmentCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        setCheckable(true);
    }

    void update(const CommandState &state) override
    {
        const bool inTable = state.canEdit() && state.inTable;
        setEnabled(inTable);
        // The test is for exact equality, so the cells must have this vertical and horizontal
        // pair. An alignment that differs in either part presses none of the nine.
        setChecked(inTable && state.table.alignment == Qt::Alignment(parameter()));
    }

    void execute() override
    {
        TableEditor(control()->document()).setAlignment(Qt::Alignment(parameter()));
    }
};

// The parameters are TableEditor edge masks. 0 marks No Border, which BorderCommand treats as
// clearing everything.
const CommandRow borderRows[] = {
    {"ToggleTableCellsBottomBorder", "Bottom Border",
     "Draw or remove the bottom border of the selected cells.", "table", TableEditor::Bottom},
    {"ToggleTableCellsTopBorder", "Top Border",
     "Draw or remove the top border of the selected cells.", "table", TableEditor::Top},
    {"ToggleTableCellsLeftBorder", "Left Border",
     "Draw or remove the left border of the selected cells.", "table", TableEditor::Left},
    {"ToggleTableCellsRightBorder", "Right Border",
     "Draw or remove the right border of the selected cells.", "table", TableEditor::Right},
    {"ResetTableCellsBorders", "No Border", "Remove the borders of the selected cells.", "table",
     0},
    {"ToggleTableCellsAllBorders", "All Borders",
     "Draw or remove all borders of the selected cells.", "table", TableEditor::All},
    {"ToggleTableCellsOutsideBorder", "Outside Borders",
     "Draw or remove the outside borders of the selected cells.", "table", TableEditor::Outside},
    {"ToggleTableCellsInsideBorder", "Inside Borders",
     "Draw or remove the inside borders of the selected cells.", "table", TableEditor::Inside},
    {"ToggleTableCellsInsideHorizontalBorder", "Inside Horizontal Border",
     "Draw or remove the horizontal borders inside the selected cells.", "table",
     TableEditor::InsideHorizontal},
    {"ToggleTableCellsInsideVerticalBorder", "Inside Vertical Border",
     "Draw or remove the vertical borders inside the selected cells.", "table",
     TableEditor::InsideVertical},
};

// A border of the selected cells on or off; No Border takes them all away.
class BorderCommand : public RichEditCommand
{
public:
    BorderCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        setCheckable(true);
    }

    void update(const CommandState &state) override
    {
        const bool inTable = state.canEdit() && state.inTable;
        setEnabled(inTable);
        const unsigned on = state.table.borders;
        const unsigned edges = unsigned(parameter());
        // No Border is pressed only when no border is on. Any other command is pressed only when
        // all of its edges are on. For example, Outside with only some outside edges drawn stays
        // unpressed.
        setChecked(inTable && (edges == 0 ? on == 0 : (on & edges) == edges));
    }

    void execute() override
    {
        TableEditor tables(control()->document());
        const unsigned edges = unsigned(parameter());
        // A mask of zero removes all borders.
        if (edges == 0)
            tables.setBorders(TableEditor::All, false);
        else
            tables.setBorders(edges, (tables.borders() & edges) != edges);
    }
};

template<class Command> CommandRegistry::Maker maker()
{
    // Builds one Command from the row and parent, capturing nothing.
    return [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new Command(row, parent);
    };
}

} // namespace

void addTableCommands(CommandRegistry &registry)
{
    // Each table is paired with the class that reads its parameters.
    registry.add(structureRows, maker<TableStructureCommand>());
    registry.add(alignmentRows, maker<CellAlignmentCommand>());
    registry.add(borderRows, maker<BorderCommand>());
}

} // namespace richedit
