#pragma once

#include "richedit/model/StyleSheet.h"
#include "richedit/model/Units.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace richedit {

// Modify Style: choose a paragraph or character style, then change its
// name, the style it is based on, the style that follows it, and its font
// and paragraph formatting through the Font and Paragraph dialogs.
class EditStyleDialog : public QDialog
{
    Q_OBJECT
public:
    // `styles` to choose from and to resolve what each shows; `current` the
    // style to start with.
    EditStyleDialog(const StyleSheet &styles, const QString &current, MeasurementUnit unit,
                    QWidget *parent = nullptr);

    // The style chosen, as it was.
    QString originalName() const { return m_original; }
    // The style as the user left it.
    Style edited() const;
    void accept() override;

private:
    void choose(const QString &name);
    void editFont();
    void editParagraph();
    void describe();

    const StyleSheet &m_styles;
    MeasurementUnit m_unit;
    QString m_original;
    Style m_style;
    QComboBox *m_choice;
    QLineEdit *m_name;
    QComboBox *m_basedOn;
    QComboBox *m_next;
    QLabel *m_description;
};

} // namespace richedit
