#pragma once

#include "WordScanner.h"
#include "richedit/layout/TextMarks.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <optional>
#include <vector>

class QTextDocument;

namespace richedit {
class RichEditControl;
}

namespace spelling {

class SpellChecker;

// Checking as you type for one editor: which words of its main text are
// misspelled, kept up to date off the keystroke path. An edit only marks its
// paragraphs as still to check; the paragraphs on screen go to the spell
// checker first, then the rest of the document, one paragraph at a time.
// The marks are the editor's red waves, shown while checking as you type is
// on. It must go before its editor does.
class LiveSpelling : public QObject, public richedit::TextMarks
{
    Q_OBJECT
public:
    struct Mark
    {
        int start = 0; // in the main story
        int length = 0;
        // The same word twice in a row: the second is marked.
        bool repeated = false;
        int end() const { return start + length; }
    };

    LiveSpelling(richedit::RichEditControl *control, SpellChecker *checker);
    ~LiveSpelling() override;

    void marksIn(const QTextBlock &block, QList<TextMarks::Mark> &out) const override;
    // Every mark of the main text, in text order (none while checking as
    // you type is off).
    QList<Mark> marks() const;
    // The mark on or touching the position.
    std::optional<Mark> markAt(int position) const;
    // Forgets one mark (the menu's Ignore) until its paragraph changes.
    void dropMark(int start);
    // Every paragraph has been checked since it last changed.
    bool isComplete() const;
    // Every paragraph touching the main-story range has been checked.
    bool isChecked(int from, int to) const;

signals:
    // The whole document has been checked.
    void completed();

private:
    struct Interval
    {
        int from = 0;
        int to = 0;
    };
    struct Job
    {
        quint64 id = 0;
        int start = 0;
        QString text;
        bool stale = false;
    };

    void attach();
    void reset();
    void contentsChanged(int position, int removed, int added);
    void autoCorrectBefore(int position);
    void caretMoved();
    void schedule();
    void pump();
    void send(int position, bool visible);
    void received(quint64 id, const QList<WordSpan> &words);
    void markChecking(int from, int to);
    void dropAccepted();
    void refresh();
    QString textOf(const Mark &mark) const;

    richedit::RichEditControl *m_control;
    SpellChecker *m_checker;
    QTextDocument *m_story = nullptr;
    std::vector<Mark> m_marks;         // sorted by start
    std::vector<Interval> m_unchecked; // sorted, disjoint
    std::vector<Job> m_inFlight;
    quint64 m_nextJob = 1;
    // Where the last edit ended: the word being typed there is not marked.
    int m_lastEdit = -1;
    // The word at the caret left unmarked while typed.
    std::optional<Interval> m_held;
    QElapsedTimer m_sinceKeystroke;
    QTimer m_pump;
    bool m_completeSignalled = false;
};

} // namespace spelling
