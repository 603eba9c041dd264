/*
 * Checks printing from the rich-edit editor end to end. A Fixture builds an editor in a window,
 * with the printer and report link read from the design file, and fills the document with pages.
 * It prints through the link to PDF files, which the pdfinfo, pdftotext and pdftoppm programs then
 * measure, read as text or turn into images. The tests cover the link's settings, per-section page
 * sizes, grey shading, page ranges and copies, cancel and failure paths, command enabling, and the
 * preview's lazy painting, zoom, navigation and page setup. A ScriptedUiHost answers dialogs with
 * queued answers taken in order, so each test queues them before it triggers anything.
 */
#include "formats/DocumentFile.h"
#include "platform/Exception.h"
#include "platform/ScriptedUiHost.h"
#include "printing/ComponentPrinter.h"
#include "printing/PreviewPages.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPreviewDialog.h"
#include "printing/RichEditReportLink.h"
#include "richedit/commands/CommandRefresher.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/commands/RichEditCommand.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/view/RichEditControl.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using namespace printing;
using namespace richedit;

namespace {

QJsonObject design()
{
    // The path is fixed at build time. A missing file stops the whole test binary through qFatal
    // rather than failing one test, since every Fixture needs it.
    QFile file(QStringLiteral(MARLIX_DESIGN_FILE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no design file");
    return QJsonDocument::fromJson(file.readAll()).object();
}

// An editor in a window with the design's printer and link.
struct Fixture
{
    QWidget window;
    // The window owns the editor as its parent, so the editor goes with the fixture's window; the
    // printer made below is parented to the window too.
    RichEditControl *control = new RichEditControl(&window);
    ComponentPrinter *printer = nullptr;
    RichEditReportLink *link = nullptr;

    Fixture()
    {
        // The name is set before fromDesign runs; linkTakesTheDesignsSettings expects the design's
        // link to come back bound to this very control.
        control->setObjectName(QStringLiteral("dxRichEditControl1"));
        printer =
            ComponentPrinter::fromDesign(design(), QStringLiteral("dxComponentPrinter"), &window);
        // Null if the design has no link of this name; linkTakesTheDesignsSettings checks that it
        // is found, and the other tests use it unchecked.
        link = printer->link(QStringLiteral("dxComponentPrinterLink"));
    }
    RichEditDocument *doc() { return control->document(); }

    // One paragraph "Page n" on each of `count` pages.
    void pages(int count)
    {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("Page %1").arg(i);
        doc()->insertText({MainStoryId, 0}, lines.join(QLatin1Char('\n')));
        // begin().next() skips the first block, so "Page 1" opens the document without a break and
        // each later block starts a new page; pages(3) gives blocks Page 1, Page 2 and Page 3 with
        // breaks before the last two, three pages in all.
        QTextBlock b = doc()->mainStory()->begin().next();
        for (; b.isValid(); b = b.next()) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(f);
        }
        // Layout is forced here so the page count can be checked; a mismatch stops the calling
        // test at once.
        control->layout()->layoutAll();
        QCOMPARE(control->layout()->laidOutPageCount(), count);
    }

    // Prints what the printer's range asks for to a PDF and returns it.
    QString printToPdf(QPrinter &printer, const QString &dir)
    {
        const QString file = dir + QStringLiteral("/out.pdf");
        // Removing the previous out.pdf keeps a failed print from leaving an older file behind for
        // callers that print twice into one folder, as grayShading does.
        QFile::remove(file);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // Callers such as pageRanges set the range, copies and collation before this call and
        // expect them still honoured after the link's page settings are applied here.
        link->setUpPrinter(&printer);
        // An empty string tells the caller that printTo returned false; an Exception thrown by
        // printTo passes on to the caller.
        if (!link->printTo(&printer))
            return QString();
        return file;
    }
};

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A run longer than 60 seconds or a non-zero exit returns the error text prefixed with
    // "failed: " instead of the output, so the parsing and comparisons that follow fail.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each page's size in points, as poppler reads the PDF.
QList<QSize> pdfPageSizes(const QString &pdf)
{
    // Asking for pages 1 to 9999 makes pdfinfo print a size line for every page, not only the
    // first.
    const QString info =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QStringLiteral("9999"), pdf});
    static const QRegularExpression line(
        QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    QList<QSize> sizes;
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Sizes are rounded to whole points, e.g. 841.9 x 595.3 becomes 842 x 595, so comparisons
        // need no tolerance.
        sizes.append(QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble())));
    }
    return sizes;
}

