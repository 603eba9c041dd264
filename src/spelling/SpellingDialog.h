#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace spelling {

class SpellingWalk;

// The Word-style spelling dialog: the word not in the dictionary in its
// sentence (which the user may edit), the suggestions, and the buttons that
// ignore, add, change or take back. It closes itself, saying so, when the
// check is complete.
class SpellingDialog : public QDialog
{
    Q_OBJECT
public:
    // Shows the walk's current finding; the walk must have one.
    SpellingDialog(SpellingWalk *walk, QWidget *parent);

private:
    void show(bool advance);
    void changeWord(bool all);
    QString chosen() const;
    void addWord();

    SpellingWalk *m_walk;
    QLabel *m_heading;
    QTextEdit *m_sentence;
    QListWidget *m_suggestions;
    QPushButton *m_ignoreOnce;
    QPushButton *m_ignoreAll;
    QPushButton *m_add;
    QPushButton *m_change;
    QPushButton *m_changeAll;
    QPushButton *m_autoCorrect;
    QPushButton *m_undo;
    bool m_sentenceEdited = false;
};

} // namespace spelling
