/*
 * Runs each UiHost request as a modal Qt dialog through exec, so the caller waits for the user's
 * answer. It offers message boxes, optionally centred on their screen, file choosers, password
 * prompts and caller-built dialogs. Each method turns the dialog's outcome into the UiHost answer
 * type, giving an empty or absent answer on cancel.
 */
#include "platform/QtUiHost.h"

#include <QDialog>

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>

#include <memory>

namespace {

// QDialog places a box over the active window; this one goes to the middle of its screen,
// once its final size is known, just before it appears.
class ScreenCentredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    // The base handler runs first so the frame geometry is final; the frame is then centred in the
    // screen's available area.
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QRect frame = frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        move(frame.topLeft());
    }
};

} // namespace

QMessageBox::StandardButton QtUiHost::message(QWidget *parent, const Message &message)
{
    // The owner deletes whichever box type was made when the method returns.
    std::unique_ptr<QMessageBox> owner;
    if (message.centredOnScreen)
        owner = std::make_unique<ScreenCentredMessageBox>(parent);
    else
        owner = std::make_unique<QMessageBox>(parent);
    QMessageBox &box = *owner;
    box.setWindowTitle(message.title);
    // Windows message boxes break lines at a carriage return too; so do we.
    QString text = message.text;
    // CRLF must be replaced before lone CRs: "a\r\nb" becomes "a\nb", while the reverse order
    // would give "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    box.setText(text);
    box.setIcon(message.icon);
    box.setStandardButtons(message.buttons);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (message.escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(message.escapeButton);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    // Closing the box without a button gives NoButton; the escape button is reported instead, and
    // it may itself be NoButton.
    if (clicked == QMessageBox::NoButton)
        return message.escapeButton;
    return clicked;
}

UiHost::FileAnswer QtUiHost::file(QWidget *parent, const FileQuestion &question)
{
    QFileDialog dialog(parent, question.caption, question.directory);
    const bool save = question.mode == FileQuestion::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving allows a new file name, while opening needs an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(question.filters);
    if (!question.selectedFilter.isEmpty())
        dialog.selectNameFilter(question.selectedFilter);
    dialog.setDefaultSuffix(question.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

std::optional<QString> QtUiHost::password(QWidget *parent, const PasswordQuestion &question)
{
    bool accepted = false;
    QString text = QInputDialog::getText(parent, question.title, question.label,
                                         QLineEdit::Password, QString(), &accepted);
    // Cancel gives nullopt, so it differs from an accepted empty password.
    if (!accepted)
        return std::nullopt;
    return text;
}

int QtUiHost::dialog(QDialog *dialog)
{
    return dialog->exec();
}
