/*
 * Rich Text Format, recognised by its "{\rtf" start, read by RtfReader and written by RtfWriter.
 * read() passes the reader's notes back through `simplified` on success and its error otherwise.
 */
#include "RtfFormat.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QCoreApplication>
#include <QIODevice>

namespace formats {

QString RtfFormat::name() const
{
    return QCoreApplication::translate("formats", "Rich Text Format");
}

QStringList RtfFormat::extensions() const
{
    return {QStringLiteral("rtf")};
}

SniffResult RtfFormat::sniff(const QByteArray &head) const
{
    // Only a file that begins exactly with the RTF opening group is claimed; anything else is No,
    // never Maybe, so leading whitespace or a byte order mark is not accepted.
    return head.startsWith("{\\rtf") ? SniffResult::Yes : SniffResult::No;
}

bool RtfFormat::read(QIODevice *device, richedit::RichEditDocument *document, QString *error,
                     QStringList *simplified) const
{
    const QByteArray bytes = device->readAll();
    RtfReader reader(bytes, document);
    if (reader.read()) {
        // `simplified` may be null; the notes are copied only when the caller asks for them.
        if (simplified)
            *simplified = reader.notes();
        return true;
    }
    *error = reader.error();
    return false;
}

bool RtfFormat::write(const richedit::RichEditDocument &document, QIODevice *device,
                      QString *error) const
{
    const QByteArray bytes = RtfWriter(document).write();
    if (device->write(bytes) != bytes.size()) {
        *error = device->errorString();
        return false;
    }
    return true;
}

} // namespace formats
