/*
 * Builds one embedded PDF font from a face's TrueType tables. The constructor copies the tables
 * and reads metrics and style bits, use() records which glyph ids the text shows and which
 * characters they stand for, and write() emits the Type0 font, its CIDFontType2 descendant,
 * descriptor, subset font program and ToUnicode CMap from that record. Glyph ids pass through
 * unchanged, as two-byte codes and as ids in the subset, so the widths, the CMap and the program
 * all index the face's own ids. Table reads past the end of a table give 0.
 */
#include "PdfFont.h"

#include "PdfSyntax.h"
#include "PdfWriter.h"

#include <QtEndian>

#include <algorithm>
#include <map>

namespace richedit {

namespace {

quint16 u16(const QByteArray &t, qsizetype at)
{
    return at >= 0 && t.size() >= at + 2 ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}

qint16 s16(const QByteArray &t, qsizetype at)
{
    return qint16(u16(t, at));
}

quint32 u32(const QByteArray &t, qsizetype at)
{
    return at >= 0 && t.size() >= at + 4 ? qFromBigEndian<quint32>(t.constData() + at) : 0;
}

void put16(QByteArray *out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out->append(b, 2);
}

void put32(QByteArray *out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out->append(b, 4);
}

// The TrueType table checksum: the data summed as big-endian 32-bit words, with a short tail
// padded with zero bytes. Example: the bytes 00 00 00 01 02 sum to 1 + 0x02000000.
quint32 checksum(const QByteArray &data)
{
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(data.constData() + i);
    quint32 rest = 0;
    for (qsizetype i = whole; i < data.size(); ++i)
        rest |= quint32(uchar(data[i])) << (24 - 8 * (i - whole));
    return sum + rest;
}

// Six capital letters naming the subset, as PDF asks of embedded subsets.
QByteArray subsetTag(const QByteArray &name)
{
    // Six base-26 digits of the name's hash, least significant first, so the same name gives the
    // same tag.
    uint h = uint(qHash(name));
    QByteArray tag(6, 'A');
    for (char &c : tag) {
        c = char('A' + h % 26);
        h /= 26;
    }
    return tag;
}

} // namespace

PdfFont::PdfFont(const QRawFont &font, const QByteArray &name) : m_name(name)
{
    m_head = font.fontTable("head");
    m_hhea = font.fontTable("hhea");
    m_maxp = font.fontTable("maxp");
    m_hmtx = font.fontTable("hmtx");
    m_loca = font.fontTable("loca");
    m_glyf = font.fontTable("glyf");
    m_cvt = font.fontTable("cvt ");
    m_fpgm = font.fontTable("fpgm");
    m_prep = font.fontTable("prep");
    const QByteArray os2 = font.fontTable("OS/2");
    const QByteArray post = font.fontTable("post");
    // unitsPerEm is at head offset 18, indexToLocFormat at 50 and numGlyphs at maxp offset 4; a
    // units-per-em below 16 is raised to 16, which keeps the 1000 / unitsPerEm scalings off zero.
    m_unitsPerEm = std::max<int>(16, u16(m_head, 18));
    m_longLoca = s16(m_head, 50) == 1;
    m_glyphCount = u16(m_maxp, 4);
    // A face with damaged tables is not embedded: its glyphs go out as outlines.
    const qsizetype locaSize = qsizetype(m_glyphCount + 1) * (m_longLoca ? 4 : 2);
    if (m_glyphCount == 0 || m_loca.size() < locaSize || m_head.size() < 54 || m_hhea.size() < 36)
        m_glyf.clear();
    // Bold and italic come from macStyle bits 0 and 1 in head or fsSelection bits 5 and 0 in OS/2;
    // the italic angle is post's 16.16 fixed value at offset 4, and a nonzero isFixedPitch at
    // offset 12 marks a monospaced face.
    const quint16 macStyle = u16(m_head, 44);
    const quint16 selection = u16(os2, 62);
    m_bold = (macStyle & 1) || (selection & 0x20);
    m_italic = (macStyle & 2) || (selection & 1);
    m_italicAngle = qint32(u32(post, 4)) / 65536.0;
    m_fixedPitch = u32(post, 12) != 0;
    // One state per glyph id, with at least one entry so glyph 0 has a slot.
    m_state.assign(size_t(std::max(m_glyphCount, 1)), 0);
    m_baseFont = postScriptName(font);
    // The tag hashes the PostScript name together with this font's resource name, so two subsets
    // of one face under different names normally get different tags.
    m_baseFont = subsetTag(m_baseFont + m_name) + '+' + m_baseFont;
}

QByteArray PdfFont::postScriptName(const QRawFont &font) const
{
    // Name record 6 of the naming table, else the family and style.
    const QByteArray names = font.fontTable("name");
    QByteArray found;
    const int count = u16(names, 2);
    const int strings = u16(names, 4);
    // Name records are 12 bytes from offset 6: platform, encoding, language, name id at +6, length
    // at +8 and string offset at +10 into the storage area; the first record with name id 6 that
    // yields text wins.
    for (int i = 0; i < count && found.isEmpty(); ++i) {
        const qsizetype r = 6 + 12 * i;
        if (u16(names, r + 6) != 6)
            continue;
        const int platform = u16(names, r);
        const QByteArray raw = names.mid(strings + u16(names, r + 10), u16(names, r + 8));
        if (platform == 3 || platform == 0) {
            // Platforms 0 and 3 store UTF-16 big-endian; taking every odd byte keeps each unit's
            // low byte, which holds the whole of an ASCII character.
            for (qsizetype k = 1; k < raw.size(); k += 2)
                found.append(raw[k]);
        } else if (platform == 1) {
            found = raw;
        }
    }
    if (found.isEmpty())
        found = (font.familyName() + u'-' + font.styleName()).toLatin1();
    QByteArray clean;
    for (const char c : std::as_const(found)) {
        // Only printable ASCII outside PDF's delimiters and # is kept, since the result becomes a
        // PDF name.
        if (c > ' ' && c < 127 && !QByteArray("()<>[]{}/%#").contains(c))
            clean.append(c);
    }
    return clean.isEmpty() ? QByteArray("Font") : clean;
}

qreal PdfFont::advance(quint32 glyph) const
{
    // hmtx holds numberOfHMetrics four-byte records, their count at hhea offset 34; glyphs past
    // them take the last record's advance. Example: 1229 units on a 2048-unit em give about 600
    // thousandths.
    const int metrics = std::max<int>(1, u16(m_hhea, 34));
    const qsizetype at = 4 * std::min<qsizetype>(glyph, metrics - 1);
    return u16(m_hmtx, at) * 1000.0 / m_unitsPerEm;
}

void PdfFont::use(const QList<quint32> &glyphs, QStringView text, const QRawFont &font)
{
    bool unknown = false;
    for (const quint32 g : glyphs) {
        // Glyph ids beyond the face's count are ignored here, as everywhere m_state is indexed.
        if (g >= m_state.size())
            continue;
        // A glyph some run showed once without a text it stands for is
        // tried again a few times, in other runs.
        unknown |= m_state[g] < MaxTries;
        // A state of 0 means never shown; any nonzero state keeps the glyph in the subset and in
        // the widths.
        if (m_state[g] == 0)
            m_state[g] = 1;
    }
    if (!unknown)
        return;
    // A glyph the face maps a character of the text to stands for that
    // character. Glyphs between two such (ligatures, joined forms) stand
    // for the characters between them: one each when the counts agree, all
    // of them when one glyph takes a few. Other glyphs get no text rather
    // than a wrong one: a run may show only part of the text it is given,
    // the rest coming from fallback fonts.
    QStringList chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        chars.append(text.mid(i, pair ? 2 : 1).toString());
        i += pair;
    }
    // mapped holds the glyphs the face's character map gives the text; a glyph found in it is
    // matched with the character at the same index of chars.
    const QList<quint32> mapped = font.glyphIndexesForString(text.toString());
    auto record = [&](quint32 glyph, const QString &shown) {
        // .notdef shows no character.
        if (glyph == 0 || glyph >= m_state.size() || m_state[glyph] == Mapped)
            return;
        m_state[glyph] = Mapped;
        m_unicode.insert(glyph, shown);
    };
    constexpr qsizetype MaxLigature = 4;
    std::vector<quint32> between; // glyphs since the last mapped one
    auto settle = [&](qsizetype from, qsizetype to) {
        // Units of text one glyph may show: single characters, or Arabic's
        // lam and alef, which always join into one glyph.
        QStringList units;
        for (qsizetype k = from; k < to; ++k) {
            const bool lamAlef = chars[k] == QStringView(u"\u0644") && k + 1 < to &&
                                 QStringView(u"\u0622\u0623\u0625\u0627").contains(chars[k + 1]);
            units.append(lamAlef ? chars[k] + chars[k + 1] : chars[k]);
            k += lamAlef;
        }
        const qsizetype n = to - from;
        // Example: "office" shaped as o, an ffi ligature, c and e. o and c are found in mapped,
        // leaving only the ligature between indexes 1 and 4; there is one glyph for three
        // characters, so the third case records it as "ffi".
        if (qsizetype(between.size()) == n) {
            for (qsizetype k = 0; k < n; ++k)
                record(between[size_t(k)], chars[from + k]);
        } else if (qsizetype(between.size()) == units.size()) {
            for (qsizetype k = 0; k < units.size(); ++k)
                record(between[size_t(k)], units[k]);
        } else if (between.size() == 1 && n > 1 && n <= MaxLigature) {
            record(between.front(), units.join(QString()));
        }
        between.clear();
    };
    qsizetype next = 0;
    for (const quint32 g : glyphs) {
        // .notdef and glyphs not found after the last match collect in between, settled against
        // the characters up to the next match.
        const qsizetype k = g == 0 ? -1 : mapped.indexOf(g, next);
        if (k < 0 || k >= chars.size()) {
            between.push_back(g);
            continue;
        }
        settle(next, k);
        record(g, chars[k]);
        next = k + 1;
    }
    // Glyphs after the last match are settled against the rest of the text.
    settle(next, chars.size());
    // Every glyph whose state is below MaxTries counts one more try, which is what the unknown
    // test above checks.
    for (const quint32 g : glyphs) {
        if (g < m_state.size() && m_state[g] < MaxTries)
            ++m_state[g];
    }
}

