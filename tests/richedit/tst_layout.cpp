/*
 * Exercises the rich-text editor's paginated layout, painting and PDF export through Qt Test. Most
 * slots build a fresh Fixture (a RichEditDocument plus a PaginatedLayout over it) and fill its
 * main story with generated paragraphs, tables, fields, notes or floating objects. They then call
 * layoutAll and read back the LayoutPage records: placed lines, cells, objects, notes and line
 * numbers. Painting checks either render a page into a QImage at 96 dots per inch through
 * PainterCanvas, or use small PageCanvas subclasses that record text, dashed lines, fills and
 * transforms. Lengths are in twentieths of a point, 1440 to the inch, which is the unit renderPage
 * scales from.
 */
#include "../TestImages.h"
#include "richedit/layout/BlockShaper.h"
#include "richedit/layout/ChartPainter.h"
#include "richedit/layout/DisplayFormats.h"
#include "richedit/layout/ObjectPainter.h"
#include "richedit/layout/PageCanvas.h"
#include "richedit/layout/PagePainter.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/layout/PainterCanvas.h"
#include "richedit/layout/PdfExport.h"
#include "richedit/layout/PdfSyntax.h"
#include "richedit/layout/PresetGeometries.h"
#include "richedit/layout/StoryBox.h"
#include "richedit/layout/TextShaping.h"
#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/model/Units.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QXmlStreamReader>

#include <cmath>
#include <map>
#include <numeric>

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds predictable filler text by stepping seven places through a twelve-word pool per word,
// offset by seed. Because 7 and 12 share no factor, any twelve consecutive words use the whole
// pool once. Example with seed 0: indexes 0, 7, 14%12=2 and 21%12=9 give "lorem elit dolor do". A
// count of zero returns an empty string.
QString words(int count, int seed = 0)
{
    static const char *pool[] = {"lorem",      "ipsum", "dolor", "sit", "amet",    "consectetur",
                                 "adipiscing", "elit",  "sed",   "do",  "eiusmod", "tempor"};
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QLatin1String(pool[(i * 7 + seed) % 12]));
    return out.join(u' ');
}

// Appends a paragraph at the end of a story and returns its position.
int paragraph(QTextDocument *story, const QString &text)
{
    QTextCursor c(story);
    c.movePosition(QTextCursor::End);
    // The story's initial empty block is reused for the first paragraph. A new block is added only
    // when the last block already has text or is not the story's first block, so an empty
    // paragraph added earlier is still followed by a fresh one.
    if (!c.block().text().isEmpty() || c.block().previous().isValid())
        c.insertBlock(c.blockFormat(), QTextCharFormat());
    // The position is taken before the text goes in, so it is the paragraph's first position.
    // Callers pass it to findBlock or setPosition to reach this paragraph.
    const int pos = c.position();
    c.insertText(text, QTextCharFormat());
    return pos;
}

// Paragraph i is seeded with i, so neighbouring paragraphs start on different words. With the
// default of 60 words, each paragraph runs over several lines.
void paragraphs(QTextDocument *story, int count, int wordsEach = 60)
{
    for (int i = 0; i < count; ++i)
        paragraph(story, words(wordsEach, i));
}

// Ends the current last paragraph's section and starts a new one.
void sectionBreak(RichEditDocument &doc, const SectionProperties &before)
{
    // The current last block is marked as the end of a section whose properties are `before`. The
    // section that follows gets its properties from later calls, such as
    // setFinalSectionProperties.
    doc.setSectionBreakBlock(doc.mainStory()->lastBlock(), before);
    QTextCursor c(doc.mainStory());
    c.movePosition(QTextCursor::End);
    // The inserted block inherits the marked block's format, SectionBreak property included. That
    // property is cleared next so that only the marked block ends the section.
    c.insertBlock();
    QTextBlockFormat f = c.blockFormat();
    f.clearProperty(ModelProperty::SectionBreak);
    c.setBlockFormat(f);
}

// How often each block's lines were placed, over all pages.
std::map<int, int> placedLineCounts(const PaginatedLayout &layout, bool tableCells)
{
    std::map<int, int> counts;
    // Only pages laid out so far are walked. A block split over pages adds its line count from
    // each page, so when every line is placed once, its total equals the block's layout lineCount.
    for (int i = 0; i < layout.laidOutPageCount(); ++i) {
        for (const PlacedLines &l : layout.page(i).lines) {
            // tableCells picks which lines count: those in table cells or those in the body. The
            // map is keyed by block number, so the two kinds stay apart only through this filter.
            if (l.inTable == tableCells)
                counts[l.block.blockNumber()] += l.lineCount;
        }
    }
    return counts;
}

// Each slot builds its own Fixture, so no layout state carries from one slot to the next. doc is
// declared before layout, so the document already exists when the layout is constructed from its
// address.
struct Fixture
{
    RichEditDocument doc;
    PaginatedLayout *layout = new PaginatedLayout(&doc);
    // Shortcut to the document's main story, the QTextDocument the helpers above write into.
    QTextDocument *main() { return doc.mainStory(); }
};

// The page painted at 96 dots per inch.
QImage renderPage(Fixture &f, const LayoutPage &page)
{
    // Converts twips to pixels at 96 dots per inch. A 12240-twip-wide page, 8.5 inches, becomes
    // 12240 × 96 / 1440 = 816 pixels.
    const qreal scale = 96.0 / 1440.0;
    // qCeil rounds each side up, so a page whose size does not fall on a whole pixel still has its
    // last partial column and row.
    QImage image(qCeil(page.size().width() * scale), qCeil(page.size().height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    // A QImage built from a size starts with uninitialised pixels. Filling it white gives the page
    // its paper, and the later pixel counts a known background.
    image.fill(Qt::white);
    QPainter painter(&image);
    // After this scale, the painter takes coordinates in twips, so PagePainter draws in layout
    // units while the image stays in pixels.
    painter.scale(scale, scale);
    PainterCanvas canvas(&painter);
    // Default painting options are used. The returned image holds the page as a viewer would see
    // it at 96 dots per inch.
    PagePainter(f.layout).paint(&canvas, page, PagePainter::Options{});
    return image;
}

} // namespace

// QTest runs the private slots in the order they are declared. Each slot with a _data suffix
// supplies the rows for the slot of the same name without it.
class LayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void presetShapesFollowTheirDefinitions_data();
    void presetShapesFollowTheirDefinitions();
    void everyPresetShapeDraws();
    void shapesTurnAndMirrorButTheirTextIsNotMirrored();
    void groupsMapTheirMembersOntoTheirBox();
    void drawingsStandInTheLinesOfText();
    void chartScalesAreRoundNumbers_data();
    void chartScalesAreRoundNumbers();
    void chartsDrawTheirValues();
    void tableOfContentsEntriesShowLeadersNotLinks();
    void pageFieldsInTheBodyShowTheirPage();
    void columnsBalanceBeforeContinuousBreak();
    void linesAsWordProcessorsMeasureThem();
    void portraitAndLandscapeSections();
    void oddPageBreakInsertsBlankPage();
    void headerShowsPageNumbersAndFirstPageDiffers();
    void headerTablesLayOutCellByCell();
    void headerPicturesAndAnchoredObjectsArePlaced();
    void alignedFrameWithoutWidthFitsItsText();
    void rightToLeftParagraphsMirror_data();
    void rightToLeftParagraphsMirror();
    void tableContinuesOnNextPage();
    void rowBordersTakeRoom();
    void headingRowsRepeatOnEveryPage();
    void tabStopsCountFromTheMargin_data();
    void tabStopsCountFromTheMargin();
    void columnsFillLeftThenRight();
    void widowControlKeepsTwoLinesOnEachPage_data();
    void widowControlKeepsTwoLinesOnEachPage();
    void paragraphGoingOnInAnotherColumnTakesItsWidth_data();
    void paragraphGoingOnInAnotherColumnTakesItsWidth();
    void lineNumbersRestart_data();
    void lineNumbersRestart();
    void squareWrapPushesLinesAside_data();
    void squareWrapPushesLinesAside();
    void framedParagraphBordersTakeInTheFrame();
    void anchorsAloneKeepAnEmptyParagraphsHeight();
    void oversizedContentStillLaysOut();
    void footnotesSitAtTheFootOfTheirPage();
    void endnotesFollowTheText();
    void incrementalLayoutMatchesFullLayout();
    void textNeedingShapingIsShaped_data();
    void textNeedingShapingIsShaped();
    void plainTextTakesCharacterMapGlyphsUntilShapingIsNeeded();
    void hiddenTextAndTrackedChangesShowAsMarked();
    void paragraphBordersTakeRoomOncePerBox();
    void spaceBetweenParagraphs_data();
    void spaceBetweenParagraphs();
    void automaticSpaceStaysOutOfCellsAndLists();
    void pictureBulletsShowTheirPicture();
    void spaceBeforeDropsAtAPageTheTextFlowsOnTo();
    void linesSnapToTheDocumentGrid();
    void complexScriptTextTakesItsOwnSize();
    void letterSpacingTakesItsPoints();
    void rendersAPage();
    void pageBordersStandWhereTheySay();
    void formatsAddedToALayoutArePainted();
    void pdfHasEveryPage();
    void pdfShowsTextPicturesAndRules();
    void pdfNumbers_data();
    void pdfNumbers();
};

void LayoutTest::hiddenTextAndTrackedChangesShowAsMarked()
{
    Fixture f;
    QTextCursor c(f.main());
    c.insertText(QStringLiteral("shown "));
    QTextCharFormat hidden;
    // The Hidden character property marks a run that takes no room in the laid-out line.
    hidden.setProperty(ModelProperty::Hidden, true);
    // Forty copies of a 40-character phrase make 1600 hidden characters, enough for many lines if
    // they took room.
    c.insertText(QStringLiteral("hidden words that would fill many lines ").repeated(40), hidden);
    Revision deletion;
    deletion.kind = Revision::Kind::Deletion;
    QTextCharFormat deleted;
    // addRevision returns an id that the character format carries as its Revision property. That
    // turns the "gone" run into a tracked deletion.
    deleted.setProperty(ModelProperty::Revision, f.doc.addRevision(deletion));
    c.insertText(QStringLiteral("gone"), deleted);
    f.layout->layoutAll();
    // The hidden text takes no room: one line, as without it.
    QCOMPARE(placedLineCounts(*f.layout, false).at(0), 1);
    const QTextBlock block = f.main()->begin();
    // Scans the format ranges of the block's QTextLayout, which hold display marks, for a
    // struck-out range. The range must start exactly at the index of "gone" in the block's text.
    bool struck = false;
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        struck = struck || (r.format.fontStrikeOut() && r.start == block.text().indexOf(u"gone"));
    QVERIFY(struck);
    // The marks are for display: the text keeps its own formatting.
    QVERIFY(!f.doc.mainStory()->begin().begin().fragment().charFormat().fontStrikeOut());
}

void LayoutTest::paragraphBordersTakeRoomOncePerBox()
{
    // Three paragraphs; the first two share a box: its top line stands above
    // the first, its bottom line below the second, none between them.
    auto tops = [](bool bordered) {
        // Builds three five-word paragraphs and, if asked, gives the first two top and bottom
        // borders. It returns the top of each line placed on page 0, so bordered and plain results
        // can be compared line by line.
        Fixture f;
        paragraphs(f.main(), 3, 5);
        if (bordered) {
            BorderLine line;
            line.style = QTextFrameFormat::BorderStyle_Solid;
            // Each border line is 20 twips wide and stands 80 twips from the text, so each
            // bordered side is expected to take 20 + 80 = 100 twips.
            line.width = 20;
            line.space = 80;
            QTextBlockFormat box;
            box.setProperty(ModelProperty::BorderTop, line.toProperty());
            box.setProperty(ModelProperty::BorderBottom, line.toProperty());
            // Stops once blockNumber reaches 2, so only paragraphs 0 and 1 get the box. The third
            // paragraph stays plain.
            for (QTextBlock b = f.main()->begin(); b.blockNumber() < 2; b = b.next())
                QTextCursor(b).mergeBlockFormat(box);
        }
        f.layout->layoutAll();
        QList<qreal> tops;
        for (const PlacedLines &l : f.layout->page(0).lines)
            tops.append(l.top);
        return tops;
    };
    const QList<qreal> plain = tops(false);
    const QList<qreal> boxed = tops(true);
    // Three entries show each five-word paragraph was placed on one line, on page 0.
    QCOMPARE(boxed.size(), 3);
    // Traced: the first paragraph drops by its box's top border (100). The second drops the same
    // 100, since no border stands between the two. The third drops by that 100 plus the box's
    // bottom border below the second, 100, giving 200.
    QCOMPARE(boxed[0] - plain[0], 100.0);
    QCOMPARE(boxed[1] - plain[1], 100.0);
    QCOMPARE(boxed[2] - plain[2], 200.0);
}

void LayoutTest::spaceBetweenParagraphs_data()
{
    // The first paragraph has 300 twips after it, the second 100 before.
    QTest::addColumn<bool>("add");
    // add sets the document's addParagraphSpacing setting. contextual sets ContextualSpacing on
    // both paragraphs. secondStyle, when not empty, gives the second paragraph a paragraph style
    // name the first does not share.
    QTest::addColumn<bool>("contextual");
    QTest::addColumn<QString>("secondStyle");
    QTest::addColumn<qreal>("gap");
    // The expected gaps follow from 300 after the first and 100 before the second. The larger
    // alone gives 300 and added up they give 400. Contextual spacing between same-style paragraphs
    // drops both to 0, even when spacing is added. A different style on the second paragraph keeps
    // the 300.
    QTest::newRow("the larger counts") << false << false << QString() << 300.0;
    QTest::newRow("added up") << true << false << QString() << 400.0;
    QTest::newRow("contextual, one style") << false << true << QString() << 0.0;
    QTest::newRow("contextual, another style") << false << true << QStringLiteral("Other") << 300.0;
    QTest::newRow("contextual, added up") << true << true << QString() << 0.0;
}

void LayoutTest::spaceBetweenParagraphs()
{
    QFETCH(bool, add);
    QFETCH(bool, contextual);
    QFETCH(QString, secondStyle);
    QFETCH(qreal, gap);
    Fixture f;
    // Settings are copied, changed and applied as a whole through applySettings, not edited in
    // place on the document.
    DocumentSettings settings = f.doc.settings();
    settings.addParagraphSpacing = add;
    f.doc.applySettings(settings);
    paragraphs(f.main(), 2, 5);
    QTextBlockFormat first;
    first.setBottomMargin(300);
    first.setProperty(ModelProperty::ContextualSpacing, contextual);
    // mergeBlockFormat sets only the properties given, leaving the rest of the block's format as
    // it was.
    QTextCursor(f.main()->begin()).mergeBlockFormat(first);
    QTextBlockFormat second;
    second.setTopMargin(100);
    second.setProperty(ModelProperty::ContextualSpacing, contextual);
    if (!secondStyle.isEmpty())
        second.setProperty(ModelProperty::ParagraphStyle, secondStyle);
    QTextCursor(f.main()->begin().next()).mergeBlockFormat(second);
    f.layout->layoutAll();
    const auto &lines = f.layout->page(0).lines;
    // Each five-word paragraph fits on one line, so page 0 holds exactly two PlacedLines entries
    // and lines[1] is the second paragraph.
    QCOMPARE(int(lines.size()), 2);
    // The gap is measured from the first line's bottom to the second line's top. Per the rows
    // above, it holds only the spacing between the paragraphs.
    QCOMPARE(lines[1].top - lines[0].bottom, gap);
}

