#pragma once

#include "richedit/model/BorderLine.h"

#include <QPen>
#include <QTextBlock>
#include <QTextFrameFormat>

namespace richedit {

class PageCanvas;

// Paragraph borders the way word processors lay them out: paragraphs in a
// row with the same borders and indents share one box, with the "between"
// line separating them; each line stands its space outside the text, and
// the lines above and below the text take room in the flow.
class ParagraphBorders
{
public:
    static bool hasBorders(const QTextBlockFormat &format);
    // The room the block's borders take above its first and below its last line.
    static qreal roomAbove(const QTextBlock &block);
    static qreal roomBelow(const QTextBlock &block);
    // The part of `block` placed from `top` to `bottom` (text lines only),
    // its text area from `areaLeft` over `areaWidth`. `starts` and `ends`:
    // the part holds the block's first or last line.
    static void paint(PageCanvas *canvas, const QTextBlock &block, qreal areaLeft, qreal areaWidth,
                      qreal top, qreal bottom, bool starts, bool ends);
    // The pen of a border or table rule.
    static QPen pen(const QBrush &brush, qreal width, QTextFrameFormat::BorderStyle style);
    static QPen pen(const BorderLine &line);
};

} // namespace richedit
