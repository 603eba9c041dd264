/*
 * Builds the context-menu entries for a word that live spelling has marked at the caret. extend
 * reads the marked text from the main story, then collects actions into a list in which a null
 * entry stands for a separator. It inserts them in order before the menu's first existing action,
 * so they sit above the editor's entries. Each action runs a lambda holding its own copies of the
 * control, checker, marks, word and offsets, so triggering it does not use this object.
 */
#include "SpellingMenu.h"

#include "LiveSpelling.h"
#include "SpellChecker.h"
#include "SpellingEdits.h"
#include "platform/UiHost.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>

namespace spelling {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("spelling::SpellingMenu", text);
}

} // namespace

void SpellingMenu::extend(QMenu *menu, const QTextCursor &caret) const
{
    // Marks exist only for the main story, so a caret in any other story gets no entries.
    if (caret.document() != m_control->document()->mainStory())
        return;
    const std::optional<LiveSpelling::Mark> mark = m_marks->markAt(caret.position());
    if (!mark)
        return;
    QTextCursor c(m_control->document()->mainStory());
    c.setPosition(mark->start);
    c.setPosition(mark->end(), QTextCursor::KeepAnchor);
    const QString word = c.selectedText();
    const int start = mark->start;
    const int length = mark->length;
    richedit::RichEditControl *control = m_control;
    SpellChecker *checker = m_checker;
    LiveSpelling *marks = m_marks;

    // With an empty menu, before is null, and insertAction and insertSeparator then append.
    QAction *before = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    QList<QAction *> entries;
    const auto entry = [&](const QString &text, auto run) {
        auto *a = new QAction(text, menu);
        QObject::connect(a, &QAction::triggered, menu, run);
        entries.append(a);
        return a;
    };

    // A repeated word gets no suggestions. Deleting it also removes the spaces before it.
    if (mark->repeated) {
        entry(tr("Delete Repeated Word"),
              [control, start, length] { SpellingEdits::deleteRepeated(control, start, length); });
        entry(tr("Ignore"), [marks, start] { marks->dropMark(start); });
    } else {
        const QStringList suggestions = checker->suggestions(word);
        if (suggestions.isEmpty()) {
            // With no suggestions, a disabled placeholder takes their place, and the AutoCorrect
            // submenu below is disabled as well.
            entry(tr("(no spelling suggestions)"), [] {})->setEnabled(false);
        }
        for (const QString &s : suggestions) {
            QAction *a = entry(s, [control, start, length, s] {
                SpellingEdits::replace(control, start, length, s);
            });
            QFont bold = a->font();
            bold.setBold(true);
            a->setFont(bold);
        }
        entries.append(nullptr);
        entry(tr("Ignore"), [marks, start] { marks->dropMark(start); });
        entry(tr("Ignore All"), [checker, word] { checker->ignoreAll(word); });
        entry(tr("Add to Dictionary"), [checker, word, control] {
            QString error;
            // The error text covers both a word the code page cannot write and a list that could
            // not be saved; either one is shown as a warning.
            checker->addToDictionary(word, &error);
            if (!error.isEmpty()) {
                UiHost::Message m;
                m.title = tr("Spelling");
                m.icon = QMessageBox::Warning;
                m.text = error;
                UiHost::current().message(control, m);
            }
        });
        auto *autoCorrect = new QMenu(tr("AutoCorrect"), menu);
        for (const QString &s : suggestions) {
            QObject::connect(autoCorrect->addAction(s), &QAction::triggered, menu,
                             [control, checker, start, length, word, s] {
                                 // Records the pair with the checker, then corrects this
                                 // occurrence at once.
                                 checker->addAutoCorrect(word, s);
                                 SpellingEdits::replace(control, start, length, s);
                             });
        }
        autoCorrect->setEnabled(!suggestions.isEmpty());
        entries.append(autoCorrect->menuAction());
    }
    // Opens the full check through the shared "CheckSpelling" command; if that command is not
    // registered, the entry does nothing.
    entry(tr("Spelling..."), [] {
        if (QAction *dialog =
                richedit::CommandRegistry::instance().shared(QStringLiteral("CheckSpelling")))
            dialog->trigger();
    });
    // This closing separator parts the spelling entries from the editor's own.
    entries.append(nullptr);
    for (QAction *a : std::as_const(entries)) {
        if (a)
            menu->insertAction(before, a);
        else
            menu->insertSeparator(before);
    }
}

} // namespace spelling
