/*
 * Drives a visible RichEditControl with simulated mouse and keyboard input and checks the
 * resulting document, layout and view state. Each test builds its own Window, which shows, focuses
 * and activates the control so that events reach a real viewport. The fill helper adds wrapping
 * paragraphs to the main story, and Window::at turns a text position into a viewport point while
 * moving the caret there. Tests call layoutAll before reading page geometry or converting
 * positions to points. The screenshots test writes PNG files into the directory that outputDir
 * returns.
 */
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/layout/StoryBox.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QToolTip>

using namespace richedit;

namespace {

// Returns the directory named by the environment variable, or the system temp path if it is unset,
// and creates it on every call so that saving never fails for a missing folder.
QString outputDir()
{
    const QString dir = qEnvironmentVariable("MARLIX_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

// The first paragraph goes into the story's existing empty block, so the story ends up with
// exactly `paragraphs` blocks. Each paragraph's text is repeated three times so that it wraps over
// several lines.
void fill(RichEditControl &c, int paragraphs)
{
    QTextCursor cur(c.document()->mainStory());
    for (int i = 0; i < paragraphs; ++i) {
        if (i)
            cur.insertBlock();
        cur.insertText(QStringLiteral("Paragraph %1 with some words that wrap across the line "
                                      "and fill the page as a letter would do it. ")
                           .arg(i)
                           .repeated(3));
    }
    // Clears the modified flag so each test starts from a clean document even after this setup
    // typing.
    c.document()->setModified(false);
}

// Per-test fixture that holds one control of a fixed size, so point geometry is the same on every
// run.
struct Window
{
    RichEditControl control;
    Window()
    {
        control.resize(900, 700);
        control.show();
        control.setFocus();
        // Waits for exposure and makes the control the active window; otherwise later key clicks
        // could miss it.
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QApplication::setActiveWindow(&control);
    }
    // Sets the caret before reading the point, so the point reflects the view after that caret
    // change.
    QPoint at(int position)
    {
        QTextCursor c(control.document()->mainStory());
        c.setPosition(position);
        control.setTextCursor(c);
        return control.viewportPointOf(position).toPoint();
    }
    // Because at also moves the caret to the position, a click that lands exactly on it leaves the
    // caret at the same position.
    void click(int position, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(control.viewport(), Qt::LeftButton, mods, at(position));
    }
};

} // namespace

// QTEST_MAIN runs each private slot as a test; the _data slot supplies rows for the test with the
// matching name.
class ViewTest : public QObject
{
    Q_OBJECT
private slots:
    void typingAndUndoBackToClean();
    void secondRangeIsFormattedWithTheFirst();
    void caretMovesIntoTable();
    void typingInHeaderReachesEveryPage();
    void textBoxIsEditedInPlace();
    void footnoteIsEditedAtTheFootOfItsPage();
    void viewsKeepTheirOwnZoom();
    void zoomedClickPutsCaretUnderMouse_data();
    void zoomedClickPutsCaretUnderMouse();
    void overwriteReplacesCharacters();
    void commentShowsOverItsText();
    void rulerDragsChangeMarginsAndIndents();
    void screenshots();
};

void ViewTest::typingAndUndoBackToClean()
{
    Window w;
    // The spy expects modifiedChanged to fire only on the clean-to-dirty transition, not once per
    // typed character.
    QSignalSpy spy(&w.control, &RichEditControl::modifiedChanged);
    QTest::keyClicks(&w.control, QStringLiteral("Hello"));
    QCOMPARE(w.control.document()->mainStory()->toPlainText(), QStringLiteral("Hello"));
    QVERIFY(w.control.isModified());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    // Typing may produce several undo steps, so this undoes at most five times and stops as soon
    // as the document is clean again.
    for (int i = 0; i < 5 && w.control.isModified(); ++i)
        w.control.undo();
    QVERIFY(!w.control.isModified());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(w.control.document()->mainStory()->toPlainText(), QString());
}

void ViewTest::secondRangeIsFormattedWithTheFirst()
{
    Window w;
    QTextCursor(w.control.document()->mainStory())
        .insertText(QStringLiteral("alpha beta gamma delta epsilon"));
    // Layout must exist before text positions can be mapped to viewport points.
    w.control.layout()->layoutAll();
    // First range by dragging over "alpha", the second with Ctrl over "gamma".
    const QPoint a0 = w.at(0);
    // In "alpha beta gamma delta epsilon", alpha covers 0 to 5 and gamma covers 11 to 16.
    const QPoint a1 = w.at(5);
    QTest::mousePress(w.control.viewport(), Qt::LeftButton, {}, a0);
    QTest::mouseMove(w.control.viewport(), a1);
    QTest::mouseRelease(w.control.viewport(), Qt::LeftButton, {}, a1);
    // Uses viewportPointOf instead of at so the caret is left alone and the first range survives
    // until the Ctrl drag adds the second one.
    const QPoint g0 = w.control.viewportPointOf(11).toPoint();
    const QPoint g1 = w.control.viewportPointOf(16).toPoint();
    QTest::mousePress(w.control.viewport(), Qt::LeftButton, Qt::ControlModifier, g0);
    QTest::mouseMove(w.control.viewport(), g1);
    QTest::mouseRelease(w.control.viewport(), Qt::LeftButton, Qt::ControlModifier, g1);
    const QList<QTextCursor> ranges = w.control.selectionCursors();
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(ranges[0].selectedText(), QStringLiteral("alpha"));
    QCOMPARE(ranges[1].selectedText(), QStringLiteral("gamma"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // A single merge applies bold to every selected range at once.
    w.control.editor()->mergeCharFormat(bold, QStringLiteral("Bold"));
    QTextDocument *doc = w.control.document()->mainStory();
    auto boldAt = [doc](int pos) {
        QTextCursor c(doc);
        c.setPosition(pos);
        return c.charFormat().fontWeight() == QFont::Bold;
    };
    // A cursor's charFormat comes from the character before its position: 3 falls inside alpha, 14
    // inside gamma, and 8 inside the unselected beta.
    QVERIFY(boldAt(3));
    QVERIFY(boldAt(14));
    QVERIFY(!boldAt(8));
    // The document model keeps both ranges, not just the view.
    QCOMPARE(w.control.document()->selections().size(), 2);
}

void ViewTest::caretMovesIntoTable()
{
    Window w;
    QTextCursor c(w.control.document()->mainStory());
    c.insertText(QStringLiteral("Above the table"));
    c.insertBlock();
    QTextTable *t = c.insertTable(2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("one"));
    // Places the caret on the first line, which is outside the table.
    w.click(3);
    QVERIFY(!w.control.isSelectionInTable());
    QSignalSpy spy(&w.control, &RichEditControl::selectionChanged);
    QTest::keyClick(&w.control, Qt::Key_Down);
    QTest::keyClick(&w.control, Qt::Key_Down);
    QVERIFY(w.control.isSelectionInTable());
    QVERIFY(w.control.document()->isSelectionInTable());
    // Each caret move emits at least one selectionChanged, so only a lower bound is checked.
    QVERIFY(spy.count() >= 2);
    // Tab walks the cells and adds a row after the last one.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&w.control, Qt::Key_Tab);
    // Starting from the first cell, three Tabs reach the last cell of the 2×2 table and the fourth
    // appends a row, giving 3 rows.
    QCOMPARE(t->rows(), 3);
}

void ViewTest::typingInHeaderReachesEveryPage()
{
    Window w;
    // Forty paragraphs produce at least three pages, so the header can be checked on more than one
    // page.
    fill(w.control, 40);
    w.control.layout()->layoutAll();
    QVERIFY(w.control.layout()->laidOutPageCount() >= 3);
    QVERIFY(!w.control.isSelectionInHeaderOrFooter());
    const int page0Top = w.at(0).y();
    // The header area lies above the body's first line.
    const QPoint inHeader(w.control.viewport()->width() / 2,
                          page0Top - int(40 * w.control.scale() * 15));
    // A double-click in the header area switches editing from the body to the header story.
    QTest::mouseDClick(w.control.viewport(), Qt::LeftButton, {}, inHeader);
    QVERIFY(w.control.isSelectionInHeaderOrFooter());
    QTest::keyClicks(&w.control, QStringLiteral("Report"));
    // activeStory is the id of the story now being edited; typed text lands there and not in the
    // main story.
    const int story = w.control.activeStory();
    QCOMPARE(w.control.document()->story(story)->toPlainText(), QStringLiteral("Report"));
    QCOMPARE(w.control.document()->mainStory()->toPlainText().contains(QStringLiteral("Report")),
             false);
    PaginatedLayout *layout = w.control.layout();
    layout->layoutAll();
    // Every laid-out page must refer to the same header story and show its text in the header box.
    for (int i = 0; i < layout->laidOutPageCount(); ++i) {
        const LayoutPage &p = layout->page(i);
        QCOMPARE(p.headerStory, story);
        QCOMPARE(layout->storyBox(p.headerStory, p.setup.textWidth(), p)->text(),
                 QStringLiteral("Report"));
    }
    // Escape leaves header editing and returns to the body.
    QTest::keyClick(&w.control, Qt::Key_Escape);
    QVERIFY(!w.control.isSelectionInHeaderOrFooter());
}

void ViewTest::textBoxIsEditedInPlace()
{
    Window w;
    fill(w.control, 3);
    RichEditDocument *doc = w.control.document();
    FloatingObject box;
    box.kind = FloatingObject::Kind::TextBox;
    // The story id is stored in the local copy before insertion, so the test can later compare
    // against it.
    box.textBoxStory = doc->createStory(StoryKind::TextBox);
    box.size = QSize(2880, 1440);
    box.horizontalRelativeTo = HorizontalRelativeTo::Margin;
    box.horizontalAlignment = HorizontalAlignment::Right;
    doc->insertFloatingObject({MainStoryId, 0}, box);
    w.control.layout()->layoutAll();
    // Captures a body point first, so the test has somewhere to double-click to return to the main
    // text.
    const QPoint body = w.at(20);
    const PlacedObject placed = w.control.layout()->page(0).objects.front();
    // The placed rectangle is in page coordinates; viewportPointOnPage converts its centre into a
    // point on the viewport.
    const QPoint inside = w.control.viewportPointOnPage(0, placed.rect.center()).toPoint();
    QTest::mouseDClick(w.control.viewport(), Qt::LeftButton, {}, inside);
    QCOMPARE(w.control.activeStory(), box.textBoxStory);
    QVERIFY(!w.control.isSelectionInHeaderOrFooter());
    QTest::keyClicks(&w.control, QStringLiteral("Note"));
    QCOMPARE(doc->story(box.textBoxStory)->toPlainText(), QStringLiteral("Note"));
    QVERIFY(!doc->mainStory()->toPlainText().contains(QStringLiteral("Note")));
    // A double-click in the body goes back to the main text.
    QTest::mouseDClick(w.control.viewport(), Qt::LeftButton, {}, body);
    QCOMPARE(w.control.activeStory(), MainStoryId);
}

void ViewTest::footnoteIsEditedAtTheFootOfItsPage()
{
    Window w;
    fill(w.control, 3);
    RichEditDocument *doc = w.control.document();
    const int note = doc->createStory(StoryKind::Footnote);
    QTextCursor(doc->story(note)).insertText(QStringLiteral("1 Source."));
    QTextCharFormat mark;
    // The NoteStory property on the mark's format links the inserted "1" to the footnote story.
    mark.setProperty(ModelProperty::NoteStory, note);
    QTextCursor(doc->mainStory()).insertText(QStringLiteral("1"), mark);
    PaginatedLayout *layout = w.control.layout();
    layout->layoutAll();
    const QPoint body = w.at(20);
    // Exactly one note must be placed on the first page, the page that holds its mark.
    const std::vector<PaginatedLayout::NotePlace> places = layout->notePlaces(layout->page(0));
    QCOMPARE(places.size(), std::size_t(1));
    const qreal before = layout->page(0).footnoteHeight;
    // The point lies 400 page units right of the note's origin and halfway down its box.
    const QPointF inNote = places.front().origin + QPointF(400, places.front().box->height() / 2);
    QTest::mouseDClick(w.control.viewport(), Qt::LeftButton, {},
                       w.control.viewportPointOnPage(0, inNote).toPoint());
    QCOMPARE(w.control.activeStory(), note);
    // Typed at the end of the note; a longer note takes more of the page.
    QTest::keyClick(&w.control, Qt::Key_Return);
    QTest::keyClicks(&w.control, QStringLiteral("More"));
    // Return adds a new paragraph inside the note, which toPlainText shows as a newline.
    QCOMPARE(doc->story(note)->toPlainText(), QStringLiteral("1 Source.\nMore"));
    // The layout is rebuilt before footnoteHeight is read, so the longer note is measured.
    layout->layoutAll();
    QVERIFY(layout->page(0).footnoteHeight > before);
    QVERIFY(!doc->mainStory()->toPlainText().contains(QStringLiteral("More")));
    QTest::mouseDClick(w.control.viewport(), Qt::LeftButton, {}, body);
    QCOMPARE(w.control.activeStory(), MainStoryId);
}

void ViewTest::viewsKeepTheirOwnZoom()
{
    Window w;
    // Print layout starts at 1.1, while draft and simple start at 1.0.
    QCOMPARE(w.control.activeView()->zoomFactor(), 1.1f);
    w.control.activeView()->setZoomFactor(1.5f);
    w.control.setActiveViewType(ViewType::Draft);
    QCOMPARE(w.control.activeView()->zoomFactor(), 1.0f);
    w.control.zoomOut();
    w.control.zoomOut();
    // Two zoom-out steps take draft from 1.0 to 0.8 without affecting the print layout view.
    QCOMPARE(w.control.activeView()->zoomFactor(), 0.8f);
    w.control.setActiveViewType(ViewType::Simple);
    QCOMPARE(w.control.activeView()->zoomFactor(), 1.0f);
    w.control.setActiveViewType(ViewType::PrintLayout);
    // Switching back restores 1.5, which shows that each view keeps its own factor.
    QCOMPARE(w.control.activeView()->zoomFactor(), 1.5f);
    QCOMPARE(w.control.view(ViewType::Draft)->zoomFactor(), 0.8f);
    // Limits: 10 % and 500 %.
    for (int i = 0; i < 60; ++i)
        w.control.zoomIn();
    QCOMPARE(w.control.activeView()->zoomFactor(), 5.0f);
    for (int i = 0; i < 60; ++i)
        w.control.zoomOut();
    QCOMPARE(w.control.activeView()->zoomFactor(), 0.1f);
}

void ViewTest::zoomedClickPutsCaretUnderMouse_data()
{
    // Covers a factor below the default, the print default of 1.1, and one well above it.
    QTest::addColumn<float>("zoom");
    QTest::newRow("50 %") << 0.5f;
    QTest::newRow("110 %") << 1.1f;
    QTest::newRow("300 %") << 3.0f;
}

void ViewTest::zoomedClickPutsCaretUnderMouse()
{
    QFETCH(float, zoom);
    Window w;
    fill(w.control, 12);
    w.control.activeView()->setZoomFactor(zoom);
    // Relayout after the zoom change, so the points that at returns match the zoomed geometry.
    w.control.layout()->layoutAll();
    for (int pos : {7, 180, 455}) {
        const QPoint p = w.at(pos);
        // One step right changes the caret to pos + 1, so the click that follows must move it back
        // to prove the hit test works.
        QTest::keyClick(&w.control, Qt::Key_Right); // move away without scrolling
        QCOMPARE(w.control.textCursor().position(), pos + 1);
        QTest::mouseClick(w.control.viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(w.control.textCursor().position(), pos);
    }
}

void ViewTest::overwriteReplacesCharacters()
{
    Window w;
    QTest::keyClicks(&w.control, QStringLiteral("abcdef"));
    QTest::keyClick(&w.control, Qt::Key_Home);
    QSignalSpy spy(&w.control, &RichEditControl::overwriteModeChanged);
    // Insert switches overwrite mode on and emits overwriteModeChanged exactly once.
    QTest::keyClick(&w.control, Qt::Key_Insert);
    QVERIFY(w.control.overwriteMode());
    QCOMPARE(spy.count(), 1);
    // In overwrite mode "XY" replaces "ab", giving "XYcdef".
    QTest::keyClicks(&w.control, QStringLiteral("XY"));
    QCOMPARE(w.control.document()->mainStory()->toPlainText(), QStringLiteral("XYcdef"));
    QTest::keyClick(&w.control, Qt::Key_End);
    // At the end there is nothing left to replace, so the character is appended.
    QTest::keyClicks(&w.control, QStringLiteral("!"));
    QCOMPARE(w.control.document()->mainStory()->toPlainText(), QStringLiteral("XYcdef!"));
}

void ViewTest::commentShowsOverItsText()
{
    Window w;
    fill(w.control, 2);
    RichEditDocument *doc = w.control.document();
    Comment comment;
    comment.author = QStringLiteral("Ann");
    comment.story = doc->createStory(StoryKind::Comment);
    QTextCursor(doc->story(comment.story)).insertText(QStringLiteral("Say more <here>."));
    // The comment is anchored to positions 10 to 20 of the main story.
    doc->addComment(comment, {MainStoryId, 10, 20});
    w.control.layout()->layoutAll();
    auto ask = [&](int position) {
        // The small offset puts the point inside a glyph instead of on a character boundary.
        const QPoint p = w.control.viewportPointOf(position).toPoint() + QPoint(2, 2);
        QHelpEvent help(QEvent::ToolTip, p, w.control.viewport()->mapToGlobal(p));
        QApplication::sendEvent(w.control.viewport(), &help);
    };
    ask(15);
    QVERIFY(QToolTip::isVisible());
    // The author is shown in bold, and angle brackets in the comment text are escaped as entities.
    QCOMPARE(QToolTip::text(), QStringLiteral("<b>Ann</b>: Say more &lt;here&gt;."));
    ask(60);
    // Position 60 lies outside the commented range; the check is polled because the tooltip need
    // not hide at once.
    QTRY_VERIFY(!QToolTip::isVisible());
}

void ViewTest::rulerDragsChangeMarginsAndIndents()
{
    Window w;
    fill(w.control, 2);
    // Moves the caret into the first paragraph so that the ruler shows its section and indents and
    // the indent change applies there.
    w.at(5);
    Ruler *horizontal = nullptr;
    for (Ruler *r : w.control.findChildren<Ruler *>()) {
        // The horizontal ruler is the one whose size hint is wider than it is tall.
        if (r->sizeHint().width() > r->sizeHint().height())
            horizontal = r;
    }
    QVERIFY(horizontal && horizontal->model().valid);
    QCOMPARE(horizontal->model().marginStart, 1800);
    // Emitting the signal stands in for the end of a drag on the left margin handle.
    emit horizontal->handleMoved(RulerHandle::MarginStart, 2880);
    QCOMPARE(w.control.document()->sectionProperties(0).margins.left, 2880);
    // The indent handle is measured from the same origin as the margin, so 2880 + 720 becomes an
    // indent of 720 from the new margin.
    emit horizontal->handleMoved(RulerHandle::LeftIndent, 2880 + 720);
    QCOMPARE(w.control.textCursor().blockFormat().leftMargin(), 720.0);
    QVERIFY(w.control.isModified());
    // The undos run in reverse order, first the indent and then the margin, and leave the document
    // clean again.
    w.control.undo();
    QCOMPARE(w.control.textCursor().blockFormat().leftMargin(), 0.0);
    w.control.undo();
    QCOMPARE(w.control.document()->sectionProperties(0).margins.left, 1800);
    QVERIFY(!w.control.isModified());
}

void ViewTest::screenshots()
{
    Window w;
    w.control.resize(1100, 800);
    fill(w.control, 30);
    // Adds an odd-page header to section 0 so that it appears in the images.
    const int header =
        w.control.document()->ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    w.control.document()->insertText({header, 0}, QStringLiteral("Quarterly report"));
    QTextCursor c(w.control.document()->mainStory());
    c.movePosition(QTextCursor::Start);
    // Selecting the first word makes the selection highlight appear in every image.
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    w.control.setTextCursor(c);
    const struct
    {
        ViewType type;
        const char *name;
    } views[] = {
        {ViewType::PrintLayout, "print"}, {ViewType::Draft, "draft"}, {ViewType::Simple, "simple"}};
    for (const auto &v : views) {
        w.control.setActiveViewType(v.type);
        for (float zoom : {0.6f, 1.5f}) {
            w.control.activeView()->setZoomFactor(zoom);
            // The short wait lets pending repaints finish before the grab.
            QTest::qWait(20);
            const QString file = QStringLiteral("%1/view-%2-%3.png")
                                     .arg(outputDir(), QLatin1String(v.name))
                                     .arg(int(zoom * 100));
            QVERIFY(w.control.grab().save(file));
        }
    }
}

// Creates the QApplication that the widgets need and runs every test slot.
QTEST_MAIN(ViewTest)
#include "tst_view.moc"
