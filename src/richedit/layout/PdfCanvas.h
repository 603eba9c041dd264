#pragma once

#include "PageCanvas.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <vector>

namespace richedit {

class PdfWriter;

class PdfFont;

// A PageCanvas that makes one page's PDF content stream, in twips with the
// y axis down like the page's: text as the glyph ids of embedded fonts
// placed where the layout put them, rectangles, lines, pictures, clips and
// opacity; resources come from the PdfWriter. Text, most of a page, is
// kept as glyphs and written out by Content::stream(), which may run on
// another thread.
class PdfCanvas : public PageCanvas
{
    struct TextRun
    {
        qsizetype at; // where in the graphics it goes
        const PdfFont *font;
        qreal size;
        QPointF origin;
        bool fakeBold;
        bool fakeItalic;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        void write(QByteArray *out) const;
    };

public:
    struct Content
    {
        QByteArray graphics;
        std::vector<TextRun> texts;
        QByteArray stream() const;
    };

    PdfCanvas(PdfWriter *writer, const QSizeF &pageSize);

    // What was painted; the canvas is empty afterwards.
    Content take() { return std::move(m_content); }

    void save() override;
    void restore() override;
    void setOpacity(qreal opacity) override;
    void clipRect(const QRectF &rect) override;
    void transform(const QTransform &transform) override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void fillPath(const QPainterPath &path, const QBrush &brush) override;
    void strokePath(const QPainterPath &path, const QPen &pen) override;
    void strokeLine(const QLineF &line, const QPen &pen) override;
    void strokeRect(const QRectF &rect, const QPen &pen) override;
    void drawImage(const QRectF &target, const ImageStore &images, const QString &id) override;
    void drawGlyphRun(const QPointF &origin, const QGlyphRun &run, QStringView text,
                      const QColor &color) override;

private:
    // The graphics state as this stream set it, to leave out operators
    // that change nothing.
    struct State
    {
        QColor fill{Qt::black};
        QColor stroke{Qt::black};
        qreal lineWidth = 1;
        int cap = 0; // butt
        QByteArray dash = "[] 0 d";
        qreal opacity = 1;
    };
    // Paints with the colour's alpha as opacity; nothing in no colour.
    void paintWith(const QColor &color, const std::function<void()> &paint);
    void recordGlyphRun(const QPointF &origin, const QGlyphRun &run, QStringView text,
                        const QColor &color);
    void setFill(const QColor &color);
    void setPen(const QPen &pen);
    void color(const QColor &color, const char *op);
    void rect(const QRectF &rect);
    void path(const QPainterPath &path);
    // Glyphs of a face that cannot be embedded, drawn as outlines.
    void fillOutlines(const QPointF &origin, const QGlyphRun &run, const QColor &color);

    PdfWriter *m_writer;
    Content m_content;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace richedit
