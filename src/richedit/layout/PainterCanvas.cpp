/*
 * Forwards each PageCanvas drawing call to the wrapped QPainter, one call at a time. The
 * constructor saves the painter's state before turning on antialiasing and smooth pixmap scaling,
 * and the destructor restores it, so the painter gets its old hints back. Calls to save and
 * restore must be balanced between the two, or the destructor's restore returns to a nested state
 * instead.
 */
#include "PainterCanvas.h"

#include "richedit/model/ImageStore.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

namespace richedit {

PainterCanvas::PainterCanvas(QPainter *painter) : m_painter(painter)
{
    // Saving before the render hints are set means the destructor's restore undoes the hints too.
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
}

PainterCanvas::~PainterCanvas()
{
    m_painter->restore();
}

void PainterCanvas::save()
{
    m_painter->save();
}

void PainterCanvas::restore()
{
    m_painter->restore();
}

void PainterCanvas::setOpacity(qreal opacity)
{
    m_painter->setOpacity(opacity);
}

void PainterCanvas::clipRect(const QRectF &rect)
{
    // Clips accumulate: each new rectangle narrows an existing clip instead of replacing it.
    m_painter->setClipRect(rect, m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_painter->fillRect(rect, color);
}

void PainterCanvas::transform(const QTransform &transform)
{
    // Combining with the current transform lets nested calls compose, e.g. a translation followed
    // by a scale.
    m_painter->setTransform(transform, true);
}

void PainterCanvas::fillPath(const QPainterPath &path, const QBrush &brush)
{
    m_painter->fillPath(path, brush);
}

void PainterCanvas::strokePath(const QPainterPath &path, const QPen &pen)
{
    m_painter->strokePath(path, pen);
}

void PainterCanvas::strokeLine(const QLineF &line, const QPen &pen)
{
    // The pen stays set on the painter after the call.
    m_painter->setPen(pen);
    m_painter->drawLine(line);
}

void PainterCanvas::strokeRect(const QRectF &rect, const QPen &pen)
{
    m_painter->setPen(pen);
    // Without clearing the brush, drawRect would fill the rectangle with whatever brush an earlier
    // call left.
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(rect);
}

void PainterCanvas::drawImage(const QRectF &target, const ImageStore &images, const QString &id)
{
    m_painter->drawImage(target, images.image(id));
}

// The text is ignored; only the glyphs are drawn, coloured through the pen.
void PainterCanvas::drawGlyphRun(const QPointF &origin, const QGlyphRun &run, QStringView,
                                 const QColor &color)
{
    m_painter->setPen(color);
    m_painter->drawGlyphRun(origin, run);
}

} // namespace richedit
