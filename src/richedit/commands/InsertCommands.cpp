/*
 * Registers the Picture, Text Box and Table commands, one InsertCommand per row, told apart by the
 * row's parameter. Each run takes the editor from control(), asks the user through UiHost where a
 * choice is needed, and hands the result to the editor. A cancelled question ends the run with no
 * change. Pictures are capped at, and tables given, the text width of the caret's section, and a
 * picture that cannot be read throws Exception for the caller to show.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "DocumentFileActions.h"
#include "platform/Exception.h"
#include "platform/UiHost.h"
#include "richedit/dialogs/InsertTableDialog.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/view/RichEditControl.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace richedit {

namespace {

enum InsertAction
{
    Picture,
    TextBox,
    Table
};

const CommandRow rows[] = {
    {"InsertPicture", "Picture", "Insert a picture from a file.", "insert-image", Picture},
    {"InsertTextBox", "Text Box", "Insert a floating text box, ready to type in.",
     "insert-text-frame", TextBox},
    {"ShowInsertTableForm", "Table", "Insert a table.", "insert-table", Table},
};

// Pictures, text boxes and tables at the caret.
class InsertCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const CommandState &state) override
    {
        // Text boxes float on the page, so not inside another story.
        setEnabled(state.canEdit() &&
                   (parameter() != TextBox ||
                    state.control->document()->caretPosition().story == MainStoryId));
    }

    void execute() override
    {
        RichEditControl *c = control();
        switch (parameter()) {
        case Picture:
            insertPicture(c);
            break;
        case TextBox:
            insertTextBox(c);
            break;
        case Table:
            insertTable(c);
            break;
        }
    }

private:
    // Width available for text in the caret's section. Pictures are capped at it, and new tables
    // are given it; the picture code compares it directly with sizes in the same units as the
    // picture size.
    static int textWidth(RichEditControl *c)
    {
        return c->document()->sectionProperties(c->editor()->sectionAtCaret()).textWidth();
    }

    void insertPicture(RichEditControl *c) const
    {
        // One pattern per format Qt's image plugins can read, e.g. png becomes *.png. All are
        // joined by spaces into the first filter, which is preselected.
        QStringList patterns;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        UiHost::FileQuestion q;
        q.mode = UiHost::FileQuestion::Open;
        q.caption = tr("Insert Picture");
        q.directory = DocumentFileActions::startFolder(c);
        q.filters = {tr("Pictures (%1)").arg(patterns.join(u' ')), tr("All files (*)")};
        q.selectedFilter = q.filters.first();
        const UiHost::FileAnswer a = UiHost::current().file(c->window(), q);
        if (a.fileName.isEmpty())
            return;
        // The folder is remembered as soon as a file is chosen, even if the file later turns out
        // not to be a readable picture.
        DocumentFileActions::rememberFolder(a.fileName);
        QFile file(a.fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(tr("The picture “%1” cannot be opened: %2")
                                .arg(QFileInfo(a.fileName).absoluteFilePath(), file.errorString()));
        // The whole file is read once and the reader works on a buffer of those bytes, so the data
        // that passes the check is exactly what the editor stores.
        const QByteArray bytes = file.readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize pixels = reader.size();
        // Decoding it all tells a damaged file from a good one.
        if (!reader.canRead() || pixels.isEmpty() || reader.read().isNull())
            throw Exception(
                tr("“%1” is not a picture this program can read: %2")
                    .arg(QFileInfo(a.fileName).absoluteFilePath(), reader.errorString()));
        // At the screen's 96 dots per inch (15 twips each), no wider than the text.
        QSizeF size(pixels.width() * 15.0, pixels.height() * 15.0);
        // E.g. 800×600 pixels give 12000×9000; with a text width of 9000 the factor 0.75 yields
        // 9000×6750, keeping the aspect ratio. Narrower pictures keep their size.
        const qreal width = textWidth(c);
        if (size.width() > width)
            size *= width / size.width();
        // The format the reader detected names the data. Only when it reports none does the file's
        // own extension stand in.
        const QString suffix = QString::fromLatin1(reader.format()).toLower();
        c->editor()->insertPicture(
            bytes, suffix.isEmpty() ? QFileInfo(a.fileName).suffix() : suffix, size);
    }

    static void insertTextBox(RichEditControl *c)
    {
        // The editor returns the new box's id, and the layout's placed objects are matched against
        // that id below.
        const int id = c->editor()->insertTextBox(QSize(2880, 1440));
        // Laying out one page past the caret's page lets the search below find the box if it
        // landed on the following page.
        c->layout()->ensurePage(c->caretPage() + 1);
        // Ready to type in: the caret goes into the new box.
        for (int page = std::max(0, c->caretPage() - 1);
             page < std::min(c->caretPage() + 2, c->layout()->laidOutPageCount()); ++page) {
            // Pages from one before to one after the caret's page are searched, capped at the
            // pages laid out; e.g. with the caret on page 0 only pages 0 and 1 are searched. If
            // the box is on none of them, nothing more happens and the caret stays put.
            for (const PlacedObject &o : c->layout()->page(page).objects) {
                if (o.objectId == id) {
                    c->editTextBox(page, id);
                    return;
                }
            }
        }
    }

    void insertTable(RichEditControl *c) const
    {
        // The dialog starts from default values, and a rejected dialog inserts nothing.
        InsertTableDialog dialog({}, c->window());
        if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
            return;
        const InsertTableDialog::Values v = dialog.values();
        c->editor()->insertTable(v.rows, v.columns, v.fit, textWidth(c));
    }
};

} // namespace

// Each row becomes an InsertCommand owned, as a QAction, by the parent the registry passes.
void addInsertCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new InsertCommand(row, parent);
    });
}

} // namespace richedit
