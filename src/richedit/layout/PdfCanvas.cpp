/*
 * Turns drawing calls into PDF content-stream operators, appended to one graphics buffer in twips
 * after an initial matrix that maps them to points. A State copy mirrors the PDF graphics state,
 * so colour, cap, width, dash and opacity operators are written only on change, and save() and
 * restore() push and pop it alongside q and Q. Colours with partial alpha paint inside their own
 * q/Q. Text is held back: each glyph run is stored with its offset into the graphics and spliced
 * in when Content::stream() joins the two.
 */
#include "PdfCanvas.h"

#include "PdfFont.h"
#include "PdfSyntax.h"
#include "PdfWriter.h"

#include <QGlyphRun>
#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QRectF>
#include <QTransform>
#include <QVarLengthArray>

#include <cmath>

namespace richedit {

namespace {

// The slant FreeType gives faces without an italic, which Qt shows.
constexpr qreal FakeItalicSlant = 0.2;
// The stroke that thickens faces without a bold, in ems.
constexpr qreal FakeBoldStroke = 1.0 / 24;

} // namespace

PdfCanvas::PdfCanvas(PdfWriter *writer, const QSizeF &pageSize) : m_writer(writer)
{
    m_content.graphics.reserve(64 * 1024);
    // Page space is points with the y axis up; twips down from the top
    // are one twentieth of that, flipped.
    m_content.graphics.append("0.05 0 0 -0.05 0 ");
    PdfSyntax::number(&m_content.graphics, pageSize.height() / 20);
    m_content.graphics.append("cm\n");
}

void PdfCanvas::save()
{
    m_content.graphics.append("q\n");
    m_saved.push_back(m_state);
}

void PdfCanvas::restore()
{
    // A restore with nothing saved writes no Q, keeping q and Q paired.
    if (m_saved.empty())
        return;
    m_content.graphics.append("Q\n");
    m_state = m_saved.back();
    m_saved.pop_back();
}

void PdfCanvas::setOpacity(qreal opacity)
{
    if (opacity == m_state.opacity)
        return;
    m_state.opacity = opacity;
    // Opacity goes through a named graphics-state resource that the writer gives for the value.
    m_content.graphics.append('/' + m_writer->opacity(opacity) + " gs\n");
}

void PdfCanvas::rect(const QRectF &r)
{
    PdfSyntax::number(&m_content.graphics, r.x());
    PdfSyntax::number(&m_content.graphics, r.y());
    PdfSyntax::number(&m_content.graphics, r.width());
    PdfSyntax::number(&m_content.graphics, r.height());
    m_content.graphics.append("re ");
}

// Writes only the path's construction operators; each caller appends the painting or clipping
// operator after it.
void PdfCanvas::path(const QPainterPath &p)
{
    QByteArray &g = m_content.graphics;
    QPointF start;
    for (int e = 0; e < p.elementCount(); ++e) {
        const QPainterPath::Element el = p.elementAt(e);
        PdfSyntax::number(&g, el.x);
        PdfSyntax::number(&g, el.y);
        if (el.type == QPainterPath::MoveToElement) {
            start = el;
            g.append("m ");
        } else if (el.type == QPainterPath::LineToElement) {
            g.append("l ");
        } else if (el.type == QPainterPath::CurveToElement) {
            // Qt stores a cubic as its first control point followed by two data elements, the
            // second control point and the end point, which is the order PDF's c takes; e then
            // skips past both.
            for (int k = 1; k <= 2 && e + k < p.elementCount(); ++k) {
                PdfSyntax::number(&g, p.elementAt(e + k).x);
                PdfSyntax::number(&g, p.elementAt(e + k).y);
            }
            e += 2;
            g.append("c ");
        }
        // A subpath back at its start is closed, so that its corner joins.
        const bool ends =
            e + 1 >= p.elementCount() || p.elementAt(e + 1).type == QPainterPath::MoveToElement;
        // After a curve, e points at its end point, so elementAt(e) rather than el is compared
        // with the subpath's MoveTo point.
        if (ends && e > 0 && el.type != QPainterPath::MoveToElement &&
            QPointF(p.elementAt(e)) == start)
            g.append("h ");
    }
}

void PdfCanvas::transform(const QTransform &t)
{
    for (const qreal v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        PdfSyntax::number(&m_content.graphics, v);
    m_content.graphics.append("cm\n");
}

void PdfCanvas::fillPath(const QPainterPath &p, const QBrush &brush)
{
    const char *fill = p.fillRule() == Qt::OddEvenFill ? "f*\n" : "f\n";
    if (brush.style() == Qt::SolidPattern) {
        paintWith(brush.color(), [&] {
            setFill(brush.color());
            path(p);
            m_content.graphics.append(fill);
        });
    } else if (brush.style() == Qt::LinearGradientPattern && brush.gradient()) {
        const QByteArray name =
            m_writer->shading(*static_cast<const QLinearGradient *>(brush.gradient()));
        // The gradient paints the page inside the path only.
        m_content.graphics.append("q ");
        path(p);
        // W clips to the path and n ends it unpainted; the sh shading then covers only that clip,
        // and the Q drops the clip again.
        m_content.graphics.append(p.fillRule() == Qt::OddEvenFill ? "W* n /" : "W n /");
        m_content.graphics.append(name + " sh Q\n");
    }
}

void PdfCanvas::strokePath(const QPainterPath &p, const QPen &pen)
{
    if (pen.style() == Qt::NoPen)
        return;
    paintWith(pen.color(), [&] {
        setPen(pen);
        path(p);
        m_content.graphics.append("S\n");
    });
}

void PdfCanvas::clipRect(const QRectF &r)
{
    rect(r);
    m_content.graphics.append("W n\n");
}

void PdfCanvas::color(const QColor &c, const char *op)
{
    PdfSyntax::number(&m_content.graphics, c.redF(), 3);
    PdfSyntax::number(&m_content.graphics, c.greenF(), 3);
    PdfSyntax::number(&m_content.graphics, c.blueF(), 3);
    m_content.graphics.append(op);
    m_content.graphics.append('\n');
}

void PdfCanvas::setFill(const QColor &c)
{
    if (c.rgb() == m_state.fill.rgb())
        return;
    m_state.fill = c;
    color(c, "rg");
}

void PdfCanvas::setPen(const QPen &pen)
{
    const QColor c = pen.color();
    if (c.rgb() != m_state.stroke.rgb()) {
        m_state.stroke = c;
        color(c, "RG");
    }
    // Qt's square cap maps to PDF's projecting cap 2, flat to butt 0 and round to 1.
    const int cap = pen.capStyle() == Qt::FlatCap ? 0 : pen.capStyle() == Qt::RoundCap ? 1 : 2;
    if (cap != m_state.cap) {
        m_state.cap = cap;
        PdfSyntax::integer(&m_content.graphics, cap);
        m_content.graphics.append("J\n");
    }
    const qreal width = pen.widthF();
    if (width != m_state.lineWidth) {
        m_state.lineWidth = width;
        PdfSyntax::number(&m_content.graphics, width);
        m_content.graphics.append("w\n");
    }
    // Qt's dash patterns are in line widths.
    QByteArray dash = "[";
    // Example: a dash pen of width 20 with Qt's pattern 4 2 becomes [80 40] 0 d. A width below 1
    // counts as 1, so a zero-width pen still gets visible dashes. Solid pens set the empty
    // pattern.
    if (pen.style() != Qt::SolidLine) {
        for (const qreal d : pen.dashPattern())
            PdfSyntax::number(&dash, d * std::max<qreal>(width, 1));
    }
    dash += "] 0 d";
    if (dash != m_state.dash) {
        m_state.dash = dash;
        m_content.graphics.append(dash + '\n');
    }
}

void PdfCanvas::paintWith(const QColor &c, const std::function<void()> &paint)
{
    if (c.alpha() == 0)
        return;
    // Alpha strictly between 0 and 255 runs the paint inside save and restore, so the multiplied
    // opacity does not reach later drawing. For example, alpha 0.5 under a current opacity of 0.8
    // gives 0.4.
    if (c.alpha() == 255) {
        paint();
        return;
    }
    save();
    setOpacity(m_state.opacity * c.alphaF());
    paint();
    restore();
}

void PdfCanvas::fillRect(const QRectF &r, const QColor &c)
{
    paintWith(c, [&] {
        setFill(c);
        rect(r);
        m_content.graphics.append("f\n");
    });
}

void PdfCanvas::strokeLine(const QLineF &line, const QPen &pen)
{
    setPen(pen);
    PdfSyntax::number(&m_content.graphics, line.x1());
    PdfSyntax::number(&m_content.graphics, line.y1());
    m_content.graphics.append("m ");
    PdfSyntax::number(&m_content.graphics, line.x2());
    PdfSyntax::number(&m_content.graphics, line.y2());
    m_content.graphics.append("l S\n");
}

void PdfCanvas::strokeRect(const QRectF &r, const QPen &pen)
{
    setPen(pen);
    rect(r);
    m_content.graphics.append("S\n");
}

void PdfCanvas::drawImage(const QRectF &target, const ImageStore &images, const QString &id)
{
    const QByteArray name = m_writer->image(images, id);
    // An empty resource name from the writer means there is no picture to draw.
    if (name.isEmpty())
        return;
    // The image fills the unit square upright; the page's y axis is down.
    m_content.graphics.append("q ");
    // The matrix width 0 0 -height x bottom maps unit point (0,0) to the target's bottom-left and
    // (0,1) to its top-left; the negative height undoes the page's flipped y so the picture stays
    // upright.
    PdfSyntax::number(&m_content.graphics, target.width());
    m_content.graphics.append("0 0 ");
    PdfSyntax::number(&m_content.graphics, -target.height());
    PdfSyntax::number(&m_content.graphics, target.x());
    PdfSyntax::number(&m_content.graphics, target.bottom());
    m_content.graphics.append("cm /" + name + " Do Q\n");
}

void PdfCanvas::fillOutlines(const QPointF &origin, const QGlyphRun &run, const QColor &c)
{
    setFill(c);
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    // Each glyph's outline is filled on its own at the run origin plus its position; no text goes
    // into the PDF for these glyphs.
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        path(font.pathForGlyph(glyphs[i]).translated(origin + positions[i]));
        m_content.graphics.append("f\n");
    }
}

void PdfCanvas::drawGlyphRun(const QPointF &origin, const QGlyphRun &run, QStringView text,
                             const QColor &c)
{
    // Text in no colour (hidden text) is left out, so that it is not found
    // in the PDF either.
    paintWith(c, [&] { recordGlyphRun(origin, run, text, c); });
}

void PdfCanvas::recordGlyphRun(const QPointF &origin, const QGlyphRun &run, QStringView text,
                               const QColor &c)
{
    const QRawFont raw = run.rawFont();
    const PdfWriter::FontUse use = m_writer->font(raw);
    // Faces whose PdfFont says they cannot be embedded go out as filled outlines instead of text.
    if (!use.font->isEmbeddable()) {
        fillOutlines(origin, run, c);
        return;
    }
    TextRun t{m_content.graphics.size(),
              use.font,
              raw.pixelSize(),
              origin,
              use.fakeBold,
              use.fakeItalic,
              run.glyphIndexes(),
              run.positions()};
    // Runs with no glyphs, or with glyph and position counts that differ, are dropped before the
    // font records any use.
    if (t.glyphs.isEmpty() || t.positions.size() != t.glyphs.size())
        return;
    // Registers the glyphs for the subset, and their characters for the ToUnicode map.
    use.font->use(t.glyphs, text, raw);
    setFill(c);
    // Fake bold both fills and strokes the glyphs (render mode 2 in write()), with a stroke one
    // twenty-fourth of the font size.
    if (use.fakeBold)
        setPen(QPen(c, t.size * FakeBoldStroke));
    // The offset is taken again after the colour and pen operators, so that stream() places the
    // text after them.
    t.at = m_content.graphics.size();
    m_content.texts.push_back(std::move(t));
}

void PdfCanvas::TextRun::write(QByteArray *out) const
{
    // The font is selected at size 1, and each Tm carries the size, the italic slant and the -size
    // that flips glyphs upright on the downward page.
    out->append("BT /" + font->name() + " 1 Tf ");
    if (fakeBold)
        out->append("2 Tr ");
    // Glyphs on one baseline share a text matrix; where the layout placed a
    // glyph off its font's advance, the TJ array moves it there.
    qsizetype i = 0;
    while (i < glyphs.size()) {
        const qreal y = origin.y() + positions[i].y();
        qreal pen = origin.x() + positions[i].x();
        PdfSyntax::number(out, size);
        out->append("0 ");
        PdfSyntax::number(out, fakeItalic ? FakeItalicSlant * size : 0);
        PdfSyntax::number(out, -size);
        PdfSyntax::number(out, pen);
        PdfSyntax::number(out, y);
        out->append("Tm [(");
        QVarLengthArray<char, 1024> codes;
        for (; i < glyphs.size(); ++i) {
            const qreal x = origin.x() + positions[i].x();
            if (std::abs(origin.y() + positions[i].y() - y) > 0.01)
                break;
            // Qt's positions are in 64ths of a twip: differences below a
            // tenth of a twip are rounding.
            if (std::abs(pen - x) >= 0.1) {
                // TJ numbers are thousandths of the text size, and a positive one moves left.
                // Example: at size 240, a pen 2.4 twips right of the glyph gives round(2.4 * 10000
                // / 240) / 10 = 10, and the pen moves back 10 * 240 / 1000 = 2.4.
                const qreal shift = std::round((pen - x) * 10000 / size) / 10;
                out->append(codes.constData(), codes.size());
                codes.clear();
                out->append(") ");
                PdfSyntax::number(out, shift, 1);
                out->append('(');
                pen -= shift * size / 1000;
            }
            // Each glyph id goes out as two bytes, high byte first, the two-byte codes the font's
            // Identity-H encoding reads; string delimiters and the backslash are escaped.
            for (const char c : {char(glyphs[i] >> 8), char(glyphs[i] & 0xFF)}) {
                // A bare carriage return would be read as a line feed.
                if (c == '(' || c == ')' || c == '\\' || c == '\r') {
                    codes.append('\\');
                    codes.append(c == '\r' ? 'r' : c);
                } else {
                    codes.append(c);
                }
            }
            // The pen follows the font's own advance, in thousandths of an em scaled by the size,
            // to predict where PDF places the next glyph.
            pen += font->advance(glyphs[i]) * size / 1000;
        }
        out->append(codes.constData(), codes.size());
        out->append(")] TJ ");
    }
    out->append(fakeBold ? "ET 0 Tr\n" : "ET\n");
}

// Runs are stored in painting order with growing offsets, so one pass copies the graphics up to
// each run's offset, then its text, then the rest.
QByteArray PdfCanvas::Content::stream() const
{
    QByteArray out;
    out.reserve(graphics.size() + qsizetype(texts.size()) * 256);
    qsizetype at = 0;
    for (const TextRun &t : texts) {
        out.append(graphics.constData() + at, t.at - at);
        at = t.at;
        t.write(&out);
    }
    out.append(graphics.constData() + at, graphics.size() - at);
    return out;
}

} // namespace richedit
