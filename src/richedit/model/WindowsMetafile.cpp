#include "WindowsMetafile.h"

#include "SvgImage.h"

#include <QtEndian>

#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstring>

namespace richedit {

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableSize = 22;
constexpr int HeaderSize = 18; // nine words
constexpr quint16 SetWindowExtent = 0x020C;

quint16 word(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 dword(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

bool placeable(const QByteArray &bytes)
{
    return bytes.size() >= PlaceableSize + HeaderSize && dword(bytes, 0) == PlaceableKey;
}

// Where the records start, or -1 when the header is not a metafile's.
qsizetype recordsStart(const QByteArray &bytes)
{
    const qsizetype header = placeable(bytes) ? PlaceableSize : 0;
    if (bytes.size() < header + HeaderSize)
        return -1;
    const quint16 type = word(bytes, header);
    const quint16 headerWords = word(bytes, header + 2);
    const quint16 version = word(bytes, header + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return -1;
    return header + HeaderSize;
}

// Calls `record(function, at, words)` for each record until the end
// record; false when a record reaches past the file or none ends it: the
// converter is handed nothing it could read past.
template<class Record> bool forEachRecord(const QByteArray &bytes, Record record)
{
    qsizetype at = recordsStart(bytes);
    if (at < 0)
        return false;
    while (at + 6 <= bytes.size()) {
        const quint32 words = dword(bytes, at);
        const quint16 function = word(bytes, at + 4);
        if (words < 3 || words > quint32((bytes.size() - at) / 2))
            return false;
        if (function == 0) // the end record
            return true;
        record(function, at, words);
        at += qsizetype(words) * 2;
    }
    return false;
}

} // namespace

bool WindowsMetafile::isMetafile(const QByteArray &bytes)
{
    return recordsStart(bytes) >= 0;
}

QSize WindowsMetafile::size(const QByteArray &bytes)
{
    if (!isMetafile(bytes))
        return QSize();
    qint64 width = 0;
    qint64 height = 0;
    qint64 unitsPerInch = 1440;
    if (placeable(bytes)) {
        width = qint64(qint16(word(bytes, 10))) - qint16(word(bytes, 6));
        height = qint64(qint16(word(bytes, 12))) - qint16(word(bytes, 8));
        unitsPerInch = word(bytes, 14);
    } else {
        // Without a frame, the window extent, taken as twips as Word's are.
        forEachRecord(bytes, [&](quint16 function, qsizetype at, quint32 words) {
            if (function == SetWindowExtent && words >= 5 && width == 0) {
                height = qAbs(qint16(word(bytes, at + 6)));
                width = qAbs(qint16(word(bytes, at + 8)));
            }
        });
    }
    if (width <= 0 || height <= 0 || unitsPerInch <= 0)
        return QSize();
    const qint64 w = width * 96 / unitsPerInch + 1;
    const qint64 h = height * 96 / unitsPerInch + 1;
    if (w > 100'000 || h > 100'000)
        return QSize();
    return QSize(int(w), int(h));
}

QImage WindowsMetafile::render(const QByteArray &bytes, QSize pixels)
{
    if (pixels.isEmpty() || !forEachRecord(bytes, [](quint16, qsizetype, quint32) {}))
        return QImage();
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    wmfAPI *api = nullptr;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return QImage();
    }
    QByteArray copy = bytes; // the player reads from a writable buffer
    QByteArray document;
    wmfD_Rect box;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(copy.data()), long(copy.size())) ==
            wmf_E_None &&
        wmf_scan(api, 0, &box) == wmf_E_None) {
        wmf_svg_t *svg = WMF_SVG_GetData(api);
        svg->out = wmf_stream_create(api, nullptr);
        svg->bbox = box;
        svg->width = unsigned(pixels.width());
        svg->height = unsigned(pixels.height());
        // Bitmaps go into the SVG itself, never into files beside it.
        svg->flags |= WMF_SVG_INLINE_IMAGES;
        const bool played = svg->out && wmf_play(api, 0, &box) == wmf_E_None;
        char *text = nullptr;
        unsigned long length = 0;
        if (svg->out)
            wmf_stream_destroy(api, svg->out, &text, &length);
        // Text comes in the metafile's 8-bit code page, which XML would
        // refuse as UTF-8: read it as Latin-1.
        if (played && text)
            document = QString::fromLatin1(text, qsizetype(length)).toUtf8();
    }
    // The library frees what it allocated, the SVG text included.
    wmf_api_destroy(api);
    return svgImage(document, pixels);
}

} // namespace richedit
