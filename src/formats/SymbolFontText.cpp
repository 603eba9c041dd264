/*
 * Translates between the byte codes of Symbol and Wingdings and Unicode through two small tables
 * of glyphs. fontOf() picks a table by the font's name, ignoring case. toUnicode() looks up each
 * character's low byte by binary search, and toFont() searches the table by Unicode character and
 * writes back the private-use form.
 */
#include "SymbolFontText.h"

#include <algorithm>
#include <span>

namespace formats::SymbolFontText {

namespace {

// One table entry: toUnicode() searches by code, which needs each table in ascending code order,
// and toFont() searches by unicode.
struct Glyph
{
    char16_t code; // the byte in the font
    char16_t unicode;
};

// The glyphs lists and bullets use, in code order.
constexpr Glyph SymbolGlyphs[] = {
    {0x20, 0x0020}, {0x2D, 0x2212}, {0x6F, 0x03BF}, {0xA7, 0x2663}, {0xA8, 0x2666}, {0xA9, 0x2665},
    {0xAA, 0x2660}, {0xAE, 0x2192}, {0xB7, 0x2022}, {0xD7, 0x22C5}, {0xDE, 0x21D2}, {0xE0, 0x25CA},
};
// Kept in ascending code order like the Symbol table, for the same binary search.
constexpr Glyph WingdingsGlyphs[] = {
    {0x6C, 0x25CF}, {0x6E, 0x25A0}, {0x6F, 0x25A1}, {0x71, 0x2751}, {0x75, 0x25C6}, {0x76, 0x2756},
    {0x77, 0x2B25}, {0xA1, 0x25CB}, {0xA7, 0x25AA}, {0xA8, 0x25FB}, {0xD8, 0x27A2}, {0xE8, 0x2794},
    {0xFB, 0x2717}, {0xFC, 0x2713}, {0xFD, 0x2612}, {0xFE, 0x2611},
};

enum class Font
{
    Other,
    Symbol,
    Wingdings
};

Font fontOf(const QString &name)
{
    if (name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
        return Font::Symbol;
    if (name.compare(u"Wingdings", Qt::CaseInsensitive) == 0)
        return Font::Wingdings;
    return Font::Other;
}

std::span<const Glyph> glyphs(Font font)
{
    if (font == Font::Symbol)
        return SymbolGlyphs;
    if (font == Font::Wingdings)
        return WingdingsGlyphs;
    // Other fonts get an empty table, so toFont() changes nothing and toUnicode() only turns
    // private-use characters into bullets.
    return {};
}

} // namespace

QString toUnicode(const QString &font, QString text)
{
    const Font f = fontOf(font);
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        const bool privateUse = u >= 0xF020 && u <= 0xF0FF;
        // In a symbol font a plain byte code means the same glyph; Symbol's
        // letters and digits are its own, so only its upper half is mapped.
        const bool byte = u >= 0x20 && u <= 0xFF && (f == Font::Wingdings || u >= 0x80);
        // In Symbol, a plain 0x41 is left alone, while U+F041 is looked up by its low byte; in
        // Wingdings both are looked up.
        if (!privateUse && !byte)
            continue;
        const std::span<const Glyph> table = glyphs(f);
        // Both forms come down to the low byte: U+F0A7 and U+00A7 look up the same entry.
        const char16_t code = u & 0xFF;
        const auto g = std::lower_bound(table.begin(), table.end(), code,
                                        [](const Glyph &a, char16_t x) { return a.code < x; });
        // A plain byte without an entry is kept as it is; only a private-use character without one
        // becomes U+2022.
        if (g != table.end() && g->code == code)
            c = QChar(g->unicode);
        else if (privateUse)
            c = QChar(0x2022);
    }
    return text;
}

QString toFont(const QString &font, QString text)
{
    const std::span<const Glyph> table = glyphs(fontOf(font));
    for (QChar &c : text) {
        const auto g = std::find_if(table.begin(), table.end(),
                                    [&c](const Glyph &x) { return x.unicode == c; });
        // The space entry is skipped, so spaces stay plain spaces; each other character found
        // becomes U+F000 plus its code.
        if (g != table.end() && g->unicode != u' ')
            c = QChar(0xF000 + g->code);
    }
    return text;
}

} // namespace formats::SymbolFontText
