/*
 * Paints one laid-out page on a PageCanvas in back-to-front layers: page colour, borders set
 * behind text, behind-text objects, header and footer, an optional table grid, cells, body lines
 * with their labels and marks, line numbers, notes, the remaining objects and last any front
 * borders. While a story other than the main one is being edited, everything after the headers and
 * footers is drawn at reduced opacity, and any header or footer that is not the edited story is
 * dimmed too. Inline drawings in all text go through an ObjectPainter for the page.
 */
#include "PagePainter.h"

#include "BlockShaper.h"
#include "CellPainter.h"
#include "ParagraphBorders.h"

#include "LinePainter.h"
#include "ObjectPainter.h"
#include "OneLineText.h"
#include "PageCanvas.h"
#include "PaginatedLayout.h"
#include "StoryBox.h"
#include "TextMarks.h"
#include "richedit/model/Field.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QPen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace richedit {

namespace {

// Draws a short text (a list label or a line number) with a font measured
// on the layout device, so it scales with the page.
void drawText(PageCanvas *canvas, const QString &text, const QTextCharFormat &format,
              const QPointF &baselineStart, bool rightAligned)
{
    // The line's box top sits one ascent above the baseline; right-aligned text ends at the given
    // x, so a text 300 wide at x 1000 starts at 700.
    const OneLineText shown(text, format);
    const qreal x = rightAligned ? baselineStart.x() - shown.size().width() : baselineStart.x();
    shown.draw(canvas, QPointF(x, baselineStart.y() - shown.ascent()));
}

} // namespace

void PagePainter::paint(PageCanvas *canvas, const LayoutPage &page, const Options &options) const
{
    // The outer save lets the final restore undo the dimming opacity set below.
    canvas->save();
    const QRectF pageRect(QPointF(0, 0), page.size());
    const QColor pageColor = m_layout->model()->settings().pageColor;
    canvas->fillRect(pageRect, pageColor.isValid() ? pageColor : QColor(Qt::white));

    const bool bordersBehind = page.setup.pageBorders.behindText;
    if (bordersBehind)
        paintPageBorders(canvas, page);
    paintObjects(canvas, page, true);
    paintHeaderFooter(canvas, page, options);
    // Set after the headers and footers, this dims everything up to the end of the page; only
    // front borders are set back to full opacity.
    if (options.activeStory != MainStoryId)
        canvas->setOpacity(0.45);
    if (options.showTableGridLines) {
        // Under the cells' own lines, which cover them where a cell has any.
        QPen grid(QColor(0x9D, 0xB9, 0xE0), 10, Qt::DotLine);
        for (const PlacedCell &cell : page.cells)
            canvas->strokeRect(cell.rect, grid);
    }
    paintCells(canvas, page);
    paintLines(canvas, page, options);
    paintLineNumbers(canvas, page);
    paintNotes(canvas, page, options);
    paintObjects(canvas, page, false);
    if (!bordersBehind) {
        canvas->setOpacity(1);
        paintPageBorders(canvas, page);
    }
    canvas->restore();
}

void PagePainter::paintPageBorders(PageCanvas *canvas, const LayoutPage &page)
{
    const SectionProperties &s = page.setup;
    const PageBorders &b = s.pageBorders;
    // Nothing is drawn on blank pages, or on pages the border's page choice leaves out: only the
    // section's first page, or all pages but it.
    if (b.isNone() || page.blank || (b.pages == PageBorderPages::First && !page.firstOfSection) ||
        (b.pages == PageBorderPages::AllButFirst && page.firstOfSection))
        return;
    // Where each line's middle runs: its space inside the page's edge, or
    // outside the text area.
    auto inset = [&](const BorderLine &line, qreal margin) {
        // From the page edge the line's middle lies space plus half its width in; otherwise it
        // lies outside the margin, so margin 1440, space 480 and width 20 give 950.
        return b.fromPageEdge ? line.space + line.width / 2.0
                              : margin - line.space - line.width / 2.0;
    };
    const qreal top = inset(b.top, s.margins.top);
    const qreal left = inset(b.left, s.margins.left);
    const qreal bottom = s.pageHeight - inset(b.bottom, s.margins.bottom);
    const qreal right = s.pageWidth - inset(b.right, s.margins.right);
    // Top and bottom lines reach over the side lines' width, closing the corners.
    const qreal x0 = left - b.left.width / 2.0;
    const qreal x1 = right + b.right.width / 2.0;
    if (!b.top.isNone())
        canvas->strokeLine(QLineF(x0, top, x1, top), ParagraphBorders::pen(b.top));
    if (!b.bottom.isNone())
        canvas->strokeLine(QLineF(x0, bottom, x1, bottom), ParagraphBorders::pen(b.bottom));
    if (!b.left.isNone())
        canvas->strokeLine(QLineF(left, top, left, bottom), ParagraphBorders::pen(b.left));
    if (!b.right.isNone())
        canvas->strokeLine(QLineF(right, top, right, bottom), ParagraphBorders::pen(b.right));
}

