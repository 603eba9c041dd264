#pragma once

#include "platform/UiHost.h"

#include <QList>
#include <QVariant>

#include <deque>
#include <variant>

// UiHost for tests: answers questions from a queue, in order, and records every question
// asked, so a test drives dialogs without showing them. While it lives it is the current
// host; the one it replaced comes back when it is destroyed.
//
// A dialog of the program's own is answered by filling its fields (each widget named by its
// object name takes the value through its user property: a line edit's text, a check box's
// state, a spin box's value, a combo box's text), clicking its buttons by name, then
// accepting or cancelling it, as a user would; the answer is the dialog's result.
//
// A message box with a single button is answered with that button without taking an answer
// from the queue (error and plain boxes have nothing to choose). A question whose next answer
// is missing or of another kind counts as unexpected and is answered as if cancelled.
class ScriptedUiHost : public UiHost
{
public:
    enum class Kind
    {
        Message,
        File,
        Password,
        Dialog
    };

    struct DialogAnswer
    {
        QList<std::pair<QString, QVariant>> fields;
        // Buttons clicked, in order, after the fields are filled.
        QStringList clicks;
        bool accept = true;
    };

    struct Question
    {
        Kind kind = Kind::Message;
        Message message;
        FileQuestion file;
        PasswordQuestion password;
        // The object name of the dialog shown, and its title.
        QString dialog;
        QString dialogTitle;
    };

    ScriptedUiHost();
    ~ScriptedUiHost() override;

    void answerButton(QMessageBox::StandardButton button);
    void answerFile(const QString &fileName, const QString &selectedFilter = QString());
    void answerFileCancelled();
    void answerPassword(const QString &password);
    void answerPasswordCancelled();
    void answerDialog(const DialogAnswer &answer);

    const QList<Question> &questions() const { return m_questions; }
    // The messages asked, in order; the commonest check in widget tests.
    QList<Message> messages() const;
    qsizetype pendingAnswers() const { return qsizetype(m_answers.size()); }
    int unexpectedQuestions() const { return m_unexpected; }
    void clear();

    QMessageBox::StandardButton message(QWidget *parent, const Message &message) override;
    FileAnswer file(QWidget *parent, const FileQuestion &question) override;
    std::optional<QString> password(QWidget *parent, const PasswordQuestion &question) override;
    int dialog(QDialog *dialog) override;

private:
    using Answer =
        std::variant<QMessageBox::StandardButton, FileAnswer, std::optional<QString>, DialogAnswer>;

    template<typename T> std::optional<T> take();

    std::deque<Answer> m_answers;
    QList<Question> m_questions;
    int m_unexpected = 0;
    UiHost *m_previous = nullptr;
};
