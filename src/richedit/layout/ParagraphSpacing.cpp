#include "ParagraphSpacing.h"

#include "richedit/model/ModelProperty.h"

#include <algorithm>

namespace richedit {

qreal ParagraphSpacing::above(const QTextBlock &block, const QTextBlock &previous, bool addSpacing)
{
    const QTextBlockFormat f = block.blockFormat();
    qreal before = f.topMargin();
    if (!previous.isValid())
        return before;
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
    return (addSpacing ? after + before : std::max(after, before)) - counted;
}

} // namespace richedit
