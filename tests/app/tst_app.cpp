/*
 * Drives the program's main window and date-and-time dialog through Qt Test. Each test builds a
 * Program, which creates both windows as the program does. It then acts by ribbon clicks, key
 * chords, typed text or direct calls to the form's handlers, and checks titles, captions, document
 * text and formats, undo steps and saved files. Most tests first create a ScriptedUiHost and queue
 * the answers to the prompts and dialogs an action will raise. They read the messages and
 * questions it recorded afterwards. Program's destructor clears the globals a test may set, and
 * the two screenshot tests run only when MARLIX_APP_SHOTS names a folder.
 */
#include "Unit1.h"
#include "fDatumACas.h"
#include "formats/DocumentFile.h"
#include "formats/docx/ZipReader.h"
#include "platform/Application.h"
#include "platform/DateTimeFormat.h"
#include "platform/ScriptedUiHost.h"
#include "printing/ComponentPrinter.h"
#include "printing/RichEditReportLink.h"
#include "ribbon/Bar.h"
#include "ribbon/BarItem.h"
#include "ribbon/BarManager.h"
#include "ribbon/Ribbon.h"
#include "ribbon/RibbonColorGalleryItem.h"
#include "ribbon/RibbonGroupWidget.h"
#include "ribbon/RibbonTab.h"
#include "richedit/dialogs/BookmarkDialog.h"
#include "richedit/dialogs/EditStyleDialog.h"
#include "richedit/dialogs/FindReplaceDialog.h"
#include "richedit/dialogs/FontDialog.h"
#include "richedit/dialogs/HyperlinkDialog.h"
#include "richedit/dialogs/InsertTableDialog.h"
#include "richedit/dialogs/ParagraphDialog.h"
#include "richedit/edit/SelectionFormat.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/view/RichEditControl.h"
#include "spelling/LiveSpelling.h"
#include "spelling/SpellChecker.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>

#include <memory>

using namespace richedit;

namespace {

// The folder the executable runs from. Callers append file names straight to it, as in here() +
// "translations.ini", so these paths rely on it ending in a separator.
QString here()
{
    return Application::executableFolder();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so a path into a new folder such as Dictionaries/ can be
    // written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failing QVERIFY here returns only from this helper, so the calling test goes on after a
    // failed write.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Puts the shipped data files (or the given ones) beside the executable.
void installData(bool translations = true, bool localizer = true)
{
    // Both files are removed first because QFile::copy does not overwrite an existing file. A
    // false flag must also leave the file absent rather than whatever an earlier test wrote there.
    QFile::remove(here() + QStringLiteral("translations.ini"));
    QFile::remove(here() + QStringLiteral("Lang/lang_cz.ini"));
    // The Lang folder must exist before a file can be copied into it.
    QDir().mkpath(here() + QStringLiteral("Lang"));
    if (translations)
        QFile::copy(QStringLiteral(MARLIX_DATA_DIR "/translations.ini"),
                    here() + QStringLiteral("translations.ini"));
    if (localizer)
        QFile::copy(QStringLiteral(MARLIX_DATA_DIR "/Lang/lang_cz.ini"),
                    here() + QStringLiteral("Lang/lang_cz.ini"));
}

// The program's two windows, made as the program makes them.
struct Program
{
    // The main window is owned here. Its date-and-time dialog is made next with the window passed
    // to its constructor, and is reached afterwards only through the global fDatumCas.
    std::unique_ptr<TForm1> form{new TForm1};
    Program()
    {
        new TfDatumCas(form.get());
        // The dialog starts hidden, as startUpState checks.
        fDatumCas->hide();
        form->show();
        // Made active so key clicks reach the editor. The short wait lets pending events run
        // before the test starts, which startUpState relies on when it checks that the editor has
        // focus.
        QApplication::setActiveWindow(form.get());
        QTest::qWait(10);
    }
    ~Program()
    {
        // The window goes first; then the document path and save question it may have set are
        // cleared, so the next test starts from empty values.
        form.reset();
        OpenDocumentPath.clear();
        SaveChangesQuestion.clear();
    }
    RichEditControl *editor() { return form->dxRichEditControl1; }
    // tab() is dereferenced unchecked, so the name must be one of the design's tabs; the same
    // holds for tabVisible.
    QString tabCaption(const char *name)
    {
        return form->dxRibbon->tab(QLatin1String(name))->caption();
    }
    bool tabVisible(const char *name)
    {
        return form->dxRibbon->tab(QLatin1String(name))->isVisible();
    }
    QString activeTab() { return form->dxRibbon->activeTab()->name(); }
    void type(const QString &text) { QTest::keyClicks(editor(), text); }
    // The widget showing an item of the Home tab.
    QWidget *homeWidget(const QString &item)
    {
        // Searches the five Home groups in this order and returns the first widget found. An item
        // that lives only in a sub-menu has no widget in any of them and gives nullptr.
        for (const char *group : {"ZalozkaDomuSchranka", "ZalozkaDomuPismo", "ZalozkaDomuOdstavec",
                                  "ZalozkaDomuStyly", "ZalozkaDomuUpravy"}) {
            if (RibbonGroupWidget *g = form->dxRibbon->groupWidget(QLatin1String(group)))
                if (QWidget *w = g->widgetFor(item))
                    return w;
        }
        return nullptr;
    }
    SelectionFormat selectionFormat()
    {
        // Combines the document's selection with the editor's typing format; homeTabByClickAndKey
        // compares one aspect of its result at a time.
        return SelectionFormat::capture(*editor()->document(), editor()->editor()->typingFormat());
    }
};

float margin(RichEditControl *e, int which)
{
    SectionMargins m = e->document()->sections().item(0).margins();
    // Reads section 0 only: 0 gives left, 1 right, 2 top and any other value bottom.
    return which == 0 ? m.left() : which == 1 ? m.right() : which == 2 ? m.top() : m.bottom();
}

} // namespace

class AppTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before each test function, so every test starts with both shipped files in
    // place unless it calls installData again.
    void init() { installData(); }
    void startUpState();
    void liveSpelling();
    void titleFollowsPathAndModifiedFlag();
    void promptAnswers_data();
    void promptAnswers();
    void yesSavesThenGoesOn();
    void yesWithCancelledSaveKeepsTheDocument();
    void failingSaveKeepsWindowOpen();
    void translationPasses_data();
    void translationPasses();
    void missingLocalizerFileIsReportedTwice();
    void contextualTabsFollowTheCaret();
    void dateAndTimeDialog();
    void plainTextPasteReplacesEveryRange();
    void homeTabByClickAndKey_data();
    void homeTabByClickAndKey();
    void formatsReachTheSavedFile();
    void fontBoxesShowTheSelection();
    void printingFromTheRibbon_data();
    void printingFromTheRibbon();
    void screenshots();
    void spellingScreenshots();
};

