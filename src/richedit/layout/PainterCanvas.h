#pragma once

#include "PageCanvas.h"

class QPainter;

namespace richedit {

// A PageCanvas on a QPainter. The painter's state is saved while the
// canvas exists and given back as it was when the canvas goes.
class PainterCanvas : public PageCanvas
{
public:
    explicit PainterCanvas(QPainter *painter);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas &) = delete;
    PainterCanvas &operator=(const PainterCanvas &) = delete;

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
    QPainter *m_painter;
};

} // namespace richedit
