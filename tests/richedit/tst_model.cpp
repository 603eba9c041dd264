/*
 * Unit tests for the rich-edit model, run as one QtTest object whose slots cover undo and the
 * modified flag, section margins and breaks, header and footer links, style and list resolution,
 * bookmarks, run marks on typed text, table style regions, metafile and SVG pictures, and preset
 * shape guide formulas. Most tests build a fresh RichEditDocument, edit it through its public
 * calls and compare the stories or side tables afterwards. The metafile tests feed hand-built byte
 * streams through EnhancedMetafile, WindowsMetafile and ImageStore, while the geometry tests
 * evaluate small GeometryDefinition paths and read values back from the points they produce.
 */
#include "../TestImages.h"
#include "richedit/model/EnhancedMetafile.h"
#include "richedit/model/GeometryDefinition.h"
#include "richedit/model/ImageStore.h"
#include "richedit/model/ListTable.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/model/SvgImage.h"
#include "richedit/model/WindowsMetafile.h"

#include <QBuffer>
#include <QDataStream>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

#include <cmath>

using namespace richedit;

// QtTest runs each slot ending in _data first to build named rows, then runs the slot of the same
// name once per row, where QFETCH reads that row's columns.
class ModelTest : public QObject
{
    Q_OBJECT
private slots:
    void guideFormulas_data();
    void guideFormulas();
    void damagedPathsDrawWhatIsSound();
    void metafilesDraw_data();
    void metafilesDraw();
    void enhancedMetafilesKeepTheirFrame();
    void clippedPicturesInMetafilesAreLeftOut();
    void undoBackToCleanClearsModified();
    void undoCoversStoriesAndSideTablesInOneOrder();
    void typingAfterSaveIsModifiedAgain();
    void marginsInMeasurementUnits_data();
    void marginsInMeasurementUnits();
    void sectionBreaksSplitSections();
    void headerFollowsLinkToPrevious();
    void styleInheritanceAndCycles();
    void listLabels_data();
    void listLabels();
    void bookmarksFollowEdits();
    void insertTextInHeaderStory();
    void tableStyleRegionsOfACell_data();
    void tableStyleRegionsOfACell();
    void typedTextLeavesRunMarksBehind_data();
    void typedTextLeavesRunMarksBehind();
};

void ModelTest::undoBackToCleanClearsModified()
{
    RichEditDocument doc;
    // The spy records every modifiedChanged emission with the new state as its first argument, so
    // the count shows exactly one signal per transition.
    QSignalSpy spy(&doc, &RichEditDocument::modifiedChanged);
    QVERIFY(!doc.isModified());
    doc.insertText({MainStoryId, 0}, QStringLiteral("Hello"));
    QVERIFY(doc.isModified());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().first().toBool(), true);
    // Undoing the only edit returns to the clean state, so the flag must drop and a second signal
    // must carry false.
    doc.undo();
    QVERIFY(!doc.isModified());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().first().toBool(), false);
    QCOMPARE(doc.mainStory()->toPlainText(), QString());
    doc.redo();
    QVERIFY(doc.isModified());
    QCOMPARE(doc.mainStory()->toPlainText(), QStringLiteral("Hello"));
}

void ModelTest::undoCoversStoriesAndSideTablesInOneOrder()
{
    RichEditDocument doc;
    // The header is created before setModified(false), so making it is not part of the undo
    // history walked below.
    const int header = doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    doc.setModified(false);
    doc.insertText({MainStoryId, 0}, QStringLiteral("body"));
    SectionProperties p = doc.sectionProperties(0);
    p.margins.left = 720;
    doc.setSectionProperties(0, p);
    doc.insertText({header, 0}, QStringLiteral("head"));
    // Because the typing merges, the header text forms a single undo step, and the document has
    // three steps in all: body text, margin change and header text.
    doc.insertText({header, 4}, QStringLiteral("er")); // merges with the previous typing

    doc.undo();
    QCOMPARE(doc.story(header)->toPlainText(), QString());
    QCOMPARE(doc.sectionProperties(0).margins.left, 720);
    doc.undo();
    // 1800 is the default left margin in twips, restored by undoing the setSectionProperties call.
    QCOMPARE(doc.sectionProperties(0).margins.left, 1800);
    QCOMPARE(doc.mainStory()->toPlainText(), QStringLiteral("body"));
    doc.undo();
    QCOMPARE(doc.mainStory()->toPlainText(), QString());
    // Undoing all three steps reaches the state marked clean after the header was made.
    QVERIFY(!doc.isModified());
    doc.redo();
    doc.redo();
    doc.redo();
    QCOMPARE(doc.story(header)->toPlainText(), QStringLiteral("header"));
    QCOMPARE(doc.sectionProperties(0).margins.left, 720);
}

