/*
 * Builds the Insert Table form from a Values record and reads the same record back from its
 * widgets. The constructor fills two spin boxes and a group of three radio buttons. values() maps
 * the checked button's id straight back to an Editor::TableFit, so it is meant to be read once the
 * dialog has been accepted.
 */
#include "InsertTableDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace richedit {

InsertTableDialog::InsertTableDialog(const Values &values, QWidget *parent)
    : QDialog(parent), m_columns(new QSpinBox(this)), m_rows(new QSpinBox(this)),
      m_fit(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("InsertTableDialog"));
    setWindowTitle(tr("Insert Table"));
    // The boxes hold what word processors allow; a typed value past it is
    // brought back to the bound as the box loses focus.
    m_columns->setObjectName(QStringLiteral("columns"));
    // QSpinBox::setValue clamps to the range, so an incoming 0 columns shows as 1 and 100 columns
    // shows as 63.
    m_columns->setRange(1, MaxColumns);
    m_columns->setValue(values.columns);
    m_rows->setObjectName(QStringLiteral("rows"));
    m_rows->setRange(1, MaxRows);
    m_rows->setValue(values.rows);

    auto *size = new QGroupBox(tr("Table size"), this);
    auto *sizeLayout = new QFormLayout(size);
    sizeLayout->addRow(tr("Number of &columns:"), m_columns);
    sizeLayout->addRow(tr("Number of &rows:"), m_rows);

    auto *fit = new QGroupBox(tr("AutoFit behavior"), this);
    auto *fitLayout = new QVBoxLayout(fit);
    const struct
    {
        const char *name;
        const char *caption;
        Editor::TableFit fit;
    } choices[] = {
        {"fixedColumns", QT_TR_NOOP("Fi&xed column width"), Editor::TableFit::FixedColumns},
        {"fitContents", QT_TR_NOOP("Auto&Fit to contents"), Editor::TableFit::Contents},
        {"fitWindow", QT_TR_NOOP("AutoFit to win&dow"), Editor::TableFit::Window},
    };
    for (const auto &choice : choices) {
        auto *button = new QRadioButton(tr(choice.caption), fit);
        button->setObjectName(QLatin1String(choice.name));
        // The button id is the TableFit cast to int. This lets values() turn checkedId() back into
        // the enum with a plain cast.
        m_fit->addButton(button, int(choice.fit));
        fitLayout->addWidget(button);
    }
    // button() finds a button only for an id that was registered above, so values.fit must be one
    // of the three listed choices.
    m_fit->button(int(values.fit))->setChecked(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(fit);
    layout->addWidget(buttons);
    // Focusing the column count with its text selected lets a typed number replace the default at
    // once.
    m_columns->setFocus();
    m_columns->selectAll();
}

InsertTableDialog::Values InsertTableDialog::values() const
{
    // The braces follow the field order of Values: columns, rows, fit.
    return {m_columns->value(), m_rows->value(), Editor::TableFit(m_fit->checkedId())};
}

} // namespace richedit
