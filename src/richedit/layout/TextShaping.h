#pragma once

#include <QStringView>

class QTextDocument;

namespace richedit {

// Whether a story's text needs OpenType shaping. Text that needs none
// (Latin, Greek, Cyrillic, CJK, punctuation and symbols, without combining
// marks, format controls, right-to-left paragraphs or runs asking to be
// kerned) is laid out with the glyphs and advances of the fonts' character
// maps: several times faster than shaping it with HarfBuzz, and what Word
// shows by default, which applies neither kerning nor ligatures unless a
// document asks for them.
class TextShaping
{
public:
    static bool isNeeded(QStringView text);
    // Whether the story's paragraphs from the one holding `from` to the one
    // holding `to` need it.
    static bool isNeeded(const QTextDocument *story, int from, int to);
    // Lays the story's text out shaped or from the character maps. Lines
    // laid out the other way are dropped, so that they are laid out again.
    static void apply(QTextDocument *story, bool shaped);
};

} // namespace richedit
