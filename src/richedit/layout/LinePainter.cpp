/*
 * Paints laid-out lines onto a page canvas with its own glyph-run, rule and picture calls.
 * drawBlock and drawLayout first cut the text into pieces of one character format, lay any formats
 * the layout adds over them, and join neighbours that paint alike into runs. drawLine then fills
 * highlights and paints each run's part of one line, putting substitute text in place where given.
 * A run is drawn either as pictures, through the floating-object callback, the image store or an
 * empty frame, or as glyph runs with underline, strike-out and overline rules measured from each
 * font's tables.
 */
#include "LinePainter.h"

#include "BlockShaper.h"
#include "OneLineText.h"

#include "PageCanvas.h"
#include "richedit/model/ImageStore.h"
#include "richedit/model/ModelProperty.h"

#include <QGlyphRun>
#include <QPen>
#include <QRawFont>
#include <QTextBlock>
#include <QTextImageFormat>

#include <algorithm>

namespace richedit {

namespace {

// Underline position and thickness of a font, from its PostScript table.
struct Decoration
{
    qreal underline = 0; // below the baseline
    qreal thickness = 0;
};

Decoration decorationOf(const QRawFont &font)
{
    const QByteArray post = font.fontTable("post");
    const QByteArray head = font.fontTable("head");
    auto s16 = [](const QByteArray &t, int at) {
        // Reads a big-endian signed 16-bit value at byte `at` of a table.
        return qint16(quint16(uchar(t[at])) << 8 | uchar(t[at + 1]));
    };
    const qreal em = font.pixelSize();
    // Without usable tables the underline sits a tenth of the pixel size below the baseline and is
    // a twentieth thick.
    Decoration d{em / 10, em / 20};
    if (post.size() >= 12 && head.size() >= 20) {
        // The value is read back as unsigned, so units per em above 32767 stay positive.
        const int unitsPerEm = quint16(s16(head, 18));
        if (unitsPerEm > 0) {
            // The table gives the position as negative below the baseline; it is negated so that
            // positive means below. With 2048 units per em, -200 units and a 20-unit font, the
            // rule sits about 1.95 below the baseline.
            d.underline = -s16(post, 8) * em / unitsPerEm;
            // The thickness is never less than one unit, so a table value of zero still draws a
            // rule.
            d.thickness = std::max<qreal>(s16(post, 10) * em / unitsPerEm, 1);
        }
    }
    return d;
}

// Whether text in the two formats is painted alike: the fonts may differ,
// as glyph runs carry theirs. Pictures are painted one by one.
bool samePaint(const QTextCharFormat &a, const QTextCharFormat &b)
{
    return a.objectType() != QTextFormat::ImageObject &&
           b.objectType() != QTextFormat::ImageObject && a.foreground() == b.foreground() &&
           a.background() == b.background() && a.fontUnderline() == b.fontUnderline() &&
           a.fontStrikeOut() == b.fontStrikeOut() && a.fontOverline() == b.fontOverline() &&
           a.underlineColor() == b.underlineColor() && a.underlineStyle() == b.underlineStyle() &&
           a.verticalAlignment() == b.verticalAlignment() &&
           a.boolProperty(ModelProperty::DoubleUnderline) ==
               b.boolProperty(ModelProperty::DoubleUnderline) &&
           a.boolProperty(ModelProperty::DoubleStrikeOut) ==
               b.boolProperty(ModelProperty::DoubleStrikeOut);
}

QColor textColor(const QTextCharFormat &format)
{
    const QBrush brush = format.foreground();
    // A format that sets no foreground paints black.
    return brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
}

} // namespace

LinePainter::LinePainter(PageCanvas *canvas, const ImageStore *images)
    : m_canvas(canvas), m_images(images)
{
}

void LinePainter::drawBlock(const QTextBlock &block, const QPointF &offset, int first, int count,
                            const QList<QTextLayout::FormatRange> &highlights,
                            const std::vector<Substitute> &substitutes) const
{
    // The block's text in pieces of one format: its fragments, under the
    // formats its layout adds on top, as QTextLayout::draw would show it.
    std::vector<Run> pieces;
    // Neighbouring fragments that share a format index become one piece; offsets are from the
    // block's start.
    int lastIndex = -1;
    const int blockStart = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormatIndex() != lastIndex) {
            lastIndex = fragment.charFormatIndex();
            pieces.push_back(Run{fragment.position() - blockStart, 0, fragment.charFormat(), {}});
        }
        pieces.back().length += fragment.length();
    }
    const QTextLayout *layout = block.layout();
    const QList<QTextLayout::FormatRange> added = layout->formats();
    // The layout's own formats (such as those added over the text) are laid over the fragment
    // formats only when there are any.
    if (!added.isEmpty())
        pieces = overlay(pieces, added);
    const std::vector<Run> runs = painted(std::move(pieces));
    const QString text = block.text();
    // Only the lines this placement shows are drawn; the runs span the whole block, and drawLine
    // clips them to each line.
    for (int i = first; i < first + count; ++i)
        drawLine(BlockShaper::line(block, i), text, runs, offset, highlights, substitutes);
}