void AppTest::startUpState()
{
    ScriptedUiHost host;
    Program p;
    // With the shipped translations in place the texts come out English; translationPasses and
    // printingFromTheRibbon show them in Czech when the file is absent.
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor"));
    QCOMPARE(p.activeTab(), QStringLiteral("ZalozkaDomu"));
    QVERIFY(!p.tabVisible("ZalozkaZahlaviZapati"));
    QVERIFY(!p.tabVisible("ZalozkaNavrhTabulky"));
    QVERIFY(!p.tabVisible("ZalozkaRozlozeniTabulky"));
    QCOMPARE(p.editor()->measurementUnit(), MeasurementUnit::Inch);
    QCOMPARE(p.editor()->activeView()->zoomFactor(), 1.1f);
    // All four sides, through margin()'s 0 to 3.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(margin(p.editor(), i), 1.0f);
    QVERIFY(!p.editor()->isModified());
    QVERIFY(p.editor()->hasFocus());
    QCOMPARE(SaveChangesQuestion, QStringLiteral("Do you want to save the changes to the file?"));
    QCOMPARE(p.tabCaption("ZalozkaDomu"), QStringLiteral("Home"));
    QCOMPARE(fDatumCas->windowTitle(), QStringLiteral("Date and Time"));
    QVERIFY(!fDatumCas->isVisible());
    // No message at all, so loading the design and the data files raised no error box.
    QCOMPARE(host.messages().size(), 0);
}

void AppTest::liveSpelling()
{
    // Dictionaries in the current folder, where the design's paths point.
    QTemporaryDir folder;
    // The current folder is changed for the test and put back after the inner block. The Program
    // and host are therefore destroyed while the dictionaries still exist and before the temporary
    // folder is removed.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    writeFile(QStringLiteral("Dictionaries/cs_CZ.aff"), "SET UTF-8\n");
    // The Czech word list goes through toUtf8 because it holds non-ASCII letters; both .aff files
    // declare UTF-8.
    writeFile(QStringLiteral("Dictionaries/cs_CZ.dic"), QStringLiteral("2\ndobrý\nden\n").toUtf8());
    writeFile(QStringLiteral("Dictionaries/en_US.aff"), "SET UTF-8\n");
    writeFile(QStringLiteral("Dictionaries/en_US.dic"), "2\nhello\nworld\n");
    {
        ScriptedUiHost host;
        Program p;
        // The view button starts enabled and pressed, so live checking is on without any user
        // step.
        BarItem *button = p.form->dxBarManager1->item(QStringLiteral("bZobrazeniPravopis"));
        QVERIFY(button->action()->isEnabled());
        QVERIFY(button->action()->isChecked());
        p.form->insertAtCaret(QStringLiteral("Dobrý den chbya hello world. "));
        // Polled with QTRY_VERIFY, which keeps the event loop running until the condition holds or
        // the timeout passes.
        QTRY_VERIFY(p.form->SPPravopis->isReady());
        QTRY_VERIFY(p.form->liveSpelling->isComplete());
        QCOMPARE(p.form->liveSpelling->marks().size(), 1);
        // Only chbya is marked. It starts at index 10, after "Dobrý" (5), a space, "den" (3) and
        // another space.
        QCOMPARE(p.form->liveSpelling->marks().first().start, 10);

        // Released: every mark goes; pressed again: they are back.
        button->action()->trigger();
        // Releasing the button turns check-as-you-type off and drops every mark at once.
        QVERIFY(!button->action()->isChecked());
        QVERIFY(!p.form->SPPravopis->checkAsYouType());
        QVERIFY(p.form->liveSpelling->marks().isEmpty());
        button->action()->trigger();
        QVERIFY(p.form->SPPravopis->checkAsYouType());
        // Pressing it again brings the same single mark back without retyping.
        QCOMPARE(p.form->liveSpelling->marks().size(), 1);
        QTRY_VERIFY(p.form->action(QStringLiteral("acRevizePravopis"))->isEnabled());
        QCOMPARE(host.messages().size(), 0);
    }
    QDir::setCurrent(previous);
}

