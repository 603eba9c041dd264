/*
 * Edits the paragraph format shared by a selection of blocks. valuesOf() reduces the blocks'
 * formats to one Values, in which a field is empty when the blocks disagree. The constructor shows
 * empty fields as blank widgets. current() reads the widgets back and checks them, changes()
 * narrows that record to what the user altered, and apply() writes only the fields that are set
 * into each block format. Tab stops are edited on a working list, m_tabs, and m_tabsTouched
 * records whether that list was changed at all.
 */
#include "ParagraphDialog.h"

#include "DialogValues.h"
#include "LengthEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace richedit {

using namespace DialogValues;

namespace {

// Same order as the alignment combo items, so a combo index selects its Qt flag.
constexpr int Alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
// Same order as the tab alignment items, from Left to Decimal.
constexpr QTextOption::TabType TabTypes[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                             QTextOption::RightTab, QTextOption::DelimiterTab};

// A paragraph's value, the same for all or nothing.
template<typename T, typename F>
std::optional<T> shared(const QList<QTextBlockFormat> &formats, F value)
{
    // With no formats there is nothing shared. Otherwise the first format's value is returned only
    // if every format gives an equal value. Only operator== is needed.
    if (formats.isEmpty())
        return std::nullopt;
    const T first = value(formats.first());
    for (const QTextBlockFormat &f : formats) {
        if (!(value(f) == first))
            return std::nullopt;
    }
    return first;
}

int alignmentOf(const QTextBlockFormat &f)
{
    // Drops vertical bits and AlignAbsolute, then picks one flag, with Justify tested first. For
    // example, AlignRight|AlignAbsolute gives Right, and no horizontal flag at all gives Left.
    const int a = int(f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute);
    return a & Qt::AlignJustify   ? int(Qt::AlignJustify)
           : a & Qt::AlignHCenter ? int(Qt::AlignHCenter)
           : a & Qt::AlignRight   ? int(Qt::AlignRight)
                                  : int(Qt::AlignLeft);
}

std::pair<ParagraphDialog::Lines, double> linesOf(const QTextBlockFormat &f)
{
    using L = ParagraphDialog::Lines;
    // intProperty gives 0 for a missing property, so the hasProperty tests below tell an absent
    // rule from a real one.
    const auto rule = LineSpacing(f.intProperty(ModelProperty::LineSpacingRule));
    const double value = f.hasProperty(ModelProperty::LineSpacingValue)
                             ? f.doubleProperty(ModelProperty::LineSpacingValue)
                             : 1.0;
    // AtLeast and Exactly store twips, and these return points: 240 becomes 12. Otherwise the
    // value is a line multiple, 1.0 when it is missing, and it snaps within 0.005 to Single, 1.5
    // lines or Double. For example, 1.15 falls through to Multiple.
    if (f.hasProperty(ModelProperty::LineSpacingRule) && rule == LineSpacing::AtLeast)
        return {L::AtLeast, value / 20};
    if (f.hasProperty(ModelProperty::LineSpacingRule) && rule == LineSpacing::Exactly)
        return {L::Exactly, value / 20};
    if (std::abs(value - 1) < 0.005)
        return {L::Single, 1};
    if (std::abs(value - 1.5) < 0.005)
        return {L::OneAndAHalf, 1.5};
    if (std::abs(value - 2) < 0.005)
        return {L::Double, 2};
    return {L::Multiple, value};
}

QList<ParagraphDialog::TabStop> tabsOf(const QTextBlockFormat &f)
{
    QList<ParagraphDialog::TabStop> tabs;
    // Leaders are stored by tab index. A tab beyond the list's end gets leader 0 from the default
    // QVariant.
    const QVariantList leaders = f.property(ModelProperty::TabLeaders).toList();
    const QList<QTextOption::Tab> positions = f.tabPositions();
    for (qsizetype i = 0; i < positions.size(); ++i)
        tabs.append({int(std::lround(positions[i].position)), positions[i].type,
                     TabLeader(leaders.value(i).toInt())});
    return tabs;
}

// Points in a spin box whose lowest value stands for "varies".
QDoubleSpinBox *pointsBox(const char *name, std::optional<int> twips, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The minimum, -1, shows as a blank through the special value text and means "varies".
    // current() treats any value of 0 or more as set.
    box->setRange(-1, 1700);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" pt"));
    box->setSpecialValueText(QStringLiteral(" "));
    // Twips become points: 240 twips shows as 12.0 pt.
    box->setValue(twips ? *twips / 20.0 : -1);
    return box;
}

} // namespace

