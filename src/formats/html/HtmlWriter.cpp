/*
 * Writes a RichEditDocument's main story as one HTML page in UTF-8. The page is built as text in
 * m_out and cleaned in one pass at the end. write() emits the head and body, then writeItems walks
 * the frame tree: tables go to writeTable, which calls writeItems again for each cell, and plain
 * blocks go to writeParagraph, which passes each fragment to writeRun and, for pictures, to
 * writeImage. Open ol/ul elements live on the m_lists stack and the open link in m_href;
 * syncLists(0, 0) closes the lists before every table, at each cell's end and after the last
 * paragraph. Run styles are written only where they differ from the paragraph style's resolved
 * format, which styleFormat caches.
 */
#include "HtmlWriter.h"

#include "formats/CleanText.h"

#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

// Twips to CSS pixels at 96 dpi (15 twips a pixel), rounded to two decimals: 1440 twips give
// "96px", and 100 twips give 6.666…, which rounds to "6.67px".
static QString px(double twips)
{
    return QString::number(qRound(twips / 15.0 * 100) / 100.0) + u"px"_s;
}

// A CSS string in single quotes, for a style attribute or element: a font
// name may hold any character.
static QString cssString(const QString &text)
{
    // Each character that could end the quoted string or break out of a style attribute or
    // element, and each control character, becomes a CSS hex escape closed by a space. A'B becomes
    // 'A\27 B'; the space ends the escape and is not part of the name.
    QString out = u"'"_s;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'\'' || c == u'"' || c == u'<' || c == u'>' || c == u'&' ||
            c.unicode() < 0x20)
            out += u'\\' + QString::number(c.unicode(), 16) + u' ';
        else
            out += c;
    }
    return out + u'\'';
}