// The "Page n" texts of a PDF, page by page.
QStringList pdfPageTexts(const QString &pdf)
{
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList pages;
    // pdftotext ends each page with a form feed. The pieces are trimmed and blank pages dropped,
    // so a blank page leaves no entry and list indices then stop matching page numbers.
    for (const QString &page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts))
        if (!page.trimmed().isEmpty())
            pages.append(page.trimmed());
    return pages;
}

std::unique_ptr<RichEditCommand> command(const char *name)
{
    // The caller owns the created command through the unique_ptr.
    std::unique_ptr<RichEditCommand> c(
        CommandRegistry::instance().create(QLatin1String(name), nullptr));
    // Refreshing at once brings the enabled state up to date, so isEnabled is current when the
    // test reads it right after creation.
    CommandRefresher::instance()->refreshNow();
    return c;
}

} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT
private slots:
    // The print commands must be registered before any test creates them through command().
    void initTestCase() { registerPrintCommands(); }
    void linkTakesTheDesignsSettings();
    void pagesPrintAtTheirOwnSizes();
    void grayShadingPrintsColoursGrey();
    void pageRanges_data();
    void pageRanges();
    void printDialogCancelledPrintsNothing();
    void cancelStopsBetweenPages();
    void printerFailureSaysWhichPrinter();
    void commandsNeedTheEditorsLink();
    void previewShowsPagesLazily();
    void previewZoomAndNavigation();
    void previewPageSetupKeepsTheLinksSettings();
    void pageSetupLeavesTheLinkAlone();
    void screenshots();
};

void PrintingTest::linkTakesTheDesignsSettings()
{
    Fixture f;
    QCOMPARE(f.printer->objectName(), QStringLiteral("dxComponentPrinter"));
    QCOMPARE(f.printer->previewCaption(), QStringLiteral("Náhled před tiskem"));
    QCOMPARE(f.printer->version(), 0);
    QCOMPARE(f.printer->pixelsPerInch(), 96);
    QVERIFY(f.link);
    QCOMPARE(f.printer->currentLink(), f.link);
    QCOMPARE(f.link->component(), f.control);
    QVERIFY(f.link->isActive());
    QVERIFY(f.link->isBuiltIn());
    QCOMPARE(f.link->pixelsPerInch(), 96);
    const PrinterPage &p = f.link->printerPage();
    // Lengths are in thousandths of a millimetre: 12700 matches the 12.7 mm margin setUpPrinter
    // yields below, and 210000 by 297000 is the A4 page. Orientation is landscape while width and
    // height keep their upright values.
    QCOMPARE(p.paperCode, 9);
    QCOMPARE(p.pageWidth, 210000);
    QCOMPARE(p.pageHeight, 297000);
    QCOMPARE(p.orientation, PrinterPage::Orientation::Landscape);
    for (int margin : {p.marginLeft, p.marginRight, p.marginTop, p.marginBottom})
        QCOMPARE(margin, 12700);
    QCOMPARE(p.header, 6350);
    QCOMPARE(p.footer, 6350);
    QVERIFY(p.grayShading);
    QCOMPARE(p.measurementUnits, PrinterPage::MeasurementUnits::Default);
    QCOMPARE(p.lastMeasurementUnit, PrinterPage::MeasurementUnits::Millimeters);
    QCOMPARE(f.link->creationDate().toString(Qt::ISODate), QStringLiteral("2025-03-27T14:54:25"));

    // What a printer starts from: A4 turned, half-inch margins, grey.
    QPrinter printer;
    // The link's page settings go into the printer: paper, orientation, margins, and grey or
    // colour mode from grayShading.
    f.link->setUpPrinter(&printer);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 12.7);
    QCOMPARE(printer.colorMode(), QPrinter::GrayScale);

    // The link is listed and found by its editor, and leaves the list with
    // its printer.
    QVERIFY(RichEditReportLink::registeredLinks().contains(f.link));
    QCOMPARE(RichEditReportLink::find(f.control), f.link);
    // Deleting the printer must also take its link out of the registry, so find returns null
    // afterwards.
    delete f.printer;
    QVERIFY(!RichEditReportLink::find(f.control));
}

