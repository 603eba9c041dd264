/*
 * Web pages are recognised by their opening bytes, read by decoding the bytes the way plain text
 * is decoded and handing the string to HtmlReader with the page's file name, and written with
 * HtmlWriter. read() goes through readFile() with an empty name, so both paths share one reader
 * call.
 */
#include "HtmlFormat.h"

#include "PlainTextFormat.h"
#include "html/HtmlReader.h"
#include "html/HtmlWriter.h"

#include <QCoreApplication>
#include <QIODevice>

namespace formats {

QString HtmlFormat::name() const
{
    return QCoreApplication::translate("formats", "Web Page");
}

QStringList HtmlFormat::extensions() const
{
    return {QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("xhtml")};
}

SniffResult HtmlFormat::sniff(const QByteArray &head) const
{
    // A NUL byte rules out HTML, as it does plain text, so binary files are refused early.
    if (head.contains('\0'))
        return SniffResult::No;
    // Only the first 512 bytes are looked at, trimmed and lower-cased, and a leading UTF-8 byte
    // order mark is stepped over, so "<!DOCTYPE HTML>" after the mark still counts as Yes.
    const QByteArray start = head.left(512).trimmed().toLower();
    const qsizetype skip = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (start.mid(skip).startsWith("<!doctype html") || start.mid(skip).startsWith("<html"))
        return SniffResult::Yes;
    // A '<' anywhere else leaves room for a page without a doctype; text with no '<' at all is No.
    return head.contains('<') ? SniffResult::Maybe : SniffResult::No;
}

bool HtmlFormat::read(QIODevice *device, richedit::RichEditDocument *document, QString *error,
                      QStringList *simplified) const
{
    // Without a file to stand beside, the page reads nothing but itself.
    return readFile(device, QString(), document, error, simplified);
}

bool HtmlFormat::readFile(QIODevice *device, const QString &fileName,
                          richedit::RichEditDocument *document, QString *error, QStringList *) const
{
    const QByteArray bytes = device->readAll();
    // An empty result is an error only when the device has not reached its end; an empty file
    // reads as an empty page.
    if (bytes.isEmpty() && !device->atEnd()) {
        *error = device->errorString();
        return false;
    }
    // Pages say their encoding rarely; UTF-8 first, as for plain text.
    HtmlReader(document, fileName).read(PlainTextFormat::decode(bytes));
    // Once the bytes are in, the read counts as a success, and `simplified` is left untouched.
    return true;
}

bool HtmlFormat::write(const richedit::RichEditDocument &document, QIODevice *device,
                       QString *error) const
{
    const QByteArray bytes = HtmlWriter(document).write();
    // A short write is a failure, reported with the device's own message.
    if (device->write(bytes) != bytes.size()) {
        *error = device->errorString();
        return false;
    }
    return true;
}

} // namespace formats
