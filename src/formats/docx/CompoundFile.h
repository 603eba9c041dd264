#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

struct _GObject;
using GObject = _GObject;

namespace formats {

// Compound files (OLE2), the container Word wraps an encrypted package in:
// one held in memory, read through libgsf, and new ones made from streams.
class CompoundFile
{
public:
    static bool hasSignature(const QByteArray &bytes);

    // Opens `file` once for the streams read from it; error() says why not.
    explicit CompoundFile(const QByteArray &file);
    ~CompoundFile();
    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    bool isOpen() const { return m_root != nullptr; }
    QString error() const { return m_error; }
    // Whether the root storage holds an entry `name`.
    bool contains(const QString &name) const;
    // The stream at `path` (storages and stream joined by '/'); nullopt when
    // there is no such stream or it is larger than `limit` bytes, with the
    // reason in `error`.
    std::optional<QByteArray> stream(const QString &path, qint64 limit, QString *error) const;

    // A compound file of the streams given by path; storages are made for
    // the paths' folders. Empty when libgsf fails.
    static QByteArray make(const QList<QPair<QString, QByteArray>> &streams);

private:
    struct Unref
    {
        void operator()(GObject *object) const;
    };
    QByteArray m_file;
    std::unique_ptr<GObject, Unref> m_input;
    std::unique_ptr<GObject, Unref> m_root;
    QString m_error;
};

} // namespace formats
