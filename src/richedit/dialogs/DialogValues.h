#pragma once

#include "platform/UiHost.h"

#include <QCheckBox>
#include <QWidget>

#include <optional>

namespace richedit {

// What the editor's dialogs share about values that may vary over the
// selection (empty: varies, leave it as each part has it) and about
// refusing a value.
namespace DialogValues {

// A check box for a value that may vary: half-checked until chosen.
inline QCheckBox *checkBox(const QString &caption, const char *name, std::optional<bool> value,
                           QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    if (value) {
        box->setChecked(*value);
    } else {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    }
    return box;
}

inline std::optional<bool> stateOf(const QCheckBox *box)
{
    if (box->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return box->isChecked();
}

// Forgets a value the user left as it started: only changes are applied.
template<typename T> void keepChange(std::optional<T> &now, const std::optional<T> &start)
{
    if (now == start)
        now.reset();
}

// Says why the dialog cannot take what was typed; the dialog stays open.
inline void refuse(QWidget *dialog, const QString &why)
{
    UiHost::Message m;
    m.title = dialog->windowTitle();
    m.icon = QMessageBox::Warning;
    m.text = why;
    UiHost::current().message(dialog, m);
}

} // namespace DialogValues
} // namespace richedit
