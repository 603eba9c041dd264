#pragma once

#include <QString>

namespace richedit {
class RichEditControl;
}

namespace spelling {

// The edits spelling makes in the main text, each one undo step that keeps
// the formatting of the word it replaces.
namespace SpellingEdits {

// Replaces the text; the caret goes to the end of the new text unless
// `keepCaret`, when it stays where it was (moving with the text).
void replace(richedit::RichEditControl *control, int start, int length, const QString &with,
             bool keepCaret = false);
// Removes a repeated word with the spaces before it.
void deleteRepeated(richedit::RichEditControl *control, int start, int length);

// Replaces every occurrence of the whole word, case as written; how far the
// position `keep` moves.
int replaceAll(richedit::RichEditControl *control, const QString &word, const QString &with,
               int keep);

} // namespace SpellingEdits
} // namespace spelling
