/*
 * Fills a CommandState from a control in one pass. A null control returns the defaults, in which
 * canEdit is false. Otherwise the selection's format is captured and completed from the story's
 * default font. The selection, table, header or footer, floating-object, protection, undo and
 * paste flags are then read from the document, the editor and the control.
 */
#include "CommandState.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/view/RichEditControl.h"

#include <QTextCursor>
#include <QTextDocument>

namespace richedit {

CommandState CommandState::capture(RichEditControl *control)
{
    CommandState s;
    s.control = control;
    if (!control)
        return s;
    const RichEditDocument *document = control->document();
    s.format = SelectionFormat::capture(*document, control->editor()->typingFormat());
    // Text that names no font or size shows in the story's default font.
    const QFont font = document->story(document->caretPosition().story)->defaultFont();
    // A size of 0 or less means no run names one. The default font's size is filled in so the size
    // box does not show 0, the value it uses for a mixed size.
    if (s.format.charFormat.fontPointSize() <= 0)
        s.format.charFormat.setFontPointSize(font.pointSizeF());
    if (s.format.value(SelectionFormat::FontFamily).toString().isEmpty())
        s.format.charFormat.setFontFamilies(QStringList{font.family()});
    const QList<DocumentRange> ranges = document->selections();
    // True for several ranges even if each is empty, or for a single non-empty range.
    s.hasSelection = ranges.size() > 1 || ranges.first().length > 0;
    s.inTable = document->isSelectionInTable();
    if (s.inTable) {
        const TableEditor tables(control->document());
        s.table = {tables.cells(), tables.alignment(), tables.borders(), tables.fit()};
    }
    s.inHeaderOrFooter = document->isSelectionInHeaderOrFooter();
    s.section = control->editor()->sectionAtCaret();
    // A selected object is a single selected character that is the object replacement character.
    if (ranges.size() == 1 && ranges.first().length == 1) {
        const QTextDocument *story = document->story(ranges.first().story);
        s.objectSelected =
            story && story->characterAt(ranges.first().start) == QChar::ObjectReplacementCharacter;
        if (s.objectSelected) {
            QTextCursor c(const_cast<QTextDocument *>(story));
            // A cursor's charFormat is the format of the character before its position, so placing
            // it at end() reads the selected object's own format.
            c.setPosition(ranges.first().end());
            s.floatingObject = c.charFormat().intProperty(ModelProperty::FloatingObjectId);
        }
    }
    const ProtectionSettings &protection = document->settings().protection;
    // Protection counts only when it is enforced and its type is something other than None.
    s.isProtected = protection.enforced && protection.type != ProtectionType::None;
    s.canUndo = control->document()->undoStack()->canUndo();
    s.canRedo = control->document()->undoStack()->canRedo();
    s.canPaste = control->canPaste();
    return s;
}

} // namespace richedit
