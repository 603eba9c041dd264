/*
 * Opens a document the user chooses into the editor's document and records its path and detected
 * format as the save target. The file name and format are set only after
 * formats::DocumentFile::open succeeds. On failure its error text is thrown as Exception and the
 * save options stay as they were. Afterwards the document counts as unmodified. If the loader
 * reported content it could only simplify, the user is told what it was before going on.
 */
#include "LoadDocument.h"

#include "DocumentFileActions.h"
#include "formats/DocumentFile.h"
#include "formats/FormatRegistry.h"
#include "platform/Exception.h"
#include "platform/UiHost.h"

#include "richedit/view/RichEditControl.h"
#include <QFile>
#include <QFileInfo>

namespace richedit {

LoadDocument::LoadDocument(QObject *parent)
    : RichEditCommand(QStringLiteral("Command.LoadDocument"), tr("Open..."),
                      QStringLiteral("Command.LoadDocument.Description"), tr("Open a document."),
                      parent)
{
    setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
}

void LoadDocument::execute()
{
    RichEditControl *c = control();
    const formats::FormatRegistry &registry = formats::FormatRegistry::instance();
    UiHost::FileQuestion q;
    q.mode = UiHost::FileQuestion::Open;
    q.caption = tr("Open");
    q.directory = c->documentSaveOptions().currentFileName;
    // The first filter the format registry offers is preselected; value(0) gives an empty filter
    // when there are none.
    q.filters = registry.openFilters();
    q.selectedFilter = q.filters.value(0);
    const UiHost::FileAnswer a = UiHost::current().file(c->window(), q);
    if (a.fileName.isEmpty())
        return;
    QString error;
    QStringList simplified;
    if (!formats::DocumentFile::open(a.fileName, c->document(), &error, registry, &simplified))
        throw Exception(error);
    DocumentSaveOptions &options = c->documentSaveOptions();
    options.currentFileName = QFileInfo(a.fileName).absoluteFilePath();
    QFile file(a.fileName);
    // Only the first 4096 bytes are read for format detection. A file that cannot be reopened
    // gives an empty head, which is passed to detect together with the name.
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
    options.currentFormat = DocumentFileActions::formatId(registry.detect(head, a.fileName));
    c->setModified(false);
    // Saving stores what is shown, so the user hears what that leaves out
    // before working on.
    if (!simplified.isEmpty()) {
        UiHost::Message m;
        m.title = tr("Open");
        m.icon = QMessageBox::Information;
        m.text = tr("“%1” has content this program shows only in part: %2. Saving the document "
                    "stores it as shown.")
                     .arg(QFileInfo(a.fileName).fileName(), simplified.join(tr(", ")));
        UiHost::current().message(c->window(), m);
    }
}

} // namespace richedit
