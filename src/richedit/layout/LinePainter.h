#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <utility>
#include <vector>

class QTextBlock;

namespace richedit {

class ImageStore;
class PageCanvas;

// Draws the lines of a laid-out QTextLayout on a PageCanvas as glyph runs in
// their formats' colours, with backgrounds, underlines, strike-outs,
// super- and subscripts, inline pictures and highlighted ranges: what
// QTextLayout::draw does on a QPainter, for any canvas.
class LinePainter
{
public:
    // `images` holds the inline pictures; without it they are empty frames.
    LinePainter(PageCanvas *canvas, const ImageStore *images);
    // Draws the drawings that stand in lines (shapes, groups, charts and
    // pictures kept as objects) by their floating object's id; without it
    // they are empty frames.
    using DrawObject = std::function<void(int objectId, const QRectF &rect)>;
    void setObjectPainter(DrawObject draw) { m_drawObject = std::move(draw); }
    // What a picture that cannot be shown (its image linked, missing or
    // unreadable) looks like: a thin light grey frame of its size.
    static void drawEmptyFrame(PageCanvas *canvas, const QRectF &rect);

    // Text shown in place of a range of the block, in the range's format,
    // where the range begins: a page number field's value on its page.
    struct Substitute
    {
        int start = 0;
        int length = 0;
        QString text;
    };

    // Lines [first, first + count) of a document block at `offset`, in the
    // formats of the block's text. `highlights` are ranges of the block
    // drawn on their background colour; `substitutes`, in text order, are
    // drawn in place of their ranges.
    void drawBlock(const QTextBlock &block, const QPointF &offset, int first, int count,
                   const QList<QTextLayout::FormatRange> &highlights,
                   const std::vector<Substitute> &substitutes = {}) const;
    // All lines of a layout of its own, in its format ranges. `text` is the
    // layout's text (a layout made for a block does not hold it).
    void drawLayout(const QTextLayout &layout, const QString &text, const QPointF &offset,
                    const QList<QTextLayout::FormatRange> &highlights) const;

private:
    // Text painted alike; `splits` are where its font changes, so where
    // one glyph run ends and the next begins.
    struct Run
    {
        int start;
        int length;
        QTextCharFormat format;
        std::vector<int> splits;
    };
    // Pieces of text with `added` formats merged over theirs.
    static std::vector<Run> overlay(const std::vector<Run> &pieces,
                                    const QList<QTextLayout::FormatRange> &added);
    // Consecutive pieces painted alike, joined.
    static std::vector<Run> painted(std::vector<Run> pieces);
    void drawLine(const QTextLine &line, QStringView text, const std::vector<Run> &runs,
                  const QPointF &offset, const QList<QTextLayout::FormatRange> &highlights,
                  const std::vector<Substitute> &substitutes = {}) const;
    void drawRunPart(const QTextLine &line, QStringView text, const Run &run, int from, int to,
                     const QPointF &offset) const;
    void drawSubstitute(const QTextLine &line, const Substitute &substitute,
                        const QTextCharFormat &format, const QPointF &offset) const;
    void drawText(const QTextLine &line, QStringView text, const Run &run, int from, int to,
                  const QPointF &offset) const;
    void drawPicture(const QTextLine &line, const QTextCharFormat &format, int position,
                     const QPointF &offset) const;
    // The text each of the glyph runs for [from, to) of `run` shows.
    static std::vector<QString> textOfRuns(const QTextLine &line, QStringView text, const Run &run,
                                           int from, int to, const QList<QGlyphRun> &runs);
    // The horizontal span of the line's text from `from` to `to`.
    static std::pair<qreal, qreal> span(const QTextLine &line, int from, int to);

    PageCanvas *m_canvas;
    const ImageStore *m_images;
    DrawObject m_drawObject;
};

} // namespace richedit