static QString cssColor(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// Gives an invalid QColor when the format has no such brush or its brush is NoBrush, so callers
// test isValid() to decide whether to write a color at all.
static QColor brushColor(const QTextFormat &f, int property)
{
    if (!f.hasProperty(property))
        return QColor();
    const QBrush b = f.brushProperty(property);
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

// Heading N (1..6) of a paragraph style name, else 0.
static int headingLevel(const QString &style)
{
    // "Heading " is eight characters, so mid(8) is the number: "Heading 3" gives 3, while "Heading
    // 7" or "Heading 2a" (toInt fails to 0) give 0.
    if (!style.startsWith(u"Heading "_s))
        return 0;
    const int level = style.mid(8).toInt();
    return level >= 1 && level <= 6 ? level : 0;
}

HtmlWriter::HtmlWriter(const RichEditDocument &document) : m_doc(document) {}

// Resolves each style's character format once and keeps it in m_styleFormats, because
// writeParagraph asks for its style's format on every paragraph.
const QTextCharFormat &HtmlWriter::styleFormat(const QString &style)
{
    auto it = m_styleFormats.find(style);
    if (it == m_styleFormats.end())
        it = m_styleFormats.insert(style, m_doc.styles().resolvedCharFormat(style));
    return *it;
}

QByteArray HtmlWriter::write()
{
    // Reserves about two output characters per character of text, plus room for the head, to limit
    // reallocation of the growing page.
    m_out.reserve(m_doc.mainStory()->characterCount() * 2 + 1024);
    m_out += u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"_s;
    m_out += u"<title>"_s + m_doc.settings().properties.title.toHtmlEscaped() + u"</title>"_s;
    // Spaces and tabs are text in a word processor; pre-wrap keeps them.
    // Body text takes the Normal style's font; headings keep their own.
    m_out += u"<style>p,li,h1,h2,h3,h4,h5,h6{white-space:pre-wrap}p,li{"_s;
    // The Normal style's first family and its point size, when set, become the p and li rule. Runs
    // in Normal paragraphs that keep that font then need no span.
    const QTextCharFormat &normal = styleFormat(StyleSheet::normalStyleName());
    if (!normal.fontFamilies().toStringList().isEmpty())
        m_out += u"font-family:"_s + cssString(normal.fontFamilies().toStringList().first()) + u';';
    if (normal.fontPointSize() > 0)
        m_out += u"font-size:"_s + QString::number(normal.fontPointSize()) + u"pt;"_s;
    m_out += u"}</style></head>\n<body"_s;
    const QColor page = m_doc.settings().pageColor;
    if (page.isValid())
        m_out += u" style=\"background-color:"_s + cssColor(page) + u"\""_s;
    m_out += u'>';
    // The walk starts at the main story's root frame; frames anchored in paragraphs are reached
    // from their anchors inside writeItems.
    writeItems(m_doc.mainStory()->rootFrame()->begin());
    // Closes any ol/ul still open after the last paragraph.
    syncLists(0, 0);
    m_out += u"</body></html>"_s;
    // One pass over everything written: a character that came from a
    // damaged file (a lone surrogate, a control character) becomes U+FFFD.
    return cleanText(m_out).toUtf8();
}

// Walks one frame's children in order. A nested frame that is not a table is unpacked in place by
// recursion, so only its paragraphs and tables reach the output.
void HtmlWriter::writeItems(QTextFrame::iterator it)
{
    for (; !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            // A table cannot sit inside the open li, so every open list ends before it.
            syncLists(0, 0);
            writeTable(table);
        } else if (QTextFrame *frame = it.currentFrame()) {
            writeItems(frame->begin());
        } else if (!RichEditDocument::isTableLead(it.currentBlock())) {
            // HTML keeps no frames: their content goes in line, before the
            // paragraph they are anchored to.
            for (const FloatingObject *frame : m_doc.framesAnchoredIn(it.currentBlock())) {
                // Each anchored frame's content comes from its own story. A text box writes all of
                // that story's items; a floating table writes only the table frames that are
                // direct children of the story's root and leaves out any paragraphs around them.
                const QTextDocument *story = m_doc.story(frame->textBoxStory);
                if (frame->dropCap != FloatingObject::DropCap::None)
                    continue; // its letters stand in their word
                if (!frame->floatingTable) {
                    writeItems(story->rootFrame()->begin());
                    continue;
                }
                for (QTextFrame *child : story->rootFrame()->childFrames()) {
                    if (auto *table = qobject_cast<QTextTable *>(child)) {
                        syncLists(0, 0);
                        writeTable(table);
                    }
                }
            }
            writeParagraph(it.currentBlock());
        }
    }
}

// Closes and opens ol/ul so that the open lists end at `level` of
// `instance` (0: no list).
void HtmlWriter::syncLists(int instance, int level)
{
    // m_lists is a stack of open list elements, one per level from 0, all of one instance.
    // Elements are closed from the top while the top belongs to another instance or the stack is
    // deeper than level + 1. With levels 0 and 1 open, a paragraph at level 0 of the same instance
    // closes one element, and a paragraph of another instance closes both.
    while (!m_lists.isEmpty() &&
           (m_lists.last().instance != instance || m_lists.size() > level + 1)) {
        m_out += m_lists.takeLast().ordered ? u"</ol>"_s : u"</ul>"_s;
    }
    // Instance 0 only closes lists; tables, cell ends and the page end use it for that.
    if (instance == 0)
        return;
    // Then one element is opened per missing level, each with its own level's number format, until
    // the stack reaches level + 1. A paragraph at level 2 with nothing open opens three nested
    // lists.
    while (m_lists.size() <= level) {
        const int l = int(m_lists.size());
        const ListLevel def = m_doc.lists().level(instance, l);
        // Bullets and the None format become ul; every other format becomes an ordered list.
        const bool ordered = def.format != NumberFormat::Bullet && def.format != NumberFormat::None;
        if (!ordered) {
            m_out += u"<ul>"_s;
        } else {
            m_out += u"<ol"_s;
            // Letters and roman numerals map onto HTML's type values; other ordered formats fall
            // to the default decimal numbering.
            switch (def.format) {
            case NumberFormat::LowerLetter:
                m_out += u" type=\"a\""_s;
                break;
            case NumberFormat::UpperLetter:
                m_out += u" type=\"A\""_s;
                break;
            case NumberFormat::LowerRoman:
                m_out += u" type=\"i\""_s;
                break;
            case NumberFormat::UpperRoman:
                m_out += u" type=\"I\""_s;
                break;
            default:
                break;
            }
            // start is written only when it differs from HTML's own default of 1.
            if (def.start != 1)
                m_out += u" start=\""_s + QString::number(def.start) + u'"';
            m_out += u'>';
        }
        m_lists.append({instance, l, ordered});
    }
}

// Builds one CSS border side from a width in twips, a style and a brush: 15 twips, dotted and a
// red brush give "border-left:1px dotted #ff0000;". No width or the None style writes none, any
// style other than dotted, dashed and double writes solid, and a missing brush writes black.
static QString borderCss(const char16_t *side, qreal width, QTextFrameFormat::BorderStyle style,
                         const QBrush &brush)
{
    QString css = u"border-"_s + QString::fromUtf16(side) + u':';
    if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
        return css + u"none;"_s;
    css += px(width) + u' ';
    css += style == QTextFrameFormat::BorderStyle_Dotted   ? u"dotted"_s
           : style == QTextFrameFormat::BorderStyle_Dashed ? u"dashed"_s
           : style == QTextFrameFormat::BorderStyle_Double ? u"double"_s
                                                           : u"solid"_s;
    return css + u' ' + (brush.style() == Qt::NoBrush ? u"#000000"_s : cssColor(brush.color())) +
           u';';
}

// Writes one block as li, hN or p, with its paragraph layout as inline CSS, then its runs.
// syncLists runs first so that the ol/ul nesting matches the block's list instance and level
// before its element opens.
void HtmlWriter::writeParagraph(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    QString style = f.stringProperty(ModelProperty::ParagraphStyle);
    // A style name the style sheet does not know is treated as Normal, both for the heading test
    // and for the base format that runs are compared with.
    if (!m_doc.styles().find(style))
        style = StyleSheet::normalStyleName();
    const int list = f.intProperty(ModelProperty::ListInstance);
    // A list number counts only when the list table holds that instance. Otherwise the paragraph
    // is written as plain text, and any open lists are closed.
    const bool listed = list > 0 && m_doc.lists().instance(list);
    // The list level is clamped to 0..8, so syncLists never opens more than nine nested elements.
    syncLists(listed ? list : 0, qBound(0, f.intProperty(ModelProperty::ListLevel), 8));
    const int heading = headingLevel(style);
    // List membership wins over heading level, so a listed heading paragraph is written as an li.
    const QString tag = listed ? u"li"_s : heading ? u"h"_s + QString::number(heading) : u"p"_s;

    // The shorthand order is top, right, bottom, left. List items get a zero left margin and no
    // text indent, which leaves the indent to the nesting of their lists.
    QString css = u"margin:"_s + px(f.topMargin()) + u' ' + px(f.rightMargin()) + u' ' +
                  px(f.bottomMargin()) + u' ' + px(listed ? 0 : f.leftMargin()) + u';';
    if (!listed && f.textIndent() != 0)
        css += u"text-indent:"_s + px(f.textIndent()) + u';';
    // Left and default alignment write nothing. Justify is tested first, and AlignTrailing counts
    // as right.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        css += u"text-align:justify;"_s;
    else if (a & Qt::AlignHCenter)
        css += u"text-align:center;"_s;
    else if (a & (Qt::AlignRight | Qt::AlignTrailing))
        css += u"text-align:right;"_s;
    // Multiple spacing becomes a percentage, so 1.5 gives 150%. Exactly and AtLeast write the
    // value as twips in pixels, and Qt's -qt-line-height-type says which of the two it is.
    if (f.hasProperty(ModelProperty::LineSpacingRule)) {
        const int rule = f.intProperty(ModelProperty::LineSpacingRule);
        const double value = f.doubleProperty(ModelProperty::LineSpacingValue);
        if (rule == int(LineSpacing::Multiple))
            css += u"line-height:"_s + QString::number(qRound(value * 100)) + u"%;"_s;
        else
            css += u"line-height:"_s + px(value) +
                   (rule == int(LineSpacing::Exactly) ? u";-qt-line-height-type:fixed;"_s
                                                      : u";-qt-line-height-type:minimum;"_s);
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        css += u"page-break-before:always;"_s;
    const QColor back = brushColor(f, QTextFormat::BackgroundBrush);
    if (back.isValid())
        css += u"background-color:"_s + cssColor(back) + u';';
    static const std::pair<int, const char16_t *> edges[] = {
        {ModelProperty::BorderTop, u"top"},
        {ModelProperty::BorderLeft, u"left"},
        {ModelProperty::BorderBottom, u"bottom"},
        {ModelProperty::BorderRight, u"right"}};
    // Each edge with a line adds its border and, as padding on that side, the line's space from
    // the text.
    for (const auto &[property, side] : edges) {
        const BorderLine line = BorderLine::fromProperty(f.property(property));
        if (line.isNone())
            continue;
        css += borderCss(side, line.width, line.style,
                         line.color.isValid() ? QBrush(line.color) : QBrush());
        css += u"padding-"_s + QString::fromUtf16(side) + u':' + px(line.space) + u';';
    }
    m_out += u'<' + tag + u" style=\""_s + css + u"\">"_s;

    // Runs are compared with the paragraph style's character format, so only what a run changes
    // from its style is written.
    const QTextCharFormat &base = styleFormat(style);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        writeRun(fragment.text(), fragment.charFormat(), base, heading > 0);
    }
    // A link still open at the paragraph's end is closed inside the element. m_href is cleared, so
    // the next paragraph opens the link again if its first run carries the same href.
    if (!m_href.isEmpty()) {
        m_out += u"</a>"_s;
        m_href.clear();
    }
    m_out += u"</"_s + tag + u">"_s;
}

// Writes one fragment. This is the link element when the href changes, a picture for an image or
// floating-object character, or the text with a span for whatever it changes from `base`, wrapped
// in ins or del for a tracked change. Drop caps call it again for their letters.
void HtmlWriter::writeRun(QStringView text, const QTextCharFormat &f, const QTextCharFormat &base,
                          bool heading)
{
    const QString href = f.anchorHref();
    // m_href is the link open across runs. Consecutive runs with the same href share one a
    // element, and a change closes the old element before opening the new one.
    if (href != m_href) {
        if (!m_href.isEmpty())
            m_out += u"</a>"_s;
        if (!href.isEmpty())
            m_out += u"<a href=\""_s + href.toHtmlEscaped() + u"\">"_s;
        m_href = href;
    }
    if (f.objectType() == QTextFormat::ImageObject) {
        const QTextImageFormat image = f.toImageFormat();
        // A picture kept as an object in the line (turned, or linked) shows
        // its image, if it has one.
        const FloatingObject *o =
            m_doc.floatingObject(f.intProperty(ModelProperty::FloatingObjectId));
        // The image id comes first from a picture object, then from the format's ImageId, and last
        // from the image format's name.
        QString id = o && o->kind == FloatingObject::Kind::Picture
                         ? o->imageId
                         : f.stringProperty(ModelProperty::ImageId);
        writeImage(id.isEmpty() ? image.name() : id, image.width(), image.height());
        return;
    }
    // FloatingObjectTextFormat marks the character that stands for an anchored object. A picture
    // object writes its image at the object's size. A drop cap writes the runs of its story's
    // first paragraph against this paragraph's base.
    if (f.objectType() == FloatingObjectTextFormat) {
        const FloatingObject *o =
            m_doc.floatingObject(f.intProperty(ModelProperty::FloatingObjectId));
        if (o && o->kind == FloatingObject::Kind::Picture)
            writeImage(o->imageId, o->size.width(), o->size.height());
        // A drop cap's letters begin their word.
        if (const QTextDocument *cap = o && o->dropCap != FloatingObject::DropCap::None
                                           ? m_doc.story(o->textBoxStory)
                                           : nullptr) {
            for (auto it = cap->begin().begin(); !it.atEnd(); ++it)
                writeRun(it.fragment().text(), it.fragment().charFormat(), base, heading);
        }
        return;
    }
    // Hidden text is checked only after the object cases, so a hidden object character still
    // writes its picture.
    if (f.boolProperty(ModelProperty::Hidden))
        return;

    // Links get their look stated, as browsers and Qt give them their own.
    const bool link = !href.isEmpty();
    QString css;
    const QStringList families = f.fontFamilies().toStringList();
    // A family or size is written only when it differs from the style's; an empty family list or a
    // size of 0 means unset and writes nothing.
    if (!families.isEmpty() && families != base.fontFamilies().toStringList())
        css += u"font-family:"_s + cssString(families.first()) + u';';
    if (f.fontPointSize() > 0 && f.fontPointSize() != base.fontPointSize())
        css += u"font-size:"_s + QString::number(f.fontPointSize()) + u"pt;"_s;
    const bool bold = f.fontWeight() >= QFont::Bold;
    // Headings always state their weight, because browsers make h1..h6 bold. Elsewhere only a
    // change from the style's weight is written.
    if (heading || bold != (base.fontWeight() >= QFont::Bold))
        css += bold ? u"font-weight:bold;"_s : u"font-weight:normal;"_s;
    if (f.fontItalic() != base.fontItalic())
        css += f.fontItalic() ? u"font-style:italic;"_s : u"font-style:normal;"_s;
    // When decoration is stated, underline and line-through are written as the run has them, and
    // having neither writes none. This also removes a browser's underline from a plain link.
    if (link || f.fontUnderline() != base.fontUnderline() ||
        f.fontStrikeOut() != base.fontStrikeOut()) {
        css += u"text-decoration:"_s;
        if (f.fontUnderline())
            css += u"underline "_s;
        if (f.fontStrikeOut())
            css += u"line-through "_s;
        if (!f.fontUnderline() && !f.fontStrikeOut())
            css += u"none"_s;
        css += u';';
    }
    const QColor fore = brushColor(f, QTextFormat::ForegroundBrush);
    // A link's color is always written when the run has one; other runs write it only when it
    // differs from the style's.
    if (fore.isValid() && (link || fore != brushColor(base, QTextFormat::ForegroundBrush)))
        css += u"color:"_s + cssColor(fore) + u';';
    const QColor back = brushColor(f, QTextFormat::BackgroundBrush);
    if (back.isValid() && back != brushColor(base, QTextFormat::BackgroundBrush))
        css += u"background-color:"_s + cssColor(back) + u';';
    // A change back to normal position or mixed case writes nothing; only superscript, subscript,
    // small caps and all caps are stated.
    if (f.verticalAlignment() != base.verticalAlignment()) {
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            css += u"vertical-align:super;"_s;
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            css += u"vertical-align:sub;"_s;
    }
    if (f.fontCapitalization() != base.fontCapitalization()) {
        if (f.fontCapitalization() == QFont::SmallCaps)
            css += u"font-variant:small-caps;"_s;
        else if (f.fontCapitalization() == QFont::AllUppercase)
            css += u"text-transform:uppercase;"_s;
    }
    // Tracked changes keep their meaning in HTML's own change elements.
    const Revision *revision = m_doc.revision(f);
    // Deletions become del and every other kind becomes ins. The author goes into title, and the
    // date, converted to UTC, into datetime.
    const QString change = !revision                                    ? QString()
                           : revision->kind == Revision::Kind::Deletion ? u"del"_s
                                                                        : u"ins"_s;
    if (!change.isEmpty()) {
        m_out += u'<' + change;
        if (!revision->author.isEmpty())
            m_out += u" title=\""_s + revision->author.toHtmlEscaped() + u'"';
        if (revision->date.isValid())
            m_out += u" datetime=\""_s + revision->date.toUTC().toString(Qt::ISODate) + u'"';
        m_out += u'>';
    }
    if (!css.isEmpty())
        m_out += u"<span style=\""_s + css + u"\">"_s;
    qsizetype from = 0;
    // Cuts the text at line separators, which become br, and at object replacement characters,
    // which are dropped. Each piece between them is escaped. The loop runs to text.size() so that
    // the last piece is written too: "a", U+2028, "b" gives a<br>b.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const QChar c = end ? QChar() : text[i];
        if (!end && c != QChar::LineSeparator && c != QChar::ObjectReplacementCharacter)
            continue;
        m_out += text.mid(from, i - from).toString().toHtmlEscaped();
        if (c == QChar::LineSeparator)
            m_out += u"<br>"_s;
        from = i + 1;
    }
    if (!css.isEmpty())
        m_out += u"</span>"_s;
    if (!change.isEmpty())
        m_out += u"</"_s + change + u'>';
}

