/*
 * Shows a spelling dialog that drives a SpellingWalk. Each button calls one walk action, and
 * show(true) then moves to the next finding and redraws, or closes the dialog when none is left.
 * The constructor calls show(false), which reads current(), so the walk must already stand on a
 * finding. If the user edited the sentence, Change sends that text instead of the chosen
 * suggestion.
 */
#include "SpellingDialog.h"

#include "SpellingWalk.h"
#include "platform/UiHost.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace spelling {

SpellingDialog::SpellingDialog(SpellingWalk *walk, QWidget *parent) : QDialog(parent), m_walk(walk)
{
    setObjectName(QStringLiteral("spellingDialog"));
    setWindowTitle(tr("Spelling"));
    auto *grid = new QGridLayout(this);
    m_heading = new QLabel(this);
    m_sentence = new QTextEdit(this);
    m_sentence->setObjectName(QStringLiteral("sentence"));
    m_sentence->setAcceptRichText(false);
    m_sentence->setTabChangesFocus(true);
    // Five text lines tall, whatever the font.
    m_sentence->setFixedHeight(m_sentence->fontMetrics().lineSpacing() * 5);
    // The heading's mnemonic ("&word" or "&Not") moves focus to the sentence.
    m_heading->setBuddy(m_sentence);
    auto *suggestionsLabel = new QLabel(tr("Suggestio&ns:"), this);
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("suggestions"));
    suggestionsLabel->setBuddy(m_suggestions);

    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With autoDefault off on every button, Enter presses only Change, the one default.
        b->setAutoDefault(false);
        return b;
    };
    m_ignoreOnce = button(tr("&Ignore Once"), "ignoreOnce");
    m_ignoreAll = button(tr("I&gnore All"), "ignoreAll");
    m_add = button(tr("&Add to Dictionary"), "addToDictionary");
    m_change = button(tr("&Change"), "change");
    m_changeAll = button(tr("Change A&ll"), "changeAll");
    m_autoCorrect = button(tr("AutoCo&rrect"), "autoCorrect");
    m_undo = button(tr("&Undo Last"), "undoLast");
    QPushButton *close = button(tr("Close"), "close");
    m_change->setDefault(true);

    auto *top = new QVBoxLayout;
    for (QPushButton *b : {m_ignoreOnce, m_ignoreAll, m_add})
        top->addWidget(b);
    top->addStretch();
    auto *bottom = new QVBoxLayout;
    for (QPushButton *b : {m_change, m_changeAll, m_autoCorrect})
        bottom->addWidget(b);
    bottom->addStretch();
    auto *foot = new QHBoxLayout;
    foot->addWidget(m_undo);
    foot->addStretch();
    foot->addWidget(close);
    grid->addWidget(m_heading, 0, 0);
    grid->addWidget(m_sentence, 1, 0);
    grid->addLayout(top, 1, 1);
    grid->addWidget(suggestionsLabel, 2, 0);
    grid->addWidget(m_suggestions, 3, 0);
    grid->addLayout(bottom, 3, 1);
    grid->addLayout(foot, 4, 0, 1, 2);

    connect(m_ignoreOnce, &QPushButton::clicked, this, [this] {
        m_walk->ignoreOnce();
        show(true);
    });
    connect(m_ignoreAll, &QPushButton::clicked, this, [this] {
        m_walk->ignoreAll();
        show(true);
    });
    connect(m_add, &QPushButton::clicked, this, &SpellingDialog::addWord);
    connect(m_change, &QPushButton::clicked, this, [this] { changeWord(false); });
    connect(m_changeAll, &QPushButton::clicked, this, [this] { changeWord(true); });
    connect(m_autoCorrect, &QPushButton::clicked, this, [this] {
        m_walk->autoCorrect(chosen());
        show(true);
    });
    connect(m_undo, &QPushButton::clicked, this, [this] {
        m_walk->undoLast();
        show(true);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // setHtml() in show() also fires textChanged; show() resets the flag right after, so only the
    // user's edits count.
    connect(m_sentence, &QTextEdit::textChanged, this, [this] { m_sentenceEdited = true; });
    // A double-click acts like Change with that suggestion.
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this] { changeWord(false); });
    show(false);
}

QString SpellingDialog::chosen() const
{
    const QListWidgetItem *item = m_suggestions->currentItem();
    // The disabled "(no suggestions)" placeholder yields an empty string.
    return item && (item->flags() & Qt::ItemIsEnabled) ? item->text() : QString();
}

void SpellingDialog::changeWord(bool all)
{
    const SpellingWalk::Finding &f = *m_walk->current();
    if (m_sentenceEdited) {
        // An edited sentence replaces the whole sentence, even for Change All.
        m_walk->changeSentence(m_sentence->toPlainText());
    } else {
        const QString to = chosen();
        // An empty choice does nothing unless the finding is a repeat. A repeat's list is empty,
        // so Delete passes an empty replacement.
        if (to.isEmpty() && !f.repeated)
            return;
        if (all)
            m_walk->changeAll(to);
        else
            m_walk->change(to);
    }
    show(true);
}

void SpellingDialog::addWord()
{
    QString error;
    const bool known = m_walk->addToDictionary(&error);
    // The error is shown even when the word was kept, as when the list could not be saved.
    if (!error.isEmpty()) {
        UiHost::Message m;
        m.title = windowTitle();
        m.icon = QMessageBox::Warning;
        m.text = error;
        UiHost::current().message(this, m);
    }
    // A refused word keeps the dialog on the same finding.
    if (known)
        show(true);
}

void SpellingDialog::show(bool advance)
{
    // When the walk has no next finding, accept() closes the dialog after the message.
    if (advance && !m_walk->next()) {
        UiHost::Message m;
        m.title = windowTitle();
        m.icon = QMessageBox::Information;
        m.text = tr("The spelling check is complete.");
        UiHost::current().message(this, m);
        accept();
        return;
    }
    const SpellingWalk::Finding &f = *m_walk->current();
    m_heading->setText(f.repeated ? tr("Repeated &word:") : tr("&Not in Dictionary:"));
    // The sentence with the word in red.
    const int at = f.start - f.sentenceStart;
    m_sentence->setHtml((f.sentence.left(at).toHtmlEscaped() +
                         QLatin1String("<span style=\"color:#d00000\">") +
                         f.sentence.mid(at, f.length).toHtmlEscaped() + QLatin1String("</span>") +
                         f.sentence.mid(at + f.length).toHtmlEscaped()));
    m_sentenceEdited = false;
    m_suggestions->clear();
    if (f.repeated) {
        m_change->setText(tr("&Delete"));
    } else {
        m_change->setText(tr("&Change"));
        m_suggestions->addItems(f.suggestions);
        if (f.suggestions.isEmpty()) {
            auto *none = new QListWidgetItem(tr("(no suggestions)"), m_suggestions);
            none->setFlags(Qt::NoItemFlags);
        } else {
            m_suggestions->setCurrentRow(0);
        }
    }
    // Repeats allow only Delete and Ignore Once, while Change All and AutoCorrect also need a
    // suggestion.
    m_ignoreAll->setEnabled(!f.repeated);
    m_add->setEnabled(!f.repeated);
    m_changeAll->setEnabled(!f.repeated && !f.suggestions.isEmpty());
    m_autoCorrect->setEnabled(!f.repeated && !f.suggestions.isEmpty());
    m_undo->setEnabled(m_walk->canUndo());
}

} // namespace spelling