void LayoutTest::automaticSpaceStaysOutOfCellsAndLists()
{
    // Paragraphs with automatic space before and after: two plain ones,
    // two items of one list and one of another, and one alone in a table
    // cell.
    Fixture f;
    QTextBlockFormat automatic;
    // The 280-twip margins are real values flagged as automatic. The assertions below show where
    // they are kept and where they drop.
    automatic.setTopMargin(280);
    automatic.setBottomMargin(280);
    automatic.setProperty(ModelProperty::AutoSpaceBefore, true);
    automatic.setProperty(ModelProperty::AutoSpaceAfter, true);
    QTextBlockFormat item = automatic;
    // createList returns a list instance id. Every paragraph given this format belongs to that one
    // list.
    item.setProperty(ModelProperty::ListInstance, f.doc.lists().createList(NumberFormat::Decimal));
    QTextCursor c(f.main());
    c.setBlockFormat(automatic);
    c.insertText(QStringLiteral("one"));
    c.insertBlock(automatic);
    c.insertText(QStringLiteral("two"));
    c.insertBlock(item);
    c.insertText(QStringLiteral("first item"));
    c.insertBlock(item);
    c.insertText(QStringLiteral("second item"));
    QTextBlockFormat other = automatic;
    // A second, separate list, so "other list" differs from the paragraphs before it in list
    // membership while keeping the same spacing.
    other.setProperty(ModelProperty::ListInstance, f.doc.lists().createList(NumberFormat::Decimal));
    c.insertBlock(other);
    c.insertText(QStringLiteral("other list"));
    c.insertBlock(automatic);
    // A one-cell table follows the last paragraph. Its only paragraph also gets the automatic
    // format, to show the spacing stays out of cells.
    QTextTable *table = c.insertTable(1, 1);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    cell.setBlockFormat(automatic);
    cell.insertText(QStringLiteral("cell"));
    f.layout->layoutAll();
    const auto &lines = f.layout->page(0).lines;
    // Finds the first line placed on page 0 whose block text matches. If none does, it returns a
    // default PlacedLines, whose zero values then fail the comparisons.
    auto placed = [&](const QString &text) {
        for (const PlacedLines &l : lines) {
            if (l.block.text() == text)
                return l;
        }
        return PlacedLines();
    };
    // Nor above the document's first paragraph.
    QCOMPARE(placed(QStringLiteral("one")).top, f.layout->page(0).bodyRect.top());
    // Between plain paragraphs, 280 after and 280 before give a 280 gap: the larger of the two,
    // not their 560 sum.
    QCOMPARE(placed(QStringLiteral("two")).top - placed(QStringLiteral("one")).bottom, 280.0);
    // Items of the same list get no automatic space between them.
    QCOMPARE(placed(QStringLiteral("second item")).top -
                 placed(QStringLiteral("first item")).bottom,
             0.0);
    // An item of a different list gets the automatic 280 again.
    QCOMPARE(placed(QStringLiteral("other list")).top -
                 placed(QStringLiteral("second item")).bottom,
             280.0);
    const PlacedCell &box = f.layout->page(0).cells.front();
    // The cell's only line fills its cell box from top to bottom, so the automatic space before
    // and after is not added inside the cell.
    QCOMPARE(placed(QStringLiteral("cell")).top, box.rect.top());
    QCOMPARE(placed(QStringLiteral("cell")).bottom, box.rect.bottom());
}

void LayoutTest::spaceBeforeDropsAtAPageTheTextFlowsOnTo()
{
    // Paragraphs with 600 twips before them fill two pages; the last one
    // starts a third page with a page break, which keeps its space.
    Fixture f;
    // Sixty eight-word paragraphs, each with 600 before, fill more than two pages.
    paragraphs(f.main(), 60, 8);
    QTextBlockFormat spaced;
    spaced.setTopMargin(600);
    spaced.setBottomMargin(0);
    QTextCursor all(f.main());
    all.select(QTextCursor::Document);
    // Selecting the whole document and merging sets 600 before and 0 after on every paragraph, so
    // each gap between them is exactly 600.
    all.mergeBlockFormat(spaced);
    QTextBlockFormat broken;
    // Only the last paragraph is forced onto a new page. Its page starts with a break, not with
    // text flowing over from the page before.
    broken.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(f.main()->lastBlock()).mergeBlockFormat(broken);
    f.layout->layoutAll();
    // At least three pages are needed so that the last page, started by the break, is not the page
    // the text flowed onto.
    QVERIFY(f.layout->laidOutPageCount() >= 3);
    const int last = f.layout->laidOutPageCount() - 1;
    const qreal top = f.layout->page(0).bodyRect.top();
    // The document's first paragraph keeps its 600 at the top of page 0.
    QCOMPARE(f.layout->page(0).lines.front().top, top + 600);
    // Page 1 starts with a paragraph that flowed over from page 0, so its space before is dropped
    // and it stands at the body's top.
    QCOMPARE(f.layout->page(1).lines.front().top, top);
    // The paragraph after the page break keeps its 600, as the opening comment says.
    QCOMPARE(f.layout->page(last).lines.front().top, top + 600);
}

void LayoutTest::linesSnapToTheDocumentGrid()
{
    // 11 pt lines take one 18 pt grid line; 24 pt ones two; exact spacing
    // and paragraphs kept off the grid keep their own heights. The text
    // area holds whole grid lines, centred, and text stands in the middle
    // of its grid lines.
    Fixture f;
    SectionProperties s = f.doc.sectionProperties(0);
    s.grid.type = DocumentGridType::Lines;
    // A line pitch of 360 twips is the 18-point grid line from the opening comment. Only this
    // section's properties change.
    s.grid.linePitch = 360;
    f.doc.setSectionProperties(0, s);
    paragraphs(f.main(), 4, 3);
    QTextBlockFormat single;
    single.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
    // Single line spacing for every paragraph, so heights come from the grid and the font, not
    // from a multiple.
    single.setProperty(ModelProperty::LineSpacingValue, 1.0);
    QTextCursor all(f.main());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(single);
    QTextCharFormat big;
    big.setFontPointSize(24);
    QTextCursor bigText(f.main()->begin().next());
    bigText.select(QTextCursor::BlockUnderCursor);
    // BlockUnderCursor selects the second paragraph's text. At 24 points its line is taller than
    // one 360 pitch, so it is expected to take two.
    bigText.mergeCharFormat(big);
    QTextBlockFormat exact;
    exact.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Exactly));
    // The third paragraph gets exactly 250 twips per line, a height the grid must not change.
    exact.setProperty(ModelProperty::LineSpacingValue, 250.0);
    QTextCursor(f.main()->begin().next().next()).mergeBlockFormat(exact);
    QTextBlockFormat offGrid;
    offGrid.setProperty(ModelProperty::SnapToGrid, false);
    // The fourth paragraph opts out of the grid with SnapToGrid false, so it keeps the height its
    // font gives.
    QTextCursor(f.main()->lastBlock()).mergeBlockFormat(offGrid);
    f.layout->layoutAll();
    const auto &lines = f.layout->page(0).lines;
    QCOMPARE(int(lines.size()), 4);
    // Traced: the 11-point default line fits one pitch, 360. The 24-point line needs two pitches,
    // 720. The exact line stays 250. The off-grid line keeps something between 200 and 300.
    QCOMPARE(lines[0].bottom - lines[0].top, 360.0);
    QCOMPARE(lines[1].bottom - lines[1].top, 720.0);
    QCOMPARE(lines[2].bottom - lines[2].top, 250.0);
    const qreal own = lines[3].bottom - lines[3].top;
    QVERIFY(own > 200 && own < 300);
    const QRectF body = f.layout->page(0).bodyRect;
    // The height between the top and bottom margins, before the grid trims it.
    const qreal textHeight = s.pageHeight - s.margins.top - s.margins.bottom;
    // The body holds whole grid lines only. For a text height of 13000, 36 lines give 12960, and
    // the 40 left over are split 20 above and 20 below, which the next two checks confirm.
    QCOMPARE(std::fmod(body.height(), 360.0), 0.0);
    QVERIFY(textHeight - body.height() < 360);
    QCOMPARE(body.top() - s.margins.top, (textHeight - body.height()) / 2);
    QCOMPARE(lines[0].top, body.top());
    // For the two grid-snapped lines, the space above the QTextLine inside its placed box and the
    // space below it differ by under 20 twips: the text is centred in its grid lines.
    for (int i : {0, 1}) {
        const QTextLine line = lines[i].block.layout()->lineAt(0);
        const qreal above = line.y();
        const qreal below = lines[i].bottom - lines[i].top - line.y() - line.height();
        QVERIFY2(qAbs(above - below) < 20,
                 qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
    }
    // A picture taller than its line's text keeps to the top of its grid
    // lines.
    FloatingObject shape;
    // A 500-by-500 shape is registered as a floating object. An image format that points at it by
    // FloatingObjectId then puts it in a line as an inline object.
    shape.kind = FloatingObject::Kind::Shape;
    shape.size = QSize(500, 500);
    QTextImageFormat inLine;
    inLine.setObjectType(QTextFormat::ImageObject);
    inLine.setWidth(500);
    inLine.setHeight(500);
    inLine.setProperty(ModelProperty::FloatingObjectId, f.doc.addFloatingObject(shape));
    QTextCursor end(f.main());
    end.movePosition(QTextCursor::End);
    // The new paragraph takes the single-spacing format, so its height again comes from the grid.
    end.insertBlock(single);
    end.insertText(QString(QChar::ObjectReplacementCharacter), inLine);
    f.layout->layoutAll();
    const PlacedLines &pictured = f.layout->page(0).lines.back();
    // A 500-twip-high object needs more than one 360 pitch, so the line takes two: 720.
    QCOMPARE(pictured.bottom - pictured.top, 720.0);
    // Unlike text, the picture's line is not centred in its grid lines: the QTextLine sits at y 0,
    // the top.
    QCOMPARE(pictured.block.layout()->lineAt(0).y(), 0.0);
}

void LayoutTest::complexScriptTextTakesItsOwnSize()
{
    // Hebrew in an 8 pt run whose complex-script text is 14 pt bold: the
    // Hebrew word and the space inside it show so, the Latin words do not.
    Fixture f;
    QTextCharFormat run;
    run.setFontPointSize(8);
    run.setProperty(ModelProperty::ComplexScriptSize, 14.0);
    run.setProperty(ModelProperty::ComplexScriptBold, true);
    // The two Hebrew words and the space between them take indexes 4 to 8 after "abc ". The period
    // at 9 and " def" follow, so one display range should start at 4 and run 5 characters.
    const QString text = QStringLiteral("abc \u05E9\u05DC \u05D5\u05DD. def");
    QTextCursor(f.main()).insertText(text, run);
    // DisplayFormats::formats gives the extra ranges the display lays over a block's own formats.
    // It is read here without laying out.
    const QList<QTextLayout::FormatRange> shown = DisplayFormats::formats(f.doc, f.main()->begin());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].start, 4);
    QCOMPARE(shown[0].length, 5);
    QCOMPARE(shown[0].format.fontPointSize(), 14.0);
    QCOMPARE(shown[0].format.fontWeight(), int(QFont::Bold));
    // A run whose complex-script values match the Latin ones needs nothing.
    run.setProperty(ModelProperty::ComplexScriptSize, 8.0);
    run.clearProperty(ModelProperty::ComplexScriptBold);
    QTextCursor all(f.main());
    all.select(QTextCursor::Document);
    all.setCharFormat(run);
    QVERIFY(DisplayFormats::formats(f.doc, f.main()->begin()).isEmpty());

    // A complex-script font that is not installed stands in by a font for
    // the text's language, right after it; Latin text keeps its own, and
    // the line stays as tall as without it.
    run.setFontFamilies({QStringLiteral("No Such Face")});
    run.setProperty(ModelProperty::ComplexScriptFont, QStringLiteral("No Such Face"));
    all.setCharFormat(run);
    f.layout->layoutAll();
    // The first line's height is taken before a language is given, as the baseline the
    // substitution must keep.
    const qreal height = BlockShaper::current(f.main()->begin())->lineHeight.at(0);
    // Giving the complex-script language lets a font be chosen for Hebrew text.
    run.setProperty(ModelProperty::ComplexScriptLanguage, QStringLiteral("he-IL"));
    all.setCharFormat(run);
    f.layout->layoutAll();
    // The line height does not change when the substitute font is added.
    QCOMPARE(BlockShaper::current(f.main()->begin())->lineHeight.at(0), height);
    const QList<QTextLayout::FormatRange> standing =
        DisplayFormats::formats(f.doc, f.main()->begin());
    QCOMPARE(standing.size(), 1);
    QCOMPARE(standing[0].start, 4);
    // The range's family list keeps the requested name first. The second family must be one
    // QFontDatabase says supports the Hebrew writing system.
    const QStringList families = standing[0].format.fontFamilies().toStringList();
    QCOMPARE(families.value(0), QStringLiteral("No Such Face"));
    QVERIFY2(QFontDatabase::writingSystems(families.value(1)).contains(QFontDatabase::Hebrew),
             qPrintable(families.join(u", ")));
}

void LayoutTest::portraitAndLandscapeSections()
{
    Fixture f;
    paragraphs(f.main(), 3);
    SectionProperties portrait;
    // Default SectionProperties give the first section a portrait page of 12240 by 15840 twips, as
    // the size check below expects.
    sectionBreak(f.doc, portrait);
    paragraphs(f.main(), 2);
    SectionProperties landscape;
    landscape.orientation = PageOrientation::Landscape;
    // Swapping the width and height of a portrait page gives the landscape one.
    landscape.pageWidth = 15840;
    landscape.pageHeight = 12240;
    f.doc.setFinalSectionProperties(landscape);
    f.layout->layoutAll();
    // Three paragraphs fit on one page and the second section starts a new page, so there are
    // exactly two pages.
    QCOMPARE(f.layout->laidOutPageCount(), 2);
    QCOMPARE(f.layout->page(0).size(), QSizeF(12240, 15840));
    QCOMPARE(f.layout->page(1).size(), QSizeF(15840, 12240));
    // section holds the zero-based index of the section a page belongs to.
    QCOMPARE(f.layout->page(1).section, 1);
}

void LayoutTest::oddPageBreakInsertsBlankPage()
{
    Fixture f;
    paragraphs(f.main(), 1);
    sectionBreak(f.doc, SectionProperties{});
    paragraphs(f.main(), 1);
    SectionProperties odd;
    // The final section must start on an odd page. The text before it ends on page 1, so page 2
    // has to be left blank.
    odd.breakType = SectionBreakType::OddPage;
    f.doc.setFinalSectionProperties(odd);
    f.layout->layoutAll();
    QCOMPARE(f.layout->laidOutPageCount(), 3);
    QVERIFY(!f.layout->page(0).blank);
    QVERIFY(f.layout->page(1).blank);
    QVERIFY(f.layout->page(1).lines.empty());
    // pageNumber counts the blank page, so the final section's text starts on page 3.
    QCOMPARE(f.layout->page(2).pageNumber, 3);
    QVERIFY(!f.layout->page(2).lines.empty());

    // On an odd page already, an even-page break needs no blank page... but
    // an odd-page one after an odd page does; switching to even drops it.
    odd.breakType = SectionBreakType::EvenPage;
    f.doc.setFinalSectionProperties(odd);
    f.layout->layoutAll();
    QCOMPARE(f.layout->laidOutPageCount(), 2);

    // A column break after a single column goes on in the next column: on
    // the next page; after two columns, beside the text before it.
    SectionProperties column;
    column.breakType = SectionBreakType::Column;
    f.doc.setFinalSectionProperties(column);
    f.layout->layoutAll();
    QCOMPARE(f.layout->laidOutPageCount(), 2);
    SectionProperties twoColumns;
    twoColumns.columns.count = 2;
    // Giving section 0 two columns lets the column break continue in the second column beside the
    // first section's text, on the same page.
    f.doc.setSectionProperties(0, twoColumns);
    f.layout->layoutAll();
    QCOMPARE(f.layout->laidOutPageCount(), 1);
}