std::vector<LinePainter::Run> LinePainter::overlay(const std::vector<Run> &pieces,
                                                   const QList<QTextLayout::FormatRange> &added)
{
    if (pieces.empty())
        return pieces;
    // Cut points are every piece start, the text's end, and each added range's ends clamped into
    // the text.
    const int end = pieces.back().start + pieces.back().length;
    std::vector<int> cuts{end};
    for (const Run &p : pieces)
        cuts.push_back(p.start);
    for (const QTextLayout::FormatRange &r : added) {
        // A range reaching past the text is clamped to its end, so no piece is made beyond it.
        cuts.push_back(std::clamp(r.start, 0, end));
        cuts.push_back(std::clamp(r.start + r.length, 0, end));
    }
    // Sorting and dropping duplicates turns the cuts into the bounds of non-overlapping intervals.
    // A bold piece over 0 to 10 under a range over 3 to 6 gives cuts 0, 3, 6, 10 and three runs,
    // the middle one merged.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Run> out;
    size_t piece = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int from = cuts[i];
        // Cuts rise, so the piece holding each interval's start is found by moving forward only.
        while (piece + 1 < pieces.size() && pieces[piece + 1].start <= from)
            ++piece;
        QTextCharFormat format = pieces[piece].format;
        for (const QTextLayout::FormatRange &r : added) {
            // A range is merged only where it covers the whole interval, which the cuts make true
            // for every range touching it.
            if (r.start <= from && r.start + r.length >= cuts[i + 1])
                format.merge(r.format);
        }
        out.push_back(Run{from, cuts[i + 1] - from, std::move(format), {}});
    }
    return out;
}

std::vector<LinePainter::Run> LinePainter::painted(std::vector<Run> pieces)
{
    // Pieces painted alike go together: one request for the glyph runs of
    // each, however many fonts it uses.
    std::vector<Run> runs;
    for (Run &p : pieces) {
        // A joined piece's start is kept in `splits`, which textOfRuns uses to share the run's
        // text among its glyph runs.
        if (!runs.empty() && samePaint(runs.back().format, p.format)) {
            runs.back().splits.push_back(p.start);
            runs.back().length += p.length;
        } else {
            runs.push_back(std::move(p));
        }
    }
    return runs;
}

