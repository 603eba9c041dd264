/*
 * Turns tables of command rows into ribbon commands for section layout, breaks and page colour,
 * and registers them. The last field of each row is a parameter that the command reads back to
 * choose what it does. SectionSettingCommand casts it to a SectionSetting, uses holds to test it
 * against the caret section's properties, and uses apply to change every section the editor hands
 * it. BreakCommand maps it to one editor insertion. PageColorCommand ignores it and writes its
 * held colour into the document settings. addSectionCommands pairs each table with a maker that
 * builds one command of the matching class per row.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "ValueCommand.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>

namespace richedit {

namespace {

// What a section command sets: the orientation, the number of equal
// columns, or how lines are numbered.
enum class SectionSetting
{
    Portrait,
    Landscape,
    // OneColumn, TwoColumns and ThreeColumns must stay consecutive and in this order, because
    // holds and apply derive the column count as the distance from OneColumn plus one.
    OneColumn,
    TwoColumns,
    ThreeColumns,
    NoLineNumbers,
    LineNumbersContinuous,
    LineNumbersEachPage,
    LineNumbersEachSection,
};

// Each parameter is int(SectionSetting), and SectionSettingCommand::setting casts it straight
// back, so every value here must be one of the enumerators.
const CommandRow settingRows[] = {
    {"SetPortraitPageOrientation", "Portrait", "Lay the pages out upright.", "document-page-setup",
     int(SectionSetting::Portrait)},
    {"SetLandscapePageOrientation", "Landscape", "Lay the pages out sideways.",
     "document-page-setup", int(SectionSetting::Landscape)},
    {"SetSectionOneColumn", "One", "One column.", "view-split-left-right",
     int(SectionSetting::OneColumn)},
    {"SetSectionTwoColumns", "Two", "Two columns.", "view-split-left-right",
     int(SectionSetting::TwoColumns)},
    {"SetSectionThreeColumns", "Three", "Three columns.", "view-split-left-right",
     int(SectionSetting::ThreeColumns)},
    {"SetSectionLineNumberingNone", "None", "No line numbers.", "format-list-ordered",
     int(SectionSetting::NoLineNumbers)},
    {"SetSectionLineNumberingContinuous", "Continuous", "Number the lines through the document.",
     "format-list-ordered", int(SectionSetting::LineNumbersContinuous)},
    {"SetSectionLineNumberingRestartNewPage", "Restart Each Page",
     "Number the lines of each page from 1.", "format-list-ordered",
     int(SectionSetting::LineNumbersEachPage)},
    {"SetSectionLineNumberingRestartNewSection", "Restart Each Section",
     "Number the lines of each section from 1.", "format-list-ordered",
     int(SectionSetting::LineNumbersEachSection)},
};

// Decides whether the command shows pressed: true when the section already has the setting this
// command would apply.
bool holds(const SectionProperties &p, SectionSetting setting)
{
    switch (setting) {
    case SectionSetting::Portrait:
        return p.orientation == PageOrientation::Portrait;
    case SectionSetting::Landscape:
        return p.orientation == PageOrientation::Landscape;
    case SectionSetting::OneColumn:
    case SectionSetting::TwoColumns:
    case SectionSetting::ThreeColumns:
        // With Portrait 0, Landscape 1 and OneColumn 2, TwoColumns (3) asks for 3 - 2 + 1 = 2
        // columns. A layout of two unequal columns does not press Two. A single column passes
        // whatever equalWidth says.
        return p.columns.count == int(setting) - int(SectionSetting::OneColumn) + 1 &&
               (p.columns.count == 1 || p.columns.equalWidth);
    case SectionSetting::NoLineNumbers:
        return p.lineNumbering.restart == LineNumberRestart::None;
    case SectionSetting::LineNumbersContinuous:
        return p.lineNumbering.restart == LineNumberRestart::Continuous;
    case SectionSetting::LineNumbersEachPage:
        return p.lineNumbering.restart == LineNumberRestart::EachPage;
    case SectionSetting::LineNumbersEachSection:
        return p.lineNumbering.restart == LineNumberRestart::EachSection;
    }
    // Reached only when the value is none of the enumerators, for example a row parameter outside
    // the enum.
    return false;
}

// Changes one section's properties to the setting. execute passes it to changeSections, which can
// call it once for each section the selection touches.
void apply(SectionProperties &p, SectionSetting setting)
{
    switch (setting) {
    case SectionSetting::Portrait:
    case SectionSetting::Landscape: {
        const PageOrientation wanted = setting == SectionSetting::Portrait
                                           ? PageOrientation::Portrait
                                           : PageOrientation::Landscape;
        // Returning here keeps the swaps below from running on a page that is already turned.
        // Otherwise pressing Landscape on a landscape section would swap width and height back.
        if (p.orientation == wanted)
            return;
        // The paper turns: its sides swap, and so do the margins.
        p.orientation = wanted;
        std::swap(p.pageWidth, p.pageHeight);
        // The old margins are copied first because every new margin is taken from an old one, and
        // writing into p.margins directly would read values already replaced. The gutter keeps its
        // value in both directions.
        const PageMargins m = p.margins;
        if (wanted == PageOrientation::Landscape)
            p.margins = {m.top, m.bottom, m.right, m.left, m.gutter};
        else
            p.margins = {m.bottom, m.top, m.left, m.right, m.gutter};
        return;
    }
    case SectionSetting::OneColumn:
    case SectionSetting::TwoColumns:
    case SectionSetting::ThreeColumns:
        // For ThreeColumns (4) this is 4 - 2 + 1 = 3.
        p.columns.count = int(setting) - int(SectionSetting::OneColumn) + 1;
        // Forcing equal widths and clearing the per-column list removes any custom column widths,
        // so holds reports this setting as held afterwards.
        p.columns.equalWidth = true;
        p.columns.columns.clear();
        return;
    case SectionSetting::NoLineNumbers:
        p.lineNumbering.restart = LineNumberRestart::None;
        return;
    case SectionSetting::LineNumbersContinuous:
        p.lineNumbering.restart = LineNumberRestart::Continuous;
        return;
    case SectionSetting::LineNumbersEachPage:
        p.lineNumbering.restart = LineNumberRestart::EachPage;
        return;
    case SectionSetting::LineNumbersEachSection:
        p.lineNumbering.restart = LineNumberRestart::EachSection;
        return;
    }
}

// Sets the orientation, columns or line numbering of the sections the
// selection touches; pressed while the caret's section has it.
class SectionSettingCommand : public RichEditCommand
{
public:
    SectionSettingCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        setCheckable(true);
    }

    // Pressed only when there is a control and the section recorded in the state as state.section
    // holds the setting. Without a control the command stays unpressed.
    void update(const CommandState &state) override
    {
        setEnabled(state.canEdit());
        setChecked(state.control &&
                   holds(state.control->document()->sectionProperties(state.section), setting()));
    }

    void execute() override
    {
        const SectionSetting s = setting();
        // The lambda captures the setting by value and does not touch the command. changeSections
        // receives the command's text together with the lambda.
        control()->editor()->changeSections(text(), [s](SectionProperties &p) { apply(p, s); });
    }

private:
    // The row parameter holds the enum's integer value, see settingRows.
    SectionSetting setting() const { return SectionSetting(parameter()); }
};

// A plain enum, so the rows below can use these names as parameters without a cast.
enum BreakKind
{
    PageBreak,
    ColumnBreak,
    NextPageSection,
    EvenPageSection,
    OddPageSection
};

const CommandRow breakRows[] = {
    {"InsertPageBreak", "Page Break", "Start the next page at the current position.",
     "insert-page-break", PageBreak},
    {"InsertColumnBreak", "Column", "Continue the text at the top of the next column.",
     "insert-page-break", ColumnBreak},
    {"InsertSectionBreakNextPage", "Next Page", "Start a new section on the next page.",
     "insert-page-break", NextPageSection},
    {"InsertSectionBreakEvenPage", "Even Page",
     "Start a new section on the next even-numbered page.", "insert-page-break", EvenPageSection},
    {"InsertSectionBreakOddPage", "Odd Page", "Start a new section on the next odd-numbered page.",
     "insert-page-break", OddPageSection},
};

// Page, column and section breaks: in the main text only.
class BreakCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const CommandState &state) override
    {
        // Breaks belong only in the main story. While the caret is in any other story, the command
        // greys out.
        setEnabled(state.canEdit() &&
                   state.control->document()->caretPosition().story == MainStoryId);
    }

    void execute() override
    {
        Editor *editor = control()->editor();
        // The three section kinds map one to one onto SectionBreakType. Page and column breaks
        // have their own editor calls.
        switch (parameter()) {
        case PageBreak:
            editor->insertPageBreak();
            break;
        case ColumnBreak:
            editor->insertColumnBreak();
            break;
        case NextPageSection:
            editor->insertSectionBreak(SectionBreakType::NextPage);
            break;
        case EvenPageSection:
            editor->insertSectionBreak(SectionBreakType::EvenPage);
            break;
        case OddPageSection:
            editor->insertSectionBreak(SectionBreakType::OddPage);
            break;
        }
    }
};

// This row has no parameter because PageColorCommand never reads one.
const CommandRow pageColorRows[] = {
    {"ChangePageColor", "Page Color", "Choose a color for the background of the pages.",
     "format-fill-color"},
};

// The colour behind the text of every page, shown and saved, as the
// document's own setting.
class PageColorCommand : public ValueCommand
{
public:
    PageColorCommand(const CommandRow &row, QObject *parent) : ValueCommand(row, parent)
    {
        // The command starts with this colour as its value, so triggering it before any choice
        // applies this colour.
        setValue(QColor(0xDE, 0xEB, 0xF7));
    }
    QString automaticCaption() const override
    {
        return QCoreApplication::translate("PageColorCommand", "No Color");
    }
    void update(const CommandState &state) override { setEnabled(state.canEdit()); }
    void execute() override
    {
        // If the value holds no QColor, for example an empty QVariant, value<QColor>() gives an
        // invalid QColor, and that invalid colour is what gets stored.
        const QColor color = value().value<QColor>();
        control()->editor()->changeSettings(text(),
                                            [color](DocumentSettings &s) { s.pageColor = color; });
    }
};

template<class Command> CommandRegistry::Maker maker()
{
    // The lambda captures nothing. It builds one Command from the row and the parent the registry
    // passes in.
    return [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new Command(row, parent);
    };
}

} // namespace

void addSectionCommands(CommandRegistry &registry)
{
    // Each table is registered with the class that interprets its parameters.
    registry.add(settingRows, maker<SectionSettingCommand>());
    registry.add(breakRows, maker<BreakCommand>());
    registry.add(pageColorRows, maker<PageColorCommand>());
}

} // namespace richedit
