#pragma once

#include "richedit/model/Units.h"

#include <QLineEdit>

#include <optional>

namespace richedit {

// A length typed in the document's measurement unit, or in any unit named
// after the number: "2.5 cm", "12 pt", "1.5 in", "0.5\"", "30 mm". Empty
// stands for a value that varies over the selection.
class LengthEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LengthEdit(MeasurementUnit unit, QWidget *parent = nullptr);

    // Twips, nullopt for an empty box.
    void setTwips(std::optional<int> twips);
    // nullopt when empty; `ok` false when the text is no length.
    std::optional<int> twips(bool *ok = nullptr) const;

    // "2.5 cm" in twips; nullopt for text that is no length.
    static std::optional<int> parse(const QString &text, MeasurementUnit defaultUnit);
    static QString format(int twips, MeasurementUnit unit);

private:
    MeasurementUnit m_unit;
    // The value last set and the text showing it: an untouched box gives
    // back exactly that value, not its rounded text read again.
    std::optional<int> m_set;
    QString m_setText;
};

} // namespace richedit