// Three sections: Letter upright, A4 turned, A5 upright; the PDF has the
// layout's pages, each at its own size and orientation.
void PrintingTest::pagesPrintAtTheirOwnSizes()
{
    Fixture f;
    // A section break splits the paragraph at its position.
    const auto end = [&f] { return f.doc()->mainStory()->characterCount() - 1; };
    f.doc()->insertText({MainStoryId, 0}, QStringLiteral("letter"));
    f.doc()->insertSectionBreak(end(), SectionBreakType::NextPage);
    f.doc()->insertText({MainStoryId, end()}, QStringLiteral("landscape"));
    f.doc()->insertSectionBreak(end(), SectionBreakType::NextPage);
    f.doc()->insertText({MainStoryId, end()}, QStringLiteral("small"));
    QCOMPARE(f.doc()->sectionCount(), 3);
    // Section sizes are in twips, 1440 per inch and 20 per point: 16838 by 11906 prints as 842 by
    // 595 points and 8391 by 11906 as 420 by 595, the values compared below. Section 0 keeps the
    // default, which prints as 612 by 792.
    SectionProperties landscape = f.doc()->sectionProperties(1);
    landscape.pageWidth = 16838;
    landscape.pageHeight = 11906;
    landscape.orientation = PageOrientation::Landscape;
    f.doc()->applySectionProperties(1, landscape);
    SectionProperties small = f.doc()->sectionProperties(2);
    small.pageWidth = 8391;
    small.pageHeight = 11906;
    // The margins are in twips too, so 720 is half an inch.
    small.margins = {720, 720, 720, 720, 0};
    f.doc()->applySectionProperties(2, small);

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = f.printToPdf(printer, dir.path());
    QVERIFY(!pdf.isEmpty());
    const QList<QSize> sizes = pdfPageSizes(pdf);
    QCOMPARE(sizes, (QList<QSize>{{612, 792}, {842, 595}, {420, 595}}));
    // One text per page, in order, shows that each section began its own page.
    QCOMPARE(pdfPageTexts(pdf).join(u'|'), QStringLiteral("letter|landscape|small"));
}

void PrintingTest::grayShadingPrintsColoursGrey()
{
    Fixture f;
    // Red text at 72 points gives the rendered page enough coloured area to count.
    f.doc()->insertText({MainStoryId, 0}, QStringLiteral("█████ red"));
    QTextCursor c(f.doc()->mainStory());
    c.select(QTextCursor::Document);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    red.setFontPointSize(72);
    c.mergeCharFormat(red);

    QTemporaryDir dir;
    // Prints once with grayShading set as given, turns the first page into an image at 20 dpi, and
    // counts the pixels whose strongest and weakest channels differ by more than 16.
    const auto colouredPixels = [&](bool gray) {
        PrinterPage page = f.link->printerPage();
        page.grayShading = gray;
        f.link->setPrinterPage(page);
        QPrinter printer(QPrinter::HighResolution);
        const QString pdf = f.printToPdf(printer, dir.path());
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, dir.path() + QStringLiteral("/page")});
        const QImage image(dir.path() + QStringLiteral("/page.png"));
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor px = image.pixelColor(x, y);
                // Grey pixels have equal channels, so a wide spread marks colour: pure red
                // (255,0,0) counts, while a grey edge pixel such as (128,128,128) does not.
                coloured += std::max({px.red(), px.green(), px.blue()}) -
                                std::min({px.red(), px.green(), px.blue()}) >
                            16;
            }
        // A failed render gives -1, which fails both checks below, being neither above 50 nor 0.
        return image.isNull() ? -1 : coloured;
    };
    // Colour printing must leave a clearly coloured area; with grayShading on, not one pixel may
    // stay coloured.
    QVERIFY(colouredPixels(false) > 50);
    QCOMPARE(colouredPixels(true), 0);
}

