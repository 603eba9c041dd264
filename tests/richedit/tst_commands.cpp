/*
 * Drives the rich-edit commands end to end, as a user would. Each test builds a RichEditControl,
 * fills its document, sets selections or a caret, then triggers commands by their registered names
 * from CommandRegistry and checks text, formats, section properties and the undo stack. Commands
 * that open dialogs get their answers queued in advance on a ScriptedUiHost, which also records
 * the questions and messages it was shown. The helpers refresh command state through
 * CommandRefresher before a run, and compare whole-story snapshots so that an undo can be checked
 * to restore every run and paragraph format exactly. Several tests save to DOCX and reopen through
 * DocumentFile to check what survives the round trip.
 */
#include "formats/DocumentFile.h"
#include "formats/FormatRegistry.h"
#include "platform/Exception.h"
#include "platform/ScriptedUiHost.h"
#include "richedit/commands/CommandRefresher.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/commands/RichEditCommand.h"
#include "richedit/dialogs/BookmarkDialog.h"
#include "richedit/dialogs/HyperlinkDialog.h"
#include "richedit/edit/SelectionFormat.h"
#include "richedit/edit/TableEditor.h"
#include "richedit/edit/TextSearch.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/Units.h"
#include "richedit/view/RichEditControl.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <memory>

using namespace richedit;

namespace {

// Creates a new command object by its registered class name, with no parent; ownership passes to
// the returned pointer. An unknown name yields null, which everyDesignClassIsMadeWithItsCaption
// checks for. Because each call makes a separate object, a command created before a change reports
// its enabled and checked state only after a refresh.
std::unique_ptr<RichEditCommand> command(const QString &name)
{
    return std::unique_ptr<RichEditCommand>(CommandRegistry::instance().create(name, nullptr));
}

// Runs a command as a ribbon click does: with its state refreshed first.
void run(const QString &name, const QVariant &value = QVariant())
{
    auto c = command(name);
    QVERIFY2(c, qPrintable(name));
    // State is refreshed explicitly rather than waited for. isEnabled reflects the editor only
    // once the refresher has run, and a stale disabled state would fail the check below for a
    // command that should work.
    CommandRefresher::instance()->refreshNow();
    QVERIFY2(c->isEnabled(), qPrintable(name));
    // Only a valid value is set. Toggle commands therefore run with no "value" property at all,
    // while ChangeFontSize, ChangeFontName and the colour commands receive theirs before trigger.
    if (value.isValid())
        c->setProperty("value", value);
    c->trigger();
}

// QTextCursor::charFormat gives the format of the character before the cursor, so the cursor goes
// one past position to read the character at position itself. For example, position 6 in the
// sample reads the 'b' of "beta". The const_cast only satisfies the cursor constructor; nothing is
// written through it.
QTextCharFormat formatAt(const QTextDocument *story, int position)
{
    QTextCursor c(const_cast<QTextDocument *>(story));
    c.setPosition(position + 1);
    return c.charFormat();
}

// Every run's text and format, and every paragraph's format: what an undo
// must bring back exactly.
QString snapshot(const QTextDocument *story)
{
    // QDebug streams straight into out. The result is only ever compared for equality between two
    // snapshots and is never parsed.
    QString out;
    QDebug stream(&out);
    for (QTextBlock b = story->begin(); b.isValid(); b = b.next()) {
        stream << b.blockFormat().properties();
        for (auto it = b.begin(); !it.atEnd(); ++it)
            stream << it.fragment().text() << it.fragment().charFormat().properties();
    }
    return out;
}

// Offsets in the sample: "alpha" 0–4, "beta" 6–9, "gamma" 11–15, "delta" 17–21, total length 22.
// The row tables and probe positions below count on these offsets.
const QString sample = QStringLiteral("alpha beta gamma delta");

} // namespace

// Each private slot is one QtTest case. A slot with the _data suffix supplies rows to the slot of
// the same name, which runs once per row and fetches that row's columns.
class CommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void everyDesignClassIsMadeWithItsCaption();
    // Data slots are declared just before the test they feed, as QtTest pairs them by name.
    void commandFamilies_data();
    void commandFamilies();
    void fontSizeRefusesWhatIsNoSize_data();
    void fontSizeRefusesWhatIsNoSize();
    void caretInWordOrBeforeTyping();
    void listsToggleAndIndentByLevel();
    void typingUndoesWordByWord();
    void keyChordsRunTheirCommands_data();
    void keyChordsRunTheirCommands();
    void selectionsComeInDocumentOrder();
    void sectionCommands_data();
    void sectionCommands();
    void breaksAndFields();
    void headersAndFootersFromTheRibbon();
    void searchFinds_data();
    void searchFinds();
    void findAndReplaceDialog();
    void insertPictureTextBoxAndTable();
    void fontDialog();
    void paragraphDialog();
    void pageSetupDialog();
    void pageSetupRefusesWhatDoesNotFit_data();
    void pageSetupRefusesWhatDoesNotFit();
    void bookmarkDialog();
    void hyperlinkDialog();
    void editStyleDialog();
    void whatTheDialogsSetRoundTrips();
    void stateFollowsTheEditorOncePerTurn();
    void saveAsThenOpenRoundTrips();
    void cancelledDialogsChangeNothing();
    void openingSaysWhatIsShownInPart();
    void failedSaveKeepsDocumentModified();
    void viewAndRulerCommandsAreChecked();
    void hiddenTextShowsWithTheMarks();
    void tableCommands();
    void outlineLevelsAndCaptions();
    void floatingObjectCommands();
};

// Checks that every action class in the design file creates a command with a caption of its own
// and a tool tip. Also checks that enough of them, including the listed Home tab commands, are
// reported built by the registry.
void CommandsTest::everyDesignClassIsMadeWithItsCaption()
{
    // The path comes from the MARLIX_DESIGN_FILE macro supplied to the build.
    QFile file(QStringLiteral(MARLIX_DESIGN_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray actions =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("actions")).toArray();
    // Pins the size of the design file's action list, so adding or removing an action there means
    // updating this count.
    QCOMPARE(actions.size(), 171);
    int built = 0;
    for (const QJsonValue &action : actions) {
        const QString name = action.toObject().value(QLatin1String("class")).toString();
        auto c = command(name);
        QVERIFY2(c, qPrintable(name));
        // A caption of its own, not the class name in words ("Toggle Font
        // Subscript"); a short name may be its natural caption ("Select All").
        QVERIFY2(!c->text().isEmpty(), qPrintable(name));
        // Capital letters count the words of the class name. "ToggleFontSubscript" has 3, so its
        // caption with spaces removed must not equal the name. "SelectAll" has 2 and may be
        // captioned "Select All".
        const qsizetype words = name.count(QRegularExpression(QStringLiteral("[A-Z]")));
        QVERIFY2(words < 3 || QString(c->text()).remove(QLatin1Char(' ')) != name,
                 qPrintable(name));
        QVERIFY2(!c->toolTip().isEmpty(), qPrintable(name));
        // The bool adds as 0 or 1, counting the classes the registry reports as built.
        built += CommandRegistry::instance().isBuilt(name);
    }
    // Every Home tab command but the dialogs and search works.
    for (const char *name : {"ToggleFontBold", "ChangeFontName", "ChangeFontSize", "TextHighlight",
                             "ToggleBulletedList", "ToggleShowWhitespace",
                             "SetDoubleParagraphSpacing", "TextLowerCase", "PasteSelection"})
        QVERIFY2(CommandRegistry::instance().isBuilt(QLatin1String(name)), name);
    // At least 45 of the 171 must be reported built; the names listed above must be among them.
    QVERIFY(built >= 45);
    // An unregistered name gives null rather than some fallback command.
    QVERIFY(!command(QStringLiteral("NoSuchCommand")));
}

// Each row: a command on "alpha beta gamma delta" with the given ranges
// selected (in the order given, in the main text or a header), the aspect
// that must change at the probed positions and not at the others, the
// command's checked state afterwards, and the whole change undone in one step.
void CommandsTest::commandFamilies_data()
{
    // Probe positions in changed and unchanged are single offsets read with formatAt, so each
    // names one character or, for paragraph aspects, the paragraph holding it.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("inHeader");
    QTest::addColumn<QList<int>>("ranges"); // start, end pairs
    QTest::addColumn<int>("aspect");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<QList<int>>("unchanged");
    QTest::addColumn<bool>("checked");

    using F = SelectionFormat;
    // Gamma is listed before alpha, so the command must handle selections not given in document
    // order. alphaGamma probes two letters inside each selected word; beta probes the unselected
    // word between them.
    const QList<int> twoOutOfOrder{11, 16, 0, 5}; // "gamma", then "alpha"
    const QList<int> alphaGamma{0, 2, 11, 13};
    const QList<int> beta{6};
    QTest::newRow("bold, two ranges out of order")
        << "ToggleFontBold" << QVariant() << false << twoOutOfOrder << int(F::Bold)
        << QVariant(true) << alphaGamma << beta << true;
    // The sample is inserted at the start of the header story, so the same offsets apply there.
    // {6,10} is "beta"; the 'a' at 0 and the 'g' at 12 must stay unbold.
    QTest::newRow("bold in a header")
        << "ToggleFontBold" << QVariant() << true << QList<int>{6, 10} << int(F::Bold)
        << QVariant(true) << QList<int>{6, 9} << QList<int>{0, 12} << true;
    // Italic probes the first and last letters of "alpha" (0 and 4) to show the whole selected
    // word changes.
    QTest::newRow("italic") << "ToggleFontItalic" << QVariant() << false << QList<int>{0, 5}
                            << int(F::Italic) << QVariant(true) << QList<int>{0, 4} << beta << true;
    QTest::newRow("underline") << "ToggleFontUnderline" << QVariant() << false << QList<int>{0, 5}
                               << int(F::Underline) << QVariant(true) << QList<int>{0} << beta
                               << true;
    QTest::newRow("double underline")
        << "ToggleFontDoubleUnderline" << QVariant() << false << twoOutOfOrder
        << int(F::DoubleUnderline) << QVariant(true) << alphaGamma << beta << true;
    QTest::newRow("strikeout") << "ToggleFontStrikeout" << QVariant() << false << QList<int>{0, 5}
                               << int(F::StrikeOut) << QVariant(true) << QList<int>{0} << beta
                               << true;
    QTest::newRow("double strikeout")
        << "ToggleFontDoubleStrikeout" << QVariant() << false << QList<int>{0, 5}
        << int(F::DoubleStrikeOut) << QVariant(true) << QList<int>{0} << beta << true;
    QTest::newRow("subscript") << "ToggleFontSubscript" << QVariant() << false << QList<int>{0, 5}
                               << int(F::Subscript) << QVariant(true) << QList<int>{0} << beta
                               << true;
    QTest::newRow("superscript in a header")
        << "ToggleFontSuperscript" << QVariant() << true << QList<int>{0, 5} << int(F::Superscript)
        << QVariant(true) << QList<int>{0} << beta << true;
    // Grow and shrink step from the default 11 pt to 12 and 10 pt. They are not toggles, so their
    // checked column is false.
    QTest::newRow("grow") << "IncreaseFontSize" << QVariant() << false << twoOutOfOrder
                          << int(F::FontSize) << QVariant(12.0) << alphaGamma << beta << false;
    QTest::newRow("shrink") << "DecreaseFontSize" << QVariant() << false << QList<int>{0, 5}
                            << int(F::FontSize) << QVariant(10.0) << QList<int>{0} << beta << false;
    // The size arrives as the string "13.5", and the half point must be kept.
    QTest::newRow("font size typed")
        << "ChangeFontSize" << QVariant(QStringLiteral("13.5")) << false << twoOutOfOrder
        << int(F::FontSize) << QVariant(13.5) << alphaGamma << beta << false;
    // A family that is not installed is still stored under the name given.
    QTest::newRow("font not installed")
        << "ChangeFontName" << QVariant(QStringLiteral("Nowhere Sans")) << false << QList<int>{0, 5}
        << int(F::FontFamily) << QVariant(QStringLiteral("Nowhere Sans")) << QList<int>{0} << beta
        << false;
    QTest::newRow("font colour") << "ChangeFontColor" << QVariant(QColor(Qt::blue)) << false
                                 << twoOutOfOrder << int(F::FontColor) << QVariant(QColor(Qt::blue))
                                 << alphaGamma << beta << false;
    // Highlight is also run in a header, to show character commands reach stories other than the
    // main text.
    QTest::newRow("highlight in a header")
        << "TextHighlight" << QVariant(QColor(Qt::yellow)) << true << QList<int>{0, 5}
        << int(F::Highlight) << QVariant(QColor(Qt::yellow)) << QList<int>{0} << beta << false;
    // Paragraph aspects are read per block. The sample is a single paragraph, so positions 0 and
    // 20 read the same block and there is no unchanged position to probe.
    QTest::newRow("centre") << "ToggleParagraphAlignmentCenter" << QVariant() << false
                            << QList<int>{0, 5} << int(F::Alignment)
                            << QVariant(int(Qt::AlignHCenter)) << QList<int>{0, 20} << QList<int>{}
                            << true;
    // The collapsed range {0,0} leaves just a caret in the header paragraph. A paragraph command
    // still acts on the paragraph holding it.
    QTest::newRow("justify in a header")
        << "ToggleParagraphAlignmentJustify" << QVariant() << true << QList<int>{0, 0}
        << int(F::Alignment) << QVariant(int(Qt::AlignJustify)) << QList<int>{0} << QList<int>{}
        << true;
    // Sesquialteral spacing is 1.5 lines. With only a caret at 3, the whole paragraph still
    // changes, as the probe at 0 shows.
    QTest::newRow("line spacing 1.5")
        << "SetSesquialteralParagraphSpacing" << QVariant() << false << QList<int>{3, 3}
        << int(F::LineSpacing) << QVariant(1.5) << QList<int>{0} << QList<int>{} << true;
    QTest::newRow("double spacing")
        << "SetDoubleParagraphSpacing" << QVariant() << false << QList<int>{3, 3}
        << int(F::LineSpacing) << QVariant(2.0) << QList<int>{0} << QList<int>{} << true;
}

void CommandsTest::commandFamilies()
{
    QFETCH(QString, className);
    QFETCH(QVariant, value);
    QFETCH(bool, inHeader);
    QFETCH(QList<int>, ranges);
    QFETCH(int, aspect);
    QFETCH(QVariant, expected);
    QFETCH(QList<int>, changed);
    QFETCH(QList<int>, unchanged);
    QFETCH(bool, checked);

    RichEditControl control;
    RichEditDocument *doc = control.document();
    // The header story is created for section 0, and its id is used wherever story appears below;
    // otherwise story 0 is the main text.
    const int story =
        inHeader ? doc->ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd) : 0;
    doc->insertText({story, 0}, sample);
    // Cleared after setup, so the final undo must bring the flag back to false, showing the
    // command left exactly one step on top of a clean state.
    doc->setModified(false);
    QList<DocumentRange> selected;
    // Pairs become start-and-length ranges. {11,16,0,5} becomes {story,11,5} then {story,0,5}; an
    // odd trailing element would be ignored by the i + 1 bound.
    for (int i = 0; i + 1 < ranges.size(); i += 2)
        selected.append({story, ranges[i], ranges[i + 1] - ranges[i]});
    // The caret goes to the end of the last listed range, not the last in document order. For
    // twoOutOfOrder that is 5, right after "alpha".
    doc->setSelections(selected, {story, selected.last().end()});
    const QTextDocument *text = doc->story(story);
    const QString before = snapshot(text);
    // The undo index is recorded so that, after the run, exactly one new step is required however
    // many ranges changed.
    const int steps = doc->undoStack()->index();

    // Block aspects are read from the paragraph holding the position, character aspects from the
    // character at it. Both go through SelectionFormat, so they compare in the same form as the
    // expected QVariant.
    const auto valueAt = [&](int position) {
        const auto a = SelectionFormat::Aspect(aspect);
        return (a & SelectionFormat::BlockAspects)
                   ? SelectionFormat::blockValue(text->findBlock(position).blockFormat(), a)
                   : SelectionFormat::charValue(formatAt(text, position), a);
    };
    run(className, value);
    for (const int p : changed)
        QCOMPARE(valueAt(p), expected);
    // Each unchanged position must differ from the expected value, so a command that changed the
    // whole text would fail here.
    for (const int p : unchanged)
        QVERIFY2(valueAt(p) != expected, qPrintable(QString::number(p)));
    QCOMPARE(doc->undoStack()->index(), steps + 1);
    // The selection stays; a checked command shows so.
    auto c = command(className);
    CommandRefresher::instance()->refreshNow();
    QCOMPARE(c->isChecked(), checked);

    // One undo must restore every run and paragraph format exactly, as compared through the full
    // snapshot.
    doc->undo();
    QCOMPARE(snapshot(text), before);
    QVERIFY(!doc->isModified());
}

