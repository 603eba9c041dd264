/*
 * Lays out a small story into its own list of blocks and cell boxes so each page can show its own
 * PAGE and NUMPAGES values. The constructor runs layoutFlow over the root frame. layoutFlow hands
 * tables to layoutTable, which runs layoutFlow again inside each cell, and hands paragraphs to
 * layoutBlock. layoutBlock rebuilds a paragraph's text with field values in place and records
 * pieces that map story offsets to laid-out offsets. caretRect, hitTest and draw use those pieces
 * to convert between story positions and the laid-out text.
 */
#include "StoryBox.h"

#include "BlockShaper.h"

#include "CellPainter.h"
#include "DisplayFormats.h"
#include "LayoutDevice.h"
#include "LinePainter.h"
#include "ParagraphBorders.h"
#include "ParagraphSpacing.h"
#include "TableGeometry.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <optional>

namespace richedit {

std::optional<QString> StoryBox::pageFieldValue(const RichEditDocument *model, int fieldId,
                                                int pageNumber, NumberFormat format, int pageCount)
{
    const Field *f = model->field(fieldId);
    if (!f)
        return std::nullopt;
    // PAGE follows the number format given; NUMPAGES is always decimal.
    if (f->type == FieldType::Page)
        return ListTable::formatNumber(pageNumber, format);
    if (f->type == FieldType::NumPages)
        return QString::number(pageCount);
    return std::nullopt;
}

bool StoryBox::dependsOnPage(const RichEditDocument *model, const QTextDocument *story)
{
    for (QTextBlock b = story->begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const int id = it.fragment().charFormat().intProperty(ModelProperty::FieldId);
            // A field depends on the page exactly when it has a page value; the page number and
            // count passed here only serve to ask whether it has one.
            if (id > 0 && pageFieldValue(model, id, 1, NumberFormat::Decimal, 1))
                return true;
        }
    }
    return false;
}

StoryBox::StoryBox(const RichEditDocument *model, const QTextDocument *story, qreal width,
                   int pageNumber, NumberFormat pageNumberFormat, int pageCount)
    : m_model(model), m_pageNumber(pageNumber), m_pageNumberFormat(pageNumberFormat),
      m_pageCount(pageCount)
{
    m_height = layoutFlow(story->rootFrame()->begin(), 0, width, 0, false);
}

qreal StoryBox::layoutFlow(QTextFrame::iterator it, qreal x, qreal width, qreal y, bool inCell)
{
    QTextBlock previous;
    for (; !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            y = layoutTable(table, x, width, y);
            // Clearing previous makes the next paragraph's spacing work as if nothing came before
            // it; in a cell, that paragraph also counts as starting the cell.
            previous = QTextBlock();
        } else if (const QTextBlock b = it.currentBlock();
                   b.isValid() && !RichEditDocument::isTableLead(b)) {
            y = layoutBlock(b, previous, x, width, y, inCell && !previous.isValid());
            previous = b;
        }
    }
    // A cell's last paragraph goes without its automatic space after.
    if (inCell && previous.isValid()) {
        const QTextBlockFormat last = previous.blockFormat();
        // The bottom margin that layoutBlock already added is swapped for the in-cell space after:
        // a margin of 200 with an in-cell space of 0 moves y up by 200.
        y -= last.bottomMargin() - ParagraphSpacing::afterInCell(last);
    }
    return y;
}

