/*
 * Drives the three-tab Page Setup form over a Values record that stands for one section. The
 * constructor fills the widgets and wires orientation, paper-name and paper-size edits to keep
 * each other in step. current() reads the widgets back and checks them, and accept() refuses to
 * close while it reports a problem. apply() then writes into a section only those fields that
 * differ between the starting and the final Values.
 */
#include "PageSetupDialog.h"

#include "DialogValues.h"
#include "LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace richedit {

namespace {

// The named papers in combo order. Custom is added after them, so it is always the last item.
const QPageSize::PageSizeId Papers[] = {
    QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A3,
    QPageSize::A4,     QPageSize::A5,    QPageSize::B5,
};

// A paper's upright size in twips, from the size that defines it (in
// millimetres or inches; Qt's other units are rounded).
QSize twipsOf(QPageSize::PageSizeId id)
{
    // A paper's size as defined, upright, in either inches or millimetres depending on how the
    // paper is defined.
    const QSizeF size = QPageSize::definitionSize(id);
    const double perUnit = QPageSize::definitionUnits(id) == QPageSize::Inch
                               ? TwipsPerInch
                               : twipsPerUnit(MeasurementUnit::Millimeter);
    return QSize(qRound(size.width() * perUnit), qRound(size.height() * perUnit));
}

// Same order as the section-start combo items, so a combo index and a position in this array mean
// the same break type.
const SectionBreakType SectionStarts[] = {
    SectionBreakType::NextPage, SectionBreakType::Continuous, SectionBreakType::EvenPage,
    SectionBreakType::OddPage,  SectionBreakType::Column,
};

} // namespace

