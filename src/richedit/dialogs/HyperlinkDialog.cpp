/*
 * Edits a link's display text, target and screen tip. The target is either a typed address or a
 * bookmark in the document, stored as "#" followed by the bookmark's name. The constructor splits
 * a starting address into those two fields, values() joins them back and normalizes a typed
 * address, and accept() insists on one of them. When editing, a Remove Link button accepts with
 * m_remove set.
 */
#include "HyperlinkDialog.h"

#include "DialogValues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace richedit {

HyperlinkDialog::HyperlinkDialog(const Values &values, const QStringList &bookmarks, bool editing,
                                 QWidget *parent)
    : QDialog(parent), m_text(new QLineEdit(values.text, this)), m_address(new QLineEdit(this)),
      m_bookmark(new QComboBox(this)), m_tip(new QLineEdit(values.tip, this))
{
    setObjectName(QStringLiteral("HyperlinkDialog"));
    setWindowTitle(editing ? tr("Edit Hyperlink") : tr("Insert Hyperlink"));
    m_text->setObjectName(QStringLiteral("displayText"));
    m_address->setObjectName(QStringLiteral("address"));
    m_bookmark->setObjectName(QStringLiteral("bookmark"));
    m_tip->setObjectName(QStringLiteral("screenTip"));
    // Entry 0, "(none)", means no bookmark; values() and accept() test for an index above 0.
    m_bookmark->addItem(tr("(none)"));
    m_bookmark->addItems(bookmarks);
    // A "#" address selects the bookmark of that name and leaves the address field empty.
    if (values.address.startsWith(u'#'))
        m_bookmark->setCurrentText(values.address.mid(1));
    else
        m_address->setText(values.address);
    m_address->setPlaceholderText(tr("https://..., name@example.com or a file"));

    auto *form = new QFormLayout;
    form->addRow(tr("&Text to display:"), m_text);
    form->addRow(tr("&Address:"), m_address);
    form->addRow(tr("Place in this &document:"), m_bookmark);
    form->addRow(tr("Screen ti&p:"), m_tip);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (editing) {
        auto *remove = buttons->addButton(tr("&Remove Link"), QDialogButtonBox::ResetRole);
        remove->setObjectName(QStringLiteral("removeLink"));
        // Calls the base accept() directly, so removing a link needs no target.
        connect(remove, &QPushButton::clicked, this, [this] {
            m_remove = true;
            QDialog::accept();
        });
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &HyperlinkDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    (values.text.isEmpty() ? m_text : m_address)->setFocus();
}

QString HyperlinkDialog::normalized(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty() || a.startsWith(u'#'))
        return a;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A mail address has one "@", no spaces or slashes, and a dot somewhere after the "@".
    static const QRegularExpression mail(QStringLiteral("^[^@\\s/]+@[^@\\s/]+\\.[^@\\s/]+$"));
    if (mail.match(a).hasMatch())
        return QStringLiteral("mailto:") + a;
    // A Windows drive letter looks like a scheme; an existing path is a file.
    if (QFileInfo::exists(a))
        return QUrl::fromLocalFile(QFileInfo(a).absoluteFilePath()).toString();
    if (scheme.match(a).hasMatch())
        return a;
    if (a.startsWith(QLatin1String("www."), Qt::CaseInsensitive) || a.contains(u'.'))
        return QStringLiteral("http://") + a;
    return a;
}

HyperlinkDialog::Values HyperlinkDialog::values() const
{
    Values v;
    // A chosen bookmark wins over a typed address.
    v.address = m_bookmark->currentIndex() > 0 ? u'#' + m_bookmark->currentText()
                                               : normalized(m_address->text());
    // Empty display text falls back to the address as typed (trimmed but not normalized), then to
    // the bookmark's name.
    v.text = m_text->text().isEmpty() ? m_address->text().trimmed() : m_text->text();
    if (v.text.isEmpty())
        v.text = m_bookmark->currentText();
    v.tip = m_tip->text();
    return v;
}

void HyperlinkDialog::accept()
{
    // Refused only when there is neither a typed address nor a bookmark.
    if (m_address->text().trimmed().isEmpty() && m_bookmark->currentIndex() <= 0) {
        DialogValues::refuse(this, tr("Type an address or choose a place in this document."));
        m_address->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace richedit