void AppTest::titleFollowsPathAndModifiedFlag()
{
    ScriptedUiHost host;
    Program p;
    p.type(QStringLiteral("x"));
    // Untitled means no path, and the title shows no star even though the text was changed.
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor")); // untitled: no star
    const QString path = QDir::temp().filePath(QStringLiteral("marlix-letter.txt"));
    QFile::remove(path);
    // The answer is queued before the click because the click asks for the file while it runs.
    host.answerFile(path);
    // With no path yet, Save asks for a file name, and the chosen path becomes OpenDocumentPath.
    p.form->BSouborUlozitClick(); // untitled: asks for a name
    QCOMPARE(OpenDocumentPath, path);
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor - (marlix-letter.txt)"));
    p.type(QStringLiteral("y"));
    // A titled, modified document shows " *" after the bracketed file name.
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor - (marlix-letter.txt) *"));
    p.form->BSouborUlozitClick();
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor - (marlix-letter.txt)"));
    // Save As cancelled on a modified titled document keeps the star and path.
    p.type(QStringLiteral("z"));
    // A cancelled Save As must leave both the path and the modified star as they were.
    host.answerFileCancelled();
    p.form->BSouborUlozitJakoClick();
    QCOMPARE(OpenDocumentPath, path);
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor - (marlix-letter.txt) *"));
    // The editor's own Ctrl+S goes through the same handler.
    QTest::keyClick(p.editor(), Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S typed in the editor saves like the ribbon's Save, clearing the star.
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor - (marlix-letter.txt)"));
    QFile::remove(path);
}

void AppTest::promptAnswers_data()
{
    QTest::addColumn<QString>("operation");
    // The button goes in as an int and is turned back into a StandardButton by the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    // No discards the changes, so the action goes on; Cancel stops it. For Close rows, replaced
    // means the window closed.
    QTest::newRow("New, No") << "new" << int(QMessageBox::No) << true;
    QTest::newRow("New, Cancel") << "new" << int(QMessageBox::Cancel) << false;
    QTest::newRow("Open, No") << "open" << int(QMessageBox::No) << true;
    QTest::newRow("Open, Cancel") << "open" << int(QMessageBox::Cancel) << false;
    QTest::newRow("Close, No") << "close" << int(QMessageBox::No) << true;
    QTest::newRow("Close, Cancel") << "close" << int(QMessageBox::Cancel) << false;
}

void AppTest::promptAnswers()
{
    QFETCH(QString, operation);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString other = QDir::temp().filePath(QStringLiteral("marlix-other.txt"));
    // The file Open is answered with; its text is what a replaced document must show.
    writeFile(other, "other text");
    ScriptedUiHost host;
    Program p;
    // A left margin of 2.0 marks this document: a New that replaces it brings back 1.0, and a kept
    // document still has 2.0.
    p.editor()->document()->sections().item(0).margins().setLeft(2.0f);
    p.type(QStringLiteral("changes"));
    host.answerButton(QMessageBox::StandardButton(answer));
    // Open asks for two things, the save prompt and then the file, so both answers are queued.
    if (operation == u"open")
        host.answerFile(other);
    bool closed = false;
    if (operation == u"new") {
        p.form->BSouborNovyClick();
    } else if (operation == u"open") {
        p.form->acOtevritExecute();
    } else {
        // close() returns whether the window closed, which the Close rows compare with replaced.
        closed = p.form->close();
    }
    // Exactly one message, the save prompt; no row shows any other box.
    QCOMPARE(host.messages().size(), 1);
    const auto prompt = host.messages().first();
    // For an untitled document the prompt is the question, two carriage returns and an empty path;
    // yesSavesThenGoesOn shows the path filling that place.
    QCOMPARE(prompt.text, SaveChangesQuestion + QStringLiteral("\r\r"));
    QCOMPARE(prompt.icon, QMessageBox::Warning);
    const QString text = p.editor()->document()->mainStory()->toPlainText();
    if (operation == u"close") {
        // Close rows end here: whether the window closed is all they check.
        QCOMPARE(closed, replaced);
        return;
    }
    // The text differs from "changes" exactly when the document was replaced: empty after New,
    // "other text" after Open.
    QCOMPARE(text != QStringLiteral("changes"), replaced);
    if (replaced && operation == u"new") {
        QCOMPARE(margin(p.editor(), 0), 1.0f);
        QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor"));
    }
    if (replaced && operation == u"open") {
        QCOMPARE(text, QStringLiteral("other text"));
        QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor - (marlix-other.txt)"));
        // An opened document keeps its own margins.
        QCOMPARE(p.editor()->isModified(), false);
    }
    // A cancelled action leaves the marked 2.0 margin in place.
    if (!replaced)
        QCOMPARE(margin(p.editor(), 0), 2.0f);
    QFile::remove(other);
}

void AppTest::yesSavesThenGoesOn()
{
    const QString path = QDir::temp().filePath(QStringLiteral("marlix-yes.txt"));
    // Removed first, so the save below makes the file afresh.
    QFile::remove(path);
    ScriptedUiHost host;
    Program p;
    p.type(QStringLiteral("first"));
    host.answerFile(path);
    // Save As gives the document a path, so the prompt below names it.
    p.form->BSouborUlozitJakoClick();
    p.type(QStringLiteral(" second"));
    // Yes on New: the titled document is saved, then replaced.
    host.answerButton(QMessageBox::Yes);
    p.form->BSouborNovyClick();
    // The prompt is the question, two carriage returns and the document's path.
    QCOMPARE(host.messages().last().text, SaveChangesQuestion + QStringLiteral("\r\r") + path);
    // After saving, New replaces the document: empty text and the untitled title.
    QCOMPARE(p.editor()->document()->mainStory()->toPlainText(), QString());
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor"));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file holds both typed parts, so the save ran before the replace; trimmed drops any
    // trailing whitespace.
    QCOMPARE(saved.readAll().trimmed(), QByteArray("first second"));
    QFile::remove(path);
}

void AppTest::yesWithCancelledSaveKeepsTheDocument()
{
    // Yes, then the save dialog cancelled: nothing is replaced or closed.
    ScriptedUiHost host;
    // Each of New, Open and close below gets Yes followed by a cancelled save dialog.
    Program p;
    p.type(QStringLiteral("precious"));
    host.answerButton(QMessageBox::Yes);
    host.answerFileCancelled();
    p.form->BSouborNovyClick();
    // The cancelled save stops New, and the text is kept.
    QCOMPARE(p.editor()->document()->mainStory()->toPlainText(), QStringLiteral("precious"));
    host.answerButton(QMessageBox::Yes);
    host.answerFileCancelled();
    p.form->acOtevritExecute(); // no open dialog follows
    // No answer is left over, so Open took both, and no question came without an answer, so no
    // open dialog followed.
    QCOMPARE(host.pendingAnswers(), 0);
    QCOMPARE(host.unexpectedQuestions(), 0);
    host.answerButton(QMessageBox::Yes);
    host.answerFileCancelled();
    // close() returns false, so the window stays, and the text after it is unchanged.
    QVERIFY(!p.form->close());
    QCOMPARE(p.editor()->document()->mainStory()->toPlainText(), QStringLiteral("precious"));
}

void AppTest::failingSaveKeepsWindowOpen()
{
    ScriptedUiHost host;
    Program p;
    // A plain file at this path, so a path below it cannot be a folder and the save to it must
    // fail.
    const QString blocker = QDir::temp().filePath(QStringLiteral("marlix-blocker"));
    writeFile(blocker, "a file, not a folder");
    p.type(QStringLiteral("text"));
    host.answerButton(QMessageBox::Yes);
    host.answerFile(blocker + QStringLiteral("/doc.txt"));
    // Yes, then a save under the file; the failed save keeps the window open.
    QVERIFY(!p.form->close());
    // The failed save leaves the document untitled: no path, and no file name in the title.
    QVERIFY(OpenDocumentPath.isEmpty());
    QCOMPARE(p.form->windowTitle(), QStringLiteral("Marlix Editor"));
    // The prompt, then the error box.
    QCOMPARE(host.messages().size(), 2);
    // The second message is the error box, with the critical icon.
    QCOMPARE(host.messages().last().icon, QMessageBox::Critical);
    QFile::remove(blocker);
}

void AppTest::translationPasses_data()
{
    // Each row gives the translations.ini bytes written beside the executable and the texts
    // expected after start.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("newCaption");
    QTest::addColumn<QString>("fileTab");
    QTest::addColumn<QString>("fileGroup");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("bringForward");
    QTest::addColumn<QString>("dialog");
    const QString czQuestion = QStringLiteral("Chcete uložit změny v souboru?");
    // A null array writes no file at all, so every text comes out in Czech.
    QTest::newRow("no file") << QByteArray() << "Nový"
                             << "Soubor"
                             << "Soubor" << czQuestion << "Přenést blíž"
                             << "Datum a čas";
    // A [cs] section changes nothing: the caption stays as with no file.
    QTest::newRow("cs only") << QByteArray("[cs]\nBSouborNovy=Novy\n") << "Nový"
                             << "Soubor"
                             << "Soubor" << czQuestion << "Přenést blíž"
                             << "Datum a čas";
    // Empty values are applied, not skipped, so the New caption and the save question come out
    // empty.
    QTest::newRow("empty value") << QByteArray("[en]\nBSouborNovy=\nSaveChanges=\n") << ""
                                 << "Soubor"
                                 << "Soubor"
                                 << ""
                                 << "Přenést blíž"
                                 << "Datum a čas";
    // The ZalozkaSouborSoubor key sets both the ZalozkaSoubor tab's caption and the group's
    // caption, while the ZalozkaSoubor line leaves no trace.
    QTest::newRow("file group and tab")
        << QByteArray("[en]\nZalozkaSouborSoubor=Files\nZalozkaSoubor=Nope\n") << "Nový"
        << "Files"
        << "Files" << czQuestion << "Přenést blíž"
        << "Datum a čas";
    // The key matches the item's name with its accented letter, and the fDatumCas key sets the
    // dialog's title.
    QTest::newRow("key with i-acute")
        << QByteArray("[en]\nbRozlozeníStrankyPrenestBliz=Forward\nfDatumCas=When\n") << "Nový"
        << "Soubor"
        << "Soubor" << czQuestion << "Forward"
        << "When";
    // The same key with a plain i matches no item, so the caption is unchanged.
    QTest::newRow("plain i sets nothing")
        << QByteArray("[en]\nbRozlozeniStrankyPrenestBliz=Forward\n") << "Nový"
        << "Soubor"
        << "Soubor" << czQuestion << "Přenést blíž"
        << "Datum a čas";
    // A 3000-character value comes out as a 2047-character caption.
    QTest::newRow("long value") << (QByteArray("[en]\nBSouborNovy=") + QByteArray(3000, 'n') + "\n")
                                << QString(2047, u'n') << "Soubor"
                                << "Soubor" << czQuestion << "Přenést blíž"
                                << "Datum a čas";
}

void AppTest::translationPasses()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, newCaption);
    QFETCH(QString, fileTab);
    QFETCH(QString, fileGroup);
    QFETCH(QString, question);
    QFETCH(QString, bringForward);
    QFETCH(QString, dialog);
    // Only the language file is installed; the row's file, if any, is written next.
    installData(false, true);
    // A null array marks the row with no file; an empty but non-null array would still write one.
    if (!file.isNull())
        writeFile(here() + QStringLiteral("translations.ini"), file);
    ScriptedUiHost host;
    Program p;
    BarManager *m = p.form->dxBarManager1;
    QCOMPARE(m->item(QStringLiteral("BSouborNovy"))->caption(), newCaption);
    QCOMPARE(p.tabCaption("ZalozkaSoubor"), fileTab);
    QCOMPARE(m->bar(QStringLiteral("ZalozkaSouborSoubor"))->caption(), fileGroup);
    QCOMPARE(SaveChangesQuestion, question);
    QCOMPARE(m->item(QStringLiteral("bRozlozeníStrankyPrenestBliz"))->caption(), bringForward);
    QCOMPARE(fDatumCas->windowTitle(), dialog);
    // No row raised a message, the empty-value row included.
    QCOMPARE(host.messages().size(), 0);
}