void PagePainter::paintHeaderFooter(PageCanvas *canvas, const LayoutPage &page,
                                    const Options &options) const
{
    if (page.blank)
        return;
    const SectionProperties &s = page.setup;
    // Pass 0 is the header and pass 1 the footer; a null box is skipped.
    for (int which = 0; which < 2; ++which) {
        const int story = which == 0 ? page.headerStory : page.footerStory;
        auto box = m_layout->storyBox(story, s.textWidth(), page);
        if (!box)
            continue;
        // The header's top is the header distance from the page top; the footer's bottom is the
        // footer distance from the page bottom.
        const qreal y =
            which == 0 ? s.headerDistance : s.pageHeight - s.footerDistance - box->height();
        canvas->save();
        // With the main story active both are fully opaque; with another story active, the ones
        // not being edited are dimmed and the edited one keeps the canvas's current opacity.
        if (options.activeStory == MainStoryId || options.activeStory != story)
            canvas->setOpacity(options.activeStory == MainStoryId ? 1.0 : 0.45);
        const ObjectPainter drawings(canvas, m_layout, page);
        box->draw(canvas, QPointF(s.margins.left, y),
                  [&drawings](int id, const QRectF &rect) { drawings.paintInLine(id, rect); });
        canvas->restore();
    }
}

void PagePainter::paintNotes(PageCanvas *canvas, const LayoutPage &page,
                             const Options &options) const
{
    // Pages without notes draw neither separators nor note boxes.
    if (page.footnotes.empty() && page.endnotes.empty())
        return;
    const qreal left = page.setup.margins.left;
    const qreal width = page.setup.textWidth();
    canvas->save();
    if (options.activeStory != MainStoryId)
        canvas->setOpacity(0.45);
    // The separator: a short rule, as Word draws it, two inches or a third
    // of a narrow column.
    auto separator = [&](qreal top) {
        const qreal y = top + FootnoteSeparatorHeight / 2;
        canvas->strokeLine(QLineF(left, y, left + std::min<qreal>(2880, width / 3), y),
                           QPen(Qt::black, 10));
    };
    // Endnotes get a separator one separator height above the first of them, only when
    // endnoteStart is 0.
    if (!page.endnotes.empty() && page.endnoteStart == 0)
        separator(page.endnotes.front().second - FootnoteSeparatorHeight);
    // The footnote separator stands at the top of the footnote area above the body's bottom.
    if (!page.footnotes.empty())
        separator(page.bodyRect.bottom() - page.footnoteHeight);
    const ObjectPainter drawings(canvas, m_layout, page);
    for (const PaginatedLayout::NotePlace &note : m_layout->notePlaces(page))
        note.box->draw(canvas, note.origin,
                       [&drawings](int id, const QRectF &rect) { drawings.paintInLine(id, rect); });
    canvas->restore();
}

void PagePainter::paintCells(PageCanvas *canvas, const LayoutPage &page) const
{
    CellPainter::paint(canvas, page.cells);
}