void LinePainter::drawLayout(const QTextLayout &layout, const QString &text, const QPointF &offset,
                             const QList<QTextLayout::FormatRange> &highlights) const
{
    // Text outside the format ranges shows in the layout's font.
    std::vector<Run> pieces;
    QTextCharFormat plain;
    plain.setFont(layout.font());
    int at = 0;
    for (const QTextLayout::FormatRange &r : layout.formats()) {
        if (r.start > at)
            pieces.push_back(Run{at, r.start - at, plain, {}});
        pieces.push_back(Run{r.start, r.length, r.format, {}});
        at = r.start + r.length;
    }
    if (at < text.size())
        pieces.push_back(Run{at, int(text.size()) - at, plain, {}});
    const std::vector<Run> runs = painted(std::move(pieces));
    // All of the layout's lines are drawn, with no substitutes.
    for (int i = 0; i < layout.lineCount(); ++i)
        drawLine(layout.lineAt(i), text, runs, offset, highlights);
}

std::pair<qreal, qreal> LinePainter::span(const QTextLine &line, int from, int to)
{
    const qreal a = line.cursorToX(from);
    // Both ends are measured and ordered, since right-to-left text puts `to` left of `from`.
    const qreal b = line.cursorToX(to);
    return {std::min(a, b), std::max(a, b)};
}

void LinePainter::drawLine(const QTextLine &line, QStringView text, const std::vector<Run> &runs,
                           const QPointF &offset, const QList<QTextLayout::FormatRange> &highlights,
                           const std::vector<Substitute> &substitutes) const
{
    const int start = line.textStart();
    // `end` bounds the text drawn; the trailing line separators it drops stay inside the highlight
    // bounds below.
    int end = start + line.textLength();
    // A line break ending the line shows nothing.
    while (end > start && text[end - 1] == QChar::LineSeparator)
        --end;
    const qreal top = offset.y() + line.y();
    for (const QTextLayout::FormatRange &h : highlights) {
        const int from = std::max(h.start, start);
        // Highlights are filled before any text so the glyphs paint over them.
        const int to = std::min(h.start + h.length, start + line.textLength());
        if (from >= to)
            continue;
        const auto [left, right] = span(line, from, to);
        m_canvas->fillRect(QRectF(offset.x() + left, top, right - left, line.height()),
                           h.format.background().color());
    }
    for (const Run &run : runs) {
        const int from = std::max(run.start, start);
        const int to = std::min(run.start + run.length, end);
        if (from >= to)
            continue;
        // The run's text, but where a substitute stands, the substitute.
        int at = from;
        for (const Substitute &s : substitutes) {
            // Substitutes outside what is left of the run part are skipped.
            if (s.start + s.length <= at || s.start >= to)
                continue;
            if (s.start > at)
                drawRunPart(line, text, run, at, s.start, offset);
            // A substitute is drawn only by the run it starts in, so one spanning two runs is
            // drawn once; the rest of its span is then skipped.
            if (s.start >= from)
                drawSubstitute(line, s, run.format, offset);
            at = std::min(to, s.start + s.length);
        }
        if (at < to)
            drawRunPart(line, text, run, at, to, offset);
    }
}

void LinePainter::drawRunPart(const QTextLine &line, QStringView text, const Run &run, int from,
                              int to, const QPointF &offset) const
{
    if (run.format.objectType() == QTextFormat::ImageObject) {
        // Each character of a picture run is one picture, drawn at its own place.
        for (int i = from; i < to; ++i)
            drawPicture(line, run.format, i, offset);
        return;
    }
    drawText(line, text, run, from, to, offset);
}

void LinePainter::drawSubstitute(const QTextLine &line, const Substitute &substitute,
                                 const QTextCharFormat &format, const QPointF &offset) const
{
    const OneLineText shown(substitute.text, format);
    // On the line's baseline, where the replaced text begins.
    const qreal baseline = offset.y() + line.y() + line.ascent();
    // The substitute's top is set its own ascent above the line's baseline, so both baselines
    // meet.
    shown.draw(m_canvas,
               QPointF(offset.x() + line.cursorToX(substitute.start), baseline - shown.ascent()));
}

