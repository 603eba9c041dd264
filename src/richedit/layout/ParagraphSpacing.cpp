/*
 * Computes the vertical room between paragraphs from their block formats and the model's style,
 * list and automatic-spacing properties. above() works against a previous paragraph whose space
 * after is already counted in the flow, while the two cell functions judge a table cell's first or
 * last paragraph alone.
 */
#include "ParagraphSpacing.h"

#include "richedit/model/ModelProperty.h"

#include <algorithm>

namespace richedit {

qreal ParagraphSpacing::above(const QTextBlock &block, const QTextBlock &previous, bool addSpacing)
{
    const QTextBlockFormat f = block.blockFormat();
    qreal before = f.topMargin();
    // Automatic space goes between paragraphs, not above the first one.
    if (!previous.isValid())
        return f.boolProperty(ModelProperty::AutoSpaceBefore) ? 0 : before;
    const QTextBlockFormat p = previous.blockFormat();
    const qreal counted = p.bottomMargin();
    qreal after = counted;
    if (p.stringProperty(ModelProperty::ParagraphStyle) ==
        f.stringProperty(ModelProperty::ParagraphStyle)) {
        if (p.boolProperty(ModelProperty::ContextualSpacing))
            after = 0;
        if (f.boolProperty(ModelProperty::ContextualSpacing))
            before = 0;
    }
    // Items of one list take no automatic space between them; two lists
    // next to each other keep it.
    const int list = f.intProperty(ModelProperty::ListInstance);
    if (list > 0 && p.intProperty(ModelProperty::ListInstance) == list) {
        if (p.boolProperty(ModelProperty::AutoSpaceAfter))
            after = 0;
        if (f.boolProperty(ModelProperty::AutoSpaceBefore))
            before = 0;
    }
    // Example: previous space after 12, this space before 6, so counted is 12. Taking the larger
    // gives 12 - 12 = 0 more, and adding the two gives 18 - 12 = 6. With contextual spacing on the
    // previous paragraph of the same style, max(0, 6) - 12 = -6 takes room back.
    return (addSpacing ? after + before : std::max(after, before)) - counted;
}

qreal ParagraphSpacing::beforeInCell(const QTextBlockFormat &format)
{
    return format.boolProperty(ModelProperty::AutoSpaceBefore) ? 0 : format.topMargin();
}

qreal ParagraphSpacing::afterInCell(const QTextBlockFormat &format)
{
    return format.boolProperty(ModelProperty::AutoSpaceAfter) ? 0 : format.bottomMargin();
}

} // namespace richedit