void PagePainter::paintLines(PageCanvas *canvas, const LayoutPage &page,
                             const Options &options) const
{
    // Inline drawings in body lines go through one ObjectPainter for this page; pictures come from
    // the model's store.
    LinePainter lines(canvas, &m_layout->model()->images());
    const ObjectPainter drawings(canvas, m_layout, page);
    lines.setObjectPainter(
        [&drawings](int id, const QRectF &rect) { drawings.paintInLine(id, rect); });
    // With a non-empty area, lines wholly above or below it are skipped.
    const bool clipped = !options.area.isEmpty();
    const RichEditDocument *model = m_layout->model();
    // Page number fields in the text show this page's values.
    const bool pageFields =
        std::any_of(model->fields().cbegin(), model->fields().cend(), [](const Field &f) {
            return f.type == FieldType::Page || f.type == FieldType::NumPages;
        });
    std::vector<LinePainter::Substitute> substitutes;
    for (const PlacedLines &l : page.lines) {
        if (clipped && (l.bottom < options.area.top() || l.top > options.area.bottom()))
            continue;
        const QTextLayout *layout = l.block.layout();
        // A missing layout, or one with fewer lines than this page expects, is skipped so that the
        // lines read below exist.
        if (!layout || l.lineCount <= 0 || layout->lineCount() < l.firstLine + l.lineCount)
            continue;
        QList<QTextLayout::FormatRange> selections;
        const int blockStart = l.block.position();
        const int blockEnd = blockStart + l.block.length();
        for (const DocumentRange &r : options.selections) {
            // Only selections in the main story apply, and empty ones are ignored.
            if (r.story != MainStoryId || r.length <= 0)
                continue;
            // Each selection is clipped to the block and made block-relative: 95 to 130 over a
            // block at 100 of length 20 becomes start 0, length 20.
            const int s = std::max(r.start, blockStart);
            const int e = std::min(r.end(), blockEnd);
            if (s >= e)
                continue;
            QTextLayout::FormatRange fr;
            fr.start = s - blockStart;
            fr.length = e - s;
            fr.format.setBackground(options.selectionColor);
            selections.append(fr);
        }
        substitutes.clear();
        if (pageFields) {
            int lastField = 0;
            // Walks the block's fragments, making a substitute for each page field result the
            // model can give a value for on this page.
            for (QTextBlock::iterator it = l.block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int id = fragment.charFormat().intProperty(ModelProperty::FieldId);
                const int start = fragment.position() - blockStart;
                // A result in several runs shows its value once.
                if (id > 0 && id == lastField &&
                    substitutes.back().start + substitutes.back().length == start) {
                    substitutes.back().length += fragment.length();
                    continue;
                }
                lastField = 0;
                if (id <= 0)
                    continue;
                // A field without a value here is drawn as stored and starts no joinable run.
                if (const auto value = StoryBox::pageFieldValue(model, id, page.pageNumber,
                                                                page.setup.pageNumberFormat,
                                                                m_layout->laidOutPageCount())) {
                    substitutes.push_back({start, fragment.length(), *value});
                    lastField = id;
                }
            }
        }
        // Only this page's lines of the block.
        lines.drawBlock(l.block, l.offset, l.firstLine, l.lineCount, selections, substitutes);
        if (options.showWhitespace)
            paintWhitespace(canvas, l);
        if (l.block.blockFormat().hasProperty(ModelProperty::TabLeaders))
            paintTabLeaders(canvas, l);
        if (options.wavyMarks)
            paintWavyMarks(canvas, l, *options.wavyMarks);
        // The top and bottom of this page's share of the block bound its borders; the flags say
        // whether the block's first and last lines are on this page.
        const QTextLine first = layout->lineAt(l.firstLine);
        const QTextLine last = layout->lineAt(l.firstLine + l.lineCount - 1);
        const qreal top = l.offset.y() + first.y();
        const qreal bottom = l.offset.y() + last.y() + last.height();
        const QTextBlockFormat bf = l.block.blockFormat();
        if (ParagraphBorders::hasBorders(bf))
            ParagraphBorders::paint(canvas, l.block, l.areaLeft, l.areaWidth, top, bottom,
                                    l.firstLine == 0,
                                    l.firstLine + l.lineCount == layout->lineCount());

        if (!l.label.isEmpty()) {
            // The label takes the first fragment's format, or the block's for an empty block.
            QTextCharFormat cf = l.block.charFormat();
            QTextBlock::iterator it = l.block.begin();
            if (!it.atEnd())
                cf = it.fragment().charFormat();
            // A label is never underlined or struck through with its text.
            cf.clearProperty(QTextFormat::TextUnderlineStyle);
            cf.setFontUnderline(false);
            cf.setFontStrikeOut(false);
            // In the start indent: the right one in a right-to-left paragraph.
            const qreal start = bf.leftMargin() + bf.textIndent();
            const bool rtl = bf.layoutDirection() == Qt::RightToLeft;
            // The label starts at the left margin plus the first-line indent, measured from the
            // area's right edge in a right-to-left paragraph.
            const qreal x = rtl ? l.areaLeft + l.areaWidth - start : l.areaLeft + start;
            const QPointF baseline(x, l.offset.y() + first.y() + first.ascent());
            const ListLevel level =
                model->lists().level(bf.intProperty(ModelProperty::ListInstance),
                                     bf.intProperty(ModelProperty::ListLevel));
            const QSize pixels = model->images().pixelSize(level.picture);
            // An empty pixel size means the level has no usable picture, so the label's text is
            // drawn instead.
            if (!pixels.isEmpty()) {
                // A picture bullet stands on the baseline, as tall as the
                // label's letters rise.
                const qreal height = OneLineText(l.label, cf).ascent();
                // The width keeps the picture's proportions: an ascent of 200 and a 30 by 20 pixel
                // image give a width of 300; in a right-to-left paragraph it extends left from x.
                const qreal width = height * pixels.width() / pixels.height();
                canvas->drawImage(QRectF(rtl ? x - width : x, baseline.y() - height, width, height),
                                  model->images(), level.picture);
            } else {
                // Right-aligned in a right-to-left paragraph, so the label ends at the start
                // indent.
                drawText(canvas, l.label, cf, baseline, rtl);
            }
        }
    }
}

