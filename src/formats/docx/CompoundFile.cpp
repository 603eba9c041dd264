/*
 * Wraps libgsf's OLE2 reader and writer behind Qt types. The constructor opens an in-memory file
 * once and keeps its bytes, because libgsf reads them in place. stream() then walks the storages
 * of a path under the root and copies one stream out, within a size limit. make() builds a new
 * file in a memory output, creating each folder's storage on first use and closing streams,
 * storages and root before copying the bytes out. initLibrary() runs before each entry point that
 * uses libgsf.
 */
#include "CompoundFile.h"

#include <QCoreApplication>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <map>
#include <memory>
#include <vector>

namespace formats {

namespace {

// libgsf's objects are GObjects: released by their reference.
struct Unref
{
    // A null pointer is allowed, so a Ref can hold the result of a failed creation.
    void operator()(void *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
// Each libgsf object held in a Ref is released with g_object_unref when the pointer goes out of
// scope.
template<typename T> using Ref = std::unique_ptr<T, Unref>;

void initLibrary()
{
    // A function-local static is initialised once, even across threads, so gsf_init() and the log
    // handlers are set up a single time.
    static const bool done = [] {
        gsf_init();
        // libgsf logs what it finds damaged besides failing the call; the
        // failure is what the user hears of.
        for (const char *domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                [](const gchar *, GLogLevelFlags, const gchar *, gpointer) {}, nullptr);
        return true;
    }();
    (void)done;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

} // namespace

bool CompoundFile::hasSignature(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

CompoundFile::CompoundFile(const QByteArray &file) : m_file(file)
{
    initLibrary();
    // A file without the signature is refused before libgsf sees it; m_root stays null, which is
    // how isOpen() and stream() tell.
    if (!hasSignature(m_file)) {
        m_error = tr("it is no compound file");
        return;
    }
    // libgsf reads the bytes in place: the file is kept alongside.
    m_input.reset(G_OBJECT(gsf_input_memory_new(
        reinterpret_cast<const guint8 *>(m_file.constData()), gsf_off_t(m_file.size()), FALSE)));
    GError *gerror = nullptr;
    m_root.reset(G_OBJECT(gsf_infile_msole_new(GSF_INPUT(m_input.get()), &gerror)));
    if (!m_root) {
        // The GError's message is copied before it is freed; a failure without a GError still gets
        // a message, with empty parentheses.
        const QString why = gerror ? QString::fromUtf8(gerror->message) : QString();
        if (gerror)
            g_error_free(gerror);
        m_error = tr("its compound file structure is damaged (%1)").arg(why);
    }
}

CompoundFile::~CompoundFile() = default;

void CompoundFile::Unref::operator()(GObject *object) const
{
    if (object)
        g_object_unref(object);
}

std::optional<QByteArray> CompoundFile::stream(const QString &path, qint64 limit,
                                               QString *error) const
{
    // fail() leaves `error` alone when it is null and always yields nullopt.
    auto fail = [&](const QString &why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!m_root)
        return fail(m_error);
    // Each level is held while its child is read.
    std::vector<Ref<GsfInput>> chain;
    GsfInfile *folder = GSF_INFILE(m_root.get());
    GsfInput *found = nullptr;
    // For "Storage/Stream", Storage is looked up in the root and checked to be a storage, then
    // Stream is looked up inside it; every name found, the last one too, is kept in chain and
    // released on return.
    const QStringList names = path.split(u'/');
    for (qsizetype i = 0; i < names.size(); ++i) {
        found = gsf_infile_child_by_name(folder, names[i].toUtf8().constData());
        if (found)
            chain.emplace_back(found);
        // A missing name and a middle name that is a stream rather than a storage both give the
        // same message.
        if (!found || (i + 1 < names.size() && !GSF_IS_INFILE(found)))
            return fail(tr("its compound file holds no “%1”").arg(path));
        if (i + 1 < names.size())
            folder = GSF_INFILE(found);
    }
    const gsf_off_t size = gsf_input_size(found);
    // A negative size is refused along with an oversized one; the message gives the limit in whole
    // megabytes, so a limit of 5,000,000 bytes shows as 4 MB.
    if (size < 0 || size > limit)
        return fail(tr("the part “%1” of its compound file is larger than %2 MB")
                        .arg(path)
                        .arg(limit >> 20));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    // An empty stream needs no read and comes back as an empty array.
    if (size > 0 && !gsf_input_read(found, size_t(size), reinterpret_cast<guint8 *>(bytes.data())))
        return fail(tr("the part “%1” of its compound file is cut short").arg(path));
    return bytes;
}

bool CompoundFile::contains(const QString &name) const
{
    if (!m_root)
        return false;
    // The child is taken only to test that it exists and is released at once.
    Ref<GsfInput> child(
        gsf_infile_child_by_name(GSF_INFILE(m_root.get()), name.toUtf8().constData()));
    return child != nullptr;
}

QByteArray CompoundFile::make(const QList<QPair<QString, QByteArray>> &streams)
{
    initLibrary();
    // The memory output outlives the inner block: closing the root and storages writes into it,
    // and only then are its bytes copied.
    Ref<GsfOutput> memory(gsf_output_memory_new());
    QByteArray out;
    {
        Ref<GsfOutfile> root(gsf_outfile_msole_new(memory.get()));
        // When libgsf cannot start the file, make() returns an empty array.
        if (!root)
            return {};
        // Storages by their path, made as the streams name them.
        std::map<QString, Ref<GsfOutput>> storages;
        // Makes a folder and any missing parents by recursing on the part before the last slash;
        // the map keeps each storage by its full path, so streams "A/B/s" and "A/t" create "A"
        // once.
        auto storage = [&](const QString &folder, auto &&self) -> GsfOutfile * {
            if (folder.isEmpty())
                return root.get();
            if (auto it = storages.find(folder); it != storages.end())
                return GSF_OUTFILE(it->second.get());
            const qsizetype slash = folder.lastIndexOf(u'/');
            GsfOutfile *parent = self(slash < 0 ? QString() : folder.left(slash), self);
            if (!parent)
                return nullptr;
            // TRUE asks for a storage; streams are made below with FALSE.
            GsfOutput *made =
                gsf_outfile_new_child(parent, folder.mid(slash + 1).toUtf8().constData(), TRUE);
            if (!made)
                return nullptr;
            storages.emplace(folder, Ref<GsfOutput>(made));
            return GSF_OUTFILE(made);
        };
        bool ok = true;
        for (const auto &[path, bytes] : streams) {
            const qsizetype slash = path.lastIndexOf(u'/');
            GsfOutfile *parent = storage(slash < 0 ? QString() : path.left(slash), storage);
            Ref<GsfOutput> s(parent ? gsf_outfile_new_child(
                                          parent, path.mid(slash + 1).toUtf8().constData(), FALSE)
                                    : nullptr);
            // After one failure the short circuit skips the remaining writes, ok stays false and
            // make() returns empty.
            ok = ok && s &&
                 gsf_output_write(s.get(), size_t(bytes.size()),
                                  reinterpret_cast<const guint8 *>(bytes.constData())) &&
                 gsf_output_close(s.get());
        }
        // Storages close inside out, then the file.
        for (auto it = storages.end(); it != storages.begin();) {
            // A path sorts after its own prefix in the map, so going backwards closes "A/B" before
            // "A".
            --it;
            // The close comes before && so that every storage is closed even after an earlier
            // failure.
            ok = gsf_output_close(it->second.get()) && ok;
        }
        ok = gsf_output_close(GSF_OUTPUT(root.get())) && ok;
        if (!ok)
            return {};
    }
    // An empty output gives an empty array, the same as a failure.
    const gsf_off_t size = gsf_output_size(memory.get());
    const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    if (bytes && size > 0)
        out = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
    return out;
}

} // namespace formats
