#include "PageObjects.h"

#include <algorithm>

namespace richedit {

namespace {
// Narrower gaps than this beside an object take no text (a quarter inch).
constexpr qreal MinimumGap = 360;
} // namespace

PageObjects::Entry PageObjects::entryFor(int id, const FloatingObject &obj,
                                         const SectionProperties &setup, int pageNumber,
                                         qreal paragraphTop, qreal areaLeft, qreal areaWidth,
                                         const BoxSize &boxSize)
{
    qreal x0 = areaLeft;
    qreal x1 = areaLeft + areaWidth;
    // An object without a width of its own starts as wide as the column.
    qreal w = obj.size.width() > 0 ? obj.size.width() : areaWidth;
    qreal h = obj.size.height();
    const bool dropCap = obj.dropCap != FloatingObject::DropCap::None;
    // A drop cap is as wide as its letters; a frame of framed paragraphs
    // without a width, set to the right or centre, as wide as its text.
    const bool aligned = obj.horizontalAlignment != HorizontalAlignment::None &&
                         obj.horizontalAlignment != HorizontalAlignment::Left;
    const bool fitsWidth =
        dropCap || (obj.paragraphFrame && !obj.floatingTable && obj.size.width() <= 0 && aligned);
    // Text turned to run down or up keeps the box's own size.
    if (obj.kind == FloatingObject::Kind::TextBox && (obj.growsWithText || fitsWidth) &&
        obj.textFlow == TextFlow::Across && boxSize) {
        const QRectF text = obj.textArea(QRectF(0, 0, w, h));
        const QSizeF story = boxSize(obj.textBoxStory, text.width());
        if (fitsWidth)
            w = std::min(w, story.width() + obj.insets.left() + obj.insets.right());
        const qreal fitted = story.height() + obj.insets.top() + obj.insets.bottom();
        // A drawn text box resized to fit its text fits it both ways; a
        // frame's height is a least one.
        const bool fits = obj.growsWithText && !obj.paragraphFrame && !obj.floatingTable;
        h = fits ? fitted : std::max(h, fitted);
    }
    switch (obj.horizontalRelativeTo) {
    case HorizontalRelativeTo::Margin:
        x0 = setup.margins.left;
        x1 = setup.pageWidth - setup.margins.right;
        break;
    case HorizontalRelativeTo::Page:
        x0 = 0;
        x1 = setup.pageWidth;
        break;
    case HorizontalRelativeTo::Column:
    case HorizontalRelativeTo::Character:
        break;
    }
    const bool evenPage = pageNumber % 2 == 0;
    qreal x = x0 + obj.horizontalOffset;
    switch (obj.horizontalAlignment) {
    case HorizontalAlignment::None:
        break;
    case HorizontalAlignment::Left:
        x = x0;
        break;
    case HorizontalAlignment::Center:
        x = (x0 + x1 - w) / 2;
        break;
    case HorizontalAlignment::Right:
        x = x1 - w;
        break;
    case HorizontalAlignment::Inside:
        x = evenPage ? x1 - w : x0;
        break;
    case HorizontalAlignment::Outside:
        x = evenPage ? x0 : x1 - w;
        break;
    }
    qreal y0 = paragraphTop;
    qreal y1 = paragraphTop + h;
    switch (obj.verticalRelativeTo) {
    case VerticalRelativeTo::Margin:
        y0 = setup.margins.top;
        y1 = setup.pageHeight - setup.margins.bottom;
        break;
    case VerticalRelativeTo::Page:
        y0 = 0;
        y1 = setup.pageHeight;
        break;
    case VerticalRelativeTo::Paragraph:
    case VerticalRelativeTo::Line:
        break;
    }
    qreal y = y0 + obj.verticalOffset;
    switch (obj.verticalAlignment) {
    case VerticalAlignment::None:
        break;
    case VerticalAlignment::Top:
    case VerticalAlignment::Inside:
        y = y0;
        break;
    case VerticalAlignment::Center:
        y = (y0 + y1 - h) / 2;
        break;
    case VerticalAlignment::Bottom:
    case VerticalAlignment::Outside:
        y = y1 - h;
        break;
    }
    if (dropCap) {
        // At the paragraph's start, text beside it.
        x = obj.dropCap == FloatingObject::DropCap::InText ? areaLeft : areaLeft - w;
        y = paragraphTop;
    }
    PageObjects::Entry e;
    e.id = id;
    e.rect = QRectF(x, y, w, h);
    e.keepOut =
        e.rect.adjusted(-obj.distanceLeft, -obj.distanceTop, obj.distanceRight, obj.distanceBottom);
    e.wrap = obj.wrap;
    e.side = obj.wrapSide;
    return e;
}

bool PageObjects::contains(int id) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [id](const Entry &e) { return e.id == id; });
}

bool PageObjects::affects(qreal left, qreal right, qreal top, qreal bottom) const
{
    for (const Entry &e : m_entries) {
        if (wrapsText(e.wrap) && e.keepOut.right() > left && e.keepOut.left() < right &&
            e.keepOut.bottom() > top && e.keepOut.top() < bottom)
            return true;
    }
    return false;
}

LineSpan PageObjects::span(qreal left, qreal right, qreal top, qreal height) const
{
    qreal l = left;
    qreal r = right;
    qreal pushTo = 0;
    for (const Entry &e : m_entries) {
        if (!wrapsText(e.wrap))
            continue;
        const QRectF &k = e.keepOut;
        if (k.bottom() <= top || k.top() >= top + height || k.right() <= l || k.left() >= r)
            continue;
        if (e.wrap == WrapType::TopAndBottom) {
            pushTo = std::max(pushTo, k.bottom());
            continue;
        }
        // Text goes on one side of the object: the side asked for, or the
        // wider one (tight and through wrap use the object's box too).
        const qreal leftRoom = k.left() - l;
        const qreal rightRoom = r - k.right();
        bool useLeft = leftRoom >= rightRoom;
        if (e.side == WrapSide::Left)
            useLeft = true;
        else if (e.side == WrapSide::Right)
            useLeft = false;
        if (useLeft ? leftRoom < MinimumGap : rightRoom < MinimumGap) {
            if (std::max(leftRoom, rightRoom) < MinimumGap || e.side == WrapSide::Left ||
                e.side == WrapSide::Right) {
                pushTo = std::max(pushTo, k.bottom());
                continue;
            }
            useLeft = !useLeft;
        }
        if (useLeft)
            r = k.left();
        else
            l = k.right();
    }
    if (pushTo > 0)
        return LineSpan{0, 0, pushTo - top};
    return LineSpan{l - left, r - l, 0};
}

} // namespace richedit
