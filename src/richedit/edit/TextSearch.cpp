/*
 * Searches and replaces text across the stories of a RichEditDocument. storyOrder lists the main
 * story first, then headers, footers and text boxes. findNext walks that list from the start
 * point, in reverse when searching backward; findIn runs one QTextDocument::find in one story,
 * with a limit that ends the wrapped leg where the search began. Plain text is matched through
 * QTextDocument's own flags, a regular expression through the QRegularExpression patternOf builds.
 * findNext, matches and replaceAll first reject options that problem() reports on.
 */
#include "TextSearch.h"

#include "Editor.h"
#include "richedit/model/RichEditDocument.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace richedit {

namespace {

QTextDocument::FindFlags flagsOf(const SearchOptions &o)
{
    QTextDocument::FindFlags flags;
    if (o.matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (o.wholeWords)
        flags |= QTextDocument::FindWholeWords;
    if (o.backward)
        flags |= QTextDocument::FindBackward;
    return flags;
}

QRegularExpression patternOf(const SearchOptions &o)
{
    // Plain text is escaped to match literally; whole words wrap it in \b inside a non-capturing
    // group, so \1 to \9 still number the user's own captures.
    QString pattern = o.regularExpression ? o.text : QRegularExpression::escape(o.text);
    if (o.wholeWords)
        pattern = QStringLiteral("\\b(?:%1)\\b").arg(pattern);
    return QRegularExpression(pattern, o.matchCase ? QRegularExpression::NoPatternOption
                                                   : QRegularExpression::CaseInsensitiveOption);
}

QTextCursor find(const QTextDocument *story, const SearchOptions &o, int from)
{
    QTextDocument::FindFlags flags = flagsOf(o);
    if (o.regularExpression) {
        // Whole words are in the pattern itself.
        flags &= ~QTextDocument::FindWholeWords;
        return story->find(patternOf(o), from, flags);
    }
    return story->find(o.text, from, flags);
}

} // namespace

TextSearch::TextSearch(RichEditDocument *document) : m_document(document) {}

QString TextSearch::problem(const SearchOptions &options)
{
    if (options.text.isEmpty())
        return QCoreApplication::translate("TextSearch", "Type the text to find.");
    if (options.regularExpression) {
        // Only the user's text is compiled here; the whole-word wrapping that patternOf adds is
        // not part of the check.
        const QRegularExpression pattern(options.text);
        if (!pattern.isValid())
            return QCoreApplication::translate(
                       "TextSearch", "The pattern “%1” is not a regular expression: %2 at %3.")
                .arg(options.text, pattern.errorString())
                .arg(pattern.patternErrorOffset());
    }
    return QString();
}

QList<int> TextSearch::storyOrder() const
{
    // Each kind's stories follow in the order storyIds gives them.
    QList<int> order{MainStoryId};
    for (const StoryKind kind : {StoryKind::Header, StoryKind::Footer, StoryKind::TextBox}) {
        for (const int id : m_document->storyIds()) {
            if (m_document->storyKind(id) == kind)
                order.append(id);
        }
    }
    return order;
}

std::optional<DocumentRange> TextSearch::findIn(const SearchOptions &options, int story, int from,
                                                int limit) const
{
    const QTextDocument *doc = m_document->story(story);
    if (!doc)
        return std::nullopt;
    const QTextCursor c = find(doc, options, from);
    if (c.isNull() || !c.hasSelection())
        return std::nullopt;
    // `limit` keeps a wrapped search to the matches the first leg, from the
    // start point on, could not reach.
    if (limit >= 0 && (options.backward ? c.selectionStart() < limit : c.selectionStart() >= limit))
        return std::nullopt;
    return DocumentRange{story, c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

std::optional<TextSearch::Match> TextSearch::findNext(const SearchOptions &options,
                                                      DocumentPosition from) const
{
    if (!problem(options).isEmpty())
        return std::nullopt;
    QList<int> order = storyOrder();
    // Backward reverses the whole story order, so the stories are visited last to first.
    if (options.backward)
        std::reverse(order.begin(), order.end());
    qsizetype start = order.indexOf(from.story);
    // A start story missing from the list restarts at the first story in the order, at offset 0
    // forward and -1 backward.
    if (start < 0) {
        start = 0;
        from = {order.first(), options.backward ? -1 : 0};
    }
    // From the start point to the end of its story, the stories after it,
    // then round from the first story back to the start point.
    if (auto r = findIn(options, from.story, from.offset, -1))
        return Match{*r, false};
    const auto storyStart = [&](int story) {
        const QTextDocument *doc = m_document->story(story);
        // Backward legs start at the story's last position, forward ones at 0.
        return options.backward ? (doc ? doc->characterCount() - 1 : 0) : 0;
    };
    // i runs up to order.size() so the start story is visited once more, last, limited by
    // from.offset. Example: order [0, 5, 7] starting at 5: 7 unwrapped, then 0 and 5 both wrapped.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        const int story = order[(start + i) % order.size()];
        const bool wrapped = start + i >= order.size();
        const bool back = story == from.story && i == order.size();
        if (auto r = findIn(options, story, storyStart(story), back ? from.offset : -1))
            return Match{*r, wrapped};
    }
    return std::nullopt;
}

bool TextSearch::matches(const SearchOptions &options, const DocumentRange &range) const
{
    // An empty range is never a match.
    if (range.length <= 0 || !problem(options).isEmpty())
        return false;
    SearchOptions forward = options;
    // A forward search from range.start finds the first match at or after it; the range matches
    // only when that match is exactly the range.
    forward.backward = false;
    const auto r = findIn(forward, range.story, range.start, -1);
    return r && *r == range;
}

QString TextSearch::replacementFor(const SearchOptions &options, const DocumentRange &range) const
{
    // Without a regular expression the replacement is used as written.
    if (!options.regularExpression)
        return options.replacement;
    QTextCursor c(m_document->story(range.story));
    c.setPosition(range.start);
    c.setPosition(range.end(), QTextCursor::KeepAnchor);
    // The matched text is matched again on its own to get its captures; a group the pattern lacks
    // gives an empty string.
    const QRegularExpressionMatch m = patternOf(options).match(c.selectedText());
    QString out = options.replacement;
    for (int i = 9; i >= 1; --i)
        out.replace(QStringLiteral("\\%1").arg(i), m.captured(i));
    return out;
}

int TextSearch::replaceAll(const SearchOptions &options, Editor &editor) const
{
    if (!problem(options).isEmpty())
        return 0;
    SearchOptions forward = options;
    forward.backward = false;
    int count = 0;
    // All stories change inside one document edit, so the whole replacement is one undo step.
    m_document->beginEdit(QCoreApplication::translate("TextSearch", "Replace All"));
    for (const int story : storyOrder()) {
        QTextDocument *doc = m_document->story(story);
        int from = 0;
        for (;;) {
            QTextCursor c = find(doc, forward, from);
            if (c.isNull() || !c.hasSelection())
                break;
            const QString with = replacementFor(
                forward, {story, c.selectionStart(), c.selectionEnd() - c.selectionStart()});
            // The replacement takes the format of the text it replaces.
            QTextCursor first(doc);
            // QTextCursor::charFormat gives the format of the character before the position, so
            // start + 1 reads the first matched character's format.
            first.setPosition(c.selectionStart() + 1);
            // insertText replaces the selected match, and the search resumes after the inserted
            // text, so a replacement that contains the search text, such as a to aa, is not
            // matched again.
            c.insertText(with, first.charFormat());
            from = c.position();
            ++count;
        }
    }
    m_document->endEdit();
    editor.endTypingRun();
    return count;
}

} // namespace richedit
