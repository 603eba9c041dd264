#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace richedit {

// Hyperlink: the text to display, where the link leads (a web page, an
// e-mail address, a file, or a bookmark of this document) and its screen
// tip. "Remove Link" makes the link at the caret plain text again.
class HyperlinkDialog : public QDialog
{
    Q_OBJECT
public:
    struct Values
    {
        QString text;
        QString address; // "#name" for a bookmark
        QString tip;
    };

    HyperlinkDialog(const Values &values, const QStringList &bookmarks, bool editing,
                    QWidget *parent = nullptr);

    Values values() const;
    bool removeRequested() const { return m_remove; }
    void accept() override;

    // What a typed address means: "www..." a web page, "name@host" an
    // e-mail address, a path an existing file.
    static QString normalized(const QString &address);

private:
    QLineEdit *m_text;
    QLineEdit *m_address;
    QComboBox *m_bookmark;
    QLineEdit *m_tip;
    bool m_remove = false;
};

} // namespace richedit
