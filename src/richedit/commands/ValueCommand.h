#pragma once

#include "RichEditCommand.h"

#include <QVariant>

namespace richedit {

// A command that applies a value: a font name or size, a colour. The value
// is a property, so the ribbon's boxes and galleries bind to it by name
// without knowing the editor: they show `value`, set it to what the user
// chose and trigger the command, which applies it.
class ValueCommand : public RichEditCommand
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    // What a gallery calls its entry for no value ("Automatic", "No Color").
    Q_PROPERTY(QString automaticCaption READ automaticCaption CONSTANT)
public:
    using RichEditCommand::RichEditCommand;

    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value);
    virtual QString automaticCaption() const { return QString(); }

signals:
    void valueChanged();

private:
    QVariant m_value;
};

} // namespace richedit
