/*
 * Writes DrawingML paragraphs into one story of the document through a text cursor. readParagraph
 * is called with the scanner on a paragraph element: it gathers the block format, the paragraph's
 * character format and its runs, then inserts them. readRunProperties applies a run's attributes
 * and its fill and font children to a character format. Character formats start from the base
 * format given at construction, and the first paragraph reuses the cursor's current block instead
 * of opening a new one.
 */
#include "DocxDrawingTextReader.h"

#include "DocxReader.h"
#include "DrawingColors.h"
#include "XmlScanner.h"

#include "richedit/model/ModelProperty.h"

#include <QTextBlockFormat>
#include <QTextDocument>

#include <algorithm>

namespace formats {

using namespace richedit;

namespace {

// Hundredths of a point.
qreal points(const XmlScanner &x, const char *name)
{
    // sz="1800" gives 18 points; negative or unparseable values give 0, and huge ones 4000.
    return std::clamp(x.attr(name).toDouble() / 100, 0.0, 4000.0);
}

} // namespace

DocxDrawingTextReader::DocxDrawingTextReader(DocxReader &reader, XmlScanner &x, int storyId,
                                             const QTextCharFormat &base)
    : m_reader(reader), m_x(x), m_cursor(reader.document()->story(storyId)), m_base(base)
{
}

void DocxDrawingTextReader::readRunProperties(QTextCharFormat *format)
{
    // The size is kept at 1 point or more, so sz="0" still gives a visible font.
    if (m_x.hasAttr("sz"))
        format->setFontPointSize(std::max(1.0, points(m_x, "sz")));
    if (m_x.hasAttr("b"))
        format->setFontWeight(m_x.onOff("b") ? QFont::Bold : QFont::Normal);
    if (m_x.hasAttr("i"))
        format->setFontItalic(m_x.onOff("i"));
    // Any underline kind but none, and any strike kind but noStrike, turns the effect on.
    if (m_x.hasAttr("u"))
        format->setFontUnderline(m_x.attr("u") != u"none");
    if (m_x.hasAttr("strike"))
        format->setFontStrikeOut(m_x.attr("strike") != u"noStrike");
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (m_x.is("solidFill")) {
            const QColor c = DrawingColors::read(m_x, m_reader.theme());
            // An invalid fill colour leaves the inherited foreground in place.
            if (c.isValid())
                format->setForeground(c);
        } else if (m_x.is("latin") && !m_x.attr("typeface").isEmpty()) {
            // "+mn-lt" and "+mj-lt" name the theme's body and heading fonts.
            const QStringView face = m_x.attr("typeface");
            const QString family = face.startsWith(u"+mj")   ? m_reader.theme().major
                                   : face.startsWith(u"+mn") ? m_reader.theme().minor
                                                             : face.toString();
            format->setFontFamilies({family});
        }
    }
}

void DocxDrawingTextReader::readParagraph()
{
    QTextBlockFormat block;
    // Margins start at zero and spacing at single lines, so a paragraph without pPr has no extra
    // space.
    block.setTopMargin(0);
    block.setBottomMargin(0);
    block.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
    block.setProperty(ModelProperty::LineSpacingValue, 1.0);
    QTextCharFormat paragraphChars = m_base;
    struct Run
    {
        QString text;
        QTextCharFormat format;
    };
    QList<Run> runs;
    // Space before and after as a share of a line is that share of the
    // font's size, a line being 1.2 of it.
    auto spacing = [&](bool before) {
        const int s = m_x.depth();
        // spcPts val="600" is 6 points, 120 twips. spcPct val="50000" with a 10 point font is 0.5
        // × 1.2 × 10 × 20 = 120 twips, using the font size known so far in the paragraph.
        qreal twips = 0;
        while (m_x.nextChild(s)) {
            if (m_x.is("spcPts"))
                twips = points(m_x, "val") * 20;
            else if (m_x.is("spcPct"))
                twips =
                    m_x.attr("val").toDouble() / 100000 * 1.2 * paragraphChars.fontPointSize() * 20;
        }
        (before ? block.setTopMargin(twips) : block.setBottomMargin(twips));
    };
    const int d = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(d)) {
        if (m_x.is("pPr")) {
            const QStringView align = m_x.attr("algn");
            // A pPr without algn, or with another value, aligns left.
            block.setAlignment(align == u"ctr"    ? Qt::AlignHCenter
                               : align == u"r"    ? Qt::AlignRight
                               : align == u"just" ? Qt::AlignJustify
                                                  : Qt::AlignLeft);
            const int p = m_x.depth();
            while (m_x.nextChild(p)) {
                if (m_x.is("lnSpc")) {
                    const int l = m_x.depth();
                    while (m_x.nextChild(l)) {
                        if (m_x.is("spcPct")) {
                            // spcPct val="150000" gives 1.5 lines, kept between 0.1 and 10; spcPts
                            // switches the rule to exact and stores twips.
                            block.setProperty(
                                ModelProperty::LineSpacingValue,
                                std::clamp(m_x.attr("val").toDouble() / 100000, 0.1, 10.0));
                        } else if (m_x.is("spcPts")) {
                            block.setProperty(ModelProperty::LineSpacingRule,
                                              int(LineSpacing::Exactly));
                            block.setProperty(ModelProperty::LineSpacingValue,
                                              points(m_x, "val") * 20);
                        }
                    }
                } else if (m_x.is("spcBef") || m_x.is("spcAft")) {
                    spacing(m_x.is("spcBef"));
                } else if (m_x.is("defRPr")) {
                    readRunProperties(&paragraphChars);
                }
            }
        } else if (m_x.is("r") || m_x.is("fld")) {
            // Each run copies the paragraph's character format as it stands now, so a later
            // endParaRPr does not reach it.
            Run run{QString(), paragraphChars};
            const int r = m_x.depth();
            while (m_x.nextChild(r)) {
                if (m_x.is("rPr"))
                    readRunProperties(&run.format);
                else if (m_x.is("t"))
                    run.text += m_x.text();
            }
            runs.append(run);
        } else if (m_x.is("br")) {
            runs.append({QString(QChar::LineSeparator), paragraphChars});
        } else if (m_x.is("endParaRPr")) {
            // endParaRPr changes the character format used for the block and for later line
            // breaks.
            readRunProperties(&paragraphChars);
        }
    }
    // When countParagraph refuses, the paragraph, already taken from the scanner, is not inserted.
    if (!m_reader.countParagraph())
        return;
    // The first paragraph takes over the cursor's current block so the story does not start with
    // an empty one.
    if (m_first)
        m_cursor.setBlockFormat(block);
    else
        m_cursor.insertBlock(block);
    m_first = false;
    m_cursor.setBlockCharFormat(paragraphChars);
    for (const Run &r : std::as_const(runs)) {
        // Runs without text add nothing, and a br adds a line separator inside the same block.
        if (!r.text.isEmpty())
            m_cursor.insertText(r.text, r.format);
    }
}

} // namespace formats
