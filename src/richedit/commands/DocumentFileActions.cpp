/*
 * Maps document formats to the short ids kept in a document's save options and back, writes the
 * document to a file, and runs the Save As dialog. saveAs takes a starting format from the stored
 * id and asks the UI host for a file name. It then picks the format from the typed extension, else
 * the chosen filter, else the registry default, and calls write, which records the absolute path
 * and id only once the save succeeds. A function-local static holds the last folder used;
 * startFolder reads it and rememberFolder sets it.
 */
#include "DocumentFileActions.h"

#include "formats/DocumentFile.h"
#include "formats/FormatRegistry.h"
#include "platform/Exception.h"
#include "platform/UiHost.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace richedit::DocumentFileActions {

// Known first extensions map to fixed ids, any other format falls back to its name, and a null
// format gives an empty id; for example, a format whose extensions start with "rtf" gives "Rtf".
QString formatId(const formats::DocumentFormat *format)
{
    if (!format)
        return QString();
    const QString ext = format->extensions().value(0);
    if (ext == u"docx")
        return QStringLiteral("OpenXml");
    if (ext == u"rtf")
        return QStringLiteral("Rtf");
    if (ext == u"html")
        return QStringLiteral("Html");
    if (ext == u"txt")
        return QStringLiteral("PlainText");
    return format->name();
}

// A linear scan that reverses formatId; if two registered formats give the same id, the first in
// registry order wins, and an unknown id gives null.
const formats::DocumentFormat *formatById(const QString &id)
{
    for (const auto &f : formats::FormatRegistry::instance().formats()) {
        if (formatId(f.get()) == id)
            return f.get();
    }
    return nullptr;
}

void write(RichEditControl *control, const QString &fileName, const formats::DocumentFormat *format)
{
    QString error;
    // Save options change only after the file is written, so a thrown failure leaves the current
    // name, format and modified flag as they were.
    if (!formats::DocumentFile::save(fileName, *control->document(), format, &error))
        throw Exception(error);
    DocumentSaveOptions &options = control->documentSaveOptions();
    // Stored absolute so later saves and startFolder do not depend on the process's working
    // directory.
    options.currentFileName = QFileInfo(fileName).absoluteFilePath();
    options.currentFormat = formatId(format);
    control->setModified(false);
}

namespace {
QString &lastFolder()
{
    // Shared by every call in the process and empty until rememberFolder first runs.
    static QString folder;
    return folder;
}
} // namespace

QString startFolder(RichEditControl *control)
{
    const QString current = control->documentSaveOptions().currentFileName;
    if (!current.isEmpty())
        return QFileInfo(current).absolutePath();
    if (!lastFolder().isEmpty())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation may return an empty string, in which case the home folder is used.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void rememberFolder(const QString &fileName)
{
    lastFolder() = QFileInfo(fileName).absolutePath();
}

void saveAs(RichEditControl *control)
{
    const formats::FormatRegistry &registry = formats::FormatRegistry::instance();
    const DocumentSaveOptions &options = control->documentSaveOptions();
    const formats::DocumentFormat *current = formatById(options.currentFormat);
    // An unknown stored id, or one naming a format that cannot write, falls back to the registry
    // default, which may itself be null.
    if (!current || !current->canWrite())
        current = registry.defaultSaveFormat();
    UiHost::FileQuestion q;
    q.mode = UiHost::FileQuestion::Save;
    q.caption = QCoreApplication::translate("SaveDocumentAs", "Save As");
    // The document's own name, or a name to start from in the usual folder.
    q.directory = !options.currentFileName.isEmpty()
                      ? options.currentFileName
                      : startFolder(control) + u'/' +
                            QCoreApplication::translate("SaveDocumentAs", "Document") +
                            (current ? u'.' + current->extensions().value(0) : QString());
    q.filters = registry.saveFilters();
    q.selectedFilter = current ? current->filter() : QString();
    q.defaultSuffix = current ? current->extensions().value(0) : QString();
    const UiHost::FileAnswer a = UiHost::current().file(control->window(), q);
    // An empty name means the dialog was cancelled; nothing is written and the remembered folder
    // is left unchanged.
    if (a.fileName.isEmpty())
        return;
    rememberFolder(a.fileName);
    // The extension typed wins over the filter chosen.
    const formats::DocumentFormat *format = registry.byFileName(a.fileName);
    // A typed extension that names a read-only format also falls through to the chosen filter.
    if (!format || !format->canWrite())
        format = registry.byFilter(a.selectedFilter);
    if (!format)
        format = registry.defaultSaveFormat();
    write(control, a.fileName, format);
}

} // namespace richedit::DocumentFileActions