PageSetupDialog::PageSetupDialog(const Values &values, MeasurementUnit unit, Page page,
                                 QWidget *parent)
    : QDialog(parent), m_start(values), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(tr("Page Setup"));
    // Every length box is made the same way, in the dialog's unit and showing its start value.
    const auto lengthEdit = [this, unit](const char *name, int twips) {
        auto *edit = new LengthEdit(unit, this);
        edit->setObjectName(QLatin1String(name));
        edit->setTwips(twips);
        return edit;
    };

    // Margins
    m_top = lengthEdit("top", values.margins.top);
    m_bottom = lengthEdit("bottom", values.margins.bottom);
    m_left = lengthEdit("left", values.margins.left);
    m_right = lengthEdit("right", values.margins.right);
    m_gutter = lengthEdit("gutter", values.margins.gutter);
    m_portrait = new QRadioButton(tr("&Portrait"), this);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(tr("Lan&dscape"), this);
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (values.orientation == PageOrientation::Landscape ? m_landscape : m_portrait)->setChecked(true);
    // toggled fires for both checking and unchecking landscape. turn() receives the new state and
    // rotates the size and margins to match.
    connect(m_landscape, &QRadioButton::toggled, this, &PageSetupDialog::turn);
    auto *marginsPage = new QWidget(this);
    auto *marginBox = new QGroupBox(tr("Margins"), marginsPage);
    auto *marginForm = new QFormLayout(marginBox);
    marginForm->addRow(tr("&Top:"), m_top);
    marginForm->addRow(tr("&Bottom:"), m_bottom);
    marginForm->addRow(tr("&Left:"), m_left);
    marginForm->addRow(tr("&Right:"), m_right);
    marginForm->addRow(tr("&Gutter:"), m_gutter);
    auto *orientationBox = new QGroupBox(tr("Orientation"), marginsPage);
    auto *orientationRow = new QHBoxLayout(orientationBox);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    auto *marginsLayout = new QVBoxLayout(marginsPage);
    marginsLayout->addWidget(marginBox);
    marginsLayout->addWidget(orientationBox);
    marginsLayout->addStretch();

    // Paper
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paperSize"));
    // Each item's data is its PageSizeId as int. paperChosen() reads it back from there, and
    // Custom is told apart by that data.
    for (QPageSize::PageSizeId id : Papers)
        m_paper->addItem(QPageSize::name(id), int(id));
    m_paper->addItem(tr("Custom size"), int(QPageSize::Custom));
    m_width = lengthEdit("pageWidth", values.pageWidth);
    m_height = lengthEdit("pageHeight", values.pageHeight);
    // Choosing a named paper writes its size into the width and height boxes. Finishing an edit of
    // either box names the paper that the size now matches.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    connect(m_width, &QLineEdit::editingFinished, this, &PageSetupDialog::showPaper);
    connect(m_height, &QLineEdit::editingFinished, this, &PageSetupDialog::showPaper);
    // Selects the paper that matches the incoming size, or Custom.
    showPaper();
    auto *paperPage = new QWidget(this);
    auto *paperForm = new QFormLayout(paperPage);
    paperForm->addRow(tr("Paper si&ze:"), m_paper);
    paperForm->addRow(tr("&Width:"), m_width);
    paperForm->addRow(tr("&Height:"), m_height);

    // Layout
    m_sectionStart = new QComboBox(this);
    m_sectionStart->setObjectName(QStringLiteral("sectionStart"));
    m_sectionStart->addItems(
        {tr("New page"), tr("Continuous"), tr("Even page"), tr("Odd page"), tr("New column")});
    m_sectionStart->setCurrentIndex(
        int(std::find(std::begin(SectionStarts), std::end(SectionStarts), values.sectionStart) -
            std::begin(SectionStarts)));
    m_oddEven = DialogValues::checkBox(tr("Different &odd and even"), "differentOddEven",
                                       values.differentOddEven, this);
    m_firstPage = DialogValues::checkBox(tr("Different &first page"), "differentFirstPage",
                                         values.differentFirstPage, this);
    m_header = lengthEdit("headerDistance", values.headerDistance);
    m_footer = lengthEdit("footerDistance", values.footerDistance);
    m_columns = new QSpinBox(this);
    m_columns->setObjectName(QStringLiteral("columns"));
    // From 1 to 45 columns. setValue clamps anything outside that range.
    m_columns->setRange(1, 45);
    m_columns->setValue(values.columns);
    m_columnSpacing = lengthEdit("columnSpacing", values.columnSpacing);
    m_separator = DialogValues::checkBox(tr("Line &between"), "columnSeparator",
                                         values.columnSeparator, this);
    auto *layoutPage = new QWidget(this);
    auto *layoutForm = new QFormLayout(layoutPage);
    layoutForm->addRow(tr("&Section start:"), m_sectionStart);
    layoutForm->addRow(m_oddEven);
    layoutForm->addRow(m_firstPage);
    layoutForm->addRow(tr("&Header from edge:"), m_header);
    layoutForm->addRow(tr("&Footer from edge:"), m_footer);
    layoutForm->addRow(tr("&Columns:"), m_columns);
    layoutForm->addRow(tr("&Spacing:"), m_columnSpacing);
    layoutForm->addRow(m_separator);

    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(marginsPage, tr("&Margins"));
    m_pages->addTab(paperPage, tr("&Paper"));
    m_pages->addTab(layoutPage, tr("&Layout"));
    // Page's enumerators follow the tab order: Margins, Paper, Layout.
    m_pages->setCurrentIndex(int(page));

    m_applyTo = new QComboBox(this);
    m_applyTo->setObjectName(QStringLiteral("applyTo"));
    m_applyTo->addItems({tr("This section"), tr("Whole document")});
    // Index 1 is "Whole document".
    m_applyTo->setCurrentIndex(values.wholeDocument ? 1 : 0);
    auto *applyRow = new QFormLayout;
    applyRow->addRow(tr("&Apply to:"), m_applyTo);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Goes to this class's accept(), which checks the values before closing, not to
    // QDialog::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(applyRow);
    layout->addWidget(buttons);
}

// wholeDocument keeps its default of false, since it is not a property of the section.
PageSetupDialog::Values PageSetupDialog::valuesOf(const SectionProperties &s)
{
    Values v;
    v.margins = s.margins;
    v.orientation = s.orientation;
    v.pageWidth = s.pageWidth;
    v.pageHeight = s.pageHeight;
    v.sectionStart = s.breakType;
    v.headerDistance = s.headerDistance;
    v.footerDistance = s.footerDistance;
    v.differentOddEven = s.differentOddEven;
    v.differentFirstPage = s.differentFirstPage;
    v.columns = s.columns.count;
    v.columnSpacing = s.columns.spacing;
    v.columnSeparator = s.columns.separatorLine;
    return v;
}

