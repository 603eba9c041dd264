#pragma once

#include <QStringView>
#include <QtGlobal>

class QBrush;
class QColor;
class QGlyphRun;
class QLineF;
class QPainterPath;
class QPen;
class QPointF;
class QRectF;
class QString;
class QTransform;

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

    // Saves and restores the opacity, the clip and the transformation.
    virtual void save() = 0;
    virtual void restore() = 0;
    // The opacity of what is drawn next.
    virtual void setOpacity(qreal opacity) = 0;
    // Limits what is drawn next to the rectangle, within the current clip.
    virtual void clipRect(const QRectF &rect) = 0;
    // Maps what is drawn next through `transform` first (a turned shape).
    virtual void transform(const QTransform &transform) = 0;
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    // Fills with a solid colour or a linear gradient, by the path's fill rule.
    virtual void fillPath(const QPainterPath &path, const QBrush &brush) = 0;
    virtual void strokePath(const QPainterPath &path, const QPen &pen) = 0;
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