void LayoutTest::headerTablesLayOutCellByCell()
{
    // A letterhead: a name in the left cell, two lines with the page
    // number in the right one, side by side.
    Fixture f;
    paragraphs(f.main(), 24);
    // ensureHeaderFooter returns the story id of section 0's odd-page header, creating it if
    // needed.
    const int header = f.doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    QTextTableFormat tf;
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 3000), QTextLength(QTextLength::FixedLength, 4000)});
    QTextTable *table = QTextCursor(f.doc.story(header)).insertTable(1, 2, tf);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Firm"));
    QTextCursor right = table->cellAt(0, 1).firstCursorPosition();
    right.insertText(QStringLiteral("Report"));
    right.insertBlock();
    right.insertText(QStringLiteral("Page "));
    // The PAGE field goes at the right cell's cursor position in the header story, with "1" stored
    // as its result.
    f.doc.insertField({header, right.position()}, QStringLiteral(" PAGE "), QStringLiteral("1"));
    f.layout->layoutAll();
    // Index 1 is the second page, so its header should show "Page 2".
    const LayoutPage &page = f.layout->page(1);
    // storyBox lays the header story out for this page at the page's text width, with field
    // results taken from the page.
    const auto box = f.layout->storyBox(page.headerStory, page.setup.textWidth(), page);
    QVERIFY(box);
    QVERIFY(box->text().contains(QStringLiteral("Page 2")));
    const int firm = table->cellAt(0, 0).firstPosition();
    const int report = table->cellAt(0, 1).firstPosition();
    const QRectF firmCaret = box->caretRect(firm);
    const QRectF reportCaret = box->caretRect(report);
    QCOMPARE(firmCaret.x(), 108.0);
    // The second cell's caret is exactly 3000 twips, the first column's width, to the right of the
    // first cell's caret at 108.
    QCOMPARE(reportCaret.x(), 3108.0);
    QCOMPARE(reportCaret.y(), firmCaret.y());
    // The row is as high as the right cell's two lines.
    QVERIFY(box->height() >= 2 * reportCaret.height());
    // A hit at x 3200, inside the second cell's span from 3000 to 7000, must return a position
    // within that cell.
    const int hit = box->hitTest(QPointF(3200, reportCaret.center().y()));
    QVERIFY(hit >= report && hit <= table->cellAt(0, 1).lastPosition());
}

void LayoutTest::headerPicturesAndAnchoredObjectsArePlaced()
{
    Fixture f;
    paragraphs(f.main(), 3);
    const int header = f.doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    f.doc.insertText({header, 0}, QStringLiteral("Logo "));
    // A 1440-twip-square inline picture goes at position 5, after "Logo ". The image id "none"
    // points at no stored image, so the picture's size alone drives the line height.
    f.doc.insertInlinePicture({header, 5}, QStringLiteral("none"), QSizeF(1440, 1440));
    FloatingObject obj;
    obj.size = QSize(2880, 720);
    obj.horizontalRelativeTo = HorizontalRelativeTo::Margin;
    obj.horizontalOffset = 500;
    obj.verticalRelativeTo = VerticalRelativeTo::Paragraph;
    obj.verticalOffset = -200;
    // 2880 by 720, placed 500 twips right of the left margin and 200 above its anchoring
    // paragraph, in front of the text so it pushes no lines aside.
    obj.wrap = WrapType::InFrontOfText;
    // Anchored at position 0 of the header story, so its paragraph is the header's first.
    const int id = f.doc.insertFloatingObject({header, 0}, obj);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    const auto box = f.layout->storyBox(page.headerStory, page.setup.textWidth(), page);
    QVERIFY(box);
    // The picture's line is as high as the picture, and the body starts below it.
    QVERIFY(box->height() >= 1440);
    // The header's paragraph starts at headerDistance. Its 1440-high picture line pushes the body
    // down to at least headerDistance plus 1440.
    QVERIFY(page.bodyRect.top() >= page.setup.headerDistance + 1440);
    // The anchored object stands where its offsets put it from the header's paragraph.
    QCOMPARE(int(page.objects.size()), 1);
    QCOMPARE(page.objects.front().objectId, id);
    // Traced: left margin plus the 500 offset across, and headerDistance minus 200 down, since the
    // anchor paragraph's top is at headerDistance.
    QCOMPARE(page.objects.front().rect,
             QRectF(page.setup.margins.left + 500, page.setup.headerDistance - 200, 2880, 720));
    // A fixed top margin keeps the body where it is; the header overlaps it.
    SectionProperties fixed = f.doc.sectionProperties(0);
    // With fixedTop set, the body starts at the top margin however tall the header is, so the
    // header may overlap it.
    fixed.margins.fixedTop = true;
    f.doc.setFinalSectionProperties(fixed);
    f.layout->layoutAll();
    QCOMPARE(f.layout->page(0).bodyRect.top(), qreal(fixed.margins.top));
}

// A frame of framed paragraphs, at least `size` (none: as wide as the
// column), holding `text`; not yet anchored.
static FloatingObject paragraphFrame(Fixture &f, QSize size, const QString &text)
{
    FloatingObject frame;
    frame.kind = FloatingObject::Kind::TextBox;
    // Marked as a frame of framed paragraphs that grows with its text. A zero size means no set
    // width, so the frame fits its text.
    frame.paragraphFrame = true;
    frame.growsWithText = true;
    frame.size = size;
    // Insets are zeroed, so the frame's box measures the text alone.
    frame.insets = QMargins();
    // The text lives in a new text-box story. The caller still has to insert the frame to anchor
    // it.
    frame.textBoxStory = f.doc.createStory(StoryKind::TextBox);
    f.doc.insertText({frame.textBoxStory, 0}, text);
    return frame;
}

void LayoutTest::alignedFrameWithoutWidthFitsItsText()
{
    // A page number in a frame set to the right margin: the frame is as wide
    // as the number, flush right.
    Fixture f;
    paragraphs(f.main(), 2);
    // A size of 0 by 0 leaves the width open, so the frame fits "12".
    FloatingObject frame = paragraphFrame(f, QSize(0, 0), QStringLiteral("12"));
    frame.horizontalRelativeTo = HorizontalRelativeTo::Margin;
    frame.horizontalAlignment = HorizontalAlignment::Right;
    f.doc.insertFloatingObject({MainStoryId, 0}, frame);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    QCOMPARE(int(page.objects.size()), 1);
    const QRectF rect = page.objects.front().rect;
    // Two digits at the default size are far narrower than 600 twips, so the frame has fitted its
    // text, not the column.
    QVERIFY2(rect.width() < 600, qPrintable(QString::number(rect.width())));
    // The frame's right edge is within 1 twip of the right margin, so it is flush right.
    QVERIFY(qAbs(rect.right() - (page.setup.pageWidth - page.setup.margins.right)) < 1);
}

void LayoutTest::pictureBulletsShowTheirPicture()
{
    // A bullet list whose bullet is a red picture: the picture stands where
    // the bullet would, left of the text, on the first line.
    Fixture f;
    // An 8-by-8 pure red PNG from the shared test image helper.
    const QByteArray png = pngBytes(Qt::red, QSize(8, 8));
    AbstractList list;
    list.levels = ListTable::defaultLevels(NumberFormat::Bullet);
    // images().add stores the bytes and returns an id, which becomes level 0's bullet picture.
    list.levels[0].picture = f.doc.images().add(png, QStringLiteral("png"));
    ListInstance instance;
    // A list needs an abstract definition and an instance referring to it. The block carries the
    // instance id and level 0.
    instance.abstractId = f.doc.lists().addAbstract(list);
    QTextBlockFormat item;
    item.setProperty(ModelProperty::ListInstance, f.doc.lists().addInstance(instance));
    item.setProperty(ModelProperty::ListLevel, 0);
    // The left margin is the level's indent and the first line is pulled back by its hanging
    // amount, so the label stands in front of the text.
    item.setLeftMargin(list.levels[0].indent);
    item.setTextIndent(-list.levels[0].hanging);
    QTextCursor c(f.main());
    c.setBlockFormat(item);
    c.insertText(QStringLiteral("pictured item"));
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    const PlacedLines &l = page.lines.front();
    // The label is still the bullet character, U+2022. The picture replaces it only when painting.
    QCOMPARE(l.label, QString(QChar(0x2022)));
    const QImage image = renderPage(f, page);
    const qreal scale = 96.0 / 1440.0;
    const QTextLine first = l.block.layout()->lineAt(0);
    // Pixel x where the first line's text begins: the placed offset plus the left of the line's
    // natural text rectangle, scaled to 96 dots per inch.
    const int textLeft = int((l.offset.x() + first.naturalTextRect().left()) * scale);
    const int top = int(l.top * scale);
    // The first line's vertical band in pixels, with one extra row so a line ending partway
    // through a pixel is fully covered.
    const int bottom = int(l.bottom * scale) + 1;
    int redBefore = 0;
    // Counts pixels that are exactly pure red, left of where the text starts, within that band.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < textLeft; ++x)
            redBefore += image.pixel(x, y) == qRgb(255, 0, 0);
    // More than 30 red pixels there means the picture was painted in the label's place.
    QVERIFY2(redBefore > 30, qPrintable(QString::number(redBefore)));
}

void LayoutTest::rightToLeftParagraphsMirror_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("atRight");
    // Left and right are the paragraph's start and end.
    QTest::newRow("start") << int(Qt::AlignLeft) << true;
    QTest::newRow("end") << int(Qt::AlignRight) << false;
    QTest::newRow("absolute left") << int(Qt::AlignLeft | Qt::AlignAbsolute) << false;
}

void LayoutTest::rightToLeftParagraphsMirror()
{
    QFETCH(int, alignment);
    QFETCH(bool, atRight);
    Fixture f;
    // Arabic letters followed by " 1", so the paragraph's text runs right to left.
    paragraph(f.main(), QStringLiteral("\u0648\u062B\u064A\u0642\u0629 1"));
    QTextBlockFormat bf;
    bf.setLayoutDirection(Qt::RightToLeft);
    bf.setAlignment(Qt::Alignment(alignment));
    bf.setLeftMargin(720); // the start indent: on the right
    // setBlockFormat replaces the whole format, so direction, alignment and indent are the block's
    // only set properties.
    QTextCursor(f.main()->begin()).setBlockFormat(bf);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    QVERIFY(!page.lines.empty());
    const PlacedLines &l = page.lines.front();
    const QTextLine line = l.block.layout()->lineAt(0);
    const qreal right = page.setup.margins.left + page.setup.textWidth();
    // The line box keeps the indent on the right; the text stands at one end of it.
    QCOMPARE(l.offset.x() + line.x() + line.width(), right - 720);
    const qreal textLeft = l.offset.x() + line.naturalTextRect().left();
    const qreal textRight = l.offset.x() + line.naturalTextRect().right();
    // Within 30 twips: text aligned to the start ends at the indented right edge, and text aligned
    // to the end, or to absolute left, begins at the left margin.
    if (atRight)
        QVERIFY2(qAbs(textRight - (right - 720)) < 30, qPrintable(QString::number(textRight)));
    else
        QVERIFY2(qAbs(textLeft - page.setup.margins.left) < 30,
                 qPrintable(QString::number(textLeft)));
}

void LayoutTest::headerShowsPageNumbersAndFirstPageDiffers()
{
    Fixture f;
    // Twenty-four 60-word paragraphs run to at least three pages, each showing the odd header.
    paragraphs(f.main(), 24);
    const int odd = f.doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    f.doc.insertText({odd, 0}, QStringLiteral("Page "));
    // The PAGE field's stored result is "1". Each page's header box shows that page's own number
    // instead.
    f.doc.insertField({odd, 5}, QStringLiteral(" PAGE "), QStringLiteral("1"));
    f.layout->layoutAll();
    QVERIFY(f.layout->laidOutPageCount() >= 3);
    // Lays out the page's header story at its text width and returns its text, or an empty string
    // when the page has no header.
    auto headerText = [&](int page) {
        const LayoutPage &p = f.layout->page(page);
        auto box = f.layout->storyBox(p.headerStory, p.setup.textWidth(), p);
        return box ? box->text() : QString();
    };
    QCOMPARE(headerText(0), QStringLiteral("Page 1"));
    QCOMPARE(headerText(1), QStringLiteral("Page 2"));
    QCOMPARE(headerText(2), QStringLiteral("Page 3"));

    SectionProperties p = f.doc.sectionProperties(0);
    p.differentFirstPage = true;
    f.doc.setSectionProperties(0, p);
    // With differentFirstPage set, page 1 takes the first-page header. The odd header stays on the
    // other pages.
    const int first = f.doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::First);
    f.doc.insertText({first, 0}, QStringLiteral("Title page"));
    f.layout->layoutAll();
    QCOMPARE(headerText(0), QStringLiteral("Title page"));
    QCOMPARE(headerText(1), QStringLiteral("Page 2"));
    QCOMPARE(headerText(2), QStringLiteral("Page 3"));
    // The section says how its page numbers show.
    SectionProperties roman = f.doc.sectionProperties(0);
    // The section's page number format turns page 3 into "iii" wherever PAGE shows it.
    roman.pageNumberFormat = NumberFormat::LowerRoman;
    f.doc.applySectionProperties(0, roman);
    f.layout->layoutAll();
    QCOMPARE(headerText(2), QStringLiteral("Page iii"));
}

void LayoutTest::tableContinuesOnNextPage()
{
    Fixture f;
    paragraph(f.main(), QStringLiteral("Before the table"));
    QTextCursor c(f.main());
    c.movePosition(QTextCursor::End);
    // Seventy rows of two cells, each labelled r{row}c{col}, so every cell's text is unique and
    // can be counted.
    const int rows = 70;
    QTextTable *table = c.insertTable(rows, 2);
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < 2; ++col)
            table->cellAt(r, col).firstCursorPosition().insertText(
                QStringLiteral("r%1c%2").arg(r).arg(col));
    }
    paragraph(f.main(), QStringLiteral("After the table"));
    f.layout->layoutAll();
    QVERIFY(f.layout->laidOutPageCount() >= 2);

    // Counts placed lines per cell text over all pages.
    std::map<QString, int> seen;
    for (int i = 0; i < f.layout->laidOutPageCount(); ++i) {
        for (const PlacedLines &l : f.layout->page(i).lines) {
            if (l.inTable)
                seen[l.block.text()] += l.lineCount;
        }
    }
    // All 140 cells were placed (70 rows × 2).
    QCOMPARE(int(seen.size()), rows * 2);
    // Every cell was placed exactly once, so no row is lost or duplicated where the table breaks.
    for (const auto &[text, count] : seen)
        QVERIFY2(count == 1, qPrintable(text));
    // The second page's first row sits at the top of its body.
    const LayoutPage &second = f.layout->page(1);
    QVERIFY(!second.cells.empty());
    // The continued table starts at the second page's body top with no gap.
    QCOMPARE(second.cells.front().rect.top(), second.bodyRect.top());
    // The second page's start is inside the table, past its first row.
    QVERIFY(second.start.row > 0);
}

void LayoutTest::rowBordersTakeRoom()
{
    // Each row's top border adds to its height, and the last row's bottom
    // one to the table's; cells without borders are as high as their text.
    std::vector<qreal> heights;
    // Two passes, without and with 40-twip borders, so heights holds the two plain rows, then the
    // two bordered ones.
    for (const qreal border : {0.0, 40.0}) {
        Fixture f;
        QTextCursor c(f.main());
        QTextTable *table = c.insertTable(2, 1);
        for (int r = 0; r < 2; ++r) {
            QTextTableCell cell = table->cellAt(r, 0);
            cell.firstCursorPosition().insertText(QStringLiteral("row"));
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            cf.setTopBorder(border);
            cf.setBottomBorder(border);
            cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cf.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cell.setFormat(cf);
        }
        f.layout->layoutAll();
        const LayoutPage &page = f.layout->page(0);
        QCOMPARE(int(page.cells.size()), 2);
        heights.push_back(page.cells[0].rect.height());
        heights.push_back(page.cells[1].rect.height());
    }
    // The first row gains only its top border, 40.
    QCOMPARE(heights[2], heights[0] + 40);
    // The last row gains its top and bottom borders, 40 + 40 = 80.
    QCOMPARE(heights[3], heights[1] + 80);
}

