/*
 * Applies spelling corrections to the main story. Every public function goes through one
 * beginEdit/endEdit pair, so each call is a single undo step. Each function takes the character
 * format from the first character it replaces, so the new text keeps the word's look.
 */
#include "SpellingEdits.h"

#include "richedit/edit/Editor.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace spelling::SpellingEdits {

namespace {

void edit(richedit::RichEditControl *control, int start, int end, const QString &with,
          bool keepCaret = false)
{
    richedit::RichEditDocument *document = control->document();
    QTextDocument *story = document->mainStory();
    control->editor()->endTypingRun();
    document->beginEdit(QCoreApplication::translate("spelling::SpellingEdits", "Spelling"));
    QTextCursor c(story);
    // QTextCursor::charFormat gives the format of the character before the cursor, so standing at
    // start + 1 reads the first replaced character's format, not the one before the word.
    c.setPosition(start + 1);
    const QTextCharFormat format = c.charFormat();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.insertText(with, format);
    document->endEdit();
    if (!keepCaret)
        document->setCaretPosition({richedit::MainStoryId, c.position()});
}

} // namespace

void replace(richedit::RichEditControl *control, int start, int length, const QString &with,
             bool keepCaret)
{
    edit(control, start, start + length, with, keepCaret);
}

void deleteRepeated(richedit::RichEditControl *control, int start, int length)
{
    const QTextDocument *story = control->document()->mainStory();
    int from = start;
    // The spaces before the word go with it: for "the the" with the second word at 4, length 3,
    // from becomes 3 and [3, 7) is removed, leaving "the".
    while (from > 0 && story->characterAt(from - 1) == u' ')
        --from;
    edit(control, from, start + length, QString());
}

int replaceAll(richedit::RichEditControl *control, const QString &word, const QString &with,
               int keep)
{
    richedit::RichEditDocument *document = control->document();
    QTextDocument *story = document->mainStory();
    control->editor()->endTypingRun();
    document->beginEdit(QCoreApplication::translate("spelling::SpellingEdits", "Change All"));
    int moved = 0;
    QTextCursor found(story);
    for (;;) {
        // After each insertion, found ends after the new text, so the search resumes past it and a
        // replacement containing the word is not matched again.
        found = story->find(word, found,
                            QTextDocument::FindWholeWords | QTextDocument::FindCaseSensitively);
        if (found.isNull())
            break;
        // keep + moved is where keep stands after the earlier replacements. Only matches ending at
        // or before it shift it, each by the length difference; for example, "colour" to "color"
        // adds -1.
        if (found.selectionEnd() <= keep + moved)
            moved += int(with.size() - word.size());
        QTextCursor probe(story);
        probe.setPosition(found.selectionStart() + 1);
        found.insertText(with, probe.charFormat());
    }
    document->endEdit();
    return moved;
}

} // namespace spelling::SpellingEdits
