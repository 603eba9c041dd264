/*
 * Tests the RTF reader and writer. roundTrip builds a document with styled paragraphs and runs,
 * revisions, nested fields, a bookmark, a picture, a list, a merged table, two sections, an even
 * footer and settings, saves it, reopens it and compares each feature. wordStyleInput parses
 * hand-written RTF of the kind other programs produce. damagedInput runs each malformed row from
 * damagedInput_data and expects reading either to recover the given text or to fail with a message
 * while the target document keeps its old content. wordStyleInput and damagedInput read their
 * input through open, which writes the bytes to one file in m_dir first.
 */
#include "formats/DocumentFile.h"
#include "formats/FormatRegistry.h"

#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include "ModelProbes.h"
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace richedit;
using namespace formats;

namespace {

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void wordStyleInput();
    void damagedInput_data();
    void damagedInput();

private:
    // Writes rtf to input.rtf in m_dir and opens it; every call overwrites the same file.
    bool open(const QByteArray &rtf, RichEditDocument *doc, QString *error);
    // Scratch directory for written and read files, removed with its contents when the test object
    // is destroyed.
    QTemporaryDir m_dir;
};

// A failed file open or a short write returns false without calling DocumentFile::open, so error
// stays as it was.
bool TestRtf::open(const QByteArray &rtf, RichEditDocument *doc, QString *error)
{
    const QString path = m_dir.filePath(QStringLiteral("input.rtf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
        return false;
    f.close();
    return DocumentFile::open(path, doc, error);
}

void TestRtf::roundTrip()
{
    RichEditDocument doc;
    doc.clear();
    const StyleSheet &styles = doc.styles();
    const QString h1 = StyleSheet::headingStyleName(1);
    QTextCursor c(doc.mainStory());
    QTextBlockFormat heading = styles.resolvedBlockFormat(h1);
    heading.setProperty(ModelProperty::ParagraphStyle, h1);
    c.setBlockFormat(heading);
    c.insertText(QStringLiteral("Title"), styles.resolvedCharFormat(h1));

    const QTextCharFormat normal = styles.resolvedCharFormat(StyleSheet::normalStyleName());
    QTextBlockFormat body = styles.resolvedBlockFormat(StyleSheet::normalStyleName());
    body.setProperty(ModelProperty::ParagraphStyle, StyleSheet::normalStyleName());
    QTextBlockFormat special = body;
    special.setAlignment(Qt::AlignRight);
    special.setLeftMargin(400);
    special.setRightMargin(300);
    // A negative text indent gives a hanging first line; the alignment, margins and indent are
    // each compared exactly after reopening.
    special.setTextIndent(-200);
    special.setTopMargin(120);
    // With Exactly spacing the value 300 is a fixed line height, not a factor, and it must come
    // back as 300.0.
    special.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Exactly));
    special.setProperty(ModelProperty::LineSpacingValue, 300.0);
    special.setProperty(ModelProperty::KeepWithNext, true);
    special.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // A double bottom border with width, spacing and colour; the reopened paragraph must hold an
    // equal BorderLine and no top border, so only the sides that were set may be written.
    BorderLine rule;
    rule.style = QTextFrameFormat::BorderStyle_Double;
    rule.width = 30;
    rule.space = 40;
    rule.color = QColor(0x336699);
    special.setProperty(ModelProperty::BorderBottom, rule.toProperty());
    c.insertBlock(special, normal);
    // Braces and a backslash in text must be escaped when written and restored when read; the
    // whole plain text is compared below.
    c.insertText(QStringLiteral("plain {braces} \\ "), normal);
    QTextCharFormat rich = normal;
    rich.setFontWeight(QFont::Bold);
    rich.setFontItalic(true);
    rich.setFontUnderline(true);
    rich.setFontStrikeOut(true);
    rich.setFontPointSize(15);
    rich.setFontFamilies({QStringLiteral("Courier New")});
    rich.setForeground(QColor(0x123456));
    rich.setBackground(QColor(Qt::yellow));
    c.insertText(QStringLiteral("rich"), rich);
    QTextCharFormat sup = normal;
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // Superscript and small caps on one run, both checked on the reopened "sup".
    sup.setFontCapitalization(QFont::SmallCaps);
    c.insertText(QStringLiteral("sup"), sup);
    // A tab, characters beyond 8 bits including a surrogate pair, and a line separator inside the
    // paragraph test Unicode escapes and soft breaks.
    c.insertText(QStringLiteral("\t€ 中文 😀") + QChar(QChar::LineSeparator) +
                     QStringLiteral("next"),
                 normal);
    Revision insertion;
    insertion.author = QStringLiteral("Zoë");
    insertion.date = QDateTime(QDate(2024, 3, 1), QTime(10, 30), Qt::UTC);
    // Kind is set only for the deletion; the insertion keeps its default kind, which the reopened
    // revision must report as Insertion.
    Revision deletion;
    deletion.kind = Revision::Kind::Deletion;
    QTextCharFormat inserted = normal;
    inserted.setProperty(ModelProperty::Revision, doc.addRevision(insertion));
    QTextCharFormat deleted = normal;
    deleted.setProperty(ModelProperty::Revision, doc.addRevision(deletion));
    c.insertText(QStringLiteral("added"), inserted);
    c.insertText(QStringLiteral("removed"), deleted);

    c.insertBlock(body, normal);
    c.insertText(QStringLiteral("Page "), normal);
    const int fieldAt = c.position();
    c.insertText(QStringLiteral(" link"), normal);
    // The PAGE field goes in at fieldAt with "4" as its shown result, ahead of the " link" text
    // already typed there.
    doc.insertField({MainStoryId, fieldAt}, QStringLiteral(" PAGE "), QStringLiteral("4"));
    QTextCursor l(doc.mainStory());
    // With the one-character result at fieldAt and a space after it, fieldAt+2 to fieldAt+6
    // selects "link", which is made a hyperlink.
    l.setPosition(fieldAt + 2);
    l.setPosition(fieldAt + 6, QTextCursor::KeepAnchor);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/"));
    l.mergeCharFormat(link);
    // The bookmark starts at fieldAt-5, where "Page " begins, and covers its four letters; its
    // range must be the same after reopening.
    doc.addBookmark(QStringLiteral("mark"), {MainStoryId, fieldAt - 5, 4});
    // A page reference nested in a table of contents.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" "), normal);
    const int tocAt = c.position();
    // insertField returns the new field's id, used below as the parent of the PAGEREF.
    const int toc = doc.insertField({MainStoryId, tocAt}, QStringLiteral(" TOC \\o "),
                                    QStringLiteral("entry 3"));
    Field reference;
    reference.instruction = QStringLiteral(" PAGEREF mark ");
    // The PAGEREF is only registered with addField; it is tied to text by setting its id on a
    // character range inside the TOC's result.
    reference.parent = toc;
    QTextCharFormat inner;
    inner.setProperty(ModelProperty::FieldId, doc.addField(reference));
    QTextCursor number(doc.mainStory());
    number.setPosition(tocAt + 6);
    // Offset 6 into the result "entry 3" is the digit, so only "3" carries the inner field id
    // while "entry" keeps the TOC's.
    number.setPosition(tocAt + 7, QTextCursor::KeepAnchor);
    number.mergeCharFormat(inner);
    // A small non-square PNG whose bytes must come back unchanged; its display size of 750 by 300
    // is independent of its pixel size.
    const QString image = doc.images().add(pngBytes(Qt::green, QSize(5, 2)), QStringLiteral("png"));
    c.movePosition(QTextCursor::End);
    doc.insertInlinePicture({MainStoryId, c.position()}, image, QSizeF(750, 300));

    const int numbered = doc.lists().createList(NumberFormat::LowerRoman);
    for (int level : {0, 1}) {
        QTextBlockFormat item = body;
        item.setProperty(ModelProperty::ListInstance, numbered);
        item.setProperty(ModelProperty::ListLevel, level);
        // Only the left margin is copied from the level; after reopening, each level's definition
        // must match the original list, whatever instance id the reader assigns.
        item.setLeftMargin(doc.lists().level(numbered, level).indent);
        c.movePosition(QTextCursor::End);
        c.insertBlock(item, normal);
        c.insertText(QStringLiteral("item %1").arg(level), normal);
    }
    c.movePosition(QTextCursor::End);
    c.insertBlock(body, normal);
    QTextTable *table = c.insertTable(2, 3);
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(0, 2, 2, 1);
    QTextTableCellFormat cf = table->cellAt(0, 0).format().toTableCellFormat();
    cf.setTopBorder(30);
    cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    cf.setTopBorderBrush(QColor(Qt::red));
    cf.setBackground(QColor(0xDDEEFF));
    // Vertical alignment is checked after reopening together with the border and background.
    cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    table->cellAt(0, 0).setFormat(cf);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("B2"));
    QTextTableFormat tf = table->format();
    // Fixed widths of 2000, 1500 and 1000 for the three columns; the second is compared after
    // reopening.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 2000),
                                  QTextLength(QTextLength::FixedLength, 1500),
                                  QTextLength(QTextLength::FixedLength, 1000)});
    // Row heights live in a model property, 400 for the first row and 0 for the second; only the
    // first is compared.
    tf.setProperty(ModelProperty::TableRowHeights, QVariantList{400, 0});
    table->setFormat(tf);
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("after table"), normal);

    // A continuous break before "after table" splits the document into sections 0 and 1; the
    // changes below apply to section 1 only.
    doc.insertSectionBreak(blockWith(doc, QStringLiteral("after table")).position(),
                           SectionBreakType::Continuous);
    // Starting from section 1's current properties keeps every unchanged member equal for the
    // whole-struct comparison after reopening.
    SectionProperties last = doc.sectionProperties(1);
    last.orientation = PageOrientation::Landscape;
    // Landscape orientation is paired with swapped page width and height; both must survive the
    // round trip.
    std::swap(last.pageWidth, last.pageHeight);
    last.margins.left = 1000;
    last.columns.count = 2;
    last.columns.spacing = 500;
    last.pageNumberStart = 3;
    doc.applySectionProperties(1, last);
    // Returns the story id of section 0's even-page footer, creating it if needed, so the text can
    // be written straight into that story.
    const int footer = doc.ensureHeaderFooter(0, StoryKind::Footer, HeaderFooterType::Even);
    QTextCursor(doc.story(footer)).insertText(QStringLiteral("even footer"));
    DocumentSettings settings = doc.settings();
    settings.properties.title = QStringLiteral("Über");
    // Even and odd headers are turned on to go with the even footer; the title's non-ASCII letter
    // tests encoding in the info group.
    settings.evenAndOddHeaders = true;
    doc.applySettings(settings);

    const QString path = m_dir.filePath(QStringLiteral("out.rtf"));
    QString error;
    QVERIFY2(DocumentFile::save(path, doc, nullptr, &error), qPrintable(error));
    RichEditDocument back;
    QVERIFY2(DocumentFile::open(path, &back, &error), qPrintable(error));

    // Equal plain text shows that escaped braces, Unicode, field results, the picture and cell
    // text all came back without loss.
    QCOMPARE(back.mainStory()->toPlainText(), doc.mainStory()->toPlainText());
    QCOMPARE(blockWith(back, QStringLiteral("Title"))
                 .blockFormat()
                 .stringProperty(ModelProperty::ParagraphStyle),
             h1);
    QCOMPARE(formatAt(back, QStringLiteral("Title")).fontPointSize(),
             formatAt(doc, QStringLiteral("Title")).fontPointSize());
    const QTextBlockFormat p = blockWith(back, QStringLiteral("plain")).blockFormat();
    QCOMPARE(p.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(p.leftMargin(), 400.0);
    QCOMPARE(p.rightMargin(), 300.0);
    QCOMPARE(p.textIndent(), -200.0);
    QCOMPARE(p.topMargin(), 120.0);
    QCOMPARE(p.intProperty(ModelProperty::LineSpacingRule), int(LineSpacing::Exactly));
    QCOMPARE(p.doubleProperty(ModelProperty::LineSpacingValue), 300.0);
    QVERIFY(p.boolProperty(ModelProperty::KeepWithNext));
    QVERIFY(p.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // Border equality compares style, width, space and colour at once.
    QCOMPARE(BorderLine::fromProperty(p.property(ModelProperty::BorderBottom)), rule);
    QVERIFY(!p.hasProperty(ModelProperty::BorderTop));
    const QTextCharFormat r = formatAt(back, QStringLiteral("rich"));
    QCOMPARE(r.fontWeight(), int(QFont::Bold));
    QVERIFY(r.fontItalic() && r.fontUnderline() && r.fontStrikeOut());
    QCOMPARE(r.fontPointSize(), 15.0);
    QCOMPARE(r.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QCOMPARE(r.foreground().color(), QColor(0x123456));
    QCOMPARE(r.background().color(), QColor(Qt::yellow));
    // The plain run keeps the normal family and size, so the rich run's font settings did not
    // spread.
    QCOMPARE(formatAt(back, QStringLiteral("plain")).fontFamilies(), normal.fontFamilies());
    QCOMPARE(formatAt(back, QStringLiteral("plain")).fontPointSize(), normal.fontPointSize());
    const QTextCharFormat s = formatAt(back, QStringLiteral("sup"));
    QCOMPARE(s.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(s.fontCapitalization(), QFont::SmallCaps);
    const Revision *added = back.revision(formatAt(back, QStringLiteral("added")));
    const Revision *removed = back.revision(formatAt(back, QStringLiteral("removed")));
    QVERIFY(added && removed);
    QCOMPARE(added->kind, Revision::Kind::Insertion);
    QCOMPARE(added->author, insertion.author);
    QCOMPARE(added->date, insertion.date);
    QCOMPARE(removed->kind, Revision::Kind::Deletion);
    // The run after the revision runs must carry no revision.
    QVERIFY(!formatAt(back, QStringLiteral("next")).hasProperty(ModelProperty::Revision));

    QCOMPARE(back.fields().size(), 4); // PAGE, the link as a HYPERLINK field, TOC, PAGEREF
    // The digit "3" carries the PAGEREF's id; its parent must resolve to the TOC, and "entry" must
    // carry that TOC id itself.
    const Field *nested =
        back.field(formatAt(back, QStringLiteral("3")).intProperty(ModelProperty::FieldId));
    QVERIFY(nested && back.field(nested->parent));
    QCOMPARE(nested->type, FieldType::PageRef);
    QCOMPARE(back.field(nested->parent)->type, FieldType::Toc);
    QCOMPARE(formatAt(back, QStringLiteral("entry")).intProperty(ModelProperty::FieldId),
             nested->parent);
    const Field *page =
        back.field(formatAt(back, QStringLiteral("4")).intProperty(ModelProperty::FieldId));
    QVERIFY(page);
    QCOMPARE(page->type, FieldType::Page);
    QCOMPARE(formatAt(back, QStringLiteral("link")).anchorHref(),
             QStringLiteral("https://example.org/"));
    QVERIFY(back.bookmark(QStringLiteral("mark")));
    QCOMPARE(back.bookmark(QStringLiteral("mark"))->range.range(),
             doc.bookmark(QStringLiteral("mark"))->range.range());
    QCOMPARE(back.images().ids().size(), 1);
    QCOMPARE(back.images().entry(back.images().ids().first()).bytes,
             pngBytes(Qt::green, QSize(5, 2)));
    // The picture was appended to the paragraph holding "Page"; at the block's end the cursor
    // reports the format of the character before it, the picture, whose width must still be 750.
    QTextCursor pic(blockWith(back, QStringLiteral("Page")));
    pic.movePosition(QTextCursor::EndOfBlock);
    QCOMPARE(pic.charFormat().toImageFormat().width(), 750.0);

    for (int level : {0, 1}) {
        const QTextBlockFormat item =
            blockWith(back, QStringLiteral("item %1").arg(level)).blockFormat();
        const int list = item.intProperty(ModelProperty::ListInstance);
        QVERIFY(back.lists().instance(list));
        QCOMPARE(item.intProperty(ModelProperty::ListLevel), level);
        // Each level is read from the instance the reader created but compared with the original
        // list "numbered".
        QCOMPARE(item.leftMargin(), double(doc.lists().level(numbered, level).indent));
        const ListLevel l = back.lists().level(list, level);
        const ListLevel expected = doc.lists().level(numbered, level);
        QCOMPARE(l.format, expected.format);
        QCOMPARE(l.text, expected.text);
        QCOMPARE(l.indent, expected.indent);
        QCOMPARE(l.hanging, expected.hanging);
        QCOMPARE(l.start, expected.start);
    }
    QTextTable *t = QTextCursor(blockWith(back, QStringLiteral("wide"))).currentTable();
    QVERIFY(t);
    QCOMPARE(t->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(t->cellAt(0, 2).rowSpan(), 2);
    const QTextTableCellFormat wide = t->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(wide.topBorder(), 30.0);
    QCOMPARE(wide.topBorderBrush().color(), QColor(Qt::red));
    QCOMPARE(wide.background().color(), QColor(0xDDEEFF));
    QCOMPARE(wide.verticalAlignment(), QTextCharFormat::AlignMiddle);
    // Column widths and row heights are compared as stored numbers in the table format.
    QCOMPARE(t->format().columnWidthConstraints().value(1).rawValue(), 1500.0);
    QCOMPARE(t->format().property(ModelProperty::TableRowHeights).toList().value(0).toInt(), 400);

    // Section 0 is checked only for page width; section 1 is compared as a whole struct, including
    // orientation, margins, columns and page number start.
    QCOMPARE(back.sectionCount(), 2);
    QCOMPARE(back.sectionProperties(0).pageWidth, doc.sectionProperties(0).pageWidth);
    QVERIFY(back.sectionProperties(1) == doc.sectionProperties(1));
    QCOMPARE(back.settings().properties.title, QStringLiteral("Über"));
    // A new document counts the larger spacing; RTF says so with \htmautsp.
    QVERIFY(!back.settings().addParagraphSpacing);
    // footers holds story ids indexed by HeaderFooterType, and story() resolves the even one.
    const QTextDocument *evenFooter =
        back.story(back.sectionProperties(0).footers[int(HeaderFooterType::Even)]);
    QVERIFY(evenFooter);
    QCOMPARE(evenFooter->toPlainText(), QStringLiteral("even footer"));
}

void TestRtf::wordStyleInput()
{
    // What Word and other programs write: code-page text, a Cyrillic font,
    // \u with fallbacks, unknown destinations, fields, bookmarks, a picture
    // in \shppict beside its fallback, a table and a second section.
    const QByteArray png = pngBytes(Qt::green, QSize(5, 2)).toHex();
    // Besides the cases listed above, the input has a stylesheet, a list table with override \ls1,
    // header and footer groups, a two-row table built with \trowd and \cellx, and a \sect that
    // starts a landscape second section.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New "
        "Roman;}{\\f1\\fswiss\\fcharset204 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\*\\defchp \\fs22}{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading "
        "1;}}{\\*\\listtable{\\list\\listtemplateid5{\\listlevel\\levelnfc23\\levelstartat1"
        "{\\leveltext\\leveltemplateid9\\'01\\u-3913 ?;}{\\levelnumbers;}\\f0\\fi-360\\li720}"
        "{\\listname ;}\\listid77}}{\\*\\listoverridetable{\\listoverride\\listid77"
        "\\listoverridecount0\\ls1}}{\\*\\generator Some Writer;}{\\info{\\title A title}{\\author "
        "Ann}}"
        "\\paperw11906\\paperh16838\\margl1134 \\sectd\\titlepg\\pgwsxn11906\\pghsxn16838"
        "\\marglsxn1134 {\\header \\pard\\plain\\qr {\\b Head} text\\par}{\\footerf \\pard "
        "First {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
        "\\pard\\plain\\s1\\b\\fs32 Caf\\'e9\\par"
        "\\pard\\plain\\qc {\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} {\\uc2\\u8364\\'80\\'80 "
        "euro}\\~{\\cf1 red}{\\*\\unknowndest skipped text}\\par"
        "\\pard\\plain {\\field{\\*\\fldinst { HYPERLINK \"https://example.com\" }}{\\fldrslt "
        "{\\ul site}}} {\\*\\bkmkstart b1}marked{\\*\\bkmkend b1}\\par"
        "\\pard\\plain {\\*\\shppict{\\pict\\pngblip\\picwgoal600\\pichgoal240 " +
        png +
        "}}{\\nonshppict{\\pict\\wmetafile8 0102}}\\par"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A2\\cell B2\\cell\\row"
        "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 {\\listtext \\'b7\\tab}bullet\\par"
        "\\pard\\plain after\\par\\sect\\sectd\\sbknone\\lndscpsxn\\pgwsxn16838\\pghsxn11906 "
        "\\pard last\\par}";
    RichEditDocument doc;
    QString error;
    // open writes the bytes to input.rtf before reading them back.
    QVERIFY2(open(rtf, &doc, &error), qPrintable(error));
    QStringList lines; // block texts keep no-break spaces, toPlainText() does not
    for (QTextBlock b = doc.mainStory()->begin(); b.isValid(); b = b.next())
        lines.append(b.text());
    QCOMPARE(lines.value(0), QStringLiteral("Café"));
    QCOMPARE(lines.value(1), QStringLiteral("Привет € euro\u00A0red"));
    QCOMPARE(lines.value(2), QStringLiteral("site marked"));
    QCOMPARE(blockWith(doc, QStringLiteral("Café"))
                 .blockFormat()
                 .stringProperty(ModelProperty::ParagraphStyle),
             StyleSheet::headingStyleName(1));
    // \fs counts half points, so \fs32 gives 16 here and the \fs22 default gives 11.
    QCOMPARE(formatAt(doc, QStringLiteral("Café")).fontPointSize(), 16.0);
    QCOMPARE(formatAt(doc, QStringLiteral("euro")).fontPointSize(), 11.0); // \defchp
    QCOMPARE(formatAt(doc, QStringLiteral("red")).foreground().color(), QColor(Qt::red));
    QCOMPARE(formatAt(doc, QStringLiteral("site")).anchorHref(),
             QStringLiteral("https://example.com"));
    // The bookmark spans exactly the six letters of "marked" between \bkmkstart and \bkmkend.
    QCOMPARE(doc.bookmark(QStringLiteral("b1"))->range.range().length, 6);
    QCOMPARE(doc.images().ids().size(), 1); // the fallback picture is not read
    QTextTable *t = QTextCursor(blockWith(doc, QStringLiteral("A1"))).currentTable();
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(t->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("B2"));
    const QTextBlockFormat bullet = blockWith(doc, QStringLiteral("bullet")).blockFormat();
    QCOMPARE(blockWith(doc, QStringLiteral("bullet")).text(), QStringLiteral("bullet"));
    // The level comes from the list table through override \ls1; \li720 gives indent 720, \fi-360
    // gives hanging 360, and the level text must be a bullet.
    const ListLevel level = doc.lists().level(bullet.intProperty(ModelProperty::ListInstance), 0);
    QCOMPARE(level.format, NumberFormat::Bullet);
    QCOMPARE(level.text, QString(QChar(0x2022)));
    QCOMPARE(level.indent, 720);
    QCOMPARE(level.hanging, 360);
    QCOMPARE(doc.sectionCount(), 2);
    QCOMPARE(doc.sectionProperties(0).margins.left, 1134);
    // Headers and footers go to stories of their own, of the section they are in.
    const SectionProperties &first = doc.sectionProperties(0);
    // \titlepg turns on a different first page, and \footerf fills the first-page footer.
    QVERIFY(first.differentFirstPage);
    const QTextDocument *header = doc.story(first.headers[int(HeaderFooterType::Odd)]);
    const QTextDocument *footer = doc.story(first.footers[int(HeaderFooterType::First)]);
    QVERIFY(header && footer);
    QCOMPARE(header->toPlainText(), QStringLiteral("Head text"));
    QCOMPARE(header->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(footer->toPlainText(), QStringLiteral("First 1"));
    QTextCursor page(footer->begin());
    page.movePosition(QTextCursor::EndOfBlock);
    QCOMPARE(doc.field(page.charFormat().intProperty(ModelProperty::FieldId))->type,
             FieldType::Page);
    // Header id 0 means the second section has no header story of its own; its break type comes
    // from \sbknone and its orientation from \lndscpsxn.
    QCOMPARE(doc.sectionProperties(1).headers[int(HeaderFooterType::Odd)], 0);
    QCOMPARE(doc.sectionProperties(1).breakType, SectionBreakType::Continuous);
    QCOMPARE(doc.sectionProperties(1).orientation, PageOrientation::Landscape);
    QCOMPARE(doc.settings().properties.title, QStringLiteral("A title"));
    QCOMPARE(lines.last(), QStringLiteral("last"));
}

void TestRtf::damagedInput_data()
{
    // Each row gives malformed input, an expected error fragment, and text the document must
    // contain when reading succeeds.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("error"); // empty: read as far as it goes
    QTest::addColumn<QString>("text");
    // Control bytes are skipped and the text after them is still read.
    QTest::newRow("control bytes")
        << QByteArray("{\\rtf1 \x01\x02\x7f ok}") << QString() << QStringLiteral("ok");
    // Groups left open at the end of input still yield their text.
    QTest::newRow("missing closing braces")
        << QByteArray("{\\rtf1 {\\b bold {\\i more") << QString() << QStringLiteral("bold more");
    // Only "one" is required; nothing is checked about the text after the extra closing braces.
    QTest::newRow("stray closing brace")
        << QByteArray("{\\rtf1 one}} two}") << QString() << QStringLiteral("one");
    // A \bin length far beyond the input fails with an error naming the byte offset.
    QTest::newRow("huge bin") << QByteArray("{\\rtf1 a{\\pict\\bin999999999 xx}}")
                              << QStringLiteral("\\bin at byte") << QString();
    // 5000 opening braces pass the nesting limit of 1000 that the error names.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + "x"
                                  << QStringLiteral("deeper than 1000") << QString();
    // The escape cut short after one hex digit must not stop reading; the text is expected to
    // contain "ab4".
    QTest::newRow("truncated hex escape")
        << QByteArray("{\\rtf1 ab\\'4") << QString() << QStringLiteral("ab4");
    // Picture hex that ends midway must not lose the text read before it.
    QTest::newRow("truncated picture hex")
        << QByteArray("{\\rtf1 x{\\pict\\pngblip 89504e4") << QString() << QStringLiteral("x");
    // Parameters too large for an int must not stop reading; the text still reaches "y".
    QTest::newRow("huge parameters")
        << QByteArray("{\\rtf1\\fs99999999999999 \\u-999999999999 \\uc99999 z\\cf99 y}")
        << QString() << QStringLiteral("y");
}

void TestRtf::damagedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, error);
    QFETCH(QString, text);
    RichEditDocument doc;
    // The document gets text first, so a failed open can be seen to leave it untouched.
    QTextCursor(doc.mainStory()).insertText(QStringLiteral("keep me"));
    QString why;
    const bool ok = open(rtf, &doc, &why);
    if (error.isEmpty()) {
        QVERIFY2(ok, qPrintable(why));
        QVERIFY2(doc.mainStory()->toPlainText().contains(text),
                 qPrintable(doc.mainStory()->toPlainText()));
    } else {
        QVERIFY(!ok);
        QVERIFY2(why.contains(error), qPrintable(why));
        // The error message must name the file, which open always calls input.rtf.
        QVERIFY(why.contains(QStringLiteral("input.rtf")));
        QCOMPARE(doc.mainStory()->toPlainText(), QStringLiteral("keep me"));
    }
}

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