void LayoutTest::headingRowsRepeatOnEveryPage()
{
    Fixture f;
    QTextCursor c(f.main());
    QTextTableFormat tf;
    // TableHeaderRows 1 makes the first row a heading row, repeated at the top of each page the
    // table reaches.
    tf.setProperty(ModelProperty::TableHeaderRows, 1);
    // 120 rows with text only in column 0, so the second cell of each row stays empty.
    QTextTable *table = c.insertTable(120, 2, tf);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Heading"));
    for (int r = 1; r < 120; ++r)
        table->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("row %1").arg(r));
    f.layout->layoutAll();
    const int pages = f.layout->laidOutPageCount();
    QVERIFY(pages >= 3);
    int rowsSeen = 0;
    for (int i = 0; i < pages; ++i) {
        const LayoutPage &page = f.layout->page(i);
        // Each page's first table line is the heading.
        const auto first =
            std::find_if(page.lines.begin(), page.lines.end(),
                         [](const PlacedLines &l) { return !l.block.text().isEmpty(); });
        QVERIFY(first != page.lines.end());
        QCOMPARE(first->block.text(), QStringLiteral("Heading"));
        for (const PlacedLines &l : page.lines)
            rowsSeen += l.block.text().startsWith(QStringLiteral("row "));
    }
    // Rows 1 to 119 are counted once each. Repeated headings do not start with "row ", so they do
    // not add to the count.
    QCOMPARE(rowsSeen, 119); // body rows once each
}

void LayoutTest::tabStopsCountFromTheMargin_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("indent");
    QTest::newRow("default font, no indent") << QString() << 0.0;
    QTest::newRow("default font, indented") << QString() << 1440.0;
    // Liberation Serif checks that tab measurement holds for a named family, not only for the
    // default font.
    QTest::newRow("Liberation Serif, indented") << QStringLiteral("Liberation Serif") << 1440.0;
}

void LayoutTest::tabStopsCountFromTheMargin()
{
    QFETCH(QString, family);
    QFETCH(qreal, indent);
    Fixture f;
    // In "Entry\t7", the tab is at index 5 and "7" at 6, so position 7 is just after the number.
    const int pos = paragraph(f.main(), QStringLiteral("Entry\t7"));
    QTextCursor c(f.main());
    c.setPosition(pos);
    QTextBlockFormat bf = c.blockFormat();
    bf.setLeftMargin(indent);
    // The right tab goes at the text width. Stops count from the margin, so the 1440 indent does
    // not move it.
    const qreal right = f.doc.sectionProperties(0).textWidth();
    bf.setTabPositions({QTextOption::Tab(right, QTextOption::RightTab)});
    c.setBlockFormat(bf);
    // The family, when given, is applied from the paragraph's start to its end, covering the tab
    // and the number.
    if (!family.isEmpty()) {
        QTextCharFormat cf;
        cf.setFontFamilies({family});
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.mergeCharFormat(cf);
    }
    f.layout->layoutAll();
    // A right tab at the margin's far edge keeps "7" on the line, flush
    // right: where the line is laid out and where it is painted.
    const QTextLayout *tl = f.main()->findBlock(pos).layout();
    QCOMPARE(tl->lineCount(), 1);
    const QTextLine line = tl->lineAt(0);
    // Both the line's natural text end and the caret after "7" are within 20 twips of the right
    // stop.
    QVERIFY(qAbs(line.x() + line.naturalTextWidth() - right) < 20);
    QVERIFY2(qAbs(line.cursorToX(7) - right) < 20, qPrintable(QString::number(line.cursorToX(7))));

    // A hanging indent is a stop: the text after the label's tab starts there.
    const int hanging = paragraph(f.main(), QStringLiteral("1.\tText"));
    c.setPosition(hanging);
    QTextBlockFormat hf = c.blockFormat();
    hf.setLeftMargin(indent + 720);
    hf.setTextIndent(-720);
    // With no stops set, the hanging indent at indent + 720 is the only place the label's tab can
    // reach.
    hf.setTabPositions({});
    c.setBlockFormat(hf);
    f.layout->layoutAll();
    const QTextLine first = f.main()->findBlock(hanging).layout()->lineAt(0);
    QVERIFY2(qAbs(first.cursorToX(3) - (indent + 720)) < 1,
             qPrintable(QString::number(first.cursorToX(3))));

    // A stop past the right margin still takes the text after its tab.
    const int beyond = paragraph(f.main(), QStringLiteral("Introduction\t12"));
    c.setPosition(beyond);
    QTextBlockFormat bb = c.blockFormat();
    bb.setLeftMargin(indent);
    bb.setTextIndent(0);
    // The right stop lies 900 twips past the right margin. The line still counts as one and the
    // number ends at that stop.
    bb.setTabPositions({QTextOption::Tab(right + 900, QTextOption::RightTab)});
    c.setBlockFormat(bb);
    f.layout->layoutAll();
    const QTextLayout *bl = f.main()->findBlock(beyond).layout();
    QCOMPARE(bl->lineCount(), 1);
    QVERIFY(qAbs(bl->lineAt(0).cursorToX(15) - (right + 900)) < 20);

    // A contents entry: label, hanging indent (also past a stop set before
    // it) and a page number on the right, on a justified second line too.
    const QString entry =
        QStringLiteral("\tB.\tIssues relating to the use of the Internet, including "
                       "spam, network security, and cybercrime\t27");
    const int toc = paragraph(f.main(), entry);
    c.setPosition(toc);
    QTextBlockFormat tf = c.blockFormat();
    // The first line starts at indent (indent + 900 − 900). The tab at index 0 reaches the left
    // stop at indent + 360. After "B.", the tab at index 3 reaches the hanging indent at indent +
    // 900, where index 4 begins.
    tf.setLeftMargin(indent + 900);
    tf.setTextIndent(-900);
    tf.setAlignment(Qt::AlignJustify);
    tf.setRightMargin(723);
    // The right stop past the margin takes "27" on the second line, as in the row above.
    tf.setTabPositions({QTextOption::Tab(indent + 360, QTextOption::LeftTab),
                        QTextOption::Tab(right + 900, QTextOption::RightTab)});
    c.setBlockFormat(tf);
    f.layout->layoutAll();
    const QTextBlock tb = f.main()->findBlock(toc);
    QCOMPARE(tb.layout()->lineCount(), 2);
    // BlockShaper::line returns the block's numbered line as the layout placed it.
    const QTextLine label = BlockShaper::line(tb, 0);
    QVERIFY2(qAbs(label.cursorToX(4) - (indent + 900)) < 1,
             qPrintable(QString::number(label.cursorToX(4))));
    const QTextLine later = BlockShaper::line(tb, 1);
    // Painted there too: Qt measures the tab again when painting, after
    // the justified line before has stretched.
    const QList<QGlyphRun> number = later.glyphRuns(entry.size() - 2, 2);
    QVERIFY(!number.isEmpty());
    const QPointF two = number.first().positions().first();
    // The "2" starts between 400 and 100 twips short of the stop, so the number ends at the right
    // stop even though the justified line before it stretched.
    QVERIFY2(two.x() < right + 900 - 100 && two.x() > right + 900 - 400,
             qPrintable(QString::number(two.x())));
}

void LayoutTest::widowControlKeepsTwoLinesOnEachPage_data()
{
    QTest::addColumn<int>("lines");
    // An invalid QVariant means WidowControl is left unstated, which counts as on.
    QTest::addColumn<QVariant>("control"); // the property as stated, or none
    QTest::newRow("three lines") << 3 << QVariant(true);
    QTest::newRow("three lines, not stated") << 3 << QVariant();
    QTest::newRow("four lines") << 4 << QVariant(true);
    QTest::newRow("five lines") << 5 << QVariant(true);
    QTest::newRow("three lines, turned off") << 3 << QVariant(false);
}

void LayoutTest::widowControlKeepsTwoLinesOnEachPage()
{
    // Wherever the page ends, a paragraph under widow and orphan control
    // (on unless turned off, as in word processors) leaves no single line
    // on either page: three lines that do not fit go over whole.
    QFETCH(int, lines);
    QFETCH(QVariant, control);
    // Widow control is off only when the property is stated and false.
    const bool off = control.isValid() && !control.toBool();
    QString text = QStringLiteral("line");
    // Line separators break lines inside one block, so the paragraph has exactly `lines` lines at
    // any width.
    for (int i = 1; i < lines; ++i)
        text += QChar(QChar::LineSeparator) + QStringLiteral("line");
    bool lineAlone = false;
    // Thirty to 69 one-line fillers push the paragraph down one line at a time, so the page end
    // falls at each of its lines in turn.
    for (int fillers = 30; fillers < 70; ++fillers) {
        Fixture f;
        for (int i = 0; i < fillers; ++i)
            paragraph(f.main(), QStringLiteral("filler"));
        const int at = paragraph(f.main(), text);
        if (control.isValid()) {
            QTextCursor c(f.main());
            c.setPosition(at);
            QTextBlockFormat bf = c.blockFormat();
            bf.setProperty(ModelProperty::WidowControl, control.toBool());
            c.setBlockFormat(bf);
        }
        f.layout->layoutAll();
        const int number = f.main()->findBlock(at).blockNumber();
        // parts holds the line count of each piece of the paragraph, one per page it appears on,
        // in page order.
        std::vector<int> parts;
        for (int p = 0; p < f.layout->laidOutPageCount(); ++p) {
            for (const PlacedLines &l : f.layout->page(p).lines) {
                if (l.block.blockNumber() == number)
                    parts.push_back(l.lineCount);
            }
        }
        // All lines are placed whatever the split.
        QCOMPARE(std::accumulate(parts.begin(), parts.end(), 0), lines);
        // A line stands alone only when the paragraph is split and some piece holds one line. With
        // three lines, a 1 + 2 split is refused and all three go over.
        const bool alone = parts.size() > 1 && std::count(parts.begin(), parts.end(), 1) > 0;
        QVERIFY2(off || !alone,
                 qPrintable(QStringLiteral("%1 fillers: a line alone").arg(fillers)));
        lineAlone = lineAlone || alone;
    }
    // Turned off, a line does stay alone somewhere.
    QCOMPARE(lineAlone, off);
}

void LayoutTest::paragraphGoingOnInAnotherColumnTakesItsWidth_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // Column widths in twips. 2600 + 720 gap + 5320 makes 8640, so the pair fills the text width
    // with columns of very different sizes.
    QTest::newRow("narrow, then wide") << 2600 << 5320;
    QTest::newRow("wide, then narrow") << 5320 << 2600;
}

void LayoutTest::paragraphGoingOnInAnotherColumnTakesItsWidth()
{
    // A paragraph running from one column into one of another width keeps
    // the lines it placed in the first and fills the second to its width.
    QFETCH(int, first);
    QFETCH(int, second);
    Fixture f;
    SectionProperties unequal;
    unequal.columns.count = 2;
    unequal.columns.equalWidth = false;
    // Each column entry pairs a width with the space after it, so only the first has a 720 gap.
    unequal.columns.columns = {{first, 720}, {second, 0}};
    f.doc.setFinalSectionProperties(unequal);
    // One 2000-word paragraph, long enough to fill the first column and continue in the second.
    paragraphs(f.main(), 1, 2000);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    // columnLeft(1) counts from the margin, so adding the left margin gives the second column's
    // page x.
    const qreal secondLeft = unequal.margins.left + unequal.columnLeft(1);
    qreal widest[2] = {0, 0};
    for (const PlacedLines &l : page.lines) {
        // A piece whose area starts left of the second column, allowing 1 twip, belongs to the
        // first.
        const int column = l.areaLeft < secondLeft - 1 ? 0 : 1;
        for (int i = l.firstLine; i < l.firstLine + l.lineCount; ++i) {
            const QTextLine line = BlockShaper::line(l.block, i);
            // No line runs past its own area's width.
            QVERIFY(line.x() + line.naturalTextWidth() <= l.areaWidth + 1);
            widest[column] = std::max(widest[column], line.naturalTextWidth());
        }
    }
    // Each column's lines come near its own width.
    QVERIFY2(widest[0] > first * 0.8 && widest[0] <= first + 1,
             qPrintable(QString::number(widest[0])));
    QVERIFY2(widest[1] > second * 0.8 && widest[1] <= second + 1,
             qPrintable(QString::number(widest[1])));
}

void LayoutTest::columnsFillLeftThenRight()
{
    Fixture f;
    SectionProperties two;
    two.columns.count = 2;
    f.doc.setFinalSectionProperties(two);
    // Fourteen 60-word paragraphs fill more than one column but no more than the page.
    paragraphs(f.main(), 14);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    const qreal left = two.margins.left;
    int lastPosition = -1;
    bool inRight = false;
    qreal leftBottom = 0;
    for (const PlacedLines &l : page.lines) {
        // A line whose area starts more than 1 twip right of the left margin is in the right
        // column.
        const bool right = l.areaLeft > left + 1;
        // Once the right column has begun, no line goes back to the left one.
        QVERIFY2(!(inRight && !right), "a left-column line after the right column began");
        if (!right)
            leftBottom = std::max(leftBottom, l.bottom);
        inRight = inRight || right;
        // Blocks appear in document order.
        QVERIFY(l.block.position() >= lastPosition);
        lastPosition = l.block.position();
        // Each column is narrower than half the text width, since the gap takes part of it.
        QVERIFY(l.areaWidth < two.textWidth() / 2);
    }
    QVERIFY(inRight);
    // The left column was filled to within 600 twips of the body's bottom before the right one was
    // used.
    QVERIFY(leftBottom > page.bodyRect.bottom() - 600);
}

void LayoutTest::lineNumbersRestart_data()
{
    QTest::addColumn<int>("restart");
    QTest::addColumn<bool>("secondPageRestarts");
    QTest::addColumn<bool>("secondSectionRestarts");
    QTest::newRow("each page") << int(LineNumberRestart::EachPage) << true << true;
    QTest::newRow("each section") << int(LineNumberRestart::EachSection) << false << true;
    QTest::newRow("continuous") << int(LineNumberRestart::Continuous) << false << false;
}

void LayoutTest::lineNumbersRestart()
{
    QFETCH(int, restart);
    QFETCH(bool, secondPageRestarts);
    QFETCH(bool, secondSectionRestarts);
    Fixture f;
    SectionProperties s;
    s.lineNumbering.restart = LineNumberRestart(restart);
    paragraphs(f.main(), 14); // a little more than a page
    // The first section ends after those paragraphs. Both sections use the same restart rule.
    sectionBreak(f.doc, s);
    paragraphs(f.main(), 2);
    f.doc.setFinalSectionProperties(s);
    f.layout->layoutAll();
    // The first section runs onto a second page and the second section starts a third.
    QCOMPARE(f.layout->laidOutPageCount(), 3);
    const auto &p0 = f.layout->page(0).lineNumbers;
    const auto &p1 = f.layout->page(1).lineNumbers;
    const auto &p2 = f.layout->page(2).lineNumbers;
    QVERIFY(!p0.empty() && !p1.empty() && !p2.empty());
    QCOMPARE(p0.front().number, 1);
    // Page 2 restarts at 1 only for restart each page. Otherwise its first number follows page 1's
    // last.
    QCOMPARE(p1.front().number == 1, secondPageRestarts);
    if (!secondPageRestarts)
        QCOMPARE(p1.front().number, p0.back().number + 1);
    // Page 3 begins the second section, so it restarts for both page and section restarts.
    QCOMPARE(p2.front().number == 1, secondSectionRestarts);
    for (const LineNumberMark &m : p0)
        QVERIFY(m.x < s.margins.left);
}

void LayoutTest::squareWrapPushesLinesAside_data()
{
    // The data and the test each declare the same enum, so the ints passed through the rows keep
    // their meaning only while both orders match.
    enum Where
    {
        Beside,
        Below,
        Over
    };
    QTest::addColumn<int>("wrap");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("where");
    // A 2880-twip-wide square-wrapped object leaves room beside it, so lines move to its right.
    QTest::newRow("square") << int(WrapType::Square) << 2880 << int(Beside);
    // No room on either side: the lines, the anchor's first among them, go below.
    QTest::newRow("square, as wide as the column") << int(WrapType::Square) << 20000 << int(Below);
    // Top-and-bottom wrap clears the object's height. Behind-text wrap lets lines run over it from
    // the margin.
    QTest::newRow("top and bottom") << int(WrapType::TopAndBottom) << 2880 << int(Below);
    QTest::newRow("behind text") << int(WrapType::BehindText) << 2880 << int(Over);
}

