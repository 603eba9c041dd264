#include "EnhancedMetafile.h"

#include "SvgImage.h"

#include <QtEndian>

#include <emf2svg.h>

#include <cstdlib>
#include <cstring>

namespace richedit {

namespace {

constexpr int HeaderSize = 88;
constexpr quint32 HeaderRecord = 1;
constexpr quint32 Signature = 0x464D4520; // " EMF"

qint32 int32At(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

// Every record lies within the file and the last is the end record: the
// converter is handed nothing it could read past.
bool recordsWellFormed(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at + 8 <= bytes.size()) {
        const quint32 type = quint32(int32At(bytes, int(at)));
        const quint32 size = quint32(int32At(bytes, int(at + 4)));
        if (size < 8 || size % 4 != 0 || size > quint32(bytes.size() - at))
            return false;
        at += size;
        if (type == 14) // the end record
            return true;
    }
    return false;
}

// The picture's frame in the converter's units: device units counted from
// the top left of the bounds, the smallest box around what is drawn. The
// frame is the picture's box in the document, so the drawing keeps its
// place and size within it. Invalid when the header's sizes are unusable.
QRectF frameInDrawing(const QByteArray &bytes)
{
    const QRect bounds(QPoint(int32At(bytes, 8), int32At(bytes, 12)),
                       QPoint(int32At(bytes, 16), int32At(bytes, 20)));
    const QRectF frame(QPointF(int32At(bytes, 24), int32At(bytes, 28)),
                       QPointF(int32At(bytes, 32), int32At(bytes, 36)));
    const qint32 devices[] = {int32At(bytes, 72), int32At(bytes, 76)};
    const qint32 millimetres[] = {int32At(bytes, 80), int32At(bytes, 84)};
    if (bounds.isEmpty() || frame.isEmpty() || devices[0] <= 0 || devices[1] <= 0 ||
        millimetres[0] <= 0 || millimetres[1] <= 0)
        return QRectF();
    // The frame is in hundredths of a millimetre.
    const qreal sx = qreal(devices[0]) / millimetres[0] / 100;
    const qreal sy = qreal(devices[1]) / millimetres[1] / 100;
    return QRectF(frame.left() * sx - bounds.left(), frame.top() * sy - bounds.top(),
                  frame.width() * sx, frame.height() * sy);
}

} // namespace

bool EnhancedMetafile::isMetafile(const QByteArray &bytes)
{
    return bytes.size() >= HeaderSize && quint32(int32At(bytes, 0)) == HeaderRecord &&
           quint32(int32At(bytes, 40)) == Signature;
}

QSize EnhancedMetafile::size(const QByteArray &bytes)
{
    if (!isMetafile(bytes))
        return QSize();
    // The frame, in hundredths of a millimetre.
    const qint64 width = qint64(int32At(bytes, 32)) - int32At(bytes, 24);
    const qint64 height = qint64(int32At(bytes, 36)) - int32At(bytes, 28);
    if (width <= 0 || height <= 0 || width > 10'000'000 || height > 10'000'000)
        return QSize();
    return QSize(int(width * 96 / 2540) + 1, int(height * 96 / 2540) + 1);
}

QImage EnhancedMetafile::render(const QByteArray &bytes, QSize pixels)
{
    if (!isMetafile(bytes) || pixels.isEmpty() || !recordsWellFormed(bytes))
        return QImage();
    generatorOptions options;
    std::memset(&options, 0, sizeof options);
    options.emfplus = true;
    options.svgDelimiter = true;
    char *svg = nullptr;
    size_t length = 0;
    QByteArray copy = bytes; // the converter takes a writable buffer
    const int ok = emf2svg(copy.data(), size_t(copy.size()), &svg, &length, &options);
    const QByteArray document = ok && svg ? QByteArray(svg, qsizetype(length)) : QByteArray();
    std::free(svg);
    return svgImage(document, pixels, frameInDrawing(bytes));
}

} // namespace richedit
