/*
 * Walks a story block by block, building one line per paragraph from its visible fragments. It
 * recurses into a text box's story at the box's anchor character, so the box's paragraphs reach
 * the output before the line they are anchored in, which is appended only when its block is done.
 * text() starts with the main story at depth zero, and appendStory() carries the label function,
 * box policy and output string through each level.
 */
#include "PlainTextExport.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QTextDocument>

namespace formats {

using namespace richedit;

QString PlainTextExport::text(const RichEditDocument &document, const LabelFunction &label,
                              TextBoxes boxes)
{
    QString out;
    appendStory(document, MainStoryId, label, boxes, &out, 0);
    return out;
}

void PlainTextExport::appendStory(const RichEditDocument &document, int storyId,
                                  const LabelFunction &label, TextBoxes boxes, QString *out,
                                  int depth)
{
    const QTextDocument *story = document.story(storyId);
    // An id without a story adds nothing.
    if (!story)
        return;
    const QString separator = QStringLiteral("\n");
    for (QTextBlock block = story->begin(); block.isValid(); block = block.next()) {
        // The placeholder blocks kept before tables are not paragraphs of the text and get no
        // line.
        if (RichEditDocument::isTableLead(block))
            continue;
        QString line;
        // The label comes first, so a numbered paragraph reads "1. text".
        if (label)
            line = label(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Hidden text is skipped fragment by fragment; a paragraph of hidden text alone still
            // yields an empty line.
            if (format.boolProperty(ModelProperty::Hidden))
                continue;
            QString text = fragment.text();
            // Inline pictures have no text to export.
            if (format.isImageFormat())
                continue;
            if (format.objectType() == FloatingObjectTextFormat) {
                const FloatingObject *object =
                    document.floatingObject(format.intProperty(ModelProperty::FloatingObjectId));
                if (!object || object->kind != FloatingObject::Kind::TextBox)
                    continue;
                // A drop cap's letters begin the paragraph's first word.
                if (object->dropCap != FloatingObject::DropCap::None) {
                    // A cap story "T" in front of the paragraph "he end" gives "The end"; line
                    // breaks inside the cap story are removed so its letters stay in one word.
                    if (const QTextDocument *cap = document.story(object->textBoxStory))
                        line += cap->toPlainText().remove(u'\n');
                    continue;
                }
                // Text boxes inside text boxes are rare; the depth stops a
                // damaged document's box that contains itself. A floating
                // table is part of the text in every export.
                if (depth < 4 && (boxes == TextBoxes::AtAnchor || object->floatingTable))
                    appendStory(document, object->textBoxStory, label, boxes, out, depth + 1);
                continue;
            }
            // Object replacement characters mark embedded objects and are dropped; a line
            // separator within a paragraph becomes a real line break in the output.
            text.remove(QChar::ObjectReplacementCharacter);
            text.replace(QChar::LineSeparator, u'\n');
            line += text;
        }
        *out += line;
        *out += separator;
    }
}

} // namespace formats
