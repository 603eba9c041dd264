#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

#include <vector>

namespace richedit {

class PdfWriter;

// One font face embedded in a PDF: a composite font (Type 0, Identity-H)
// whose codes are the face's glyph ids, with the TrueType program cut down
// to the glyphs used, their widths, and a ToUnicode map so that the text
// can be searched and copied.
class PdfFont
{
public:
    // `font` is the face at any size; `name` its resource name.
    PdfFont(const QRawFont &font, const QByteArray &name);

    const QByteArray &name() const { return m_name; }
    // Whether the face has TrueType outlines to embed; glyphs of other
    // faces are drawn as outlines.
    bool isEmbeddable() const { return !m_glyf.isEmpty() && !m_loca.isEmpty(); }
    // The face's own style, as opposed to one Qt makes up.
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    // A glyph's advance in thousandths of the em.
    qreal advance(quint32 glyph) const;
    // Records the glyphs of a run and, for those not known yet, the text
    // they show; glyphs and text are both in logical order.
    void use(const QList<quint32> &glyphs, QStringView text, const QRawFont &font);
    // Writes the font's objects; `object` is the number of its Type 0 dictionary.
    void write(PdfWriter *writer, int object) const;

private:
    QByteArray program() const;
    QByteArray widths() const;
    QByteArray toUnicode() const;
    QByteArray postScriptName(const QRawFont &font) const;

    QByteArray m_name;
    QByteArray m_baseFont; // subset tag + PostScript name
    QByteArray m_head, m_hhea, m_maxp, m_loca, m_glyf, m_hmtx, m_cvt, m_fpgm, m_prep;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    bool m_longLoca = false;
    bool m_bold = false;
    bool m_italic = false;
    bool m_fixedPitch = false;
    qreal m_italicAngle = 0;
    // Per glyph: 0 unused; then how often a run showed it without telling
    // which text it stands for; Mapped once known.
    static constexpr quint8 MaxTries = 8;
    static constexpr quint8 Mapped = 255;
    std::vector<quint8> m_state;
    QHash<quint32, QString> m_unicode;
};

} // namespace richedit
