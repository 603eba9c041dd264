#pragma once

#include "PrinterPage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace printing {

// The printing system's page setup of a report link: paper, orientation,
// margins, header and footer distances and grey shading. It edits the
// link's settings, not the document's sections.
class PrinterPageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrinterPageDialog(const PrinterPage &page, QWidget *parent = nullptr);
    PrinterPage page() const;

    void accept() override;

private:
    QDoubleSpinBox *lengthBox(const char *name, int thousandths);
    int thousandths(const QDoubleSpinBox *box) const;

    PrinterPage m_start;
    bool m_inches;
    QComboBox *m_paper;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_bottom;
    QDoubleSpinBox *m_header;
    QDoubleSpinBox *m_footer;
    QCheckBox *m_gray;
};

} // namespace printing