void LinePainter::drawText(const QTextLine &line, QStringView text, const Run &run, int from,
                           int to, const QPointF &offset) const
{
    const QTextCharFormat &format = run.format;
    const QBrush background = format.background();
    // The background fills the whole line height under the run part.
    if (background.style() != Qt::NoBrush) {
        const auto [left, right] = span(line, from, to);
        m_canvas->fillRect(
            QRectF(offset.x() + left, offset.y() + line.y(), right - left, line.height()),
            background.color());
    }
    const QColor color = textColor(format);
    const auto valign = format.verticalAlignment();
    // Besides single underlines, the dotted one that marks hidden text shown.
    const bool dotted = format.underlineStyle() == QTextCharFormat::DotLine;
    const bool underline = format.fontUnderline() || dotted;
    const bool strikeOut = format.fontStrikeOut();
    const bool overline = format.fontOverline();
    // The line splits the range into one glyph run per font and direction.
    const QList<QGlyphRun> glyphRuns = line.glyphRuns(from, to - from);
    // Each glyph run gets the text it shows, handed to the canvas with it.
    const std::vector<QString> shown = textOfRuns(line, text, run, from, to, glyphRuns);
    for (qsizetype r = 0; r < glyphRuns.size(); ++r) {
        QGlyphRun glyphs = glyphRuns[r];
        const QRawFont font = glyphs.rawFont();
        // With ascent 200 and descent 50, a superscript is drawn 125 higher and a subscript about
        // 41.7 lower.
        QPointF origin = offset;
        // Qt lays super- and subscripts out on the line's baseline in a
        // smaller font; they are drawn raised or lowered, as Qt does.
        if (valign == QTextCharFormat::AlignSuperScript)
            origin.ry() -= (font.ascent() + font.descent()) / 2;
        else if (valign == QTextCharFormat::AlignSubScript)
            origin.ry() += (font.ascent() + font.descent()) / 6;
        // Qt's decoration flags are cleared so that only the rules drawn below appear.
        glyphs.setFlag(QGlyphRun::Underline, false);
        glyphs.setFlag(QGlyphRun::StrikeOut, false);
        glyphs.setFlag(QGlyphRun::Overline, false);
        m_canvas->drawGlyphRun(origin, glyphs, shown[size_t(r)], color);
        if (!underline && !strikeOut && !overline)
            continue;
        const QRectF box = glyphs.boundingRect();
        // The baseline is taken from the run's first glyph, shifted like the glyphs for super- and
        // subscripts.
        const qreal baseline = origin.y() + glyphs.positions().front().y();
        // Measured per glyph run, as each may use a different font.
        const Decoration d = decorationOf(font);
        QPen pen(color, d.thickness);
        pen.setCapStyle(Qt::FlatCap);
        const qreal left = offset.x() + box.left();
        const qreal right = offset.x() + box.right();
        auto rule = [&](qreal y) { m_canvas->strokeLine(QLineF(left, y, right, y), pen); };
        if (underline) {
            const QColor ruleColor = format.underlineColor();
            QPen underlinePen = pen;
            // Only an underline color that is set replaces the text color.
            if (ruleColor.isValid())
                underlinePen.setColor(ruleColor);
            if (dotted)
                underlinePen.setStyle(Qt::DotLine);
            const qreal y = baseline + d.underline;
            m_canvas->strokeLine(QLineF(left, y, right, y), underlinePen);
            // A double underline adds a second rule below, one gap apart.
            if (format.boolProperty(ModelProperty::DoubleUnderline)) {
                // The second rule sits two thicknesses below the first, leaving one thickness of
                // gap.
                const qreal below = y + 2 * d.thickness;
                m_canvas->strokeLine(QLineF(left, below, right, below), underlinePen);
            }
        }
        if (strikeOut) {
            // Strike-out goes a third of the ascent above the baseline; a double one puts two
            // rules one thickness above and below that.
            const qreal y = baseline - font.ascent() / 3;
            if (format.boolProperty(ModelProperty::DoubleStrikeOut)) {
                rule(y - d.thickness);
                rule(y + d.thickness);
            } else {
                rule(y);
            }
        }
        // The overline runs along the font's ascent.
        if (overline)
            rule(baseline - font.ascent());
    }
}