void ModelTest::typingAfterSaveIsModifiedAgain()
{
    // Qt merges consecutive typing; a save in between must still count.
    RichEditDocument doc;
    doc.insertText({MainStoryId, 0}, QStringLiteral("a"));
    // Marking clean between two typings must cut the merge, otherwise undo would also remove "a"
    // and the clean point would be lost.
    doc.setModified(false);
    QSignalSpy spy(&doc, &RichEditDocument::modifiedChanged);
    doc.insertText({MainStoryId, 1}, QStringLiteral("b"));
    QVERIFY(doc.isModified());
    QCOMPARE(spy.count(), 1);
    doc.undo();
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.mainStory()->toPlainText(), QStringLiteral("a"));
}

void ModelTest::marginsInMeasurementUnits_data()
{
    QTest::addColumn<MeasurementUnit>("unit");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("twips");
    // Each row sets all four margins to value in unit and expects the twips stored. One inch, 25.4
    // mm and 72 points all give 1440 twips. 2.5 cm gives 2.5 / 2.54 * 1440 = 1417.3, stored as
    // 1417. 300 document units give 1440, that is 4.8 twips each.
    QTest::newRow("inch") << MeasurementUnit::Inch << 1.0f << 1440;
    QTest::newRow("centimeter") << MeasurementUnit::Centimeter << 2.5f << 1417;
    QTest::newRow("millimeter") << MeasurementUnit::Millimeter << 25.4f << 1440;
    QTest::newRow("point") << MeasurementUnit::Point << 72.0f << 1440;
    QTest::newRow("document") << MeasurementUnit::Document << 300.0f << 1440;
}

void ModelTest::marginsInMeasurementUnits()
{
    QFETCH(MeasurementUnit, unit);
    QFETCH(float, value);
    QFETCH(int, twips);
    RichEditDocument doc;
    doc.setMeasurementUnit(unit);
    // The margins handle writes through to the section's properties, which the comparisons below
    // read back as twips.
    SectionMargins m = doc.sections().item(0).margins();
    m.setLeft(value);
    m.setRight(value);
    m.setTop(value);
    m.setBottom(value);
    const PageMargins pm = doc.sectionProperties(0).margins;
    QCOMPARE(pm.left, twips);
    QCOMPARE(pm.bottom, twips);
    // Reading back converts twips to the unit again, so rounding allows a small difference: 1417
    // twips is 2.4994 cm, off from 2.5 by less than 0.01.
    QVERIFY(qAbs(m.top() - value) < 0.01f);
    // Programmatic set-up is no edit of the user's.
    QVERIFY(!doc.isModified());
}

void ModelTest::sectionBreaksSplitSections()
{
    RichEditDocument doc;
    doc.insertText({MainStoryId, 0}, QStringLiteral("one\ntwo"));
    SectionProperties first = doc.sectionProperties(0);
    first.margins.left = 1000;
    doc.setSectionProperties(0, first);
    // Position 3 is just after "one", so the break splits the text into one section per line. The
    // new second section copies the first section's margins and carries the break type.
    doc.insertSectionBreak(3, SectionBreakType::OddPage);
    QCOMPARE(doc.sectionCount(), 2);
    QCOMPARE(doc.sectionProperties(0).margins.left, 1000);
    QCOMPARE(doc.sectionProperties(1).breakType, SectionBreakType::OddPage);
    QCOMPARE(doc.sectionProperties(1).margins.left, 1000);
    // Only the first section's margins change through the interface.
    doc.setMeasurementUnit(MeasurementUnit::Inch);
    // At one inch per unit, 2.0 becomes 2880 twips, and only section 0 changes.
    doc.sections().item(0).margins().setLeft(2.0f);
    QCOMPARE(doc.sectionProperties(0).margins.left, 2880);
    QCOMPARE(doc.sectionProperties(1).margins.left, 1000);
    QCOMPARE(doc.sectionOfBlock(doc.mainStory()->findBlockByNumber(0)), 0);
    QCOMPARE(doc.sectionOfBlock(doc.mainStory()->lastBlock()), 1);
    // The break is one undo step, and undoing it merges the sections without touching the text.
    doc.undo(); // the break
    QCOMPARE(doc.sectionCount(), 1);
    QCOMPARE(doc.mainStory()->toPlainText(), QStringLiteral("one\ntwo"));
}