void CommandsTest::fontSizeRefusesWhatIsNoSize_data()
{
    // Rows of refused sizes: letters, zero, a size above the top of the range, a negative number
    // (given as a double rather than a string), and an empty string.
    QTest::addColumn<QVariant>("typed");
    QTest::newRow("letters") << QVariant(QStringLiteral("abc"));
    QTest::newRow("zero") << QVariant(QStringLiteral("0"));
    QTest::newRow("too large") << QVariant(QStringLiteral("5000"));
    QTest::newRow("negative number") << QVariant(-4.0);
    QTest::newRow("empty") << QVariant(QString());
}

void CommandsTest::fontSizeRefusesWhatIsNoSize()
{
    QFETCH(QVariant, typed);
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, sample);
    // "alpha" selected, with the caret after it.
    doc->setSelections({{0, 0, 5}}, {0, 5});
    auto size = command(QStringLiteral("ChangeFontSize"));
    const QString before = snapshot(doc->mainStory());
    // execute is called directly, not through run or trigger, because the refusal must surface
    // here as an Exception thrown from it.
    size->setProperty("value", typed);
    try {
        size->execute();
        QFAIL("no failure");
    } catch (const Exception &e) {
        // The message must name the accepted range, 1 to 1638.
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("1 to 1638")));
    }
    QCOMPARE(snapshot(doc->mainStory()), before);
    // The box shows the selection's size again.
    QTRY_COMPARE(size->property("value").toDouble(), 11.0);
}

// With no selection, a character command applies to the word around the caret. At a word's end it
// sets only the format of what is typed next.
void CommandsTest::caretInWordOrBeforeTyping()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, sample);
    // Inside "beta": the whole word.
    doc->setCaretPosition({0, 8});
    run(QStringLiteral("ToggleFontBold"));
    QVERIFY(formatAt(doc->mainStory(), 6).fontWeight() == QFont::Bold);
    QVERIFY(formatAt(doc->mainStory(), 9).fontWeight() == QFont::Bold);
    QVERIFY(formatAt(doc->mainStory(), 10).fontWeight() != QFont::Bold);
    // The same word rule applies to the case change, with the caret still in "beta".
    run(QStringLiteral("TextUpperCase"));
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("alpha BETA gamma delta"));
    // At the end: the text typed next, and nothing else.
    doc->setCaretPosition({0, 22});
    run(QStringLiteral("ToggleFontItalic"));
    // Position 20 is the 'a' of "delta"; existing text is untouched by the italic toggle.
    QVERIFY(!formatAt(doc->mainStory(), 20).fontItalic());
    // The '!' typed at the caret must take the pending italic, so it reads italic at 22.
    control.editor()->typeText(QStringLiteral("!"));
    QVERIFY(formatAt(doc->mainStory(), 22).fontItalic());
    // Lower case over a selection with a sharp s keeps the ranges right.
    doc->setSelections({{0, 0, 5}}, {0, 5});
    run(QStringLiteral("TextUpperCase"));
    // Upper case, then lower case, over "alpha" ends where it began. The rest, including "BETA"
    // and the '!', stays as it was, showing the ranges did not shift.
    QCOMPARE(doc->mainStory()->toPlainText().left(5), QStringLiteral("ALPHA"));
    run(QStringLiteral("TextLowerCase"));
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("alpha BETA gamma delta!"));
}