std::vector<QString> LinePainter::textOfRuns(const QTextLine &line, QStringView text,
                                             const Run &run, int from, int to,
                                             const QList<QGlyphRun> &runs)
{
    std::vector<QString> shown(size_t(runs.size()));
    // One glyph run takes the whole range; none gives an empty list.
    if (runs.size() == 1)
        shown.front() = text.mid(from, to - from).toString();
    if (runs.size() <= 1)
        return shown;
    // Left to right, each font of the run makes one glyph run, in the
    // order of the text.
    std::vector<int> bounds{from};
    // Splits inside the range mark where the joined pieces began.
    for (const int split : run.splits) {
        if (split > from && split < to)
            bounds.push_back(split);
    }
    bounds.push_back(to);
    const bool leftToRight = std::none_of(runs.cbegin(), runs.cend(), [](const QGlyphRun &g) {
        return g.flags() & QGlyphRun::RightToLeft;
    });
    // When the text is left to right and there is exactly one glyph run per piece, each piece's
    // text goes to its run in order.
    if (leftToRight && qsizetype(bounds.size()) == runs.size() + 1) {
        for (size_t r = 0; r < shown.size(); ++r)
            shown[r] = text.mid(bounds[r], bounds[r + 1] - bounds[r]).toString();
        return shown;
    }
    // Otherwise (fallback fonts, right to left, tabs) each character goes to
    // the glyph run around the middle of its place on the line; the runs
    // come left to right.
    std::vector<qreal> lefts;
    for (const QGlyphRun &glyphs : runs) {
        // Each glyph run's left edge is its leftmost glyph position.
        qreal left = 1e9;
        for (const QPointF &p : glyphs.positions())
            left = std::min(left, p.x());
        lefts.push_back(left);
    }
    for (int i = from; i < to; ++i) {
        // A character goes to the last run whose left edge is at or before its middle: with run
        // lefts 0 and 300, a character spanning 280 to 340 goes to the second.
        const qreal middle = (line.cursorToX(i) + line.cursorToX(i + 1)) / 2;
        size_t r = 0;
        while (r + 1 < lefts.size() && lefts[r + 1] <= middle)
            ++r;
        shown[r] += text[i];
    }
    return shown;
}

void LinePainter::drawPicture(const QTextLine &line, const QTextCharFormat &format, int position,
                              const QPointF &offset) const
{
    const QTextImageFormat image = format.toImageFormat();
    const qreal left = span(line, position, position + 1).first;
    // The picture's bottom sits on the line's baseline and its left on its character's place.
    const QRectF rect(offset.x() + left, offset.y() + line.y() + line.ascent() - image.height(),
                      image.width(), image.height());
    const int object = format.intProperty(ModelProperty::FloatingObjectId);
    // Pictures standing for floating objects are drawn through the callback when one is set.
    if (object > 0 && m_drawObject) {
        m_drawObject(object, rect);
        return;
    }
    const QString id = format.stringProperty(ModelProperty::ImageId);
    // An empty frame marks a picture with no store or no pixels.
    if (!m_images || m_images->pixelSize(id).isEmpty())
        drawEmptyFrame(m_canvas, rect);
    else
        m_canvas->drawImage(rect, *m_images, id);
}

void LinePainter::drawEmptyFrame(PageCanvas *canvas, const QRectF &rect)
{
    // Half a point wide, inside the picture's box so that it marks no more
    // than the picture would.
    constexpr qreal Width = 10;
    // Inset by half the pen width so the stroke stays inside the box; 10 twips is half a point.
    // Tiny boxes limit the inset to half their size so the rectangle does not turn inside out.
    const qreal inset = std::min({Width / 2, rect.width() / 2, rect.height() / 2});
    canvas->strokeRect(rect.adjusted(inset, inset, -inset, -inset),
                       QPen(QColor(200, 200, 200), Width));
}

} // namespace richedit