void ModelTest::headerFollowsLinkToPrevious()
{
    RichEditDocument doc;
    doc.insertText({MainStoryId, 0}, QStringLiteral("a\nb\nc"));
    // Breaks after "a" and after "b" give three sections, one per line.
    doc.insertSectionBreak(1, SectionBreakType::NextPage);
    doc.insertSectionBreak(3, SectionBreakType::NextPage);
    QCOMPARE(doc.sectionCount(), 3);
    const int h = doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    // Sections 1 and 2 start linked to the previous section, so section 2 resolves to the header
    // story made for section 0.
    QCOMPARE(doc.headerFooterStory(2, StoryKind::Header, HeaderFooterType::Odd), h);
    SectionProperties p = doc.sectionProperties(1);
    p.headerLinkedToPrevious[int(HeaderFooterType::Odd)] = false;
    doc.setSectionProperties(1, p);
    // Section 1 is now unlinked and has no header of its own, so it yields 0. Section 2 follows
    // section 1 and gets 0 too.
    QCOMPARE(doc.headerFooterStory(1, StoryKind::Header, HeaderFooterType::Odd), 0);
    QCOMPARE(doc.headerFooterStory(2, StoryKind::Header, HeaderFooterType::Odd), 0);
    // No footer was ever created, so the lookup gives 0 even for the first section.
    QCOMPARE(doc.headerFooterStory(0, StoryKind::Footer, HeaderFooterType::Odd), 0);
}

void ModelTest::styleInheritanceAndCycles()
{
    StyleSheet sheet;
    sheet.addBuiltInStyles();
    Style mine;
    mine.name = QStringLiteral("Mine");
    // Mine inherits from heading 2, which supplies the 13-point size and outline level 1 checked
    // below, while its own italic is added on top.
    mine.basedOn = StyleSheet::headingStyleName(2);
    mine.charFormat.setFontItalic(true);
    sheet.setStyle(mine);
    const QTextCharFormat f = sheet.resolvedCharFormat(QStringLiteral("Mine"));
    QVERIFY(f.fontItalic());
    QCOMPARE(f.fontPointSize(), 13.0);
    QCOMPARE(sheet.resolvedOutlineLevel(QStringLiteral("Mine")), 1);
    // A cycle in damaged styles ends the walk instead of looping.
    Style a;
    a.name = QStringLiteral("A");
    a.basedOn = QStringLiteral("B");
    Style b;
    b.name = QStringLiteral("B");
    b.basedOn = QStringLiteral("A");
    b.charFormat.setFontWeight(QFont::Bold);
    sheet.setStyle(a);
    sheet.setStyle(b);
    // A and B each name the other as base; resolving A still picks up B's bold once before the
    // walk stops.
    QCOMPARE(sheet.resolvedCharFormat(QStringLiteral("A")).fontWeight(), int(QFont::Bold));
}

void ModelTest::listLabels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("counters");
    QTest::addColumn<QString>("label");
    const QList<int> c{3, 2};
    // Counter 3 fills %1 and counter 2 fills %2, giving "3.2.".
    QTest::newRow("decimal") << int(NumberFormat::Decimal) << "%1.%2." << c << "3.2.";
    QTest::newRow("upper roman") << int(NumberFormat::UpperRoman) << "%1)" << QList<int>{14}
                                 << "XIV)";
    // Letter labels repeat the letter after z, so 27 is "aa" and 28 is "bb".
    QTest::newRow("lower letter past z")
        << int(NumberFormat::LowerLetter) << "(%1)" << QList<int>{28} << "(bb)";
    QTest::newRow("zero padded") << int(NumberFormat::DecimalZero) << "%1" << QList<int>{7} << "07";
    // Only one counter is given, so %5 has no level and is replaced by nothing, leaving "1.".
    QTest::newRow("missing level")
        << int(NumberFormat::Decimal) << "%1.%5" << QList<int>{1} << "1.";
}

void ModelTest::listLabels()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QList<int>, counters);
    QFETCH(QString, label);
    ListLevel level;
    level.format = NumberFormat(format);
    level.text = text;
    // Every level is given the row's format except in the two-counter row, where both levels are
    // forced to decimal so the label depends on the counters alone.
    QList<NumberFormat> formats(counters.size(), NumberFormat(format));
    if (counters.size() == 2)
        formats = {NumberFormat::Decimal, NumberFormat::Decimal};
    QCOMPARE(ListTable::labelText(level, counters, formats), label);
}

