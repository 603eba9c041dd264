#include "SvgImage.h"

#include <QPainter>
#include <QSvgRenderer>

namespace richedit {

QImage svgImage(const QByteArray &document, QSize pixels)
{
    QSvgRenderer renderer(document);
    if (!renderer.isValid() || pixels.isEmpty())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

} // namespace richedit
