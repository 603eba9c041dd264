/*
 * Tests the HTML format from both directions. roundTrip builds a document through the model's own
 * APIs and saves it with DocumentFile. It checks the written markup for key fragments, then
 * reopens the file and compares text, formats, revisions, the image, the list and the table with
 * what was built. pageFromElsewhere feeds hand-written markup through openHtml and checks how
 * foreign HTML maps onto the model. Both slots keep their files in m_dir and inspect results
 * through blockWith and formatAt, which they call with a piece of the text to look at.
 */
#include "formats/DocumentFile.h"
#include "formats/FormatRegistry.h"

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

// Writes the bytes unchanged to path and opens that file, so the reader sees exactly the given
// markup; a failed open or a short write returns false before DocumentFile::open runs, and error
// is left untouched.
bool openHtml(const QString &path, const QByteArray &html, RichEditDocument *doc, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size())
        return false;
    f.close();
    return DocumentFile::open(path, doc, error);
}

} // namespace

class TestHtml : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void pageFromElsewhere();

private:
    // Scratch directory shared by both slots; QTemporaryDir removes it with its contents when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

void TestHtml::roundTrip()
{
    RichEditDocument doc;
    doc.clear();
    const StyleSheet &styles = doc.styles();
    QTextCursor c(doc.mainStory());
    QTextBlockFormat heading = styles.resolvedBlockFormat(StyleSheet::headingStyleName(1));
    // The resolved format carries the style's look but not its name, so ParagraphStyle is set
    // explicitly; the reopened heading is later checked for that name.
    heading.setProperty(ModelProperty::ParagraphStyle, StyleSheet::headingStyleName(1));
    c.setBlockFormat(heading);
    c.insertText(QStringLiteral("Heading"),
                 styles.resolvedCharFormat(StyleSheet::headingStyleName(1)));

    QTextBlockFormat body = styles.resolvedBlockFormat(StyleSheet::normalStyleName());
    body.setProperty(ModelProperty::ParagraphStyle, StyleSheet::normalStyleName());
    body.setAlignment(Qt::AlignHCenter);
    body.setLeftMargin(720);
    body.setTopMargin(150);
    body.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
    body.setProperty(ModelProperty::LineSpacingValue, 1.5);
    const QTextCharFormat normal = styles.resolvedCharFormat(StyleSheet::normalStyleName());
    c.insertBlock(body, normal);
    c.insertText(QStringLiteral("plain "), normal);
    // Each run copies the normal format and changes only what it tests, so every attribute
    // compared after reopening differs from the plain run.
    QTextCharFormat rich = normal;
    rich.setFontWeight(QFont::Bold);
    rich.setFontItalic(true);
    rich.setFontUnderline(true);
    rich.setForeground(QColor(0x336699));
    rich.setBackground(QColor(Qt::yellow));
    rich.setFontFamilies({QStringLiteral("Courier New")});
    rich.setFontPointSize(15);
    c.insertText(QStringLiteral("rich"), rich);
    QTextCharFormat sup = normal;
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("sup"), sup);
    QTextCharFormat link = normal;
    link.setAnchor(true);
    // The ampersand in the query must be written as &amp; in the attribute and read back
    // unescaped; both forms are checked below.
    link.setAnchorHref(QStringLiteral("https://example.org/?a=1&b=2"));
    c.insertText(QStringLiteral("link"), link);
    // A revision is registered with the document, and the character format refers to it by the id
    // addRevision returns; the author's ampersand tests escaping in the del element's title.
    Revision deletion;
    deletion.kind = Revision::Kind::Deletion;
    deletion.author = QStringLiteral("Ann & Bob");
    QTextCharFormat deleted = normal;
    deleted.setProperty(ModelProperty::Revision, doc.addRevision(deletion));
    c.insertText(QStringLiteral("gone"), deleted);
    Revision insertion;
    // Kind is left at its default, which the reopened revision is expected to report as Insertion.
    insertion.author = QStringLiteral("Cy");
    insertion.date = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    QTextCharFormat inserted = normal;
    inserted.setProperty(ModelProperty::Revision, doc.addRevision(insertion));
    c.insertText(QStringLiteral("new"), inserted);
    // The image store keeps the PNG bytes under an id that the inline picture refers to; the
    // writer is expected to embed them as a base64 data URI.
    const QString image = doc.images().add(pngBytes(Qt::blue), QStringLiteral("png"));
    c.insertText(QStringLiteral(" "), normal);
    doc.insertInlinePicture({MainStoryId, c.position()}, image, QSizeF(60, 45));

    // Levels 0, 1, 0 give one nested item between two top-level items, all in one list instance
    // that the reader must map back to one shared instance.
    const int list = doc.lists().createList(NumberFormat::Decimal);
    for (int level : {0, 1, 0}) {
        QTextBlockFormat item = body;
        item.setAlignment(Qt::AlignLeft);
        item.setProperty(ModelProperty::ListInstance, list);
        item.setProperty(ModelProperty::ListLevel, level);
        const ListLevel l = doc.lists().level(list, level);
        item.setLeftMargin(l.indent);
        item.setTextIndent(-l.hanging);
        // Moving to the end before each block keeps every list item after the picture and after
        // the previous item.
        c.movePosition(QTextCursor::End);
        c.insertBlock(item, normal);
        c.insertText(QStringLiteral("item %1").arg(level), normal);
    }
    c.insertBlock(body, normal);
    QTextTable *table = c.insertTable(2, 3);
    // In the 2x3 grid, the first merge joins (0,0) and (0,1) into one cell two columns wide, and
    // the second joins (0,2) and (1,2) into one cell two rows high; the markup must show them as
    // colspan and rowspan.
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(0, 2, 2, 1);
    QTextTableCellFormat cf;
    cf.setTopBorder(30);
    cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    cf.setTopBorderBrush(QColor(Qt::red));
    cf.setBackground(QColor(0xEEEEEE));
    cf.setLeftPadding(105);
    table->cellAt(0, 0).setFormat(cf);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("B2"));

    const QString path = m_dir.filePath(QStringLiteral("page.html"));
    QString error;
    QVERIFY2(DocumentFile::save(path, doc, nullptr, &error), qPrintable(error));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray html = written.readAll();
    for (const char *expected :
         {"<h1 ", "<ol>", "colspan=\"2\"", "rowspan=\"2\"", "src=\"data:image/png;base64,",
          "href=\"https://example.org/?a=1&amp;b=2\"", "<del title=\"Ann &amp; Bob\">gone</del>"})
        QVERIFY2(html.contains(expected), expected);

    RichEditDocument back;
    QVERIFY2(DocumentFile::open(path, &back, &error), qPrintable(error));
    // Equal plain text shows that no run, list item or cell text was lost or duplicated.
    QCOMPARE(back.mainStory()->toPlainText(), doc.mainStory()->toPlainText());
    QCOMPARE(blockWith(back, QStringLiteral("Heading"))
                 .blockFormat()
                 .stringProperty(ModelProperty::ParagraphStyle),
             StyleSheet::headingStyleName(1));
    QCOMPARE(formatAt(back, QStringLiteral("Heading")).fontPointSize(),
             formatAt(doc, QStringLiteral("Heading")).fontPointSize());
    const QTextBlockFormat para = blockWith(back, QStringLiteral("plain")).blockFormat();
    QCOMPARE(para.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(para.leftMargin(), 720.0);
    QCOMPARE(para.topMargin(), 150.0);
    QCOMPARE(para.doubleProperty(ModelProperty::LineSpacingValue), 1.5);
    const QTextCharFormat r = formatAt(back, QStringLiteral("rich"));
    QCOMPARE(r.fontWeight(), int(QFont::Bold));
    QVERIFY(r.fontItalic() && r.fontUnderline());
    QCOMPARE(r.foreground().color(), QColor(0x336699));
    QCOMPARE(r.background().color(), QColor(Qt::yellow));
    QCOMPARE(r.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QCOMPARE(r.fontPointSize(), 15.0);
    // The plain run keeps the normal size, so the rich run's 15 points did not spread to its
    // neighbours.
    QCOMPARE(formatAt(back, QStringLiteral("plain")).fontPointSize(), normal.fontPointSize());
    QCOMPARE(formatAt(back, QStringLiteral("sup")).verticalAlignment(),
             QTextCharFormat::AlignSuperScript);
    QCOMPARE(formatAt(back, QStringLiteral("link")).anchorHref(),
             QStringLiteral("https://example.org/?a=1&b=2"));
    // Tracked changes come back as the revisions they were.
    const Revision *gone = back.revision(formatAt(back, QStringLiteral("gone")));
    QVERIFY(gone);
    QCOMPARE(gone->kind, Revision::Kind::Deletion);
    QCOMPARE(gone->author, QStringLiteral("Ann & Bob"));
    const Revision *added = back.revision(formatAt(back, QStringLiteral("new")));
    QVERIFY(added);
    QCOMPARE(added->kind, Revision::Kind::Insertion);
    QCOMPARE(added->author, QStringLiteral("Cy"));
    QCOMPARE(added->date, insertion.date);
    // Text outside the marked runs must carry no revision.
    QVERIFY(!back.revision(formatAt(back, QStringLiteral("plain"))));
    // The revision comes back as model data, with no tooltip text left on the run's format.
    QVERIFY(formatAt(back, QStringLiteral("new")).toolTip().isEmpty());
    QCOMPARE(back.images().ids().size(), 1);
    QCOMPARE(back.images().entry(back.images().ids().first()).bytes, pngBytes(Qt::blue));

    const QTextBlock first = blockWith(back, QStringLiteral("item 0"));
    const QTextBlock nested = blockWith(back, QStringLiteral("item 1"));
    // List membership returns as a ListInstance id above zero; the nested item shares the first
    // item's instance and records level 1.
    QVERIFY(first.blockFormat().intProperty(ModelProperty::ListInstance) > 0);
    QCOMPARE(nested.blockFormat().intProperty(ModelProperty::ListInstance),
             first.blockFormat().intProperty(ModelProperty::ListInstance));
    QCOMPARE(nested.blockFormat().intProperty(ModelProperty::ListLevel), 1);
    QVERIFY(!first.textList()); // the model's lists, not Qt's

    // The table is found from the cell holding "wide"; its spans and cell format show that the
    // merges and the cell styling were read back.
    QTextTable *t = QTextCursor(blockWith(back, QStringLiteral("wide"))).currentTable();
    QVERIFY(t);
    QCOMPARE(t->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(t->cellAt(0, 2).rowSpan(), 2);
    const QTextTableCellFormat wide = t->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(wide.topBorder(), 30.0);
    QCOMPARE(wide.topBorderBrush().color(), QColor(Qt::red));
    QCOMPARE(wide.background().color(), QColor(0xEEEEEE));
    QCOMPARE(wide.leftPadding(), 105.0);
}

void TestHtml::pageFromElsewhere()
{
    // Pixel lengths become twips; headings their styles; a page named .txt
    // is still read as HTML by its content.
    RichEditDocument doc;
    QString error;
    QVERIFY2(openHtml(m_dir.filePath(QStringLiteral("other.txt")),
                      "<!DOCTYPE html><html><head><title>T &amp; C</title></head><body>"
                      "<h2>Two</h2><p style=\"margin-left:20px;text-indent:-10px\">a "
                      "<b>b</b></p><ul><li>x</li></ul>"
                      "<img src=\"missing.png\"><p>after</p></body></html>",
                      &doc, &error),
             qPrintable(error));
    QCOMPARE(doc.settings().properties.title, QStringLiteral("T & C"));
    QCOMPARE(blockWith(doc, QStringLiteral("Two"))
                 .blockFormat()
                 .stringProperty(ModelProperty::ParagraphStyle),
             StyleSheet::headingStyleName(2));
    const QTextBlockFormat p = blockWith(doc, QStringLiteral("a b")).blockFormat();
    // 20px of margin becomes 300 and -10px of indent becomes -150: 15 twips to the pixel in both
    // cases.
    QCOMPARE(p.leftMargin(), 300.0);
    QCOMPARE(p.textIndent(), -150.0);
    QCOMPARE(formatAt(doc, QStringLiteral("b")).fontWeight(), int(QFont::Bold));
    const QTextBlockFormat item = blockWith(doc, QStringLiteral("x")).blockFormat();
    const int list = item.intProperty(ModelProperty::ListInstance);
    QVERIFY(list > 0);
    // An unordered list becomes a model list whose first level uses bullets.
    QCOMPARE(doc.lists().level(list, 0).format, NumberFormat::Bullet);
    QVERIFY(doc.images().ids().isEmpty()); // linked pictures are not fetched
    // Reading goes on past the unfetched picture, so the last paragraph is still there.
    QVERIFY(blockWith(doc, QStringLiteral("after")).isValid());
}

QTEST_MAIN(TestHtml)
#include "tst_html.moc"