void LayoutTest::squareWrapPushesLinesAside()
{
    enum Where
    {
        Beside,
        Below,
        Over
    };
    QFETCH(int, wrap);
    QFETCH(int, width);
    QFETCH(int, where);
    Fixture f;
    // Three 120-word paragraphs give many lines alongside the 2880-high object.
    paragraphs(f.main(), 3, 120);
    FloatingObject obj;
    obj.wrap = WrapType(wrap);
    obj.size = QSize(width, 2880);
    // Aligned to the margin's left and top, so its rectangle starts at the margins' corner.
    obj.horizontalRelativeTo = HorizontalRelativeTo::Margin;
    obj.horizontalAlignment = HorizontalAlignment::Left;
    obj.verticalRelativeTo = VerticalRelativeTo::Margin;
    obj.verticalAlignment = VerticalAlignment::Top;
    // Anchored at position 0 of the main story, in the first paragraph.
    f.doc.insertFloatingObject({MainStoryId, 0}, obj);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    QCOMPARE(int(page.objects.size()), 1);
    const QRectF rect = page.objects.front().rect;
    QCOMPARE(rect.topLeft(), QPointF(page.setup.margins.left, page.setup.margins.top));
    int beside = 0;
    qreal firstTop = -1;
    for (const PlacedLines &l : page.lines) {
        const QTextLayout *tl = l.block.layout();
        for (int i = l.firstLine; i < l.firstLine + l.lineCount; ++i) {
            const QTextLine line = tl->lineAt(i);
            // A line's page position is its placed offset plus its y and x within the QTextLayout.
            const qreal top = l.offset.y() + line.y();
            const qreal x = l.offset.x() + line.x();
            if (firstTop < 0)
                firstTop = top;
            // Lines fully above or below the object are skipped. The rest overlap its height and
            // are counted.
            if (top + line.height() <= rect.top() || top >= rect.bottom())
                continue;
            ++beside;
            if (where == Beside)
                QVERIFY2(x >= rect.right(), "a line overlaps the picture");
            else
                QCOMPARE(x, qreal(page.setup.margins.left));
        }
    }
    if (where == Below) {
        // With no room beside it, no line overlaps, and even the first line, which holds the
        // anchor, starts below the object.
        QCOMPARE(beside, 0);
        QVERIFY(firstTop >= rect.bottom());
    } else {
        // At least five lines overlap the 2880-twip height, beside or over it.
        QVERIFY(beside >= 5);
    }
}

void LayoutTest::anchorsAloneKeepAnEmptyParagraphsHeight()
{
    // The second of three empty paragraphs holds only the anchor of a
    // picture in front of the text: it is as tall as the others.
    Fixture f;
    QTextCursor c(f.main());
    c.insertBlock();
    // Two block breaks give three empty paragraphs.
    c.insertBlock();
    FloatingObject obj;
    obj.wrap = WrapType::InFrontOfText;
    obj.size = QSize(1440, 1440);
    // The object is anchored in the second paragraph, whose text becomes a single object
    // replacement character.
    f.doc.insertFloatingObject({MainStoryId, f.main()->begin().next().position()}, obj);
    f.layout->layoutAll();
    const auto &lines = f.layout->page(0).lines;
    QCOMPARE(int(lines.size()), 3);
    QCOMPARE(lines[1].block.text(), QString(QChar::ObjectReplacementCharacter));
    // An empty paragraph is more than 100 twips high, so the equality below compares real line
    // heights.
    QVERIFY(lines[0].bottom - lines[0].top > 100);
    QCOMPARE(lines[1].bottom - lines[1].top, lines[0].bottom - lines[0].top);
}

void LayoutTest::footnotesSitAtTheFootOfTheirPage()
{
    // The reference moves through the text, so that some time it falls on
    // the last lines of a page, where its note no longer fits below it.
    for (int at = 0; at < 14; ++at) {
        Fixture f;
        // Fourteen 70-word paragraphs fill about two pages, so some paragraph ends near a page's
        // bottom.
        paragraphs(f.main(), 14, 70);
        const int note = f.doc.createStory(StoryKind::Footnote);
        QTextCursor n(f.doc.story(note));
        // A 300-word note is tall: over 2000 twips, as checked below.
        n.insertText(words(300));
        QTextCharFormat mark;
        mark.setProperty(ModelProperty::NoteStory, note);
        QTextCursor c(f.main()->findBlockByNumber(at));
        c.movePosition(QTextCursor::EndOfBlock);
        // The reference "1" goes at the end of paragraph `at`, marked with NoteStory pointing at
        // the note.
        c.insertText(QStringLiteral("1"), mark);
        f.layout->layoutAll();

        int pages = 0;
        for (int i = 0; i < f.layout->laidOutPageCount(); ++i) {
            const LayoutPage &page = f.layout->page(i);
            qreal textBottom = 0;
            bool hasReference = false;
            for (const PlacedLines &l : page.lines) {
                textBottom = std::max(textBottom, l.bottom);
                const QTextLayout *layout = l.block.layout();
                // The end of the last line placed on this page, as a position within the block.
                const int last = layout->lineAt(l.firstLine + l.lineCount - 1).textStart() +
                                 layout->lineAt(l.firstLine + l.lineCount - 1).textLength();
                // The reference is the block's last character, at length − 2, because length
                // counts the block separator. A page has it when its piece reaches that position.
                hasReference |= l.block.blockNumber() == at && last >= l.block.length() - 2;
            }
            // A page lists the note only when the reference is on it.
            QCOMPARE(page.footnotes.size(), std::size_t(hasReference));
            if (!hasReference)
                continue;
            ++pages;
            QCOMPARE(page.footnotes.front(), note);
            QVERIFY(page.footnoteHeight > 2000);
            // The text ends above the note area: no lower than the body's bottom minus the note
            // height, allowing 1 twip.
            QVERIFY2(textBottom <= page.bodyRect.bottom() - page.footnoteHeight + 1,
                     qPrintable(QStringLiteral("reference in paragraph %1").arg(at)));
        }
        // Exactly one page carries the reference and its note.
        QCOMPARE(pages, 1);
    }
}

void LayoutTest::endnotesFollowTheText()
{
    Fixture f;
    paragraphs(f.main(), 12, 70);
    // Referred to in another order than they were made.
    std::vector<int> notes;
    // Six endnotes of 250 words each, seeded differently so their text differs.
    for (int i = 0; i < 6; ++i) {
        notes.push_back(f.doc.createStory(StoryKind::Endnote));
        QTextCursor(f.doc.story(notes.back())).insertText(words(250, i));
    }
    // References run 3, 0, 5, 1, 4, 2 by creation order. Endnotes must follow this order, not the
    // order they were made.
    const std::vector<int> order{notes[3], notes[0], notes[5], notes[1], notes[4], notes[2]};
    for (std::size_t i = 0; i < order.size(); ++i) {
        QTextCharFormat mark;
        mark.setProperty(ModelProperty::NoteStory, order[i]);
        QTextCursor c(f.main()->findBlockByNumber(int(i)));
        c.movePosition(QTextCursor::EndOfBlock);
        // One reference at the end of each of the first six paragraphs.
        c.insertText(QStringLiteral("i"), mark);
    }

    // Lays out, then collects endnotes page by page. Each must start below that page's text and
    // fit within its body.
    auto check = [&] {
        f.layout->layoutAll();
        QVERIFY(f.layout->isComplete());
        std::vector<int> placed;
        int lastTextPage = -1;
        for (int i = 0; i < f.layout->laidOutPageCount(); ++i) {
            const LayoutPage &page = f.layout->page(i);
            if (!page.lines.empty())
                lastTextPage = i;
            // Starting at the body's top lets pages with no body lines hold notes from their top.
            qreal textBottom = page.bodyRect.top();
            for (const PlacedLines &l : page.lines)
                textBottom = std::max(textBottom, l.bottom);
            for (const auto &[story, y] : page.endnotes) {
                placed.push_back(story);
                QVERIFY(y >= textBottom);
                // storyBox measures the note's height at the page's text width.
                const auto box = f.layout->storyBox(story, page.setup.textWidth(), page);
                QVERIFY(y + box->height() <= page.bodyRect.bottom() + 1);
            }
        }
        QCOMPARE(placed, order);
        // The notes run past the last page with body text.
        QVERIFY(f.layout->laidOutPageCount() > lastTextPage + 1);
    };
    check();
    // After an edit at the start the notes still come once each, in order.
    QTextCursor(f.main()).insertText(words(40));
    check();
}

void LayoutTest::oversizedContentStillLaysOut()
{
    Fixture f;
    // A paragraph longer than a page.
    paragraph(f.main(), words(2500));
    // A picture larger than the page.
    const int pos = paragraph(f.main(), QString());
    // Stores a 10-by-10 red PNG. The picture then asks for 30000 by 30000 twips, more than the
    // page's height or width.
    const QString id = f.doc.images().add(pngBytes(Qt::red, QSize(10, 10)), QStringLiteral("png"));
    f.doc.insertInlinePicture({MainStoryId, pos}, id, QSizeF(30000, 30000));
    // A table cell longer than a page.
    QTextCursor c(f.main());
    c.movePosition(QTextCursor::End);
    QTextTable *t = c.insertTable(1, 2);
    // 1500 words in a single cell, taller than a page.
    t->cellAt(0, 0).firstCursorPosition().insertText(words(1500));
    // An empty section.
    paragraph(f.main(), QString());
    // Two breaks in a row: the second marks the new empty block as a section's end, giving a
    // section with no text.
    sectionBreak(f.doc, SectionProperties{});
    sectionBreak(f.doc, SectionProperties{});
    f.layout->layoutAll();
    QVERIFY(f.layout->isComplete());
    // At least six pages are needed to hold all of it.
    QVERIFY(f.layout->laidOutPageCount() >= 6);
    for (const auto &counts :
         {placedLineCounts(*f.layout, false), placedLineCounts(*f.layout, true)}) {
        for (const auto &[number, placed] : counts) {
            const QTextBlock b = f.main()->findBlockByNumber(number);
            // Every block's placed lines, body and cell alike, add up to its layout's line count,
            // with none lost or repeated.
            QCOMPARE(placed, b.layout()->lineCount());
        }
    }
    // Every block of the story was placed, the cell blocks too.
    const auto body = placedLineCounts(*f.layout, false);
    const auto cells = placedLineCounts(*f.layout, true);
    // Body blocks plus cell blocks equal the story's block count, so every block was placed.
    QCOMPARE(int(body.size() + cells.size()), f.main()->blockCount());
}

void LayoutTest::incrementalLayoutMatchesFullLayout()
{
    Fixture f;
    const int list = f.doc.lists().createList(NumberFormat::Decimal);
    for (int i = 0; i < 120; ++i) {
        // Paragraph lengths vary from 20 to 89 words. For i = 3 that is 20 + 39 = 59.
        const int pos = paragraph(f.main(), words(20 + (i * 13) % 70, i));
        // Paragraphs 3, 12, 21 and so on, every ninth, become items of one numbered list with a
        // hanging indent.
        if (i % 9 == 3) {
            QTextCursor c(f.main());
            c.setPosition(pos);
            QTextBlockFormat bf = c.blockFormat();
            bf.setProperty(ModelProperty::ListInstance, list);
            bf.setLeftMargin(720);
            bf.setTextIndent(-360);
            c.setBlockFormat(bf);
        }
        // After paragraphs 20, 60 and 100, a 12-by-3 table with one 40-word cell is added.
        if (i % 40 == 20) {
            QTextCursor c(f.main());
            c.movePosition(QTextCursor::End);
            QTextTable *t = c.insertTable(12, 3);
            t->cellAt(5, 1).firstCursorPosition().insertText(words(40));
        }
    }
    f.layout->layoutAll();
    const int middle = f.main()->characterCount() / 2;

    // A page's start position and its number of placed lines. Two layouts match when every page
    // starts at the same place with the same count.
    auto snapshot = [&] {
        std::vector<std::pair<FlowPosition, int>> s;
        for (int i = 0; i < f.layout->laidOutPageCount(); ++i)
            s.emplace_back(f.layout->page(i).start, int(f.layout->page(i).lines.size()));
        return s;
    };
    auto check = [&](const char *what) {
        f.layout->layoutAll();
        const auto incremental = snapshot();
        // Reapplying section 0's unchanged properties forces the full relayout the incremental
        // result is compared with.
        f.doc.applySectionProperties(0, f.doc.sectionProperties(0)); // full relayout
        f.layout->layoutAll();
        const auto full = snapshot();
        QVERIFY2(incremental == full, what);
    };

    QTextCursor c(f.main());
    c.setPosition(middle);
    c.insertText(QStringLiteral("x"));
    check("one character");
    c.insertText(words(300));
    check("many words");
    c.insertBlock();
    check("new paragraph");
    c.setPosition(middle - 2000);
    // Removes the 4000 characters around the middle, across many paragraphs and possibly a table.
    c.setPosition(middle + 2000, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    check("deleted range");
    c.setPosition(10);
    // 900 words near the start move nearly every page after it.
    c.insertText(words(900));
    check("text near the start");
}

void LayoutTest::textNeedingShapingIsShaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shaped");
    // Latin punctuation, kerning pairs and ligature candidates are expected not to need shaping.
    QTest::newRow("latin") << QStringLiteral("office AV Wa, “quoted” – 1½ €") << false;
    QTest::newRow("greek, cyrillic, han")
        << QStringLiteral("Ελληνικά Кириллица 漢字 かな") << false;
    QTest::newRow("line break, object, symbol font")
        << QStringLiteral("a\u2028b\uFFFC\uF0A7") << false;
    // Combining marks, soft hyphens, joiners, right-to-left and Indic scripts, Thai and emoji are
    // expected to need shaping.
    QTest::newRow("combining mark") << QStringLiteral("e\u0301") << true;
    QTest::newRow("soft hyphen") << QStringLiteral("hy\u00ADphen") << true;
    QTest::newRow("zero-width joiner") << QStringLiteral("a\u200Db") << true;
    QTest::newRow("arabic") << QStringLiteral("سلام") << true;
    QTest::newRow("hebrew") << QStringLiteral("שלום") << true;
    QTest::newRow("devanagari") << QStringLiteral("नमस्ते") << true;
    QTest::newRow("thai") << QStringLiteral("สวัสดี") << true;
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << true;
}

void LayoutTest::textNeedingShapingIsShaped()
{
    QFETCH(QString, text);
    QFETCH(bool, shaped);
    // isNeeded depends only on the string, so no document or layout is built.
    QCOMPARE(TextShaping::isNeeded(text), shaped);
}

void LayoutTest::plainTextTakesCharacterMapGlyphsUntilShapingIsNeeded()
{
    // Plain text shows the font's own glyphs at their own advances: no
    // kerning, no ligatures, as Word shows it. Arabic typed in later is
    // shaped into its joined forms.
    Fixture f;
    QTextCharFormat sans;
    // DejaVu Sans at 12 points, a face with kerning pairs for "AV" and ligatures for "ff".
    sans.setFontFamilies({QStringLiteral("DejaVu Sans")});
    sans.setFontPointSize(12);
    QTextCursor(f.main()).insertText(QStringLiteral("AVATAR office"), sans);
    f.layout->layoutAll();
    // Takes the first glyph run of the first line of the last block placed on page 0.
    auto firstRun = [&f] {
        const QTextBlock block = f.layout->page(0).lines.back().block;
        return block.layout()->lineAt(0).glyphRuns().value(0);
    };
    const QGlyphRun plain = firstRun();
    const QRawFont font = plain.rawFont();
    const QList<quint32> mapped = font.glyphIndexesForString(QStringLiteral("AVATAR office"));
    // The glyphs are exactly the font's character-map glyphs for the string, so no ligature
    // replaced "ffi".
    QCOMPARE(plain.glyphIndexes(), mapped);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(mapped);
    // Each glyph stands where the previous glyphs' own advances put it, within 1 unit, so no
    // kerning moved it.
    qreal x = plain.positions().front().x();
    for (int i = 0; i < mapped.size(); ++i) {
        QVERIFY(qAbs(plain.positions()[i].x() - x) < 1);
        x += advances[i].x();
    }

    QTextCursor c(f.main());
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    c.insertText(QStringLiteral("سلام"), sans);
    f.layout->layoutAll();
    // Lam and alef always join into one glyph.
    QCOMPARE(firstRun().glyphIndexes().size(), 3);

    // Text that asks to be kerned is: V tucks under A.
    Fixture kerned;
    // Kerning is now requested on the format, so the "AV" pair should tighten.
    sans.setFontKerning(true);
    QTextCursor(kerned.main()).insertText(QStringLiteral("AV"), sans);
    kerned.layout->layoutAll();
    const QGlyphRun pair = kerned.main()->begin().layout()->lineAt(0).glyphRuns().value(0);
    const qreal advance = pair.rawFont().advancesForGlyphIndexes(pair.glyphIndexes()).value(0).x();
    // The V starts more than 1 unit before the A's own advance ends.
    QVERIFY(pair.positions().value(1).x() - pair.positions().value(0).x() < advance - 1);
}