qreal StoryBox::layoutTable(QTextTable *table, qreal x, qreal width, qreal y)
{
    const TableGeometry geometry(*m_model, table, x, width);
    const std::vector<qreal> &edges = geometry.columnEdges();
    const int rows = table->rows();
    const int cols = table->columns();
    // Each cell remembers the slices of m_blocks and m_cells that its contents filled, so they can
    // be moved down together once the row heights are known.
    struct Cell
    {
        QTextTableCell cell;
        QTextTableCellFormat format;
        size_t firstBlock, endBlock, firstCell, endCell;
        qreal top, contentBottom;
    };
    std::vector<Cell> cells;
    // rowTop[r] is the top of row r and rowTop[rows] is the table's foot; all start at y and are
    // filled row by row.
    std::vector<qreal> rowTop(rows + 1, y);
    for (int r = 0; r < rows; ++r) {
        qreal bottom = rowTop[r];
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A merged cell is returned for every grid slot it covers; it is laid out only at its
            // top-left slot.
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat f = geometry.shownFormat(cell);
            const QMarginsF pad = TableGeometry::padding(f);
            const qreal left = edges[c] + pad.left();
            const qreal right = edges[std::min(cols, c + cell.columnSpan())] - pad.right();
            Cell placed{cell, f, m_blocks.size(), 0, m_cells.size(), 0, rowTop[r], 0};
            // A row's top border, and the table's bottom one, take room in its height.
            const qreal bottomRoom =
                r + cell.rowSpan() == rows ? TableGeometry::borderRoom(f, false) : 0;
            placed.contentBottom =
                layoutFlow(cell.begin(), left, std::max<qreal>(1, right - left),
                           rowTop[r] + pad.top() + TableGeometry::borderRoom(f, true), true) +
                pad.bottom() + bottomRoom;
            placed.endBlock = m_blocks.size();
            placed.endCell = m_cells.size();
            // Cells spanning several rows are left out here; they stretch their last row in the
            // loop below.
            if (cell.rowSpan() == 1)
                bottom = std::max(bottom, placed.contentBottom);
            cells.push_back(std::move(placed));
        }
        const qreal rule = geometry.rowHeightRule(r);
        // A negative rule is an exact height: -400 makes the row 400 tall whatever its contents. A
        // positive rule is a minimum, and 0 (no entry) adds nothing.
        if (rule < 0)
            bottom = rowTop[r] - rule;
        else
            bottom = std::max(bottom, rowTop[r] + rule);
        // A cell spanning rows down to this one makes its last row as high as it needs.
        for (const Cell &c : cells) {
            if (c.cell.row() + c.cell.rowSpan() - 1 == r && c.cell.rowSpan() > 1)
                bottom = std::max(bottom, c.contentBottom);
        }
        rowTop[r + 1] = bottom;
    }
    for (const Cell &c : cells) {
        const int last = std::min(rows, c.cell.row() + c.cell.rowSpan());
        const int column = c.cell.column();
        const QRectF rect(edges[column], c.top,
                          edges[std::min(cols, column + c.cell.columnSpan())] - edges[column],
                          rowTop[last] - c.top);
        const auto align = c.cell.format().verticalAlignment();
        // Free room below the contents: a rect bottom of 1000 with contents ending at 800 shifts
        // middle-aligned contents down 100. Overflowing contents give negative room and are not
        // moved.
        const qreal room = rect.bottom() - c.contentBottom;
        const qreal shift = align == QTextCharFormat::AlignMiddle   ? room / 2
                            : align == QTextCharFormat::AlignBottom ? room
                                                                    : 0;
        if (shift > 0) {
            for (size_t i = c.firstBlock; i < c.endBlock; ++i)
                m_blocks[i].y += shift;
            for (size_t i = c.firstCell; i < c.endCell; ++i)
                m_cells[i].rect.translate(0, shift);
        }
        // A cell's box is appended after the boxes of the tables nested in it.
        m_cells.push_back(PlacedCell{rect, c.format});
    }
    return rowTop[rows];
}

