#pragma once

#include <QTextBlock>

namespace richedit {

// The space between paragraphs as word processors lay it out: paragraphs of
// one style with contextual spacing drop the space between them, items of
// one list their automatic space, and the larger of one paragraph's space
// after and the next one's space before separates them, unless the document
// adds the two. A table cell's first and last paragraphs go without
// automatic space.
class ParagraphSpacing
{
public:
    // The room to add above `block`, given `previous`, the paragraph placed
    // right before it in the same flow (invalid: none), whose space after
    // is counted already. May be negative, taking that space back.
    static qreal above(const QTextBlock &block, const QTextBlock &previous, bool addSpacing);
    // The space before and after a paragraph that starts or ends a table cell.
    static qreal beforeInCell(const QTextBlockFormat &format);
    static qreal afterInCell(const QTextBlockFormat &format);
};

} // namespace richedit