void LayoutTest::letterSpacingTakesItsPoints()
{
    // A point of spacing after each of ten letters: ten points, 200 twips.
    std::vector<qreal> widths;
    for (const qreal points : {0.0, 1.0}) {
        Fixture f;
        QTextCharFormat cf;
        cf.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // letterSpacingFromPoints converts points into the value the absolute spacing type takes.
        cf.setFontLetterSpacing(letterSpacingFromPoints(points));
        QTextCursor(f.main()).insertText(QStringLiteral("AAAAAAAAAA"), cf);
        f.layout->layoutAll();
        // The natural width of ten letters, measured in each pass.
        widths.push_back(f.main()->begin().layout()->lineAt(0).naturalTextWidth());
    }
    // A point is 20 twips, so the second width exceeds the first by 200, within 2.
    QVERIFY2(qAbs(widths[1] - widths[0] - 200) < 2,
             qPrintable(QString::number(widths[1] - widths[0])));
}

void LayoutTest::rendersAPage()
{
    Fixture f;
    SectionProperties two;
    two.columns.count = 2;
    f.doc.setFinalSectionProperties(two);
    const int header = f.doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    f.doc.insertText({header, 0}, QStringLiteral("Marlix Editor \u2014 layout sample, page "));
    // characterCount − 1 is the position before the story's final paragraph separator, the end of
    // the header text.
    f.doc.insertField({header, f.doc.story(header)->characterCount() - 1}, QStringLiteral("PAGE"),
                      QStringLiteral("1"));
    {
        QTextCursor c(f.main());
        QTextCharFormat title;
        title.setFontPointSize(20);
        title.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("A page with two columns"), title);
    }
    paragraphs(f.main(), 2, 70);
    QTextCursor c(f.main());
    c.movePosition(QTextCursor::End);
    QTextTableFormat tf;
    // A 4-by-3 table with 10-twip solid black borders on every cell and a shaded first row.
    QTextTable *t = c.insertTable(4, 3, tf);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 3; ++col) {
            QTextTableCell cell = t->cellAt(r, col);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            cf.setBorder(10);
            cf.setBorderBrush(Qt::black);
            cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            if (r == 0)
                cf.setBackground(QColor(0xD9E2F3));
            cell.setFormat(cf);
            cell.firstCursorPosition().insertText(r == 0 ? QStringLiteral("Head %1").arg(col)
                                                         : QString::number(r * 10 + col));
        }
    }
    paragraphs(f.main(), 4, 80);
    // A 200-by-150 gradient is drawn and saved as PNG bytes in memory, giving the floating picture
    // real content.
    QImage picture(200, 150, QImage::Format_RGB32);
    QPainter pp(&picture);
    QLinearGradient g(0, 0, 200, 150);
    g.setColorAt(0, QColor(0x4472C4));
    g.setColorAt(1, QColor(0xED7D31));
    pp.fillRect(picture.rect(), g);
    pp.end();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    FloatingObject obj;
    obj.imageId = f.doc.images().add(png, QStringLiteral("png"));
    // 2400 by 1800 twips, aligned to the column's right, 200 down, anchored in paragraph 2.
    obj.size = QSize(2400, 1800);
    obj.horizontalRelativeTo = HorizontalRelativeTo::Column;
    obj.horizontalAlignment = HorizontalAlignment::Right;
    obj.verticalOffset = 200;
    const int anchor = f.main()->findBlockByNumber(2).position();
    f.doc.insertFloatingObject({MainStoryId, anchor}, obj);
    f.layout->layoutAll();

    const LayoutPage &page = f.layout->page(0);
    const QImage image = renderPage(f, page);

    // The image is written to the directory an environment variable names, or to the system temp
    // path, for viewing by hand.
    const QString dir = qEnvironmentVariable("MARLIX_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(image.save(dir + QStringLiteral("/layout-page.png")));
    int dark = 0;
    // Every second pixel in each direction is sampled. Those darker than grey 96 count as drawn
    // ink.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 96;
    }
    // More than 2000 dark samples means text and rules were painted.
    QVERIFY(dark > 2000);
}

void LayoutTest::pageBordersStandWhereTheySay()
{
    // Red lines 24 pt inside the page's edge on the first page only, then
    // lines 12 pt outside the text on every page.
    Fixture f;
    QTextCursor c(f.main());
    for (int i = 0; i < 80; ++i)
        c.insertText(words(30) + u'\n');
    SectionProperties p = f.doc.sectionProperties(0);
    BorderLine red;
    red.style = QTextFrameFormat::BorderStyle_Solid;
    red.width = 40;
    red.color = Qt::red;
    red.space = 480;
    // The first assignment puts the borders on the first page only, measured from the page edge as
    // the opening comment says.
    p.pageBorders = {red, red, red, red, true, PageBorderPages::First, false};
    f.doc.setSectionProperties(0, p);
    f.layout->layoutAll();
    QVERIFY(f.layout->laidOutPageCount() >= 2);
    const qreal dots = 96.0 / 1440.0;
    auto redAt = [](const QImage &image, qreal x, qreal y) {
        const QColor c = image.pixelColor(qFloor(x), qFloor(y));
        return c.red() > 200 && c.green() < 100;
    };
    const QImage first = renderPage(f, f.layout->page(0));
    // The line's centre lies 480 + 20, half its width, from the edge: 500 twips, about 33.3
    // pixels.
    const qreal edge = (480 + 20) * dots;
    const qreal middle = p.pageHeight / 2.0 * dots;
    // Red at the left, right and top edges of the first page.
    QVERIFY(redAt(first, edge, middle));
    QVERIFY(redAt(first, first.width() - edge, middle));
    QVERIFY(redAt(first, first.width() / 2.0, edge));
    // Page two has no border.
    QVERIFY(!redAt(renderPage(f, f.layout->page(1)), edge, middle));

    red.space = 240;
    // The second assignment puts the borders on all pages, 240 from the text.
    p.pageBorders = {red, red, red, red, false, PageBorderPages::All, false};
    f.doc.setSectionProperties(0, p);
    f.layout->layoutAll();
    const QImage second = renderPage(f, f.layout->page(1));
    // The left line's centre is the left margin minus 240 and minus 20. With a 1440 margin that is
    // 1180 twips, about 78.7 pixels.
    const qreal left = (p.margins.left - 240 - 20) * dots;
    QVERIFY(redAt(second, left, middle));
    QVERIFY(!redAt(second, edge, middle));
    // The bottom line's centre is 240 + 20 below the text's bottom edge.
    QVERIFY(redAt(second, second.width() / 2.0, (p.pageHeight - p.margins.bottom + 260) * dots));
}

void LayoutTest::formatsAddedToALayoutArePainted()
{
    // The marks the display adds over a block's text (a tracked insertion in
    // its author's colour) are painted like the text's own formats.
    Fixture f;
    QTextCursor c(f.main());
    c.insertText(words(20));
    Revision insertion;
    // A revision with an author and no kind set. The opening comment calls it a tracked insertion,
    // shown in its author's colour.
    insertion.author = QStringLiteral("an author");
    QTextCharFormat inserted;
    inserted.setProperty(ModelProperty::Revision, f.doc.addRevision(insertion));
    c.insertText(words(20), inserted);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    const QImage image = renderPage(f, page);
    int colored = 0;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // A channel spread over 60 counts as coloured. All channels under 60 count as black.
            const int spread =
                std::max({p.red(), p.green(), p.blue()}) - std::min({p.red(), p.green(), p.blue()});
            colored += spread > 60;
            black += p.red() < 60 && p.green() < 60 && p.blue() < 60;
        }
    }
    // Both coloured insertion text and black plain text appear on the page.
    QVERIFY(colored > 50);
    QVERIFY(black > 50);
}

void LayoutTest::pdfHasEveryPage()
{
    QTemporaryDir dir;
    // A conversion lays the document out while writing; an open document
    // is laid out already.
    for (bool laidOut : {false, true}) {
        Fixture f;
        paragraphs(f.main(), 30);
        if (laidOut)
            f.layout->layoutAll();
        // Files out0.pdf and out1.pdf, one for each pass.
        const QString file = dir.filePath(QStringLiteral("out%1.pdf").arg(laidOut));
        QString error;
        QVERIFY2(PdfExport::write(f.layout, file, &error), qPrintable(error));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(f.layout->laidOutPageCount() >= 3);
        // \b stops "/Type /Pages" from matching, so the count is one per page object.
        QCOMPARE(
            QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type /Page\\b"))),
            f.layout->laidOutPageCount());
    }
    Fixture f;
    QString error;
    // The path names a directory that does not exist, so writing fails and fills the error string.
    QVERIFY(!PdfExport::write(f.layout, dir.filePath(QStringLiteral("missing/out.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

void LayoutTest::pdfShowsTextPicturesAndRules()
{
    // A page with text in two fonts, colour and a super-script, a table with
    // borders, a picture, a header with the page number and a footnote:
    // the PDF embeds its fonts, and its text comes out again.
    Fixture f;
    const int header = f.doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    f.doc.insertText({header, 0}, QStringLiteral("Header of page "));
    f.doc.insertField({header, f.doc.story(header)->characterCount() - 1}, QStringLiteral("PAGE"),
                      QStringLiteral("1"));
    QTextCursor c(f.main());
    QTextCharFormat serif;
    serif.setFontFamilies({QStringLiteral("Liberation Serif")});
    serif.setForeground(QColor(0xC00000));
    // Accented Latin text in Liberation Serif, coloured dark red, to check embedded glyphs and
    // colour.
    c.insertText(QStringLiteral("Příliš žluťoučký kůň"), serif);
    QTextCharFormat sup;
    sup.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), sup);
    // Parentheses and a backslash are special in PDF literal strings. "office" and "affine" are
    // ligature candidates. All must come out as written.
    c.insertText(QStringLiteral(" úpěl ďábelské ódy, office (affine) \\ done."), QTextCharFormat());
    const int note = f.doc.createStory(StoryKind::Footnote);
    QTextCursor(f.doc.story(note)).insertText(QStringLiteral("The footnote text."));
    QTextCharFormat mark;
    mark.setProperty(ModelProperty::NoteStory, note);
    mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // The footnote reference is a superscript "1" right after the text.
    c.insertText(QStringLiteral("1"), mark);
    QTextTable *table = c.insertTable(2, 2);
    for (int i = 0; i < 4; ++i) {
        QTextTableCell cell = table->cellAt(i / 2, i % 2);
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.setBorder(10);
        cf.setBorderBrush(Qt::black);
        cf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(cf);
        cell.firstCursorPosition().insertText(QStringLiteral("Cell%1").arg(i + 1));
    }
    c.movePosition(QTextCursor::End);
    // A 40-by-30 PNG shown at 1200 by 900 twips, at the end of the main story.
    f.doc.insertInlinePicture(
        {MainStoryId, c.position()},
        f.doc.images().add(pngBytes(QColor(0x4472C4), QSize(40, 30)), QStringLiteral("png")),
        QSizeF(1200, 900));
    // Forty more paragraphs spread the document over several pages.
    paragraphs(f.main(), 40);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    QString error;
    QVERIFY2(PdfExport::write(f.layout, file, &error), qPrintable(error));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // /FontFile2 holds an embedded TrueType font program. /ToUnicode maps glyphs back to text,
    // which the text extraction below relies on.
    QVERIFY(bytes.contains("/FontFile2") && bytes.contains("/ToUnicode"));
    QVERIFY(bytes.contains("/Subtype /Image"));
    // 12240 by 15840 twips divided by 20 gives 612 by 792 points.
    QVERIFY(bytes.contains("/MediaBox [0 0 612 792]"));

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The check passes only as far as this point when the tool is missing.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess p;
    // "-" sends the extracted text to standard output.
    p.start(pdftotext, {file, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardError(), QByteArray());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Pages are split on the form feeds the tool writes between pages.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), f.layout->laidOutPageCount());
    for (const QString &expected :
         {QStringLiteral("Příliš žluťoučký kůň2 úpěl ďábelské ódy, office (affine) \\ done.1"),
          QStringLiteral("Cell1"), QStringLiteral("Cell4"), QStringLiteral("Header of page 1"),
          QStringLiteral("The footnote text.")})
        QVERIFY2(pages.first().simplified().contains(expected), qPrintable(pages.first()));
    // The last page's header shows its own number, which equals the page count.
    QVERIFY(pages.last().contains(QStringLiteral("Header of page %1").arg(pages.size())));
}

void LayoutTest::pdfNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("written");
    // The written number is always followed by a space. Trailing zeros are dropped: 0.500 is
    // written 0.5. −0.004 to 2 decimals rounds to zero and is written without a sign. 1234.6 with
    // no decimals becomes 1235.
    QTest::newRow("integer") << 320.0 << 2 << QByteArray("320 ");
    QTest::newRow("fraction") << 2296.578 << 2 << QByteArray("2296.58 ");
    QTest::newRow("trailing zero") << 0.5 << 3 << QByteArray("0.5 ");
    QTest::newRow("negative") << -0.25 << 2 << QByteArray("-0.25 ");
    QTest::newRow("rounds to zero") << -0.004 << 2 << QByteArray("0 ");
    QTest::newRow("no decimals") << 1234.6 << 0 << QByteArray("1235 ");
}

void LayoutTest::pdfNumbers()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QByteArray, written);
    QByteArray out;
    // number appends to out, which starts empty, so out holds just this number.
    PdfSyntax::number(&out, value, decimals);
    QCOMPARE(out, written);
}

// A font standing in for letters the run's font lacks does not make the
// line taller; a picture in a paragraph with multiple spacing is not
// stretched with its text; a table at a percentage of the text spans it.
void LayoutTest::linesAsWordProcessorsMeasureThem()
{
    Fixture f;
    QTextCursor c(f.main());
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Caladea")});
    // Caladea at 26 points for Latin text, then for Cyrillic, which Caladea may lack and a
    // substitute would draw.
    title.setFontPointSize(26);
    c.insertText(QStringLiteral("Title Hxg"), title);
    c.insertBlock();
    c.insertText(QStringLiteral("Начало Работы"), title);
    QTextBlockFormat spaced;
    spaced.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
    spaced.setProperty(ModelProperty::LineSpacingValue, 1.5);
    // A 1.5 multiple spacing paragraph with the default character format holds the picture.
    c.insertBlock(spaced, QTextCharFormat());
    // The image id "missing" names no stored image, so only the 2880-twip size matters.
    f.doc.insertInlinePicture({MainStoryId, c.position()}, QStringLiteral("missing"),
                              QSizeF(2880, 2880));
    c.movePosition(QTextCursor::End);
    QTextTableFormat tf;
    tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 1000), QTextLength(QTextLength::FixedLength, 3000)});
    // A 100% table with fixed 1000 and 3000 columns and fixed autofit, so the widths scale to the
    // text width while keeping their ratio.
    tf.setProperty(ModelProperty::TableAutoFit, int(TableAutoFit::Fixed));
    c.insertTable(1, 2, tf);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    std::vector<qreal> heights;
    for (const PlacedLines &l : page.lines)
        heights.push_back(l.bottom - l.top);

    const QRawFont caladea = QRawFont::fromFont(QFont(QStringLiteral("Caladea"), 26));
    // Compared only where Caladea is installed and lacks the checked Cyrillic letter, so a
    // substitute font draws the second line.
    if (caladea.familyName() == QLatin1String("Caladea") &&
        !caladea.supportsCharacter(QChar(0x041D)))
        QCOMPARE(heights[1], heights[0]);
    // The picture's line: its height (and half its text's, had it any), not 1.5 times
    // the picture.
    QVERIFY2(heights[2] >= 2880 && heights[2] < 2880 * 1.1,
             qPrintable(QString::number(heights[2])));
    // Times resolves to an OpenType face, whose tables give its line.
    const QRawFont times = QRawFont::fromFont(QFont(QStringLiteral("Times"), 12));
    // Checked only where Times resolves to Nimbus Roman.
    if (times.familyName().startsWith(QLatin1String("Nimbus Roman")))
        QVERIFY(!times.fontTable("hhea").isEmpty());
    // Fixed columns of 1000 and 3000 twips scaled to the text's width, 1:3.
    QCOMPARE(int(page.cells.size()), 2);
    const qreal width = page.cells[0].rect.width() + page.cells[1].rect.width();
    // Both cells together span the body within 2 twips, in a 1:3 ratio.
    QVERIFY(qAbs(width - page.bodyRect.width()) < 2);
    QVERIFY(qAbs(page.cells[1].rect.width() - 3 * page.cells[0].rect.width()) < 2);
}

