#pragma once

#include "richedit/edit/SelectionFormat.h"
#include "richedit/edit/TableEditor.h"

namespace richedit {

class RichEditControl;

// What the commands show, read from the editor once per event-loop turn:
// the formats at the selection and whether they vary across it, and where
// the selection is. Commands read their enabled, checked and value states
// from this instead of each asking the editor.
struct CommandState
{
    RichEditControl *control = nullptr; // null: no editor to act on
    SelectionFormat format;
    bool hasSelection = false;
    bool inTable = false;
    // The table at the caret, when inTable: the selected cells and what they show.
    struct Table
    {
        TableEditor::Cells cells;
        Qt::Alignment alignment;
        unsigned borders = 0;
        TableEditor::Fit fit = TableEditor::Fit::Fixed;
    } table;
    bool inHeaderOrFooter = false;
    // The section holding the caret (for a header or footer, the first that shows it).
    int section = 0;
    bool objectSelected = false;
    // The floating object whose anchor is selected, or 0.
    int floatingObject = 0;
    // The document is protected against editing.
    bool isProtected = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canPaste = false;

    // May the document's text and formats be changed now?
    bool canEdit() const { return control && !isProtected; }

    static CommandState capture(RichEditControl *control);
};

} // namespace richedit