void ModelTest::bookmarksFollowEdits()
{
    RichEditDocument doc;
    doc.insertText({MainStoryId, 0}, QStringLiteral("Hello world"));
    // The bookmark covers "world", offsets 6 to 11 in the main story.
    doc.addBookmark(QStringLiteral("w"), {MainStoryId, 6, 5});
    doc.insertText({MainStoryId, 0}, QStringLiteral(">> "));
    // Looking the bookmark up as "W" after adding it as "w" shows that names match without regard
    // to case; inserting three characters in front moves its start from 6 to 9 and keeps its
    // length.
    const DocumentRange r = doc.bookmark(QStringLiteral("W"))->range.range();
    QCOMPARE(r.start, 9);
    QCOMPARE(r.length, 5);
}

void ModelTest::insertTextInHeaderStory()
{
    RichEditDocument doc;
    const int h = doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    // Placing the caret in the header story is what makes the selection count as being in a header
    // or footer.
    doc.setCaretPosition({h, 0});
    QVERIFY(doc.isSelectionInHeaderOrFooter());
    QVERIFY(!doc.isSelectionInTable());
    const DocumentRange r = doc.insertText(doc.caretPosition(), QStringLiteral("Title\nLine"));
    // "Title\nLine" is ten characters including the line break, and it splits the header story
    // into two blocks.
    QCOMPARE(r.length, 10);
    QCOMPARE(doc.story(h)->blockCount(), 2);
    QCOMPARE(doc.mainStory()->toPlainText(), QString());
    // Deleting six characters from the start removes "Title" and the break, leaving "Line".
    doc.deleteRange({h, 0, 6});
    QCOMPARE(doc.story(h)->toPlainText(), QStringLiteral("Line"));
}

void ModelTest::typedTextLeavesRunMarksBehind_data()
{
    // The marked run "cd" spans offsets 2 to 4, so offset 3 types between c and d, and offset 4
    // types right after d.
    QTest::addColumn<int>("offset"); // where "x" is typed in "ab" + marked "cd" + "ef"
    QTest::addColumn<bool>("inField");
    QTest::addColumn<bool>("inLink");
    // A tracked change never spreads to new text; a field result or a link
    // takes text typed inside it but not at its end.
    QTest::newRow("inside the run") << 3 << true << true;
    QTest::newRow("at its end") << 4 << false << false;
}

void ModelTest::typedTextLeavesRunMarksBehind()
{
    QFETCH(int, offset);
    QFETCH(bool, inField);
    QFETCH(bool, inLink);
    RichEditDocument doc;
    Revision deletion;
    deletion.kind = Revision::Kind::Deletion;
    QTextCharFormat marked;
    // The marked run carries a deletion revision, field 7, a link and the Hyperlink character
    // style at once, so one insertion checks every kind of run mark.
    marked.setProperty(ModelProperty::Revision, doc.addRevision(deletion));
    marked.setProperty(ModelProperty::FieldId, 7);
    marked.setAnchor(true);
    marked.setAnchorHref(QStringLiteral("https://example.org/"));
    marked.setProperty(ModelProperty::CharacterStyle, QStringLiteral("Hyperlink"));
    marked.setFontUnderline(true);
    QTextCursor c(doc.mainStory());
    c.insertText(QStringLiteral("ab"));
    c.insertText(QStringLiteral("cd"), marked);
    c.insertText(QStringLiteral("ef"), QTextCharFormat());

    // QTextCursor::charFormat gives the format of the character just before the cursor, so placing
    // it at the end of the typed range reads the format of the new "x".
    const DocumentRange typed = doc.insertText({MainStoryId, offset}, QStringLiteral("x"));
    QTextCursor at(doc.mainStory());
    at.setPosition(typed.end());
    const QTextCharFormat f = at.charFormat();
    QCOMPARE(doc.mainStory()->toPlainText().mid(typed.start, 1), QStringLiteral("x"));
    // The deletion revision must never be copied onto typed text, whatever the offset.
    QVERIFY(!doc.revision(f));
    QCOMPARE(f.intProperty(ModelProperty::FieldId) == 7, inField);
    QCOMPARE(f.isAnchor(), inLink);
    QCOMPARE(f.fontUnderline(), inLink);
}

