// libFuzzer entry point for one document reader, chosen at build time
// (MARLIX_FUZZ_FORMAT). Whatever the reader accepts is laid out (list
// labels included) and written back as DOCX, so the layout and the writers
// see the odd models damaged input makes; a save that succeeds must read
// back, else the input is a crash.
// The DOCX target takes input that is no ZIP as the document part of a
// package, so the mutations reach the XML readers past the ZIP checksums.
#include "formats/DocxFormat.h"
#include "formats/HtmlFormat.h"
#include "formats/PlainTextFormat.h"
#include "formats/RtfFormat.h"
#include "formats/docx/ZipWriter.h"

#include "richedit/layout/PaginatedLayout.h"
#include "richedit/model/RichEditDocument.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// Fontconfig keeps the font patterns it hands Qt for the life of the
// process, and the application here is never destroyed; what it holds is
// no leak of ours, and reporting it would stop every run at its first input.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

using Format = formats::MARLIX_FUZZ_FORMAT;

static QByteArray packageAround(const QByteArray &documentXml)
{
    formats::ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"),
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    zip.add(QStringLiteral("_rels/.rels"),
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"r\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    zip.add(QStringLiteral("word/document.xml"), documentXml);
    return zip.finish();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if constexpr (std::is_same_v<Format, formats::DocxFormat>) {
        if (!bytes.startsWith("PK"))
            bytes = packageAround(bytes);
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    richedit::RichEditDocument doc;
    QString error;
    const Format format;
    if (!format.read(&in, &doc, &error, nullptr))
        return 0;
    // The document owns its layout.
    (new richedit::PaginatedLayout(&doc))->layoutAll();
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!formats::DocxFormat().write(doc, &out, &error))
        return 0; // refused with a reason: no broken file reported as saved
    QBuffer back(&written);
    back.open(QIODevice::ReadOnly);
    richedit::RichEditDocument reread;
    if (!formats::DocxFormat().read(&back, &reread, &error, nullptr)) {
        std::fprintf(stderr, "saved package does not read back: %s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
