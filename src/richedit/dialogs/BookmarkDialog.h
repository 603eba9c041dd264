#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace richedit {

// Bookmarks: add one at the selection under a name, delete one, or go to
// one, the list sorted by name or by where they stand. The buttons ask for
// the work through signals while the dialog stays open.
class BookmarkDialog : public QDialog
{
    Q_OBJECT
public:
    struct Entry
    {
        QString name;
        int position = 0; // where it starts, for sorting by position
    };

    explicit BookmarkDialog(const QList<Entry> &bookmarks, QWidget *parent = nullptr);
    void setBookmarks(const QList<Entry> &bookmarks);

    // Word's rule: a letter first, then letters, digits or underscores, at most 40.
    static bool isValidName(const QString &name);

signals:
    void addRequested(const QString &name);
    void deleteRequested(const QString &name);
    void goToRequested(const QString &name);

private:
    void refresh();
    QString chosen() const;

    QList<Entry> m_bookmarks;
    QLineEdit *m_name;
    QListWidget *m_list;
    QRadioButton *m_byPosition;
};

} // namespace richedit
