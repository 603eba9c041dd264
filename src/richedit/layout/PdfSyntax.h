#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace richedit {

// PDF's number syntax, written fast: content streams of long documents hold
// millions of numbers.
class PdfSyntax
{
public:
    // Appends the number with at most `decimals` decimals and a space.
    static void number(QByteArray *out, qreal value, int decimals = 2);
    // Appends an integer and a space.
    static void integer(QByteArray *out, qint64 value);
    // A byte array as hexadecimal digits, e.g. for a string <...>.
    static QByteArray hex(const QByteArray &bytes);
};

} // namespace richedit
