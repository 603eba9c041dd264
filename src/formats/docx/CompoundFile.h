#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace formats {

// Compound files (OLE2), the container Word wraps an encrypted package in:
// streams read from one held in memory and a new one made from streams,
// through libgsf.
class CompoundFile
{
public:
    static bool hasSignature(const QByteArray &bytes);

    // The stream at `path` (storages and stream joined by '/'); nullopt when
    // the file is no compound file, holds no such stream or the stream is
    // larger than `limit` bytes, with the reason in `error`.
    static std::optional<QByteArray> stream(const QByteArray &file, const QString &path,
                                            qint64 limit, QString *error);

    // Whether `file` reads as a compound file holding `path` (any, when empty).
    static bool contains(const QByteArray &file, const QString &path);

    // A compound file of the streams given by path; storages are made for
    // the paths' folders. Empty when libgsf fails.
    static QByteArray make(const QList<QPair<QString, QByteArray>> &streams);
};

} // namespace formats
