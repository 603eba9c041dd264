/*
 * Converts lengths between twips and text for a line edit in a given measurement unit. setTwips
 * formats a value and remembers both the value and the text it produced. twips() hands that exact
 * value back while the text is unchanged, and otherwise parses the text. parse accepts an optional
 * unit after the number and falls back to the box's own unit.
 */
#include "LengthEdit.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace richedit {

namespace {

// The suffix that format() appends. The Document unit gets none, and so does any value the switch
// does not list.
QString suffixOf(MeasurementUnit unit)
{
    switch (unit) {
    case MeasurementUnit::Inch:
        return QStringLiteral("\"");
    case MeasurementUnit::Millimeter:
        return QStringLiteral(" mm");
    case MeasurementUnit::Centimeter:
        return QStringLiteral(" cm");
    case MeasurementUnit::Point:
        return QStringLiteral(" pt");
    case MeasurementUnit::Document:
        break;
    }
    return QString();
}

} // namespace

LengthEdit::LengthEdit(MeasurementUnit unit, QWidget *parent) : QLineEdit(parent), m_unit(unit) {}

void LengthEdit::setTwips(std::optional<int> twips)
{
    setText(twips ? format(*twips, m_unit) : QString());
    m_set = twips;
    // The remembered text is read back from the box after setText rather than taken from the
    // formatted string, so the later comparison is against exactly what is displayed.
    m_setText = text();
}

std::optional<int> LengthEdit::twips(bool *ok) const
{
    if (ok)
        *ok = true;
    if (text().trimmed().isEmpty())
        return std::nullopt;
    // An untouched box returns the stored twips, not its two-decimal text parsed again. Otherwise
    // an odd twip count would drift on every open-and-OK.
    if (m_set && text() == m_setText)
        return m_set;
    const std::optional<int> value = parse(text(), m_unit);
    if (ok)
        *ok = value.has_value();
    return value;
}

std::optional<int> LengthEdit::parse(const QString &text, MeasurementUnit defaultUnit)
{
    // Takes an optional sign and digits with at most one '.' or ',' separator, which must be
    // followed by a digit. "2,5 cm" is read as 2.5 and "1." does not match. Any word that starts
    // with "in" means inches.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([-+]?[0-9]*[.,]?[0-9]+)\\s*(\"|in|inch|inches|cm|mm|pt|pi)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString number = m.captured(1);
    number.replace(u',', u'.');
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const QString unit = m.captured(2).toLower();
    double perUnit = twipsPerUnit(defaultUnit);
    if (unit == u"\"" || unit.startsWith(u"in"))
        perUnit = twipsPerUnit(MeasurementUnit::Inch);
    else if (unit == u"cm")
        perUnit = twipsPerUnit(MeasurementUnit::Centimeter);
    else if (unit == u"mm")
        perUnit = twipsPerUnit(MeasurementUnit::Millimeter);
    else if (unit == u"pt")
        perUnit = twipsPerUnit(MeasurementUnit::Point);
    else if (unit == u"pi")
        perUnit = 12 * twipsPerUnit(MeasurementUnit::Point);
    const double twips = value * perUnit;
    // Anything beyond 316800 twips either way is refused, which also keeps the rounded result well
    // inside int.
    if (std::abs(twips) > 31680 * 10)
        return std::nullopt;
    return int(std::lround(twips));
}

QString LengthEdit::format(int twips, MeasurementUnit unit)
{
    const double value = fromTwips(twips, unit);
    // Rounds to two decimals, then 'g' drops trailing zeros: 2.5 prints as "2.5" and 3.0 prints as
    // "3".
    return QString::number(std::round(value * 100) / 100, 'g', 6) + suffixOf(unit);
}

} // namespace richedit
