#pragma once

#include <QTextTableCellFormat>

#include <functional>

class QTextTable;

namespace richedit {

class RichEditDocument;

// Changes the table holding the caret: its rows and columns, merging and
// splitting, how its columns fit, and its cells' alignment and borders.
// The cells it works on are the selected ones, else the caret's. Each
// change is one undo step; with the caret in no table nothing happens.
class TableEditor
{
public:
    explicit TableEditor(RichEditDocument *document);

    QTextTable *table() const;
    // The selected block of cells: first row and column, and how many of each.
    struct Cells
    {
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;
    };
    Cells cells() const;

    void insertRows(bool below);
    void insertColumns(bool right);
    void deleteRows();
    void deleteColumns();
    void deleteTable();
    void mergeCells();
    // The rows from the caret's on become a table of their own.
    void splitTable();
    enum class Fit
    {
        Fixed,
        Contents,
        Window
    };
    void setFit(Fit fit);
    Fit fit() const;
    // Where the text of the selected cells stands.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;

    enum Edge : unsigned
    {
        Top = 1,
        Bottom = 2,
        Left = 4,
        Right = 8,
        InsideHorizontal = 16,
        InsideVertical = 32,
        Outside = Top | Bottom | Left | Right,
        Inside = InsideHorizontal | InsideVertical,
        All = Outside | Inside,
    };
    // The edges of the selected block of cells that have a line.
    unsigned borders() const;
    // Draws the edges with a half-point line, or takes it away.
    void setBorders(unsigned edges, bool on);

private:
    void edit(const QString &undoText, const std::function<void(QTextTable *)> &change);
    RichEditDocument *m_document;
};

} // namespace richedit