void CommandsTest::listsToggleAndIndentByLevel()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("one\ntwo\nthree"));
    QTextDocument *text = doc->mainStory();
    // listKind reads a block's list properties against the document. A block in no list gives a
    // falsy kind, which the '!' tests rely on.
    const auto kind = [&](int block) {
        return Editor::listKind(*doc, text->findBlockByNumber(block).blockFormat());
    };
    const auto level = [&](int block) {
        return text->findBlockByNumber(block).blockFormat().intProperty(ModelProperty::ListLevel);
    };
    // Offsets 0 to 7 cover "one\ntwo", the first two paragraphs; "three" starts at 8.
    doc->setSelections({{0, 0, 7}}, {0, 7});
    run(QStringLiteral("ToggleBulletedList"));
    QCOMPARE(kind(0), Editor::ListKind::Bulleted);
    QCOMPARE(kind(1), Editor::ListKind::Bulleted);
    QVERIFY(!kind(2));
    // Numbering over bullets: the paragraphs change kind.
    run(QStringLiteral("ToggleSimpleNumberingList"));
    QCOMPARE(kind(0), Editor::ListKind::Numbered);
    // The third paragraph joins the list above it.
    doc->setCaretPosition({0, 10});
    run(QStringLiteral("ToggleSimpleNumberingList"));
    QCOMPARE(text->findBlockByNumber(2).blockFormat().intProperty(ModelProperty::ListInstance),
             text->findBlockByNumber(0).blockFormat().intProperty(ModelProperty::ListInstance));
    // One indent raises the list level from 0 to 1. Two outdents must stop at 0 rather than go
    // below it.
    run(QStringLiteral("IncrementIndent"));
    QCOMPARE(level(2), 1);
    run(QStringLiteral("DecrementIndent"));
    run(QStringLiteral("DecrementIndent"));
    QCOMPARE(level(2), 0);
    // The multilevel list numbers 1., 1.1. by level, and toggles off again.
    doc->setSelections({{0, 0, 13}}, {0, 13});
    run(QStringLiteral("ToggleMultiLevelList"));
    QCOMPARE(kind(2), Editor::ListKind::MultiLevel);
    auto multi = command(QStringLiteral("ToggleMultiLevelList"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(multi->isChecked());
    // A second toggle removes the multilevel list along with the indent it gave, leaving a left
    // margin of 0.
    run(QStringLiteral("ToggleMultiLevelList"));
    QVERIFY(!kind(0) && !kind(2));
    QCOMPARE(text->findBlockByNumber(0).blockFormat().leftMargin(), 0.0);
    // Plain paragraphs indent by half-inch stops.
    run(QStringLiteral("IncrementIndent"));
    QCOMPARE(text->findBlockByNumber(1).blockFormat().leftMargin(), 720.0);
}

void CommandsTest::typingUndoesWordByWord()
{
    RichEditControl control;
    // keyClicks goes through the control's key handling, so the typing builds undo steps as a
    // user's would.
    QTest::keyClicks(&control, QStringLiteral("hello world"));
    QTextDocument *text = control.document()->mainStory();
    QCOMPARE(text->toPlainText(), QStringLiteral("hello world"));
    // Typing groups by word: the first undo takes only "world", and redo puts it back.
    control.undo();
    QCOMPARE(text->toPlainText(), QStringLiteral("hello "));
    control.redo();
    QCOMPARE(text->toPlainText(), QStringLiteral("hello world"));
    // A caret jump ends the step, even back to where it was.
    QTest::keyClick(&control, Qt::Key_Left);
    QTest::keyClick(&control, Qt::Key_Right);
    QTest::keyClicks(&control, QStringLiteral("s"));
    control.undo();
    QCOMPARE(text->toPlainText(), QStringLiteral("hello world"));
    // So does a format change.
    QTest::keyClick(&control, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(&control, QStringLiteral("X"));
    QVERIFY(formatAt(text, 11).fontWeight() == QFont::Bold);
    control.undo();
    QCOMPARE(text->toPlainText(), QStringLiteral("hello world"));
    // Two more undos remove "world" and then "hello ". The text is empty again and the control
    // must report itself unmodified.
    control.undo();
    control.undo();
    QCOMPARE(text->toPlainText(), QString());
    QVERIFY(!control.isModified());
}

void CommandsTest::keyChordsRunTheirCommands_data()
{
    // Rows give the key chord, the SelectionFormat aspect it must change on "alpha", and the value
    // that aspect must read afterwards.
    QTest::addColumn<QKeyCombination>("chord");
    QTest::addColumn<int>("aspect");
    QTest::addColumn<QVariant>("expected");
    using F = SelectionFormat;
    QTest::newRow("Ctrl+B") << (Qt::ControlModifier | Qt::Key_B) << int(F::Bold) << QVariant(true);
    QTest::newRow("Ctrl+I") << (Qt::ControlModifier | Qt::Key_I) << int(F::Italic)
                            << QVariant(true);
    QTest::newRow("Ctrl+U") << (Qt::ControlModifier | Qt::Key_U) << int(F::Underline)
                            << QVariant(true);
    QTest::newRow("Ctrl+Shift+D") << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_D)
                                  << int(F::DoubleUnderline) << QVariant(true);
    // Ctrl+= is subscript and Ctrl+Shift+= superscript. Ctrl+] and Ctrl+[ step the default 11 pt
    // to 12 and 10.
    QTest::newRow("Ctrl+=") << (Qt::ControlModifier | Qt::Key_Equal) << int(F::Subscript)
                            << QVariant(true);
    QTest::newRow("Ctrl+Shift+=") << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Equal)
                                  << int(F::Superscript) << QVariant(true);
    QTest::newRow("Ctrl+]") << (Qt::ControlModifier | Qt::Key_BracketRight) << int(F::FontSize)
                            << QVariant(12.0);
    QTest::newRow("Ctrl+[") << (Qt::ControlModifier | Qt::Key_BracketLeft) << int(F::FontSize)
                            << QVariant(10.0);
    QTest::newRow("Ctrl+E") << (Qt::ControlModifier | Qt::Key_E) << int(F::Alignment)
                            << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("Ctrl+R") << (Qt::ControlModifier | Qt::Key_R) << int(F::Alignment)
                            << QVariant(int(Qt::AlignRight));
    QTest::newRow("Ctrl+J") << (Qt::ControlModifier | Qt::Key_J) << int(F::Alignment)
                            << QVariant(int(Qt::AlignJustify));
    // Ctrl+2 and Ctrl+5 give double and 1.5 line spacing; Ctrl+Shift+L gives a bulleted list.
    QTest::newRow("Ctrl+2") << (Qt::ControlModifier | Qt::Key_2) << int(F::LineSpacing)
                            << QVariant(2.0);
    QTest::newRow("Ctrl+5") << (Qt::ControlModifier | Qt::Key_5) << int(F::LineSpacing)
                            << QVariant(1.5);
    QTest::newRow("Ctrl+Shift+L") << (Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_L)
                                  << int(F::List) << QVariant(int(Editor::ListKind::Bulleted));
}

void CommandsTest::keyChordsRunTheirCommands()
{
    QFETCH(QKeyCombination, chord);
    QFETCH(int, aspect);
    QFETCH(QVariant, expected);
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, sample);
    doc->setSelections({{0, 0, 5}}, {0, 5});
    const QString before = snapshot(doc->mainStory());
    // QKeyCombination is split back into key and modifiers for QTest::keyClick, sent to the
    // control as a real key press.
    QTest::keyClick(&control, chord.key(), chord.keyboardModifiers());
    // Read through SelectionFormat::capture with the editor's typing format, the same path that
    // shows the state over the selected "alpha".
    const SelectionFormat now = SelectionFormat::capture(*doc, control.editor()->typingFormat());
    QCOMPARE(now.value(SelectionFormat::Aspect(aspect)), expected);
    // Ctrl+Z takes it back, Ctrl+Y and Ctrl+Shift+Z bring it again.
    const QString after = snapshot(doc->mainStory());
    // Ctrl+Z undoes and Ctrl+Y redoes. The chord is then undone again and redone with
    // Ctrl+Shift+Z; both redo chords must give the same snapshot.
    QTest::keyClick(&control, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(snapshot(doc->mainStory()), before);
    QTest::keyClick(&control, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(snapshot(doc->mainStory()), after);
    QTest::keyClick(&control, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&control, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(snapshot(doc->mainStory()), after);
}

void CommandsTest::selectionsComeInDocumentOrder()
{
    // Selected out of order, overlapping: handed out sorted and merged,
    // so deleting from the last to the first removes the right text.
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("first line\nsecond line"));
    // Worked case on "first line\nsecond line". {0,3,4} overlaps {0,0,5}, so the two merge into
    // {0,7}. {0,11,6} is "second" and stays apart, sorted after it.
    doc->setSelections({{0, 11, 6}, {0, 0, 5}, {0, 3, 4}}, {0, 7});
    const QList<DocumentRange> ranges = doc->selections();
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(ranges[0], (DocumentRange{0, 0, 7}));
    QCOMPARE(ranges[1], (DocumentRange{0, 11, 6}));
    // Deleting from the back keeps the earlier range's offsets valid. Removing 11–16 ("second")
    // gives "first line\n line"; then removing 0–6 ("first l") leaves "ine\n line".
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        doc->deleteRange(ranges[i]);
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("ine\n line"));
    // The control shows what the document says is selected.
    doc->setSelections({{0, 5, 4}}, {0, 9});
    QCOMPARE(control.textCursor().selectedText(), QStringLiteral("line"));
}

// Each row: a Page Layout command on a two-section document with the
// selection across the break, what it makes of both sections, and its undo.
void CommandsTest::sectionCommands_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("expected");
    // 15840 and 12240 are 11 in and 8.5 in at 1440 per inch. Portrait on an already portrait page
    // must keep 12240 and still show as checked.
    QTest::newRow("landscape") << "SetLandscapePageOrientation"
                               << "width" << 15840;
    QTest::newRow("portrait stays") << "SetPortraitPageOrientation"
                                    << "width" << 12240;
    QTest::newRow("two columns") << "SetSectionTwoColumns"
                                 << "columns" << 2;
    QTest::newRow("three columns") << "SetSectionThreeColumns"
                                   << "columns" << 3;
    // The line-numbering rows compare the restart enum as an int.
    QTest::newRow("line numbers") << "SetSectionLineNumberingContinuous"
                                  << "lines" << int(LineNumberRestart::Continuous);
    QTest::newRow("each page") << "SetSectionLineNumberingRestartNewPage"
                               << "lines" << int(LineNumberRestart::EachPage);
}

void CommandsTest::sectionCommands()
{
    QFETCH(QString, className);
    QFETCH(QString, what);
    QFETCH(int, expected);
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("first\nsecond"));
    // A break inserted at 2 splits the document into two sections.
    doc->insertSectionBreak(2, SectionBreakType::NextPage);
    QCOMPARE(doc->sectionCount(), 2);
    doc->setModified(false);
    // Gives one int per section according to the row's "what". Any name other than width or
    // columns reads the line-numbering restart.
    const auto value = [&](int section) {
        const SectionProperties p = doc->sectionProperties(section);
        return what == u"width"     ? p.pageWidth
               : what == u"columns" ? p.columns.count
                                    : int(p.lineNumbering.restart);
    };
    const int before = value(0);
    // Range 1 to 9 starts in the first section and ends in the second, so the command must apply
    // to every section the selection touches.
    doc->setSelections({{0, 1, 8}}, {0, 9});
    run(className);
    QCOMPARE(value(0), expected);
    QCOMPARE(value(1), expected);
    auto c = command(className);
    CommandRefresher::instance()->refreshNow();
    QVERIFY(c->isChecked());
    // Only when the orientation really changed: the height becomes the old width 12240, and the
    // top margin takes 1800 from a side margin as the margins turn with the paper.
    if (what == u"width" && expected != before) {
        // The paper turned: the sides and the margins swap.
        QCOMPARE(doc->sectionProperties(0).pageHeight, 12240);
        QCOMPARE(doc->sectionProperties(0).margins.top, 1800);
    }
    // Rows that found the value already set (portrait) are not undone, since they need not have
    // left a step.
    if (before != expected) {
        doc->undo();
        QCOMPARE(value(0), before);
        QCOMPARE(value(1), before);
        QVERIFY(!doc->isModified());
    }
}

void CommandsTest::breaksAndFields()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("onetwo"));
    // The caret is between "one" and "two".
    doc->setCaretPosition({0, 3});
    run(QStringLiteral("InsertSectionBreakOddPage"));
    QCOMPARE(doc->sectionCount(), 2);
    QCOMPARE(doc->sectionProperties(1).breakType, SectionBreakType::OddPage);
    // The caret moves from 3 to 4, so the section break occupies one position in the text.
    QCOMPARE(doc->caretPosition(), (DocumentPosition{0, 4}));
    run(QStringLiteral("InsertColumnBreak"));
    // Column and page breaks are checked as properties of the paragraph the caret lands in after
    // each command.
    QVERIFY(doc->mainStory()
                ->findBlock(doc->caretPosition().offset)
                .blockFormat()
                .boolProperty(ModelProperty::ColumnBreakBefore));
    run(QStringLiteral("InsertPageBreak"));
    QCOMPARE(
        doc->mainStory()->findBlock(doc->caretPosition().offset).blockFormat().pageBreakPolicy(),
        QTextFormat::PageBreak_AlwaysBefore);
    run(QStringLiteral("InsertPageNumberField"));
    // The field's character sits just before the caret. Its FieldId property is the key into the
    // document's field table, whose instruction must be PAGE.
    const QTextCharFormat field = formatAt(doc->mainStory(), doc->caretPosition().offset - 1);
    QCOMPARE(doc->field(field.intProperty(ModelProperty::FieldId))->instruction,
             QStringLiteral("PAGE"));
    // Each was one step.
    for (int i = 0; i < 4; ++i)
        doc->undo();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("onetwo"));
    QCOMPARE(doc->sectionCount(), 1);
}

