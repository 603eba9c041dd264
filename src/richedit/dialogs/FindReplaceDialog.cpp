/*
 * Builds the Find dialog, or the Replace dialog when `replace` is set, from saved SearchOptions
 * and reads them back in options(). Each action button runs through ask(), which checks the
 * options with TextSearch::problem and only then emits the matching request signal. Listeners
 * therefore never receive options that were refused. The dialog stays open while the work is done,
 * the caller reports back through setStatus(), and Close rejects.
 */
#include "FindReplaceDialog.h"

#include "DialogValues.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace richedit {

FindReplaceDialog::FindReplaceDialog(const SearchOptions &options, bool replace, QWidget *parent)
    : QDialog(parent), m_find(new QLineEdit(options.text, this)),
      m_replace(new QLineEdit(options.replacement, this)),
      m_matchCase(new QCheckBox(tr("Match &case"), this)),
      m_wholeWords(new QCheckBox(tr("Find &whole words only"), this)),
      m_regex(new QCheckBox(tr("Use regular e&xpressions"), this)),
      m_up(new QRadioButton(tr("&Up"), this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    m_find->setObjectName(QStringLiteral("findText"));
    m_replace->setObjectName(QStringLiteral("replaceText"));
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    m_wholeWords->setObjectName(QStringLiteral("wholeWords"));
    m_regex->setObjectName(QStringLiteral("regularExpression"));
    m_up->setObjectName(QStringLiteral("searchUp"));
    m_status->setObjectName(QStringLiteral("status"));
    m_matchCase->setChecked(options.matchCase);
    m_wholeWords->setChecked(options.wholeWords);
    m_regex->setChecked(options.regularExpression);
    auto *down = new QRadioButton(tr("&Down"), this);
    down->setObjectName(QStringLiteral("searchDown"));
    (options.backward ? m_up : down)->setChecked(true);

    auto *fields = new QFormLayout;
    fields->addRow(tr("Fi&nd what:"), m_find);
    auto *replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(m_replace);
    fields->addRow(replaceLabel, m_replace);
    // In Find mode the replacement row is hidden but still holds its starting text, so options()
    // hands back the saved replacement unchanged.
    replaceLabel->setVisible(replace);
    m_replace->setVisible(replace);

    auto *direction = new QGroupBox(tr("Direction"), this);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(down);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    auto *findNext = buttons->addButton(tr("&Find Next"), QDialogButtonBox::ActionRole);
    findNext->setObjectName(QStringLiteral("findNextButton"));
    // As the default button, Find Next is what Enter triggers from the fields.
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this,
            [this] { ask(&FindReplaceDialog::findNextRequested); });
    if (replace) {
        auto *one = buttons->addButton(tr("&Replace"), QDialogButtonBox::ActionRole);
        one->setObjectName(QStringLiteral("replaceButton"));
        connect(one, &QPushButton::clicked, this,
                [this] { ask(&FindReplaceDialog::replaceRequested); });
        auto *all = buttons->addButton(tr("Replace &All"), QDialogButtonBox::ActionRole);
        all->setObjectName(QStringLiteral("replaceAllButton"));
        connect(all, &QPushButton::clicked, this,
                [this] { ask(&FindReplaceDialog::replaceAllRequested); });
    }
    auto *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("closeButton"));
    // Close only rejects, because the actions have already been carried out through the signals.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(m_matchCase);
    left->addWidget(m_wholeWords);
    left->addWidget(m_regex);
    left->addWidget(direction);
    left->addWidget(m_status);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
    // The starting text is selected so that typing replaces it.
    m_find->selectAll();
    m_find->setFocus();
}

SearchOptions FindReplaceDialog::options() const
{
    SearchOptions o;
    o.text = m_find->text();
    o.replacement = m_replace->text();
    o.matchCase = m_matchCase->isChecked();
    o.wholeWords = m_wholeWords->isChecked();
    o.regularExpression = m_regex->isChecked();
    o.backward = m_up->isChecked();
    return o;
}

void FindReplaceDialog::setStatus(const QString &text)
{
    m_status->setText(text);
}

// Passing the signal as a member pointer lets all three buttons share one check. An empty problem
// string means the options can be searched.
void FindReplaceDialog::ask(void (FindReplaceDialog::*request)(const SearchOptions &))
{
    const SearchOptions o = options();
    if (const QString problem = TextSearch::problem(o); !problem.isEmpty()) {
        // Nothing is emitted on a problem, and focus goes back to the find field so the pattern
        // can be corrected.
        DialogValues::refuse(this, problem);
        m_find->setFocus();
        return;
    }
    emit(this->*request)(o);
}

} // namespace richedit