void ModelTest::tableStyleRegionsOfACell_data()
{
    // A 4x3 table; each region shades in its own colour, so the shading
    // names the region that applies last.
    QTest::addColumn<int>("look");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shading");
    using namespace TableLookPart;
    // The usual look turns on the heading row and the first column and turns off column bands,
    // leaving row bands.
    const int usual = FirstRow | FirstColumn | NoColumnBands;
    QTest::newRow("heading row over first column") << usual << 0 << 0 << QStringLiteral("firstRow");
    QTest::newRow("first column") << usual << 2 << 0 << QStringLiteral("firstColumn");
    // Row bands count from the first row after the heading, so row 1 is the odd band and row 2 the
    // even band.
    QTest::newRow("first band after the heading") << usual << 1 << 1 << QStringLiteral("oddRow");
    QTest::newRow("second band") << usual << 2 << 1 << QStringLiteral("evenRow");
    QTest::newRow("no heading: bands from the top")
        << int(NoColumnBands) << 0 << 1 << QStringLiteral("oddRow");
    QTest::newRow("no bands") << (FirstRow | NoRowBands | NoColumnBands) << 2 << 1
                              << QStringLiteral("whole");
    // With row bands off and column bands on, column 1 is the second column and falls in the even
    // column band.
    QTest::newRow("column bands") << int(NoRowBands) << 2 << 1 << QStringLiteral("evenColumn");
    QTest::newRow("last row over bands")
        << (usual | LastRow) << 3 << 1 << QStringLiteral("lastRow");
    // Row 0 column 2 is the top right corner of a three-column table, and the corner region
    // outranks the heading row there.
    QTest::newRow("corner") << (usual | LastColumn) << 0 << 2 << QStringLiteral("topRight");
}

void ModelTest::tableStyleRegionsOfACell()
{
    QFETCH(int, look);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, shading);
    const std::pair<TableRegion, const char *> regions[] = {
        {TableRegion::WholeTable, "whole"},          {TableRegion::OddColumnBand, "oddColumn"},
        {TableRegion::EvenColumnBand, "evenColumn"}, {TableRegion::OddRowBand, "oddRow"},
        {TableRegion::EvenRowBand, "evenRow"},       {TableRegion::FirstColumn, "firstColumn"},
        {TableRegion::FirstRow, "firstRow"},         {TableRegion::LastRow, "lastRow"},
        {TableRegion::TopRightCell, "topRight"}};
    TableStyle style;
    QHash<QRgb, QString> names;
    // Each region gets its own shade, the RGB values 1 to 9, so the names table can map the
    // resulting colour back to the one region that applied last.
    int shade = 1;
    for (const auto &[region, name] : regions) {
        const QColor c = QColor::fromRgb(QRgb(shade++));
        style.regions[region].shading = c;
        names.insert(c.rgb(), QString::fromLatin1(name));
    }
    // The table is 4 rows by 3 columns, matching the rows and columns used in the data rows.
    QCOMPARE(names.value(style.cellFormat(look, row, column, 4, 3).shading.rgb()), shading);
}

// A one-inch enhanced metafile with a black-outlined rectangle a tenth of
// an inch in from its edges: header, rectangle, end of file. Its bounds
// hold the rectangle only, as a converter writes them.
static QByteArray rectangleMetafile()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The stated total length is the sum of the three record sizes written below: 88 for the
    // header, 24 for the rectangle and 20 for the end record.
    const quint32 total = 88 + 24 + 20;
    out << quint32(1) << quint32(88);                              // header record
    out << qint32(10) << qint32(10) << qint32(85) << qint32(85);   // bounds, device units
    out << qint32(0) << qint32(0) << qint32(2540) << qint32(2540); // frame, 0.01 mm
    out << quint32(0x464D4520) << quint32(0x10000) << total << quint32(3);
    out << quint16(1) << quint16(0) << quint32(0) << quint32(0) << quint32(0);
    out << qint32(96) << qint32(96) << qint32(25) << qint32(25); // device, millimetres
    out << quint32(43) << quint32(24);                           // rectangle
    out << qint32(10) << qint32(10) << qint32(85) << qint32(85);
    out << quint32(14) << quint32(20) << quint32(0) << quint32(16) << quint32(20); // end
    return bytes;
}

