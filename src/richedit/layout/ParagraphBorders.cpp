/*
 * Reserves vertical room for paragraph borders and draws them. Consecutive paragraphs with equal
 * side margins and equal values in all five border properties form one box: only the first shows
 * the top line, the others show the between line above themselves, and only the last shows the
 * bottom line. roomAbove and roomBelow give the extra space a layout keeps around a paragraph.
 * paint draws one slice of a paragraph, and its starts and ends flags say whether that slice holds
 * the paragraph's beginning or end.
 */
#include "ParagraphBorders.h"

#include "PageCanvas.h"

#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"

#include <QLineF>

#include <algorithm>
#include <array>

namespace richedit {

namespace {

// These five property ids are what hasBorders checks and what sameBox compares; BorderBetween is
// the line between paragraphs of one box.
constexpr std::array<int, 5> Edges = {ModelProperty::BorderTop, ModelProperty::BorderLeft,
                                      ModelProperty::BorderBottom, ModelProperty::BorderRight,
                                      ModelProperty::BorderBetween};

BorderLine edge(const QTextBlockFormat &f, int property)
{
    return BorderLine::fromProperty(f.property(property));
}

// Paragraphs share a box when their borders and indents are the same.
bool sameBox(const QTextBlock &a, const QTextBlock &b)
{
    // An invalid neighbour (none before the first block or after the last) never joins a box, so
    // those paragraphs get their top or bottom line.
    if (!a.isValid() || !b.isValid())
        return false;
    const QTextBlockFormat fa = a.blockFormat();
    const QTextBlockFormat fb = b.blockFormat();
    return fa.leftMargin() == fb.leftMargin() && fa.rightMargin() == fb.rightMargin() &&
           std::all_of(Edges.begin(), Edges.end(),
                       [&](int p) { return fa.property(p) == fb.property(p); });
}

} // namespace

bool ParagraphBorders::hasBorders(const QTextBlockFormat &format)
{
    return std::any_of(Edges.begin(), Edges.end(),
                       [&](int p) { return !edge(format, p).isNone(); });
}

qreal ParagraphBorders::roomAbove(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    if (!hasBorders(f))
        return 0;
    // A paragraph continuing its predecessor's box reserves room for the between line, not the top
    // one; e.g. space 2 and width 1 give 3.
    const BorderLine line = edge(f, sameBox(block.previous(), block) ? ModelProperty::BorderBetween
                                                                     : ModelProperty::BorderTop);
    return line.isNone() ? 0 : line.space + line.width;
}

qreal ParagraphBorders::roomBelow(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    // Room below is kept only under the last paragraph of a box.
    if (!hasBorders(f) || sameBox(block, block.next()))
        return 0;
    const BorderLine line = edge(f, ModelProperty::BorderBottom);
    return line.isNone() ? 0 : line.space + line.width;
}

QPen ParagraphBorders::pen(const QBrush &brush, qreal width, QTextFrameFormat::BorderStyle style)
{
    // A missing brush falls back to black; styles other than dotted and dashed draw solid.
    QPen pen(brush.style() == Qt::NoBrush ? QBrush(Qt::black) : brush, width);
    switch (style) {
    case QTextFrameFormat::BorderStyle_Dotted:
        pen.setStyle(Qt::DotLine);
        break;
    case QTextFrameFormat::BorderStyle_Dashed:
        pen.setStyle(Qt::DashLine);
        break;
    default:
        break;
    }
    // Flat caps stop a line exactly at its end points instead of half a width beyond them.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPen ParagraphBorders::pen(const BorderLine &line)
{
    return pen(line.color.isValid() ? QBrush(line.color) : QBrush(Qt::black), line.width,
               line.style);
}

void ParagraphBorders::paint(PageCanvas *canvas, const QTextBlock &block, qreal areaLeft,
                             qreal areaWidth, qreal top, qreal bottom, bool starts, bool ends)
{
    const QTextBlockFormat f = block.blockFormat();
    const bool first = starts && !sameBox(block.previous(), block);
    const bool last = ends && !sameBox(block, block.next());
    const BorderLine above =
        edge(f, first ? ModelProperty::BorderTop : ModelProperty::BorderBetween);
    const BorderLine below = edge(f, ModelProperty::BorderBottom);
    const BorderLine left = edge(f, ModelProperty::BorderLeft);
    const BorderLine right = edge(f, ModelProperty::BorderRight);
    auto draw = [canvas](const BorderLine &line, QPointF from, QPointF to) {
        canvas->strokeLine(QLineF(from, to), pen(line));
    };
    // x0 is the centre of the left line, outside the text or a hanging first line; e.g. areaLeft
    // 0, leftMargin 720, textIndent -360, space 4, width 2 give 355.
    const qreal x0 = areaLeft + f.leftMargin() + std::min<qreal>(0, f.textIndent()) - left.space -
                     left.width / 2.0;
    const qreal x1 = areaLeft + areaWidth - f.rightMargin() + right.space + right.width / 2.0;
    // The box reaches over the spacing between paragraphs it joins.
    qreal y0 = top;
    if (first && !above.isNone())
        y0 = top - above.space - above.width / 2.0;
    else if (starts && !first)
        y0 = top - f.topMargin() - block.previous().blockFormat().bottomMargin();
    qreal y1 = bottom;
    if (last && !below.isNone())
        y1 = bottom + below.space + below.width / 2.0;
    if (starts && !above.isNone()) {
        // For a continuing paragraph y0 sits higher, so the between line is placed by its own
        // space and width, inside the gap.
        const qreal y = first ? y0 : top - above.space - above.width / 2.0;
        // Horizontal lines reach half a side width past each side line so the corners are covered.
        draw(above, QPointF(x0 - left.width / 2.0, y), QPointF(x1 + right.width / 2.0, y));
    }
    if (last && !below.isNone())
        draw(below, QPointF(x0 - left.width / 2.0, y1), QPointF(x1 + right.width / 2.0, y1));
    // Side lines are drawn for every slice, so a paragraph split across pages keeps its sides on
    // both.
    if (!left.isNone())
        draw(left, QPointF(x0, y0), QPointF(x0, y1));
    if (!right.isNone())
        draw(right, QPointF(x1, y0), QPointF(x1, y1));
}

} // namespace richedit
