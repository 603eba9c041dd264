/*
 * Registers the New, Open, Save and Save As commands from one table, where each row carries the
 * FileAction that execute switches on. Open and Save use the same DocumentSaveOptions that
 * DocumentFileActions reads, so after an open a plain Save writes back to the same file in the
 * detected format. Save falls back to the Save As dialog when no file name or writable format is
 * known.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "DocumentFileActions.h"
#include "formats/DocumentFile.h"
#include "formats/DocumentFormat.h"
#include "formats/FormatRegistry.h"
#include "platform/Exception.h"
#include "platform/UiHost.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace richedit {

namespace {

enum FileAction
{
    New,
    Open,
    Save,
    SaveAs
};

// The last field of each row is the FileAction that execute reads back through parameter().
const CommandRow rows[] = {
    {"NewDocument", "New", "Create a new blank document.", "document-new", New},
    {"LoadDocument", "Open...", "Open a document.", "document-open", Open},
    {"SaveDocument", "Save", "Save the document.", "document-save", Save},
    {"SaveDocumentAs", "Save As...", "Save the document under another name or in another format.",
     "document-save-as", SaveAs},
};

// The document file commands: new, open, save and save as.
class FileCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void execute() override
    {
        RichEditControl *c = control();
        switch (parameter()) {
        case New:
            c->newDocument();
            break;
        case Open:
            open(c);
            break;
        case Save:
            save(c);
            break;
        case SaveAs:
            DocumentFileActions::saveAs(c);
            break;
        }
    }

private:
    static QString tr(const char *text) { return QCoreApplication::translate("FileCommand", text); }

    void save(RichEditControl *c) const
    {
        const DocumentSaveOptions &options = c->documentSaveOptions();
        const formats::DocumentFormat *format =
            DocumentFileActions::formatById(options.currentFormat);
        // A new document has no file name, and a file opened in a format that cannot write has a
        // format failing canWrite; both cases go through Save As instead of writing.
        if (options.currentFileName.isEmpty() || !format || !format->canWrite())
            DocumentFileActions::saveAs(c);
        else
            DocumentFileActions::write(c, options.currentFileName, format);
    }

    void open(RichEditControl *c) const
    {
        const formats::FormatRegistry &registry = formats::FormatRegistry::instance();
        UiHost::FileQuestion q;
        q.mode = UiHost::FileQuestion::Open;
        q.caption = tr("Open");
        q.directory = DocumentFileActions::startFolder(c);
        q.filters = registry.openFilters();
        q.selectedFilter = q.filters.value(0);
        const UiHost::FileAnswer a = UiHost::current().file(c->window(), q);
        if (a.fileName.isEmpty())
            return;
        DocumentFileActions::rememberFolder(a.fileName);
        QString error;
        QStringList simplified;
        // simplified collects the names of content the editor shows only in part; a failed open
        // throws before any save option changes.
        if (!formats::DocumentFile::open(a.fileName, c->document(), &error, registry, &simplified))
            throw Exception(error);
        DocumentSaveOptions &options = c->documentSaveOptions();
        options.currentFileName = QFileInfo(a.fileName).absoluteFilePath();
        QFile file(a.fileName);
        // The format is detected again from the file's first 4096 bytes plus its name; if the file
        // cannot be reopened, detection gets an empty head.
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
        options.currentFormat = DocumentFileActions::formatId(registry.detect(head, a.fileName));
        // Cleared after loading so the just-opened document does not count as unsaved.
        c->setModified(false);
        // Saving stores what is shown, so the user hears what that leaves out
        // before working on.
        if (!simplified.isEmpty()) {
            UiHost::Message m;
            m.title = tr("Open");
            m.icon = QMessageBox::Information;
            m.text = tr("“%1” has content this program shows only in part: %2. Saving the "
                        "document stores it as shown.")
                         .arg(QFileInfo(a.fileName).fileName(), simplified.join(tr(", ")));
            UiHost::current().message(c->window(), m);
        }
    }
};

} // namespace

void addFileCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        // Each row gets its own FileCommand, parented to the object the registry passes in.
        return new FileCommand(row, parent);
    });
}

} // namespace richedit
