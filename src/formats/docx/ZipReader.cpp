/*
 * Opens a ZIP archive held in memory through libzip and inflates named entries on demand, refusing
 * archives and entries that pass count, size or ratio limits. The constructor keeps its own copy
 * of the bytes as libzip's source and lists every entry name. It leaves the archive handle null,
 * with an error message, when the bytes cannot be opened or hold too many entries. Each read()
 * adds to running totals of inflated and compressed bytes, so every later read is checked against
 * the sum of all earlier ones.
 */
#include "ZipReader.h"

#include <QCoreApplication>

#include <zip.h>

namespace formats {

// Messages are looked up under the "formats" translation context.
static QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

ZipReader::ZipReader(const QByteArray &bytes) : m_bytes(bytes)
{
    zip_error_t err;
    zip_error_init(&err);
    // The source reads m_bytes, not the argument, so the buffer lives as long as this reader; the
    // 0 tells libzip not to free it.
    zip_source_t *source =
        zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &err);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &err);
    // After a failed open the source still belongs to the caller and must be freed here; after a
    // successful one the archive owns it and zip_discard releases both.
    if (!m_zip) {
        if (source)
            zip_source_free(source);
        m_error = tr("the file is no valid ZIP package (%1)")
                      .arg(QString::fromUtf8(zip_error_strerror(&err)));
        zip_error_fini(&err);
        return;
    }
    zip_error_fini(&err);
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    // Checked before the names are listed, so an oversized directory never becomes an oversized
    // list.
    if (count > MaxEntries) {
        m_error =
            tr("the package has %1 parts, more than the %2 allowed").arg(count).arg(MaxEntries);
        zip_close(m_zip);
        m_zip = nullptr;
        return;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        // An entry whose name libzip cannot give is skipped, so names() may hold fewer than count
        // names.
        if (const char *name = zip_get_name(m_zip, zip_uint64_t(i), 0))
            m_names.append(QString::fromUtf8(name));
    }
}

ZipReader::~ZipReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

QString ZipReader::find(const QString &name) const
{
    for (const QString &n : m_names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    }
    return QString();
}

bool ZipReader::read(const QString &name, QByteArray *out, qint64 limit)
{
    // The caller's limit can only lower the per-entry ceiling, never raise it.
    limit = qMin(limit, MaxEntrySize);
    // Emptied first, and again after any failure below, so a false return leaves out empty.
    out->clear();
    if (!m_zip)
        return false;
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(m_zip, utf8.constData(), 0, &st) != 0) {
        m_error = tr("the part %1 is missing").arg(name);
        return false;
    }
    zip_file_t *file = zip_fopen(m_zip, utf8.constData(), 0);
    if (!file) {
        m_error =
            tr("the part %1 cannot be read (%2)").arg(name, QString::fromUtf8(zip_strerror(m_zip)));
        return false;
    }
    // An unknown compressed size counts as 0, so the ratio test below stops the entry as soon as
    // it passes RatioCheckSize.
    const qint64 compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
    // Reset only once the entry is found and opened.
    m_limitExceeded = false;
    auto tooLarge = [&] {
        m_limitExceeded = true;
        // The limit is shown in whole megabytes: 512 << 20 shows as 512.
        m_error = tr("the part %1 inflates to more than %2 MB, more than this program opens")
                      .arg(name)
                      .arg(limit >> 20);
    };
    // An honest stated size over the limit is refused before inflating; a
    // lying one only sizes the buffer, the real count is kept below.
    if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) > limit) {
        zip_fclose(file);
        tooLarge();
        return false;
    }
    // Only reserves memory; the size really produced is counted chunk by chunk.
    if (st.valid & ZIP_STAT_SIZE)
        out->reserve(qsizetype(st.size));
    // Added before inflating, so the package-wide ratio includes this entry's share even if it
    // stops early.
    m_totalCompressed += compressed;
    char chunk[65536];
    qint64 size = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            m_error = tr("the part %1 is damaged (%2)")
                          .arg(name, QString::fromUtf8(zip_file_strerror(file)));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        size += n;
        m_total += n;
        // This counts bytes actually inflated, so an entry whose header understates its size is
        // still stopped here.
        if (size > limit) {
            tooLarge();
            ok = false;
            break;
        }
        // Many small entries of a high ratio add up as one large one would.
        if (m_total > MaxTotalSize || (size > RatioCheckSize && size > compressed * MaxRatio) ||
            (m_total > RatioCheckSize && m_total > m_totalCompressed * MaxRatio)) {
            // With MaxRatio 200, an entry of 100000 compressed bytes may inflate to 20000000; once
            // past 16 MB it is stopped at the first chunk beyond that.
            m_error = tr("the part %1 inflates to more data than a document holds (a zip bomb?)")
                          .arg(name);
            m_limitExceeded = true;
            ok = false;
            break;
        }
        // Appended only after the checks, so a refused chunk never reaches out.
        out->append(chunk, qsizetype(n));
    }
    zip_fclose(file);
    if (!ok)
        out->clear();
    return ok;
}

} // namespace formats