// Width and height are swapped as numbers. An empty or unreadable box counts as 0. Margins are
// moved as text, a quarter turn. Going to landscape, the old top becomes left, right becomes top,
// bottom becomes right, and left becomes bottom. Going back to portrait reverses this, so a round
// trip restores each margin.
void PageSetupDialog::turn(bool landscape)
{
    // The paper turns and its margins with it, as the page layout commands do.
    bool ok = true;
    const int width = m_width->twips(&ok).value_or(0);
    const int height = m_height->twips(&ok).value_or(0);
    m_width->setTwips(height);
    m_height->setTwips(width);
    const QString top = m_top->text();
    const QString bottom = m_bottom->text();
    const QString left = m_left->text();
    const QString right = m_right->text();
    if (landscape) {
        m_left->setText(top);
        m_right->setText(bottom);
        m_top->setText(right);
        m_bottom->setText(left);
    } else {
        m_left->setText(bottom);
        m_right->setText(top);
        m_top->setText(left);
        m_bottom->setText(right);
    }
    // The swapped size still matches the same named paper, because showPaper compares the short
    // and long sides.
    showPaper();
}

// Custom keeps whatever size is typed. A named paper writes its size with the long side as width
// when landscape is checked.
void PageSetupDialog::paperChosen(int index)
{
    const auto id = QPageSize::PageSizeId(m_paper->itemData(index).toInt());
    if (id == QPageSize::Custom)
        return;
    const QSize size = twipsOf(id);
    const bool landscape = m_landscape->isChecked();
    m_width->setTwips(landscape ? size.height() : size.width());
    m_height->setTwips(landscape ? size.width() : size.height());
}

// Starts from Custom, the last item. The comparison puts the shorter side against the paper's
// upright width and the longer side against its height, within 20 twips, so a page turned either
// way is recognised. If several papers match, the last one in Papers wins.
void PageSetupDialog::showPaper()
{
    // The named paper within a point of the typed size, else a custom one.
    const int w = m_width->twips().value_or(0);
    const int h = m_height->twips().value_or(0);
    int index = m_paper->count() - 1;
    for (int i = 0; i < int(std::size(Papers)); ++i) {
        const QSize size = twipsOf(Papers[i]);
        if (std::abs(std::min(w, h) - size.width()) <= 20 &&
            std::abs(std::max(w, h) - size.height()) <= 20)
            index = i;
    }
    // Showing which paper the size is changes no size.
    const QSignalBlocker quiet(m_paper);
    m_paper->setCurrentIndex(index);
}

// Starts from the values the dialog opened with. At the first bad length it sets `problem` and
// returns at once, so the later lengths keep their starting values. An empty box counts as no
// length, because every field here needs a number.
PageSetupDialog::Values PageSetupDialog::current(QString *problem) const
{
    Values v = m_start;
    const struct
    {
        const LengthEdit *edit;
        int *value;
        const char *name;
    } lengths[] = {
        {m_top, &v.margins.top, QT_TR_NOOP("top margin")},
        {m_bottom, &v.margins.bottom, QT_TR_NOOP("bottom margin")},
        {m_left, &v.margins.left, QT_TR_NOOP("left margin")},
        {m_right, &v.margins.right, QT_TR_NOOP("right margin")},
        {m_gutter, &v.margins.gutter, QT_TR_NOOP("gutter")},
        {m_width, &v.pageWidth, QT_TR_NOOP("paper width")},
        {m_height, &v.pageHeight, QT_TR_NOOP("paper height")},
        {m_header, &v.headerDistance, QT_TR_NOOP("header distance")},
        {m_footer, &v.footerDistance, QT_TR_NOOP("footer distance")},
        {m_columnSpacing, &v.columnSpacing, QT_TR_NOOP("column spacing")},
    };
    for (const auto &l : lengths) {
        bool ok = true;
        const std::optional<int> twips = l.edit->twips(&ok);
        if (!ok || !twips) {
            *problem = tr("The %1 is no length: “%2”.").arg(tr(l.name), l.edit->text());
            return v;
        }
        if (*twips < 0) {
            *problem = tr("The %1 cannot be negative: “%2”.").arg(tr(l.name), l.edit->text());
            return v;
        }
        *l.value = *twips;
    }
    v.orientation =
        m_landscape->isChecked() ? PageOrientation::Landscape : PageOrientation::Portrait;
    // With no current item the index is -1, which reads as the first entry, NextPage.
    v.sectionStart = SectionStarts[std::max(0, m_sectionStart->currentIndex())];
    v.differentOddEven = m_oddEven->isChecked();
    v.differentFirstPage = m_firstPage->isChecked();
    v.columns = m_columns->value();
    v.columnSeparator = m_separator->isChecked();
    v.wholeDocument = m_applyTo->currentIndex() == 1;

    // Prints with three significant digits for the messages below.
    const auto inches = [](int twips) { return QString::number(twips / TwipsPerInch, 'g', 3); };
    // Checks run in order and only the first failure is reported. For example, a width of 12240
    // with margins of 1800 and 1800 and no gutter leaves 8640. Three columns with 720 spacing give
    // (8640 - 1440) / 3 = 2400 each, which passes the 144 minimum. The division is integer
    // division.
    if (v.pageWidth < MinTextWidth || v.pageWidth > MaxPaper || v.pageHeight < MinTextWidth ||
        v.pageHeight > MaxPaper)
        *problem = tr("The paper must be between %1 and %2 inches each way.")
                       .arg(inches(MinTextWidth), inches(MaxPaper));
    else if (v.pageWidth - v.margins.left - v.margins.right - v.margins.gutter < MinTextWidth)
        *problem = tr("The left and right margins and the gutter leave no room for text on "
                      "paper %1 inches wide.")
                       .arg(inches(v.pageWidth));
    else if (v.pageHeight - v.margins.top - v.margins.bottom < MinTextWidth)
        *problem = tr("The top and bottom margins leave no room for text on paper %1 inches "
                      "high.")
                       .arg(inches(v.pageHeight));
    else if ((v.pageWidth - v.margins.left - v.margins.right - v.margins.gutter -
              (v.columns - 1) * v.columnSpacing) /
                 v.columns <
             MinTextWidth)
        *problem =
            tr("%1 columns with that spacing do not fit between the margins.").arg(v.columns);
    // The values come back even when a problem was found. Callers decide from `problem` whether to
    // use them.
    return v;
}

