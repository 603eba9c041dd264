/*
 * Streams a PDF file to a device, writing each object once it is complete. Objects are numbered by
 * allocate, and beginObject records where each one starts. finish uses those offsets to write the
 * shared resources, the page tree, the catalog (objects 3, 2 and 1, reserved and written last),
 * the cross-reference table and the trailer. Each page's content is compressed by an asynchronous
 * task, and the oldest queued page is written once more than PagesInFlight are waiting. Fonts,
 * pictures and opacities are cached by key, and every resource adds an entry to a string that
 * object 3 lists.
 */
#include "PdfWriter.h"

#include "PdfFont.h"
#include "PdfSyntax.h"
#include "richedit/model/ImageStore.h"

#include <QIODevice>
#include <QImage>
#include <QLinearGradient>

#include <cmath>
#include <cstring>

namespace richedit {

namespace {

// Content streams are large and written once: the fastest compression
// level saves most of the size for a fraction of the time.
constexpr int CompressionLevel = 1;
// Pages compressed ahead of the one being written.
constexpr size_t PagesInFlight = 3;

// An indirect reference; every object here has generation 0.
QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

} // namespace

PdfWriter::PdfWriter(QIODevice *device) : m_device(device)
{
    // The comment line of bytes above 127 marks the file as binary for programs that read it.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfWriter::~PdfWriter()
{
    // Compression jobs still running finish before their pages go away.
    for (PendingPage &p : m_pending)
        p.compressed.wait();
}

void PdfWriter::write(const QByteArray &bytes)
{
    // After the first failure every later write does nothing, so that error's message is kept and
    // finish returns false.
    if (!m_error.isEmpty())
        return;
    if (m_device->write(bytes) != bytes.size()) {
        m_error = m_device->errorString();
        return;
    }
    // m_position counts only bytes the device accepted; these are the offsets the cross-reference
    // table lists.
    m_position += bytes.size();
}

void PdfWriter::beginObject(int object)
{
    // Objects may begin out of number order; numbers never begun keep offset 0.
    if (size_t(object) >= m_offsets.size())
        m_offsets.resize(size_t(object) + 1, 0);
    m_offsets[size_t(object)] = m_position;
    write(QByteArray::number(object) + " 0 obj\n");
}

void PdfWriter::writeObject(int object, const QByteArray &body)
{
    beginObject(object);
    write(body + "\nendobj\n");
}

void PdfWriter::writeStream(int object, const QByteArray &entries, const QByteArray &data)
{
    writeCompressedStream(object, entries, qCompress(data, CompressionLevel));
}

void PdfWriter::writeCompressedStream(int object, const QByteArray &entries,
                                      const QByteArray &compressed)
{
    // qCompress puts the length before the zlib stream.
    const QByteArray stream = compressed.sliced(4);
    beginObject(object);
    // /Length is the size of the zlib data after qCompress's four-byte prefix has been cut off.
    write("<< /Length " + QByteArray::number(stream.size()) + " /Filter /FlateDecode " + entries +
          ">>\nstream\n");
    write(stream);
    write("\nendstream\nendobj\n");
}

PdfWriter::FontUse PdfWriter::font(const QRawFont &font)
{
    // A raw font seen before, at any size or style, returns its cached use without comparing faces
    // again.
    auto it = m_fontUses.constFind(font);
    if (it != m_fontUses.cend())
        return *it;
    // One PDF font per face, whatever the sizes; the head table tells
    // faces of the same name apart.
    const QByteArray face = font.familyName().toUtf8() + '\n' + font.styleName().toUtf8() + '\n' +
                            font.fontTable("head");
    // operator[] inserts the slot before the name is made, so the first face is F1, the second F2.
    // Its object number is allocated now, but its objects are written in finish.
    std::unique_ptr<PdfFont> &slot = m_faces[face];
    if (!slot) {
        slot = std::make_unique<PdfFont>(font, "F" + QByteArray::number(m_faces.size()));
        // Faces that cannot be embedded are drawn as outlines, no font.
        if (slot->isEmbeddable())
            m_fontObjects.emplace_back(slot.get(), allocate());
    }
    // Qt makes bold and italic up the way FreeType does for faces without them.
    FontUse use;
    use.font = slot.get();
    // For example, a regular-only face asked for at Bold weight gives fakeBold, and the run is
    // emboldened by the painter.
    use.fakeBold = font.weight() >= QFont::Bold && !slot->isBold();
    use.fakeItalic = font.style() != QFont::StyleNormal && !slot->isItalic();
    m_fontUses.insert(font, use);
    return use;
}

QByteArray PdfWriter::image(const ImageStore &images, const QString &id)
{
    auto it = m_images.constFind(id);
    if (it != m_images.cend())
        return *it;
    const ImageStore::Entry entry = images.entry(id);
    int object = 0;
    // JPEG bytes are tried as they are. When they cannot be used, or the picture is not JPEG, the
    // decoded pixels are written instead.
    if (entry.suffix == u"jpeg" || entry.suffix == u"jpg")
        object = writeJpeg(entry.bytes);
    if (object == 0)
        object = writePixels(images.image(id));
    // A failure is not cached, so a later call for the same id tries again.
    if (object == 0)
        return QByteArray();
    const QByteArray name = "Im" + QByteArray::number(object);
    m_imageResources += '/' + name + ' ' + ref(object) + ' ';
    m_images.insert(id, name);
    return name;
}

int PdfWriter::writeJpeg(const QByteArray &jpeg)
{
    // PDF reads JPEG itself: the picture keeps its bytes, once its frame
    // header tells the size and the colour components.
    const auto *data = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype size = jpeg.size();
    bool adobe = false;
    // Starts after the two-byte start-of-image marker checked below.
    qsizetype at = 2;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;
    // Each segment is 0xFF, a marker byte and a big-endian length that counts its own two bytes,
    // so the next segment starts at at + 2 + length: at 2 with length 16 leads to 20.
    while (at + 4 <= size && data[at] == 0xFF) {
        const uchar marker = data[at + 1];
        const int length = data[at + 2] << 8 | data[at + 3];
        if (marker == 0xEE && at + 9 <= size && jpeg.mid(at + 4, 5) == "Adobe")
            adobe = true;
        // Start-of-frame markers; 0xC4, 0xC8 and 0xCC share the range but are not frames.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // The frame header gives precision at +4, height at +5, width at +7 and the component
        // count at +9; the bounds check keeps those reads inside the data.
        if (frame && at + 10 <= size) {
            const int height = data[at + 5] << 8 | data[at + 6];
            const int width = data[at + 7] << 8 | data[at + 8];
            const int components = data[at + 9];
            static const char *const spaces[] = {nullptr, "/DeviceGray", nullptr, "/DeviceRGB",
                                                 "/DeviceCMYK"};
            if (width == 0 || height == 0 || components < 1 || components > 4 ||
                !spaces[components])
                return 0;
            // Adobe's CMYK JPEGs store their inks inverted.
            const QByteArray decode =
                components == 4 && adobe ? QByteArray("/Decode [1 0 1 0 1 0 1 0] ") : QByteArray();
            const int object = allocate();
            beginObject(object);
            write("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(width) +
                  " /Height " + QByteArray::number(height) + " /ColorSpace " + spaces[components] +
                  " /BitsPerComponent 8 " + decode + "/Filter /DCTDecode /Length " +
                  QByteArray::number(size) + " >>\nstream\n");
            write(jpeg);
            write("\nendstream\nendobj\n");
            return object;
        }
        // Reaching the scan data without a frame ends the search, and a length below 2 would not
        // move past the segment.
        if (marker == 0xDA || length < 2)
            return 0;
        at += 2 + length;
    }
    return 0;
}

int PdfWriter::writePixels(const QImage &image)
{
    if (image.isNull())
        return 0;
    const bool alpha = image.hasAlphaChannel();
    // Byte-ordered formats put R, G, B (and A) in that order in memory on any platform.
    const QImage rgb =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    QByteArray colors(qsizetype(w) * h * 3, Qt::Uninitialized);
    QByteArray opacity(alpha ? qsizetype(w) * h : 0, Qt::Uninitialized);
    char *color = colors.data();
    char *cover = opacity.data();
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        const uchar *line = rgb.constScanLine(y);
        if (!alpha) {
            // Rows are copied one at a time because scan lines can be padded past w * 3 bytes.
            std::memcpy(color, line, size_t(w) * 3);
            color += qsizetype(w) * 3;
            continue;
        }
        // Splits each pixel into three colour bytes and one opacity byte for the separate gray
        // mask.
        for (int x = 0; x < w; ++x, line += 4) {
            *color++ = char(line[0]);
            *color++ = char(line[1]);
            *color++ = char(line[2]);
            *cover++ = char(line[3]);
            opaque &= line[3] == 255;
        }
    }
    const QByteArray size =
        "/Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h) + " ";
    QByteArray entries =
        "/Type /XObject /Subtype /Image " + size + "/ColorSpace /DeviceRGB /BitsPerComponent 8 ";
    // A picture that could be translucent but is not needs no mask.
    if (!opaque) {
        const int mask = allocate();
        writeStream(mask,
                    "/Type /XObject /Subtype /Image " + size +
                        "/ColorSpace /DeviceGray /BitsPerComponent 8 ",
                    opacity);
        // The mask's object is allocated before the picture's, and the picture refers to it
        // through /SMask.
        entries += "/SMask " + ref(mask) + ' ';
    }
    const int object = allocate();
    writeStream(object, entries, colors);
    return object;
}

QByteArray PdfWriter::opacity(qreal opacity)
{
    // Opacities are keyed in clamped thousandths: 0.5 and 0.5004 both become 500 and share one
    // graphics state.
    const int key = qRound(std::clamp<qreal>(opacity, 0, 1) * 1000);
    auto it = m_opacities.constFind(key);
    if (it != m_opacities.cend())
        return *it;
    const int object = allocate();
    QByteArray value;
    // 500 is written "0.5 "; the same value sets both fill (/ca) and stroke (/CA) opacity.
    PdfSyntax::number(&value, key / 1000.0, 3);
    writeObject(object, "<< /Type /ExtGState /ca " + value + "/CA " + value + ">>");
    const QByteArray name = "GS" + QByteArray::number(object);
    m_opacityResources += '/' + name + ' ' + ref(object) + ' ';
    m_opacities.insert(key, name);
    return name;
}

QByteArray PdfWriter::shading(const QLinearGradient &gradient)
{
    auto rgb = [](const QColor &c) {
        QByteArray out = "[";
        PdfSyntax::number(&out, c.redF(), 3);
        PdfSyntax::number(&out, c.greenF(), 3);
        PdfSyntax::number(&out, c.blueF(), 3);
        // Replaces the space that PdfSyntax::number leaves after the last value.
        out.back() = ']';
        return out;
    };
    // Stops in order, the first colour before the first stop and the last
    // after the last; each pair of stops is one interpolation.
    QGradientStops stops = gradient.stops();
    if (stops.isEmpty())
        stops = {{0, Qt::black}, {1, Qt::black}};
    // Pads both ends to cover 0 to 1. Red at 0.2 and blue at 0.8 become 0 red, 0.2 red, 0.8 blue,
    // 1 blue: three functions, Bounds [0.2 0.8], and three "0 1" pairs in Encode.
    if (stops.front().first > 0)
        stops.prepend({0, stops.front().second});
    if (stops.back().first < 1)
        stops.append({1, stops.back().second});
    QByteArray functions;
    QByteArray bounds;
    QByteArray encode;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        functions += "<< /FunctionType 2 /Domain [0 1] /C0 " + rgb(stops[i].second) + " /C1 " +
                     rgb(stops[i + 1].second) + " /N 1 >> ";
        if (i > 0)
            PdfSyntax::number(&bounds, std::clamp<qreal>(stops[i].first, 0, 1), 4);
        encode += "0 1 ";
    }
    QByteArray coords = "[";
    for (const qreal v : {gradient.start().x(), gradient.start().y(), gradient.finalStop().x(),
                          gradient.finalStop().y()})
        PdfSyntax::number(&coords, v);
    coords.back() = ']';
    // Shadings are not cached; each call writes a new object.
    const int object = allocate();
    writeObject(object, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords " + coords +
                            " /Extend [true true] /Function << /FunctionType 3 /Domain [0 1] "
                            "/Functions [" +
                            functions + "] /Bounds [" + bounds + "] /Encode [" + encode +
                            "] >> >>");
    const QByteArray name = "Sh" + QByteArray::number(object);
    m_shadingResources += '/' + name + ' ' + ref(object) + ' ';
    return name;
}