void AppTest::missingLocalizerFileIsReportedTwice()
{
    // Translations installed, language file missing.
    installData(true, false);
    ScriptedUiHost host;
    Program p;
    const auto messages = host.messages();
    // Two messages for the one missing file, both critical, each naming the full path under the
    // executable's folder.
    QCOMPARE(messages.size(), 2);
    for (const auto &m : messages) {
        QVERIFY(m.text.startsWith(QStringLiteral("Cannot open file \"") + here() +
                                  QStringLiteral("Lang/lang_cz.ini\". ")));
        QCOMPARE(m.icon, QMessageBox::Critical);
    }
    // The unit and captions came before the failing step; the margins did not.
    QCOMPARE(p.editor()->measurementUnit(), MeasurementUnit::Inch);
    // The unit and the English captions were already set when the language file failed.
    QCOMPARE(p.tabCaption("ZalozkaDomu"), QStringLiteral("Home"));
    // The margins step did not run: the left margin is 1.25, not the 1.0 a normal start gives.
    QCOMPARE(margin(p.editor(), 0), 1.25f);
    // The date-and-time list stays empty; it holds 13 lines when the file is present.
    QCOMPARE(fDatumCas->lbCas->count(), 0);
    // Start-up goes on despite both errors, and the window is shown.
    QVERIFY(p.form->isVisible());
    p.form->BSouborNovyClick();
    // New brings the usual 1.0 margin.
    QCOMPARE(margin(p.editor(), 0), 1.0f);
}

