#pragma once

#include <QString>
#include <QTextBlock>

#include <functional>

namespace richedit {
class RichEditDocument;
}

namespace formats {

// The document as plain text, the way a word processor exports it: one
// line per paragraph of the main story in document order (table cells row
// by row), each text box's paragraphs before the paragraph it is anchored
// in, a drop cap's letters in their word, field results as shown, hidden
// text, object characters and the placeholder paragraphs before tables left
// out.
class PlainTextExport
{
public:
    // The list label shown before a paragraph ("1.", "•"), or empty. The
    // model does not count lists; the layout's ListNumbering does.
    using LabelFunction = std::function<QString(const QTextBlock &)>;
    // Whether text boxes' text comes at their anchors or is left out, as
    // some word processors' exports do.
    enum class TextBoxes
    {
        AtAnchor,
        Omitted
    };

    static QString text(const richedit::RichEditDocument &document, const LabelFunction &label = {},
                        TextBoxes boxes = TextBoxes::AtAnchor);

private:
    static void appendStory(const richedit::RichEditDocument &document, int storyId,
                            const LabelFunction &label, TextBoxes boxes, QString *out, int depth);
};

} // namespace formats
