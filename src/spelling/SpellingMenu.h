#pragma once

class QMenu;
class QTextCursor;

namespace richedit {
class RichEditControl;
}

namespace spelling {

class LiveSpelling;
class SpellChecker;

// The context menu's entries for a marked word: up to five suggestions,
// Ignore, Ignore All, Add to Dictionary, Delete Repeated Word, AutoCorrect
// and Spelling..., put before the editor's own entries.
class SpellingMenu
{
public:
    SpellingMenu(richedit::RichEditControl *control, LiveSpelling *marks, SpellChecker *checker)
        : m_control(control), m_marks(marks), m_checker(checker)
    {
    }
    // Adds the entries for the word at the caret, if it is marked.
    void extend(QMenu *menu, const QTextCursor &caret) const;

private:
    richedit::RichEditControl *m_control;
    LiveSpelling *m_marks;
    SpellChecker *m_checker;
};

} // namespace spelling
