#pragma once

#include "FlowPosition.h"
#include "LayoutPage.h"
#include "PageObjects.h"

#include <functional>

class QTextDocument;
class QTextFrame;
class QTextTable;

namespace richedit {

class ListNumbering;
class RichEditDocument;

// The rectangle of one column being filled, page coordinates.
struct FillArea
{
    qreal left = 0;
    qreal width = 0;
    qreal top = 0;
    qreal bottom = 0;
};

enum class FillStop
{
    FlowEnd,
    AreaFull,
    PageBreak,
    ColumnBreak,
    SectionEnd
};

struct FillResult
{
    FlowPosition next;
    qreal y = 0;
    FillStop stop = FillStop::FlowEnd;
};

// Line numbering state carried from page to page.
struct LineCounter
{
    LineNumbering setup;
    int next = 1;
};

// Fills one column of a page with the main text from a resume point:
// paragraphs line by line (widows, orphans, keep-together and keep-with-next
// respected), tables row by row (a row continues on the next page inside its
// cells), floating objects registered as their anchors come by.
class FlowFiller
{
public:
    FlowFiller(const RichEditDocument *model, ListNumbering *lists, LayoutPage *page,
               PageObjects *objects, bool honourPageBreaks = true);

    // `pageTop`: the column is the first of its page, so forced breaks at
    // its top are already done.
    FillResult fill(const FlowPosition &from, const FillArea &area, bool pageTop,
                    LineCounter *counter);
    // An object anchored on the page covers text already placed above its
    // anchor: the page must be filled again with the object known.
    bool needsRefill() const { return m_needsRefill; }
    // The height a footnote story takes at the bottom of the page; without
    // it footnotes take no room.
    using NoteHeight = std::function<qreal(int storyId)>;
    void setNoteHeight(NoteHeight height) { m_noteHeight = std::move(height); }
    // The width a text box's story's widest line takes at a width, and the
    // height of the story; without it text boxes that grow with their text
    // keep their own size.
    using BoxSize = PageObjects::BoxSize;
    void setBoxSize(BoxSize size) { m_boxSize = std::move(size); }

    // What the page and its objects hold at a moment, to go back to after a
    // trial fill (balancing columns). The line counter is the caller's.
    struct Snapshot
    {
        size_t lines = 0;
        size_t cells = 0;
        size_t objects = 0;
        size_t keptOut = 0;
        size_t lineNumbers = 0;
        size_t footnotes = 0;
        qreal footnoteHeight = 0;
        bool needsRefill = false;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);

private:
    FillResult fillFlow(QTextFrame *container, int end, FlowPosition from, const FillArea &area,
                        bool forceProgress, bool root, bool pageTop);
    // `previous`: the paragraph placed right before this one in the same
    // area, whose space after is counted already (invalid: none).
    FillResult placeBlock(const QTextBlock &block, int startLine, qreal y, const FillArea &area,
                          bool forceProgress, bool root, bool pageTop, const QTextBlock &previous);
    // Places rows up to `endRow` (all when -1).
    FillResult placeTable(QTextTable *table, const FlowPosition &from, qreal y,
                          const FillArea &area, bool forceProgress, int endRow = -1);
    void registerObjects(const QTextBlock &block, qreal paragraphTop, const FillArea &area);
    QTextFrame *tableAt(QTextFrame *container, int position) const;
    // The bottom of the area less the room the page's footnotes take.
    qreal bottomOf(const FillArea &area) const { return area.bottom - m_page->footnoteHeight; }
    // The footnotes referred to in the block, with the block offset of each
    // reference.
    std::vector<std::pair<int, int>> footnotesIn(const QTextBlock &block) const;

    const RichEditDocument *m_model;
    QTextDocument *m_story;
    ListNumbering *m_lists;
    LayoutPage *m_page;
    PageObjects *m_objects;
    LineCounter *m_counter = nullptr;
    bool m_needsRefill = false;
    bool m_pageBreaks = true;
    qreal m_lastPlacedBottom = 0;
    NoteHeight m_noteHeight;
    BoxSize m_boxSize;
};

} // namespace richedit