qreal StoryBox::layoutBlock(const QTextBlock &b, const QTextBlock &previous, qreal x, qreal width,
                            qreal y, bool startsCell)
{
    // Rebuild the block's text with page values in place of field results.
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::vector<Piece> pieces;
    int lastField = 0;
    bool substituted = false;
    std::vector<int> anchored;
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        QTextCharFormat cf = frag.charFormat();
        DisplayFormats::apply(*m_model, &cf);
        if (cf.objectType() == FloatingObjectTextFormat)
            anchored.push_back(cf.intProperty(ModelProperty::FloatingObjectId));
        const int id = cf.intProperty(ModelProperty::FieldId);
        QString piece = frag.text();
        if (id > 0) {
            if (const auto value =
                    pageFieldValue(m_model, id, m_pageNumber, m_pageNumberFormat, m_pageCount)) {
                // A field's result can span several fragments; only the first shows the value. The
                // rest become empty pieces that keep their story length, so positions still map.
                piece = id == lastField ? QString() : *value;
                substituted = true;
            }
        }
        lastField = id;
        pieces.push_back(Piece{frag.position() - b.position(), frag.length(), int(text.size()),
                               int(piece.size())});
        if (piece.isEmpty())
            continue;
        formats.append(QTextLayout::FormatRange{int(text.size()), int(piece.size()), cf});
        text += piece;
    }
    const QTextBlockFormat bf = b.blockFormat();
    // The block's own text is laid out with its document, which sizes its
    // pictures; text with page values in it stands alone.
    auto layout = substituted
                      ? std::make_unique<QTextLayout>(text, b.charFormat().font(), layoutDevice())
                      : std::make_unique<QTextLayout>(b);
    layout->setFormats(formats);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setAlignment(BlockShaper::shownAlignment(bf));
    option.setTextDirection(bf.layoutDirection());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Lines are filled from their start, where Qt measures tabs from.
    const qreal tabOrigin =
        bf.layoutDirection() == Qt::RightToLeft ? 0 : bf.leftMargin() + bf.textIndent();
    applyTabStops(&option, bf, m_model->settings().defaultTabStop, tabOrigin,
                  std::max<qreal>(width, 1) - tabOrigin);
    layout->setTextOption(option);
    // The first paragraph of a cell uses the in-cell space before; the others get spacing worked
    // out against the previous paragraph, and both add the room for a top border.
    y += (startsCell
              ? ParagraphSpacing::beforeInCell(bf)
              : ParagraphSpacing::above(b, previous, m_model->settings().addParagraphSpacing)) +
         ParagraphBorders::roomAbove(b);
    const qreal top = y;
    qreal lineY = 0;
    // Lines as tall as in the body: the font's own gap, the line spacing.
    QFont font = b.charFormat().font();
    // Line heights use the font of the paragraph's first fragment, falling back to the paragraph's
    // character format when it has none.
    if (QTextBlock::iterator it = b.begin(); !it.atEnd())
        font = it.fragment().charFormat().font();
    layout->beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        // Only the first line takes the first-line indent, and every line's width is kept at 1 or
        // more.
        const qreal indent = bf.leftMargin() + (i == 0 ? bf.textIndent() : 0);
        line.setLineWidth(std::max<qreal>(1, width - indent - bf.rightMargin()));
        const qreal lineX = bf.layoutDirection() == Qt::RightToLeft ? bf.rightMargin() : indent;
        const qreal h = BlockShaper::lineHeight(line, line.ascent() + line.descent(), bf, font);
        // Extra spacing goes above the text, as in the body.
        line.setPosition(QPointF(lineX, lineY + h - line.ascent() - line.descent()));
        lineY += h;
        m_naturalWidth = std::max(m_naturalWidth, x + indent + line.naturalTextWidth());
    }
    layout->endLayout();
    for (const int id : anchored)
        m_anchors.push_back(Anchor{id, top, x, width});
    m_blocks.push_back(Block{std::move(layout), text, b, x, width, top, lineY, b.position(),
                             b.length(), std::move(pieces)});
    // Block.y is the top after spacing and border room, and height covers only the lines; the
    // margin and border room below go only into the returned y.
    return top + lineY + bf.bottomMargin() + ParagraphBorders::roomBelow(b);
}

int StoryBox::Block::toText(int offset) const
{
    // Pieces are in story order; the first one whose end lies past the offset owns it, and the
    // offset is clamped into its text. With storyStart 4, storyLength 6, textStart 4 and
    // textLength 2, offset 7 gives 4 + min(3, 2) = 6. Offsets past every piece map to the text's
    // end.
    for (const Piece &p : pieces) {
        if (offset < p.storyStart + p.storyLength)
            return p.textStart + std::min(std::max(0, offset - p.storyStart), p.textLength);
    }
    return int(text.size());
}

