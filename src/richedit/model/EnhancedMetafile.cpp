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
    options.imgWidth = pixels.width();
    options.imgHeight = pixels.height();
    char *svg = nullptr;
    size_t length = 0;
    QByteArray copy = bytes; // the converter takes a writable buffer
    const int ok = emf2svg(copy.data(), size_t(copy.size()), &svg, &length, &options);
    const QByteArray document = ok && svg ? QByteArray(svg, qsizetype(length)) : QByteArray();
    std::free(svg);
    return svgImage(document, pixels);
}

} // namespace richedit