void PagePainter::paintWavyMarks(PageCanvas *canvas, const PlacedLines &l, const TextMarks &marks)
{
    QList<TextMarks::Mark> found;
    marks.marksIn(l.block, found);
    if (found.isEmpty())
        return;
    // A zigzag of one device pixel under the text, a few pixels per wave
    // (page units are twips: 15 to a pixel at 100 %).
    QPen pen(QColor(0xE0, 0x20, 0x20));
    // A cosmetic pen stays one device pixel wide at any zoom.
    pen.setCosmetic(true);
    pen.setWidthF(1.0);
    constexpr qreal halfWave = 30;
    constexpr qreal height = 22;
    for (int i = l.firstLine; i < l.firstLine + l.lineCount; ++i) {
        const QTextLine line = BlockShaper::line(l.block, i);
        const int lineEnd = line.textStart() + line.textLength();
        // The zigzag's top runs 0.6 of the descent below the baseline.
        const qreal y = l.offset.y() + line.y() + line.ascent() + line.descent() * 0.6;
        for (const TextMarks::Mark &m : std::as_const(found)) {
            const int s = std::max(m.start, line.textStart());
            const int e = std::min(m.start + m.length, lineEnd);
            if (s >= e)
                continue;
            // Each mark is clipped to the line; the two x values are ordered because they run
            // backwards in right-to-left text.
            const qreal x0 = l.offset.x() + line.cursorToX(s);
            const qreal x1 = l.offset.x() + line.cursorToX(e);
            const qreal from = std::min(x0, x1);
            const qreal to = std::max(x0, x1);
            bool up = true;
            // Segments alternate rising and falling: from 0 to 75 gives 0 to 30 rising, 30 to 60
            // falling and 60 to 75 rising, the last cut short.
            for (qreal x = from; x < to; x += halfWave) {
                const qreal next = std::min(x + halfWave, to);
                canvas->strokeLine(QLineF(x, up ? y + height : y, next, up ? y : y + height), pen);
                up = !up;
            }
        }
    }
}

void PagePainter::paintTabLeaders(PageCanvas *canvas, const PlacedLines &l)
{
    const QTextBlockFormat bf = l.block.blockFormat();
    // Leaders are matched to tab stops by index in the two lists.
    const QVariantList leaders = bf.property(ModelProperty::TabLeaders).toList();
    const QList<QTextOption::Tab> stops = bf.tabPositions();
    const QString text = l.block.text();
    const qreal left = BlockShaper::leftIndent(l.block);
    // A hanging indent (first line starting left of the rest) acts as an extra stop on the first
    // line; -1 means there is none.
    const qreal hanging = BlockShaper::firstLineIndent(l.block) < left ? left : -1;
    for (int i = l.firstLine; i < l.firstLine + l.lineCount; ++i) {
        const QTextLine line = BlockShaper::line(l.block, i);
        for (int c = line.textStart(); c < line.textStart() + line.textLength(); ++c) {
            if (text[c] != u'\t')
                continue;
            const qreal x0 = line.cursorToX(c);
            const qreal x1 = line.cursorToX(c + 1);
            // Tabs narrower than 120 units get no leader.
            if (x1 - x0 < 120)
                continue;
            // The stop the tab went to: the first past where it starts; on
            // a hanging paragraph's first line the indent is one, leaderless.
            qsizetype stop = 0;
            // Finds the first stop more than one unit past the tab's start.
            while (stop < stops.size() && stops[stop].position <= x0 + 1)
                ++stop;
            // When the hanging indent lies past the tab's start and before that stop, the tab went
            // to the indent and gets no leader.
            if (i == 0 && hanging > x0 + 1 &&
                (stop >= stops.size() || hanging < stops[stop].position))
                continue;
            if (stop >= stops.size() || stop >= leaders.size())
                continue;
            const auto leader = TabLeader(leaders[stop].toInt());
            if (leader == TabLeader::None)
                continue;
            // A cursor reports the format of the character before it, so position c + 1 gives the
            // tab's own colour; no brush means black.
            QTextCursor at(l.block);
            at.setPosition(l.block.position() + c + 1);
            const QBrush brush = at.charFormat().foreground();
            const QColor color = brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
            // A line leader is thinner and sits below the baseline; dots and dashes sit above it,
            // and all are inset from the tab's ends.
            QPen pen(color, leader == TabLeader::Line ? 12 : 18);
            pen.setCapStyle(leader == TabLeader::Dots ? Qt::RoundCap : Qt::FlatCap);
            if (leader == TabLeader::Dots)
                pen.setDashPattern({0.01, 4.5});
            else if (leader == TabLeader::Dashes)
                pen.setDashPattern({3, 2.5});
            const qreal baseline = l.offset.y() + line.y() + line.ascent();
            const qreal y = leader == TabLeader::Line ? baseline + 20 : baseline - 12;
            canvas->strokeLine(QLineF(l.offset.x() + x0 + 40, y, l.offset.x() + x1 - 60, y), pen);
        }
    }
}

