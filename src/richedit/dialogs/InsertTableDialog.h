#pragma once

#include "richedit/edit/Editor.h"

#include <QDialog>

class QButtonGroup;
class QSpinBox;

namespace richedit {

// Insert Table: the size of a new table and how its columns fit.
class InsertTableDialog : public QDialog
{
    Q_OBJECT
public:
    struct Values
    {
        int columns = 5;
        int rows = 2;
        Editor::TableFit fit = Editor::TableFit::FixedColumns;
    };
    // What word processors allow.
    static constexpr int MaxColumns = 63;
    static constexpr int MaxRows = 32767;

    explicit InsertTableDialog(const Values &values, QWidget *parent = nullptr);
    Values values() const;

private:
    QSpinBox *m_columns;
    QSpinBox *m_rows;
    QButtonGroup *m_fit;
};

} // namespace richedit
