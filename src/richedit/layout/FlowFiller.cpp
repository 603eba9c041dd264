/*
 * Lays the main story's text onto one area of a page and reports where to resume. fillFlow walks a
 * frame's blocks and tables, placeBlock shapes each paragraph and decides how many of its lines
 * fit, and placeTable lays a table out row by row by calling fillFlow for each cell. Everything
 * placed is appended to the LayoutPage lists (lines, cells, objects, line numbers, footnotes) and
 * to PageObjects. snapshot and restore let a caller cut those lists back to an earlier size. Each
 * fill stops at a full area, a page, column or section break, or the end of the flow, and returns
 * a FlowPosition to continue from; for a table split inside a row, that position also records
 * where each cell stopped.
 */
#include "FlowFiller.h"

#include "BlockShaper.h"
#include "ListNumbering.h"
#include "ParagraphBorders.h"
#include "ParagraphSpacing.h"
#include "TableGeometry.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace richedit {

namespace {

constexpr qreal Epsilon = 0.5; // twips; room for rounding in fit tests

// Builds a resume point at a character position and a line within its block; every other field
// keeps FlowPosition's default, so a row flag or cell list never carries over.
FlowPosition at(int position, int line = 0)
{
    FlowPosition p;
    p.position = position;
    p.line = line;
    return p;
}

} // namespace

// The story is always the model's main story. With honourPageBreaks false, placeBlock ignores
// break-before and break-after properties and never drops space before at a page top.
FlowFiller::FlowFiller(const RichEditDocument *model, ListNumbering *lists, LayoutPage *page,
                       PageObjects *objects, bool honourPageBreaks)
    : m_model(model), m_story(model->mainStory()), m_lists(lists), m_page(page), m_objects(objects),
      m_pageBreaks(honourPageBreaks)
{
}

// Records only the sizes of the page lists, plus the footnote height and the refill flag.
FlowFiller::Snapshot FlowFiller::snapshot() const
{
    return {m_page->lines.size(),       m_page->cells.size(),
            m_page->objects.size(),     m_objects->entries().size(),
            m_page->lineNumbers.size(), m_page->footnotes.size(),
            m_page->footnoteHeight,     m_needsRefill};
}

// Shrinking each list back to its recorded size undoes whatever was appended after the snapshot.
// It cannot bring back entries that were removed since then.
void FlowFiller::restore(const Snapshot &s)
{
    m_page->lines.resize(s.lines);
    m_page->cells.resize(s.cells);
    m_page->objects.resize(s.objects);
    m_objects->truncate(s.keptOut);
    m_page->lineNumbers.resize(s.lineNumbers);
    m_page->footnotes.resize(s.footnotes);
    m_page->footnoteHeight = s.footnoteHeight;
    m_needsRefill = s.needsRefill;
}

// The counter is stored for the whole pass, because placeBlock numbers lines with it and a
// keep-with-next rollback rewinds it. forceProgress is true, so the first paragraph places at
// least one line even when nothing fits, and a pass over an empty area always moves on.
FillResult FlowFiller::fill(const FlowPosition &from, const FillArea &area, bool pageTop,
                            LineCounter *counter)
{
    m_counter = counter;
    if (from.finished)
        return FillResult{from, area.top, FillStop::FlowEnd};
    QTextFrame *root = m_story->rootFrame();
    return fillFlow(root, root->lastPosition(), from, area, true, true, pageTop);
}

// Climbs from the innermost frame at the position up to the container's direct child, and returns
// that child only if it is a table starting exactly here. A position inside a nested table
// therefore yields the outermost table below the container; the inner one is found later, when
// fillFlow runs with the outer table as container.
QTextFrame *FlowFiller::tableAt(QTextFrame *container, int position) const
{
    QTextFrame *f = m_story->frameAt(position);
    while (f && f != container && f->parentFrame() != container)
        f = f->parentFrame();
    if (f && f != container && f->firstPosition() == position && qobject_cast<QTextTable *>(f))
        return f;
    return nullptr;
}