QByteArray PdfFont::program() const
{
    // The glyphs used, the parts of composite glyphs among them, and .notdef.
    auto offset = [&](int g) -> quint32 {
        return m_longLoca ? u32(m_loca, 4 * g) : 2 * quint32(u16(m_loca, 2 * g));
    };
    // Glyph 0 is always kept, as .notdef, and so is every glyph a run used.
    std::vector<bool> keep(m_state.size());
    for (size_t g = 0; g < keep.size(); ++g)
        keep[g] = g == 0 || m_state[g] != 0;
    std::vector<int> pending;
    for (int g = 0; g < m_glyphCount; ++g) {
        if (keep[size_t(g)])
            pending.push_back(g);
    }
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const qsizetype start = offset(g);
        // Glyphs with a nonnegative contour count, and empty ones, are not walked; a composite's
        // components start after its 10-byte header.
        if (offset(g + 1) <= start || s16(m_glyf, start) >= 0)
            continue;
        qsizetype at = start + 10;
        for (;;) {
            const quint16 flags = u16(m_glyf, at);
            const int part = u16(m_glyf, at + 2);
            if (part < m_glyphCount && !keep[size_t(part)]) {
                keep[size_t(part)] = true;
                pending.push_back(part);
            }
            // Each component is flags and a glyph id, then arguments of 4 bytes with bit 0 or else
            // 2, then a scale of 2, 4 or 8 bytes by bits 3, 6 and 7; bit 5 says more follow. Kept
            // parts go on pending, so nested composites are walked too.
            at += 4 + ((flags & 1) ? 4 : 2);
            at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (!(flags & 0x20) || at >= m_glyf.size())
                break;
        }
    }
    QByteArray glyf;
    QByteArray loca;
    // Every glyph id keeps its slot, so ids match the face's own; dropped glyphs get zero-length
    // entries, kept ones are padded to four bytes, and loca holds 32-bit offsets.
    for (int g = 0; g < m_glyphCount; ++g) {
        put32(&loca, quint32(glyf.size()));
        const quint32 start = offset(g);
        const quint32 end = offset(g + 1);
        if (keep[size_t(g)] && end > start && end <= quint32(m_glyf.size())) {
            glyf.append(m_glyf.constData() + start, end - start);
            glyf.append((4 - glyf.size() % 4) % 4, '\0');
        }
    }
    put32(&loca, quint32(glyf.size()));
    QByteArray head = m_head;
    // head's checksum adjustment is zeroed before any checksum is taken, and its loca format is
    // set to long to match the new loca.
    head.replace(8, 4, QByteArray(4, '\0'));
    head[50] = 0;
    head[51] = 1; // long offsets

    // std::map keeps the tags sorted by byte value, the ascending order the table directory needs.
    std::map<QByteArray, QByteArray> tables{{"glyf", glyf},   {"head", head}, {"hhea", m_hhea},
                                            {"hmtx", m_hmtx}, {"loca", loca}, {"maxp", m_maxp}};
    if (!m_cvt.isEmpty())
        tables.emplace("cvt ", m_cvt);
    if (!m_fpgm.isEmpty())
        tables.emplace("fpgm", m_fpgm);
    if (!m_prep.isEmpty())
        tables.emplace("prep", m_prep);
    const quint16 count = quint16(tables.size());
    quint16 power = 1;
    quint16 log = 0;
    // Example: 9 tables give power 8 and log 3, so searchRange 128, entrySelector 3 and rangeShift
    // 144 - 128 = 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray out;
    put32(&out, 0x00010000);
    put16(&out, count);
    put16(&out, quint16(power * 16));
    put16(&out, log);
    put16(&out, quint16(count * 16 - power * 16));
    // Data starts after the 12-byte header and one 16-byte directory entry per table, each table
    // on a four-byte boundary.
    quint32 at = 12 + 16 * count;
    qsizetype headAt = 0;
    for (const auto &[tag, data] : tables) {
        out.append(tag);
        put32(&out, checksum(data));
        put32(&out, at);
        put32(&out, quint32(data.size()));
        if (tag == "head")
            headAt = at;
        at += quint32((data.size() + 3) / 4 * 4);
    }
    for (const auto &[tag, data] : tables) {
        out.append(data);
        out.append((4 - data.size() % 4) % 4, '\0');
    }
    char adjust[4];
    // The whole-font checksum adjustment the TrueType format defines, written into head once every
    // other byte is final.
    qToBigEndian(quint32(0xB1B0AFBA - checksum(out)), adjust);
    out.replace(headAt + 8, 4, QByteArray(adjust, 4));
    return out;
}