void CommandsTest::headersAndFootersFromTheRibbon()
{
    RichEditControl control;
    // A size is given so that layout has pages on which to place headers and footers.
    control.resize(800, 600);
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("first\nsecond"));
    // The break at 5 puts "second" in its own section and, since it is NextPage, on a second page.
    doc->insertSectionBreak(5, SectionBreakType::NextPage);
    // Layout must exist before page-aware commands such as GoToNextPageHeaderFooter can find a
    // page.
    control.layout()->layoutAll();
    doc->setCaretPosition({0, 3});
    auto close = command(QStringLiteral("ClosePageHeaderFooter"));
    CommandRefresher::instance()->refreshNow();
    // Closing is disabled while the caret is in the body.
    QVERIFY(!close->isEnabled());
    run(QStringLiteral("EditPageHeader"));
    QCOMPARE(doc->storyKind(control.activeStory()), StoryKind::Header);
    // Kept to compare later header navigation against.
    const int firstHeader = control.activeStory();
    control.editor()->typeText(QStringLiteral("Head"));
    run(QStringLiteral("GoToPageFooter"));
    QCOMPARE(doc->storyKind(control.activeStory()), StoryKind::Footer);
    run(QStringLiteral("GoToPageHeader"));
    QCOMPARE(control.activeStory(), firstHeader);
    // The next section's header shows the first one's, linked.
    run(QStringLiteral("GoToNextPageHeaderFooter"));
    QCOMPARE(control.caretPage(), 1);
    QCOMPARE(control.activeStory(), firstHeader);
    auto link = command(QStringLiteral("ToggleHeaderFooterLinkToPrevious"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(link->isEnabled() && link->isChecked());
    // Unlinking gives the second section its own header story, which starts as a copy of the
    // "Head" it showed.
    run(QStringLiteral("ToggleHeaderFooterLinkToPrevious"));
    QVERIFY(control.activeStory() != firstHeader);
    QCOMPARE(doc->story(control.activeStory())->toPlainText(), QStringLiteral("Head"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(!link->isChecked());
    run(QStringLiteral("GoToPreviousPageHeaderFooter"));
    QCOMPARE(control.activeStory(), firstHeader);
    // Different first page is checked and undone on its own, apart from the header stories.
    run(QStringLiteral("ToggleDifferentFirstPage"));
    QVERIFY(doc->sectionProperties(0).differentFirstPage);
    doc->undo();
    QVERIFY(!doc->sectionProperties(0).differentFirstPage);
    // Closing goes back to the body, where the caret was.
    run(QStringLiteral("ClosePageHeaderFooter"));
    QCOMPARE(control.activeStory(), MainStoryId);
    QCOMPARE(doc->caretPosition(), (DocumentPosition{0, 3}));
}

// Each row: the options, where the search starts, and the ranges it finds
// one after another (story 0 is the main text, 1 the header).
void CommandsTest::searchFinds_data()
{
    QTest::addColumn<QString>("text");
    // Bit flags: 1 matches case, 2 whole words, 4 regular expression, 8 searches upwards.
    QTest::addColumn<int>("flags"); // 1 case, 2 whole words, 4 regular expression, 8 up
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("found"); // story, start, length, wrapped
    QTest::newRow("any case, on through the header and round")
        << "the" << 0 << 5 << QList<int>{0, 15, 3, 0, 1, 0, 3, 0, 0, 0, 3, 1};
    // Matching case, only "The" at 0 qualifies. From 1 the search wraps round to it, and from its
    // end wraps round again to the same match.
    QTest::newRow("match case") << "The" << 1 << 1 << QList<int>{0, 0, 3, 1, 0, 0, 3, 1};
    // Whole words exclude the "he" inside "The", "the" and the header's "the", leaving the
    // header's "he" at 4.
    QTest::newRow("whole words") << "he" << 2 << 0 << QList<int>{1, 4, 2, 0};
    // "o.e" matches "one" at 19; "on " at 12 does not end in e.
    QTest::newRow("regular expression") << "o.e" << 4 << 0 << QList<int>{0, 19, 3, 0};
    // Searching up from 5 finds "The" at 0 first, then wraps to the header's "the".
    QTest::newRow("upwards") << "the" << 8 << 5 << QList<int>{0, 0, 3, 0, 1, 0, 3, 1};
    QTest::newRow("nowhere") << "zebra" << 0 << 0 << QList<int>{};
}

void CommandsTest::searchFinds()
{
    QFETCH(QString, text);
    QFETCH(int, flags);
    QFETCH(int, from);
    QFETCH(QList<int>, found);
    // A bare document without a control is enough for TextSearch.
    RichEditDocument doc;
    doc.insertText({0, 0}, QStringLiteral("The cat sat on the one mat"));
    const int header = doc.ensureHeaderFooter(0, StoryKind::Header, HeaderFooterType::Odd);
    doc.insertText({header, 0}, QStringLiteral("the he"));
    SearchOptions o;
    o.text = text;
    o.matchCase = flags & 1;
    o.wholeWords = flags & 2;
    o.regularExpression = flags & 4;
    o.backward = flags & 8;
    const TextSearch search(&doc);
    DocumentPosition at{0, from};
    // A row with nothing expected must find nothing from its start.
    if (found.isEmpty())
        QVERIFY(!search.findNext(o, at));
    // Each group of four is story, start, length and wrapped; story 1 in the table is mapped to
    // the header's real id.
    for (int i = 0; i + 3 < found.size(); i += 4) {
        const auto match = search.findNext(o, at);
        QVERIFY(match);
        const int story = found[i] == 1 ? header : 0;
        QCOMPARE(match->range, (DocumentRange{story, found[i + 1], found[i + 2]}));
        QCOMPARE(match->wrapped, bool(found[i + 3]));
        // The next search starts after the match going forward and at its start going backward, so
        // it does not find the same match again unless that is the only one left.
        at = {story, o.backward ? match->range.start : match->range.end()};
    }
}

void CommandsTest::findAndReplaceDialog()
{
    RichEditControl control;
    control.resize(800, 600);
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("one two one three one"));
    doc->setModified(false);
    ScriptedUiHost host;
    // Find next twice from the start, then close.
    host.answerDialog({{{QStringLiteral("findText"), QStringLiteral("one")}},
                       {QStringLiteral("findNextButton"), QStringLiteral("findNextButton")},
                       false});
    run(QStringLiteral("SearchFind"));
    QCOMPARE(host.questions().last().dialog, QStringLiteral("FindReplaceDialog"));
    // In "one two one three one" the matches are at 0, 8 and 18. Two presses from the start leave
    // the second one selected.
    QCOMPARE(doc->selections().first(), (DocumentRange{0, 8, 3}));
    // Find Next repeats it without a dialog.
    run(QStringLiteral("SearchFindNext"));
    QCOMPARE(doc->selections().first(), (DocumentRange{0, 18, 3}));
    // A bad pattern is refused with a message, and nothing moves.
    host.answerDialog({{{QStringLiteral("findText"), QStringLiteral("(one")},
                        {QStringLiteral("regularExpression"), true}},
                       {QStringLiteral("findNextButton")},
                       false});
    run(QStringLiteral("SearchFind"));
    QVERIFY(host.messages().last().text.contains(QStringLiteral("not a regular expression")));
    // Still the match at 18 that SearchFindNext selected.
    QCOMPARE(doc->selections().first(), (DocumentRange{0, 18, 3}));
    // Replace All is one step and says how many it replaced.
    host.answerDialog({{{QStringLiteral("findText"), QStringLiteral("one")},
                        {QStringLiteral("replaceText"), QStringLiteral("1")},
                        {QStringLiteral("regularExpression"), false}},
                       {QStringLiteral("replaceAllButton")},
                       false});
    run(QStringLiteral("SearchReplace"));
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("1 two 1 three 1"));
    // Three replacements, reported in the message and taken back by one undo.
    QVERIFY(host.messages().last().text.contains(QStringLiteral("3 replacements")));
    doc->undo();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("one two one three one"));
    QVERIFY(!doc->isModified());
    // Replace: the selected match is replaced and the next one found.
    doc->setSelections({{0, 0, 3}}, {0, 3});
    host.answerDialog({{{QStringLiteral("findText"), QStringLiteral("one")},
                        {QStringLiteral("replaceText"), QStringLiteral("ONE")}},
                       {QStringLiteral("replaceButton")},
                       false});
    run(QStringLiteral("SearchReplace"));
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("ONE two one three one"));
    QCOMPARE(doc->selections().first(), (DocumentRange{0, 8, 3}));
    // Every question put to the host had a queued answer waiting.
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::insertPictureTextBoxAndTable()
{
    QTemporaryDir dir;
    RichEditControl control;
    control.resize(800, 600);
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("ab"));
    doc->setCaretPosition({0, 1});
    doc->setModified(false);
    ScriptedUiHost host;

    // A picture wider than the text comes in scaled to the text's width,
    // its bytes kept as they were.
    QImage wide(2000, 100, QImage::Format_RGB32);
    wide.fill(Qt::green);
    const QString png = dir.filePath(QStringLiteral("wide.png"));
    QVERIFY(wide.save(png));
    host.answerFile(png);
    run(QStringLiteral("InsertPicture"));
    const QTextCharFormat picture = formatAt(doc->mainStory(), 1);
    QVERIFY(picture.isImageFormat());
    // The image format's width must equal the section's text width.
    QCOMPARE(picture.toImageFormat().width(), qreal(doc->sectionProperties(0).textWidth()));
    QFile original(png);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The stored bytes equal the file's bytes, so the picture is kept as read rather than
    // re-encoded.
    QCOMPARE(doc->images().entry(picture.stringProperty(ModelProperty::ImageId)).bytes,
             original.readAll());
    // A damaged picture is refused by name and changes nothing.
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile junk(broken);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // A PNG signature followed by junk: the file starts like a PNG but cannot be decoded.
    junk.write(QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(64, 'x'));
    junk.close();
    host.answerFile(broken);
    auto insert = command(QStringLiteral("InsertPicture"));
    CommandRefresher::instance()->refreshNow();
    try {
        // execute directly, so the Exception, whose message names the file path, reaches the test.
        insert->execute();
        QFAIL("no failure");
    } catch (const Exception &e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(broken));
    }
    // "ab" plus the first picture's object character makes 3; the damaged picture added nothing.
    QCOMPARE(doc->mainStory()->toPlainText().size(), 3);

    // A text box, ready to type in.
    run(QStringLiteral("InsertTextBox"));
    QCOMPARE(doc->storyKind(control.activeStory()), StoryKind::TextBox);
    control.editor()->typeText(QStringLiteral("boxed"));
    QCOMPARE(doc->story(control.activeStory())->toPlainText(), QStringLiteral("boxed"));
    // Back to the main story, so the table goes into the main text rather than the box.
    control.returnToMainText();

    // A table of the size asked for, the caret in its first cell.
    host.answerDialog({{{QStringLiteral("columns"), 3},
                        {QStringLiteral("rows"), 4},
                        {QStringLiteral("fitWindow"), true}},
                       {},
                       true});
    run(QStringLiteral("ShowInsertTableForm"));
    QTextCursor at(doc->mainStory());
    at.setPosition(doc->caretPosition().offset);
    QTextTable *table = at.currentTable();
    QVERIFY(table);
    QCOMPARE(table->columns(), 3);
    QCOMPARE(table->rows(), 4);
    QCOMPARE(TableAutoFit(table->format().intProperty(ModelProperty::TableAutoFit)),
             TableAutoFit::Window);
    // Cancelled: nothing.
    host.answerDialog({{}, {}, false});
    const int before = doc->undoStack()->index();
    run(QStringLiteral("ShowInsertTableForm"));
    QCOMPARE(doc->undoStack()->index(), before);
    // Each insertion was one step, and the typing in the box another.
    for (int i = 0; i < 4; ++i)
        doc->undo();
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("ab"));
    QVERIFY(!doc->isModified());
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::fontDialog()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, sample);
    // Bold is set through a raw QTextCursor before setModified(false), so it belongs to the
    // starting state and is no undo step.
    QTextCursor bold(doc->mainStory());
    bold.setPosition(0);
    bold.setPosition(5, QTextCursor::KeepAnchor);
    QTextCharFormat b;
    b.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(b);
    doc->setModified(false);
    // "alpha" bold and " beta" not, so the weight varies across the selection.
    doc->setSelections({{0, 0, 10}}, {0, 10}); // "alpha" bold, " beta" not
    const int steps = doc->undoStack()->index();
    ScriptedUiHost host;
    // Only the colour is set: the style, which varies, stays as it is.
    host.answerDialog({{{QStringLiteral("color"), QColor(Qt::blue)}}, {}, true});
    run(QStringLiteral("ShowFontForm"));
    QCOMPARE(host.questions().last().dialog, QStringLiteral("FontDialog"));
    QVERIFY(formatAt(doc->mainStory(), 0).fontWeight() == QFont::Bold);
    QVERIFY(formatAt(doc->mainStory(), 7).fontWeight() != QFont::Bold);
    QCOMPARE(formatAt(doc->mainStory(), 7).foreground().color(), QColor(Qt::blue));
    // The colour alone is one step.
    QCOMPARE(doc->undoStack()->index(), steps + 1);
    // Everything at once, one step.
    host.answerDialog({{{QStringLiteral("family"), QStringLiteral("Liberation Serif")},
                        {QStringLiteral("fontStyle"), QStringLiteral("Bold Italic")},
                        {QStringLiteral("size"), QStringLiteral("14")},
                        {QStringLiteral("underline"), QStringLiteral("Double")},
                        {QStringLiteral("doubleStrikeOut"), true},
                        {QStringLiteral("superscript"), true},
                        {QStringLiteral("smallCaps"), true},
                        {QStringLiteral("hidden"), true},
                        {QStringLiteral("spacing"), 2.0}},
                       {},
                       true});
    run(QStringLiteral("ShowFontForm"));
    const QTextCharFormat f = formatAt(doc->mainStory(), 7);
    QCOMPARE(f.fontFamilies().toStringList().first(), QStringLiteral("Liberation Serif"));
    QVERIFY(f.fontWeight() == QFont::Bold && f.fontItalic());
    QCOMPARE(f.fontPointSize(), 14.0);
    QVERIFY(f.boolProperty(ModelProperty::DoubleUnderline));
    QVERIFY(f.fontStrikeOut() && f.boolProperty(ModelProperty::DoubleStrikeOut));
    QCOMPARE(f.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(f.fontCapitalization(), QFont::SmallCaps);
    QVERIFY(f.boolProperty(ModelProperty::Hidden));
    // letterSpacingToPoints converts the stored letter spacing back to points, matching the 2.0
    // set.
    QCOMPARE(letterSpacingToPoints(f.fontLetterSpacing()), 2.0);
    QCOMPARE(doc->undoStack()->index(), steps + 2);
    // A size that is none is refused in the dialog; Cancel changes nothing.
    const QString before = snapshot(doc->mainStory());
    // Accepted, but the size "abc" is refused with the range message; the snapshot taken just
    // before must hold afterwards.
    host.answerDialog({{{QStringLiteral("size"), QStringLiteral("abc")}}, {}, true});
    run(QStringLiteral("ShowFontForm"));
    QVERIFY(host.messages().last().text.contains(QStringLiteral("1 to 1638")));
    // A valid size, but cancelled, so it is not applied either.
    host.answerDialog({{{QStringLiteral("size"), QStringLiteral("20")}}, {}, false});
    run(QStringLiteral("ShowFontForm"));
    QCOMPARE(snapshot(doc->mainStory()), before);
    // Two undos for the two dialogs that applied bring the modified flag back to false.
    doc->undo();
    doc->undo();
    QVERIFY(!doc->isModified());
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::paragraphDialog()
{
    RichEditControl control;
    // With inches set, the bare "0.5" for the left indent means 0.5 in; the other fields name
    // their own unit.
    control.setMeasurementUnit(MeasurementUnit::Inch);
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("one\ntwo"));
    doc->setModified(false);
    doc->setSelections({{0, 0, 5}}, {0, 5});
    ScriptedUiHost host;
    host.answerDialog({{{QStringLiteral("alignment"), QStringLiteral("Centered")},
                        {QStringLiteral("outlineLevel"), QStringLiteral("Level 2")},
                        {QStringLiteral("leftIndent"), QStringLiteral("0.5")},
                        {QStringLiteral("rightIndent"), QStringLiteral("1.27 cm")},
                        {QStringLiteral("special"), QStringLiteral("Hanging")},
                        {QStringLiteral("specialBy"), QStringLiteral("18 pt")},
                        {QStringLiteral("spaceBefore"), 6.0},
                        {QStringLiteral("spaceAfter"), 12.0},
                        {QStringLiteral("lineSpacing"), QStringLiteral("Exactly")},
                        {QStringLiteral("lineSpacingAt"), 14.0},
                        {QStringLiteral("keepWithNext"), true},
                        {QStringLiteral("pageBreakBefore"), true},
                        {QStringLiteral("tabPosition"), QStringLiteral("3 in")},
                        {QStringLiteral("tabAlignment"), QStringLiteral("Right")},
                        {QStringLiteral("tabLeader"), QStringLiteral("Dots ......")}},
                       {QStringLiteral("setTab")},
                       true});
    run(QStringLiteral("ShowParagraphForm"));
    QCOMPARE(host.questions().last().dialog, QStringLiteral("ParagraphDialog"));
    // Selection 0 to 5 crosses into "two", so both paragraphs change. Worked conversions in
    // twentieths of a point: 0.5 in and 1.27 cm both give 720; a hanging 18 pt is a text indent of
    // -360; 6 and 12 pt spacing give 120 and 240; exactly 14 pt gives 280; a tab at 3 in gives
    // 4320.
    for (int block = 0; block < 2; ++block) {
        const QTextBlockFormat f = doc->mainStory()->findBlockByNumber(block).blockFormat();
        QCOMPARE(int(f.alignment()), int(Qt::AlignHCenter));
        // "Level 2" is stored zero-based, as 1.
        QCOMPARE(f.intProperty(ModelProperty::OutlineLevel), 1);
        QCOMPARE(f.leftMargin(), 720.0);
        QCOMPARE(f.rightMargin(), 720.0);
        QCOMPARE(f.textIndent(), -360.0);
        QCOMPARE(f.topMargin(), 120.0);
        QCOMPARE(f.bottomMargin(), 240.0);
        QCOMPARE(LineSpacing(f.intProperty(ModelProperty::LineSpacingRule)), LineSpacing::Exactly);
        QCOMPARE(f.doubleProperty(ModelProperty::LineSpacingValue), 280.0);
        QVERIFY(f.boolProperty(ModelProperty::KeepWithNext));
        QCOMPARE(f.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(f.tabPositions().size(), 1);
        QCOMPARE(f.tabPositions().first().position, 4320.0);
        QCOMPARE(f.tabPositions().first().type, QTextOption::RightTab);
        QCOMPARE(f.property(ModelProperty::TabLeaders).toList().value(0).toInt(),
                 int(TabLeader::Dots));
    }
    // Bad values are refused in the dialog; Cancel changes nothing.
    const QString before = snapshot(doc->mainStory());
    // Each bad value with a phrase its refusal must contain: an indent far outside the page, 1600
    // pt beyond the 1584 pt ceiling, and text that is no length.
    const struct
    {
        const char *field;
        QVariant value;
        const char *says;
    } bad[] = {{"leftIndent", QStringLiteral("-40 in"), "within the page"},
               {"spaceAfter", 1600.0, "1584 pt"},
               {"rightIndent", QStringLiteral("wide"), "no length"}};
    for (const auto &b : bad) {
        host.answerDialog({{{QLatin1String(b.field), b.value}}, {}, true});
        run(QStringLiteral("ShowParagraphForm"));
        QVERIFY2(host.messages().last().text.contains(QLatin1String(b.says)), b.says);
    }
    // Cancelled, so the right alignment is not applied, and the snapshot from before the bad
    // values must still hold.
    host.answerDialog({{{QStringLiteral("alignment"), QStringLiteral("Right")}}, {}, false});
    run(QStringLiteral("ShowParagraphForm"));
    QCOMPARE(snapshot(doc->mainStory()), before);
    // What the dialog set survives a DOCX round trip.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("paragraphs.docx"));
    QString error;
    QVERIFY2(formats::DocumentFile::save(path, *doc, nullptr, &error), qPrintable(error));
    RichEditDocument back;
    QVERIFY2(formats::DocumentFile::open(path, &back, &error), qPrintable(error));
    // Only the first paragraph is read back; both had the same format.
    const QTextBlockFormat read = back.mainStory()->begin().blockFormat();
    QCOMPARE(read.tabPositions().first().position, 4320.0);
    QCOMPARE(read.property(ModelProperty::TabLeaders).toList().value(0).toInt(),
             int(TabLeader::Dots));
    QCOMPARE(read.intProperty(ModelProperty::OutlineLevel), 1);
    QVERIFY(read.boolProperty(ModelProperty::KeepWithNext));
    QCOMPARE(read.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    // It all comes back in one step.
    doc->undo();
    QVERIFY(!doc->isModified());
    QCOMPARE(host.unexpectedQuestions(), 0);
}

// Page setup of the caret's section, then of the whole document at the
// paper page; each one undo step, and only what was changed is applied.
void CommandsTest::pageSetupDialog()
{
    RichEditControl control;
    control.setMeasurementUnit(MeasurementUnit::Centimeter);
    RichEditDocument *doc = control.document();
    doc->insertText({MainStoryId, 0}, QStringLiteral("one"));
    doc->insertSectionBreak(3, SectionBreakType::NextPage);
    // characterCount() - 1 is the end of the story, after the break, so "two" lands in the second
    // section.
    doc->insertText({MainStoryId, doc->mainStory()->characterCount() - 1}, QStringLiteral("two"));
    // A caret at 1, in "one", so page setup applies to the first section.
    doc->setSelections({{MainStoryId, 1, 0}}, {MainStoryId, 1});
    const SectionProperties first = doc->sectionProperties(0);
    const SectionProperties second = doc->sectionProperties(1);
    doc->setModified(false);

    ScriptedUiHost host;
    // The paper turns first (its margins with it), then the typed margins.
    host.answerDialog({{{QStringLiteral("landscape"), true},
                        {QStringLiteral("top"), QStringLiteral("2")},
                        {QStringLiteral("left"), QStringLiteral("1 in")},
                        {QStringLiteral("sectionStart"), QStringLiteral("Odd page")},
                        {QStringLiteral("differentFirstPage"), true},
                        {QStringLiteral("columns"), 2},
                        {QStringLiteral("columnSpacing"), QStringLiteral("1 cm")}},
                       {},
                       true});
    run(QStringLiteral("ShowPageSetupForm"));
    QCOMPARE(host.questions().last().dialog, QStringLiteral("PageSetupDialog"));
    SectionProperties p = doc->sectionProperties(0);
    QCOMPARE(p.orientation, PageOrientation::Landscape);
    QCOMPARE(p.pageWidth, first.pageHeight);
    QCOMPARE(p.pageHeight, first.pageWidth);
    // 2 cm is 0.787 in, 1133.9 at 1440 per inch, rounded to 1134; 1 cm of column spacing likewise
    // becomes 567.
    QCOMPARE(p.margins.top, 1134);
    QCOMPARE(p.margins.left, 1440);
    // The right margin was not typed, so it keeps the turned value, the old bottom margin.
    QCOMPARE(p.margins.right, first.margins.bottom); // turned with the paper
    QCOMPARE(p.breakType, SectionBreakType::OddPage);
    QVERIFY(p.differentFirstPage);
    QCOMPARE(p.columns.count, 2);
    QCOMPARE(p.columns.spacing, 567);
    // The second section, where the caret is not, must be untouched.
    QCOMPARE(doc->sectionProperties(1), second);
    QVERIFY(control.isModified());
    // One undo restores the first section and the unmodified state.
    control.undo();
    QCOMPARE(doc->sectionProperties(0), first);
    QVERIFY(!control.isModified());

    // The paper page, for the whole document: A4 everywhere, the rest kept.
    host.answerDialog({{{QStringLiteral("paperSize"), QStringLiteral("A4")},
                        {QStringLiteral("applyTo"), QStringLiteral("Whole document")}},
                       {},
                       true});
    // The paper form's applyTo "Whole document" reaches both sections, whatever the caret's
    // section.
    run(QStringLiteral("ShowPagePaperSetupForm"));
    for (int i = 0; i < 2; ++i) {
        p = doc->sectionProperties(i);
        // A4, 21 × 29.7 cm, is 11906 × 16838 when rounded; each section keeps its own margins.
        QCOMPARE(p.pageWidth, 11906);
        QCOMPARE(p.pageHeight, 16838);
        QCOMPARE(p.margins, (i == 0 ? first : second).margins);
    }
    control.undo();
    QCOMPARE(doc->sectionProperties(0), first);
    QCOMPARE(doc->sectionProperties(1), second);
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::pageSetupRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no length") << "left"
                               << "wide"
                               << "The left margin is no length: “wide”.";
    QTest::newRow("negative") << "gutter"
                              << "-1"
                              << "The gutter cannot be negative: “-1”.";
    // In inches, an 8 in right margin plus the left margin already exceed the default 8.5 in
    // (12240) page width.
    QTest::newRow("margins wider than the paper")
        << "right"
        << "8 in"
        << "The left and right margins and the gutter leave no room";
    // A 10.5 in bottom margin plus the top margin exceed the default 11 in height.
    QTest::newRow("margins taller than the paper") << "bottom"
                                                   << "10.5 in"
                                                   << "The top and bottom margins leave no room";
    QTest::newRow("paper too large") << "pageHeight"
                                     << "23 in"
                                     << "The paper must be between";
    // Forty columns cannot fit the text width at the column spacing in force.
    QTest::newRow("too many columns") << "columns"
                                      << "40"
                                      << "40 columns with that spacing";
}

// A value that cannot be taken is refused with what and where; the dialog
// stays open and Cancel leaves the section as it was.
void CommandsTest::pageSetupRefusesWhatDoesNotFit()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    RichEditControl control;
    control.setMeasurementUnit(MeasurementUnit::Inch);
    const SectionProperties before = control.document()->sectionProperties(0);
    ScriptedUiHost host;
    // The columns field is answered as an int, every other field as the typed string.
    host.answerDialog(
        {{{field, field == u"columns" ? QVariant(value.toInt()) : QVariant(value)}}, {}, true});
    run(QStringLiteral("ShowPageSetupForm"));
    // Exactly one message, starting with the row's text. Though the answer is accepted, the
    // section must stay as it was.
    QCOMPARE(host.messages().size(), 1);
    QVERIFY2(host.messages().first().text.startsWith(message),
             qPrintable(host.messages().first().text));
    QCOMPARE(control.document()->sectionProperties(0), before);
}

void CommandsTest::bookmarkDialog()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, sample);
    // "gamma", 11 to 15.
    doc->setSelections({{0, 11, 5}}, {0, 16});
    ScriptedUiHost host;
    // Names that break the rule are refused; good ones are added at the selection.
    host.answerDialog({{{QStringLiteral("bookmarkName"), QStringLiteral("1st")}},
                       {QStringLiteral("addBookmark")},
                       false});
    run(QStringLiteral("ShowBookmarkForm"));
    QVERIFY(host.messages().last().text.contains(QStringLiteral("starts with a letter")));
    QVERIFY(doc->bookmarks().isEmpty());
    host.answerDialog({{{QStringLiteral("bookmarkName"), QStringLiteral("Gamma_1")}},
                       {QStringLiteral("addBookmark")},
                       false});
    run(QStringLiteral("ShowBookmarkForm"));
    QCOMPARE(doc->bookmarks().size(), 1);
    // The bookmark covers the selection at which it was added.
    QCOMPARE(doc->bookmark(QStringLiteral("Gamma_1"))->range.range(), (DocumentRange{0, 11, 5}));
    // Non-ASCII letters are allowed; a space and a 41-character name are not.
    QVERIFY(BookmarkDialog::isValidName(QStringLiteral("Příliš_2")));
    QVERIFY(!BookmarkDialog::isValidName(QStringLiteral("a b")));
    QVERIFY(!BookmarkDialog::isValidName(QString(41, u'a')));
    // Go to it from elsewhere, then delete it; both edits undo.
    doc->setCaretPosition({0, 0});
    // "gamma_1" differs in case from "Gamma_1" yet finds it. goToBookmark selects its range, then
    // deleteBookmark removes it.
    host.answerDialog({{{QStringLiteral("bookmarkName"), QStringLiteral("gamma_1")}},
                       {QStringLiteral("goToBookmark"), QStringLiteral("deleteBookmark")},
                       false});
    run(QStringLiteral("ShowBookmarkForm"));
    QCOMPARE(doc->selections().first(), (DocumentRange{0, 11, 5}));
    QVERIFY(doc->bookmarks().isEmpty());
    // The first undo restores the deleted bookmark, the second undoes its adding; going to it left
    // no step.
    doc->undo();
    QCOMPARE(doc->bookmarks().size(), 1);
    doc->undo();
    QVERIFY(doc->bookmarks().isEmpty());
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::hyperlinkDialog()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, sample);
    // A bookmark over "delta", 17 to 21, to link to later.
    doc->addBookmark(QStringLiteral("Delta"), {0, 17, 5});
    doc->setSelections({{0, 6, 4}}, {0, 10}); // "beta"
    ScriptedUiHost host;
    // Neither an address nor a place: refused.
    host.answerDialog({{}, {}, true});
    run(QStringLiteral("ShowHyperlinkForm"));
    QVERIFY(host.messages().last().text.contains(QStringLiteral("Type an address")));
    // The selected text becomes a link; a bare address is understood.
    host.answerDialog({{{QStringLiteral("address"), QStringLiteral("www.example.org")},
                        {QStringLiteral("screenTip"), QStringLiteral("Example")}},
                       {},
                       true});
    run(QStringLiteral("ShowHyperlinkForm"));
    QTextCharFormat f = formatAt(doc->mainStory(), 7);
    QVERIFY(f.isAnchor());
    QCOMPARE(f.anchorHref(), QStringLiteral("http://www.example.org"));
    QCOMPARE(f.toolTip(), QStringLiteral("Example"));
    // The link is a format over "beta"; the text itself is unchanged.
    QCOMPARE(doc->mainStory()->toPlainText(), sample);
    // An address with an @ becomes a mailto: link.
    QCOMPARE(HyperlinkDialog::normalized(QStringLiteral("ann@example.org")),
             QStringLiteral("mailto:ann@example.org"));
    // The caret in the link edits the whole link: to a bookmark, new text.
    doc->setCaretPosition({0, 8});
    host.answerDialog({{{QStringLiteral("displayText"), QStringLiteral("see delta")},
                        {QStringLiteral("bookmark"), QStringLiteral("Delta")}},
                       {},
                       true});
    run(QStringLiteral("ShowHyperlinkForm"));
    // "beta" becomes "see delta" and points to "#Delta". Five more characters now precede the
    // bookmark, so it moves from 17 to 22.
    QCOMPARE(doc->mainStory()->toPlainText(), QStringLiteral("alpha see delta gamma delta"));
    QCOMPARE(formatAt(doc->mainStory(), 7).anchorHref(), QStringLiteral("#Delta"));
    // Ctrl+click on it jumps to the bookmark.
    control.followLink(QStringLiteral("#Delta"));
    QCOMPARE(doc->selections().first(), (DocumentRange{0, 22, 5}));
    // Remove Link leaves the text plain.
    doc->setCaretPosition({0, 8});
    // removeLink is pressed with the caret in the link.
    host.answerDialog({{}, {QStringLiteral("removeLink")}, true});
    run(QStringLiteral("ShowHyperlinkForm"));
    QVERIFY(!formatAt(doc->mainStory(), 7).isAnchor());
    // A DOCX round trip keeps a link's tip.
    doc->setSelections({{0, 0, 5}}, {0, 5});
    // setHyperlink gives the selected "alpha" an address and a tip, for the DOCX round trip below.
    control.editor()->setHyperlink(QStringLiteral("alpha"), QStringLiteral("https://a.example/"),
                                   QStringLiteral("Tip"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("links.docx"));
    QString error;
    QVERIFY2(formats::DocumentFile::save(path, *doc, nullptr, &error), qPrintable(error));
    RichEditDocument back;
    QVERIFY2(formats::DocumentFile::open(path, &back, &error), qPrintable(error));
    QCOMPARE(formatAt(back.mainStory(), 1).anchorHref(), QStringLiteral("https://a.example/"));
    QCOMPARE(formatAt(back.mainStory(), 1).toolTip(), QStringLiteral("Tip"));
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::editStyleDialog()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("Title\nbody\nOwn size"));
    // The name StyleSheet gives the first heading style.
    const QString heading = StyleSheet::headingStyleName(1);
    QTextDocument *text = doc->mainStory();
    // Paragraphs 0 and 2 get the heading style with its resolved formats. Paragraph 2 then gets a
    // direct 9 pt size over the style's.
    for (const int block : {0, 2}) {
        QTextCursor c(text->findBlockByNumber(block));
        QTextBlockFormat bf = doc->styles().resolvedBlockFormat(heading);
        bf.setProperty(ModelProperty::ParagraphStyle, heading);
        c.setBlockFormat(bf);
        c.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat cf = doc->styles().resolvedCharFormat(heading);
        if (block == 2)
            cf.setFontPointSize(9); // the text's own size
        c.setCharFormat(cf);
    }
    doc->setModified(false);
    doc->setCaretPosition({0, 2});
    const QString before = snapshot(text);
    ScriptedUiHost host;
    // Three answers queued in order. The Edit Style dialog renames the style to "Chapter" and
    // presses Format Font, then Format Paragraph; those dialogs take the next two answers.
    host.answerDialog({{{QStringLiteral("styleName"), QStringLiteral("Chapter")}},
                       {QStringLiteral("formatFont"), QStringLiteral("formatParagraph")},
                       true});
    host.answerDialog({{{QStringLiteral("size"), QStringLiteral("20")}}, {}, true});
    host.answerDialog({{{QStringLiteral("alignment"), QStringLiteral("Centered")}}, {}, true});
    run(QStringLiteral("ShowEditStyleForm"));
    // first(), since the font and paragraph dialogs asked after it.
    QCOMPARE(host.questions().first().dialog, QStringLiteral("EditStyleDialog"));
    QVERIFY(doc->styles().find(QStringLiteral("Chapter")));
    // The style is renamed rather than copied: the heading name no longer exists.
    QVERIFY(!doc->styles().find(heading));
    const QTextBlock title = text->findBlockByNumber(0);
    QCOMPARE(title.blockFormat().stringProperty(ModelProperty::ParagraphStyle),
             QStringLiteral("Chapter"));
    QCOMPARE(int(title.blockFormat().alignment()), int(Qt::AlignHCenter));
    // Position 1 is in "Title", now at the style's new 20 pt.
    QCOMPARE(formatAt(text, 1).fontPointSize(), 20.0);
    // The text's own size stays; the body is another style's.
    QCOMPARE(formatAt(text, 12).fontPointSize(), 9.0);
    QCOMPARE(int(text->findBlockByNumber(2).blockFormat().alignment()), int(Qt::AlignHCenter));
    QVERIFY(formatAt(text, 7).fontPointSize() != 20.0);
    // One step takes it all back, the style's name too.
    doc->undo();
    QCOMPARE(snapshot(text), before);
    QVERIFY(doc->styles().find(heading));
    QVERIFY(!doc->styles().find(QStringLiteral("Chapter")));
    QVERIFY(!doc->isModified());
    // A name that is taken is refused.
    host.answerDialog({{{QStringLiteral("styleName"), QStringLiteral("Normal")}}, {}, true});
    run(QStringLiteral("ShowEditStyleForm"));
    QVERIFY(host.messages().last().text.contains(QStringLiteral("exists already")));
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::whatTheDialogsSetRoundTrips()
{
    QTemporaryDir dir;
    RichEditControl control;
    control.resize(800, 600);
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("Title text here"));
    ScriptedUiHost host;
    // A renamed style, a bookmark, a page number in the header, a picture, a text box.
    host.answerDialog({{{QStringLiteral("styleName"), QStringLiteral("Letter Body")}}, {}, true});
    run(QStringLiteral("ShowEditStyleForm"));
    // "text", 6 to 9.
    doc->setSelections({{0, 6, 4}}, {0, 10});
    host.answerDialog({{{QStringLiteral("bookmarkName"), QStringLiteral("Here")}},
                       {QStringLiteral("addBookmark")},
                       false});
    run(QStringLiteral("ShowBookmarkForm"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("red.png"));
    QVERIFY(image.save(png));
    // The caret at 15, the end of "Title text here", for the picture.
    doc->setCaretPosition({0, 15});
    host.answerFile(png);
    run(QStringLiteral("InsertPicture"));
    run(QStringLiteral("InsertTextBox"));
    control.editor()->typeText(QStringLiteral("boxed"));
    control.returnToMainText();
    run(QStringLiteral("EditPageHeader"));
    run(QStringLiteral("InsertPageNumberField"));
    run(QStringLiteral("ClosePageHeaderFooter"));

    const QString path = dir.filePath(QStringLiteral("everything.docx"));
    QString error;
    QVERIFY2(formats::DocumentFile::save(path, *doc, nullptr, &error), qPrintable(error));
    // A copy to open in other word processors, when a folder is given for it.
    if (const QString keep = qEnvironmentVariable("MARLIX_TEST_OUTPUT"); !keep.isEmpty())
        QFile::copy(path, keep + QStringLiteral("/everything.docx"));
    RichEditDocument back;
    QVERIFY2(formats::DocumentFile::open(path, &back, &error), qPrintable(error));
    QVERIFY(back.styles().find(QStringLiteral("Letter Body")));
    QCOMPARE(back.mainStory()->begin().blockFormat().stringProperty(ModelProperty::ParagraphStyle),
             QStringLiteral("Letter Body"));
    QVERIFY(back.bookmark(QStringLiteral("Here")));
    QCOMPARE(back.bookmark(QStringLiteral("Here"))->range.range(), (DocumentRange{0, 6, 4}));
    QCOMPARE(back.images().ids().size(), 1);
    bool box = false;
    // One text box whose story reads "boxed" must come back.
    for (const FloatingObject &o : back.floatingObjects())
        box = box || (o.kind == FloatingObject::Kind::TextBox &&
                      back.story(o.textBoxStory)->toPlainText() == QStringLiteral("boxed"));
    QVERIFY(box);
    bool page = false;
    // And one Page field, from the header.
    for (const Field &f : back.fields())
        page = page || f.type == FieldType::Page;
    QVERIFY(page);
    QCOMPARE(host.unexpectedQuestions(), 0);
}

