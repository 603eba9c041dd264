#pragma once

#include "DocumentFormat.h"

#include <QStringConverter>

#include <optional>

namespace formats {

// Plain text: UTF-8, UTF-16 (with a byte order mark, or without one when
// the NUL bytes show it), or the legacy 8-bit code page when the bytes are
// not valid UTF-8. One paragraph a line.
class PlainTextFormat : public DocumentFormat
{
public:
    QString name() const override;
    QStringList extensions() const override;
    SniffResult sniff(const QByteArray &head) const override;
    bool read(QIODevice *device, richedit::RichEditDocument *document, QString *error,
              QStringList *simplified) const override;
    bool write(const richedit::RichEditDocument &document, QIODevice *device,
               QString *error) const override;

    // The most paragraphs a document may have (a few thousand pages of
    // text): opening, laying out and saving take some microseconds each, so
    // a file of millions of empty lines is refused instead of taking minutes
    // and gigabytes. The DOCX reader keeps the same bound.
    static constexpr qint64 MaxParagraphs = 200000;
    // The longest paragraph: shaping takes some tens of bytes and a few
    // hundred nanoseconds a character, so a line of 50 million characters
    // would take gigabytes and half a minute to lay out.
    static constexpr qint64 MaxParagraphLength = qint64(1) << 20;

    static QString decode(const QByteArray &bytes);
    // UTF-16 without a byte order mark: text mostly of Latin script has a
    // NUL in every other byte, on the odd places for little endian.
    static std::optional<QStringConverter::Encoding> utf16WithoutMark(const QByteArray &head);
};

} // namespace formats
