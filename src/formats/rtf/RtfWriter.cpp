/*
 * Turns a RichEditDocument into RTF bytes. write() first builds the default formats, the
 * stylesheet and the list tables, then writes the page setup and body into m_out. Only after that
 * does it build the header's font, colour and revision-author tables, because fontIndex,
 * colorIndex and revisionAuthorIndex add entries while the body is written. Every writer appends
 * to the shared buffer m_out; to escape a string through writeText into a separate piece, several
 * callers save m_out, clear it and restore it afterwards. As blocks are written, bookmarks are
 * emitted from m_markers, sorted by position, and m_openFields records the field groups still open
 * so that neighbouring runs can share one \field.
 */
#include "RtfWriter.h"

#include "formats/CleanText.h"

#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/model/Units.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>

namespace formats {

using namespace richedit;

// Writes \w followed by its number, with no delimiter after it. The number ends at the first
// non-digit, so whatever is appended next must not start with a digit.
static void word(QByteArray *out, const char *w, qint64 value)
{
    *out += '\\';
    *out += w;
    *out += QByteArray::number(value);
}

// Writes \w with nothing after it. If letters follow, they are read as part of the word, so text
// written after a bare word needs a space in between.
static void word(QByteArray *out, const char *w)
{
    *out += '\\';
    *out += w;
}

// Maps a list number format to RTF's \levelnfc code. For example, LowerLetter gives 4. Decimal,
// and any value not listed here, gives 0.
static int levelnfc(NumberFormat f)
{
    switch (f) {
    case NumberFormat::UpperRoman:
        return 1;
    case NumberFormat::LowerRoman:
        return 2;
    case NumberFormat::UpperLetter:
        return 3;
    case NumberFormat::LowerLetter:
        return 4;
    case NumberFormat::Ordinal:
        return 5;
    case NumberFormat::DecimalZero:
        return 22;
    case NumberFormat::Bullet:
        return 23;
    case NumberFormat::None:
        return 255;
    case NumberFormat::Decimal:
        break;
    }
    return 0;
}

// Returns an invalid QColor both when the property is absent and when its brush is NoBrush. A
// format and its base therefore compare equal whichever way each of them lacks a colour.
static QColor brushColor(const QTextFormat &f, int property)
{
    if (!f.hasProperty(property))
        return QColor();
    const QBrush b = f.brushProperty(property);
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

// The font table starts with one entry, so index 0 is the default family named by \deff0. If the
// default character format names no family, Times New Roman is used.
RtfWriter::RtfWriter(const RichEditDocument &document) : m_doc(document)
{
    // Font 0 is the default font, which \plain and \deff name.
    const QStringList families =
        document.styles().defaultCharFormat().fontFamilies().toStringList();
    m_fonts.append(families.isEmpty() ? QStringLiteral("Times New Roman") : families.first());
}

// Looks up the family by exact, linear search and appends it if it is new. The index returned is
// its position in m_fonts, which write() later emits as \fN in the same order.
int RtfWriter::fontIndex(const QString &family)
{
    qsizetype i = m_fonts.indexOf(family);
    if (i < 0) {
        m_fonts.append(family);
        i = m_fonts.size() - 1;
    }
    return int(i);
}

// QColor(color.rgb()) drops alpha, so colours that differ only in alpha share one entry. The
// result is shifted by one because \colortbl begins with an empty "auto" entry. For example, the
// first colour stored sits at 0 and is written as 1.
int RtfWriter::colorIndex(const QColor &color)
{
    // Entry 0 is "auto".
    const QColor c = QColor(color.rgb());
    qsizetype i = m_colors.indexOf(c);
    if (i < 0) {
        m_colors.append(c);
        i = m_colors.size() - 1;
    }
    return int(i) + 1;
}

// On the first call, entry 0 is created as the fallback author, and an empty author maps to it.
// The search starts at 1, so an author whose name equals the fallback's still gets an entry of
// their own. Repeated authors share one index.
int RtfWriter::revisionAuthorIndex(const QString &author)
{
    if (m_revisionAuthors.isEmpty())
        m_revisionAuthors.append(QStringLiteral("Unknown"));
    qsizetype i = author.isEmpty() ? 0 : m_revisionAuthors.indexOf(author, 1);
    if (i < 0) {
        m_revisionAuthors.append(author);
        i = m_revisionAuthors.size() - 1;
    }
    return int(i);
}

// RTF's packed date: minute, hour, day, month, years since 1900 and weekday
// in bit fields from the lowest, as the signed 32-bit number RTF's
// parameters are; 0 when unknown.
static qint32 packDate(const QDateTime &when)
{
    // A result of 0 tells writeRun to leave \revdttm out.
    if (!when.isValid())
        return 0;
    const QDateTime t = when.toUTC();
    // The year takes 9 bits (20 to 28), so only 0 to 0x1FF years after 1900 can be packed; any
    // other year gives 0.
    const int year = t.date().year() - 1900;
    if (year < 0 || year > 0x1FF)
        return 0;
    // dayOfWeek() counts Monday as 1 through Sunday as 7, so % 7 turns Sunday into 0. A weekday
    // above 3 sets bit 31, which makes the qint32 negative; the signed type matches RTF's signed
    // parameters. Worked for the low bits: minute 30 and hour 14 give 30 | 14 << 6 = 926.
    return qint32(quint32(t.time().minute()) | quint32(t.time().hour()) << 6 |
                  quint32(t.date().day()) << 11 | quint32(t.date().month()) << 16 |
                  quint32(year) << 20 | quint32(t.date().dayOfWeek() % 7) << 29);
}

// Writes only the properties in which f differs from base. Here base is an empty format for the
// defaults and the stylesheet, or the document's default character format for runs that follow
// \plain.
void RtfWriter::writeCharacterProperties(const QTextCharFormat &f, const QTextCharFormat &base,
                                         QByteArray *out)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && families != base.fontFamilies().toStringList())
        word(out, "f", fontIndex(families.first()));
    // Sizes are in half-points, so 10.5 pt becomes \fs21. An unset size reads as 0 and is skipped.
    const int halfPoints = qRound(f.fontPointSize() * 2);
    if (halfPoints > 0 && halfPoints != qRound(base.fontPointSize() * 2))
        word(out, "fs", halfPoints);
    // Switching a property on writes the bare word, such as \b; switching it off writes the word
    // with 0, such as \b0.
    auto toggle = [out](const char *w, bool on, bool baseOn) {
        if (on != baseOn)
            on ? word(out, w) : word(out, w, 0);
    };
    toggle("b", f.fontWeight() >= QFont::Bold, base.fontWeight() >= QFont::Bold);
    toggle("i", f.fontItalic(), base.fontItalic());
    const bool doubleUnderline =
        f.fontUnderline() && f.boolProperty(ModelProperty::DoubleUnderline);
    if (f.fontUnderline() != base.fontUnderline() ||
        doubleUnderline !=
            (base.fontUnderline() && base.boolProperty(ModelProperty::DoubleUnderline)))
        word(out, !f.fontUnderline() ? "ulnone" : doubleUnderline ? "uldb" : "ul");
    // Single and double strike-through exclude each other: a double strike sets \striked and
    // leaves \strike off.
    const bool doubleStrike = f.fontStrikeOut() && f.boolProperty(ModelProperty::DoubleStrikeOut);
    const bool baseDoubleStrike =
        base.fontStrikeOut() && base.boolProperty(ModelProperty::DoubleStrikeOut);
    toggle("strike", f.fontStrikeOut() && !doubleStrike, base.fontStrikeOut() && !baseDoubleStrike);
    toggle("striked", doubleStrike, baseDoubleStrike);
    toggle("caps", f.fontCapitalization() == QFont::AllUppercase,
           base.fontCapitalization() == QFont::AllUppercase);
    toggle("scaps", f.fontCapitalization() == QFont::SmallCaps,
           base.fontCapitalization() == QFont::SmallCaps);
    toggle("v", f.boolProperty(ModelProperty::Hidden), base.boolProperty(ModelProperty::Hidden));
    const QColor fore = brushColor(f, QTextFormat::ForegroundBrush);
    // \cf0 is the auto colour. It is written when base has a foreground colour and f has none.
    if (fore != brushColor(base, QTextFormat::ForegroundBrush))
        word(out, "cf", fore.isValid() ? colorIndex(fore) : 0);
    const QColor back = brushColor(f, QTextFormat::BackgroundBrush);
    if (back != brushColor(base, QTextFormat::BackgroundBrush))
        word(out, "highlight", back.isValid() ? colorIndex(back) : 0);
    if (f.verticalAlignment() != base.verticalAlignment())
        word(out, f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? "super"
                  : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? "sub"
                                                                             : "nosupersub");
    // Only absolute letter spacing is kept: it is converted to points, then to twentieths of a
    // point. This value is not compared with base, so any nonzero spacing is written.
    const double spacing = f.fontLetterSpacingType() == QFont::AbsoluteSpacing
                               ? letterSpacingToPoints(f.fontLetterSpacing())
                               : 0;
    if (qRound(spacing * 20) != 0)
        word(out, "expndtw", qRound(spacing * 20));
    // The closing space ends the last control word so that following text is not read as part of
    // it. It is written even when no property was.
    out->append(' ');
}

