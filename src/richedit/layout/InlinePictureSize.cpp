/*
 * Reports a picture's size straight from the width and height in its image format, and paints
 * nothing, leaving pictures to the page painter.
 */
#include "InlinePictureSize.h"

#include <QTextImageFormat>

namespace richedit {

QSizeF InlinePictureSize::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    return QSizeF(image.width(), image.height());
}

void InlinePictureSize::drawObject(QPainter *, const QRectF &, QTextDocument *, int,
                                   const QTextFormat &)
{
}

} // namespace richedit