// Two columns ended by a continuous section break share their text: the
// second column starts at the top and both end near the same height.
void LayoutTest::columnsBalanceBeforeContinuousBreak()
{
    Fixture f;
    // Four 40-word paragraphs, too little to fill a page.
    paragraphs(f.main(), 4, 40);
    SectionProperties twoColumns = f.doc.sectionProperties(0);
    twoColumns.columns.count = 2;
    // The first section has two columns and ends after those paragraphs.
    sectionBreak(f.doc, twoColumns);
    paragraph(f.main(), QStringLiteral("after the columns"));
    SectionProperties after = twoColumns;
    after.columns.count = 1;
    after.breakType = SectionBreakType::Continuous;
    // The next section has one column and a continuous break, so it goes on on the same page.
    f.doc.setFinalSectionProperties(after);
    f.layout->layoutAll();
    // Balancing keeps everything on one page.
    QCOMPARE(f.layout->laidOutPageCount(), 1);
    const LayoutPage &page = f.layout->page(0);
    const qreal middle = page.bodyRect.center().x();
    qreal leftBottom = 0;
    qreal rightBottom = 0;
    qreal rightTop = page.bodyRect.bottom();
    qreal lastTop = 0;
    for (const PlacedLines &l : page.lines) {
        if (l.block.text() == QLatin1String("after the columns")) {
            lastTop = l.top;
            continue;
        }
        // A line whose area ends at or left of the body's middle is in the left column.
        if (l.areaLeft + l.areaWidth <= middle + 1) {
            leftBottom = std::max(leftBottom, l.bottom);
        } else {
            rightBottom = std::max(rightBottom, l.bottom);
            rightTop = std::min(rightTop, l.top);
        }
    }
    QVERIFY(rightBottom > 0);
    // The right column starts at the body's top.
    QCOMPARE(rightTop, page.bodyRect.top());
    // Widow control may move a paragraph's last lines: neither column holds
    // much more than half.
    const qreal left = leftBottom - page.bodyRect.top();
    const qreal right = rightBottom - page.bodyRect.top();
    // Example: left 3000 and right 2500 pass, since 3000 is under 0.6 × 5500 = 3300.
    QVERIFY2(std::max(left, right) < 0.6 * (left + right),
             qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    // The next section's text goes on below both.
    QVERIFY(lastTop >= std::max(leftBottom, rightBottom) - 1);
}

namespace {

// Records the text a page shows, in drawing order.
class TextCanvas : public PageCanvas
{
public:
    QString text;
    void save() override {}
    void restore() override {}
    void setOpacity(qreal) override {}
    void clipRect(const QRectF &) override {}
    void transform(const QTransform &) override {}
    void fillRect(const QRectF &, const QColor &) override {}
    void fillPath(const QPainterPath &, const QBrush &) override {}
    void strokePath(const QPainterPath &, const QPen &) override {}
    // Only lines with a dash pattern are kept: the tab leaders.
    void strokeLine(const QLineF &line, const QPen &pen) override
    {
        if (!pen.dashPattern().isEmpty())
            dashed.append(line);
    }
    void strokeRect(const QRectF &, const QPen &) override {}
    void drawImage(const QRectF &, const ImageStore &, const QString &) override {}
    // Glyph runs are appended with no separator, so adjacent runs read as one string.
    void drawGlyphRun(const QPointF &, const QGlyphRun &, QStringView shown,
                      const QColor &) override
    {
        text += shown;
    }
    QList<QLineF> dashed;
};

} // namespace

// PAGE and NUMPAGES in the body show the page they are on, not their stored
// result, on screen, in print and in PDF alike.
void LayoutTest::pageFieldsInTheBodyShowTheirPage()
{
    Fixture f;
    paragraph(f.main(), QStringLiteral("first"));
    QTextBlockFormat breakBefore;
    // The page break puts the second paragraph on page 2.
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor c(f.main());
    c.movePosition(QTextCursor::End);
    c.insertBlock(breakBefore);
    c.insertText(QStringLiteral("Page "));
    // Both fields store "1" as their result. Painting must show 2 and 2.
    f.doc.insertField({MainStoryId, c.position()}, QStringLiteral(" PAGE "), QStringLiteral("1"));
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral(" of "), QTextCharFormat());
    f.doc.insertField({MainStoryId, c.position()}, QStringLiteral(" NUMPAGES "),
                      QStringLiteral("1"));
    f.layout->layoutAll();
    QCOMPARE(f.layout->laidOutPageCount(), 2);
    TextCanvas canvas;
    // Paints page 2 into the recording canvas.
    PagePainter(f.layout).paint(&canvas, f.layout->page(1), PagePainter::Options{});
    QVERIFY2(canvas.text.contains(QLatin1String("Page 2 of 2")), qPrintable(canvas.text));
    // The stored result is left as it was.
    QVERIFY(f.main()->toPlainText().endsWith(QLatin1String("Page 1 of 1")));
}

// A table of contents entry: its link shows in the entry's style, not
// underlined, and dots lead to its right-aligned page number.
void LayoutTest::tableOfContentsEntriesShowLeadersNotLinks()
{
    Fixture f;
    QTextBlockFormat entry;
    // The level-1 table-of-contents style name, so the entry's display follows that style.
    entry.setProperty(ModelProperty::ParagraphStyle, StyleSheet::tocStyleName(1));
    QTextOption::Tab stop(8000, QTextOption::RightTab);
    entry.setTabPositions({stop});
    // One leader per tab stop: dots for the 8000-twip right stop.
    entry.setProperty(ModelProperty::TabLeaders, QVariantList{int(TabLeader::Dots)});
    QTextCharFormat link;
    link.setProperty(ModelProperty::CharacterStyle, QStringLiteral("Hyperlink"));
    link.setFontUnderline(true);
    // Underlined and blue, as a Hyperlink character style would show.
    link.setForeground(QColor(0x05, 0x63, 0xC1));
    QTextCursor c(f.main());
    c.setBlockFormat(entry);
    c.insertText(QStringLiteral("Introduction"), link);
    c.insertText(QStringLiteral("\t12"), QTextCharFormat());
    f.layout->layoutAll();

    const QList<QTextLayout::FormatRange> shown = DisplayFormats::formats(f.doc, f.main()->begin());
    // One display range from position 0 removes the underline and shows the text black.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().start, 0);
    QVERIFY(!shown.first().format.fontUnderline());
    QCOMPARE(shown.first().format.foreground().color(), QColor(Qt::black));

    TextCanvas canvas;
    PagePainter(f.layout).paint(&canvas, f.layout->page(0), PagePainter::Options{});
    // Exactly one dashed line is painted: the dot leader.
    QCOMPARE(canvas.dashed.size(), 1);
    const QLineF dots = canvas.dashed.first();
    QVERIFY(dots.length() > 3000); // across most of the line, to the number
}

namespace {

// Returns true when any element of the path lies within half a unit of p. Elements include curve
// control points as well as points on the outline. An empty path gives false.
bool hasVertex(const QPainterPath &path, const QPointF &p)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (QLineF(path.elementAt(i), p).length() < 0.5)
            return true;
    }
    return false;
}

using Adjusts = QList<GeometryDefinition::Adjust>;

} // namespace

void LayoutTest::presetShapesFollowTheirDefinitions_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<Adjusts>("adjusts");
    QTest::addColumn<QList<QPointF>>("vertices");
    QTest::addColumn<QRectF>("bounds");
    QTest::newRow("ellipse") << u"ellipse"_s << QSizeF(2000, 1000) << Adjusts{}
                             << QList<QPointF>{{2000, 500}, {1000, 0}, {0, 500}, {1000, 1000}}
                             << QRectF(0, 0, 2000, 1000);
    // The shaft is half the height, the head as long as the shape is high.
    QTest::newRow("right arrow") << u"rightArrow"_s << QSizeF(4000, 2000) << Adjusts{}
                                 << QList<QPointF>{{0, 500},     {3000, 500},  {3000, 0},
                                                   {4000, 1000}, {3000, 1500}, {0, 1500}}
                                 << QRectF(0, 0, 4000, 2000);
    // adj1 20000 makes the shaft a fifth of the 2000 height, 400, running from 800 to 1200. adj2
    // 100000 makes the head 2000 long, so it starts at x 2000.
    QTest::newRow("right arrow, thin shaft, long head")
        << u"rightArrow"_s << QSizeF(4000, 2000) << Adjusts{{u"adj1"_s, 20000}, {u"adj2"_s, 100000}}
        << QList<QPointF>{{0, 800}, {2000, 800}, {2000, 0}, {4000, 1000}, {0, 1200}}
        << QRectF(0, 0, 4000, 2000);
    QTest::newRow("triangle") << u"triangle"_s << QSizeF(1000, 800) << Adjusts{}
                              << QList<QPointF>{{500, 0}, {0, 800}, {1000, 800}}
                              << QRectF(0, 0, 1000, 800);
    // Corners rounded by a sixth of the shorter side.
    QTest::newRow("rounded rectangle")
        << u"roundRect"_s << QSizeF(1200, 600) << Adjusts{}
        << QList<QPointF>{{100, 0}, {1100, 0}, {1200, 100}, {0, 500}} << QRectF(0, 0, 1200, 600);
    QTest::newRow("chevron") << u"chevron"_s << QSizeF(1000, 400) << Adjusts{}
                             << QList<QPointF>{{0, 0}, {800, 0}, {1000, 200}, {200, 200}}
                             << QRectF(0, 0, 1000, 400);
    // The default bend falls at half the width, x 500.
    QTest::newRow("bent connector")
        << u"bentConnector3"_s << QSizeF(1000, 400) << Adjusts{}
        << QList<QPointF>{{0, 0}, {500, 0}, {500, 400}, {1000, 400}} << QRectF(0, 0, 1000, 400);
    // An unknown name draws as a plain rectangle over the box.
    QTest::newRow("unknown preset is a rectangle")
        << u"noSuchShape"_s << QSizeF(300, 200) << Adjusts{} << QList<QPointF>{{0, 0}, {300, 200}}
        << QRectF(0, 0, 300, 200);
}

void LayoutTest::presetShapesFollowTheirDefinitions()
{
    QFETCH(QString, preset);
    QFETCH(QSizeF, size);
    QFETCH(Adjusts, adjusts);
    QFETCH(QList<QPointF>, vertices);
    QFETCH(QRectF, bounds);
    ShapeGeometry geometry;
    geometry.preset = preset;
    geometry.adjusts = adjusts;
    // Each preset's outline is built from its definition at the requested size with the given
    // adjust values.
    const GeometryDefinition::Outline outline =
        PresetGeometries::instance().outline(geometry, size);
    QVERIFY(!outline.parts.isEmpty());
    // All parts are merged, so vertices and bounds are checked over the whole shape.
    QPainterPath all;
    for (const auto &part : outline.parts)
        all.addPath(part.path);
    for (const QPointF &v : vertices)
        QVERIFY2(hasVertex(all, v), qPrintable(u"%1, %2"_s.arg(v.x()).arg(v.y())));
    const QRectF shown = all.boundingRect();
    // The bounding box matches the expected one within 1 unit on every side.
    QVERIFY2(std::abs(shown.left() - bounds.left()) < 1 &&
                 std::abs(shown.top() - bounds.top()) < 1 &&
                 std::abs(shown.right() - bounds.right()) < 1 &&
                 std::abs(shown.bottom() - bounds.bottom()) < 1,
             qPrintable(u"%1 %2 %3 %4"_s.arg(shown.left())
                            .arg(shown.top())
                            .arg(shown.right())
                            .arg(shown.bottom())));
}

// Every shape the definitions name draws something finite near its box,
// from the built-in guides and operators alone.
void LayoutTest::everyPresetShapeDraws()
{
    // A resource whose root's children are the preset definitions, one element per shape name.
    QFile f(u":/shapes/presetShapeDefinitions.xml"_s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&f);
    // Enters the root, so the loop reads its direct children.
    x.readNextStartElement();
    QStringList names;
    while (x.readNextStartElement()) {
        names.append(x.name().toString());
        // Skips each definition's contents to reach the next sibling.
        x.skipCurrentElement();
    }
    QVERIFY2(names.size() >= 180, qPrintable(QString::number(names.size())));
    const PresetGeometries &presets = PresetGeometries::instance();
    // The registry knows exactly the shapes the file defines.
    QCOMPARE(presets.size(), names.size());
    for (const QString &name : std::as_const(names)) {
        ShapeGeometry geometry;
        geometry.preset = name;
        const GeometryDefinition::Outline outline = presets.outline(geometry, QSizeF(3000, 2000));
        QPainterPath all;
        for (const auto &part : outline.parts)
            all.addPath(part.path);
        const QRectF b = all.boundingRect();
        QVERIFY2(!all.isEmpty() && std::isfinite(b.width()) && std::isfinite(b.height()),
                 qPrintable(name));
        // Callouts and the like reach out of their box, not far.
        QVERIFY2(QRectF(-3000, -3000, 9000, 8000).contains(b), qPrintable(name));
        // The text rectangle is either valid or null.
        QVERIFY2(outline.textRect.isValid() || outline.textRect.isNull(), qPrintable(name));
    }
}

namespace {

// Records what is filled and where text goes, in page coordinates after
// the canvas's transformations.
class PathCanvas : public PageCanvas
{
public:
    QList<QPainterPath> filled;
    QList<QColor> fillColors;
    QList<std::pair<QRectF, QColor>> rects;
    QList<QTransform> textTransforms;
    QList<QLineF> lines;
    // save pushes the current transform. restore pops the most recent one, so the pairs must nest.
    void save() override { m_saved.append(m_transform); }
    void restore() override { m_transform = m_saved.takeLast(); }
    void setOpacity(qreal) override {}
    void clipRect(const QRectF &) override {}
    // The new transform applies before those already set, as QPainter composes world transforms.
    void transform(const QTransform &t) override { m_transform = t * m_transform; }
    void fillRect(const QRectF &rect, const QColor &color) override
    {
        // mapRect gives the bounding box of the mapped rectangle, so a turned rectangle is
        // recorded axis-aligned.
        rects.append({m_transform.mapRect(rect), color});
    }
    void fillPath(const QPainterPath &path, const QBrush &brush) override
    {
        filled.append(m_transform.map(path));
        // Only the brush's colour is kept. Gradients are not told apart.
        fillColors.append(brush.color());
    }
    void strokePath(const QPainterPath &, const QPen &) override {}
    void strokeLine(const QLineF &line, const QPen &) override
    {
        lines.append(m_transform.map(line));
    }
    void strokeRect(const QRectF &, const QPen &) override {}
    void drawImage(const QRectF &, const ImageStore &, const QString &) override {}
    void drawGlyphRun(const QPointF &, const QGlyphRun &, QStringView, const QColor &) override
    {
        textTransforms.append(m_transform);
    }

private:
    QTransform m_transform;
    QList<QTransform> m_saved;
};

} // namespace

