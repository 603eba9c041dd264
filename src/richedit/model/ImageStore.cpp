#include "ImageStore.h"

#include "EnhancedMetafile.h"
#include "WindowsMetafile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>

namespace richedit {

QString ImageStore::add(const QByteArray &bytes, const QString &suffix)
{
    const QString id = QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
    if (!m_entries.contains(id))
        m_entries.insert(id, Entry{bytes, suffix.toLower()});
    return id;
}

QImage ImageStore::image(const QString &id) const
{
    auto it = m_decoded.constFind(id);
    if (it != m_decoded.cend())
        return *it;
    QImage decoded;
    auto e = m_entries.constFind(id);
    if (e != m_entries.cend()) {
        QByteArray bytes = e->bytes;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // A hostile picture may claim a huge size; keep decoding bounded.
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() <= MaxPixels) {
            // Qt refuses images over its own allocation limit (128 MB by
            // default), which a 48-megapixel photo passes: every picture
            // within our bound must decode, at up to 8 bytes a pixel.
            static const bool raised = [] {
                const int needed = int((MaxPixels * 8) >> 20);
                if (QImageReader::allocationLimit() < needed)
                    QImageReader::setAllocationLimit(needed);
                return true;
            }();
            Q_UNUSED(raised);
            decoded = reader.read();
        } else if (EnhancedMetafile::isMetafile(e->bytes) ||
                   WindowsMetafile::isMetafile(e->bytes)) {
            // Vector pictures are drawn at twice their own size, sharp in
            // print and at common zooms, within the same pixel bound.
            const bool enhanced = EnhancedMetafile::isMetafile(e->bytes);
            QSize pixels =
                (enhanced ? EnhancedMetafile::size(e->bytes) : WindowsMetafile::size(e->bytes)) * 2;
            if (qint64(pixels.width()) * pixels.height() > MaxPixels)
                pixels.scale(4096, 4096, Qt::KeepAspectRatio);
            decoded = enhanced ? EnhancedMetafile::render(e->bytes, pixels)
                               : WindowsMetafile::render(e->bytes, pixels);
        }
    }
    m_decoded.insert(id, decoded);
    return decoded;
}

QSize ImageStore::pixelSize(const QString &id) const
{
    auto e = m_entries.constFind(id);
    if (e == m_entries.cend())
        return QSize();
    if (EnhancedMetafile::isMetafile(e->bytes))
        return EnhancedMetafile::size(e->bytes);
    if (WindowsMetafile::isMetafile(e->bytes))
        return WindowsMetafile::size(e->bytes);
    QByteArray bytes = e->bytes;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    return reader.size();
}

void ImageStore::clear()
{
    m_entries.clear();
    m_decoded.clear();
}

} // namespace richedit