void PrintingTest::pageRanges_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("expected");

    // Each row gives the print range, the range text when it is a page range, copies, collation
    // and the pages expected in the PDF, in order, for the eight-page document the test builds.
    QTest::newRow("all") << int(QPrinter::AllPages) << QString() << 1 << false
                         << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("1-3, 7") << int(QPrinter::PageRange) << "1-3, 7" << 1 << false
                            << QList<int>{1, 2, 3, 7};
    // A range past the end is clipped: 6-20 of eight pages prints 6, 7 and 8.
    QTest::newRow("past the end") << int(QPrinter::PageRange) << "6-20" << 1 << false
                                  << QList<int>{6, 7, 8};
    QTest::newRow("current page") << int(QPrinter::CurrentPage) << QString() << 1 << false
                                  << QList<int>{5};
    QTest::newRow("selection") << int(QPrinter::Selection) << QString() << 1 << false
                               << QList<int>{2, 3};
    // With two copies, collated prints the whole range twice (1 2 1 2), while uncollated repeats
    // each page (1 1 2 2).
    QTest::newRow("two collated") << int(QPrinter::PageRange) << "1-2" << 2 << true
                                  << QList<int>{1, 2, 1, 2};
    QTest::newRow("two uncollated")
        << int(QPrinter::PageRange) << "1-2" << 2 << false << QList<int>{1, 1, 2, 2};
}

void PrintingTest::pageRanges()
{
    QFETCH(int, range);
    QFETCH(QString, ranges);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, expected);
    Fixture f;
    f.pages(8);
    // The caret on page 5 with the selection from page 2 into page 3.
    const QTextDocument *story = f.doc()->mainStory();
    // Block n holds "Page n+1", so block 1 starts page 2. The +2 puts the selection end two
    // characters into page 3's text, so the selection spans pages 2 and 3 and the caret sits on
    // page 3.
    const int page2 = story->findBlockByNumber(1).position();
    const int page3 = story->findBlockByNumber(2).position() + 2;
    f.doc()->setSelections({{MainStoryId, page2, page3 - page2}}, {MainStoryId, page3});
    // For the current-page row, the caret moves to the start of block 4, "Page 5", with an empty
    // selection.
    if (range == int(QPrinter::CurrentPage))
        f.doc()->setSelections({{MainStoryId, story->findBlockByNumber(4).position(), 0}},
                               {MainStoryId, story->findBlockByNumber(4).position()});

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // The integer column holds PrintRange values stored by pageRanges_data; the cast turns it back
    // into the enum.
    printer.setPrintRange(QPrinter::PrintRange(range));
    if (!ranges.isEmpty())
        printer.setPageRanges(QPageRanges::fromString(ranges));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    // pdfPageTexts lists one "Page n" per printed page, repeated copies included.
    const QString pdf = f.printToPdf(printer, dir.path());
    QStringList want;
    for (int page : expected)
        want << QStringLiteral("Page %1").arg(page);
    QCOMPARE(pdfPageTexts(pdf), want);
}

// The print command asks through Qt's print dialog; cancelled, it prints
// nothing. (Qt fills the dialog's printer list only when it is shown, so a
// scripted answer cannot choose a printer; what the dialog sets on the
// printer, its range and copies, is tested through printTo above.)
void PrintingTest::printDialogCancelledPrintsNothing()
{
    Fixture f;
    f.pages(2);
    f.window.show();
    ScriptedUiHost host;
    // The single queued answer closes the print dialog without accepting it.
    host.answerDialog({{}, {}, false});
    const auto print = command("ShowPrintForm");
    QVERIFY(print->isEnabled());
    print->trigger();
    // Exactly one dialog was asked for, the print dialog, and no message followed.
    QCOMPARE(host.questions().size(), 1);
    QCOMPARE(host.questions().first().dialog, QStringLiteral("PrintDialog"));
    QCOMPARE(host.messages().size(), 0);
}

