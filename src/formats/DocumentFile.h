#pragma once

#include <QString>
#include <QStringList>

namespace richedit {
class RichEditDocument;
}

namespace formats {

class DocumentFormat;
class FormatRegistry;

// Opening and saving document files: what the editor's load and save
// commands call. Errors name the file's whole path and what is wrong.
class DocumentFile
{
public:
    // Reads the file in the format its content shows (or its extension
    // names) into a scratch document and, only when that succeeded, moves
    // the content into `document`; on failure `document` is untouched.
    static bool open(const QString &fileName, richedit::RichEditDocument *document, QString *error);
    static bool open(const QString &fileName, richedit::RichEditDocument *document, QString *error,
                     const FormatRegistry &registry, QStringList *simplified = nullptr);

    // Makes the whole file in memory, writes it to a hidden temporary file
    // beside `fileName` (".NAME.marlix-save-PID-N") and renames that over
    // the target only when everything was written and synced, so a failed
    // save leaves the old file as it was; temporaries a killed save of the
    // same target left behind are removed. Errors name the whole path and
    // say why (a full disk, a missing folder, no permission). A null
    // `format` picks it by the extension.
    static bool save(const QString &fileName, const richedit::RichEditDocument &document,
                     const DocumentFormat *format, QString *error);

    // Largest file read into memory.
    static constexpr qint64 MaxFileSize = qint64(1) << 30;
};

} // namespace formats
