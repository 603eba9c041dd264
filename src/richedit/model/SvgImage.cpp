#include "SvgImage.h"

#include <QPainter>
#include <QSvgRenderer>

namespace richedit {

namespace {

// Qt's SVG renderer draws no clip paths: a picture the metafile clips to
// a shape (a texture fill) would cover its whole box. Such pictures are
// left out, as LibreOffice leaves them.
QByteArray withoutClippedImages(const QByteArray &document)
{
    QByteArray out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = document.indexOf("<image", at);
        if (start < 0)
            break;
        const qsizetype close = document.indexOf('>', start);
        if (close < 0)
            break;
        qsizetype end = close + 1;
        if (document.at(close - 1) != '/') {
            const qsizetype closing = document.indexOf("</image>", close);
            end = closing < 0 ? close + 1 : closing + 8;
        }
        // A clipped picture is cut out; anything else is kept as it is.
        const bool clipped =
            QByteArrayView(document).sliced(start, close - start).contains("clip-path=");
        out += QByteArrayView(document).sliced(at, (clipped ? start : end) - at);
        at = end;
    }
    if (at == 0)
        return document;
    out += QByteArrayView(document).sliced(at);
    return out;
}

} // namespace

QImage svgImage(const QByteArray &document, QSize pixels, const QRectF &viewBox)
{
    QSvgRenderer renderer(withoutClippedImages(document));
    if (!renderer.isValid() || pixels.isEmpty())
        return QImage();
    if (viewBox.isValid())
        renderer.setViewBox(viewBox);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

} // namespace richedit
