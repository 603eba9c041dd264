#pragma once

#include "richedit/model/ModelProperty.h"
#include "richedit/model/Units.h"

#include <QDialog>
#include <QList>
#include <QTextBlockFormat>
#include <QTextOption>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;

namespace richedit {

class LengthEdit;

// The Paragraph dialog: alignment, outline level, indents, spacing, line
// spacing, what keeps lines and paragraphs together, and tab stops. A value
// the selected paragraphs do not share is empty and stays as each has it.
class ParagraphDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Lines
    {
        Single,
        OneAndAHalf,
        Double,
        AtLeast,
        Exactly,
        Multiple
    };
    struct TabStop
    {
        int position = 0; // twips
        QTextOption::TabType type = QTextOption::LeftTab;
        TabLeader leader = TabLeader::None;
        bool operator==(const TabStop &) const = default;
    };
    struct Values
    {
        std::optional<int> alignment;    // Qt::AlignLeft, AlignHCenter, AlignRight, AlignJustify
        std::optional<int> outlineLevel; // 0 to 8; 9 for body text
        std::optional<int> left;         // twips
        std::optional<int> right;
        std::optional<int> firstLine; // twips; negative: hanging
        std::optional<int> before;    // twips
        std::optional<int> after;
        std::optional<bool> beforeAuto;
        std::optional<bool> afterAuto;
        std::optional<Lines> lines;
        std::optional<double> linesAt; // points for at least and exactly, else a factor
        std::optional<bool> widowControl;
        std::optional<bool> keepWithNext;
        std::optional<bool> keepLinesTogether;
        std::optional<bool> pageBreakBefore;
        std::optional<QList<TabStop>> tabs;
    };
    // The most spacing word processors allow before or after a paragraph.
    static constexpr int MaxSpacing = 1584 * 20;

    ParagraphDialog(const Values &values, MeasurementUnit unit, int textWidth,
                    QWidget *parent = nullptr);

    // What the paragraphs share, for the dialog to start from.
    static Values valuesOf(const QList<QTextBlockFormat> &formats);
    // Only what the user changed.
    Values changes() const;
    static void apply(const Values &values, QTextBlockFormat &format);

    void accept() override;

private:
    Values current(QString *problem) const;
    void refreshTabList();

    Values m_start;
    int m_textWidth;
    QList<TabStop> m_tabs;
    bool m_tabsTouched = false;
    MeasurementUnit m_unit;
    QComboBox *m_alignment;
    QComboBox *m_outline;
    LengthEdit *m_left;
    LengthEdit *m_right;
    QComboBox *m_special;
    LengthEdit *m_by;
    QDoubleSpinBox *m_before;
    QDoubleSpinBox *m_after;
    QCheckBox *m_beforeAuto;
    QCheckBox *m_afterAuto;
    QComboBox *m_lines;
    QDoubleSpinBox *m_at;
    QCheckBox *m_widow;
    QCheckBox *m_keepNext;
    QCheckBox *m_keepLines;
    QCheckBox *m_breakBefore;
    LengthEdit *m_tabPosition;
    QComboBox *m_tabAlignment;
    QComboBox *m_tabLeader;
    QListWidget *m_tabList;
};

} // namespace richedit