// Command state follows the editor without an explicit refresh. QTRY_VERIFY keeps the event loop
// running until the refresher has updated the commands.
void CommandsTest::stateFollowsTheEditorOncePerTurn()
{
    RichEditControl control;
    auto undo = command(QStringLiteral("Undo"));
    auto copy = command(QStringLiteral("CopySelection"));
    CommandRefresher::instance()->refreshNow();
    // At first there is nothing to undo or copy.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!copy->isEnabled());
    control.document()->insertText({MainStoryId, 0}, QStringLiteral("text"));
    QTRY_VERIFY(undo->isEnabled());
    control.selectAll();
    QTRY_VERIFY(copy->isEnabled());
    // trigger runs Undo, which removes the insertion; the command then turns off again.
    undo->trigger();
    QCOMPARE(control.document()->mainStory()->toPlainText(), QString());
    QTRY_VERIFY(!undo->isEnabled());
}

void CommandsTest::saveAsThenOpenRoundTrips()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letter.txt"));
    RichEditControl control;
    control.document()->insertText({MainStoryId, 0}, QStringLiteral("Dear reader"));
    QVERIFY(control.isModified());
    ScriptedUiHost host;
    host.answerFile(path);
    // trigger runs the command; the queued file answer decides where it writes.
    command(QStringLiteral("SaveDocumentAs"))->trigger();
    QVERIFY(QFile::exists(path));
    QVERIFY(!control.isModified());
    QCOMPARE(control.documentSaveOptions().currentFileName, path);
    // The .txt name selects the PlainText format.
    QCOMPARE(control.documentSaveOptions().currentFormat, QStringLiteral("PlainText"));
    // The save dialog offered the registry's formats, its default first,
    // and a name in the user's documents folder, never the program's.
    QCOMPARE(host.questions().first().file.filters,
             formats::FormatRegistry::instance().saveFilters());
    // The dialog suggests Document.docx in the user's documents folder; it must not lie under the
    // program's own directory.
    const QString suggested = host.questions().first().file.directory;
    QVERIFY2(suggested.endsWith(QStringLiteral("/Document.docx")), qPrintable(suggested));
    QVERIFY(!suggested.startsWith(QCoreApplication::applicationDirPath() + u'/'));

    // Save writes to the current file without asking.
    control.document()->insertText({MainStoryId, 11}, QStringLiteral("!"));
    command(QStringLiteral("SaveDocument"))->trigger();
    // Still one question: Save wrote to the current file without asking.
    QCOMPARE(host.questions().size(), 1);
    QVERIFY(!control.isModified());

    command(QStringLiteral("NewDocument"))->trigger();
    QVERIFY(control.documentSaveOptions().currentFileName.isEmpty());
    QCOMPARE(control.document()->mainStory()->toPlainText(), QString());

    host.answerFile(path);
    command(QStringLiteral("LoadDocument"))->trigger();
    // Untitled again, the open dialog starts where the last file was.
    QCOMPARE(host.questions().last().file.directory, QFileInfo(path).absolutePath());
    QCOMPARE(control.document()->mainStory()->toPlainText(), QStringLiteral("Dear reader!"));
    QCOMPARE(control.documentSaveOptions().currentFileName, path);
    QVERIFY(!control.isModified());
    // The open dialog's first filter covers every supported format.
    QVERIFY(host.questions().last().file.filters.first().startsWith(
        QStringLiteral("All supported documents")));
}

