/*
 * Writes numbers in PDF syntax by rounding the value to a fixed-point integer, writing its digits
 * backwards into a stack buffer, and appending them with a trailing space. Integers take the same
 * path with no decimals.
 */
#include "PdfSyntax.h"

#include <algorithm>
#include <cmath>

namespace richedit {

void PdfSyntax::number(QByteArray *out, qreal value, int decimals)
{
    static constexpr qint64 Scale[] = {1, 10, 100, 1000, 10000};
    decimals = std::clamp(decimals, 0, 4);
    qint64 scaled = std::llround(value * qreal(Scale[decimals]));
    // Digits of the fixed-point value, trailing zeros of the fraction left out.
    char buffer[32];
    char *end = buffer + sizeof buffer;
    char *p = end;
    *--p = ' ';
    const bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    bool digits = false;
    // Fraction digits come out lowest first and are skipped until a non-zero one appears: 1.50 at
    // 2 decimals is 150, written as "1.5 ".
    for (int d = 0; d < decimals; ++d) {
        const int digit = int(scaled % 10);
        scaled /= 10;
        if (digit != 0 || digits) {
            *--p = char('0' + digit);
            digits = true;
        }
    }
    if (digits)
        *--p = '.';
    do {
        *--p = char('0' + scaled % 10);
        scaled /= 10;
    } while (scaled > 0);
    if (negative && !(p[0] == '0' && p[1] == ' '))
        *--p = '-';
    out->append(p, end - p);
}

void PdfSyntax::integer(QByteArray *out, qint64 value)
{
    number(out, qreal(value), 0);
}

QByteArray PdfSyntax::hex(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

} // namespace richedit
