#pragma once

#include <QList>
#include <QTextBlock>
#include <QTextLayout>

namespace richedit {

class RichEditDocument;

// How tracked changes show on the page: inserted text underlined, deleted
// text struck through, each author's changes in a colour of their own, as
// word processors show changes still to be reviewed. The marks are display
// formats over the text, never part of its formatting.
class RevisionMarks
{
public:
    // The marks over the block's runs of tracked changes; empty when it has none.
    static QList<QTextLayout::FormatRange> formats(const RichEditDocument &model,
                                                   const QTextBlock &block);
    // `format` with the marks of the change its run belongs to, if any.
    static void apply(const RichEditDocument &model, QTextCharFormat *format);
};

} // namespace richedit