void AppTest::contextualTabsFollowTheCaret()
{
    ScriptedUiHost host;
    Program p;
    QTextCursor c(p.editor()->document()->mainStory());
    c.insertText(QStringLiteral("Body"));
    // A paragraph, then a 2 by 2 table after it, with the caret moved back to the start, outside
    // the table.
    c.insertBlock();
    c.insertTable(2, 2);
    c.movePosition(QTextCursor::Start);
    p.editor()->setTextCursor(c);
    QVERIFY(!p.tabVisible("ZalozkaNavrhTabulky"));
    // Moves down at most three times and stops once the caret is in the table; if it never gets
    // there, the next check fails.
    for (int i = 0; i < 3 && !p.editor()->isSelectionInTable(); ++i)
        QTest::keyClick(p.editor(), Qt::Key_Down);
    QVERIFY(p.editor()->isSelectionInTable());
    QVERIFY(p.tabVisible("ZalozkaNavrhTabulky"));
    QVERIFY(p.tabVisible("ZalozkaRozlozeniTabulky"));
    // Entering a table shows both table tabs and makes ZalozkaRozlozeniTabulky the active one.
    QCOMPARE(p.activeTab(), QStringLiteral("ZalozkaRozlozeniTabulky"));
    // Ctrl+Home takes the caret back out of the table, hiding both tabs again.
    QTest::keyClick(p.editor(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(!p.tabVisible("ZalozkaNavrhTabulky"));
    QVERIFY(!p.tabVisible("ZalozkaRozlozeniTabulky"));

    // Editing section 0's header shows and activates its tab; Escape leaves the header and hides
    // the tab.
    p.editor()->editHeaderFooter(0, StoryKind::Header);
    QVERIFY(p.tabVisible("ZalozkaZahlaviZapati"));
    QCOMPARE(p.activeTab(), QStringLiteral("ZalozkaZahlaviZapati"));
    QTest::keyClick(p.editor(), Qt::Key_Escape);
    QVERIFY(!p.tabVisible("ZalozkaZahlaviZapati"));
    // The tab the user worked in before comes back, not the next one.
    QCOMPARE(p.activeTab(), QStringLiteral("ZalozkaDomu"));
    // The tab's caption shows its ampersand.
    const int index = int(p.form->dxRibbon->tabs().indexOf(
        p.form->dxRibbon->tab(QStringLiteral("ZalozkaZahlaviZapati"))));
    // The caption keeps one ampersand while the tab bar's text doubles it. A single ampersand on a
    // Qt tab marks a shortcut letter and is not drawn.
    QCOMPARE(p.tabCaption("ZalozkaZahlaviZapati"), QStringLiteral("Header & Footer"));
    QCOMPARE(p.form->dxRibbon->tabBar()->tabText(index), QStringLiteral("Header && Footer"));
}

void AppTest::dateAndTimeDialog()
{
    ScriptedUiHost host;
    Program p;
    // The list is filled at start with 13 lines, and the dialog has a fixed size.
    QCOMPARE(fDatumCas->lbCas->count(), 13);
    QCOMPARE(fDatumCas->size(), QSize(258, 308));
    // Ok without a chosen line: the index error, nothing inserted.
    fDatumCas->show();
    // Ok with no chosen line gives the list-index message and leaves the dialog open.
    QTest::mouseClick(fDatumCas->bVlozit, Qt::LeftButton);
    QCOMPARE(host.messages().size(), 1);
    QCOMPARE(host.messages().first().text, QStringLiteral("List index out of bounds (-1)"));
    QVERIFY(fDatumCas->isVisible());
    // The list focused by the keyboard has a current row but no selected
    // line: still the index error.
    fDatumCas->lbCas->setFocus();
    // NoUpdate makes row 2 current without selecting it. Ok still reports index -1, so it goes by
    // the selection, and nothing is inserted.
    fDatumCas->lbCas->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    QVERIFY(fDatumCas->lbCas->currentRow() == 2 && fDatumCas->lbCas->selectedItems().isEmpty());
    QTest::keyClick(fDatumCas->bVlozit, Qt::Key_Space);
    QCOMPARE(host.messages().size(), 2);
    QCOMPARE(host.messages().last().text, QStringLiteral("List index out of bounds (-1)"));
    QVERIFY(p.editor()->document()->mainStory()->toPlainText().isEmpty());
    fDatumCas->lbCas->setCurrentRow(0);
    QTest::mouseClick(fDatumCas->bVlozit, Qt::LeftButton);
    QVERIFY(!fDatumCas->isVisible());
    const QString text = p.editor()->document()->mainStory()->toPlainText();
    QCOMPARE(text, fDatumCas->lbCas->item(0)->text());
    QVERIFY(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid());
    // Opened again, the lines tell the time of opening, the selection kept.
    fDatumCas->lbCas->item(0)->setText(QStringLiteral("stale"));
    // Showing the dialog again refills the lines from the current time, replacing the stale text,
    // and row 0 stays selected.
    fDatumCas->show();
    QCOMPARE(fDatumCas->lbCas->item(0)->text(),
             DateTimeFormat::format(u"yyyy-mm-dd", QDateTime::currentDateTime()));
    QCOMPARE(fDatumCas->lbCas->selectedItems().size(), 1);
    QCOMPARE(fDatumCas->lbCas->row(fDatumCas->lbCas->selectedItems().first()), 0);
    fDatumCas->hide();
    // Into the header being edited.
    p.editor()->editHeaderFooter(0, StoryKind::Header);
    // The handler inserts into the story being edited, here the header, and not into the main
    // text.
    p.form->bVlozitCasClick();
    const int story = p.editor()->activeStory();
    QCOMPARE(p.editor()->document()->story(story)->toPlainText().size(), 8);
}

void AppTest::plainTextPasteReplacesEveryRange()
{
    ScriptedUiHost host;
    Program p;
    QTextCursor c(p.editor()->document()->mainStory());
    c.insertText(QStringLiteral("one two three"));
    QGuiApplication::clipboard()->setText(QStringLiteral("X"));
    // Two ranges, "one" (0, 3) and "three" (8, 5), with the caret at 13 after "three". Both texts
    // go and a single X goes in at the caret's range, leaving " two X".
    p.editor()->document()->setSelections({{MainStoryId, 0, 3}, {MainStoryId, 8, 5}},
                                          {MainStoryId, 13});
    p.form->bDomuSchrankaVLozitProstyTextClick();
    QCOMPARE(p.editor()->document()->mainStory()->toPlainText(), QStringLiteral(" two X"));

    // Ranges chosen out of document order (the later line first) still
    // delete the right text.
    QTextCursor all(p.editor()->document()->mainStory());
    // Replaces the whole text; "first line\n" is 11 characters, so "second" starts at 11.
    all.select(QTextCursor::Document);
    all.insertText(QStringLiteral("first line\nsecond line"));
    // "second" (11, 6) is listed before "first" (0, 5), with the caret at 5. "first" becomes X and
    // "second" is deleted, giving "X line\n line".
    p.editor()->document()->setSelections({{MainStoryId, 11, 6}, {MainStoryId, 0, 5}},
                                          {MainStoryId, 5});
    p.form->bDomuSchrankaVLozitProstyTextClick();
    QCOMPARE(p.editor()->document()->mainStory()->toPlainText(), QStringLiteral("X line\n line"));
}

// Each row: a click on a Home tab item, a chord typed in the editor, or a
// value typed into a box, over "alpha" of "alpha beta", and what the
// selection then shows.
void AppTest::homeTabByClickAndKey_data()
{
    // Each row becomes a click case and, when it has a chord, a key case as well; items without a
    // chord are only clicked.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("aspect");
    QTest::addColumn<QVariant>("expected");
    using F = SelectionFormat;
    // The size rows expect 12 and 10: one step each way from the 11 points plain text has, as
    // fontBoxesShowTheSelection sees. The indent row expects the alignment to stay left.
    const struct
    {
        const char *item;
        const char *chord;
        F::Aspect aspect;
        QVariant expected;
    } rows[] = {
        {"bDomuTucne", "Ctrl+B", F::Bold, true},
        {"bDomuKurziva", "Ctrl+I", F::Italic, true},
        {"bDomuPodtrzene", "Ctrl+U", F::Underline, true},
        {"bDomuDvojtePodtrzene", "Ctrl+Shift+D", F::DoubleUnderline, true},
        {"bDomuPreskrtnute", nullptr, F::StrikeOut, true},
        {"bDomuDvojtePreskrtnute", nullptr, F::DoubleStrikeOut, true},
        {"bDomuDolniIndex", "Ctrl+=", F::Subscript, true},
        {"bDomuHorniIndex", "Ctrl+Shift+=", F::Superscript, true},
        {"bDomuZvetsitPismo", "Ctrl+]", F::FontSize, 12.0},
        {"bDomuZmensitPismo", "Ctrl+[", F::FontSize, 10.0},
        {"bDomuNaStred", "Ctrl+E", F::Alignment, int(Qt::AlignHCenter)},
        {"bDomuVpravo", "Ctrl+R", F::Alignment, int(Qt::AlignRight)},
        {"bDomuDoBloku", "Ctrl+J", F::Alignment, int(Qt::AlignJustify)},
        {"bDomuOdrazky", "Ctrl+Shift+L", F::List, int(Editor::ListKind::Bulleted)},
        {"bDomuCislovani", nullptr, F::List, int(Editor::ListKind::Numbered)},
        {"bDomuViceUrovni", nullptr, F::List, int(Editor::ListKind::MultiLevel)},
        {"bDomuZvetsitOdsazeni", nullptr, F::Alignment, int(Qt::AlignLeft)},
        {"bRadkovani15", "Ctrl+5", F::LineSpacing, 1.5},
        {"bRadkovani2", "Ctrl+2", F::LineSpacing, 2.0},
        {"bRadkovani1", "Ctrl+1", F::LineSpacing, 1.0},
    };
    // aspect goes in as an int and is turned back into a SelectionFormat::Aspect in the test.
    for (const auto &r : rows) {
        QTest::addRow("click %s", r.item) << "click" << r.item << int(r.aspect) << r.expected;
        if (r.chord)
            QTest::addRow("key %s", r.chord) << "key" << r.chord << int(r.aspect) << r.expected;
    }
    // "type" rows join the item and the typed value with a colon; the test splits them there.
    QTest::newRow("font size typed") << "type"
                                     << "beVelikostPisma:13" << int(F::FontSize) << QVariant(13.0);
    QTest::newRow("font name typed")
        << "type"
        << "bePismo:Nowhere Sans" << int(F::FontFamily) << QVariant(QStringLiteral("Nowhere Sans"));
    // "colour" rows call the gallery's choose directly with blue.
    QTest::newRow("font colour chosen")
        << "colour"
        << "bDomuBarvaPisma" << int(F::FontColor) << QVariant(QColor(Qt::blue));
    QTest::newRow("highlight chosen")
        << "colour"
        << "bDomuBarvaPismaPozadi" << int(F::Highlight) << QVariant(QColor(Qt::blue));
}

void AppTest::homeTabByClickAndKey()
{
    QFETCH(QString, how);
    QFETCH(QString, target);
    QFETCH(int, aspect);
    QFETCH(QVariant, expected);
    ScriptedUiHost host;
    Program p;
    RichEditDocument *doc = p.editor()->document();
    // "alpha beta" with "alpha" selected and the caret at its end.
    doc->insertText({MainStoryId, 0}, QStringLiteral("alpha beta"));
    doc->setSelections({{MainStoryId, 0, 5}}, {MainStoryId, 5});
    // Lets queued work run before the undo index is read, so only the action's own step is
    // counted.
    QTest::qWait(0);
    // Every action must add exactly one undo step, checked after it.
    const int steps = doc->undoStack()->index();
    if (how == u"click") {
        BarItem *item = p.form->dxBarManager1->item(target);
        QVERIFY(item);
        QWidget *widget = p.homeWidget(target);
        // A widget on the Home tab must be enabled, and is clicked at (4, 4), just inside its
        // corner.
        if (widget) {
            QVERIFY2(widget->isEnabled(), qPrintable(target));
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
        } else {
            // An entry of a sub-menu: chosen from its list.
            QVERIFY2(item->action()->isEnabled(), qPrintable(target));
            // With no widget on the tab, the item is a sub-menu entry and its action is triggered
            // instead.
            item->action()->trigger();
        }
    } else if (how == u"key") {
        // Only the first key combination of the sequence is sent, so each chord must be a single
        // press.
        const QKeyCombination chord = QKeySequence(target)[0];
        QTest::keyClick(p.editor(), chord.key(), chord.keyboardModifiers());
    } else if (how == u"type") {
        // Before the colon comes the item; after it, the text that replaces the combo box's
        // contents and is confirmed with Return.
        const QString item = target.section(u':', 0, 0);
        auto *box = p.homeWidget(item)->findChild<QComboBox *>();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), target.section(u':', 1));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    } else {
        // The cast result is used unchecked, so colour rows must name colour gallery items.
        qobject_cast<RibbonColorGalleryItem *>(p.form->dxBarManager1->item(target))
            ->choose(QColor(Qt::blue));
    }
    QCOMPARE(p.selectionFormat().value(SelectionFormat::Aspect(aspect)), expected);
    QCOMPARE(doc->undoStack()->index(), steps + 1);
    QCOMPARE(host.messages().size(), 0);
    // A check button shows the state it made.
    QTest::qWait(0);
    // A check item must show itself pressed; line-spacing items are left out of this check.
    BarItem *item = p.form->dxBarManager1->item(target);
    if (item && item->isCheckKind() && aspect != SelectionFormat::LineSpacing)
        QVERIFY2(item->action()->isChecked(), qPrintable(target));
    // One undo takes it back, and the screen shows it at once.
    p.form->dxBarManager1->item(QStringLiteral("bDomuUpravyZpet"))->click();
    // Undo through the ribbon goes back exactly one step.
    QCOMPARE(doc->undoStack()->index(), steps);
    // The value must differ after undo, except for alignment: the indent row's expected left
    // alignment is also what undo gives back.
    QVERIFY(p.selectionFormat().value(SelectionFormat::Aspect(aspect)) != expected ||
            aspect == SelectionFormat::Alignment);
}

