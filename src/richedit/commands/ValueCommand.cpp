/*
 * Stores the command's value and emits valueChanged only when the value or its type changes.
 */
#include "ValueCommand.h"

namespace richedit {

void ValueCommand::setValue(const QVariant &value)
{
    if (value == m_value && value.typeId() == m_value.typeId())
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace richedit
