/*
 * Answers every modal question from a first-in, first-out queue of typed answers and logs each
 * question, so a test can script dialogs without showing them. The constructor installs this host
 * as current and keeps the one it replaced; the destructor puts that one back, so nested hosts
 * must be destroyed in reverse order. The answer methods only queue answers. The four question
 * methods each log a Question first and then pop the front answer through take, which counts a
 * mismatch and falls back to a cancelled result. clear resets the queue, the log and the count
 * together.
 */
#include "platform/ScriptedUiHost.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QMetaProperty>

ScriptedUiHost::ScriptedUiHost() : m_previous(UiHost::setCurrent(this)) {}

ScriptedUiHost::~ScriptedUiHost()
{
    UiHost::setCurrent(m_previous);
}

void ScriptedUiHost::answerButton(QMessageBox::StandardButton button)
{
    m_answers.emplace_back(button);
}

void ScriptedUiHost::answerFile(const QString &fileName, const QString &selectedFilter)
{
    m_answers.emplace_back(FileAnswer{fileName, selectedFilter});
}

void ScriptedUiHost::answerFileCancelled()
{
    // An empty FileAnswer is the cancelled result, since a cancelled dialog's fileName is empty.
    m_answers.emplace_back(FileAnswer{});
}

void ScriptedUiHost::answerPassword(const QString &password)
{
    m_answers.emplace_back(std::optional<QString>(password));
}

void ScriptedUiHost::answerPasswordCancelled()
{
    // A disengaged optional is the cancelled password; take matches it by the variant's
    // alternative, not by its value.
    m_answers.emplace_back(std::optional<QString>());
}

void ScriptedUiHost::answerDialog(const DialogAnswer &answer)
{
    m_answers.emplace_back(answer);
}

QList<UiHost::Message> ScriptedUiHost::messages() const
{
    QList<Message> result;
    for (const Question &question : m_questions) {
        if (question.kind == Kind::Message)
            result.append(question.message);
    }
    return result;
}

void ScriptedUiHost::clear()
{
    m_answers.clear();
    m_questions.clear();
    m_unexpected = 0;
}

template<typename T> std::optional<T> ScriptedUiHost::take()
{
    // Only the front answer is looked at. An answer of the wrong kind is neither skipped nor
    // removed, so it stays for the next question of its own kind.
    if (m_answers.empty() || !std::holds_alternative<T>(m_answers.front())) {
        ++m_unexpected;
        qWarning("ScriptedUiHost: a question came without a matching answer");
        return std::nullopt;
    }
    T answer = std::get<T>(m_answers.front());
    m_answers.pop_front();
    return answer;
}

QMessageBox::StandardButton ScriptedUiHost::message(QWidget *, const Message &message)
{
    // The question is logged before it is answered, even when the single-button case below takes
    // nothing from the queue.
    m_questions.append({Kind::Message, message, {}, {}, {}, {}});
    // A single button is its own answer.
    const int buttons = message.buttons.toInt();
    // x & (x - 1) clears the lowest set bit, so it is zero only for a single flag: Ok alone
    // (0x400) gives 0x400 & 0x3FF == 0, while Ok|Cancel does not.
    if (buttons != 0 && (buttons & (buttons - 1)) == 0)
        return QMessageBox::StandardButton(buttons);
    // With no matching answer, the escape button stands for a box closed without a choice.
    return take<QMessageBox::StandardButton>().value_or(message.escapeButton);
}

UiHost::FileAnswer ScriptedUiHost::file(QWidget *, const FileQuestion &question)
{
    m_questions.append({Kind::File, {}, question, {}, {}, {}});
    return take<FileAnswer>().value_or(FileAnswer{});
}

std::optional<QString> ScriptedUiHost::password(QWidget *, const PasswordQuestion &question)
{
    m_questions.append({Kind::Password, {}, {}, question, {}, {}});
    // value_or(nullopt) turns a missing answer into the same result as a cancelled prompt.
    return take<std::optional<QString>>().value_or(std::nullopt);
}

int ScriptedUiHost::dialog(QDialog *dialog)
{
    m_questions.append({Kind::Dialog, {}, {}, {}, dialog->objectName(), dialog->windowTitle()});
    const std::optional<DialogAnswer> answer = take<DialogAnswer>();
    if (!answer)
        return QDialog::Rejected;
    dialog->setResult(QDialog::Rejected);
    for (const auto &[name, value] : answer->fields) {
        // findChild searches the whole widget tree under the dialog by object name, not just its
        // direct children.
        QWidget *field = dialog->findChild<QWidget *>(name);
        if (!field) {
            qWarning("ScriptedUiHost: the dialog %s has no field %s",
                     qPrintable(dialog->objectName()), qPrintable(name));
            // A missing field is counted, but the rest of the answer is still applied.
            ++m_unexpected;
            continue;
        }
        // An editable combo box takes typed text; others their user property.
        if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->isEditable())
            combo->setCurrentText(value.toString());
        else
            field->metaObject()->userProperty().write(field, value);
    }
    // Buttons are clicked only after every field is filled, in the order listed; an unknown name
    // is counted as unexpected.
    for (const QString &name : answer->clicks) {
        if (auto *button = dialog->findChild<QAbstractButton *>(name))
            button->click();
        else
            ++m_unexpected;
    }
    // accept() and reject() set the dialog's result, which is then read back as the answer.
    if (answer->accept)
        dialog->accept();
    else
        dialog->reject();
    return dialog->result();
}