void AppTest::formatsReachTheSavedFile()
{
    // Word by word, a format each, saved as DOCX: the written XML holds them.
    ScriptedUiHost host;
    // One format per word, so the written XML can be searched for each in turn.
    Program p;
    RichEditDocument *doc = p.editor()->document();
    const QStringList words{
        QStringLiteral("bold"),    QStringLiteral("italic"), QStringLiteral("double"),
        QStringLiteral("dstrike"), QStringLiteral("super"),  QStringLiteral("big"),
        QStringLiteral("colour"),  QStringLiteral("marked"), QStringLiteral("face")};
    doc->insertText({MainStoryId, 0}, words.join(u' '));
    // A word's start is the sum of each earlier word's length plus one space: word 2, "double",
    // starts at 5 + 7 = 12.
    const auto select = [&](int word) {
        int start = 0;
        for (int i = 0; i < word; ++i)
            start += int(words[i].size()) + 1;
        doc->setSelections({{MainStoryId, start, int(words[word].size())}},
                           {MainStoryId, start + int(words[word].size())});
    };
    // Sends only the first key combination of the chord.
    const auto press = [&](const char *chord) {
        const QKeyCombination k = QKeySequence(QLatin1String(chord))[0];
        QTest::keyClick(p.editor(), k.key(), k.keyboardModifiers());
    };
    select(0);
    press("Ctrl+B");
    select(1);
    press("Ctrl+I");
    select(2);
    press("Ctrl+Shift+D");
    select(3);
    p.form->dxBarManager1->item(QStringLiteral("bDomuDvojtePreskrtnute"))->click();
    select(4);
    press("Ctrl+Shift+=");
    select(5);
    // The size box's command takes its value from a property set before it is triggered. The 13.5
    // points are written as w:sz 27, in half points.
    p.form->dxBarManager1->item(QStringLiteral("beVelikostPisma"))
        ->command()
        ->setProperty("value", 13.5);
    p.form->dxBarManager1->item(QStringLiteral("beVelikostPisma"))->command()->trigger();
    select(6);
    qobject_cast<RibbonColorGalleryItem *>(
        p.form->dxBarManager1->item(QStringLiteral("bDomuBarvaPisma")))
        ->choose(QColor(0x12, 0x34, 0x56));
    select(7);
    qobject_cast<RibbonColorGalleryItem *>(
        p.form->dxBarManager1->item(QStringLiteral("bDomuBarvaPismaPozadi")))
        ->choose(QColor(Qt::yellow));
    // "face" gets the font, and the three chords after it act on its paragraph, the document's
    // only one.
    select(8);
    p.form->dxBarManager1->item(QStringLiteral("bePismo"))
        ->command()
        ->setProperty("value", QStringLiteral("Liberation Serif"));
    p.form->dxBarManager1->item(QStringLiteral("bePismo"))->command()->trigger();
    press("Ctrl+E");
    press("Ctrl+5");
    press("Ctrl+Shift+L");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.docx"));
    // The file dialog's answer ends in .docx, and the checks below read the saved file as a zip.
    host.answerFile(path);
    p.form->BSouborUlozitJakoClick();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    formats::ZipReader zip(file.readAll());
    QByteArray xml;
    QVERIFY(zip.read(QStringLiteral("word/document.xml"), &xml));
    for (const char *expected : {"<w:b/>", "<w:i/>", "<w:u w:val=\"double\"/>", "<w:dstrike/>",
                                 "<w:vertAlign w:val=\"superscript\"/>", "<w:sz w:val=\"27\"/>",
                                 "<w:color w:val=\"123456\"/>", "<w:highlight w:val=\"yellow\"/>",
                                 "w:ascii=\"Liberation Serif\"", "<w:jc w:val=\"center\"/>",
                                 "w:line=\"360\"", "<w:numPr>"})
        QVERIFY2(xml.contains(expected), expected);
    // And it reads back with them.
    RichEditDocument back;
    // The saved file is read back into a fresh document.
    QString error;
    QVERIFY2(formats::DocumentFile::open(path, &back, &error), qPrintable(error));
    QTextCursor c(back.mainStory());
    // QTextCursor's charFormat is the format of the character before the position, so 15 reads
    // index 14, inside "double" (12 to 17).
    c.setPosition(13 + 2);
    QVERIFY(c.charFormat().boolProperty(ModelProperty::DoubleUnderline));
}

