/*
 * Declares the web page format, which overrides readFile() as well as read() so the page's file
 * name can reach the reader.
 */
#pragma once

#include "DocumentFormat.h"

namespace formats {

// Web pages (.html): read through Qt's HTML import, written with inline CSS.
class HtmlFormat : public DocumentFormat
{
public:
    QString name() const override;
    QStringList extensions() const override;
    SniffResult sniff(const QByteArray &head) const override;
    bool read(QIODevice *device, richedit::RichEditDocument *document, QString *error,
              QStringList *simplified) const override;
    // Passes `fileName` on to the reader; read() calls this with an empty name.
    bool readFile(QIODevice *device, const QString &fileName, richedit::RichEditDocument *document,
                  QString *error, QStringList *simplified) const override;
    bool write(const richedit::RichEditDocument &document, QIODevice *device,
               QString *error) const override;
};

} // namespace formats