FillResult FlowFiller::fillFlow(QTextFrame *container, int end, FlowPosition from,
                                const FillArea &area, bool forceProgress, bool root, bool pageTop)
{
    // The page state from before a keep-with-next paragraph was placed, so a whole chain of such
    // paragraphs can be taken back. Line numbers are not counted here; they are pruned by baseline
    // instead.
    struct KeepMark
    {
        FlowPosition position;
        size_t lines;
        size_t cells;
        size_t objects;
        size_t keptOut;
        qreal y;
        int counter;
    };
    std::vector<KeepMark> keepChain; // paragraphs kept with the one that follows
    qreal y = area.top;
    FlowPosition pos = from;
    bool first = true;
    QTextBlock previous;
    const QTextBlock lastBlock = m_story->lastBlock();

    while (true) {
        if (pos.position > end || pos.position >= m_story->characterCount()) {
            FlowPosition done = pos;
            done.finished = true;
            return FillResult{done, y, FillStop::FlowEnd};
        }
        // A table ends any keep chain. It also clears previous, so the paragraph after the table
        // gets its space before as if nothing preceded it.
        if (QTextFrame *f = tableAt(container, pos.position)) {
            FillResult r =
                placeTable(static_cast<QTextTable *>(f), pos, y, area, forceProgress && first);
            keepChain.clear();
            previous = QTextBlock();
            if (r.stop != FillStop::FlowEnd)
                return r;
            pos = r.next;
            y = r.y;
            first = false;
            continue;
        }
        const QTextBlock block = m_story->findBlock(pos.position);
        if (!block.isValid()) {
            FlowPosition done = pos;
            done.finished = true;
            return FillResult{done, y, FillStop::FlowEnd};
        }
        // Taken before placement, so the mark describes the page as it was without this paragraph.
        const KeepMark mark{pos,
                            m_page->lines.size(),
                            m_page->cells.size(),
                            m_page->objects.size(),
                            m_objects->entries().size(),
                            y,
                            m_counter ? m_counter->next : 0};
        FillResult r = placeBlock(block, pos.line, y, area, forceProgress && first, root,
                                  pageTop && first, previous);
        if (r.stop != FillStop::FlowEnd) {
            // Nothing placed means the paragraph could not start here at all. If a chain of
            // keep-with-next paragraphs leads into it, everything back to the chain's first
            // paragraph is removed and the fill resumes there on the next area. When the chain
            // itself began at the area top, moving it would gain nothing, so this paragraph's own
            // result stands instead.
            const bool nothingPlaced = r.next.position == pos.position && r.next.line == pos.line;
            if (r.stop == FillStop::AreaFull && nothingPlaced && !keepChain.empty() &&
                keepChain.front().y > area.top + Epsilon) {
                // Keep-with-next: the chain moves on with this paragraph.
                const KeepMark &k = keepChain.front();
                m_page->lines.resize(k.lines);
                m_page->cells.resize(k.cells);
                m_page->objects.resize(k.objects);
                m_objects->truncate(k.keptOut);
                if (m_counter)
                    m_counter->next = k.counter;
                // Drops every line number whose baseline lies below the chain's starting y.
                m_page->lineNumbers.erase(
                    std::remove_if(m_page->lineNumbers.begin(), m_page->lineNumbers.end(),
                                   [&](const LineNumberMark &m) { return m.baseline > k.y; }),
                    m_page->lineNumbers.end());
                return FillResult{k.position, k.y, FillStop::AreaFull};
            }
            return r;
        }
        // Only a paragraph placed whole from its first line joins the chain; a paragraph continued
        // from an earlier area breaks it.
        if (block.blockFormat().boolProperty(ModelProperty::KeepWithNext) && pos.line == 0)
            keepChain.push_back(mark);
        else
            keepChain.clear();
        pos = at(block.position() + block.length());
        y = r.y;
        // In a cell, the last paragraph's bottom margin is replaced by the in-cell space after.
        // For example, with a bottom margin of 200 and an afterInCell of 0, y goes back by 200.
        if (!root && pos.position > end) {
            const QTextBlockFormat last = block.blockFormat();
            y -= last.bottomMargin() - ParagraphSpacing::afterInCell(last);
        }
        first = false;
        previous = block;
        // A section break on any block but the story's last ends the section right after that
        // block.
        if (root && block != lastBlock &&
            block.blockFormat().hasProperty(ModelProperty::SectionBreak))
            return FillResult{pos, y, FillStop::SectionEnd};
        // placeBlock marks a break after the paragraph with row -2. pos is rebuilt by at(), so the
        // mark does not reach the returned position.
        if (r.next.row == -2) // page break after the paragraph
            return FillResult{pos, y, FillStop::PageBreak};
    }
}