// Embeds a stored image as a data URI; an id that the image store does not hold writes nothing.
// width and height are twips written as whole pixels, so 1440 gives 96.
void HtmlWriter::writeImage(const QString &imageId, double width, double height)
{
    if (!m_doc.images().contains(imageId))
        return;
    const ImageStore::Entry e = m_doc.images().entry(imageId);
    // The MIME subtype is the lower-cased file suffix, with jpg becoming jpeg.
    QString type = e.suffix.toLower() == u"jpg"_s ? u"jpeg"_s : e.suffix.toLower();
    // A suffix holding anything but ASCII letters and digits is written as octet-stream, so the
    // src attribute holds only those characters.
    if (!std::all_of(type.cbegin(), type.cend(),
                     [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
        type = u"octet-stream"_s;
    m_out += u"<img src=\"data:image/"_s + type + u";base64,"_s +
             QString::fromLatin1(e.bytes.toBase64()) + u"\" width=\""_s +
             QString::number(qRound(width / 15)) + u"\" height=\""_s +
             QString::number(qRound(height / 15)) + u"\">"_s;
}

// Writes a table with collapsed borders and no spacing, plus its width when fixed (twips to
// pixels) or a percentage. Rows are written cell by cell. A cell spanning several columns is
// written once with colspan. A position covered by a cell that starts in an earlier row gets no
// td, because that cell's rowspan already fills it.
void HtmlWriter::writeTable(QTextTable *table)
{
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    m_out += u"<table cellspacing=\"0\" style=\"border-collapse:collapse;"_s;
    if (tf.width().type() == QTextLength::FixedLength)
        m_out += u"width:"_s + px(tf.width().rawValue()) + u';';
    else if (tf.width().type() == QTextLength::PercentageLength)
        m_out += u"width:"_s + QString::number(tf.width().rawValue()) + u"%;"_s;
    m_out += u"\">"_s;
    for (int r = 0; r < table->rows(); ++r) {
        m_out += u"<tr>"_s;
        // c advances by the span of the cell found at (r, c), so each cell is visited once per row
        // it covers.
        for (int c = 0; c < table->columns();) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the covering cell for any position, so the span counts the columns
            // from c to that cell's end. A cell at column 1 spanning 3, met at c = 1, gives 3.
            // qMax keeps the step at one or more so the loop always moves on.
            const int span = qMax(1, cell.column() + cell.columnSpan() - c);
            // A cell is written only in the row where it starts.
            if (cell.row() == r) {
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                m_out += u"<td"_s;
                if (span > 1)
                    m_out += u" colspan=\""_s + QString::number(span) + u'"';
                if (cell.rowSpan() > 1)
                    m_out += u" rowspan=\""_s + QString::number(cell.rowSpan()) + u'"';
                double width = 0;
                // The cell's width is the sum of the fixed column widths it spans. Percentage or
                // variable columns add nothing, and when there is no fixed width no width
                // attribute is written.
                for (int i = c; i < c + span; ++i) {
                    const QTextLength l = widths.value(i);
                    width += l.type() == QTextLength::FixedLength ? l.rawValue() : 0;
                }
                if (width > 0)
                    m_out += u" width=\""_s + QString::number(qRound(width / 15)) + u'"';
                m_out +=
                    u" style=\""_s +
                    borderCss(u"top", cf.topBorder(), cf.topBorderStyle(), cf.topBorderBrush()) +
                    borderCss(u"right", cf.rightBorder(), cf.rightBorderStyle(),
                              cf.rightBorderBrush()) +
                    borderCss(u"bottom", cf.bottomBorder(), cf.bottomBorderStyle(),
                              cf.bottomBorderBrush()) +
                    borderCss(u"left", cf.leftBorder(), cf.leftBorderStyle(),
                              cf.leftBorderBrush()) +
                    u"padding:"_s + px(cf.topPadding()) + u' ' + px(cf.rightPadding()) + u' ' +
                    px(cf.bottomPadding()) + u' ' + px(cf.leftPadding()) + u';';
                if (cf.background().style() != Qt::NoBrush)
                    m_out += u"background-color:"_s + cssColor(cf.background().color()) + u';';
                if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                    m_out += u"vertical-align:middle;"_s;
                else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                    m_out += u"vertical-align:bottom;"_s;
                m_out += u"\">"_s;
                writeItems(cell.begin());
                // A list begun in the cell ends in it, so ol/ul never cross a td boundary.
                syncLists(0, 0);
                m_out += u"</td>"_s;
            }
            c += span;
        }
        m_out += u"</tr>"_s;
    }
    m_out += u"</table>"_s;
}

} // namespace formats
