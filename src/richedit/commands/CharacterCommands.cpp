/*
 * Builds the character-format commands: eight on/off toggles, two font-size steps and two case
 * changes, each described by a CommandRow whose last field is the command's parameter.
 * addCharacterCommands hands each row table to the registry with a maker lambda, and the registry
 * builds a ToggleCharacterCommand or a CharacterEditCommand from a row when it is asked for one.
 * The toggles read the shared CommandState in update to show enabled and pressed. In execute they
 * capture the selection again and merge a format built by toggleFormat into the editor.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/view/RichEditControl.h"

namespace richedit {

namespace {

using Aspect = SelectionFormat::Aspect;

// The last field of each row is the Aspect, which ToggleCharacterCommand reads back through
// parameter(). The double variants reuse the icons of the single ones.
const CommandRow toggleRows[] = {
    {"ToggleFontBold", "Bold", "Make the selected text bold.", "format-text-bold", Aspect::Bold},
    {"ToggleFontItalic", "Italic", "Italicize the selected text.", "format-text-italic",
     Aspect::Italic},
    {"ToggleFontUnderline", "Underline", "Underline the selected text.", "format-text-underline",
     Aspect::Underline},
    {"ToggleFontDoubleUnderline", "Double Underline", "Double underline the selected text.",
     "format-text-underline", Aspect::DoubleUnderline},
    {"ToggleFontStrikeout", "Strikethrough", "Draw a line through the middle of the selected text.",
     "format-text-strikethrough", Aspect::StrikeOut},
    {"ToggleFontDoubleStrikeout", "Double Strikethrough",
     "Draw a double line through the middle of the selected text.", "format-text-strikethrough",
     Aspect::DoubleStrikeOut},
    {"ToggleFontSubscript", "Subscript", "Type very small letters just below the line of text.",
     "format-text-subscript", Aspect::Subscript},
    {"ToggleFontSuperscript", "Superscript", "Type very small letters just above the line of text.",
     "format-text-superscript", Aspect::Superscript},
};

// The format that turns an aspect on or off. Bold and italic go to
// complex-script text too, as word processors do; single and double lines
// exclude each other, and so do sub- and superscript.
QTextCharFormat toggleFormat(Aspect aspect, bool on)
{
    QTextCharFormat f;
    // Only the properties that belong to the aspect are set, so merging f leaves every other
    // property of the text as it was.
    switch (aspect) {
    case Aspect::Bold:
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        f.setProperty(ModelProperty::ComplexScriptBold, on);
        break;
    case Aspect::Italic:
        f.setFontItalic(on);
        f.setProperty(ModelProperty::ComplexScriptItalic, on);
        break;
    case Aspect::Underline:
    case Aspect::DoubleUnderline:
        f.setFontUnderline(on);
        // Single underline sets the double property to false, so choosing Underline on
        // double-underlined text turns it into a single line. Turning either kind off clears both.
        f.setProperty(ModelProperty::DoubleUnderline, on && aspect == Aspect::DoubleUnderline);
        break;
    case Aspect::StrikeOut:
    case Aspect::DoubleStrikeOut:
        f.setFontStrikeOut(on);
        f.setProperty(ModelProperty::DoubleStrikeOut, on && aspect == Aspect::DoubleStrikeOut);
        break;
    case Aspect::Subscript:
    case Aspect::Superscript:
        // Off always gives AlignNormal, so turning either script off clears the other as well.
        // Turning Subscript on sets AlignSubScript, which replaces any superscript.
        f.setVerticalAlignment(!on                           ? QTextCharFormat::AlignNormal
                               : aspect == Aspect::Subscript ? QTextCharFormat::AlignSubScript
                                                             : QTextCharFormat::AlignSuperScript);
        break;
    default:
        break;
    }
    return f;
}

// Turns a character format on over the selection, or off where the whole
// selection has it already; pressed while the whole selection has it.
class ToggleCharacterCommand : public RichEditCommand
{
public:
    ToggleCharacterCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        // Checkable so that update can show the aspect as pressed.
        setCheckable(true);
    }

    void update(const CommandState &state) override
    {
        setEnabled(state.canEdit());
        // Without an editor the button shows unpressed, whatever format the state holds.
        setChecked(state.control && state.format.isOn(aspect()));
    }

    void execute() override
    {
        Editor *editor = control()->editor();
        // The selection as it is now, not as the last refresh saw it.
        const bool on =
            SelectionFormat::capture(*editor->document(), editor->typingFormat()).isOn(aspect());
        // The aspect is turned off only when all of the selection already has it. Text that is
        // half bold becomes wholly bold. The command's text goes with the edit as its name.
        editor->mergeCharFormat(toggleFormat(aspect(), !on), text());
    }

private:
    // The row's parameter is the Aspect, stored as an int in toggleRows.
    Aspect aspect() const { return Aspect(parameter()); }
};

// The parameter is the step handed to stepFontSize: 1 grows the font and -1 shrinks it.
const CommandRow stepRows[] = {
    {"IncreaseFontSize", "Grow Font", "Increase the font size.", "format-font-size-more", 1},
    {"DecreaseFontSize", "Shrink Font", "Decrease the font size.", "format-font-size-less", -1},
};

// The parameter is an Editor::TextCase stored as an int; execute casts it back.
const CommandRow caseRows[] = {
    {"TextUpperCase", "UPPERCASE", "Change the selected text to all capital letters.",
     "format-text-uppercase", int(Editor::TextCase::Upper)},
    {"TextLowerCase", "lowercase", "Change the selected text to all lowercase letters.",
     "format-text-lowercase", int(Editor::TextCase::Lower)},
};

// Grows or shrinks each run's font a step, or changes the letters' case.
class CharacterEditCommand : public RichEditCommand
{
public:
    // changesCase records which of the two row tables this object came from. The parameter alone
    // cannot tell them apart, since both tables hold plain ints.
    CharacterEditCommand(const CommandRow &row, QObject *parent, bool changesCase)
        : RichEditCommand(row, parent), m_changesCase(changesCase)
    {
    }

    // No pressed state: these commands act once and show nothing about the selection.
    void update(const CommandState &state) override { setEnabled(state.canEdit()); }

    void execute() override
    {
        Editor *editor = control()->editor();
        // The same parameter field means a case for one family and a step for the other, so the
        // flag decides how it is read.
        if (m_changesCase)
            editor->changeCase(Editor::TextCase(parameter()));
        else
            editor->stepFontSize(parameter());
    }

private:
    bool m_changesCase;
};

} // namespace

void addCharacterCommands(CommandRegistry &registry)
{
    // Each maker returns a new command whose parent is parent; the registry calls it once for
    // every object it builds from the row.
    registry.add(toggleRows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new ToggleCharacterCommand(row, parent);
    });
    registry.add(stepRows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new CharacterEditCommand(row, parent, false);
    });
    registry.add(caseRows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new CharacterEditCommand(row, parent, true);
    });
}

} // namespace richedit
