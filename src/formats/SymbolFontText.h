#pragma once

#include <QString>

namespace formats {

// Word's symbol fonts (Symbol, Wingdings) place their glyphs at byte codes,
// stored either as the byte itself or in the private use area at U+F000 plus
// the byte. Those fonts are rarely installed outside Windows, so the text is
// shown by the Unicode character each glyph stands for, and written back in
// the font's own form when the font is still the one asked for.
namespace SymbolFontText {

// The Unicode form of text set in the given font. Private-use symbols of a
// font we do not know, or of a code we have no character for, become a
// bullet: a visible mark instead of a missing glyph.
QString toUnicode(const QString &font, QString text);

// The private-use form for a symbol font, for the characters it has.
QString toFont(const QString &font, QString text);

} // namespace SymbolFontText
} // namespace formats