void PrintingTest::cancelStopsBetweenPages()
{
    Fixture f;
    f.pages(5);
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("cancelled.pdf")));
    QList<std::pair<int, int>> told;
    // The callback runs after each printed page with the count so far and the total, and returning
    // false stops printing. Page 1 returns true and page 2 false, so printing stops after two of
    // five pages and printTo reports false.
    const bool done = f.link->printTo(&printer, [&told](int printed, int total) {
        told.append({printed, total});
        return printed < 2; // Cancel pressed while page 2 printed
    });
    QVERIFY(!done);
    QCOMPARE(told, (QList<std::pair<int, int>>{{1, 5}, {2, 5}}));
}

void PrintingTest::printerFailureSaysWhichPrinter()
{
    Fixture f;
    f.pages(2);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // An output folder that does not exist makes the print fail, and the Exception's message must
    // name the output file.
    printer.setOutputFileName(QStringLiteral("/no/such/folder/report.pdf"));
    try {
        f.link->printTo(&printer);
        QFAIL("printing to a folder that does not exist succeeded");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(QStringLiteral("report.pdf")), qPrintable(e.message()));
    }
    // Pages that the document does not have.
    QTemporaryDir dir;
    printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // A range wholly outside the two pages must throw with a message giving the range and the page
    // count, and no output file may appear.
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("5-9")));
    try {
        f.link->printTo(&printer);
        QFAIL("printing pages 5-9 of two succeeded");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), QStringLiteral("None of the pages asked for (5-9) is in the "
                                             "document, which has 2 pages."));
    }
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
}

void PrintingTest::commandsNeedTheEditorsLink()
{
    // Both print commands follow one rule: enabled only while the editor has a link owned by a
    // printer, and the editor is enabled and can take the focus.
    for (const char *name : {"ShowPrintForm", "ShowPrintPreviewForm"}) {
        QWidget window;
        auto *control = new RichEditControl(&window);
        control->setObjectName(QStringLiteral("dxRichEditControl1"));
        const auto c = command(name);
        QVERIFY2(CommandRegistry::instance().isBuilt(QLatin1String(name)), name);
        QVERIFY2(!c->isEnabled(), name); // no link at all

        auto *printer = new ComponentPrinter(&window);
        // Created with no parent, so it is deleted by hand at the end of each loop pass.
        auto *stray = new RichEditReportLink(nullptr); // no printer: never found
        stray->setComponent(control);
        // Each change is followed by refreshNow before isEnabled is read, the same way command()
        // brings the state up to date.
        CommandRefresher::instance()->refreshNow();
        QVERIFY2(!c->isEnabled(), name);

        // Once a link under a printer names this control, find returns it and the command becomes
        // enabled.
        auto *link = new RichEditReportLink(printer);
        link->setComponent(control);
        CommandRefresher::instance()->refreshNow();
        QVERIFY2(c->isEnabled(), name);
        QCOMPARE(RichEditReportLink::find(control), link);

        // An editor that cannot take the focus prints nothing.
        control->setFocusPolicy(Qt::NoFocus);
        CommandRefresher::instance()->refreshNow();
        QVERIFY2(!c->isEnabled(), name);
        control->setFocusPolicy(Qt::StrongFocus);
        control->setEnabled(false);
        CommandRefresher::instance()->refreshNow();
        QVERIFY2(!c->isEnabled(), name);
        control->setEnabled(true);

        // Deleting the link, while the printer remains, disables the command again.
        delete link;
        CommandRefresher::instance()->refreshNow();
        QVERIFY2(!c->isEnabled(), name);
        delete stray;
    }
}

