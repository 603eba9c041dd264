/*
 * Registers the paragraph formatting commands: four alignments, three line spacings, three list
 * kinds and two indent steps, each family a class built from its own row table. Every command is
 * enabled only when the document can be edited. The checkable ones are ticked from the
 * CommandState snapshot only when the property is not mixed across the selection. Each execute
 * works on the editor of control(), either through changeBlockFormat with the command's caption or
 * through the editor's list and indent calls.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/SectionProperties.h"
#include "richedit/view/RichEditControl.h"

#include <cmath>

namespace richedit {

namespace {

const CommandRow alignmentRows[] = {
    {"ToggleParagraphAlignmentLeft", "Align Left", "Align the text to the left margin.",
     "format-justify-left", Qt::AlignLeft},
    {"ToggleParagraphAlignmentCenter", "Center", "Center the text.", "format-justify-center",
     Qt::AlignHCenter},
    {"ToggleParagraphAlignmentRight", "Align Right", "Align the text to the right margin.",
     "format-justify-right", Qt::AlignRight},
    {"ToggleParagraphAlignmentJustify", "Justify",
     "Distribute the text evenly between the margins.", "format-justify-fill", Qt::AlignJustify},
};

// Left, centred, right or justified; pressing an alignment the paragraphs
// already have puts them back to the left, as word processors do.
class AlignmentCommand : public RichEditCommand
{
public:
    AlignmentCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        setCheckable(true);
    }

    void update(const CommandState &state) override
    {
        setEnabled(state.canEdit());
        // Ticked only if every selected paragraph has the same alignment and it equals this row's,
        // with an unset alignment counted as left.
        setChecked(state.control && !state.format.isMixed(SelectionFormat::Alignment) &&
                   normalized(state.format.value(SelectionFormat::Alignment).toInt()) ==
                       parameter());
    }

    void execute() override
    {
        const int wanted = parameter();
        Editor *editor = control()->editor();
        // The format is captured afresh from the document and the typing format rather than taken
        // from the last snapshot, so a press decides on the current state.
        const SelectionFormat now =
            SelectionFormat::capture(*editor->document(), editor->typingFormat());
        const bool all = !now.isMixed(SelectionFormat::Alignment) &&
                         normalized(now.value(SelectionFormat::Alignment).toInt()) == wanted;
        // E.g. with all paragraphs centred, pressing Center sets all to true and they go back to
        // left. With mixed alignments, each paragraph gets the pressed alignment.
        editor->changeBlockFormat(text(), [wanted, all](QTextBlockFormat &f) {
            f.setAlignment(Qt::Alignment(all ? int(Qt::AlignLeft) : wanted));
        });
    }

private:
    // A paragraph that names no alignment is left-aligned.
    static int normalized(int alignment) { return alignment == 0 ? int(Qt::AlignLeft) : alignment; }
};

const CommandRow spacingRows[] = {
    {"SetSingleParagraphSpacing", "1.0", "Single line spacing.", "format-line-spacing-normal", 100},
    {"SetSesquialteralParagraphSpacing", "1.5", "One and a half line spacing.",
     "format-line-spacing-normal", 150},
    {"SetDoubleParagraphSpacing", "2.0", "Double line spacing.", "format-line-spacing-double", 200},
};

// Line spacing as a multiple of the line: 1, 1.5 or 2.
class LineSpacingCommand : public RichEditCommand
{
public:
    LineSpacingCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        setCheckable(true);
    }

    void update(const CommandState &state) override
    {
        setEnabled(state.canEdit());
        // The 0.005 tolerance lets a stored 1.4999 still tick the 1.5 button, while 1.15 ticks
        // none of the three.
        setChecked(state.control && !state.format.isMixed(SelectionFormat::LineSpacing) &&
                   std::abs(state.format.value(SelectionFormat::LineSpacing).toDouble() -
                            factor()) < 0.005);
    }

    void execute() override
    {
        const double value = factor();
        control()->editor()->changeBlockFormat(text(), [value](QTextBlockFormat &f) {
            // Both properties are set, so a paragraph under another spacing rule switches to
            // Multiple and its value is read as a multiple of the line.
            f.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
            f.setProperty(ModelProperty::LineSpacingValue, value);
        });
    }

private:
    // Row parameters are hundredths, e.g. 150 gives 1.5.
    double factor() const { return parameter() / 100.0; }
};

const CommandRow listRows[] = {
    {"ToggleBulletedList", "Bullets", "Start a bulleted list.", "format-list-unordered",
     int(Editor::ListKind::Bulleted)},
    {"ToggleSimpleNumberingList", "Numbering", "Start a numbered list.", "format-list-ordered",
     int(Editor::ListKind::Numbered)},
    {"ToggleMultiLevelList", "Multilevel List",
     "Start a multilevel list: 1., 1.1., 1.1.1. by indent level.", "format-list-ordered",
     int(Editor::ListKind::MultiLevel)},
};

// Makes the paragraphs a list of its kind, or plain paragraphs again.
class ListCommand : public RichEditCommand
{
public:
    ListCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        setCheckable(true);
    }

    void update(const CommandState &state) override
    {
        setEnabled(state.canEdit());
        // Ticked only if the whole selection is one list kind and that kind is this row's.
        setChecked(state.control && !state.format.isMixed(SelectionFormat::List) &&
                   state.format.listKind == parameter());
    }

    void execute() override { control()->editor()->toggleList(Editor::ListKind(parameter())); }
};

const CommandRow indentRows[] = {
    {"DecrementIndent", "Decrease Indent", "Decrease the indent level of the paragraph.",
     "format-indent-less", -1},
    {"IncrementIndent", "Increase Indent", "Increase the indent level of the paragraph.",
     "format-indent-more", 1},
};

// A list item a level down or up; another paragraph a half-inch stop.
class IndentCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;
    void update(const CommandState &state) override { setEnabled(state.canEdit()); }
    // The row's parameter, -1 or 1, is the step passed to the editor.
    void execute() override { control()->editor()->changeIndent(parameter()); }
};

// Builds the registry's maker for one family: a capture-free lambda that constructs a Command from
// each row with the given parent.
template<class Command> CommandRegistry::Maker maker()
{
    return [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new Command(row, parent);
    };
}

} // namespace

void addParagraphCommands(CommandRegistry &registry)
{
    registry.add(alignmentRows, maker<AlignmentCommand>());
    registry.add(spacingRows, maker<LineSpacingCommand>());
    registry.add(listRows, maker<ListCommand>());
    registry.add(indentRows, maker<IndentCommand>());
}

} // namespace richedit
