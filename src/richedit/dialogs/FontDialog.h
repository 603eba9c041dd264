#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QTextCharFormat>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;

namespace richedit {

class ColorButton;

// The Font dialog: every character format a run can have. A value the
// selection does not share is empty and shows blank (or half-checked); it
// stays as each run has it unless the user sets it.
class FontDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Underline
    {
        None,
        Single,
        Double
    };
    struct Values
    {
        std::optional<QString> family;
        std::optional<double> size; // points
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<QColor> color; // invalid: automatic
        std::optional<Underline> underline;
        std::optional<QColor> underlineColor; // invalid: the text's colour
        std::optional<bool> strikeOut;
        std::optional<bool> doubleStrikeOut;
        std::optional<bool> superscript;
        std::optional<bool> subscript;
        std::optional<bool> smallCaps;
        std::optional<bool> allCaps;
        std::optional<bool> hidden;
        std::optional<double> spacing; // points between letters
    };

    explicit FontDialog(const Values &values, QWidget *parent = nullptr);

    // What the user set: only the values that differ from those given.
    Values changes() const;
    // Applies the values that are set to a run's format.
    static void apply(const Values &values, QTextCharFormat &format);

    void accept() override;

private:
    Values current() const;
    void updatePreview();

    Values m_start;
    QFontComboBox *m_family;
    QComboBox *m_style;
    QComboBox *m_size;
    ColorButton *m_color;
    QComboBox *m_underline;
    ColorButton *m_underlineColor;
    QCheckBox *m_strikeOut;
    QCheckBox *m_doubleStrikeOut;
    QCheckBox *m_superscript;
    QCheckBox *m_subscript;
    QCheckBox *m_smallCaps;
    QCheckBox *m_allCaps;
    QCheckBox *m_hidden;
    QDoubleSpinBox *m_spacing;
    QLabel *m_preview;
    bool m_colorChosen = false;
    bool m_underlineColorChosen = false;
};

} // namespace richedit
