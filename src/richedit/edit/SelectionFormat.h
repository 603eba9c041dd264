#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QVariant>

namespace richedit {

class RichEditDocument;

// What the selection looks like: the character and paragraph formats at
// its start, and which of their aspects vary across it. Taken once per
// event-loop turn for every command to read.
struct SelectionFormat
{
    enum Aspect : unsigned
    {
        FontFamily = 1u << 0,
        FontSize = 1u << 1,
        Bold = 1u << 2,
        Italic = 1u << 3,
        Underline = 1u << 4,
        DoubleUnderline = 1u << 5,
        StrikeOut = 1u << 6,
        DoubleStrikeOut = 1u << 7,
        Subscript = 1u << 8,
        Superscript = 1u << 9,
        FontColor = 1u << 10,
        Highlight = 1u << 11,
        Alignment = 1u << 12,
        LineSpacing = 1u << 13,
        List = 1u << 14,
    };
    static constexpr unsigned CharAspects = (1u << 12) - 1;
    static constexpr unsigned BlockAspects = Alignment | LineSpacing | List;

    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
    // The first paragraph's list kind (Editor::ListKind), -1 for none.
    int listKind = -1;
    unsigned mixed = 0;

    bool isMixed(Aspect aspect) const { return mixed & aspect; }
    // The aspect's value in the first run or paragraph: a family name, a size
    // in points, a bool, a QColor (invalid: automatic or none), an alignment,
    // a line spacing factor (0 for any other rule), a list kind (-1: none).
    QVariant value(Aspect aspect) const;
    // True when the aspect is a bool that holds over the whole selection.
    bool isOn(Aspect aspect) const { return !isMixed(aspect) && value(aspect).toBool(); }

    // The selection of `document`; `typingFormat` is what a caret alone shows.
    static SelectionFormat capture(const RichEditDocument &document,
                                   const QTextCharFormat &typingFormat);
    static QVariant charValue(const QTextCharFormat &format, Aspect aspect);
    static QVariant blockValue(const QTextBlockFormat &format, Aspect aspect);
};

} // namespace richedit