void AppTest::fontBoxesShowTheSelection()
{
    ScriptedUiHost host;
    Program p;
    RichEditDocument *doc = p.editor()->document();
    doc->insertText({MainStoryId, 0}, QStringLiteral("alpha beta"));
    // "beta" (6 to 10) gets 20 points and another family, and "alpha" keeps the defaults.
    QTextCharFormat big;
    big.setFontPointSize(20);
    big.setFontFamilies(QStringList{QStringLiteral("Liberation Serif")});
    QTextCursor c(doc->mainStory());
    c.setPosition(6);
    c.setPosition(10, QTextCursor::KeepAnchor);
    c.mergeCharFormat(big);
    auto *names = p.homeWidget(QStringLiteral("bePismo"))->findChild<QComboBox *>();
    auto *sizes = p.homeWidget(QStringLiteral("beVelikostPisma"))->findChild<QComboBox *>();
    doc->setCaretPosition({MainStoryId, 2});
    // Polled until the boxes catch up with the caret. At 2, inside "alpha", they show 11 and the
    // default family.
    QTRY_COMPARE(sizes->currentText(), QStringLiteral("11"));
    QCOMPARE(names->currentText(), QStringLiteral("Calibri"));
    doc->setCaretPosition({MainStoryId, 8});
    // At 8, inside "beta", the boxes show its 20 points and its family.
    QTRY_COMPARE(sizes->currentText(), QStringLiteral("20"));
    QCOMPARE(names->currentText(), QStringLiteral("Liberation Serif"));
    // Mixed: blank.
    doc->setSelections({{MainStoryId, 0, 10}}, {MainStoryId, 10});
    // A selection over both words has mixed values, so both boxes go blank.
    QTRY_COMPARE(sizes->currentText(), QString());
    QCOMPARE(names->currentText(), QString());
    // A size that is none: a clear message, and the old size stays.
    doc->setSelections({{MainStoryId, 0, 5}}, {MainStoryId, 5});
    // Back on "alpha" alone, the size box shows 11 again before the bad entry.
    QTRY_COMPARE(sizes->currentText(), QStringLiteral("11"));
    // Queued for the message box the bad size raises.
    host.answerButton(QMessageBox::Ok);
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("abc"));
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    QCOMPARE(host.messages().size(), 1);
    // One message naming the allowed range, and the box returns to 11 rather than keeping "abc".
    QVERIFY(host.messages().first().text.contains(QStringLiteral("1 to 1638")));
    QTRY_COMPARE(sizes->currentText(), QStringLiteral("11"));
}

void AppTest::printingFromTheRibbon_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English interface") << true;
    QTest::newRow("Czech interface") << false;
}

// The File tab's print group: print and preview reach the window's report
// link, the preview keeps its Czech title in both interface languages, and
// page setup edits the document's section, not the link.
void AppTest::printingFromTheRibbon()
{
    QFETCH(bool, english);
    // Without translations.ini the interface is Czech, as the Home caption below shows.
    installData(english, true);
    ScriptedUiHost host;
    Program p;
    QCOMPARE(p.tabCaption("ZalozkaDomu"),
             english ? QStringLiteral("Home") : QStringLiteral("Domů"));
    // The link prints the editor, and it is the printer's current link.
    QCOMPARE(p.form->dxComponentPrinterLink->component(), p.editor());
    QCOMPARE(p.form->dxComponentPrinter->currentLink(), p.form->dxComponentPrinterLink);
    BarManager *m = p.form->dxBarManager1;
    // All three print items are enabled before any is used.
    for (const char *item : {"bSouborTisk", "bSouborNahledPredTiskem", "bSouborNastaveniTisku"})
        QVERIFY2(m->item(QLatin1String(item))->action()->isEnabled(), item);

    // An empty answer for the preview; the one question it raises is that dialog, with a Czech
    // title in both languages.
    host.answerDialog({});
    m->item(QStringLiteral("bSouborNahledPredTiskem"))->click();
    QCOMPARE(host.questions().size(), 1);
    QCOMPARE(host.questions().first().dialog, QStringLiteral("PrintPreviewDialog"));
    QCOMPARE(host.questions().first().dialogTitle, QStringLiteral("Náhled před tiskem"));

    // The link's page before page setup, compared again after it.
    const printing::PrinterPage link = p.form->dxComponentPrinterLink->printerPage();
    // The page setup answer turns on landscape.
    host.answerDialog({{{QStringLiteral("landscape"), true}}, {}, true});
    m->item(QStringLiteral("bSouborNastaveniTisku"))->click();
    QCOMPARE(host.questions().last().dialog, QStringLiteral("PageSetupDialog"));
    // Page setup changes section 0's orientation, and the link's page stays as copied.
    QCOMPARE(p.editor()->document()->sectionProperties(0).orientation, PageOrientation::Landscape);
    QCOMPARE(p.form->dxComponentPrinterLink->printerPage(), link);
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void AppTest::spellingScreenshots()
{
    const QString dir = qEnvironmentVariable("MARLIX_APP_SHOTS");
    if (dir.isEmpty())
        QSKIP("MARLIX_APP_SHOTS names no folder");
    // The build folder holds the dictionaries the program ships with.
    const QString previous = QDir::currentPath();
    // The folder two levels above the executable; the test is skipped if no dictionary is found
    // there.
    QDir::setCurrent(here() + QStringLiteral("../.."));
    if (!QFile::exists(QStringLiteral("Dictionaries/cs_CZ.dic")))
        QSKIP("no dictionaries in the build folder");
    QDir().mkpath(dir);
    {
        Program p;
        // A fixed window size keeps the pictures the same size from run to run.
        p.form->resize(1400, 900);
        p.form->insertAtCaret(QStringLiteral(
            "Příliš žluťoučký kůň úpěl ďábelské ódy, ale tohle je chbya. The quick brown fox "
            "jumps over the the lazy dog, but this sentense has a mistakke."));
        // Waits for the checker to load and finish marking before the first picture.
        QTRY_VERIFY(p.form->SPPravopis->isReady());
        QTRY_VERIFY(p.form->liveSpelling->isComplete());
        QTest::qWait(50);
        QVERIFY(p.form->grab().save(dir + QStringLiteral("/spelling-marks.png")));
        // The context menu over "mistakke", painted over the window.
        const int at = int(p.editor()->document()->mainStory()->toPlainText().indexOf(
                           QStringLiteral("mistakke"))) +
                       3;
        // A point inside "mistakke", 3 characters in and 8 pixels below that character's point,
        // where a right click would land.
        const QPoint point = p.editor()->viewportPointOf(at).toPoint() + QPoint(0, 8);
        QImage shot = p.form->grab().toImage();
        // Set before the event is sent so it can fire while the menu is open. It paints the popup
        // into shot at the popup's place in window coordinates and then closes it. It captures
        // shot and p by reference, so it must run before the block ends.
        QTimer::singleShot(300, [&] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                QPainter painter(&shot);
                painter.drawPixmap(p.form->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))),
                                   menu->grab());
                menu->close();
            }
        });
        // A mouse context-menu event sent straight to the editor's viewport, with the point in
        // viewport and in global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                p.editor()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(p.editor()->viewport(), &event);
        // shot shows the menu only if the timer fired while the menu was open.
        QVERIFY(shot.save(dir + QStringLiteral("/spelling-menu.png")));
    }
    QDir::setCurrent(previous);
}