// Discards any problem. accept() has already refused values that fail, so after exec() returns
// Accepted these pass the checks.
PageSetupDialog::Values PageSetupDialog::values() const
{
    QString problem;
    return current(&problem);
}

// Keeps the dialog open, with the message shown, until the values pass current()'s checks.
void PageSetupDialog::accept()
{
    QString problem;
    current(&problem);
    if (!problem.isEmpty()) {
        DialogValues::refuse(this, problem);
        return;
    }
    QDialog::accept();
}

// Only fields that changed in the dialog overwrite the section. When the result is applied to many
// sections, each keeps its own untouched settings. wholeDocument is not written, because it only
// chooses the target.
void PageSetupDialog::apply(const Values &start, const Values &now, SectionProperties &s)
{
    // Generic, so one helper serves ints, enums, bools and the margin fields alike. It needs !=
    // for each type.
    const auto take = [](auto &field, const auto &before, const auto &after) {
        if (before != after)
            field = after;
    };
    take(s.margins.top, start.margins.top, now.margins.top);
    take(s.margins.bottom, start.margins.bottom, now.margins.bottom);
    take(s.margins.left, start.margins.left, now.margins.left);
    take(s.margins.right, start.margins.right, now.margins.right);
    take(s.margins.gutter, start.margins.gutter, now.margins.gutter);
    take(s.orientation, start.orientation, now.orientation);
    take(s.pageWidth, start.pageWidth, now.pageWidth);
    take(s.pageHeight, start.pageHeight, now.pageHeight);
    take(s.breakType, start.sectionStart, now.sectionStart);
    take(s.headerDistance, start.headerDistance, now.headerDistance);
    take(s.footerDistance, start.footerDistance, now.footerDistance);
    take(s.differentOddEven, start.differentOddEven, now.differentOddEven);
    take(s.differentFirstPage, start.differentFirstPage, now.differentFirstPage);
    // Changing the count or the spacing makes the columns equal and drops per-column widths. A
    // changed separator alone keeps the section's own columns.
    if (start.columns != now.columns || start.columnSpacing != now.columnSpacing) {
        // New equal columns replace columns of their own widths.
        s.columns.count = now.columns;
        s.columns.spacing = now.columnSpacing;
        s.columns.equalWidth = true;
        s.columns.columns.clear();
    }
    take(s.columns.separatorLine, start.columnSeparator, now.columnSeparator);
}

} // namespace richedit
