/*
 * Edits the QTextTable that holds the caret of a RichEditDocument. table() finds it from the
 * caret, and cells() turns the first selection into a block of cells, falling back to the caret's
 * single cell. Each public change runs through edit(), which wraps it in one document edit and one
 * Qt edit block. Row and column insertion copy cell formats, and column widths, from the
 * neighbouring row or column; deleting every row or column deletes the whole table. Borders are
 * read and written one cell side at a time through sideWidth and setSide.
 */
#include "TableEditor.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace richedit {

namespace {

// Translates in the TableEditor context, which all undo texts below share.
QString tr(const char *text)
{
    return QCoreApplication::translate("TableEditor", text);
}

// A half-point black line, as word processors draw a new table's.
constexpr qreal LineWidth = 10;

// The four sides of one cell; the Edge flags in the header name edges of a whole block of cells.
enum Side
{
    TopSide,
    BottomSide,
    LeftSide,
    RightSide
};

// A side counts as drawn only when its style is not None; a width left under a None style reads as
// 0, so borders() treats it as absent.
qreal sideWidth(const QTextTableCellFormat &f, Side side)
{
    switch (side) {
    case TopSide:
        return f.topBorderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : f.topBorder();
    case BottomSide:
        return f.bottomBorderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : f.bottomBorder();
    case LeftSide:
        return f.leftBorderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : f.leftBorder();
    case RightSide:
        return f.rightBorderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : f.rightBorder();
    }
    return 0;
}

// On sets a solid black line LineWidth wide; off clears width, style and brush together, so
// sideWidth reads 0 through either the width or the style.
void setSide(QTextTableCellFormat &f, Side side, bool on)
{
    const qreal width = on ? LineWidth : 0;
    const auto style =
        on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
    const QBrush brush = on ? QBrush(Qt::black) : QBrush();
    switch (side) {
    case TopSide:
        f.setTopBorder(width);
        f.setTopBorderStyle(style);
        f.setTopBorderBrush(brush);
        break;
    case BottomSide:
        f.setBottomBorder(width);
        f.setBottomBorderStyle(style);
        f.setBottomBorderBrush(brush);
        break;
    case LeftSide:
        f.setLeftBorder(width);
        f.setLeftBorderStyle(style);
        f.setLeftBorderBrush(brush);
        break;
    case RightSide:
        f.setRightBorder(width);
        f.setRightBorderStyle(style);
        f.setRightBorderBrush(brush);
        break;
    }
}

} // namespace

TableEditor::TableEditor(RichEditDocument *document) : m_document(document) {}

QTextTable *TableEditor::table() const
{
    const DocumentPosition caret = m_document->caretPosition();
    QTextDocument *story = m_document->story(caret.story);
    if (!story)
        return nullptr;
    QTextCursor c(story);
    // The offset is clamped to the story's last valid cursor position, characterCount() - 1, so an
    // out-of-range caret still yields a usable cursor.
    c.setPosition(std::clamp(caret.offset, 0, story->characterCount() - 1));
    // currentTable is null when the position is in no table, which every caller treats as nothing
    // to do.
    return c.currentTable();
}

TableEditor::Cells TableEditor::cells() const
{
    QTextTable *t = table();
    if (!t)
        return {};
    // Only the first selection counts; its span is rebuilt on a cursor in the table's document.
    const DocumentRange r = m_document->selections().first();
    QTextCursor c(t->document());
    c.setPosition(r.start);
    c.setPosition(r.end(), QTextCursor::KeepAnchor);
    Cells cells;
    // selectedTableCells sets row to -1 when the selection does not span cells, as with a caret or
    // a selection inside one cell.
    c.selectedTableCells(&cells.row, &cells.rows, &cells.column, &cells.columns);
    if (cells.row < 0) {
        QTextCursor at(t->document());
        at.setPosition(m_document->caretPosition().offset);
        const QTextTableCell cell = t->cellAt(at);
        // Falls back to the caret's cell alone, given in the struct's row, column, rows, columns
        // order.
        return {cell.row(), cell.column(), 1, 1};
    }
    return cells;
}