// A long document: the preview opens on its first page with only the pages
// in view laid out and painted.
void PrintingTest::previewShowsPagesLazily()
{
    Fixture f;
    QString text;
    // 6000 paragraphs make a document far longer than the preview window, so laying all of it out
    // in advance would show in the counts below.
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("Paragraph %1 of a long document that fills many pages.\n").arg(i);
    f.doc()->insertText({MainStoryId, 0}, text);

    ScriptedUiHost host;
    // This empty answer waits for the preview the command opens at the end, the first dialog asked
    // for through the host.
    host.answerDialog({});
    f.window.show();
    const auto preview = command("ShowPrintPreviewForm");
    QVERIFY(preview->isEnabled());
    PrintPreviewDialog dialog(f.link, &f.window);
    // The page count laid out once the dialog is built and before it shows; it is compared at the
    // end with the full count.
    const int laidOut = f.control->layout()->laidOutPageCount();
    dialog.resize(800, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    PreviewPages *shown = dialog.pages();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Náhled před tiskem"));
    // Between one and four pages painted: only those in view in an 800 by 600 window.
    QVERIFY(shown->paintedPages() >= 1);
    QVERIFY2(shown->paintedPages() <= 4, qPrintable(QString::number(shown->paintedPages())));
    // The rest joins as it is laid out.
    f.control->layout()->layoutAll();
    // Fewer than half of the final pages were laid out before the preview showed, so showing it
    // did not force a full layout; the page count then follows layout to the full count.
    QVERIFY2(laidOut < f.control->layout()->laidOutPageCount() / 2,
             qPrintable(QStringLiteral("%1 of %2 pages laid out before the preview showed")
                            .arg(laidOut)
                            .arg(f.control->layout()->laidOutPageCount())));
    QCOMPARE(shown->pageCount(), f.control->layout()->laidOutPageCount());
    dialog.close();

    // Through the command: a modal dialog with the preview's caption.
    preview->trigger();
    QCOMPARE(host.questions().size(), 1);
    QCOMPARE(host.questions().first().dialog, QStringLiteral("PrintPreviewDialog"));
    QCOMPARE(host.questions().first().dialogTitle, QStringLiteral("Náhled před tiskem"));
}

void PrintingTest::previewZoomAndNavigation()
{
    Fixture f;
    f.pages(8);
    // Page 3 turned: a row holds pages of their own sizes.
    f.doc()->insertSectionBreak(f.doc()->mainStory()->findBlockByNumber(1).position(),
                                SectionBreakType::NextPage);
    f.doc()->insertSectionBreak(f.doc()->mainStory()->findBlockByNumber(2).position(),
                                SectionBreakType::NextPage);
    SectionProperties turned = f.doc()->sectionProperties(1);
    std::swap(turned.pageWidth, turned.pageHeight);
    turned.orientation = PageOrientation::Landscape;
    f.doc()->applySectionProperties(1, turned);
    f.control->layout()->layoutAll();

    PrintPreviewDialog dialog(f.link, &f.window);
    dialog.resize(900, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    PreviewPages *pages = dialog.pages();
    const int count = f.control->layout()->laidOutPageCount();
    QCOMPARE(pages->pageCount(), count);

    // Whole page: every page fits the window both ways; fit width: the
    // widest page (the turned one) is as wide as the window but for the gaps.
    QSizeF largest;
    for (int i = 0; i < count; ++i)
        largest = largest.expandedTo(f.control->layout()->page(i).size());
    // Page sizes are in twips, 1440 per inch, so this turns a twip length into screen pixels at
    // zoom 1; e.g. at 96 dpi a width of 16838 twips is about 1123 pixels.
    const qreal perTwip = pages->logicalDpiX() / 1440.0;
    pages->setFit(PreviewPages::Fit::WholePage);
    QVERIFY(largest.height() * pages->zoom() * perTwip <= pages->viewport()->height());
    QVERIFY(largest.width() * pages->zoom() * perTwip <= pages->viewport()->width());
    pages->setFit(PreviewPages::Fit::Width);
    // Fit width makes the widest page span the viewport minus 32 pixels of gaps, within 2 pixels
    // for rounding.
    QVERIFY(qAbs(largest.width() * pages->zoom() * perTwip - (pages->viewport()->width() - 32)) <
            2);
    // Setting a zoom by hand drops the fit mode to None.
    pages->setZoom(0.5);
    QCOMPARE(pages->zoom(), 0.5);
    QCOMPARE(pages->fit(), PreviewPages::Fit::None);

    // Navigation through the toolbar and the page box.
    QSignalSpy current(pages, &PreviewPages::currentPageChanged);
    dialog.findChild<QAction *>(QStringLiteral("lastPage"))->trigger();
    QCOMPARE(pages->currentPage(), count - 1);
    dialog.findChild<QAction *>(QStringLiteral("previousPage"))->trigger();
    QCOMPARE(pages->currentPage(), count - 2);
    dialog.findChild<QAction *>(QStringLiteral("firstPage"))->trigger();
    QCOMPARE(pages->currentPage(), 0);
    // The page box counts from 1 and currentPage from 0, so the value 3 selects index 2.
    dialog.findChild<QSpinBox *>(QStringLiteral("page"))->setValue(3);
    QCOMPARE(pages->currentPage(), 2);
    // Each of the four moves changed the page, so at least four signals arrived.
    QVERIFY(current.count() >= 4);

    // Several pages in a row: two at a time, the next button moves a row.
    pages->setPagesPerRow(2);
    pages->setFit(PreviewPages::Fit::WholePage);
    dialog.findChild<QAction *>(QStringLiteral("firstPage"))->trigger();
    dialog.findChild<QAction *>(QStringLiteral("nextPage"))->trigger();
    QCOMPARE(pages->currentPage(), 2);
    // The grab paints the two-per-row view and is only checked to be non-null.
    QImage shot = pages->viewport()->grab().toImage();
    QVERIFY(!shot.isNull());
}

void PrintingTest::previewPageSetupKeepsTheLinksSettings()
{
    Fixture f;
    f.pages(2);
    ScriptedUiHost host;
    // The preview: its page setup button, then closed.
    host.answerDialog({{}, {QStringLiteral("pageSetup")}, true});
    // The printing system's page setup: Letter, upright, no grey.
    host.answerDialog({{{QStringLiteral("paper"), QStringLiteral("Letter / ANSI A")},
                        {QStringLiteral("portrait"), true},
                        {QStringLiteral("left"), 20.0},
                        {QStringLiteral("grayShading"), false}},
                       {},
                       true});
    f.link->preview(&f.window);
    // preview ran both dialogs through the host; none was asked for without a queued answer.
    QCOMPARE(host.unexpectedQuestions(), 0);
    QCOMPARE(host.questions().size(), 2);
    QCOMPARE(host.questions().at(1).dialog, QStringLiteral("PrinterPageDialog"));
    const PrinterPage p = f.link->printerPage();
    // The answers arrive in the link's units: Letter gives paperCode 1 and a width of 215900
    // (215.9 mm), and the 20 mm left margin becomes 20000.
    QCOMPARE(p.paperCode, 1);
    QCOMPARE(p.pageWidth, 215900);
    QCOMPARE(p.orientation, PrinterPage::Orientation::Portrait);
    QCOMPARE(p.marginLeft, 20000);
    QVERIFY(!p.grayShading);
    // Kept for the next preview and print.
    QPrinter printer;
    f.link->setUpPrinter(&printer);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    // With grayShading now off, the printer is set up in colour.
    QCOMPARE(printer.colorMode(), QPrinter::Color);

    // Margins wider than the paper are refused and the settings stay.
    host.answerDialog({{}, {QStringLiteral("pageSetup")}, true});
    // Left and right margins of 120 mm each total 240 mm, more than the 215.9 mm Letter width, so
    // the change is refused with a message and printerPage stays equal to p.
    host.answerDialog(
        {{{QStringLiteral("left"), 120.0}, {QStringLiteral("right"), 120.0}}, {}, true});
    f.link->preview(&f.window);
    QCOMPARE(host.messages().size(), 1);
    QVERIFY(host.messages().first().text.contains(QStringLiteral("wider than the paper")));
    QCOMPARE(f.link->printerPage(), p);

    // Print from the preview: the print dialog over it.
    host.clear();
    // The preview's print button opens the print dialog over it, and the second answer cancels
    // that dialog.
    host.answerDialog({{}, {QStringLiteral("print")}, true});
    host.answerDialog({{}, {}, false});
    f.link->preview(&f.window);
    QCOMPARE(host.questions().size(), 2);
    QCOMPARE(host.questions().at(1).dialog, QStringLiteral("PrintDialog"));
    QCOMPARE(host.unexpectedQuestions(), 0);
}

void PrintingTest::pageSetupLeavesTheLinkAlone()
{
    Fixture f;
    f.pages(2);
    f.window.show();
    const PrinterPage before = f.link->printerPage();
    ScriptedUiHost host;
    host.answerDialog(
        {{{QStringLiteral("landscape"), true}, {QStringLiteral("left"), "3 cm"}}, {}, true});
    // The editor's page setup command changes the document's first section, here to landscape, and
    // must leave the link's printer page as it was.
    const auto setup = command("ShowPageSetupForm");
    QVERIFY(setup->isEnabled());
    setup->trigger();
    QCOMPARE(host.questions().size(), 1);
    QCOMPARE(host.questions().first().dialog, QStringLiteral("PageSetupDialog"));
    QCOMPARE(f.doc()->sectionProperties(0).orientation, PageOrientation::Landscape);
    QCOMPARE(f.link->printerPage(), before);
}

void PrintingTest::screenshots()
{
    // Pictures to look at, when a folder is given for them: the print dialog
    // and the preview of a document with a landscape section.
    const QString dir = qEnvironmentVariable("MARLIX_PRINT_SHOTS");
    // Skipped unless MARLIX_PRINT_SHOTS names a folder; the images are for people to look at, and
    // nothing checks what they show.
    if (dir.isEmpty())
        QSKIP("MARLIX_PRINT_SHOTS names no folder");
    QDir().mkpath(dir);
    Fixture f;
    const QString file = QStringLiteral(MARLIX_CORPUS_DIR "/docx/oxsdk-complex01.docx");
    QString error;
    QVERIFY2(formats::DocumentFile::open(file, f.doc(), &error), qPrintable(error));
    f.control->documentSaveOptions().currentFileName = file;
    PaginatedLayout *layout = f.control->layout();
    layout->layoutAll();
    // The index of the first landscape page in the corpus document; the check below requires one
    // to exist.
    int landscape = 0;
    while (landscape < layout->laidOutPageCount() &&
           layout->page(landscape).setup.orientation != PageOrientation::Landscape)
        ++landscape;
    QVERIFY(landscape < layout->laidOutPageCount());

    QPrinter printer(QPrinter::HighResolution);
    f.link->setUpPrinter(&printer);
    QPrintDialog print(&printer, &f.window);
    print.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                     QAbstractPrintDialog::PrintCollateCopies |
                     QAbstractPrintDialog::PrintCurrentPage |
                     QAbstractPrintDialog::PrintShowPageSize);
    // The dialog's page range is limited to the laid-out pages, from 1 to their count.
    print.setMinMax(1, layout->laidOutPageCount());
    print.show();
    QVERIFY(QTest::qWaitForWindowExposed(&print));
    // The options (pages, copies, collate) unfolded.
    for (QPushButton *b : print.findChildren<QPushButton *>())
        if (b->text().startsWith(QStringLiteral("&Options")))
            b->click();
    QTest::qWait(50);
    print.adjustSize();
    QVERIFY(print.grab().save(dir + QStringLiteral("/print-dialog.png")));
    print.reject();

    PrintPreviewDialog preview(f.link, &f.window);
    preview.resize(1200, 800);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Index 2 of the pages-per-row box picks a view of several pages, and goToPage then brings the
    // landscape page into view.
    preview.findChild<QComboBox *>(QStringLiteral("pagesPerRow"))->setCurrentIndex(2);
    preview.pages()->goToPage(landscape);
    QTest::qWait(50);
    QVERIFY(preview.grab().save(dir + QStringLiteral("/print-preview.png")));
    preview.findChild<QComboBox *>(QStringLiteral("pagesPerRow"))->setCurrentIndex(0);
    preview.pages()->setFit(PreviewPages::Fit::Width);
    preview.pages()->goToPage(landscape);
    QTest::qWait(50);
    QVERIFY(preview.grab().save(dir + QStringLiteral("/print-preview-landscape-fit-width.png")));

    // The landscape page as the printer gets it, grey.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setPrintRange(QPrinter::PageRange);
    // Page ranges count from 1, so the 0-based landscape index is raised by one.
    pdf.setPageRanges(QPageRanges::fromString(QString::number(landscape + 1)));
    const QString printed = f.printToPdf(pdf, dir);
    QVERIFY(!printed.isEmpty());
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), printed, dir + QStringLiteral("/printed-landscape-page")});
    // Only the PNG stays in the shots folder; the PDF is removed.
    QFile::remove(printed);
    QVERIFY(QFile::exists(dir + QStringLiteral("/printed-landscape-page.png")));
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