QByteArray PdfFont::widths() const
{
    // Runs of consecutive glyph ids: [first [w w w] first [w] ...].
    QByteArray out("[");
    int g = 0;
    const int count = int(m_state.size());
    while (g < count) {
        if (m_state[size_t(g)] == 0) {
            ++g;
            continue;
        }
        PdfSyntax::integer(&out, g);
        out.append('[');
        while (g < count && m_state[size_t(g)] != 0)
            PdfSyntax::number(&out, advance(quint32(g++)), 1);
        out.append(']');
    }
    out.append(']');
    return out;
}

QByteArray PdfFont::toUnicode() const
{
    QList<quint32> glyphs = m_unicode.keys();
    std::sort(glyphs.begin(), glyphs.end());
    QByteArray out("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    // Each bfchar block holds at most 100 mappings, so larger maps are split. Codes are the
    // two-byte glyph ids the content streams use, and values the text in UTF-16 big-endian.
    for (qsizetype i = 0; i < glyphs.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, glyphs.size() - i);
        PdfSyntax::integer(&out, n);
        out.append("beginbfchar\n");
        for (qsizetype k = i; k < i + n; ++k) {
            QByteArray code;
            put16(&code, quint16(glyphs[k]));
            QByteArray utf16;
            for (const QChar c : m_unicode.value(glyphs[k]))
                put16(&utf16, c.unicode());
            out.append('<' + PdfSyntax::hex(code) + "> <" + PdfSyntax::hex(utf16) + ">\n");
        }
        out.append("endbfchar\n");
    }
    out.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return out;
}

