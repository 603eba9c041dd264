#pragma once

#include "richedit/edit/TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace richedit {

// Find and Replace: what to look for and how, with buttons that act on the
// document while the dialog stays open. It holds no document: its buttons
// ask for the work through signals, and a bad pattern is refused here with
// a message before any search starts.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    FindReplaceDialog(const SearchOptions &options, bool replace, QWidget *parent = nullptr);

    SearchOptions options() const;
    // A line under the fields: where the search went, what it replaced.
    void setStatus(const QString &text);

signals:
    void findNextRequested(const SearchOptions &options);
    void replaceRequested(const SearchOptions &options);
    void replaceAllRequested(const SearchOptions &options);

private:
    // Emits `request` with the options when they can be searched for.
    void ask(void (FindReplaceDialog::*request)(const SearchOptions &));

    QLineEdit *m_find;
    QLineEdit *m_replace;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWords;
    QCheckBox *m_regex;
    QRadioButton *m_up;
    QLabel *m_status;
};

} // namespace richedit
