#pragma once

#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace richedit {
class RichEditControl;
}

namespace spelling {

class SpellChecker;

// The full spelling check of the main text: from the caret to the end, then
// from the start back to the caret, one unknown or repeated word at a time.
// What the spelling dialog does, without the dialog.
class SpellingWalk
{
public:
    struct Finding
    {
        int start = 0;
        int length = 0;
        bool repeated = false;
        QString word;
        // The sentence holding the word and where it starts.
        QString sentence;
        int sentenceStart = 0;
        QStringList suggestions;
    };

    SpellingWalk(richedit::RichEditControl *control, SpellChecker *checker);

    // The next word to ask about, or none: the check is complete.
    std::optional<Finding> next();
    const std::optional<Finding> &current() const { return m_current; }

    void ignoreOnce();
    void ignoreAll();
    // False when the word cannot go on the list; `error` says why, or that
    // the list could not be saved (the word is then known for the run).
    bool addToDictionary(QString *error);
    void change(const QString &to);
    // Replaces the sentence as edited by the user.
    void changeSentence(const QString &sentence);
    // Every occurrence of the word in the text, as one undo step.
    void changeAll(const QString &to);
    void autoCorrect(const QString &to);
    // Takes back the last change or ignore and asks about that word again.
    bool canUndo() const { return !m_history.empty(); }
    void undoLast();

private:
    struct Step
    {
        int position = 0;
        bool edited = false;
        bool wrapped = false;
    };
    void advance(int position, bool edited);
    void sentenceOf(Finding &finding) const;

    richedit::RichEditControl *m_control;
    SpellChecker *m_checker;
    int m_start = 0;
    int m_position = 0;
    bool m_wrapped = false;
    std::optional<Finding> m_current;
    std::vector<Step> m_history;
};

} // namespace spelling
