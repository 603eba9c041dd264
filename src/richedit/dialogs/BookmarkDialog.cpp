/*
 * Builds the bookmark dialog: a name box, the list of names, name or position sort buttons, and
 * Add, Delete, Go To and Close buttons. Picking a list entry copies it into the name box. The
 * action buttons work on that text and emit a request instead of closing the dialog. Add first
 * checks the name against isValidName, while Delete and Go To first resolve the text to a known
 * bookmark with chosen. After the bookmarks change, the owner passes the new list to setBookmarks,
 * and refresh then sorts and refills the list.
 */
#include "BookmarkDialog.h"

#include "DialogValues.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace richedit {

BookmarkDialog::BookmarkDialog(const QList<Entry> &bookmarks, QWidget *parent)
    : QDialog(parent), m_bookmarks(bookmarks), m_name(new QLineEdit(this)),
      m_list(new QListWidget(this)), m_byPosition(new QRadioButton(tr("&Location"), this))
{
    setObjectName(QStringLiteral("BookmarkDialog"));
    setWindowTitle(tr("Bookmark"));
    m_name->setObjectName(QStringLiteral("bookmarkName"));
    // 40 matches the length limit in isValidName.
    m_name->setMaxLength(40);
    m_list->setObjectName(QStringLiteral("bookmarks"));
    m_byPosition->setObjectName(QStringLiteral("sortByPosition"));
    auto *byName = new QRadioButton(tr("&Name"), this);
    byName->setObjectName(QStringLiteral("sortByName"));
    // Sorting by name is the default. Only m_byPosition is kept as a member, since refresh reads
    // just that button.
    byName->setChecked(true);
    // toggled fires on both check and uncheck. The two buttons are exclusive, so choosing either
    // sort makes m_byPosition toggle and re-sorts.
    connect(m_byPosition, &QRadioButton::toggled, this, &BookmarkDialog::refresh);
    // Choosing a row puts its name in the box, and the buttons act on the box's text.
    connect(m_list, &QListWidget::currentTextChanged, m_name, &QLineEdit::setText);

    auto *label = new QLabel(tr("&Bookmark name:"), this);
    label->setBuddy(m_name);
    auto *sort = new QGroupBox(tr("Sort by"), this);
    auto *sortLayout = new QHBoxLayout(sort);
    sortLayout->addWidget(byName);
    sortLayout->addWidget(m_byPosition);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    auto *add = buttons->addButton(tr("&Add"), QDialogButtonBox::ActionRole);
    add->setObjectName(QStringLiteral("addBookmark"));
    // Makes Enter trigger Add.
    add->setDefault(true);
    auto *remove = buttons->addButton(tr("&Delete"), QDialogButtonBox::ActionRole);
    remove->setObjectName(QStringLiteral("deleteBookmark"));
    auto *go = buttons->addButton(tr("&Go To"), QDialogButtonBox::ActionRole);
    go->setObjectName(QStringLiteral("goToBookmark"));
    auto *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString name = m_name->text().trimmed();
        // The name is trimmed before the check. A refused name gets an explanation and the focus
        // returns to the box.
        if (!isValidName(name)) {
            DialogValues::refuse(this, tr("“%1” cannot name a bookmark: a name starts with a letter and holds only "
                        "letters, digits and underscores, at most 40 of them.")
                         .arg(name));
            m_name->setFocus();
            return;
        }
        emit addRequested(name);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Does nothing when the typed text matches no bookmark.
        if (!chosen().isEmpty())
            emit deleteRequested(chosen());
    });
    connect(go, &QPushButton::clicked, this, [this] {
        if (!chosen().isEmpty())
            emit goToRequested(chosen());
    });

    auto *left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(m_name);
    left->addWidget(m_list, 1);
    left->addWidget(sort);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
    refresh();
    m_name->setFocus();
}

bool BookmarkDialog::isValidName(const QString &name)
{
    // Built once, on the first call. The anchors require the whole name to match: "Intro_2"
    // passes, while "2Intro" and "_a" fail on the first character. One letter plus up to 39 more
    // gives the 40-character limit.
    static const QRegularExpression rule(QStringLiteral("^\\p{L}[\\p{L}\\p{N}_]{0,39}$"));
    return rule.match(name).hasMatch();
}

void BookmarkDialog::setBookmarks(const QList<Entry> &bookmarks)
{
    m_bookmarks = bookmarks;
    refresh();
}

QString BookmarkDialog::chosen() const
{
    const QString typed = m_name->text().trimmed();
    // The match ignores case, the first match wins, and the stored spelling is returned, so typing
    // "intro" yields "Intro".
    for (const Entry &e : m_bookmarks) {
        if (e.name.compare(typed, Qt::CaseInsensitive) == 0)
            return e.name;
    }
    return QString();
}

void BookmarkDialog::refresh()
{
    // Sorts a copy so that m_bookmarks keeps the order it was given in.
    QList<Entry> sorted = m_bookmarks;
    const bool byPosition = m_byPosition->isChecked();
    std::sort(sorted.begin(), sorted.end(), [byPosition](const Entry &a, const Entry &b) {
        // Bookmarks at the same position fall back to name order. When sorting by name, positions
        // are ignored.
        return byPosition && a.position != b.position
                   ? a.position < b.position
                   : a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // Blocks the list's signals while it is cleared and refilled, so currentTextChanged does not
    // overwrite the name box with whatever row becomes current.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const Entry &e : sorted)
        m_list->addItem(e.name);
}

} // namespace richedit
