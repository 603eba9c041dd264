#pragma once

#include "PdfCanvas.h"

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSizeF>
#include <QString>

#include <deque>
#include <future>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
class QLinearGradient;

namespace richedit {

class ImageStore;
class PdfFont;

// Writes a PDF file page by page. Objects are numbered as they are needed
// and written as soon as they are complete; each page's content stream is
// made and compressed on a worker thread while the next page is painted. Fonts go
// at the end, as subsets of the glyphs the pages used. All pages share one
// resource dictionary.
class PdfWriter
{
public:
    explicit PdfWriter(QIODevice *device);
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    // A face as used by a glyph run: its PDF font and whether Qt makes up
    // a bold or italic style the face does not have.
    struct FontUse
    {
        PdfFont *font = nullptr;
        bool fakeBold = false;
        bool fakeItalic = false;
    };
    FontUse font(const QRawFont &font);
    // The resource name of a picture of the store (written once however
    // often it shows; empty when it cannot be read) and of a graphics state
    // with that opacity.
    QByteArray image(const ImageStore &images, const QString &id);
    QByteArray opacity(qreal opacity);
    // The resource name of an axial shading along the gradient's line,
    // extended past its ends, in the user space it is painted in.
    QByteArray shading(const QLinearGradient &gradient);

    // Adds a page of `size` twips with what was painted on it.
    void addPage(const QSizeF &size, PdfCanvas::Content content);
    // Writes what is left; false when the device failed.
    bool finish();
    QString errorString() const { return m_error; }

    // Object numbers and the objects' bodies, for the fonts' objects.
    int allocate() { return m_nextObject++; }
    void writeObject(int object, const QByteArray &body);
    // A compressed stream; `entries` go into its dictionary.
    void writeStream(int object, const QByteArray &entries, const QByteArray &data);

private:
    struct PendingPage
    {
        QSizeF size;
        std::future<QByteArray> compressed; // qCompress output
    };
    void write(const QByteArray &bytes);
    // Records where the object starts and writes its header.
    void beginObject(int object);
    void writeCompressedStream(int object, const QByteArray &entries, const QByteArray &compressed);
    void writeOldestPage();
    // Writes a picture's image object (and mask); returns its number, or 0
    // when the picture cannot be written that way.
    int writeJpeg(const QByteArray &jpeg);
    int writePixels(const QImage &image);

    QIODevice *m_device;
    QString m_error;
    qint64 m_position = 0;
    int m_nextObject = 4; // 1 catalog, 2 page tree, 3 resources
    std::vector<qint64> m_offsets;
    std::vector<int> m_pages;
    std::deque<PendingPage> m_pending;
    QHash<QRawFont, FontUse> m_fontUses;
    std::map<QByteArray, std::unique_ptr<PdfFont>> m_faces; // by face identity
    std::vector<std::pair<PdfFont *, int>> m_fontObjects;
    QHash<QString, QByteArray> m_images; // by picture id
    QByteArray m_imageResources;
    QHash<int, QByteArray> m_opacities; // by opacity in thousandths
    QByteArray m_opacityResources;
    QByteArray m_shadingResources;
};

} // namespace richedit