void TableEditor::edit(const QString &undoText, const std::function<void(QTextTable *)> &change)
{
    QTextTable *t = table();
    if (!t)
        return;
    // The document edit opens before the Qt edit block and closes after it, so the Qt changes nest
    // inside one document edit and make one undo step.
    m_document->beginEdit(undoText);
    QTextCursor c(t->document());
    c.beginEditBlock();
    change(t);
    c.endEditBlock();
    m_document->endEdit();
}

void TableEditor::insertRows(bool below)
{
    const Cells s = cells();
    edit(tr("Insert Rows"), [&](QTextTable *t) {
        // Example: rows 2 and 3 selected (row 2, rows 2). Below: the new rows go in at 4 and copy
        // row 3, the last selected. Above: they go in at 2, pushing the old row 2 down to 4, which
        // is at + s.rows.
        const int at = below ? s.row + s.rows : s.row;
        const int from = below ? s.row + s.rows - 1 : s.row;
        t->insertRows(at, s.rows);
        // The new rows look like the one they were added next to.
        const int model = below ? from : at + s.rows;
        for (int r = at; r < at + s.rows; ++r) {
            for (int col = 0; col < t->columns(); ++col)
                t->cellAt(r, col).setFormat(t->cellAt(model, col).format());
        }
    });
}

void TableEditor::insertColumns(bool right)
{
    const Cells s = cells();
    edit(tr("Insert Columns"), [&](QTextTable *t) {
        const int at = right ? s.column + s.columns : s.column;
        const int model = right ? s.column + s.columns - 1 : s.column;
        // The width constraints are read before the insert, while their indices still match the
        // old columns, so model indexes the neighbouring column in that list.
        QTextTableFormat tf = t->format();
        QList<QTextLength> widths = tf.columnWidthConstraints();
        t->insertColumns(at, s.columns);
        for (int r = 0; r < t->rows(); ++r) {
            for (int col = at; col < at + s.columns; ++col)
                t->cellAt(r, col).setFormat(t->cellAt(r, right ? model : at + s.columns).format());
        }
        // The new columns take the width of the one they were added next to.
        if (!widths.isEmpty()) {
            // value() yields a default QTextLength when model is past the list's end; each copy
            // goes in at at, clamped to the list's size so a short list grows at its end.
            const QTextLength width = widths.value(model);
            for (int i = 0; i < s.columns; ++i)
                widths.insert(std::min<qsizetype>(at, widths.size()), width);
            // The format is read again after the insert, so only the width list is replaced in
            // what insertColumns left.
            tf = t->format();
            tf.setColumnWidthConstraints(widths);
            t->setFormat(tf);
        }
    });
}

void TableEditor::deleteRows()
{
    const Cells s = cells();
    QTextTable *t = table();
    // Choosing every row would leave no table, so the whole table is deleted instead, under the
    // Delete Table undo text.
    if (t && s.rows >= t->rows()) {
        deleteTable();
        return;
    }
    edit(tr("Delete Rows"), [&](QTextTable *t) { t->removeRows(s.row, s.rows); });
}

void TableEditor::deleteColumns()
{
    const Cells s = cells();
    QTextTable *t = table();
    // As with rows, choosing every column deletes the whole table.
    if (t && s.columns >= t->columns()) {
        deleteTable();
        return;
    }
    edit(tr("Delete Columns"), [&](QTextTable *t) {
        QTextTableFormat tf = t->format();
        QList<QTextLength> widths = tf.columnWidthConstraints();
        t->removeColumns(s.column, s.columns);
        // The widths are trimmed only when the list covers the removed columns: removing columns 1
        // and 2 needs at least 3 entries; a shorter list is not rewritten.
        if (widths.size() >= s.column + s.columns) {
            widths.remove(s.column, s.columns);
            tf = t->format();
            tf.setColumnWidthConstraints(widths);
            t->setFormat(tf);
        }
    });
}

