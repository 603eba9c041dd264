/*
 * Turns one paragraph's text into the spans that spelling checks. QTextBoundaryFinder proposes
 * word items, and each item is trimmed to its letters, digits and marks. An item that follows a
 * hyphen ending the previous span is merged into that span. A second pass trims edge apostrophes
 * and drops spans that are too long, contain a digit, have no letter, overlap a skip range or sit
 * in an address; it then sets beforeDot.
 */
#include "WordScanner.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace spelling {

namespace {

// Spans longer than this are dropped, not checked.
constexpr int MaxWordLength = 100;

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

bool isHyphen(QChar c)
{
    return c == u'-' || c == QChar(0x2011);
}

bool isWordChar(QChar c)
{
    // Marks count as word characters so that combining accents stay inside the word.
    return c.isLetterOrNumber() || c.isMark();
}

// The text between spaces holding `pos` looks like a web or e-mail address.
bool inAddress(QStringView text, int from, int to)
{
    while (from > 0 && !text[from - 1].isSpace())
        --from;
    while (to < text.size() && !text[to].isSpace())
        ++to;
    const QStringView chunk = text.mid(from, to - from);
    return chunk.contains(u'@') || chunk.contains(QLatin1String("://")) ||
           chunk.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

} // namespace

QList<WordSpan> WordScanner::scan(QStringView text, const QList<Range> &skip)
{
    QList<WordSpan> words;
    const QString copy = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, copy);
    for (int pos = int(finder.toNextBoundary()), previous = 0; pos >= 0;
         previous = pos, pos = int(finder.toNextBoundary())) {
        // Only boundaries that end an item close a candidate, which runs from the previous
        // boundary to here.
        if (!(finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
            continue;
        int s = previous;
        int e = pos;
        // The finder's items include punctuation; keep letter runs only.
        while (s < e && !isWordChar(text[s]))
            ++s;
        while (e > s && !isWordChar(text[e - 1]))
            --e;
        if (s >= e)
            continue;
        // Join "x-y" compounds: this item starts right after a hyphen that
        // ends the previous word.
        if (!words.isEmpty() && s >= 1 && isHyphen(text[s - 1]) && words.last().end() == s - 1) {
            words.last().length = e - words.last().start;
            continue;
        }
        words.append({s, e - s, false, false});
    }

    QList<WordSpan> out;
    out.reserve(words.size());
    for (WordSpan w : std::as_const(words)) {
        // Apostrophes count only between letters.
        while (w.length > 0 && isApostrophe(text[w.start])) {
            ++w.start;
            --w.length;
        }
        while (w.length > 0 && isApostrophe(text[w.end() - 1]))
            --w.length;
        if (w.length <= 0 || w.length > MaxWordLength)
            continue;
        const QStringView word = text.mid(w.start, w.length);
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        if (!std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        // Half-open overlap: a skip range {3, 2} covers 3 and 4, so a word [4, 8) is dropped.
        if (std::any_of(skip.begin(), skip.end(), [&](const Range &r) {
                return r.start < w.end() && w.start < r.start + r.length;
            }))
            continue;
        if (inAddress(text, w.start, w.end()))
            continue;
        // Only the next character is looked at; repeated is left false here.
        w.beforeDot = w.end() < text.size() && text[w.end()] == u'.';
        out.append(w);
    }
    return out;
}

} // namespace spelling