void RtfWriter::writeParagraphProperties(const QTextBlockFormat &f, const QTextBlockFormat &base,
                                         QByteArray *out)
{
    // Alignment is not compared with base. Left alignment writes nothing because \pard already
    // resets it. Justify is tested first, so it wins over any other flag that is also set.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        word(out, "qj");
    else if (a & Qt::AlignHCenter)
        word(out, "qc");
    else if (a & (Qt::AlignRight | Qt::AlignTrailing))
        word(out, "qr");
    // Values are compared and written rounded, with no unit conversion.
    auto length = [&](const char *w, double value, double baseValue) {
        if (qRound(value) != qRound(baseValue))
            word(out, w, qRound(value));
    };
    static const std::pair<int, const char *> edges[] = {{ModelProperty::BorderTop, "brdrt"},
                                                         {ModelProperty::BorderLeft, "brdrl"},
                                                         {ModelProperty::BorderBottom, "brdrb"},
                                                         {ModelProperty::BorderRight, "brdrr"},
                                                         {ModelProperty::BorderBetween, "brdrbtw"}};
    // An edge is written only when its property differs from base. A "none" edge writes \brdrnone
    // so that a border stated in base is turned off.
    for (const auto &[property, name] : edges) {
        if (f.property(property) == base.property(property))
            continue;
        const BorderLine line = BorderLine::fromProperty(f.property(property));
        word(out, name);
        if (line.isNone()) {
            word(out, "brdrnone");
            continue;
        }
        word(out, line.style == QTextFrameFormat::BorderStyle_Double   ? "brdrdb"
                  : line.style == QTextFrameFormat::BorderStyle_Dotted ? "brdrdot"
                  : line.style == QTextFrameFormat::BorderStyle_Dashed ? "brdrdash"
                                                                       : "brdrs");
        word(out, "brdrw", line.width);
        if (line.space > 0)
            word(out, "brsp", line.space);
        if (line.color.isValid())
            word(out, "brdrcf", colorIndex(line.color));
    }
    length("li", f.leftMargin(), base.leftMargin());
    length("ri", f.rightMargin(), base.rightMargin());
    length("fi", f.textIndent(), base.textIndent());
    length("sb", f.topMargin(), base.topMargin());
    length("sa", f.bottomMargin(), base.bottomMargin());
    // Multiple spacing is stored as a factor and written in 240ths: for example, 1.5 gives
    // \sl360\slmult1. Exact spacing is written as a negative \sl; any other rule is written
    // positive with \slmult0.
    const int rule = f.intProperty(ModelProperty::LineSpacingRule);
    const double line = f.doubleProperty(ModelProperty::LineSpacingValue);
    if (f.hasProperty(ModelProperty::LineSpacingRule) &&
        (rule != base.intProperty(ModelProperty::LineSpacingRule) ||
         line != base.doubleProperty(ModelProperty::LineSpacingValue))) {
        if (rule == int(LineSpacing::Multiple)) {
            word(out, "sl", qRound(line * 240));
            word(out, "slmult", 1);
        } else {
            word(out, "sl", rule == int(LineSpacing::Exactly) ? -qRound(line) : qRound(line));
            word(out, "slmult", 0);
        }
    }
    auto flag = [&](const char *w, int property) {
        const bool on = f.boolProperty(property);
        if (on != base.boolProperty(property))
            on ? word(out, w) : word(out, w, 0);
    };
    flag("keepn", ModelProperty::KeepWithNext);
    flag("keep", ModelProperty::KeepLinesTogether);
    // Only switching the page break on is written; a break that base has and f lacks produces
    // nothing.
    if ((f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
        !(base.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        word(out, "pagebb");
    out->append(' ');
}

QByteArray RtfWriter::write()
{
    const StyleSheet &styles = m_doc.styles();
    QByteArray defaults;
    // The defaults are measured against empty formats, so every default that is set gets written.
    defaults += "{\\*\\defchp ";
    writeCharacterProperties(styles.defaultCharFormat(), QTextCharFormat(), &defaults);
    defaults += "}{\\*\\defpap ";
    writeParagraphProperties(styles.defaultBlockFormat(), QTextBlockFormat(), &defaults);
    defaults += "}";

    // When names are unique, each style's number is its position in styles(). writeBlock and
    // writeRun find the same numbers by counting positions.
    QHash<QString, int> styleNumbers;
    for (const Style &s : styles.styles())
        styleNumbers.insert(s.name, int(styleNumbers.size()));
    QByteArray sheet = "{\\stylesheet";
    for (const Style &s : styles.styles()) {
        const int n = styleNumbers.value(s.name);
        // Paragraph styles get a plain group. Character and table styles get {\* so a reader that
        // does not know them skips the whole group.
        sheet += s.type == StyleType::Paragraph   ? "{"
                 : s.type == StyleType::Character ? "{\\*"
                                                  : "{\\*";
        word(&sheet,
             s.type == StyleType::Paragraph   ? "s"
             : s.type == StyleType::Character ? "cs"
                                              : "ts",
             n);
        // \sbasedon and \snext are written only when the named style is in the sheet.
        if (styleNumbers.contains(s.basedOn))
            word(&sheet, "sbasedon", styleNumbers.value(s.basedOn));
        if (styleNumbers.contains(s.next))
            word(&sheet, "snext", styleNumbers.value(s.next));
        sheet += ' ';
        writeParagraphProperties(s.blockFormat, QTextBlockFormat(), &sheet);
        writeCharacterProperties(s.charFormat, QTextCharFormat(), &sheet);
        // Escapes the name into an empty m_out, then restores the body gathered so far.
        const QByteArray before = m_out;
        m_out.clear();
        writeText(s.name);
        sheet += m_out + ";}";
        m_out = before;
    }
    sheet += "}";

    // Only bookmarks in the main story become markers; each one yields a start marker and an end
    // marker.
    for (const Bookmark &b : m_doc.bookmarks()) {
        const DocumentRange r = b.range.range();
        if (r.story != MainStoryId)
            continue;
        m_markers.append({r.start, false, b.name});
        m_markers.append({r.end(), true, b.name});
    }
    // At equal positions, starts sort before ends, so an empty bookmark opens before it closes.
    // stable_sort keeps the document's order between equal markers.
    std::stable_sort(m_markers.begin(), m_markers.end(), [](const Marker &a, const Marker &b) {
        return a.position != b.position ? a.position < b.position : !a.end && b.end;
    });

    // The list tables are built before the body because a level's label font goes through
    // fontIndex, which adds to the font table.
    const QByteArray lists = listTables();
    // The body first: it finds the fonts and colours the tables list.
    m_out.reserve(m_doc.mainStory()->characterCount() * 2 + 4096);
    // The document-level page size and margins are taken from the first section, which is also
    // written as the first \sectd.
    const SectionProperties first = m_doc.sectionProperties(0);
    word(&m_out, "paperw", first.pageWidth);
    word(&m_out, "paperh", first.pageHeight);
    word(&m_out, "margl", first.margins.left);
    word(&m_out, "margr", first.margins.right);
    word(&m_out, "margt", first.margins.top);
    word(&m_out, "margb", first.margins.bottom);
    word(&m_out, "deftab", m_doc.settings().defaultTabStop);
    if (m_doc.settings().evenAndOddHeaders)
        word(&m_out, "facingp");
    if (!m_doc.settings().addParagraphSpacing)
        word(&m_out, "htmautsp");
    m_out += '\n';
    int section = 0;
    writeSection(first);
    // Called after each block and after its \par. If the block carries a section break, \sect is
    // written followed by the next section's properties. The count guard keeps break marks beyond
    // the last section from reading past sectionCount().
    writeStory(m_doc.mainStory(), [&](const QTextBlock &block) {
        if (block.blockFormat().hasProperty(ModelProperty::SectionBreak) &&
            section + 1 < m_doc.sectionCount()) {
            m_out += "\\sect";
            writeSection(m_doc.sectionProperties(++section));
        }
    });
    // Emits any markers left over after the last block, such as bookmarks that end at the very end
    // of the story.
    writeMarkers(INT_MAX);

    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        head += "{\\f" + QByteArray::number(i) + "\\fnil ";
        const QByteArray body = m_out;
        m_out.clear();
        writeText(m_fonts[i]);
        head += m_out + ";}";
        m_out = body;
    }
    // The ';' straight after \colortbl is the empty auto entry that colorIndex offsets by one.
    head += "}\n{\\colortbl;";
    for (const QColor &c : std::as_const(m_colors))
        head += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                "\\blue" + QByteArray::number(c.blue()) + ';';
    head += "}\n" + defaults + '\n' + sheet + '\n' + lists;
    // The revision table is written only if some run had a tracked change, since
    // revisionAuthorIndex is what fills it.
    if (!m_revisionAuthors.isEmpty()) {
        head += "{\\*\\revtbl ";
        for (const QString &author : std::as_const(m_revisionAuthors)) {
            const QByteArray body = m_out;
            m_out.clear();
            writeText(author);
            head += '{' + m_out + ";}";
            m_out = body;
        }
        head += "}\n";
    }
    const DocumentProperties &p = m_doc.settings().properties;
    head += "{\\info";
    const std::pair<const char *, const QString *> info[] = {
        {"title", &p.title},       {"subject", &p.subject},     {"author", &p.creator},
        {"keywords", &p.keywords}, {"doccomm", &p.description}, {"operator", &p.lastModifiedBy}};
    // Empty properties are left out of \info.
    for (const auto &[name, value] : info) {
        if (value->isEmpty())
            continue;
        const QByteArray body = m_out;
        m_out.clear();
        writeText(*value);
        head += "{\\" + QByteArray(name) + ' ' + m_out + '}';
        m_out = body;
    }
    head += "}\n";
    return head + m_out + "}\n";
}

// Builds both list tables into m_out so that writeText can escape characters into it, then
// restores the body and returns the tables. With no abstract lists it returns nothing, not even an
// override table. Ids are sorted so the output order is fixed.
QByteArray RtfWriter::listTables()
{
    const ListTable &lists = m_doc.lists();
    if (lists.abstracts().isEmpty())
        return QByteArray();
    QList<int> ids = lists.abstracts().keys();
    std::sort(ids.begin(), ids.end());
    const QByteArray body = m_out;
    m_out = "{\\*\\listtable";
    for (int id : std::as_const(ids)) {
        const AbstractList &list = lists.abstracts().value(id);
        m_out += "{\\list";
        word(&m_out, "listtemplateid", id);
        word(&m_out, list.multiLevel ? "listhybrid" : "listsimple");
        for (const ListLevel &l : list.levels) {
            m_out += "{\\listlevel";
            word(&m_out, "levelnfc", levelnfc(l.format));
            word(&m_out, "levelnfcn", levelnfc(l.format));
            // Centre maps to 1, right to 2 and anything else to 0.
            const int jc = l.alignment & Qt::AlignHCenter ? 1
                           : l.alignment & Qt::AlignRight ? 2
                                                          : 0;
            word(&m_out, "leveljc", jc);
            word(&m_out, "leveljcn", jc);
            // A tab suffix maps to 0, a space to 1, and any other suffix to 2.
            word(&m_out, "levelfollow",
                 l.suffix == QLatin1Char('\t')  ? 0
                 : l.suffix == QLatin1Char(' ') ? 1
                                                : 2);
            word(&m_out, "levelstartat", l.start);
            if (l.legal)
                word(&m_out, "levellegal", 1);
            // The text: its length, then level numbers as the bytes 0 to 8.
            QByteArray text;
            int length = 0;
            const QByteArray saved = m_out;
            // Each %1 to %9 becomes one character: the byte \'00 to \'08 that refers to that
            // level. ++i inside the loop skips the digit, and length grows only once for the pair.
            // For example, "%1." gives \'00 then "." with length 2. A '%' not followed by 1 to 9
            // is kept as text.
            for (qsizetype i = 0; i < l.text.size(); ++i, ++length) {
                const QChar c = l.text[i];
                if (c == u'%' && i + 1 < l.text.size() && l.text[i + 1] >= u'1' &&
                    l.text[i + 1] <= u'9') {
                    text += "\\'0" + QByteArray::number(l.text[++i].unicode() - u'1');
                } else {
                    m_out.clear();
                    writeText(QStringView(&c, 1));
                    text += m_out;
                }
            }
            m_out = saved;
            // \leveltext starts with its length as a two-digit hex byte, capped at 255.
            // \levelnumbers is written empty.
            m_out += "{\\leveltext\\'" +
                     QByteArray::number(qMin(length, 255), 16).rightJustified(2, '0') + text +
                     ";}{\\levelnumbers;}";
            // The hanging indent is written as a negative first-line indent.
            word(&m_out, "fi", -l.hanging);
            word(&m_out, "li", l.indent);
            word(&m_out, "lin", l.indent);
            const QStringList font = l.labelFormat.fontFamilies().toStringList();
            if (!font.isEmpty())
                word(&m_out, "f", fontIndex(font.first()));
            m_out += '}';
        }
        m_out += "{\\listname ;}";
        word(&m_out, "listid", id);
        m_out += '}';
    }
    // Each list instance becomes an \lsN with the same id and no overrides, so the \ls numbers in
    // paragraphs match instance ids directly.
    m_out += "}{\\*\\listoverridetable";
    QList<int> instances = lists.instances().keys();
    std::sort(instances.begin(), instances.end());
    for (int id : std::as_const(instances)) {
        m_out += "{\\listoverride";
        word(&m_out, "listid", lists.instances().value(id).abstractId);
        word(&m_out, "listoverridecount", 0);
        word(&m_out, "ls", id);
        m_out += '}';
    }
    m_out += "}\n";
    const QByteArray tables = m_out;
    m_out = body;
    return tables;
}

// Walks the root frame. Tables go to writeTable, and table lead blocks are skipped. Frames
// anchored in a block are written before it, except drop caps, which writeRun puts at the start of
// their word. \par goes between blocks and not after the last one, so the caller closes the final
// paragraph.
void RtfWriter::writeStory(const QTextDocument *story,
                           const std::function<void(const QTextBlock &)> &afterBlock)
{
    const QTextFrame *root = story->rootFrame();
    for (auto it = root->begin(); !it.atEnd();) {
        QTextTable *table = qobject_cast<QTextTable *>(it.currentFrame());
        const QTextBlock block = it.currentBlock();
        // The iterator moves on before the item is written, so the atEnd() test below tells
        // whether this was the last item.
        ++it;
        if (table) {
            writeTable(table);
            continue;
        }
        if (RichEditDocument::isTableLead(block))
            continue;
        for (const FloatingObject *frame : m_doc.framesAnchoredIn(block)) {
            if (frame->dropCap == FloatingObject::DropCap::None) // those stand in their word
                writeFrame(*frame);
        }
        writeBlock(block, false);
        if (!it.atEnd())
            m_out += "\\par\n";
        if (afterBlock)
            afterBlock(block);
    }
}

void RtfWriter::writeFrame(const FloatingObject &frame)
{
    // RTF keeps no frames here: their content goes in line, before the
    // paragraph they are anchored to.
    const QTextDocument *story = m_doc.story(frame.textBoxStory);
    // For a floating table, only the tables among the story's child frames are written.
    if (frame.floatingTable) {
        for (QTextFrame *child : story->rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                writeTable(table);
        }
        return;
    }
    writeStory(story, {});
    m_out += "\\par\n";
}

void RtfWriter::writeHeadersAndFooters(const SectionProperties &s)
{
    const bool evenAndOdd = m_doc.settings().evenAndOddHeaders;
    for (const bool header : {true, false}) {
        for (int type = 0; type < HeaderFooterTypeCount; ++type) {
            // A slot is skipped when its id is 0 or no story exists for it.
            const int id = (header ? s.headers : s.footers)[type];
            const QTextDocument *story = m_doc.story(id);
            if (id == 0 || !story)
                continue;
            QByteArray name = header ? "header" : "footer";
            // The first-page slot becomes \headerf or \footerf and the even slot \headerl or
            // \footerl. Any other slot becomes \headerr or \footerr only when even and odd pages
            // differ; otherwise it is plain \header or \footer.
            if (type == int(HeaderFooterType::First))
                name += 'f';
            else if (type == int(HeaderFooterType::Even))
                name += 'l';
            else if (evenAndOdd)
                name += 'r';
            m_out += "{\\" + name + ' ';
            writeStory(story);
            m_out += "\\par}\n";
        }
    }
}

void RtfWriter::writeSection(const SectionProperties &s)
{
    // \sectd resets section properties. NextPage is RTF's default break, so it writes no word.
    word(&m_out, "sectd");
    switch (s.breakType) {
    case SectionBreakType::Continuous:
        word(&m_out, "sbknone");
        break;
    case SectionBreakType::Column:
        word(&m_out, "sbkcol");
        break;
    case SectionBreakType::EvenPage:
        word(&m_out, "sbkeven");
        break;
    case SectionBreakType::OddPage:
        word(&m_out, "sbkodd");
        break;
    case SectionBreakType::NextPage:
        break;
    }
    word(&m_out, "pgwsxn", s.pageWidth);
    word(&m_out, "pghsxn", s.pageHeight);
    word(&m_out, "marglsxn", s.margins.left);
    word(&m_out, "margrsxn", s.margins.right);
    word(&m_out, "margtsxn", s.margins.top);
    word(&m_out, "margbsxn", s.margins.bottom);
    if (s.margins.gutter)
        word(&m_out, "guttersxn", s.margins.gutter);
    word(&m_out, "headery", s.headerDistance);
    word(&m_out, "footery", s.footerDistance);
    if (s.orientation == PageOrientation::Landscape)
        word(&m_out, "lndscpsxn");
    if (s.columns.count > 1) {
        word(&m_out, "cols", s.columns.count);
        word(&m_out, "colsx", s.columns.spacing);
    }
    // Line numbering is written only when its restart isn't None. Every restart other than
    // EachSection and Continuous writes \lineppage.
    if (s.lineNumbering.restart != LineNumberRestart::None) {
        word(&m_out, "linemod", s.lineNumbering.countBy);
        word(&m_out, "linex", s.lineNumbering.distance);
        word(&m_out, "linestarts", s.lineNumbering.start);
        word(&m_out, s.lineNumbering.restart == LineNumberRestart::EachSection  ? "linerestart"
                     : s.lineNumbering.restart == LineNumberRestart::Continuous ? "linecont"
                                                                                : "lineppage");
    }
    if (s.differentFirstPage)
        word(&m_out, "titlepg");
    // A negative start means numbering is not restarted.
    if (s.pageNumberStart >= 0) {
        word(&m_out, "pgnstarts", s.pageNumberStart);
        word(&m_out, "pgnrestart");
    }
    switch (s.pageNumberFormat) {
    case NumberFormat::LowerRoman:
        word(&m_out, "pgnlcrm");
        break;
    case NumberFormat::UpperRoman:
        word(&m_out, "pgnucrm");
        break;
    case NumberFormat::LowerLetter:
        word(&m_out, "pgnlcltr");
        break;
    case NumberFormat::UpperLetter:
        word(&m_out, "pgnucltr");
        break;
    // Any other page number format writes nothing.
    default:
        break;
    }
    m_out += '\n';
    writeHeadersAndFooters(s);
}

// Writes every marker at or before position and advances m_nextMarker past it, so each marker is
// written once. Calls must therefore come in increasing document order.
void RtfWriter::writeMarkers(int position)
{
    for (; m_nextMarker < m_markers.size() && m_markers[m_nextMarker].position <= position;
         ++m_nextMarker) {
        const Marker &m = m_markers[m_nextMarker];
        m_out += m.end ? "{\\*\\bkmkend " : "{\\*\\bkmkstart ";
        writeText(m.name);
        m_out += '}';
    }
}

void RtfWriter::writeBlock(const QTextBlock &block, bool inTable)
{
    // Bookmarks are the body's; headers and footers have none.
    const bool body = block.document() == m_doc.mainStory();
    const QTextBlockFormat f = block.blockFormat();
    const QString style = f.stringProperty(ModelProperty::ParagraphStyle);
    // \pard resets the paragraph properties, so everything below is measured against the default
    // block format.
    word(&m_out, "pard");
    if (inTable)
        word(&m_out, "intbl");
    // The style number is the matching style's position. With no match, no \s is written.
    int styleNumber = 0;
    for (const Style &s : m_doc.styles().styles()) {
        if (s.name == style)
            break;
        ++styleNumber;
    }
    if (styleNumber < m_doc.styles().styles().size())
        word(&m_out, "s", styleNumber);
    const int list = f.intProperty(ModelProperty::ListInstance);
    // \ls is written only when the instance exists in the list table.
    if (list > 0 && m_doc.lists().instance(list)) {
        word(&m_out, "ls", list);
        word(&m_out, "ilvl", f.intProperty(ModelProperty::ListLevel));
    }
    writeParagraphProperties(f, m_doc.styles().defaultBlockFormat(), &m_out);
    if (f.boolProperty(ModelProperty::ColumnBreakBefore))
        m_out += "\\column ";
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString text = fragment.text();
        const int start = fragment.position();
        qsizetype done = 0;
        // Splits each fragment at the next marker, so bookmarks fall between runs. For example, a
        // fragment starting at 100 with 10 characters and a marker at 104 writes 4 characters,
        // then the marker, then the other 6. writeMarkers has already consumed every marker at or
        // before the current position, so each piece's length stays positive.
        while (done < text.size()) {
            if (body)
                writeMarkers(start + int(done));
            qsizetype length = text.size() - done;
            if (body && m_nextMarker < m_markers.size())
                length = qMin<qsizetype>(length, m_markers[m_nextMarker].position - start - done);
            writeRun(QStringView(text).mid(done, length), fragment.charFormat());
            done += length;
        }
    }
    // Fields are closed at the paragraph's end, so a field group never spans a \par.
    closeFieldsTo(0);
    // position + length - 1 is the block's separator, so this flushes markers that lie anywhere up
    // to and including the paragraph end.
    if (body)
        writeMarkers(block.position() + block.length() - 1);
}

void RtfWriter::closeFieldsTo(qsizetype depth)
{
    // Each open field has two groups open, {\field and {\fldrslt, so each one closes with "}}".
    while (m_openFields.size() > depth) {
        m_out += "}}";
        m_openFields.removeLast();
    }
}

void RtfWriter::writeRun(QStringView text, const QTextCharFormat &format)
{
    // The fields the text is in, outermost first (the cap stops a damaged
    // chain that loops), then a link outside any HYPERLINK field as the
    // HYPERLINK field RTF has for it.
    QList<std::pair<int, QString>> chain; // field id, or 0 with the link
    bool linked = false;
    for (const Field *f = m_doc.field(format.intProperty(ModelProperty::FieldId));
         f && chain.size() < 16; f = m_doc.field(f->parent)) {
        chain.prepend({f->id, QString()});
        linked = linked || f->type == FieldType::Hyperlink;
    }
    if (!linked && !format.anchorHref().isEmpty())
        chain.append({0, format.anchorHref()});
    // Keeps the prefix shared with the fields already open, closes the rest and opens the new
    // ones. For example, with [A, B] open and a run in [A, C], kept is 1: B is closed and C is
    // opened.
    qsizetype kept = 0;
    while (kept < m_openFields.size() && kept < chain.size() && m_openFields[kept] == chain[kept])
        ++kept;
    closeFieldsTo(kept);
    for (qsizetype i = kept; i < chain.size(); ++i) {
        const Field *field = m_doc.field(chain[i].first);
        const QString &href = chain[i].second;
        m_out += "{\\field";
        if (field && field->locked)
            m_out += "{\\fldlock}";
        m_out += "{\\*\\fldinst {";
        // The link entry carries id 0, so field is null and the HYPERLINK instruction is built
        // from href instead. An href starting with '#' becomes a \l link to a name in the
        // document.
        writeText(field                   ? field->instruction
                  : href.startsWith(u'#') ? QStringLiteral("HYPERLINK \\l \"%1\"").arg(href.mid(1))
                                          : QStringLiteral("HYPERLINK \"%1\"").arg(href));
        m_out += "}}{\\fldrslt ";
        m_openFields.append(chain[i]);
    }
    if (format.objectType() == QTextFormat::ImageObject) {
        const QTextImageFormat image = format.toImageFormat();
        // A picture kept as an object in the line (turned, or linked) shows
        // its image, if it has one.
        const FloatingObject *o =
            m_doc.floatingObject(format.intProperty(ModelProperty::FloatingObjectId));
        // The image id comes from the object if it is a picture, otherwise from the ImageId
        // property, and otherwise from the image name.
        const QString id = o && o->kind == FloatingObject::Kind::Picture
                               ? o->imageId
                               : format.stringProperty(ModelProperty::ImageId);
        writePicture(id.isEmpty() ? image.name() : id, qRound(image.width()),
                     qRound(image.height()));
        return;
    }
    if (format.objectType() == FloatingObjectTextFormat) {
        const FloatingObject *o =
            m_doc.floatingObject(format.intProperty(ModelProperty::FloatingObjectId));
        // A picture object is written in the line. A drop cap's first block is written run by run
        // through writeRun, so its fields and formats apply as they would to any other run.
        if (o && o->kind == FloatingObject::Kind::Picture)
            writePicture(o->imageId, o->size.width(), o->size.height());
        // A drop cap's letters begin their word.
        if (const QTextDocument *cap = o && o->dropCap != FloatingObject::DropCap::None
                                           ? m_doc.story(o->textBoxStory)
                                           : nullptr) {
            for (auto it = cap->begin().begin(); !it.atEnd(); ++it)
                writeRun(it.fragment().text(), it.fragment().charFormat());
        }
        return;
    }
    // \plain first: the run states everything it has beyond the defaults.
    m_out += "{\\plain";
    const QString charStyle = format.stringProperty(ModelProperty::CharacterStyle);
    int n = 0;
    for (const Style &s : m_doc.styles().styles()) {
        if (s.name == charStyle && !charStyle.isEmpty()) {
            word(&m_out, "cs", n);
            break;
        }
        ++n;
    }
    writeCharacterProperties(format, m_doc.styles().defaultCharFormat(), &m_out);
    // A deletion writes \deleted with \revauthdel and \revdttmdel; any other change writes
    // \revised with \revauth and \revdttm. The time is written only when packDate gives a nonzero
    // value.
    if (const Revision *revision = m_doc.revision(format)) {
        const bool deleted = revision->kind == Revision::Kind::Deletion;
        word(&m_out, deleted ? "deleted" : "revised");
        word(&m_out, deleted ? "revauthdel" : "revauth", revisionAuthorIndex(revision->author));
        if (const qint32 date = packDate(revision->date))
            word(&m_out, deleted ? "revdttmdel" : "revdttm", date);
        m_out += ' ';
    }
    writeText(text);
    m_out += '}';
}

void RtfWriter::writePicture(const QString &imageId, int width, int height)
{
    // An unknown image id writes nothing.
    if (!m_doc.images().contains(imageId))
        return;
    ImageStore::Entry e = m_doc.images().entry(imageId);
    const QSize pixels = m_doc.images().pixelSize(imageId);
    // PNG, JPEG, EMF and WMF keep their stored bytes. For any other suffix the image is decoded
    // and re-encoded as PNG; if it can't be decoded, nothing is written.
    const char *blip = e.suffix == u"png"                            ? "pngblip"
                       : (e.suffix == u"jpeg" || e.suffix == u"jpg") ? "jpegblip"
                       : e.suffix == u"emf"                          ? "emfblip"
                       : e.suffix == u"wmf"                          ? "wmetafile8"
                                                                     : nullptr;
    if (!blip) {
        // Formats RTF has no name for go out as PNG.
        const QImage image = m_doc.images().image(imageId);
        if (image.isNull())
            return;
        e.bytes.clear();
        QBuffer buffer(&e.bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        blip = "pngblip";
    }
    m_out += "{\\pict";
    word(&m_out, blip);
    // \picw and \pich give the image's pixel size; the goal sizes are the width and height passed
    // in.
    word(&m_out, "picw", pixels.width());
    word(&m_out, "pich", pixels.height());
    word(&m_out, "picwgoal", width);
    word(&m_out, "pichgoal", height);
    m_out += '\n';
    const QByteArray hex = e.bytes.toHex();
    // The hex dump is split into lines of 128 characters.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        m_out += hex.mid(i, 128) + '\n';
    m_out += '}';
}

void RtfWriter::writeText(QStringView text)
{
    // Lone surrogates and U+FFFE/U+FFFF from a damaged file become U+FFFD:
    // no reader takes them back.
    if (needsCleaning(text)) {
        writeText(cleanText(text));
        return;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
        case u'{':
        case u'}':
            m_out += '\\';
            m_out += char(u);
            break;
        case u'\t':
            m_out += "\\tab ";
            break;
        case 0x2028:
            m_out += "\\line ";
            break;
        case 0x00A0:
            m_out += "\\~";
            break;
        case 0x00AD:
            m_out += "\\-";
            break;
        case 0x2011:
            m_out += "\\_";
            break;
        // U+FFFC is dropped here. Objects are written through writeRun's object branches, which
        // return before reaching writeText.
        case 0xFFFC:
            break;
        default:
            // Control characters below 0x20, other than the tab handled above, are dropped; this
            // includes line feeds.
            if (u < 0x20)
                break;
            if (u < 0x80)
                m_out += char(u);
            else
                m_out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

void RtfWriter::writeTable(QTextTable *table)
{
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    // A column with no fixed width gets an equal share of the first section's text width, and
    // never less than 1.
    const int fallback =
        qMax(1, m_doc.sectionProperties(0).textWidth() / qMax(1, table->columns()));
    const QVariantList heights = tf.property(ModelProperty::TableRowHeights).toList();
    const QVariantList keep = tf.property(ModelProperty::TableRowCantSplit).toList();
    const int headerRows = tf.intProperty(ModelProperty::TableHeaderRows);
    // Every row repeats its full definition. Heights and keep flags missing from the property
    // lists read as 0 and false and are not written.
    for (int r = 0; r < table->rows(); ++r) {
        m_out += "\\trowd\\trgaph108\\trleft0";
        if (heights.value(r).toInt() != 0)
            word(&m_out, "trrh", heights.value(r).toInt());
        if (r < headerRows)
            word(&m_out, "trhdr");
        if (keep.value(r).toBool())
            word(&m_out, "trkeep");
        int right = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            // A cell covered from a row above writes \clvmrg, and the top of a vertical span
            // writes \clvmgf. Horizontal merges do the same with \clmrg and \clmgf.
            if (cell.row() < r)
                word(&m_out, "clvmrg");
            else if (cell.rowSpan() > 1)
                word(&m_out, "clvmgf");
            if (cell.column() < c)
                word(&m_out, "clmrg");
            else if (cell.columnSpan() > 1)
                word(&m_out, "clmgf");
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                word(&m_out, "clvertalc");
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                word(&m_out, "clvertalb");
            const struct
            {
                const char *name;
                qreal width;
                QBrush brush;
            } edges[] = {{"clbrdrt", cf.topBorder(), cf.topBorderBrush()},
                         {"clbrdrl", cf.leftBorder(), cf.leftBorderBrush()},
                         {"clbrdrb", cf.bottomBorder(), cf.bottomBorderBrush()},
                         {"clbrdrr", cf.rightBorder(), cf.rightBorderBrush()}};
            // All four edges are always written, as single lines. An edge of zero width writes
            // \brdrnone.
            for (const auto &e : edges) {
                word(&m_out, e.name);
                if (e.width <= 0) {
                    word(&m_out, "brdrnone");
                    continue;
                }
                word(&m_out, "brdrs");
                word(&m_out, "brdrw", qRound(e.width));
                if (e.brush.style() != Qt::NoBrush)
                    word(&m_out, "brdrcf", colorIndex(e.brush.color()));
            }
            if (cf.background().style() != Qt::NoBrush)
                word(&m_out, "clcbpat", colorIndex(cf.background().color()));
            const QTextLength l = widths.value(c);
            // \cellx is the cell's right edge, so widths accumulate: columns of 2000 and 3000 give
            // \cellx2000 then \cellx5000.
            right += l.type() == QTextLength::FixedLength && l.rawValue() > 0 ? qRound(l.rawValue())
                                                                              : fallback;
            word(&m_out, "cellx", right);
        }
        m_out += '\n';
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A grid position covered by a merge gets an empty cell, so each row writes one \cell
            // per column, matching its \cellx count.
            if (cell.row() != r || cell.column() != c) {
                m_out += "\\pard\\intbl\\cell\n";
                continue;
            }
            // Nested tables come out as the outer cell's paragraphs.
            QTextBlock b = table->document()->findBlock(cell.firstPosition());
            // The cell's blocks are written with \intbl and separated by \par until one starts
            // past the cell's last position. Walking blocks this way flattens a nested table into
            // paragraphs.
            while (b.isValid()) {
                writeBlock(b, true);
                const QTextBlock next = b.next();
                if (!next.isValid() || next.position() > cell.lastPosition())
                    break;
                m_out += "\\par\n";
                b = next;
            }
            m_out += "\\cell\n";
        }
        m_out += "\\row\n";
    }
}

} // namespace formats