void CommandsTest::openingSaysWhatIsShownInPart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memo.rtf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An RTF body with an annotation group, which opens as text without the comment.
    f.write("{\\rtf1\\ansi Body text{\\*\\annotation A remark}\\par}");
    f.close();
    RichEditControl control;
    ScriptedUiHost host;
    host.answerFile(path);
    // Ok answers the information message that follows the open.
    host.answerButton(QMessageBox::Ok);
    command(QStringLiteral("LoadDocument"))->trigger();
    QCOMPARE(control.document()->mainStory()->toPlainText(), QStringLiteral("Body text"));
    // One information message, naming the file and what it cannot show (comments); opening leaves
    // the document unmodified.
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(host.messages().first().icon, QMessageBox::Information);
    QVERIFY(host.messages().first().text.contains(QStringLiteral("memo.rtf")));
    QVERIFY(host.messages().first().text.contains(QStringLiteral("comments")));
    QVERIFY(!control.isModified());
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::cancelledDialogsChangeNothing()
{
    RichEditControl control;
    control.document()->insertText({MainStoryId, 0}, QStringLiteral("keep me"));
    ScriptedUiHost host;
    // Each queued cancel answers one file dialog.
    host.answerFileCancelled();
    command(QStringLiteral("LoadDocument"))->trigger();
    host.answerFileCancelled();
    // Cancelling both leaves the text, the modified flag and the empty file name as they were.
    command(QStringLiteral("SaveDocument"))->trigger(); // untitled: asks like Save As
    QCOMPARE(control.document()->mainStory()->toPlainText(), QStringLiteral("keep me"));
    QVERIFY(control.isModified());
    QVERIFY(control.documentSaveOptions().currentFileName.isEmpty());
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void CommandsTest::failedSaveKeepsDocumentModified()
{
    QTemporaryDir dir;
    // A folder that cannot exist: its parent is a plain file (this holds
    // for root too, where permissions would not stop the write).
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    RichEditControl control;
    control.document()->insertText({MainStoryId, 0}, QStringLiteral("unsaved"));
    ScriptedUiHost host;
    // A path beneath a plain file, so the write fails.
    host.answerFile(blocker + QStringLiteral("/doc.txt"));
    auto save = command(QStringLiteral("SaveDocumentAs"));
    // The failure throws from execute, and neither the modified flag nor the file name changes.
    QVERIFY_THROWS_EXCEPTION(Exception, save->execute());
    QVERIFY(control.isModified());
    QVERIFY(control.documentSaveOptions().currentFileName.isEmpty());
}

void CommandsTest::viewAndRulerCommandsAreChecked()
{
    RichEditControl control;
    auto draft = command(QStringLiteral("SwitchToDraftView"));
    auto print = command(QStringLiteral("SwitchToPrintLayoutView"));
    auto ruler = command(QStringLiteral("ToggleShowHorizontalRuler"));
    auto zoomIn = command(QStringLiteral("ZoomIn"));
    CommandRefresher::instance()->refreshNow();
    // Print layout is the default view, with the horizontal ruler shown.
    QVERIFY(print->isChecked());
    QVERIFY(!draft->isChecked());
    QVERIFY(ruler->isChecked());
    draft->trigger();
    QCOMPARE(control.activeViewType(), ViewType::Draft);
    // QTRY, since the checked states follow on a later event-loop turn.
    QTRY_VERIFY(draft->isChecked() && !print->isChecked());
    ruler->trigger();
    QVERIFY(!control.isHorizontalRulerVisible());
    QTRY_VERIFY(!ruler->isChecked());
    // Table gridlines show until turned off; they are the view's, not the document's.
    auto grid = command(QStringLiteral("ToggleShowTableGridLines"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(grid->isChecked());
    // Gridlines off, yet the document stays unmodified.
    grid->trigger();
    QVERIFY(!control.showsTableGridLines());
    QVERIFY(!control.isModified());
    // ZoomIn must raise the active view's zoom factor; the print layout view is then expected to
    // read 1.1.
    const float before = control.activeView()->zoomFactor();
    zoomIn->trigger();
    QVERIFY(control.activeView()->zoomFactor() > before);
    QCOMPARE(control.view(ViewType::PrintLayout)->zoomFactor(), 1.1f);
}

void CommandsTest::hiddenTextShowsWithTheMarks()
{
    RichEditControl control;
    control.resize(900, 700);
    // The control is shown and exposed so that viewportPointOf measures a real layout.
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("ab secret cd"));
    // Offsets 3 to 9, "secret ", become hidden, set directly through a cursor.
    QTextCursor hidden(doc->mainStory());
    hidden.setPosition(3);
    hidden.setPosition(10, QTextCursor::KeepAnchor);
    QTextCharFormat h;
    h.setProperty(ModelProperty::Hidden, true);
    hidden.mergeCharFormat(h);
    control.layout()->layoutAll();
    QApplication::processEvents();
    // Hidden, "cd" follows "ab " closely; shown with the marks, it moves on.
    const qreal hiddenX = control.viewportPointOf(10).x() - control.viewportPointOf(3).x();
    // Showing the whitespace marks also shows hidden text.
    run(QStringLiteral("ToggleShowWhitespace"));
    QVERIFY(control.showsWhitespace() && doc->hiddenTextShown());
    control.layout()->layoutAll();
    QApplication::processEvents();
    const qreal shownX = control.viewportPointOf(10).x() - control.viewportPointOf(3).x();
    // More than 20 pixels wider once shown.
    QVERIFY2(shownX > hiddenX + 20, qPrintable(QStringLiteral("%1 %2").arg(hiddenX).arg(shownX)));
    run(QStringLiteral("ToggleShowWhitespace"));
    control.layout()->layoutAll();
    QApplication::processEvents();
    // Toggled off, the distance is exactly the first one again.
    QCOMPARE(control.viewportPointOf(10).x() - control.viewportPointOf(3).x(), hiddenX);
}

void CommandsTest::tableCommands()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("before"));
    // A 2-by-3 table with fixed columns over a width of 9000, with the caret left inside it.
    control.editor()->insertTable(2, 3, Editor::TableFit::FixedColumns, 9000);
    doc->setModified(false);
    const QString start = snapshot(doc->mainStory());
    // The table holding the caret, or null when the caret is outside any table.
    const auto table = [&] {
        QTextCursor c(doc->mainStory());
        c.setPosition(doc->caretPosition().offset);
        return c.currentTable();
    };
    QVERIFY(table());
    run(QStringLiteral("InsertTableRowBelow"));
    run(QStringLiteral("InsertTableColumnToTheRight"));
    QCOMPARE(table()->rows(), 3);
    QCOMPARE(table()->columns(), 4);
    // New cells have the lines their neighbours have.
    QCOMPARE(table()->cellAt(2, 3).format().toTableCellFormat().topBorder(), 10.0);
    // The column width list grows with the new column.
    QCOMPARE(table()->format().columnWidthConstraints().size(), 4);
    // A block of cells selected: merged into one.
    const int from = table()->cellAt(0, 0).firstCursorPosition().position();
    const int to = table()->cellAt(1, 1).lastCursorPosition().position();
    doc->setSelections({{0, from, to - from}}, {0, to});
    run(QStringLiteral("ToggleTableCellsMiddleCenterAlignment"));
    QCOMPARE(table()->cellAt(1, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(int(table()->cellAt(1, 1).firstCursorPosition().blockFormat().alignment()),
             int(Qt::AlignHCenter));
    auto middle = command(QStringLiteral("ToggleTableCellsMiddleCenterAlignment"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(middle->isChecked());
    run(QStringLiteral("ResetTableCellsBorders"));
    // borders() reports the selection's border flags: 0 after a reset, Outside next, then All once
    // the inside lines are added.
    QCOMPARE(TableEditor(doc).borders(), 0u);
    run(QStringLiteral("ToggleTableCellsOutsideBorder"));
    QCOMPARE(TableEditor(doc).borders(), unsigned(TableEditor::Outside));
    run(QStringLiteral("ToggleTableCellsInsideBorder"));
    QCOMPARE(TableEditor(doc).borders(), unsigned(TableEditor::All));
    run(QStringLiteral("MergeTableCells"));
    // Merging the block gives one cell spanning 2 rows and 2 columns.
    QCOMPARE(table()->cellAt(0, 0).rowSpan(), 2);
    QCOMPARE(table()->cellAt(0, 0).columnSpan(), 2);
    run(QStringLiteral("ToggleTableAutoFitWindow"));
    QCOMPARE(TableAutoFit(table()->format().intProperty(ModelProperty::TableAutoFit)),
             TableAutoFit::Window);
    // The caret goes into the cell added by the first two commands, (2,3).
    doc->setCaretPosition({0, table()->cellAt(2, 3).firstCursorPosition().position()});
    run(QStringLiteral("DeleteTableColumns"));
    QCOMPARE(table()->columns(), 3);
    run(QStringLiteral("DeleteTableRows"));
    QCOMPARE(table()->rows(), 2);
    run(QStringLiteral("DeleteTable"));
    QVERIFY(!table());
    // Only the table went; "before" is still at the start.
    QCOMPARE(doc->mainStory()->toPlainText().left(6), QStringLiteral("before"));
    // Outside a table the table commands are off; every change was one step.
    auto below = command(QStringLiteral("InsertTableRowBelow"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(!below->isEnabled());
    // Undo until the document reports unmodified; the snapshot must then equal the one taken after
    // the table was built.
    while (doc->isModified())
        doc->undo();
    QCOMPARE(snapshot(doc->mainStory()), start);
}

void CommandsTest::outlineLevelsAndCaptions()
{
    RichEditControl control;
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("Intro\nBody"));
    doc->setCaretPosition({0, 2});
    // Heading 2 is outline level 1, zero-based, set on the caret's paragraph "Intro".
    run(QStringLiteral("TableOfContentsSetParagraphHeading2Level"));
    QCOMPARE(doc->mainStory()->begin().blockFormat().intProperty(ModelProperty::OutlineLevel), 1);
    auto level2 = command(QStringLiteral("TableOfContentsSetParagraphHeading2Level"));
    auto body = command(QStringLiteral("TableOfContentsSetParagraphBodyTextLevel"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(level2->isChecked() && !body->isChecked());
    run(QStringLiteral("TableOfContentsSetParagraphBodyTextLevel"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(body->isChecked());
    // Captions count the ones of their kind before them.
    doc->setCaretPosition({0, 8});
    run(QStringLiteral("InsertFigureCaption"));
    control.editor()->typeText(QStringLiteral("A cat"));
    run(QStringLiteral("InsertTableCaption"));
    run(QStringLiteral("InsertFigureCaption"));
    const QStringList lines = doc->mainStory()->toPlainText().split(u'\n');
    // Each caption numbers its own kind: figures 1 and 2, with table 1 between. Each caption is a
    // new paragraph after the caret's, holding its label, number and a space.
    QCOMPARE(lines, (QStringList{QStringLiteral("Intro"), QStringLiteral("Body"),
                                 QStringLiteral("Figure 1 A cat"), QStringLiteral("Table 1 "),
                                 QStringLiteral("Figure 2 ")}));
    QCOMPARE(doc->mainStory()->findBlockByNumber(2).blockFormat().stringProperty(
                 ModelProperty::ParagraphStyle),
             QStringLiteral("Caption"));
    // One step each.
    doc->undo();
    QCOMPARE(doc->mainStory()->blockCount(), 4);
}

void CommandsTest::floatingObjectCommands()
{
    RichEditControl control;
    control.resize(900, 700);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    RichEditDocument *doc = control.document();
    doc->insertText({0, 0}, QStringLiteral("text around pictures"));
    FloatingObject picture;
    picture.kind = FloatingObject::Kind::Picture;
    // 1440 square, one inch at 1440 per inch.
    picture.size = QSize(1440, 1440);
    picture.horizontalOffset = 2000;
    picture.verticalOffset = 0;
    // Anchored at 4; its id is used to find it in the layout and in the document.
    const int first = doc->insertFloatingObject({0, 4}, picture);
    picture.zOrder = 5;
    picture.horizontalOffset = 6000;
    // The second is anchored at 0, which moves the first's anchor from 4 to 5, and starts at
    // z-order 5.
    const int second = doc->insertFloatingObject({0, 0}, picture);
    doc->setModified(false);
    auto square = command(QStringLiteral("SetFloatingObjectSquareTextWrapType"));
    CommandRefresher::instance()->refreshNow();
    // With no floating object selected, the wrap commands are off.
    QVERIFY(!square->isEnabled()); // nothing selected
    // A click on a picture selects it.
    control.layout()->layoutAll();
    QApplication::processEvents();
    const LayoutPage &page = control.layout()->page(0);
    QRectF placed;
    // The first object's rectangle on page 0, whose centre is then clicked.
    for (const PlacedObject &o : page.objects) {
        if (o.objectId == first)
            placed = o.rect;
    }
    QVERIFY(!placed.isNull());
    QTest::mouseClick(control.viewport(), Qt::LeftButton, {},
                      control.viewportPointOnPage(0, placed.center()).toPoint());
    // The click selects the object's anchor character, now at 5.
    QCOMPARE(doc->selections().first(), (DocumentRange{0, 5, 1}));
    run(QStringLiteral("SetFloatingObjectTightTextWrapType"));
    QCOMPARE(doc->floatingObject(first)->wrap, WrapType::Tight);
    // Aligning bottom-right also sets the wrap to Square, replacing Tight.
    run(QStringLiteral("SetFloatingObjectBottomRightAlignment"));
    QCOMPARE(doc->floatingObject(first)->horizontalAlignment, HorizontalAlignment::Right);
    QCOMPARE(doc->floatingObject(first)->verticalAlignment, VerticalAlignment::Bottom);
    QCOMPARE(doc->floatingObject(first)->wrap, WrapType::Square);
    auto bottomRight = command(QStringLiteral("SetFloatingObjectBottomRightAlignment"));
    CommandRefresher::instance()->refreshNow();
    QVERIFY(bottomRight->isChecked());
    run(QStringLiteral("FloatingObjectBringToFront"));
    // Bring to front puts it above the second's z-order 5.
    QVERIFY(doc->floatingObject(first)->zOrder > doc->floatingObject(second)->zOrder);
    run(QStringLiteral("FloatingObjectSendBehindText"));
    QCOMPARE(doc->floatingObject(first)->wrap, WrapType::BehindText);
    // Four commands and four undos give wrap Square and z-order 0 again, with the document
    // unmodified; the click left no step.
    for (int i = 0; i < 4; ++i)
        doc->undo();
    QCOMPARE(doc->floatingObject(first)->wrap, WrapType::Square);
    QCOMPARE(doc->floatingObject(first)->zOrder, 0);
    QVERIFY(!doc->isModified());
}

// QTEST_MAIN supplies main with a QApplication, as the tests create widgets. The .moc include
// after it is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
