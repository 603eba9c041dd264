#pragma once

#include <QStringView>
#include <QtGlobal>

class QColor;
class QGlyphRun;
class QLineF;
class QPen;
class QPointF;
class QRectF;
class QString;

namespace richedit {

class ImageStore;

// What PagePainter draws a page on, in page twips: a QPainter (the screen,
// a printer, an image) through PainterCanvas, or a PDF page through
// PdfCanvas. Text comes as the glyph runs the layout shaped, so that a PDF
// holds the very glyphs laid out without the text being shaped again.
class PageCanvas
{
public:
    virtual ~PageCanvas() = default;

    // Saves and restores the opacity and the clip.
    virtual void save() = 0;
    virtual void restore() = 0;
    // The opacity of what is drawn next.
    virtual void setOpacity(qreal opacity) = 0;
    // Limits what is drawn next to the rectangle, within the current clip.
    virtual void clipRect(const QRectF &rect) = 0;
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    virtual void strokeLine(const QLineF &line, const QPen &pen) = 0;
    virtual void strokeRect(const QRectF &rect, const QPen &pen) = 0;
    // Draws a picture of the store; a PDF keeps a JPEG's own bytes.
    virtual void drawImage(const QRectF &target, const ImageStore &images, const QString &id) = 0;
    // Draws the run's glyphs at `origin` plus each glyph's position; `text`
    // is what they show, in logical order.
    virtual void drawGlyphRun(const QPointF &origin, const QGlyphRun &run, QStringView text,
                              const QColor &color) = 0;
};

} // namespace richedit