// A one-inch placeable Windows metafile with a black rectangle: placeable
// header, header, window, brush, rectangle, end of file.
static QByteArray rectangleWindowsMetafile()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(0x9AC6CDD7) << quint16(0);                      // placeable key
    out << qint16(0) << qint16(0) << qint16(1440) << qint16(1440); // frame
    out << quint16(1440) << quint32(0) << quint16(0);              // twips, checksum
    // Total length in 16-bit words: 9 for the header plus the six record sizes, 5 + 5 + 7 + 4 + 7
    // + 3, giving 40.
    const quint16 records[] = {5, 5, 7, 4, 7, 3};                  // sizes in words
    quint32 words = 9;
    for (const quint16 r : records)
        words += r;
    // This header is 18 bytes and follows the 22-byte placeable header, so the first record's size
    // field sits at byte 40.
    out << quint16(1) << quint16(9) << quint16(0x0300) << words << quint16(1) << quint32(7)
        << quint16(0);
    out << quint32(5) << quint16(0x020B) << qint16(0) << qint16(0);                 // window origin
    out << quint32(5) << quint16(0x020C) << qint16(1440) << qint16(1440);           // window extent
    out << quint32(7) << quint16(0x02FC) << quint16(0) << quint32(0) << quint16(0); // brush
    out << quint32(4) << quint16(0x012D) << quint16(0);                             // select it
    out << quint32(7) << quint16(0x041B) << qint16(1300) << qint16(1300) << qint16(140)
        << qint16(140);              // rectangle
    out << quint32(3) << quint16(0); // end
    return bytes;
}

// The metafile kinds, each read by its class.
struct MetafileKind
{
    // Function pointers let one test body check both metafile formats through the same calls.
    bool (*isMetafile)(const QByteArray &);
    QSize (*size)(const QByteArray &);
    QImage (*render)(const QByteArray &, QSize);
};

void ModelTest::metafilesDraw_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("cutTo");        // a length that ends inside a record
    QTest::addColumn<int>("recordSizeAt"); // where a record's size is stated
    QTest::addColumn<bool>("filled");      // the rectangle is black inside
    const QByteArray wmf = rectangleWindowsMetafile();
    // The first record after the 88-byte header starts at byte 88, and its size field is 4 bytes
    // in. Cutting to 100 bytes ends partway through the 24-byte rectangle record.
    QTest::newRow("enhanced") << rectangleMetafile() << QStringLiteral("emf") << 100 << 88 + 4
                              << false;
    // Dropping the last six bytes removes the three-word end record, so the file is shorter than
    // the 40 words its header states. Byte 40 is where the first record's size is stated.
    QTest::newRow("windows") << wmf << QStringLiteral("wmf") << int(wmf.size() - 6) << 22 + 18
                             << true;
}

void ModelTest::metafilesDraw()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(int, cutTo);
    QFETCH(int, recordSizeAt);
    QFETCH(bool, filled);
    const MetafileKind kind = suffix == QStringLiteral("emf")
                                  ? MetafileKind{&EnhancedMetafile::isMetafile,
                                                 &EnhancedMetafile::size, &EnhancedMetafile::render}
                                  : MetafileKind{&WindowsMetafile::isMetafile,
                                                 &WindowsMetafile::size, &WindowsMetafile::render};
    QVERIFY(kind.isMetafile(bytes));
    // A hundred bytes of text must not pass the format check.
    QVERIFY(!kind.isMetafile(QByteArray(100, 'x')));
    QCOMPARE(kind.size(bytes), QSize(97, 97));
    ImageStore store;
    const QString id = store.add(bytes, suffix);
    QCOMPARE(store.pixelSize(id), QSize(97, 97));
    const QImage image = store.image(id);
    QVERIFY(!image.isNull());
    int dark = 0;
    // A pixel counts as dark when it is mostly opaque and its gray level is under 100. More than
    // 100 such pixels shows the outline or fill was drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 100;
    QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    // Only the Windows metafile selects a brush before its rectangle, so only it is checked for
    // black in the middle.
    if (filled) {
        const QPoint middle(image.width() / 2, image.height() / 2);
        QVERIFY(qAlpha(image.pixel(middle)) > 128 && qGray(image.pixel(middle)) < 100);
    }
    // Cut short or with a record claiming more than the file holds, it is
    // refused, not read past its end.
    QVERIFY(kind.render(bytes.left(cutTo), QSize(50, 50)).isNull());
    QByteArray lying = bytes;
    // Overwriting a record's size with 100000 makes it claim far more bytes than the stream holds.
    qToLittleEndian<quint32>(100000, lying.data() + recordSizeAt);
    QVERIFY(kind.render(lying, QSize(50, 50)).isNull());
}