void PdfFont::write(PdfWriter *writer, int object) const
{
    // Descriptor metrics are scaled to thousandths of an em and rounded to whole numbers.
    const qreal scale = 1000.0 / m_unitsPerEm;
    auto scaled = [&](qint16 v) {
        QByteArray out;
        PdfSyntax::number(&out, v * scale, 0);
        return out;
    };
    // All four object numbers are reserved first, so that each dictionary can refer to the others.
    const int descendant = writer->allocate();
    const int descriptor = writer->allocate();
    const int file = writer->allocate();
    const int unicode = writer->allocate();
    writer->writeObject(object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + m_baseFont +
                                    " /Encoding /Identity-H /DescendantFonts [" +
                                    QByteArray::number(descendant) + " 0 R] /ToUnicode " +
                                    QByteArray::number(unicode) + " 0 R >>");
    writer->writeObject(descendant, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" +
                                        m_baseFont +
                                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                                        "/Supplement 0 >> /FontDescriptor " +
                                        QByteArray::number(descriptor) +
                                        " 0 R /CIDToGIDMap /Identity /W " + widths() + " >>");
    const qint16 ascent = s16(m_hhea, 4);
    const qint16 descent = s16(m_hhea, 6);
    // Flag 32 marks the font nonsymbolic, 64 italic and 1 fixed pitch; the cap height is given as
    // the ascent.
    const int flags = 32 | (m_italic ? 64 : 0) | (m_fixedPitch ? 1 : 0);
    QByteArray angle;
    PdfSyntax::number(&angle, m_italicAngle, 1);
    writer->writeObject(descriptor, "<< /Type /FontDescriptor /FontName /" + m_baseFont +
                                        " /Flags " + QByteArray::number(flags) + " /FontBBox [" +
                                        scaled(s16(m_head, 36)) + scaled(s16(m_head, 38)) +
                                        scaled(s16(m_head, 40)) + scaled(s16(m_head, 42)) +
                                        "] /ItalicAngle " + angle + "/Ascent " + scaled(ascent) +
                                        "/Descent " + scaled(descent) + "/CapHeight " +
                                        scaled(ascent) + "/StemV 80 /FontFile2 " +
                                        QByteArray::number(file) + " 0 R >>");
    // The subset program and the CMap are built here, from the glyph states and texts that use()
    // left.
    writer->writeStream(file, QByteArray(), program());
    writer->writeStream(unicode, QByteArray(), toUnicode());
}

} // namespace richedit