int StoryBox::Block::toStory(int textOffset) const
{
    for (const Piece &p : pieces) {
        // An empty piece matches only at its own start, and only if no earlier piece claimed the
        // offset. Offsets beyond all text map to length - 1, the block's last position before its
        // paragraph separator.
        if (textOffset < p.textStart + p.textLength ||
            (p.textLength == 0 && textOffset == p.textStart))
            return p.storyStart + std::min(std::max(0, textOffset - p.textStart), p.storyLength);
    }
    return std::max(0, length - 1);
}

QRectF StoryBox::caretRect(int position) const
{
    for (const Block &b : m_blocks) {
        // A block's length includes its separator, so the position just after its last character
        // is found in it.
        if (position < b.position || position >= b.position + b.length)
            continue;
        const int offset = b.toText(position - b.position);
        const QTextLine line = b.layout->lineForTextPosition(offset);
        // When no line holds the offset, no later block is tried and an empty rect is returned.
        if (!line.isValid())
            break;
        return QRectF(b.x + line.cursorToX(offset), b.y + line.y(), 1, line.height());
    }
    return QRectF();
}

int StoryBox::hitTest(const QPointF &point) const
{
    // The block beside the point (a table cell's), else the last one above it.
    const Block *best = nullptr;
    for (const Block &b : m_blocks) {
        // Only blocks whose area takes in the point's x are candidates; in order, the first
        // reaching below the point wins, else the last candidate passed.
        if (point.x() < b.x || point.x() > b.x + b.width)
            continue;
        best = &b;
        if (point.y() < b.y + b.layout->boundingRect().bottom())
            break;
    }
    if (!best && !m_blocks.empty())
        best = &m_blocks.back();
    if (!best)
        return 0;
    const QTextLayout *layout = best->layout.get();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // The first line whose bottom lies below the point wins; points below the last line fall
        // onto it.
        if (i + 1 == layout->lineCount() || point.y() < best->y + line.y() + line.height())
            return best->position + best->toStory(line.xToCursor(point.x() - best->x));
    }
    return best->position;
}

QString StoryBox::text() const
{
    QStringList lines;
    for (const Block &b : m_blocks)
        lines.append(b.text);
    return lines.join(u'\n');
}

void StoryBox::draw(PageCanvas *canvas, const QPointF &origin,
                    const LinePainter::DrawObject &drawings, qreal frameHeight) const
{
    draw(canvas, origin, {}, QColor(), drawings, frameHeight);
}

void StoryBox::draw(PageCanvas *canvas, const QPointF &origin,
                    const QList<std::pair<int, int>> &ranges, const QColor &highlight,
                    const LinePainter::DrawObject &drawings, qreal frameHeight) const
{
    // Cell backgrounds and borders are painted before any text, so the lines draw over them.
    CellPainter::paint(canvas, m_cells, origin);
    LinePainter lines(canvas, &m_model->images());
    lines.setObjectPainter(drawings);
    for (const Block &b : m_blocks) {
        QList<QTextLayout::FormatRange> local;
        for (const auto &[start, end] : ranges) {
            // Ranges are clipped to the block and converted to laid-out offsets, so a highlight
            // over a substituted field covers the value it shows.
            const int s = std::max(start, b.position);
            const int e = std::min(end, b.position + b.length);
            if (s >= e)
                continue;
            QTextLayout::FormatRange r;
            r.start = b.toText(s - b.position);
            r.length = std::max(0, b.toText(e - b.position) - r.start);
            r.format.setBackground(highlight);
            local.append(r);
        }
        lines.drawLayout(*b.layout, b.text, origin + QPointF(b.x, b.y), local);
        // Borders around the block's lines; the last block's box takes in
        // the rest of a taller frame.
        if (ParagraphBorders::hasBorders(b.block.blockFormat())) {
            // Only the last block reaches into the frame's extra height: with frameHeight 1000,
            // block y 700, height 200 and no border room below, rest is 100.
            const qreal rest = &b == &m_blocks.back() && frameHeight > m_height
                                   ? std::max<qreal>(0, frameHeight - b.y - b.height -
                                                            ParagraphBorders::roomBelow(b.block))
                                   : 0;
            ParagraphBorders::paint(canvas, b.block, origin.x() + b.x, b.width, origin.y() + b.y,
                                    origin.y() + b.y + b.height + rest, true, true);
        }
    }
}

} // namespace richedit