void ModelTest::enhancedMetafilesKeepTheirFrame()
{
    // The frame is the picture's box: the rectangle keeps its margin
    // rather than being stretched from the bounds to the box's edges.
    const QImage drawn = EnhancedMetafile::render(rectangleMetafile(), QSize(96, 96));
    // A pixel counts as inked if it or a neighbour one step away horizontally or vertically is
    // more than half opaque, so a line one pixel off still passes.
    auto inked = [&](QPoint at) {
        int most = 0;
        for (int d = -1; d <= 1; ++d)
            most = std::max({most, qAlpha(drawn.pixel(at + QPoint(d, 0))),
                             qAlpha(drawn.pixel(at + QPoint(0, d)))});
        return most > 128;
    };
    // The four sample points sit on the rectangle's sides, which lie about a tenth of an inch in
    // at 96 pixels per inch.
    for (const QPoint edge : {QPoint(10, 48), QPoint(48, 10), QPoint(84, 48), QPoint(48, 84)})
        QVERIFY(inked(edge));
    // Points four or five pixels from the box edge lie between the rectangle and the edge, and
    // would be covered if the rectangle were stretched to the box.
    for (const QPoint outside : {QPoint(4, 48), QPoint(48, 4), QPoint(91, 48), QPoint(48, 91)})
        QCOMPARE(qAlpha(drawn.pixel(outside)), 0);
}

namespace {

// The value a guide takes for a shape an inch wide and half an inch high
// (914400 by 457200 EMU), read off the point a path puts at it.
double guideValue(const QString &formula, const QList<GeometryDefinition::Adjust> &adjusts = {})
{
    GeometryDefinition d;
    // A default adjust named adj with value 5 lets rows read it through "val adj" unless the
    // caller passes a replacement.
    d.addAdjust(QStringLiteral("adj"), QStringLiteral("val 5"));
    d.addGuide(QStringLiteral("g"), formula);
    GeometryDefinition::Path path;
    // The path's only point has the guide as its x, so the guide's value can be read from the
    // first element of the evaluated path.
    path.commands = {
        {GeometryDefinition::Command::MoveTo, {QStringLiteral("g"), QStringLiteral("0")}}};
    d.addPath(path);
    const GeometryDefinition::Outline o = d.evaluate(QSizeF(1440, 720), adjusts);
    // The shape is evaluated at 1440 by 720, and multiplying by 635 turns that back into EMU,
    // since 1440 * 635 = 914400.
    return o.parts.value(0).path.elementAt(0).x * 635;
}

} // namespace

void ModelTest::guideFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("value");
    const struct
    {
        const char *formula;
        double value;
    } rows[] = {{"*/ w 1 2", 457200},
                {"+- w h 100", 1371500},
                {"+/ w h 2", 685800},
                {"?: -1 10 20", 20},
                {"?: 0 10 20", 20},
                {"?: 1 10 20", 10},
                {"abs -7", 7},
                {"at2 1 1", 2700000},
                {"cat2 100 1 1", 100 / std::sqrt(2.0)},
                {"cos 100 10800000", -100},
                {"sin 100 5400000", 100},
                {"max 3 9", 9},
                {"min 3 9", 3},
                {"mod 3 4 0", 5},
                {"pin 0 150 100", 100},
                {"pin 0 -5 100", 0},
                {"sat2 100 1 1", 100 / std::sqrt(2.0)},
                {"sqrt 16", 4},
                {"tan 100 2700000", 100},
                {"val adj", 5},
                {"*/ ss 3 8", 457200 * 3 / 8.0},
                {"+- 3cd4 cd4 0", 21600000},
                // Damage gives zero or a bounded number, never a failure.
                {"*/ w 1 0", 0},
                {"+/ 1 1 0", 0},
                {"sqrt -4", 0},
                {"tan 1 5400000", 1e13},
                {"*/ 1e300 1e300 1", 1e13},
                {"frobnicate 1 2", 0},
                {"*/ 1", 0},
                {"", 0},
                {"val undefined", 0},
                {"+- g 1 0", 1}};
    // A row name must be non-empty, so the empty formula's row is named "(empty)".
    for (const auto &r : rows)
        QTest::newRow(r.formula[0] ? r.formula : "(empty)")
            << QString::fromLatin1(r.formula) << r.value;
}

