/*
 * Checks and repairs the text that is written to files. cleanRun measures the longest allowed run
 * starting at an index. needsCleaning tests whether that run covers the whole text. clean
 * alternates between copying runs and handling one rejected code unit, which it replaces or drops.
 * The public functions copy only when cleaning is needed.
 */
#include "CleanText.h"

namespace formats {

// The length of the run of characters from `i` that may stand in a file:
// allowed characters and whole surrogate pairs.
static qsizetype cleanRun(QStringView text, qsizetype i)
{
    const qsizetype from = i;
    const qsizetype n = text.size();
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (isAllowedText(c)) {
            ++i;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            i += 2;
        } else {
            break;
        }
    }
    return i - from;
}

bool needsCleaning(QStringView text)
{
    return cleanRun(text, 0) != text.size();
}

static QString clean(QStringView text, bool replace)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype run = cleanRun(text, i);
        out += text.sliced(i, run);
        i += run;
        if (i < text.size()) {
            if (replace)
                out += QChar::ReplacementCharacter;
            // Exactly one code unit is skipped, so "a", U+D800, "b" becomes "a", U+FFFD, "b" for
            // text and "ab" for names.
            ++i;
        }
    }
    return out;
}

QString cleanText(const QString &text)
{
    return needsCleaning(text) ? clean(text, true) : text;
}

QString cleanText(QStringView text)
{
    return needsCleaning(text) ? clean(text, true) : text.toString();
}

QString cleanName(const QString &name)
{
    return needsCleaning(name) ? clean(name, false) : name;
}

} // namespace formats
