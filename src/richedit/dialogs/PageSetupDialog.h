#pragma once

#include "richedit/model/SectionProperties.h"
#include "richedit/model/Units.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace richedit {

class LengthEdit;

// Page Setup: a section's margins, paper and layout (where it starts,
// headers and footers, columns), for the current section or the whole
// document. What the user changed is applied; the rest of each section
// stays as it was.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Page
    {
        Margins,
        Paper,
        Layout
    };

    struct Values
    {
        PageMargins margins;
        PageOrientation orientation = PageOrientation::Portrait;
        int pageWidth = 12240; // twips, as the page is turned
        int pageHeight = 15840;
        SectionBreakType sectionStart = SectionBreakType::NextPage;
        int headerDistance = 720;
        int footerDistance = 720;
        bool differentOddEven = false;
        bool differentFirstPage = false;
        int columns = 1;
        int columnSpacing = 720;
        bool columnSeparator = false;
        bool wholeDocument = false;
        bool operator==(const Values &) const = default;
    };

    // The narrowest text a page or column may keep.
    static constexpr int MinTextWidth = 144;
    // The largest paper word processors allow, either way.
    static constexpr int MaxPaper = 31680;

    PageSetupDialog(const Values &values, MeasurementUnit unit, Page page,
                    QWidget *parent = nullptr);

    static Values valuesOf(const SectionProperties &section);
    Values values() const;
    // Applies to a section what differs between `start` and `now`.
    static void apply(const Values &start, const Values &now, SectionProperties &section);

    void accept() override;

private:
    void turn(bool landscape);
    void paperChosen(int index);
    void showPaper();
    // The values typed; `problem` says what is wrong when they cannot be taken.
    Values current(QString *problem) const;

    Values m_start;
    QTabWidget *m_pages;
    LengthEdit *m_top;
    LengthEdit *m_bottom;
    LengthEdit *m_left;
    LengthEdit *m_right;
    LengthEdit *m_gutter;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QComboBox *m_paper;
    LengthEdit *m_width;
    LengthEdit *m_height;
    QComboBox *m_sectionStart;
    QCheckBox *m_oddEven;
    QCheckBox *m_firstPage;
    LengthEdit *m_header;
    LengthEdit *m_footer;
    QSpinBox *m_columns;
    LengthEdit *m_columnSpacing;
    QCheckBox *m_separator;
    QComboBox *m_applyTo;
};

} // namespace richedit