void ModelTest::guideFormulas()
{
    QFETCH(QString, formula);
    QFETCH(double, value);
    const double got = guideValue(formula);
    // The tolerance is an absolute 0.001 for small values and a relative 1e-9 for large ones, such
    // as the 1e13 cap.
    QVERIFY2(std::abs(got - value) <= std::max(1e-3, std::abs(value) * 1e-9),
             qPrintable(QString::number(got, 'g', 12)));
}

void ModelTest::damagedPathsDrawWhatIsSound()
{
    // The shape's own adjust value replaces the default.
    QCOMPARE(guideValue(QStringLiteral("val adj"), {{QStringLiteral("adj"), 9}}), 9.0);
    // Commands short of their points are left out; arcs without a radius
    // or with sweeps of many turns stay within one ellipse.
    using C = GeometryDefinition::Command;
    GeometryDefinition d;
    GeometryDefinition::Path path;
    // The LineTo and CubicBezTo commands lack points and are dropped. The first ArcTo has a zero
    // width radius, and the second sweeps a huge angle.
    path.commands = {{C::LineTo, {QStringLiteral("10")}},
                     {C::MoveTo, {QStringLiteral("0"), QStringLiteral("vc")}},
                     {C::ArcTo,
                      {QStringLiteral("0"), QStringLiteral("hd2"), QStringLiteral("0"),
                       QStringLiteral("5400000")}},
                     {C::ArcTo,
                      {QStringLiteral("wd2"), QStringLiteral("hd2"), QStringLiteral("10800000"),
                       QStringLiteral("1e15")}},
                     {C::CubicBezTo, {QStringLiteral("w")}},
                     {C::Close, {}}};
    path.width = 0;
    d.addPath(path);
    const GeometryDefinition::Outline o = d.evaluate(QSizeF(1440, 720));
    QCOMPARE(o.parts.size(), 1);
    const QRectF b = o.parts.first().path.boundingRect();
    // The bounds may exceed the 1440 by 720 shape by at most one unit on each side; the message
    // prints the actual bounds when they do.
    QVERIFY2(
        QRectF(-1, -1, 1442, 722).contains(b),
        qPrintable(
            QStringLiteral("%1 %2 %3 %4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
    // Past its limits a definition takes no more.
    GeometryDefinition big;
    GeometryDefinition::Path many;
    // One command more than MaxCommands makes addPath refuse the whole path and leave the
    // definition empty.
    many.commands.fill({C::LineTo, {QStringLiteral("w"), QStringLiteral("h")}},
                       GeometryDefinition::MaxCommands + 1);
    QVERIFY(!big.addPath(many));
    QVERIFY(big.isEmpty());
}

// QTEST_MAIN provides main, which creates a ModelTest and runs all its slots; it needs only the
// class declaration, so the slot defined after it is still run.
QTEST_MAIN(ModelTest)
void ModelTest::clippedPicturesInMetafilesAreLeftOut()
{
    // A converted metafile's texture fill is a picture clipped to its
    // shape; Qt cannot clip it, so it is left out rather than covering its
    // whole box. Unclipped pictures and shapes stay.
    const QByteArray png = pngBytes(Qt::red, QSize(4, 4));
    // The same 4 by 4 red PNG is embedded twice as a data link, once with a clip path and once
    // without.
    const QByteArray picture = "xlink:href=\"data:image/png;base64," + png.toBase64() + "\"";
    const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"30\" height=\"10\"><defs><clipPath id=\"c\"><path d=\"M0,0 L1,0 L1,1 Z\"/>"
        "</clipPath></defs><image x=\"0\" y=\"0\" width=\"10\" height=\"10\" "
        "clip-path=\"url(#c)\" " +
        picture + "/><image x=\"10\" y=\"0\" width=\"10\" height=\"10\" " + picture +
        "/><rect x=\"20\" y=\"0\" width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>";
    // The SVG is 30 by 10 with three 10-wide parts: the clipped picture, the unclipped picture and
    // a blue rectangle.
    const QImage image = svgImage(svg, QSize(30, 10));
    QVERIFY(!image.isNull());
    // The point 5,5 lies in the clipped picture's part, which must be transparent since that
    // picture is left out.
    QCOMPARE(qAlpha(image.pixel(5, 5)), 0);
    QCOMPARE(QColor(image.pixel(15, 5)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(25, 5)), QColor(Qt::blue));
}

#include "tst_model.moc"