void PdfWriter::addPage(const QSizeF &size, PdfCanvas::Content content)
{
    // The content is moved into the task, so both making and compressing its stream run off this
    // thread.
    m_pending.push_back(
        PendingPage{size, std::async(std::launch::async, [content = std::move(content)] {
                        return qCompress(content.stream(), CompressionLevel);
                    })});
    while (m_pending.size() > PagesInFlight)
        writeOldestPage();
}

void PdfWriter::writeOldestPage()
{
    // Pages are written in the order they were added, which is their order in the page tree.
    PendingPage page = std::move(m_pending.front());
    m_pending.pop_front();
    const int contents = allocate();
    writeCompressedStream(contents, QByteArray(), page.compressed.get());
    const int object = allocate();
    QByteArray box = "[0 0 ";
    // Twips to points: 11906 twips wide gives 595.3.
    PdfSyntax::number(&box, page.size.width() / 20);
    PdfSyntax::number(&box, page.size.height() / 20);
    box.back() = ']';
    // Every page points to the fixed page tree (2) and the shared resources (3).
    writeObject(object, "<< /Type /Page /Parent 2 0 R /MediaBox " + box +
                            " /Resources 3 0 R /Contents " + ref(contents) + " >>");
    m_pages.push_back(object);
}

bool PdfWriter::finish()
{
    while (!m_pending.empty())
        writeOldestPage();
    QByteArray fonts;
    // Fonts are written only now, once every page has told each font which glyphs it uses.
    for (const auto &[font, object] : m_fontObjects) {
        font->write(this, object);
        fonts += '/' + font->name() + ' ' + ref(object) + ' ';
    }
    writeObject(3, "<< /ProcSet [/PDF /Text /ImageC] /Font << " + fonts + ">> /XObject << " +
                       m_imageResources + ">> /ExtGState << " + m_opacityResources +
                       ">> /Shading << " + m_shadingResources + ">> >>");
    QByteArray kids;
    for (int page : m_pages)
        kids += ref(page) + ' ';
    writeObject(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                       QByteArray::number(qsizetype(m_pages.size())) + " >>");
    writeObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const qint64 xref = m_position;
    // Gives every allocated number an entry. Numbers never written keep offset 0 and are listed as
    // free.
    m_offsets.resize(size_t(m_nextObject), 0);
    // Entry 0 always heads the free list, with generation 65535.
    QByteArray table = "xref\n0 " + QByteArray::number(m_nextObject) + "\n0000000000 65535 f \n";
    for (int i = 1; i < m_nextObject; ++i) {
        // Numbers handed out but never used are free entries.
        const qint64 at = m_offsets[size_t(i)];
        table +=
            QByteArray::number(at).rightJustified(10, '0') + (at ? " 00000 n \n" : " 00000 f \n");
    }
    write(table);
    write("trailer\n<< /Size " + QByteArray::number(m_nextObject) + " /Root 1 0 R >>\nstartxref\n" +
          QByteArray::number(xref) + "\n%%EOF\n");
    return m_error.isEmpty();
}

} // namespace richedit
