#pragma once

#include "formats/CleanText.h"

#include <QByteArray>
#include <QXmlStreamWriter>

namespace formats {

// The XML writer of every DOCX part. Attribute values and text go through
// cleanText(), since QXmlStreamWriter stops writing (and leaves the part
// ill-formed) at the first character XML cannot hold. The part writers use
// this type only, so no string reaches the part uncleaned.
class XmlWriter : public QXmlStreamWriter
{
public:
    explicit XmlWriter(QByteArray *out) : QXmlStreamWriter(out) {}

    // Ends the part and gives its bytes, `out`; empty when the writer failed
    // (a device error, or a character it refused despite the cleaning), so
    // that the package check refuses the part.
    QByteArray finish(const QByteArray &out)
    {
        writeEndDocument();
        return hasError() ? QByteArray() : out;
    }

    void writeAttribute(const QString &qualifiedName, const QString &value)
    {
        QXmlStreamWriter::writeAttribute(qualifiedName, cleanText(value));
    }
    void writeAttribute(const QString &namespaceUri, const QString &name, const QString &value)
    {
        QXmlStreamWriter::writeAttribute(namespaceUri, name, cleanText(value));
    }
    void writeCharacters(const QString &text)
    {
        QXmlStreamWriter::writeCharacters(cleanText(text));
    }
    void writeTextElement(const QString &qualifiedName, const QString &text)
    {
        QXmlStreamWriter::writeTextElement(qualifiedName, cleanText(text));
    }
    // Not cleaned, so not offered: every text goes through the calls above.
    void writeAttribute(const QXmlStreamAttribute &) = delete;
    void writeAttributes(const QXmlStreamAttributes &) = delete;
    void writeCDATA(const QString &) = delete;
    void writeComment(const QString &) = delete;
    void writeCurrentToken(const QXmlStreamReader &) = delete;
};

} // namespace formats
