#pragma once

#include <QList>
#include <QTextBlock>
#include <QTextLayout>

namespace richedit {

class RichEditDocument;

// How text shows beyond its own formatting, as word processors show it by
// default: tracked changes marked (inserted text underlined, deleted text
// struck through, each author's changes in a colour of their own), hidden
// text taking no room, and text in a table showing what its table style
// gives the cell's region (a bold heading row) where the text sets nothing
// else, and commented text shaded. These are display formats over the
// text, never part of its formatting. Complex-script text (Arabic, Hebrew,
// Thai...) shows in its own size, weight, slant and font.
class DisplayFormats
{
public:
    // The display formats over the block's runs; empty when it needs none.
    static QList<QTextLayout::FormatRange> formats(const RichEditDocument &model,
                                                   const QTextBlock &block);
    // `format` as a run with it shows.
    static void apply(const RichEditDocument &model, QTextCharFormat *format);
};

} // namespace richedit