void TableEditor::deleteTable()
{
    QTextTable *t = table();
    if (!t)
        return;
    // The story and the position before the table are taken before the edit, since the edit
    // removes the table.
    const int story = m_document->caretPosition().story;
    const int before = t->firstPosition() - 1;
    edit(tr("Delete Table"), [&](QTextTable *t) {
        QTextCursor c(t->document());
        // The selection runs from one before the first cell position to one past the last, so the
        // table's own boundary positions go with its cells.
        c.setPosition(t->firstPosition() - 1);
        c.setPosition(t->lastPosition() + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    });
    // The caret lands where the table began, clamped to 0 for a table at the very start of the
    // story.
    m_document->setCaretPosition({story, std::max(0, before)});
}

void TableEditor::mergeCells()
{
    const Cells s = cells();
    // A single cell has nothing to merge with, and no undo step is made.
    if (s.rows * s.columns < 2)
        return;
    edit(tr("Merge Cells"),
         [&](QTextTable *t) { t->mergeCells(s.row, s.column, s.rows, s.columns); });
}

void TableEditor::setFit(Fit fit)
{
    edit(tr("AutoFit"), [fit](QTextTable *t) {
        QTextTableFormat tf = t->format();
        // The fit is kept as a TableAutoFit property on the table format, for fit() to read back.
        tf.setProperty(ModelProperty::TableAutoFit,
                       int(fit == Fit::Fixed      ? TableAutoFit::Fixed
                           : fit == Fit::Contents ? TableAutoFit::Contents
                                                  : TableAutoFit::Window));
        // Window stretches the table to 100 per cent of the width; the other fits drop any width
        // set before.
        if (fit == Fit::Window)
            tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        else
            tf.clearProperty(QTextFormat::FrameWidth);
        if (fit == Fit::Contents) {
            // Contents replaces every column constraint with a default, variable QTextLength, one
            // per column, leaving the widths to the layout.
            QList<QTextLength> widths(t->columns());
            tf.setColumnWidthConstraints(widths);
        }
        t->setFormat(tf);
    });
}

TableEditor::Fit TableEditor::fit() const
{
    QTextTable *t = table();
    // Without a table the answer is Fixed; only Window and Contents are told apart, and any other
    // stored value reads as Fixed.
    const auto f = t ? TableAutoFit(t->format().intProperty(ModelProperty::TableAutoFit))
                     : TableAutoFit::Fixed;
    return f == TableAutoFit::Window     ? Fit::Window
           : f == TableAutoFit::Contents ? Fit::Contents
                                         : Fit::Fixed;
}

void TableEditor::setAlignment(Qt::Alignment alignment)
{
    const Cells s = cells();
    edit(tr("Cell Alignment"), [&](QTextTable *t) {
        // AlignVCenter wins over AlignBottom when both are set; with neither, the text goes to the
        // top.
        const auto vertical = alignment & Qt::AlignVCenter  ? QTextCharFormat::AlignMiddle
                              : alignment & Qt::AlignBottom ? QTextCharFormat::AlignBottom
                                                            : QTextCharFormat::AlignTop;
        for (int r = s.row; r < s.row + s.rows; ++r) {
            for (int col = s.column; col < s.column + s.columns; ++col) {
                QTextTableCell cell = t->cellAt(r, col);
                QTextCharFormat f = cell.format();
                f.setVerticalAlignment(vertical);
                cell.setFormat(f);
                // Every paragraph from the cell's first cursor position to its last gets the
                // horizontal part of the alignment.
                for (QTextBlock b = cell.firstCursorPosition().block();
                     b.isValid() && b.position() <= cell.lastCursorPosition().position();
                     b = b.next()) {
                    QTextBlockFormat bf = b.blockFormat();
                    bf.setAlignment(alignment & Qt::AlignHorizontal_Mask);
                    QTextCursor(b).setBlockFormat(bf);
                }
            }
        }
    });
}

Qt::Alignment TableEditor::alignment() const
{
    QTextTable *t = table();
    if (!t)
        return {};
    const Cells s = cells();
    // The first selected cell speaks for the whole selection.
    const QTextTableCell cell = t->cellAt(s.row, s.column);
    const auto v = cell.format().verticalAlignment();
    const Qt::Alignment vertical = v == QTextCharFormat::AlignMiddle   ? Qt::AlignVCenter
                                   : v == QTextCharFormat::AlignBottom ? Qt::AlignBottom
                                                                       : Qt::AlignTop;
    Qt::Alignment horizontal = cell.firstCursorPosition().blockFormat().alignment() &
                               Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    // Justify in any combination reads as Justify alone, and no horizontal bit at all reads as
    // Left.
    if (horizontal & Qt::AlignJustify || !horizontal)
        horizontal = horizontal & Qt::AlignJustify ? Qt::AlignJustify : Qt::AlignLeft;
    return vertical | horizontal;
}

unsigned TableEditor::borders() const
{
    QTextTable *t = table();
    if (!t)
        return 0;
    const Cells s = cells();
    // Every edge starts on and is cleared by any cell on it that lacks the line, so an edge reads
    // on only when all of its cells have it.
    unsigned on = All;
    const int lastRow = s.row + s.rows - 1;
    const int lastColumn = s.column + s.columns - 1;
    for (int r = s.row; r <= lastRow; ++r) {
        for (int col = s.column; col <= lastColumn; ++col) {
            const QTextTableCellFormat f = t->cellAt(r, col).format().toTableCellFormat();
            if (r == s.row && sideWidth(f, TopSide) <= 0)
                on &= ~unsigned(Top);
            if (r == lastRow && sideWidth(f, BottomSide) <= 0)
                on &= ~unsigned(Bottom);
            if (col == s.column && sideWidth(f, LeftSide) <= 0)
                on &= ~unsigned(Left);
            if (col == lastColumn && sideWidth(f, RightSide) <= 0)
                on &= ~unsigned(Right);
            // Inside lines are read from the top side of each cell below the first row and the
            // left side of each cell past the first column.
            if (r > s.row && sideWidth(f, TopSide) <= 0)
                on &= ~unsigned(InsideHorizontal);
            if (col > s.column && sideWidth(f, LeftSide) <= 0)
                on &= ~unsigned(InsideVertical);
        }
    }
    // A single row or column has no inside line there: a 1 by 3 block can report InsideVertical
    // but never InsideHorizontal.
    if (s.rows < 2)
        on &= ~unsigned(InsideHorizontal);
    if (s.columns < 2)
        on &= ~unsigned(InsideVertical);
    return on;
}

void TableEditor::setBorders(unsigned edges, bool on)
{
    const Cells s = cells();
    edit(tr("Borders"), [&](QTextTable *t) {
        const int lastRow = s.row + s.rows - 1;
        const int lastColumn = s.column + s.columns - 1;
        // Cells outside the table are ignored, so the neighbour calls below need no bounds check
        // of their own.
        const auto change = [t](int r, int col, Side side, bool value) {
            if (r < 0 || col < 0 || r >= t->rows() || col >= t->columns())
                return;
            QTextTableCell cell = t->cellAt(r, col);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            setSide(f, side, value);
            cell.setFormat(f);
        };
        for (int r = s.row; r <= lastRow; ++r) {
            for (int col = s.column; col <= lastColumn; ++col) {
                // A side follows an outer edge on the block's border and the inside edge
                // elsewhere: a cell's top in the first selected row follows Top, in any later row
                // InsideHorizontal.
                const bool top = r == s.row ? edges & Top : edges & InsideHorizontal;
                const bool bottom = r == lastRow ? edges & Bottom : edges & InsideHorizontal;
                const bool left = col == s.column ? edges & Left : edges & InsideVertical;
                const bool right = col == lastColumn ? edges & Right : edges & InsideVertical;
                if (top)
                    change(r, col, TopSide, on);
                if (bottom)
                    change(r, col, BottomSide, on);
                if (left)
                    change(r, col, LeftSide, on);
                if (right)
                    change(r, col, RightSide, on);
                // A line taken away goes from the neighbour's side of it too.
                if (!on && top && r == s.row)
                    change(r - 1, col, BottomSide, false);
                if (!on && bottom && r == lastRow)
                    change(r + 1, col, TopSide, false);
                if (!on && left && col == s.column)
                    change(r, col - 1, RightSide, false);
                if (!on && right && col == lastColumn)
                    change(r, col + 1, LeftSide, false);
            }
        }
    });
}

} // namespace richedit
