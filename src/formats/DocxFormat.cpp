#include "DocxFormat.h"

#include "docx/CompoundFile.h"
#include "docx/DocxPackage.h"
#include "docx/DocxReader.h"
#include "docx/DocxWriter.h"
#include "docx/PackageEncryption.h"

#include <QCoreApplication>
#include <QIODevice>

namespace formats {

QString DocxFormat::name() const
{
    return QCoreApplication::translate("formats", "Word Document");
}

QStringList DocxFormat::extensions() const
{
    return {QStringLiteral("docx"), QStringLiteral("docm"), QStringLiteral("dotx"),
            QStringLiteral("dotm")};
}

SniffResult DocxFormat::sniff(const QByteArray &head) const
{
    // Every OOXML package starts with a local ZIP header; Word writes
    // [Content_Types].xml first, but other producers do not.
    // Encrypted packages come wrapped in a compound file; claim them when
    // the name says .docx so the reader can say why they do not open.
    if (CompoundFile::hasSignature(head))
        return SniffResult::Maybe;
    if (!DocxPackage::looksLikeZip(head))
        return SniffResult::No;
    return head.contains("[Content_Types].xml") || head.contains("word/") ? SniffResult::Yes
                                                                          : SniffResult::Maybe;
}

bool DocxFormat::read(QIODevice *device, richedit::RichEditDocument *document, QString *error,
                      QStringList *simplified) const
{
    QByteArray bytes = device->readAll();
    if (CompoundFile::hasSignature(bytes)) {
        // An encrypted package. Word opens those encrypted with its default
        // password without asking; others stay closed, so that nothing
        // protected is ever saved again without its protection.
        QByteArray package;
        QString why;
        switch (PackageEncryption::decrypt(bytes, PackageEncryption::defaultPassword(), &package,
                                           &why)) {
        case PackageEncryption::Outcome::Decrypted:
            bytes = package;
            break;
        case PackageEncryption::Outcome::WrongPassword:
            *error = QCoreApplication::translate(
                "formats", "the document is protected by a password, and this program does not "
                           "open password-protected documents yet");
            return false;
        case PackageEncryption::Outcome::NotEncrypted:
            *error = QCoreApplication::translate(
                "formats", "it is a compound file without an encrypted document (a Word "
                           "97-2003 document, perhaps), which this program cannot open");
            return false;
        case PackageEncryption::Outcome::Damaged:
            *error = QCoreApplication::translate("formats", "it cannot be read: %1").arg(why);
            return false;
        case PackageEncryption::Outcome::Unsupported:
            *error = why;
            return false;
        }
    }
    DocxReader reader(bytes, document);
    if (reader.read()) {
        if (simplified)
            *simplified = reader.notes();
        return true;
    }
    *error = reader.error();
    return false;
}

bool DocxFormat::write(const richedit::RichEditDocument &document, QIODevice *device,
                       QString *error) const
{
    DocxWriter writer(document);
    const QByteArray bytes = writer.write();
    if (bytes.isEmpty()) {
        *error = writer.error();
        return false;
    }
    if (device->write(bytes) != bytes.size()) {
        *error = device->errorString();
        return false;
    }
    return true;
}

} // namespace formats
