#pragma once

#include "richedit/model/DocumentPosition.h"

#include <QString>

#include <optional>

namespace richedit {

class Editor;
class RichEditDocument;

// What to look for and how.
struct SearchOptions
{
    QString text;
    QString replacement;
    bool matchCase = false;
    bool wholeWords = false;
    // The text is a regular expression; the replacement may name its
    // captures as \1 to \9.
    bool regularExpression = false;
    bool backward = false;
};

// Finds text through the whole document: the main text, then the headers
// and footers, then the text boxes, wrapping round to where it started.
class TextSearch
{
public:
    explicit TextSearch(RichEditDocument *document);

    // Why the options cannot be searched for (an empty text, a pattern
    // that does not compile), or an empty string.
    static QString problem(const SearchOptions &options);

    struct Match
    {
        DocumentRange range;
        // The search passed the end (or the start, backward) to find it.
        bool wrapped = false;
    };
    // The next match after `from` (before it, backward); nullopt when the
    // whole document holds none.
    std::optional<Match> findNext(const SearchOptions &options, DocumentPosition from) const;
    // Whether the range is exactly a match.
    bool matches(const SearchOptions &options, const DocumentRange &range) const;
    // Replaces every match in every story as one undo step; the count.
    int replaceAll(const SearchOptions &options, Editor &editor) const;
    // The replacement for one matched range.
    QString replacementFor(const SearchOptions &options, const DocumentRange &range) const;

private:
    QList<int> storyOrder() const;
    std::optional<DocumentRange> findIn(const SearchOptions &options, int story, int from,
                                        int limit) const;

    RichEditDocument *m_document;
};

} // namespace richedit