void AppTest::screenshots()
{
    // Pictures to look at, when a folder is given for them.
    const QString dir = qEnvironmentVariable("MARLIX_APP_SHOTS");
    // Skipped unless a folder is named; the folder is created if needed.
    if (dir.isEmpty())
        QSKIP("MARLIX_APP_SHOTS names no folder");
    QDir().mkpath(dir);
    Program p;
    p.form->resize(1400, 900);
    p.type(QStringLiteral("Dear reader, this letter is not saved yet."));
    QTest::qWait(50);
    // The first picture: the window with unsaved typed text.
    QVERIFY(p.form->grab().save(dir + QStringLiteral("/main-window.png")));
    // The Home tab over a formatted letter, with its marks shown.
    const auto press = [&](const char *chord) {
        const QKeyCombination k = QKeySequence(QLatin1String(chord))[0];
        QTest::keyClick(p.editor(), k.key(), k.keyboardModifiers());
    };
    // The typed line is centred and made bigger twice. After End and a new paragraph, Ctrl+L, two
    // steps smaller and Ctrl+Shift+L set the format of the lines typed next.
    press("Ctrl+A");
    press("Ctrl+E");
    press("Ctrl+]");
    press("Ctrl+]");
    press("End");
    p.type(QStringLiteral("\r"));
    press("Ctrl+L");
    press("Ctrl+[");
    press("Ctrl+[");
    press("Ctrl+Shift+L");
    p.type(QStringLiteral("Bold and italic\rUnderlined twice\rStruck through"));
    RichEditDocument *letter = p.editor()->document();
    const QString all = letter->mainStory()->toPlainText();
    // Positions come from the text as typed. The formatting below does not change that text, so
    // one read serves every word.
    const auto select = [&](const QString &word) {
        const int at = int(all.indexOf(word));
        letter->setSelections({{MainStoryId, at, int(word.size())}},
                              {MainStoryId, at + int(word.size())});
    };
    select(QStringLiteral("Bold"));
    press("Ctrl+B");
    select(QStringLiteral("italic"));
    press("Ctrl+I");
    select(QStringLiteral("Underlined"));
    press("Ctrl+Shift+D");
    select(QStringLiteral("Struck"));
    p.form->dxBarManager1->item(QStringLiteral("bDomuPreskrtnute"))->click();
    select(QStringLiteral("reader"));
    qobject_cast<RibbonColorGalleryItem *>(
        p.form->dxBarManager1->item(QStringLiteral("bDomuBarvaPismaPozadi")))
        ->choose(QColor(Qt::yellow));
    select(QStringLiteral("letter"));
    qobject_cast<RibbonColorGalleryItem *>(
        p.form->dxBarManager1->item(QStringLiteral("bDomuBarvaPisma")))
        ->choose(QColor(0xC0, 0x00, 0x00));
    // The item named bDomuNestisknuteZnaky is clicked for the Home tab picture, and again after
    // the dialogs.
    p.form->dxBarManager1->item(QStringLiteral("bDomuNestisknuteZnaky"))->click();
    select(QStringLiteral("Bold"));
    QTest::qWait(50);
    QVERIFY(p.form->grab().save(dir + QStringLiteral("/home-tab.png")));
    // The editor's dialogs as a user meets them.
    {
        // Each dialog is built with sample values, sized to its contents and grabbed without being
        // run. All are destroyed at the end of the block.
        FontDialog::Values values;
        values.family = QStringLiteral("Calibri");
        values.size = 11.0;
        values.bold = true;
        values.italic = false;
        FontDialog font(values, p.form.get());
        font.adjustSize();
        QVERIFY(font.grab().save(dir + QStringLiteral("/font-dialog.png")));
        ParagraphDialog paragraph(
            ParagraphDialog::valuesOf({p.editor()->document()->mainStory()->begin().blockFormat()}),
            MeasurementUnit::Inch, 9360, p.form.get());
        paragraph.adjustSize();
        QVERIFY(paragraph.grab().save(dir + QStringLiteral("/paragraph-dialog.png")));
        SearchOptions options;
        options.text = QStringLiteral("letter");
        FindReplaceDialog find(options, true, p.form.get());
        find.adjustSize();
        QVERIFY(find.grab().save(dir + QStringLiteral("/replace-dialog.png")));
        InsertTableDialog table({}, p.form.get());
        table.adjustSize();
        QVERIFY(table.grab().save(dir + QStringLiteral("/table-dialog.png")));
        BookmarkDialog bookmarks({{QStringLiteral("Intro"), 0}, {QStringLiteral("Closing"), 40}},
                                 p.form.get());
        bookmarks.adjustSize();
        QVERIFY(bookmarks.grab().save(dir + QStringLiteral("/bookmark-dialog.png")));
        HyperlinkDialog link(
            {QStringLiteral("our site"), QStringLiteral("https://example.org/"), QString()},
            {QStringLiteral("Intro")}, true, p.form.get());
        link.adjustSize();
        QVERIFY(link.grab().save(dir + QStringLiteral("/hyperlink-dialog.png")));
        EditStyleDialog style(p.editor()->document()->styles(), QStringLiteral("Heading 1"),
                              MeasurementUnit::Inch, p.form.get());
        style.adjustSize();
        QVERIFY(style.grab().save(dir + QStringLiteral("/style-dialog.png")));
    }
    p.form->dxBarManager1->item(QStringLiteral("bDomuNestisknuteZnaky"))->click();
    // A table made by the Insert tab, the table tabs shown.
    letter->setCaretPosition({MainStoryId, letter->mainStory()->characterCount() - 1});
    // At the last position of the main story, a 3 by 4 table with fixed columns, with "Cell" typed
    // into it so the table tabs are shown.
    p.editor()->editor()->insertTable(3, 4, Editor::TableFit::FixedColumns, 9360);
    p.type(QStringLiteral("Cell"));
    QTest::qWait(50);
    QVERIFY(p.form->grab().save(dir + QStringLiteral("/table.png")));
    // A footnote at the foot of the page, the whole page in view.
    RichEditDocument *doc = p.editor()->document();
    // A new footnote story. The same superscript mark, carrying the note's story id, starts the
    // note's text and ends the main text.
    const int note = doc->createStory(StoryKind::Footnote);
    QTextCharFormat mark;
    mark.setProperty(ModelProperty::NoteStory, note);
    mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCursor inNote(doc->story(note));
    inNote.insertText(QStringLiteral("1"), mark);
    inNote.insertText(QStringLiteral(" A note at the foot of the page."), QTextCharFormat());
    QTextCursor end(doc->mainStory());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("1"), mark);
    // Half zoom, so the whole page with the note at its foot fits the picture.
    p.editor()->activeView()->setZoomFactor(0.5f);
    QTest::qWait(50);
    QVERIFY(p.form->grab().save(dir + QStringLiteral("/footnote.png")));
    // The real save prompt, answered Cancel once it was photographed.
    QTimer::singleShot(300, [dir] {
        // Runs during the prompt close() opens. No host is in place, so the modal box is real; it
        // is grabbed and then cancelled with Escape.
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        box->grab().save(dir + QStringLiteral("/save-prompt.png"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Cancel keeps the window open.
    QVERIFY(!p.form->close());
    // The file proves the timer found the box.
    QVERIFY(QFile::exists(dir + QStringLiteral("/save-prompt.png")));
}

// QTEST_MAIN makes the application and runs every slot. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(AppTest)
#include "tst_app.moc"