// When the paragraphs' tab stops differ, the working list starts empty.
ParagraphDialog::ParagraphDialog(const Values &values, MeasurementUnit unit, int textWidth,
                                 QWidget *parent)
    : QDialog(parent), m_start(values), m_textWidth(textWidth),
      m_tabs(values.tabs.value_or(QList<TabStop>())), m_unit(unit),
      m_alignment(new QComboBox(this)), m_outline(new QComboBox(this)),
      m_left(new LengthEdit(unit, this)), m_right(new LengthEdit(unit, this)),
      m_special(new QComboBox(this)), m_by(new LengthEdit(unit, this)),
      m_before(pointsBox("spaceBefore", values.before, this)),
      m_after(pointsBox("spaceAfter", values.after, this)),
      m_beforeAuto(checkBox(tr("A&uto"), "spaceBeforeAuto", values.beforeAuto, this)),
      m_afterAuto(checkBox(tr("Au&to"), "spaceAfterAuto", values.afterAuto, this)),
      m_lines(new QComboBox(this)), m_at(new QDoubleSpinBox(this)),
      m_widow(checkBox(tr("&Widow/Orphan control"), "widowControl", values.widowControl, this)),
      m_keepNext(checkBox(tr("Keep with ne&xt"), "keepWithNext", values.keepWithNext, this)),
      m_keepLines(checkBox(tr("Keep lines to&gether"), "keepLinesTogether",
                           values.keepLinesTogether, this)),
      m_breakBefore(
          checkBox(tr("Page &break before"), "pageBreakBefore", values.pageBreakBefore, this)),
      m_tabPosition(new LengthEdit(unit, this)), m_tabAlignment(new QComboBox(this)),
      m_tabLeader(new QComboBox(this)), m_tabList(new QListWidget(this))
{
    setObjectName(QStringLiteral("ParagraphDialog"));
    setWindowTitle(tr("Paragraph"));
    m_alignment->setObjectName(QStringLiteral("alignment"));
    m_alignment->addItems({tr("Left"), tr("Centered"), tr("Right"), tr("Justified")});
    // Index -1 leaves the combo blank for an alignment that varies.
    m_alignment->setCurrentIndex(
        values.alignment
            ? int(std::find(std::begin(Alignments), std::end(Alignments), *values.alignment) -
                  std::begin(Alignments))
            : -1);
    m_outline->setObjectName(QStringLiteral("outlineLevel"));
    for (int i = 1; i <= 9; ++i)
        m_outline->addItem(tr("Level %1").arg(i));
    m_outline->addItem(tr("Body Text"));
    // Indexes 0 to 8 are levels 1 to 9 and index 9 is Body Text, which matches the 9 that valuesOf
    // uses for a missing level.
    m_outline->setCurrentIndex(values.outlineLevel ? *values.outlineLevel : -1);
    m_left->setObjectName(QStringLiteral("leftIndent"));
    m_left->setTwips(values.left);
    m_right->setObjectName(QStringLiteral("rightIndent"));
    m_right->setTwips(values.right);
    m_special->setObjectName(QStringLiteral("special"));
    m_special->addItems({tr("(none)"), tr("First line"), tr("Hanging")});
    m_by->setObjectName(QStringLiteral("specialBy"));
    // A positive first-line indent shows as First line and a negative one as Hanging, with its
    // magnitude in By. For example, -360 shows as Hanging, 360 twips. Zero shows (none) with By
    // left blank.
    if (values.firstLine) {
        m_special->setCurrentIndex(*values.firstLine > 0 ? 1 : *values.firstLine < 0 ? 2 : 0);
        if (*values.firstLine != 0)
            m_by->setTwips(std::abs(*values.firstLine));
    } else {
        m_special->setCurrentIndex(-1);
    }
    m_lines->setObjectName(QStringLiteral("lineSpacing"));
    m_lines->addItems({tr("Single"), tr("1.5 lines"), tr("Double"), tr("At least"), tr("Exactly"),
                       tr("Multiple")});
    // Lines' enumerators follow the combo items, from Single to Multiple.
    m_lines->setCurrentIndex(values.lines ? int(*values.lines) : -1);
    m_at->setObjectName(QStringLiteral("lineSpacingAt"));
    // The At box holds a multiple for Multiple and points for At least or Exactly. linesOf has
    // already converted stored twips to points.
    m_at->setRange(0, 1584);
    m_at->setDecimals(2);
    m_at->setValue(values.linesAt.value_or(0));

    auto *general = new QGroupBox(tr("General"), this);
    auto *generalLayout = new QFormLayout(general);
    generalLayout->addRow(tr("Ali&gnment:"), m_alignment);
    generalLayout->addRow(tr("&Outline level:"), m_outline);
    auto *indents = new QGroupBox(tr("Indentation"), this);
    auto *indentLayout = new QGridLayout(indents);
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    indentLayout->addWidget(label(tr("&Left:"), m_left), 0, 0);
    indentLayout->addWidget(m_left, 0, 1);
    indentLayout->addWidget(label(tr("&Special:"), m_special), 0, 2);
    indentLayout->addWidget(m_special, 0, 3);
    indentLayout->addWidget(label(tr("&Right:"), m_right), 1, 0);
    indentLayout->addWidget(m_right, 1, 1);
    indentLayout->addWidget(label(tr("B&y:"), m_by), 1, 2);
    indentLayout->addWidget(m_by, 1, 3);
    auto *spacing = new QGroupBox(tr("Spacing"), this);
    auto *spacingLayout = new QGridLayout(spacing);
    spacingLayout->addWidget(label(tr("Bef&ore:"), m_before), 0, 0);
    spacingLayout->addWidget(m_before, 0, 1);
    spacingLayout->addWidget(m_beforeAuto, 0, 2);
    spacingLayout->addWidget(label(tr("Aft&er:"), m_after), 1, 0);
    spacingLayout->addWidget(m_after, 1, 1);
    spacingLayout->addWidget(m_afterAuto, 1, 2);
    spacingLayout->addWidget(label(tr("Li&ne spacing:"), m_lines), 0, 3);
    spacingLayout->addWidget(m_lines, 0, 4);
    spacingLayout->addWidget(label(tr("&At:"), m_at), 1, 3);
    spacingLayout->addWidget(m_at, 1, 4);
    auto *indentsPage = new QWidget(this);
    auto *indentsPageLayout = new QVBoxLayout(indentsPage);
    indentsPageLayout->addWidget(general);
    indentsPageLayout->addWidget(indents);
    indentsPageLayout->addWidget(spacing);

    auto *breaksPage = new QWidget(this);
    auto *breaksLayout = new QVBoxLayout(breaksPage);
    for (QCheckBox *box : {m_widow, m_keepNext, m_keepLines, m_breakBefore})
        breaksLayout->addWidget(box);
    breaksLayout->addStretch(1);

    auto *tabsPage = new QWidget(this);
    auto *tabsLayout = new QGridLayout(tabsPage);
    m_tabPosition->setObjectName(QStringLiteral("tabPosition"));
    m_tabAlignment->setObjectName(QStringLiteral("tabAlignment"));
    m_tabAlignment->addItems({tr("Left"), tr("Center"), tr("Right"), tr("Decimal")});
    m_tabLeader->setObjectName(QStringLiteral("tabLeader"));
    m_tabLeader->addItems({tr("None"), tr("Dots ......"), tr("Dashes ------"), tr("Line ______")});
    m_tabList->setObjectName(QStringLiteral("tabStops"));
    auto *set = new QPushButton(tr("&Set"), tabsPage);
    set->setObjectName(QStringLiteral("setTab"));
    auto *clear = new QPushButton(tr("&Clear"), tabsPage);
    clear->setObjectName(QStringLiteral("clearTab"));
    auto *clearAll = new QPushButton(tr("Clear &All"), tabsPage);
    clearAll->setObjectName(QStringLiteral("clearAllTabs"));
    tabsLayout->addWidget(label(tr("&Tab stop position:"), m_tabPosition), 0, 0);
    tabsLayout->addWidget(m_tabPosition, 1, 0);
    tabsLayout->addWidget(m_tabList, 2, 0, 4, 1);
    tabsLayout->addWidget(label(tr("Alig&nment:"), m_tabAlignment), 0, 1);
    tabsLayout->addWidget(m_tabAlignment, 1, 1);
    tabsLayout->addWidget(label(tr("Lea&der:"), m_tabLeader), 2, 1);
    tabsLayout->addWidget(m_tabLeader, 3, 1);
    auto *tabButtons = new QHBoxLayout;
    tabButtons->addWidget(set);
    tabButtons->addWidget(clear);
    tabButtons->addWidget(clearAll);
    tabsLayout->addLayout(tabButtons, 6, 0, 1, 2);
    // The placeholder row is not an entry of m_tabs. Clear's row test stops it from being removed
    // as a tab.
    if (!values.tabs)
        m_tabList->addItem(tr("(the paragraphs' tab stops differ)"));
    else
        refreshTabList();
    // Accepts 0 to 31680 twips. A stop already at that position is replaced, and the list is kept
    // sorted by position so that list rows and m_tabs indexes stay the same.
    connect(set, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const std::optional<int> position = m_tabPosition->twips(&ok);
        if (!ok || !position || *position < 0 || *position > 31680) {
            DialogValues::refuse(this, tr("Type a tab stop position from 0 to 22 inches."));
            return;
        }
        const TabStop stop{*position, TabTypes[std::max(0, m_tabAlignment->currentIndex())],
                           TabLeader(std::max(0, m_tabLeader->currentIndex()))};
        m_tabs.removeIf([&](const TabStop &t) { return t.position == stop.position; });
        m_tabs.append(stop);
        std::sort(m_tabs.begin(), m_tabs.end(),
                  [](const TabStop &a, const TabStop &b) { return a.position < b.position; });
        m_tabsTouched = true;
        refreshTabList();
    });
    // The current row indexes m_tabs directly, which relies on refreshTabList listing tabs in
    // m_tabs order.
    connect(clear, &QPushButton::clicked, this, [this] {
        const int row = m_tabList->currentRow();
        if (row < 0 || row >= m_tabs.size())
            return;
        m_tabs.removeAt(row);
        m_tabsTouched = true;
        refreshTabList();
    });
    // Marking the list touched makes an empty list apply, which removes the tabs from every
    // selected paragraph.
    connect(clearAll, &QPushButton::clicked, this, [this] {
        m_tabs.clear();
        m_tabsTouched = true;
        refreshTabList();
    });

    auto *pages = new QTabWidget(this);
    pages->addTab(indentsPage, tr("&Indents and Spacing"));
    pages->addTab(breaksPage, tr("Line and &Page Breaks"));
    pages->addTab(tabsPage, tr("&Tabs"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ParagraphDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    m_alignment->setFocus();
}

// One row per stop, in m_tabs order: the position in the dialog's unit, its kind, then a leader
// suffix that is empty for leader 0.
void ParagraphDialog::refreshTabList()
{
    m_tabList->clear();
    const QStringList kinds{tr("Left"), tr("Center"), tr("Right"), tr("Decimal")};
    const QStringList leaders{QString(), tr(", dots"), tr(", dashes"), tr(", line")};
    for (const TabStop &t : m_tabs) {
        const int kind =
            int(std::find(std::begin(TabTypes), std::end(TabTypes), t.type) - std::begin(TabTypes));
        m_tabList->addItem(LengthEdit::format(t.position, m_unit) + QStringLiteral("  ") +
                           kinds.value(kind) + leaders.value(int(t.leader)));
    }
}

// Each field is empty when the selected paragraphs disagree about it.
ParagraphDialog::Values ParagraphDialog::valuesOf(const QList<QTextBlockFormat> &formats)
{
    Values v;
    v.alignment = shared<int>(formats, alignmentOf);
    // A missing level counts as 9, Body Text, so body paragraphs agree with one another.
    v.outlineLevel = shared<int>(formats, [](const QTextBlockFormat &f) {
        return f.hasProperty(ModelProperty::OutlineLevel)
                   ? f.intProperty(ModelProperty::OutlineLevel)
                   : 9;
    });
    v.left = shared<int>(formats, [](const QTextBlockFormat &f) { return qRound(f.leftMargin()); });
    v.right =
        shared<int>(formats, [](const QTextBlockFormat &f) { return qRound(f.rightMargin()); });
    v.firstLine =
        shared<int>(formats, [](const QTextBlockFormat &f) { return qRound(f.textIndent()); });
    v.before =
        shared<int>(formats, [](const QTextBlockFormat &f) { return qRound(f.topMargin()); });
    v.after =
        shared<int>(formats, [](const QTextBlockFormat &f) { return qRound(f.bottomMargin()); });
    v.beforeAuto = shared<bool>(formats, [](const QTextBlockFormat &f) {
        return f.boolProperty(ModelProperty::AutoSpaceBefore);
    });
    v.afterAuto = shared<bool>(formats, [](const QTextBlockFormat &f) {
        return f.boolProperty(ModelProperty::AutoSpaceAfter);
    });
    // Rule and value are compared as a pair, so the same rule with different values counts as
    // varying.
    const auto lines = shared<std::pair<Lines, double>>(
        formats, [](const QTextBlockFormat &f) { return linesOf(f); });
    if (lines) {
        v.lines = lines->first;
        v.linesAt = lines->second;
    }
    v.widowControl = shared<bool>(formats, &hasWidowControl);
    v.keepWithNext = shared<bool>(formats, [](const QTextBlockFormat &f) {
        return f.boolProperty(ModelProperty::KeepWithNext);
    });
    v.keepLinesTogether = shared<bool>(formats, [](const QTextBlockFormat &f) {
        return f.boolProperty(ModelProperty::KeepLinesTogether);
    });
    v.pageBreakBefore = shared<bool>(formats, [](const QTextBlockFormat &f) {
        return bool(f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    });
    v.tabs = shared<QList<TabStop>>(formats, tabsOf);
    return v;
}

// Each unreadable length overwrites the message, so the last bad box is the one reported. The
// range checks further down only run when every length could be read.
ParagraphDialog::Values ParagraphDialog::current(QString *problem) const
{
    Values v;
    if (m_alignment->currentIndex() >= 0)
        v.alignment = Alignments[m_alignment->currentIndex()];
    if (m_outline->currentIndex() >= 0)
        v.outlineLevel = m_outline->currentIndex();
    bool ok = true;
    v.left = m_left->twips(&ok);
    if (!ok)
        *problem = tr("The left indent is no length: “%1”.").arg(m_left->text());
    v.right = m_right->twips(&ok);
    if (!ok)
        *problem = tr("The right indent is no length: “%1”.").arg(m_right->text());
    const std::optional<int> by = m_by->twips(&ok);
    if (!ok)
        *problem = tr("The special indent is no length: “%1”.").arg(m_by->text());
    // (none) makes the indent 0, and First line or Hanging give +By or -By. A blank By, or no
    // choice at all, leaves the indent unset.
    if (m_special->currentIndex() == 0)
        v.firstLine = 0;
    else if (m_special->currentIndex() > 0 && by)
        v.firstLine = m_special->currentIndex() == 1 ? *by : -*by;
    if (m_before->value() >= 0)
        v.before = qRound(m_before->value() * 20);
    if (m_after->value() >= 0)
        v.after = qRound(m_after->value() * 20);
    v.beforeAuto = stateOf(m_beforeAuto);
    v.afterAuto = stateOf(m_afterAuto);
    if (m_lines->currentIndex() >= 0) {
        v.lines = Lines(m_lines->currentIndex());
        v.linesAt = m_at->value();
    }
    v.widowControl = stateOf(m_widow);
    v.keepWithNext = stateOf(m_keepNext);
    v.keepLinesTogether = stateOf(m_keepLines);
    v.pageBreakBefore = stateOf(m_breakBefore);
    // Tabs that varied and were left alone stay unset.
    if (m_start.tabs || m_tabsTouched)
        v.tabs = m_tabs;

    // What no page can hold.
    const int left = v.left.value_or(0);
    const int right = v.right.value_or(0);
    // The indents must leave at least 144 twips of text. For example, with a text width of 8640,
    // left and right indents of 4320 each sum to 8640, which is more than 8496 and is refused. A
    // hanging indent may not reach further left than the negative text width.
    if (problem->isEmpty() &&
        (left < -m_textWidth || right < -m_textWidth || left + right > m_textWidth - 144 ||
         left + v.firstLine.value_or(0) < -m_textWidth))
        *problem = tr("The indents leave no room for the text: they must stay within the page.");
    if (problem->isEmpty() &&
        (v.before.value_or(0) > MaxSpacing || v.after.value_or(0) > MaxSpacing))
        *problem = tr("The spacing before and after a paragraph can be at most 1584 pt.");
    // Single, 1.5 lines and Double carry no number to check. Multiple must lie in (0, 132], and At
    // least or Exactly must lie in (0, 1584] pt.
    if (problem->isEmpty() && v.lines &&
        ((*v.lines == Lines::Multiple && (*v.linesAt <= 0 || *v.linesAt > 132)) ||
         ((*v.lines == Lines::AtLeast || *v.lines == Lines::Exactly) &&
          (*v.linesAt <= 0 || *v.linesAt > 1584))))
        *problem = tr("The line spacing must be from 0.06 to 132 lines, or from 0.7 to 1584 pt.");
    return v;
}

// Starts from the typed values, then compares each field with its value when the dialog opened,
// through keepChange.
ParagraphDialog::Values ParagraphDialog::changes() const
{
    QString problem;
    Values v = current(&problem);
    keepChange(v.alignment, m_start.alignment);
    keepChange(v.outlineLevel, m_start.outlineLevel);
    keepChange(v.left, m_start.left);
    keepChange(v.right, m_start.right);
    keepChange(v.firstLine, m_start.firstLine);
    keepChange(v.before, m_start.before);
    keepChange(v.after, m_start.after);
    keepChange(v.beforeAuto, m_start.beforeAuto);
    keepChange(v.afterAuto, m_start.afterAuto);
    // Rule and amount are dropped only together, so changing just the At value still sends the
    // rule along with it.
    if (v.lines == m_start.lines && v.linesAt == m_start.linesAt) {
        v.lines.reset();
        v.linesAt.reset();
    }
    keepChange(v.widowControl, m_start.widowControl);
    keepChange(v.keepWithNext, m_start.keepWithNext);
    keepChange(v.keepLinesTogether, m_start.keepLinesTogether);
    keepChange(v.pageBreakBefore, m_start.pageBreakBefore);
    // Tabs are sent only after Set, Clear or Clear All. Otherwise each paragraph keeps its own
    // stops.
    if (!m_tabsTouched)
        v.tabs.reset();
    return v;
}

// Keeps the dialog open, with the message shown, until current() reports no problem.
void ParagraphDialog::accept()
{
    QString problem;
    current(&problem);
    if (!problem.isEmpty()) {
        DialogValues::refuse(this, problem);
        return;
    }
    QDialog::accept();
}

// An unset field leaves the format as it was, so one Values can be applied to many blocks that
// differ.
void ParagraphDialog::apply(const Values &v, QTextBlockFormat &f)
{
    if (v.alignment)
        f.setAlignment(Qt::Alignment(*v.alignment));
    if (v.outlineLevel) {
        // A level of 9 or more is Body Text, which is stored as no outline property at all.
        if (*v.outlineLevel >= 9)
            f.clearProperty(ModelProperty::OutlineLevel);
        else
            f.setProperty(ModelProperty::OutlineLevel, *v.outlineLevel);
    }
    if (v.left)
        f.setLeftMargin(*v.left);
    if (v.right)
        f.setRightMargin(*v.right);
    if (v.firstLine)
        f.setTextIndent(*v.firstLine);
    if (v.before)
        f.setTopMargin(*v.before);
    if (v.after)
        f.setBottomMargin(*v.after);
    // Auto spacing is written after the explicit spacing, so auto on overrides the top margin with
    // 280 twips.
    if (v.beforeAuto) {
        f.setProperty(ModelProperty::AutoSpaceBefore, *v.beforeAuto);
        if (*v.beforeAuto)
            f.setTopMargin(280);
    }
    if (v.afterAuto) {
        f.setProperty(ModelProperty::AutoSpaceAfter, *v.afterAuto);
        if (*v.afterAuto)
            f.setBottomMargin(280);
    }
    if (v.lines) {
        // A missing amount counts as 1.
        const double at = v.linesAt.value_or(1);
        switch (*v.lines) {
        case Lines::Single:
        case Lines::OneAndAHalf:
        case Lines::Double:
            f.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
            f.setProperty(ModelProperty::LineSpacingValue, *v.lines == Lines::Single   ? 1.0
                                                           : *v.lines == Lines::Double ? 2.0
                                                                                       : 1.5);
            break;
        case Lines::Multiple:
            f.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
            f.setProperty(ModelProperty::LineSpacingValue, at);
            break;
        case Lines::AtLeast:
        case Lines::Exactly:
            f.setProperty(
                ModelProperty::LineSpacingRule,
                int(*v.lines == Lines::AtLeast ? LineSpacing::AtLeast : LineSpacing::Exactly));
            // Points become twips, the inverse of linesOf's division by 20: 12 pt is stored as
            // 240.
            f.setProperty(ModelProperty::LineSpacingValue, at * 20);
            break;
        }
    }
    if (v.widowControl)
        f.setProperty(ModelProperty::WidowControl, *v.widowControl);
    if (v.keepWithNext)
        f.setProperty(ModelProperty::KeepWithNext, *v.keepWithNext);
    if (v.keepLinesTogether)
        f.setProperty(ModelProperty::KeepLinesTogether, *v.keepLinesTogether);
    if (v.pageBreakBefore)
        f.setPageBreakPolicy(*v.pageBreakBefore ? QTextFormat::PageBreak_AlwaysBefore
                                                : QTextFormat::PageBreak_Auto);
    if (v.tabs) {
        QList<QTextOption::Tab> positions;
        QVariantList leaders;
        bool anyLeader = false;
        for (const TabStop &t : *v.tabs) {
            QTextOption::Tab tab(t.position, t.type);
            // A decimal tab aligns on '.'.
            if (t.type == QTextOption::DelimiterTab)
                tab.delimiter = u'.';
            positions.append(tab);
            leaders.append(int(t.leader));
            anyLeader = anyLeader || t.leader != TabLeader::None;
        }
        f.setTabPositions(positions);
        // When no stop has a leader, the leader list is removed rather than stored as all zeros.
        if (anyLeader)
            f.setProperty(ModelProperty::TabLeaders, leaders);
        else
            f.clearProperty(ModelProperty::TabLeaders);
    }
}

} // namespace richedit