void LayoutTest::shapesTurnAndMirrorButTheirTextIsNotMirrored()
{
    Fixture f;
    paragraph(f.main(), u"anchor"_s);
    // ObjectPainter is given a laid-out page, so the layout is run before painting.
    f.layout->layoutAll();
    FloatingObject arrow;
    arrow.kind = FloatingObject::Kind::TextBox;
    arrow.geometry.preset = u"rightArrow"_s;
    arrow.fill = Qt::blue;
    arrow.textBoxStory = f.doc.createStory(StoryKind::TextBox);
    QTextCursor(f.doc.story(arrow.textBoxStory)).insertText(u"go"_s);
    // The arrow's tip is at (4000, 1000), the middle of the box's right side.
    const QRectF box(0, 0, 4000, 2000);
    // Where the arrow's tip ends up: turned a quarter clockwise about the
    // centre it points down; mirrored it points left.
    const struct
    {
        int rotation;
        bool flipH, flipV;
        QPointF tip;
    } cases[] = {{0, false, false, {4000, 1000}},
                 {90 * 60000, false, false, {2000, 3000}},
                 {0, true, false, {0, 1000}},
                 {0, false, true, {4000, 1000}},
                 {180 * 60000, true, false, {4000, 1000}}};
    // A horizontal flip moves the tip to (0, 1000). A vertical flip leaves it on the axis. A
    // horizontal flip then 180° brings it back to (4000, 1000).
    for (const auto &c : cases) {
        arrow.rotation = c.rotation;
        arrow.flipHorizontal = c.flipH;
        arrow.flipVertical = c.flipV;
        PathCanvas canvas;
        ObjectPainter(&canvas, f.layout, f.layout->page(0)).paint(arrow, box);
        // One fill: the arrow's body.
        QCOMPARE(canvas.filled.size(), 1);
        QVERIFY2(hasVertex(canvas.filled.first(), c.tip),
                 qPrintable(u"%1 %2 %3"_s.arg(c.rotation).arg(c.flipH).arg(c.flipV)));
        // The text turns with the shape and is never mirrored.
        QVERIFY(!canvas.textTransforms.isEmpty());
        for (const QTransform &t : std::as_const(canvas.textTransforms)) {
            // A positive determinant means the text's transform does not mirror.
            QVERIFY(t.determinant() > 0);
            // The angle from m11 and m12, in whole degrees from 0 to 359. It must equal the
            // rotation: 90 × 60000 / 60000 % 360 = 90.
            const int turned = (qRound(std::atan2(t.m12(), t.m11()) * 180 / M_PI) + 360) % 360;
            QCOMPARE(turned, c.rotation / 60000 % 360);
        }
    }
}

// Members are drawn from the group's own coordinates onto its box, nested
// groups within their parent's, and turn with the group.
void LayoutTest::groupsMapTheirMembersOntoTheirBox()
{
    Fixture f;
    paragraph(f.main(), u"anchor"_s);
    f.layout->layoutAll();
    // Builds a red shape member placed at frame in its parent's coordinates.
    auto filledRect = [](const QRect &frame) {
        FloatingObject r;
        r.kind = FloatingObject::Kind::Shape;
        r.fill = Qt::red;
        r.frame = frame;
        return r;
    };
    FloatingObject inner;
    inner.kind = FloatingObject::Kind::Group;
    inner.frame = QRect(4000, 2000, 2000, 2000);
    // The inner group's members are placed in a 100-by-100 space, which is mapped onto its
    // 2000-by-2000 frame.
    inner.childSpace = QRect(0, 0, 100, 100);
    inner.children.push_back(filledRect(QRect(50, 0, 50, 50)));
    FloatingObject group;
    group.kind = FloatingObject::Kind::Group;
    // The outer group's space, x 1000 to 7000 and y 0 to 4000, is mapped onto the 3000-by-2000
    // box: half scale, shifted left 1000.
    group.childSpace = QRect(1000, 0, 6000, 4000);
    group.children.push_back(filledRect(QRect(1000, 0, 2000, 2000)));
    group.children.push_back(inner);
    // A member without a space of its own is drawn as placed.
    FloatingObject flat = inner;
    flat.childSpace = QRect();
    flat.frame = QRect(1000, 0, 6000, 4000);
    flat.children = {filledRect(QRect(0, 0, 10, 10))};
    // With no space of its own, the flat group's member is drawn at its raw (0, 0, 10, 10),
    // unscaled.
    group.children.push_back(flat);
    const struct
    {
        int rotation;
        QList<QRectF> expected;
    } cases[] = {
        {0, {{0, 0, 1000, 1000}, {2000, 1000, 500, 500}, {0, 0, 10, 10}}},
        {180 * 60000, {{2000, 1000, 1000, 1000}, {500, 500, 500, 500}, {2990, 1990, 10, 10}}}};
    for (const auto &c : cases) {
        group.rotation = c.rotation;
        PathCanvas canvas;
        ObjectPainter(&canvas, f.layout, f.layout->page(0)).paint(group, QRectF(0, 0, 3000, 2000));
        QCOMPARE(canvas.filled.size(), c.expected.size());
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            const QRectF got = canvas.filled[i].boundingRect();
            const QRectF want = c.expected[i];
            QVERIFY2(std::abs(got.left() - want.left()) < 0.5 &&
                         std::abs(got.top() - want.top()) < 0.5 &&
                         std::abs(got.width() - want.width()) < 0.5 &&
                         std::abs(got.height() - want.height()) < 0.5,
                     qPrintable(u"%1: %2 %3 %4 %5"_s.arg(i)
                                    .arg(got.left())
                                    .arg(got.top())
                                    .arg(got.width())
                                    .arg(got.height())));
        }
    }
}

// A drawing in a line of text (here of a text box) is drawn where the line
// puts it, as large as it is.
void LayoutTest::drawingsStandInTheLinesOfText()
{
    Fixture f;
    paragraph(f.main(), u"anchor"_s);
    f.layout->layoutAll();
    FloatingObject dot;
    dot.kind = FloatingObject::Kind::Shape;
    dot.geometry.preset = u"ellipse"_s;
    dot.fill = Qt::red;
    dot.size = QSize(600, 400);
    // The dot is registered so that an inline image format can refer to it by id.
    const int id = f.doc.addFloatingObject(dot);
    FloatingObject box;
    box.kind = FloatingObject::Kind::TextBox;
    box.fill = Qt::yellow;
    // Zero insets put the text at the box's edge, so the dot's position depends on the text alone.
    box.insets = QMargins();
    box.textBoxStory = f.doc.createStory(StoryKind::TextBox);
    QTextCursor c(f.doc.story(box.textBoxStory));
    c.insertText(u"ab"_s);
    QTextImageFormat inLine;
    inLine.setObjectType(QTextFormat::ImageObject);
    inLine.setWidth(600);
    inLine.setHeight(400);
    inLine.setProperty(ModelProperty::FloatingObjectId, id);
    c.insertText(QString(QChar::ObjectReplacementCharacter), inLine);
    PathCanvas canvas;
    ObjectPainter(&canvas, f.layout, f.layout->page(0)).paint(box, QRectF(1000, 1000, 4000, 2000));
    // The box's yellow is filled first, then the dot's red.
    QCOMPARE(canvas.fillColors, QList<QColor>({Qt::yellow, Qt::red}));
    const QRectF drawn = canvas.filled[1].boundingRect();
    QVERIFY2(std::abs(drawn.width() - 600) < 1 && std::abs(drawn.height() - 400) < 1,
             qPrintable(u"%1 %2"_s.arg(drawn.width()).arg(drawn.height())));
    // After the text, on the first line.
    QVERIFY(drawn.left() > 1000 && drawn.top() >= 1000 && drawn.bottom() < 1000 + 1000);
}

void LayoutTest::framedParagraphBordersTakeInTheFrame()
{
    // A boxed paragraph in a frame an inch high: the box takes in the whole
    // frame, not only the paragraph's line.
    Fixture f;
    paragraphs(f.main(), 2);
    // A frame an inch square holding "x". Its height is fixed, so the box must grow to the frame,
    // not shrink to the line.
    const FloatingObject frame = paragraphFrame(f, QSize(1440, 1440), u"x"_s);
    BorderLine line;
    line.style = QTextFrameFormat::BorderStyle_Solid;
    line.width = 20;
    line.space = 20;
    QTextBlockFormat box;
    for (int side : {ModelProperty::BorderTop, ModelProperty::BorderBottom,
                     ModelProperty::BorderLeft, ModelProperty::BorderRight})
        box.setProperty(side, line.toProperty());
    QTextCursor(f.doc.story(frame.textBoxStory)->begin()).mergeBlockFormat(box);
    f.doc.insertFloatingObject({MainStoryId, 0}, frame);
    f.layout->layoutAll();
    const LayoutPage &page = f.layout->page(0);
    QCOMPARE(int(page.objects.size()), 1);
    const QRectF rect = page.objects.front().rect;
    // The frame keeps its set 1440 height.
    QCOMPARE(rect.height(), 1440.0);
    PathCanvas canvas;
    ObjectPainter(&canvas, f.layout, page).paint(frame, rect);
    qreal lowest = -1;
    // Horizontal lines are those with no vertical change. The lowest is the box's bottom.
    for (const QLineF &l : std::as_const(canvas.lines)) {
        if (l.dy() == 0)
            lowest = std::max(lowest, l.y1());
    }
    // The bottom line sits within 25 twips of the frame's bottom, not under the paragraph's single
    // line.
    QVERIFY2(std::abs(lowest - rect.bottom()) < 25,
             qPrintable(QString::number(lowest - rect.bottom())));
}

void LayoutTest::chartScalesAreRoundNumbers_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // NaN marks an end left free. The expected scales run from 0–4.5 to 0–5 by 1, from 0–5 to 0–6
    // for room above, and from −3–7 to −4–8 by 2. 40–50 starts at zero, 0–60 by 10. Empty or NaN
    // data gives 0–1 by 0.2. Fixed ends are kept even when the minimum exceeds the maximum.
    QTest::addColumn<double>("fixedMinimum"); // NaN: none
    QTest::addColumn<double>("fixedMaximum");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    const double none = std::nan("");
    QTest::newRow("from zero") << 0.0 << 4.5 << none << none << 0.0 << 5.0 << 1.0;
    QTest::newRow("room above the top") << 0.0 << 5.0 << none << none << 0.0 << 6.0 << 1.0;
    QTest::newRow("below zero") << -3.0 << 7.0 << none << none << -4.0 << 8.0 << 2.0;
    QTest::newRow("all positive starts at zero")
        << 40.0 << 50.0 << none << none << 0.0 << 60.0 << 10.0;
    QTest::newRow("nothing") << 0.0 << 0.0 << none << none << 0.0 << 1.0 << 0.2;
    QTest::newRow("not a number") << none << none << none << none << 0.0 << 1.0 << 0.2;
    QTest::newRow("fixed ends") << 0.0 << 100.0 << 20.0 << 30.0 << 20.0 << 30.0 << 2.0;
    QTest::newRow("fixed ends the wrong way") << 0.0 << 1.0 << 5.0 << 2.0 << 5.0 << 5.2 << 0.2;
}

void LayoutTest::chartScalesAreRoundNumbers()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, fixedMinimum);
    QFETCH(double, fixedMaximum);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    // NaN becomes nullopt, so scale sees an end as fixed only when the row gives one.
    auto fixed = [](double v) { return std::isnan(v) ? std::nullopt : std::optional<double>(v); };
    const ChartPainter::Scale s =
        ChartPainter::scale(low, high, fixed(fixedMinimum), fixed(fixedMaximum));
    QCOMPARE(s.minimum, minimum);
    // The maximum and step are compared within 1e-9, since they come from floating-point
    // arithmetic. The minimum is compared exactly.
    QVERIFY2(std::abs(s.maximum - maximum) < 1e-9, qPrintable(QString::number(s.maximum)));
    QVERIFY2(std::abs(s.step - step) < 1e-9, qPrintable(QString::number(s.step)));
}

// Stacked columns stand one on another in proportion to their values;
// pie slices turn clockwise from the top in proportion to theirs.
void LayoutTest::chartsDrawTheirValues()
{
    Chart chart;
    // Invalid colours leave the background and border unpainted. Every rect that is not red is
    // counted as blue below, so nothing else may be filled as a rect.
    chart.background = QColor();
    chart.border = QColor();
    Chart::Plot columns;
    columns.grouping = Chart::Grouping::Stacked;
    columns.series = {
        {u"a"_s, {u"x"_s, u"y"_s}, {1, 2}, {}, Qt::red, {}, true, false, 0, {}},
        {u"b"_s, {u"x"_s, u"y"_s}, {3, std::nan("")}, {}, Qt::blue, {}, true, false, 0, {}}};
    chart.plots = {columns};
    chart.categoryAxis.shown = false;
    chart.valueAxis.shown = false;
    PathCanvas canvas;
    ChartPainter(&canvas, chart).paint(QRectF(0, 0, 6000, 4000));
    QList<QRectF> red, blue;
    for (const auto &[rect, color] : std::as_const(canvas.rects))
        (color == Qt::red ? red : blue).append(rect);
    QCOMPARE(red.size(), 2);
    QCOMPARE(blue.size(), 1); // no value, no column
    // Blue's 3 stands on red's 1: three times as tall, with its bottom at red's top.
    QVERIFY(std::abs(blue[0].height() - 3 * red[0].height()) < 1);
    QVERIFY(std::abs(blue[0].bottom() - red[0].top()) < 1);
    QVERIFY(std::abs(red[1].height() - 2 * red[0].height()) < 1);
    // The second category's column stands to the right of the first.
    QVERIFY(red[1].left() > red[0].right());

    Chart pie;
    pie.background = QColor();
    pie.border = QColor();
    Chart::Plot slices;
    slices.kind = Chart::Kind::Pie;
    slices.varyColors = true;
    // Two values, 1 and 3, are a quarter and three quarters of the pie. With varyColors they take
    // green and yellow.
    slices.series = {
        {u"s"_s, {}, {1, 3}, {}, QColor(), {Qt::green, Qt::yellow}, true, false, 0, {}}};
    pie.plots = {slices};
    PathCanvas round;
    const QRectF box(0, 0, 4000, 4000);
    ChartPainter(&round, pie).paint(box);
    QCOMPARE(round.filled.size(), 2);
    QCOMPARE(round.fillColors[0], QColor(Qt::green));
    // The first quarter: the top right.
    const QRectF first = round.filled[0].boundingRect();
    // The first quarter, starting at the top and turning clockwise, lies right of and above the
    // centre.
    QVERIFY(first.left() >= box.center().x() - 1 && first.bottom() <= box.center().y() + 1);
    // The three-quarter slice spans more than 1.9 times the quarter's width.
    QVERIFY(round.filled[1].boundingRect().width() > 1.9 * first.width());

    // The first slice stands out by a fifth of the radius: it leaves the
    // centre, the other stays on it, and the pie shrinks to keep both in.
    slices.series[0].pointExplosions = {20, -1};
    pie.plots = {slices};
    PathCanvas exploded;
    ChartPainter(&exploded, pie).paint(box);
    const QRectF out = exploded.filled[0].boundingRect();
    const QRectF rest = exploded.filled[1].boundingRect();
    QVERIFY(out.left() > box.center().x() + 50 && out.bottom() < box.center().y() - 50);
    QVERIFY(QLineF(rest.center(), box.center()).length() < 1);
    // The rest is scaled to 1/1.2 of its size so that both slices fit. For a 4000 width that is
    // about 3333.
    QVERIFY(std::abs(rest.width() * 1.2 - round.filled[1].boundingRect().width()) < 20);
}

// QTEST_MAIN supplies main, which builds the application object and runs LayoutTest. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
