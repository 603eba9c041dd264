#pragma once

#include <QList>
#include <QStringView>

namespace spelling {

// A word of a paragraph to check.
struct WordSpan
{
    int start = 0;
    int length = 0;
    // A full stop follows: "např." is a word with it, not without.
    bool beforeDot = false;
    // The same word as the one before it, with only spaces between.
    bool repeated = false;

    int end() const { return start + length; }
    bool operator==(const WordSpan &) const = default;
};

// Splits a paragraph's text into the words spelling checks: letters with
// apostrophes between them and hyphenated compounds as one token. Numbers,
// tokens with digits, web and e-mail addresses and characters inside
// `skip` (hidden text, fields, text marked not to check) are left out.
class WordScanner
{
public:
    struct Range
    {
        int start = 0;
        int length = 0;
    };
    static QList<WordSpan> scan(QStringView text, const QList<Range> &skip = {});
};

} // namespace spelling