// Returns FlowEnd with the next block once the paragraph is placed whole. Otherwise it returns
// AreaFull with the same block and the first line not placed, or a break stop that places nothing.
FillResult FlowFiller::placeBlock(const QTextBlock &block, int startLine, qreal y,
                                  const FillArea &area, bool forceProgress, bool root, bool pageTop,
                                  const QTextBlock &previous)
{
    // Sizes taken before this paragraph registers its floating objects, so they can be withdrawn
    // if none of its lines stay here.
    const QTextBlockFormat fmt = block.blockFormat();
    // Objects stand on the page of their anchor: a paragraph that goes to
    // the next page whole takes the ones it placed here along.
    const size_t placedObjects = m_page->objects.size();
    const size_t keptOut = m_objects->entries().size();
    // A table lead block takes no room and places nothing.
    if (RichEditDocument::isTableLead(block))
        return FillResult{at(block.position() + block.length()), y, FillStop::FlowEnd};
    if (startLine == 0) {
        // A break-before is ignored at a page top; otherwise the paragraph moved there would ask
        // for a new page again and never be placed. A column break needs some text already in the
        // area.
        if (root && m_pageBreaks && !pageTop &&
            (fmt.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            return FillResult{at(block.position()), y, FillStop::PageBreak};
        if (root && m_pageBreaks && y > area.top + Epsilon &&
            fmt.boolProperty(ModelProperty::ColumnBreakBefore))
            return FillResult{at(block.position()), y, FillStop::ColumnBreak};
        // Text that merely flows on to a new page drops its space before,
        // as word processors lay it out; after a page or section break, and
        // at the start, the space stays.
        const QTextBlock before = block.previous();
        const bool flowedOn = pageTop && root && m_pageBreaks && before.isValid() &&
                              !before.blockFormat().hasProperty(ModelProperty::SectionBreak) &&
                              !(fmt.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
                              !fmt.boolProperty(ModelProperty::ColumnBreakBefore);
        // The first paragraph in a cell gets only its in-cell space before, with no spacing
        // against an earlier paragraph.
        if (!root && !previous.isValid())
            y += ParagraphSpacing::beforeInCell(fmt);
        else if (!flowedOn)
            y += ParagraphSpacing::above(block, previous, m_model->settings().addParagraphSpacing);
        y += ParagraphBorders::roomAbove(block);
        // Floating objects anchored here are placed against the paragraph's top after its spacing
        // and border room.
        if (block.text().contains(QChar::ObjectReplacementCharacter))
            registerObjects(block, y, area);
    }

    const qreal width = area.width;
    // Text wraps around objects only in the root flow, only from a paragraph's first line, and
    // only if an object reaches into the area between y and its bottom. spanAt turns the shaper's
    // block-local top into a page y.
    const bool aroundObjects = startLine == 0 && root &&
                               m_objects->affects(area.left, area.left + width, y, bottomOf(area));
    BlockShaper::SpanFunction spanAt;
    if (aroundObjects) {
        const qreal top = y;
        spanAt = [this, top, area](qreal localTop, qreal height) {
            return m_objects->span(area.left, area.left + area.width, top + localTop, height);
        };
    }
    // A paragraph going on in a column of another width keeps the lines it
    // placed and makes the rest for this one.
    const ShapedBlock *kept = startLine > 0 ? BlockShaper::current(block) : nullptr;
    const qreal pitch = m_page->setup.grid.snapPitch();
    // A paragraph shaped from scratch can wrap around objects. A continued one reuses its current
    // shape, and lays its lines out again from startLine only when that line's width differs from
    // this area's.
    const ShapedBlock &s =
        !kept ? BlockShaper::shape(*m_model, block, width, spanAt, pitch)
        : startLine < kept->lineCount() && kept->widthOfLine(startLine) != width
            ? BlockShaper::continueShape(*m_model, block, startLine, width, pitch)
            : *kept;
    const int n = s.lineCount();
    // A paragraph with no lines adds only its bottom margin.
    if (n == 0)
        return FillResult{at(block.position() + block.length()), y + fmt.bottomMargin(),
                          FillStop::FlowEnd};
    startLine = std::min(startLine, n - 1);
    // A block placed from its start keeps its first line's offset: an
    // object in the way pushes even that line down.
    const qreal base = startLine == 0 ? 0 : s.lineTop[startLine];
    // A line whose footnotes do not fit on the page with it goes over with
    // them.
    const std::vector<std::pair<int, int>> notes =
        m_noteHeight ? footnotesIn(block) : std::vector<std::pair<int, int>>();
    const QTextLayout *shaped = block.layout();
    std::size_t note = 0;
    // Skips notes whose lines were placed in an earlier area.
    while (note < notes.size() &&
           shaped->lineForTextPosition(notes[note].second).lineNumber() < startLine)
        ++note;
    qreal noteRoom = 0;
    // The first note on a page also brings the separator's height.
    bool firstNote = m_page->footnotes.empty();
    int k = 0;
    // A line fits only if its bottom clears the area bottom, less the room for notes on the lines
    // accepted so far and on this line. For example, with a bottom of 10000, no notes yet and 500
    // of notes on this line, the line's bottom may reach 9500.5.
    while (startLine + k < n) {
        qreal lineNotes = 0;
        std::size_t next = note;
        for (; next < notes.size() &&
               shaped->lineForTextPosition(notes[next].second).lineNumber() <= startLine + k;
             ++next) {
            lineNotes += m_noteHeight(notes[next].first);
            if (firstNote && next == note)
                lineNotes += FootnoteSeparatorHeight;
        }
        if (y + s.lineTop[startLine + k] + s.lineHeight[startLine + k] - base >
            bottomOf(area) - noteRoom - lineNotes + Epsilon)
            break;
        if (next > note)
            firstNote = false;
        noteRoom += lineNotes;
        note = next;
        ++k;
    }
    // Only a paragraph cut short gets these rules. Keep-lines-together sends a paragraph that
    // starts here over whole. With widow control and n = 5 where 4 lines fit, k drops to 3, so two
    // lines go over. With n = 2 where 1 line fits, k drops to 0, so both go over.
    const int remaining = n - startLine;
    if (k < remaining) {
        if (startLine == 0 && fmt.boolProperty(ModelProperty::KeepLinesTogether))
            k = 0;
        else if (hasWidowControl(fmt)) {
            if (remaining - k == 1 && k >= 2)
                --k; // no single line alone at the top of the next page
            if (startLine == 0 && k == 1 && n >= 2)
                k = 0; // nor the first one alone at the bottom: all go over
        }
        // Forced progress places one line even if it overflows, so a line taller than the area
        // cannot stall the flow.
        if (k == 0 && forceProgress)
            k = 1;
        // Nothing stays here: the paragraph's objects are withdrawn and it resumes at the same
        // line.
        if (k == 0) {
            m_page->objects.resize(placedObjects);
            m_objects->truncate(keptOut);
            return FillResult{at(block.position(), startLine), y, FillStop::AreaFull};
        }
    }

    // The notes of the lines placed reserve their room.
    for (const auto &[story, offset] : notes) {
        const int line = shaped->lineForTextPosition(offset).lineNumber();
        if (line < startLine || line >= startLine + k)
            continue;
        if (m_page->footnotes.empty())
            m_page->footnoteHeight += FootnoteSeparatorHeight;
        m_page->footnotes.push_back(story);
        m_page->footnoteHeight += m_noteHeight(story);
    }

    PlacedLines placed;
    placed.block = block;
    placed.firstLine = startLine;
    placed.lineCount = k;
    // The offset is shifted up by base, so shaped line tops measured from the block's start land
    // on the page.
    placed.offset = QPointF(area.left, y - base);
    placed.top = y;
    placed.bottom = y + s.lineTop[startLine + k - 1] + s.lineHeight[startLine + k - 1] - base;
    placed.areaLeft = area.left;
    placed.areaWidth = area.width;
    placed.inTable = !root;
    // Only the part that holds a list paragraph's first line carries its label.
    if (startLine == 0 && fmt.intProperty(ModelProperty::ListInstance) > 0)
        placed.label = m_lists->label(block);
    m_page->lines.push_back(placed);

    if (root && m_counter && m_counter->setup.restart != LineNumberRestart::None &&
        !fmt.boolProperty(ModelProperty::SuppressLineNumbers)) {
        const QTextLayout *layout = block.layout();
        const int countBy = std::max(1, m_counter->setup.countBy);
        for (int i = 0; i < k; ++i) {
            const int number = m_counter->next++;
            if (number % countBy != 0)
                continue;
            const QTextLine line = layout->lineAt(startLine + i);
            m_page->lineNumbers.push_back(
                LineNumberMark{area.left - m_counter->setup.distance,
                               placed.offset.y() + line.y() + line.ascent(), number});
        }
    }

    y = placed.bottom;
    // A paragraph cut short adds no bottom margin or border room here.
    if (k < remaining)
        return FillResult{at(block.position(), startLine + k), y, FillStop::AreaFull};
    y += fmt.bottomMargin() + ParagraphBorders::roomBelow(block);
    FillResult done{at(block.position() + block.length()), y, FillStop::FlowEnd};
    if (root && m_pageBreaks && (fmt.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter))
        done.next.row = -2;
    return done;
}

// Lists the footnote references in a block with their offsets in the block. Adjacent fragments
// carrying the same story count once, and a story that is not a footnote is skipped.
std::vector<std::pair<int, int>> FlowFiller::footnotesIn(const QTextBlock &block) const
{
    std::vector<std::pair<int, int>> notes;
    int last = 0;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int story = fragment.charFormat().intProperty(ModelProperty::NoteStory);
        // A mark split over several fragments is one reference.
        if (story && story != last && m_model->storyKind(story) == StoryKind::Footnote)
            notes.emplace_back(story, fragment.position() - block.position());
        last = story;
    }
    return notes;
}

// An object already known to PageObjects is skipped, so shaping a paragraph again does not add its
// object twice. The keep-out rect is tested against text already placed in the root flow, which
// was laid out before the object existed. If any of it overlaps, the page is flagged for a refill.
void FlowFiller::registerObjects(const QTextBlock &block, qreal paragraphTop, const FillArea &area)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat cf = frag.charFormat();
        if (cf.objectType() != FloatingObjectTextFormat)
            continue;
        const int id = cf.intProperty(ModelProperty::FloatingObjectId);
        const FloatingObject *obj = m_model->floatingObject(id);
        if (!obj || m_objects->contains(id))
            continue;
        const PageObjects::Entry e =
            PageObjects::entryFor(id, *obj, m_page->setup, m_page->pageNumber, paragraphTop,
                                  area.left, area.width, m_boxSize);
        m_objects->add(e);
        m_page->objects.push_back(PlacedObject{id, e.rect});
        // Text placed above the anchor may now overlap the object.
        if (PageObjects::wrapsText(e.wrap)) {
            for (const PlacedLines &l : m_page->lines) {
                if (!l.inTable && l.bottom > e.keepOut.top() && l.top < e.keepOut.bottom() &&
                    l.areaLeft < e.keepOut.right() && l.areaLeft + l.areaWidth > e.keepOut.left()) {
                    m_needsRefill = true;
                    break;
                }
            }
        }
    }
}

