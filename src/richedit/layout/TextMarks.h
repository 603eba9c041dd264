#pragma once

#include <QList>

class QTextBlock;

namespace richedit {

// Ranges of the text that the screen underlines with a red wave, such as
// misspelled words. They are never printed or exported.
class TextMarks
{
public:
    struct Mark
    {
        int start = 0; // in the block
        int length = 0;
    };

    virtual ~TextMarks() = default;
    // Appends the block's marks, in text order.
    virtual void marksIn(const QTextBlock &block, QList<Mark> &out) const = 0;
};

} // namespace richedit
