#pragma once

#include "BlockShaper.h"
#include "richedit/model/FloatingObject.h"
#include "richedit/model/SectionProperties.h"

#include <QRectF>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace richedit {

// The floating objects placed on one page and the room they leave for text.
class PageObjects
{
public:
    struct Entry
    {
        int id = 0;
        QRectF rect;    // the object, page coordinates
        QRectF keepOut; // rect grown by the distance kept from text
        WrapType wrap = WrapType::Square;
        WrapSide side = WrapSide::Both;
    };

    // The size of a text box's story laid out at a width.
    using BoxSize = std::function<QSizeF(int storyId, qreal width)>;
    // Where an object anchored in a paragraph at `paragraphTop` of the area
    // [areaLeft, areaLeft + areaWidth) stands on the page.
    static Entry entryFor(int id, const FloatingObject &obj, const SectionProperties &setup,
                          int pageNumber, qreal paragraphTop, qreal areaLeft, qreal areaWidth,
                          const BoxSize &boxSize);

    void clear() { m_entries.clear(); }
    bool contains(int id) const;
    void add(const Entry &e) { m_entries.push_back(e); }
    // Drops the entries added after the first `count`.
    void truncate(size_t count) { m_entries.resize(std::min(count, m_entries.size())); }
    void keepOnly(const QSet<int> &ids)
    {
        std::erase_if(m_entries, [&ids](const Entry &e) { return !ids.contains(e.id); });
    }
    const std::vector<Entry> &entries() const { return m_entries; }

    // Whether any text-wrapping object reaches into the band of the area.
    bool affects(qreal left, qreal right, qreal top, qreal bottom) const;
    // Room for a line at page band [top, top + height) within [left, right).
    LineSpan span(qreal left, qreal right, qreal top, qreal height) const;

    static bool wrapsText(WrapType w)
    {
        return w != WrapType::BehindText && w != WrapType::InFrontOfText;
    }

private:
    std::vector<Entry> m_entries;
};

} // namespace richedit