void PagePainter::paintWhitespace(PageCanvas *canvas, const PlacedLines &l) const
{
    // Word's marks: a raised dot for a space, an arrow for a tab, a bent
    // arrow for a line break and a pilcrow at the paragraph's end.
    const QTextLayout *layout = l.block.layout();
    const QString text = l.block.text();
    // Marks take the block's character format in a fixed colour, without underline or strike-out.
    QTextCharFormat mark = l.block.charFormat();
    mark.setForeground(QColor(0x4A, 0x6E, 0xB0));
    mark.clearProperty(QTextFormat::TextUnderlineStyle);
    mark.setFontUnderline(false);
    mark.setFontStrikeOut(false);
    for (int i = l.firstLine; i < l.firstLine + l.lineCount; ++i) {
        const QTextLine line = BlockShaper::line(l.block, i);
        const qreal baseline = l.offset.y() + line.y() + line.ascent();
        const int end = line.textStart() + line.textLength();
        // The second bound keeps p inside the block's text.
        for (int p = line.textStart(); p < end && p < text.size(); ++p) {
            const QChar c = text.at(p);
            const QString glyph = c == u' '                   ? QStringLiteral("\u00B7")
                                  : c == u'\t'                ? QStringLiteral("\u2192")
                                  : c == QChar::LineSeparator ? QStringLiteral("\u21B5")
                                                              : QString();
            if (glyph.isEmpty())
                continue;
            drawText(canvas, glyph, mark, QPointF(l.offset.x() + line.cursorToX(p), baseline),
                     false);
        }
        // The pilcrow goes after the text only when this page shows the block's last line.
        if (i == layout->lineCount() - 1) {
            const qreal x = line.cursorToX(end);
            drawText(canvas, QStringLiteral("\u00B6"), mark, QPointF(l.offset.x() + x, baseline),
                     false);
        }
    }
}

void PagePainter::paintLineNumbers(PageCanvas *canvas, const LayoutPage &page) const
{
    if (page.lineNumbers.empty())
        return;
    QTextCharFormat cf;
    // Numbers use the main story's default font in black, right-aligned so that each ends at its
    // mark's x.
    cf.setFont(m_layout->model()->mainStory()->defaultFont());
    cf.setForeground(QColor(Qt::black));
    for (const LineNumberMark &m : page.lineNumbers)
        drawText(canvas, QString::number(m.number), cf, QPointF(m.x, m.baseline), true);
}

void PagePainter::paintObjects(PageCanvas *canvas, const LayoutPage &page, bool behindText) const
{
    const RichEditDocument *model = m_layout->model();
    const ObjectPainter painter(canvas, m_layout, page);
    for (const PlacedObject &o : page.objects) {
        const FloatingObject *obj = model->floatingObject(o.objectId);
        // Called twice per page: the behind-text pass draws only objects wrapped behind text, the
        // other pass every other wrap; ids the model does not know are skipped.
        if (obj && (obj->wrap == WrapType::BehindText) == behindText)
            painter.paint(*obj, o.rect);
    }
}

} // namespace richedit