// With endRow at or above zero, only rows before endRow are placed; this is how heading rows are
// repeated. A negative from.row starts the table fresh; otherwise from.cells holds where each cell
// of row from.row stopped.
FillResult FlowFiller::placeTable(QTextTable *table, const FlowPosition &from, qreal y,
                                  const FillArea &area, bool forceProgress, int endRow)
{
    const QTextTableFormat tf = table->format();
    const int rows = table->rows();
    const int cols = table->columns();
    const int tablePos = table->firstPosition();
    const FlowPosition after = at(table->lastPosition() + 1);
    // A table with no rows or columns is passed over without taking room.
    if (rows == 0 || cols == 0)
        return FillResult{after, y, FillStop::FlowEnd};
    const TableGeometry geometry(*m_model, table, area.left, area.width);
    const std::vector<qreal> &colX = geometry.columnEdges();
    auto shown = [&geometry](const QTextTableCell &cell) { return geometry.shownFormat(cell); };
    // Per-row flags telling which rows must not split across areas.
    const QVariantList cantSplit = tf.property(ModelProperty::TableRowCantSplit).toList();

    // A cell spanning several rows waits here until its last row closes, which decides its height.
    struct Span
    {
        QTextTableCellFormat format;
        qreal x, w, top, contentBottom;
        int lastRow;
    };
    std::vector<Span> spans;

    int r = std::max(0, from.row);
    std::vector<FlowPosition> resume = from.row >= 0 ? from.cells : std::vector<FlowPosition>{};
    bool resuming = !resume.empty();
    qreal rowTop = y;
    bool firstRow = true;
    const int lastRow = endRow < 0 ? rows : std::min(rows, endRow);

    // A table continuing at the top of a page shows its heading rows again,
    // when they fit whole.
    const int headerRows = std::min(tf.intProperty(ModelProperty::TableHeaderRows), rows);
    // Heading rows are repeated only when a table resumes below them at the area top. They are
    // kept only if they fit whole and leave more than 720 twips; otherwise their lines and cells
    // are removed. Forced progress then makes the rows below place something even though they no
    // longer start at the top.
    if (endRow < 0 && headerRows > 0 && r >= headerRows && y <= area.top + Epsilon) {
        const size_t linesMark = m_page->lines.size();
        const size_t cellsMark = m_page->cells.size();
        FlowPosition head = at(tablePos);
        head.row = 0;
        const FillResult repeated = placeTable(table, head, y, area, false, headerRows);
        if (repeated.stop == FillStop::FlowEnd && repeated.y < bottomOf(area) - 720) {
            rowTop = repeated.y;
            forceProgress = true; // the rows below must still make progress
        } else {
            m_page->lines.resize(linesMark);
            m_page->cells.resize(cellsMark);
        }
    }

    while (r < lastRow) {
        // A row at the area top, or the first row placed under forced progress, is never moved on.
        const bool rowAtTop = rowTop <= area.top + Epsilon || (forceProgress && firstRow);
        const size_t linesMark = m_page->lines.size();
        const size_t cellsMark = m_page->cells.size();
        const size_t spansMark = spans.size();
        struct Run
        {
            QTextTableCell cell;
            size_t lineBegin, lineEnd;
            qreal x, w, contentBottom;
            FillResult result;
        };
        std::vector<Run> runs;
        int index = 0;
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Only the top-left cell of a merged region is filled.
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cf = shown(cell);
            const qreal x = colX[c];
            const qreal w = colX[std::min(cols, c + cell.columnSpan())] - x;
            const QMarginsF pad = TableGeometry::padding(cf);
            const qreal padL = pad.left();
            const qreal padR = pad.right();
            // A row's top border, and the table's bottom one, take room in its height.
            const qreal padT = pad.top() + TableGeometry::borderRoom(cf, true);
            const qreal padB =
                pad.bottom() +
                (r + cell.rowSpan() == rows ? TableGeometry::borderRoom(cf, false) : 0);
            // The cell's own fill takes the footnotes' room off again.
            const FillArea ca{x + padL, std::max<qreal>(1, w - padL - padR), rowTop + padT,
                              area.bottom - padB};
            // Resume positions are matched to anchor cells by their order in the row.
            FlowPosition cp =
                resuming && index < int(resume.size()) ? resume[index] : at(cell.firstPosition());
            Run run{cell, m_page->lines.size(), 0, x, w, 0, {}};
            if (cp.finished)
                run.result = FillResult{cp, ca.top, FillStop::FlowEnd};
            else
                run.result = fillFlow(table, cell.lastPosition(), cp, ca, rowAtTop, false, false);
            run.lineEnd = m_page->lines.size();
            run.contentBottom = run.result.y + padB;
            // Spans are recorded only the first time a row is filled, so a resumed row does not
            // add them twice.
            if (cell.rowSpan() > 1 && !resuming)
                spans.push_back(Span{cf, x, w, rowTop, run.contentBottom, r + cell.rowSpan() - 1});
            runs.push_back(run);
            ++index;
        }

        bool overflow = false;
        bool anyPlaced = false;
        qreal rowHeight = 0;
        for (const Run &run : runs) {
            if (run.result.stop == FillStop::AreaFull)
                overflow = true;
            if (run.lineEnd > run.lineBegin)
                anyPlaced = true;
            if (run.cell.rowSpan() == 1)
                rowHeight = std::max(rowHeight, run.contentBottom - rowTop);
        }
        // A positive rule is a minimum height and a negative one an exact height. For example, a
        // rule of -400 makes the row 400 tall whatever its content.
        const qreal fixedHeight = geometry.rowHeightRule(r);
        if (fixedHeight > 0)
            rowHeight = std::max(rowHeight, fixedHeight);
        else if (fixedHeight < 0)
            rowHeight = -fixedHeight;
        qreal rowBottom = rowTop + rowHeight;
        for (const Span &s : spans) {
            if (s.lastRow == r)
                rowBottom = std::max(rowBottom, s.contentBottom);
        }

        // The row moves to the next area if nothing in it was placed, if it may not split but
        // overflowed, or if its height rule or a closing span pushes it past the bottom. Its
        // lines, cells and spans are removed, and spans still open are drawn down to this row's
        // top.
        const bool mustMove =
            !rowAtTop &&
            (!anyPlaced || (overflow && r < cantSplit.size() && cantSplit[r].toBool()));
        if (mustMove || (!overflow && rowBottom > bottomOf(area) + Epsilon && !rowAtTop)) {
            m_page->lines.resize(linesMark);
            m_page->cells.resize(cellsMark);
            spans.resize(spansMark);
            for (const Span &s : spans)
                m_page->cells.push_back(
                    PlacedCell{QRectF(s.x, s.top, s.w, rowTop - s.top), s.format, false, true});
            FlowPosition next = at(tablePos);
            next.row = r;
            next.cells = resume;
            return FillResult{next, rowTop, FillStop::AreaFull};
        }
        // A row that overflowed is drawn down to the area bottom. Each cell keeps the place where
        // it stopped, marked finished if that cell ended.
        if (overflow) {
            // The row continues on the next page, each cell where it stopped.
            rowBottom = std::max(rowTop, bottomOf(area));
            FlowPosition next = at(tablePos);
            next.row = r;
            for (const Run &run : runs) {
                m_page->cells.push_back(PlacedCell{QRectF(run.x, rowTop, run.w, rowBottom - rowTop),
                                                   shown(run.cell), resuming, true});
                FlowPosition cp = run.result.next;
                cp.finished = run.result.stop == FillStop::FlowEnd;
                next.cells.push_back(cp);
            }
            return FillResult{next, rowBottom, FillStop::AreaFull};
        }

        // Middle and bottom alignment move a cell's lines down by half of, or all of, the row's
        // spare height. For example, a 2000 row bottom with content ending at 1600 moves
        // middle-aligned lines down by 200.
        for (const Run &run : runs) {
            if (run.cell.rowSpan() > 1)
                continue;
            const auto valign = run.cell.format().verticalAlignment();
            const qreal room = rowBottom - run.contentBottom;
            const qreal shift = valign == QTextCharFormat::AlignMiddle   ? room / 2
                                : valign == QTextCharFormat::AlignBottom ? room
                                                                         : 0;
            if (shift > 0) {
                for (size_t i = run.lineBegin; i < run.lineEnd; ++i) {
                    m_page->lines[i].offset.ry() += shift;
                    m_page->lines[i].top += shift;
                    m_page->lines[i].bottom += shift;
                }
            }
            m_page->cells.push_back(PlacedCell{QRectF(run.x, rowTop, run.w, rowBottom - rowTop),
                                               shown(run.cell), resuming, false});
        }
        // Spans ending in this row are drawn from their first row's top to this row's bottom, then
        // dropped.
        for (auto it = spans.begin(); it != spans.end();) {
            if (it->lastRow == r) {
                m_page->cells.push_back(PlacedCell{
                    QRectF(it->x, it->top, it->w, rowBottom - it->top), it->format, false, false});
                it = spans.erase(it);
            } else {
                ++it;
            }
        }
        // Resume positions belong only to the first row filled in this pass.
        rowTop = rowBottom;
        ++r;
        resuming = false;
        resume.clear();
        firstRow = false;
    }
    return FillResult{after, rowTop, FillStop::FlowEnd};
}

} // namespace richedit
