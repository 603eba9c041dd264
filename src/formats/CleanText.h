#pragma once

#include <QString>
#include <QStringView>

namespace formats {

// Every string the writers put into a file passes through one of these, so
// that text which came from a damaged file (a lone UTF-16 surrogate, a
// control character, U+FFFE) can never make the written file ill-formed.
// Allowed are tab, line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD
// and whole surrogate pairs: the characters of XML 1.0.

// True when `c` may stand alone in the text of a written file.
inline bool isAllowedText(char16_t c)
{
    return (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD) || c == u'\t' || c == u'\n' ||
           c == u'\r';
}

// Text: each character that may not stand in a file becomes U+FFFD.
// Returns `text` itself (shared, no copy) when it is clean.
QString cleanText(const QString &text);
QString cleanText(QStringView text);
// A name that must stay valid (style ids, bookmark names): such characters
// are dropped.
QString cleanName(const QString &name);
// Whether cleanText() would change `text`.
bool needsCleaning(QStringView text);

} // namespace formats
