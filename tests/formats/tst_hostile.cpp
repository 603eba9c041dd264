// Hostile and damaged files: each opens, or is refused with an error that
// names the file and what is wrong; whatever opens lays out and saves as a
// package that reads back; saves that fail say why and keep the old file;
// the HTML reader reads nothing its page may not refer to.
#include "formats/CleanText.h"
#include "formats/DocumentFile.h"
#include "formats/FormatRegistry.h"
#include "formats/html/HtmlReader.h"

#include "../TestImages.h"
#include "HostileFixtures.h"

#include "richedit/layout/ListNumbering.h"
#include "richedit/layout/PagePainter.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/layout/PainterCanvas.h"
#include "richedit/layout/PdfExport.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace richedit;
using namespace formats;
using namespace fixtures;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every story's text holds only characters a file can hold.
bool storiesAreClean(const RichEditDocument &doc)
{
    // Returns false at the first story whose plain text needsCleaning flags; a document with no
    // story ids passes.
    for (int id : doc.storyIds()) {
        if (needsCleaning(doc.story(id)->toPlainText()))
            return false;
    }
    return true;
}

// No story holds a control character but tab and line ends.
bool storiesHaveNoControlCharacters(const RichEditDocument &doc)
{
    // Only code points below 0x20 count, so U+FFFD, U+FFFE and other characters at 0x20 and above
    // pass this check; tab and '\n' are the two control characters allowed.
    for (int id : doc.storyIds()) {
        const QString text = doc.story(id)->toPlainText();
        if (std::any_of(text.cbegin(), text.cend(),
                        [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n'; }))
            return false;
    }
    return true;
}

// An unreadable file gives an empty string, so a comparison with the expected content fails
// instead of the test stopping; bytes are decoded as UTF-8.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// QTest runs each private slot as one test; a slot with a matching _data slot runs once per data
// row.
class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    void hostileFiles_data();
    void hostileFiles();
    void savedStringsAreCleaned_data();
    void savedStringsAreCleaned();
    void saveErrorsSayWhy();
    void staleTemporariesAreRemoved();
    void htmlReadsOnlyBesideThePage();
    void htmlNestingIsBounded();
    void htmlSpansAreBounded_data();
    void htmlSpansAreBounded();
    void listNumbersAreBounded();
    void largePhotoDecodes();
    void openSaysWhyAFileCannotBeRead();
};

// Rows carry only an index into the fixture list, and hostileFiles rebuilds that list, so both
// calls must pass the same argument or an index would point at a different fixture.
void TestHostile::hostileFiles_data()
{
    QTest::addColumn<int>("index");
    const QList<Hostile> files = fixtures::hostileFiles(0.02);
    for (int i = 0; i < files.size(); ++i)
        QTest::newRow(qPrintable(files[i].name)) << i;
}

void TestHostile::hostileFiles()
{
    QFETCH(int, index);
    // Same argument as in hostileFiles_data, so the index picks the fixture that named this row.
    const Hostile h = fixtures::hostileFiles(0.02).at(index);
    QTemporaryDir dir;
    const QString path = writeFile(dir, h.fileName, h.bytes());
    RichEditDocument doc;
    QString error;
    const bool opened = DocumentFile::open(path, &doc, &error);
    // A refused fixture must fail to open, and its error must name both the native form of the
    // path and the fixture's own message.
    if (h.outcome == Hostile::Outcome::Refused) {
        QVERIFY2(!opened, "a hostile file opened that must be refused");
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)) && error.contains(h.message),
                 qPrintable(error));
        return;
    }
    // Only an Either fixture may fail to open here; it still has to name the file in its error.
    if (!opened) {
        QVERIFY2(h.outcome == Hostile::Outcome::Either, qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        return;
    }
    // Only fixtures whose file ends in .rtf are held to having no stray control characters right
    // after opening.
    if (h.fileName.endsWith(u".rtf"_s))
        QVERIFY(storiesHaveNoControlCharacters(doc));
    // Laid out whole, list labels included.
    auto *layout = new PaginatedLayout(&doc);
    // layoutAll must finish the whole document: a hostile file that stopped layout part-way would
    // leave isComplete false.
    layout->layoutAll();
    QVERIFY(layout->isComplete());
    // Every block of the main story is checked, not only list items, so a label from any block
    // longer than MaxLabelLength fails the test.
    ListNumbering labels(&doc);
    for (QTextBlock b = doc.mainStory()->begin(); b.isValid(); b = b.next())
        QVERIFY(labels.label(b).size() <= ListTable::MaxLabelLength);
    // Drawings paint on screen and into PDF as far as they are sound.
    if (h.name.startsWith(u"docx-drawing")) {
        // Only fixtures named docx-drawing come here; they must keep at least one floating object,
        // and the first page is painted into a 200×280 image through a painter scaled by 0.02,
        // then written to PDF.
        QVERIFY(!doc.floatingObjects().isEmpty());
        QImage image(200, 280, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.scale(0.02, 0.02);
        PainterCanvas canvas(&painter);
        PagePainter(layout).paint(&canvas, layout->page(0), PagePainter::Options{});
        QVERIFY2(PdfExport::write(layout, dir.filePath(u"drawn.pdf"_s), &error), qPrintable(error));
    }

    // What opened saves as a package that reads back with the same text.
    const QString saved = dir.filePath(u"saved.docx"_s);
    // Every fixture that opened is saved as .docx, whatever format it came in, so the package
    // writer sees each kind of damage.
    QVERIFY2(DocumentFile::save(saved, doc, nullptr, &error), qPrintable(error));
    RichEditDocument back;
    QVERIFY2(DocumentFile::open(saved, &back, &error), qPrintable(error));
    // The text read back must equal the cleaned original: what opened may still hold characters
    // cleanText replaces, and the save is where they are replaced.
    QCOMPARE(back.mainStory()->blockCount(), doc.mainStory()->blockCount());
    QCOMPARE(back.mainStory()->toPlainText(), cleanText(doc.mainStory()->toPlainText()));
    QVERIFY(storiesAreClean(back));

    // Fixture-specific checks on the text and tables that the generic round trip above cannot see.
    if (h.name == u"txt-utf16le-without-mark")
        QCOMPARE(doc.mainStory()->toPlainText(), u"Příliš žluťoučký kůň\nsecond line"_s);
    if (h.name == u"rtf-u-out-of-range")
        QCOMPARE(cleanText(doc.mainStory()->toPlainText()), u"ab\uFFFDc\uFFFDd\uFFFDe"_s);
    // A colspan far past the limit must leave one table of 4 rows whose column count is
    // MaxSpannedColumns + 1: the bounded spanning cell plus the cell beside it.
    if (h.name == u"html-colspan-widens-every-row") {
        const QList<QTextFrame *> frames = doc.mainStory()->rootFrame()->childFrames();
        QCOMPARE(frames.size(), 1);
        const auto *table = qobject_cast<QTextTable *>(frames.front());
        QVERIFY(table);
        QCOMPARE(table->rows(), 4);
        // The spanning cell and the one beside it.
        QCOMPARE(table->columns(), HtmlReader::MaxSpannedColumns + 1);
    }
    // Tables are searched among top-level frames and their direct children only; the widest one
    // must exist and stay within MaxSpannedColumns + 1 columns.
    if (h.name == u"html-colspan-in-unfinished-tag") {
        int widest = 0;
        for (QTextFrame *f : doc.mainStory()->rootFrame()->childFrames()) {
            for (QTextFrame *inner : f->childFrames())
                if (auto *t = qobject_cast<QTextTable *>(inner))
                    widest = std::max(widest, t->columns());
            if (auto *t = qobject_cast<QTextTable *>(f))
                widest = std::max(widest, t->columns());
        }
        QVERIFY(widest > 0);
        QVERIFY(widest <= HtmlReader::MaxSpannedColumns + 1);
    }
}

void TestHostile::savedStringsAreCleaned_data()
{
    QTest::addColumn<QString>("extension");
    QTest::newRow("docx") << u"docx"_s;
    QTest::newRow("rtf") << u"rtf"_s;
    QTest::newRow("html") << u"html"_s;
}

// Strings no XML can hold, in the places a writer puts them: text, a font
// name, a style name, a bookmark and the link to it, a link target and the
// title. Each save succeeds and reads back.
void TestHostile::savedStringsAreCleaned()
{
    // bad is "a", then three characters no XML can hold (a lone high surrogate, U+0001 and
    // U+FFFE), then "b"; each of the three is expected to come back as one U+FFFD in text.
    QFETCH(QString, extension);
    const QString lone = QString(QChar(0xD800));
    const QString bad = u"a"_s + lone + QChar(0x01) + QChar(0xFFFE) + u"b"_s;
    RichEditDocument doc;
    Style style;
    style.name = u"Style "_s + bad;
    doc.styles().setStyle(style);
    QTextCursor c(doc.mainStory());
    QTextBlockFormat block;
    block.setProperty(ModelProperty::ParagraphStyle, style.name);
    c.setBlockFormat(block);
    QTextCharFormat run;
    run.setFontFamilies({u"Font "_s + bad});
    c.insertText(u"text "_s + bad, run);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(u"#mark"_s + bad);
    c.insertText(u" link"_s, link);
    // The link format is built in a lambda called in place, so the web link gets its own format
    // object, not the bookmark link's.
    c.insertText(u" web"_s, [&] {
        QTextCharFormat web;
        web.setAnchor(true);
        web.setAnchorHref(u"http://example.com/"_s + bad);
        return web;
    }());
    doc.addBookmark(u"mark"_s + bad, {MainStoryId, 0, 4});
    DocumentSettings settings = doc.settings();
    settings.properties.title = u"Title "_s + bad;
    doc.applySettings(settings);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"cleaned."_s + extension);
    QString error;
    // The save must succeed for every extension despite the bad strings, and what it wrote must
    // open again.
    QVERIFY2(DocumentFile::save(path, doc, nullptr, &error), qPrintable(error));
    RichEditDocument back;
    QVERIFY2(DocumentFile::open(path, &back, &error), qPrintable(error));
    QVERIFY(storiesAreClean(back));
    QVERIFY2(back.mainStory()->toPlainText().contains(u"text a\uFFFD\uFFFD\uFFFDb"_s),
             qPrintable(back.mainStory()->toPlainText()));
    // Only the docx row checks names: the bookmark keeps just "markab", with the three bad
    // characters dropped rather than replaced, while the style name keeps three U+FFFD in their
    // place.
    if (extension == u"docx") {
        QCOMPARE(back.bookmarks().size(), 1);
        QCOMPARE(back.bookmarks().front().name, u"markab"_s);
        QVERIFY(back.styles().find(u"Style a\uFFFD\uFFFD\uFFFDb"_s));
    }
}

void TestHostile::saveErrorsSayWhy()
{
    QTemporaryDir dir;
    RichEditDocument doc;
    // 200000 characters make the save far larger than the 4096-byte file size limit set below, so
    // the write must stop part-way.
    QTextCursor(doc.mainStory()).insertText(QString(200000, u'x'));
    QString error;

    // A missing folder, named whole.
    const QString missing = dir.filePath(u"no such folder/doc.docx"_s);
    QVERIFY(!DocumentFile::save(missing, doc, nullptr, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(missing)) &&
                 error.contains(u"does not exist"_s),
             qPrintable(error));

    // A write that stops part-way (here at the process's file size limit,
    // as a full disk would): the old file stays, no temporary is left, and
    // the message says why in words.
    const QString old = writeFile(dir, u"old.txt"_s, "the old content");
    // Going past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process; ignoring it
    // makes the write fail with an error instead, which the save must turn into a message.
    struct rlimit saved;
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, and both the limit and the signal handler are put back
    // before any check, so a failed check cannot leave later tests under the limit.
    small.rlim_cur = 4096;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool ok = DocumentFile::save(old, doc, nullptr, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!ok);
    QVERIFY2(error.contains(QDir::toNativeSeparators(old)) &&
                 error.contains(u"larger than this system allows"_s),
             qPrintable(error));
    QCOMPARE(readText(old), u"the old content"_s);
    // Hidden files are listed too, so a dot-named temporary left by the failed save would raise
    // the count above the one file, old.txt.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A folder where the file should be.
    QVERIFY(QDir(dir.path()).mkdir(u"taken.docx"_s));
    QVERIFY(!DocumentFile::save(dir.filePath(u"taken.docx"_s), doc, nullptr, &error));
    QVERIFY2(error.contains(u"it is a folder"_s), qPrintable(error));
}

void TestHostile::staleTemporariesAreRemoved()
{
    QTemporaryDir dir;
    RichEditDocument doc;
    QTextCursor(doc.mainStory()).insertText(u"new"_s);
    const QString target = writeFile(dir, u"doc.txt"_s, "old");
    // One left by a save that was killed (no process has that number), one
    // of a save still running (this process), one of another file.
    const QString stale = writeFile(dir, u".doc.txt.marlix-save-2147483646-1"_s, "stale");
    // Uses this process's own id, so the save must leave it alone as belonging to a save still
    // running.
    const QString running =
        writeFile(dir, u".doc.txt.marlix-save-%1-99"_s.arg(::getpid()), "still being written");
    const QString other = writeFile(dir, u".other.txt.marlix-save-2147483646-1"_s, "other");
    QString error;
    QVERIFY2(DocumentFile::save(target, doc, nullptr, &error), qPrintable(error));
    // trimmed allows the text writer to end the file with a line end.
    QCOMPARE(readText(target).trimmed(), u"new"_s);
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(running));
    QVERIFY(QFile::exists(other));
    // Three files remain: doc.txt, the running temporary and the other file's temporary.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestHostile::htmlReadsOnlyBesideThePage()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"page/sub"_s));
    const QString folder = root.filePath(u"page"_s);
    // Beside and below the page: read. Elsewhere: never.
    writeFile(root, u"page/beside.css"_s, "p.beside { font-weight: bold }");
    writeFile(root, u"outside.css"_s, "p.outside { font-style: italic }");
    const QByteArray png = pngBytes(Qt::red, QSize(3, 2));
    writeFile(root, u"page/sub/picture.png"_s, png);
    writeFile(root, u"outside.png"_s, png + "x"); // other bytes: another id
    // link.css lies beside the page but is a symbolic link to outside.css; the page must not read
    // it, which the test checks by the outside paragraph staying upright.
    QVERIFY(QFile::link(root.filePath(u"outside.css"_s), folder + u"/link.css"_s));
    // A pipe beside the page would block a reader for ever.
    QVERIFY(::mkfifo(QFile::encodeName(folder + u"/pipe.css"_s).constData(), 0600) == 0);

    // The page reaches for stylesheets and images by every route here: beside the page, in the
    // parent folder, through the link, through the pipe, from /dev/zero, and by absolute path in a
    // link element; the body background also names the pipe.
    const QByteArray html =
        "<html><head><style>@import url(beside.css); @import url(../outside.css);"
        "@import url(link.css); @import url(pipe.css); @import url(/dev/zero);</style>"
        "<link rel=\"stylesheet\" href=\"" +
        QFile::encodeName(root.filePath(u"outside.css"_s)) +
        "\"></head><body background=\"pipe.css\"><p class=\"beside\">beside</p>"
        "<p class=\"outside\">outside</p><p><img src=\"sub/picture.png\">"
        "<img src=\"../outside.png\"><img src=\"file:///dev/zero\"></p></body></html>";
    const QString page = writeFile(root, u"page/page.html"_s, html);
    RichEditDocument doc;
    QString error;
    QElapsedTimer timer;
    timer.start();
    // The open must return at all: reading the pipe or /dev/zero would block or run without end.
    QVERIFY2(DocumentFile::open(page, &doc, &error), qPrintable(error));
    // Bold on the first paragraph proves beside.css was read; no italic on the second proves
    // outside.css was reached by none of its routes.
    const QTextBlock beside = doc.mainStory()->begin();
    QCOMPARE(beside.text(), u"beside"_s);
    QCOMPARE(beside.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    const QTextBlock outside = beside.next();
    QCOMPARE(outside.text(), u"outside"_s);
    QVERIFY(!outside.begin().fragment().charFormat().fontItalic());
    // The picture below the page's folder, and no other.
    QCOMPARE(doc.images().ids().size(), 1);
    QCOMPARE(doc.images().pixelSize(doc.images().ids().front()), QSize(3, 2));

    // Pasted HTML has no folder: nothing but data: URLs.
    QByteArray bytes;
    // With an empty page path, even the page's own file is refused; a data: URL still loads, its
    // escapes %7B and %7D decoded to braces.
    QVERIFY(!HtmlReader::loadResource(QString(), page, &bytes));
    QVERIFY(HtmlReader::loadResource(QString(), u"data:text/css,p%7Bx:y%7D"_s, &bytes));
    QCOMPARE(bytes, QByteArray("p{x:y}"));
    // A page read from disk still may not fetch http URLs.
    QVERIFY(!HtmlReader::loadResource(page, u"http://example.com/a.css"_s, &bytes));
}

void TestHostile::htmlNestingIsBounded()
{
    // Each level opens two tags, so the page opens 6 × MaxDepth tags; the bounded page must keep
    // MaxDepth − 1 opening tags in all, each with its closing tag, and keep the text and the
    // paragraph after.
    const int depth = 3 * HtmlReader::MaxDepth;
    const QString deep = u"<body>"_s + u"<div><b>"_s.repeated(depth) + u"text"_s +
                         u"</b></div>"_s.repeated(depth) + u"<p>after</p></body>"_s;
    const QString bounded = HtmlReader::boundNesting(deep);
    QCOMPARE(bounded.count(u"<div>"_s) + bounded.count(u"<b>"_s), HtmlReader::MaxDepth - 1);
    QCOMPARE(bounded.count(u"</div>"_s), bounded.count(u"<div>"_s));
    QCOMPARE(bounded.count(u"</b>"_s), bounded.count(u"<b>"_s));
    QVERIFY(bounded.contains(u"text"_s) && bounded.contains(u"<p>after</p>"_s));
    // Shallow pages, unclosed paragraphs and list items, comments and
    // scripts with tags in them pass as they are.
    const QString shallow = u"<ul><li>a<li>b</ul><p>one<p>two<!-- <div> --><script>if (a<b) "
                            u"x('<div>')</script>"_s.repeated(500);
    QCOMPARE(HtmlReader::boundNesting(shallow), shallow);
}

void TestHostile::htmlSpansAreBounded_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("bounded");
    // Each row's spans are bounded: 218030 becomes 63 and the next cell still gets 1; in the
    // second row 60 + 9 becomes 60 + 3, a total of 63, and the next row starts again at 9.
    QTest::newRow("past the widest row")
        << u"<table><tr><td colspan=\"218030\">a</td><th colspan=5>b</th></tr></table>"_s
        << u"<table><tr><td colspan=\"63\">a</td><th colspan=\"1\">b</th></tr></table>"_s;
    QTest::newRow("each row starts again")
        << u"<table><tr><td colspan=60>a<td colspan=9>b<tr><td colspan=9>c</table>"_s
        << u"<table><tr><td colspan=60>a<td colspan=\"3\">b<tr><td colspan=9>c</table>"_s;
    // The inner table's 40 counts only in its own row; the outer row goes on from 62, so its next
    // cell drops from 4 to 1.
    QTest::newRow("a nested table has rows of its own")
        << u"<table><tr><td colspan=62><table><tr><td colspan=40>in</table><td colspan=4>b"
           u"</table>"_s
        << u"<table><tr><td colspan=62><table><tr><td colspan=40>in</table><td colspan=\"1\">b"
           u"</table>"_s;
    // A character reference gives 2000, the attribute name matches in any case, and no table
    // element is needed; a rewritten value is written in double quotes.
    QTest::newRow("references, case, and no table")
        << u"<TD COLSPAN='&#50;000 '>x"_s << u"<TD COLSPAN=\"63\">x"_s;
    // A span within bounds and a value that is no number are left exactly as written.
    QTest::newRow("spans within bounds and no numbers stay")
        << u"<table><tr><td colspan=\"2\">a</td><td colspan=\"wide\">b</td></tr></table>"_s
        << u"<table><tr><td colspan=\"2\">a</td><td colspan=\"wide\">b</td></tr></table>"_s;
}

void TestHostile::htmlSpansAreBounded()
{
    QFETCH(QString, html);
    QFETCH(QString, bounded);
    QCOMPARE(HtmlReader::boundSpans(html), bounded);
}

void TestHostile::listNumbersAreBounded()
{
    ListTable lists;
    AbstractList a;
    a.levels = ListTable::defaultLevels(NumberFormat::LowerLetter);
    // A start of 2000000000 is stored as ListTable::MaxStart when the instance is added.
    a.levels[0].start = 2000000000;
    const int instance = lists.addInstance({0, lists.addAbstract(a), {}});
    QCOMPARE(lists.level(instance, 0).start, ListTable::MaxStart);
    ListLevel letters = lists.level(instance, 0);
    // Letters double past z: 28 gives "bb."; counters of 833 and INT_MAX come out as decimal
    // numbers.
    for (const auto &[counter, expected] :
         {std::pair{28, u"bb."_s}, std::pair{833, u"833."_s}, std::pair{INT_MAX, u"2147483647."_s}})
        QCOMPARE(ListTable::labelText(letters, {counter}, {NumberFormat::LowerLetter}), expected);
    ListLevel longText = letters;
    // 100000 placeholders would make a label hundreds of thousands of characters long; it is cut
    // to exactly MaxLabelLength.
    longText.text = u"%1"_s.repeated(100000);
    QCOMPARE(ListTable::labelText(longText, {5}, {NumberFormat::UpperRoman}).size(),
             ListTable::MaxLabelLength);
}

// A 48-megapixel photo passes Qt's default allocation limit of 128 MB but
// is within ours: it must decode.
void TestHostile::largePhotoDecodes()
{
    // At 4 bytes a pixel, 8000 × 6000 is 192,000,000 bytes decoded, above the 128 MB default the
    // comment names.
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(photo.save(&buffer, "PNG", 0));
    }
    // The source image is released before decoding, so only the decoded copy holds that memory.
    photo = QImage();
    ImageStore images;
    // The store takes the encoded bytes and decodes them only when image is asked for the id.
    const QString id = images.add(png, u"png"_s);
    const QImage decoded = images.image(id);
    QCOMPARE(decoded.size(), QSize(8000, 6000));
}

void TestHostile::openSaysWhyAFileCannotBeRead()
{
    QTemporaryDir dir;
    RichEditDocument doc;
    // The document holds text before the failed opens, so the last check proves that no failed
    // open changes it.
    QTextCursor(doc.mainStory()).insertText(u"keep me"_s);
    QString error;
    const QString pipe = dir.filePath(u"pipe.txt"_s);
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    // A missing file, a folder, a named pipe and a character device; the pipe and /dev/zero must
    // be refused as no regular file before any read, which could block or never end.
    const struct
    {
        QString path;
        QString why;
    } cases[] = {{dir.filePath(u"gone.txt"_s), u"does not exist"_s},
                 {dir.path(), u"it is a folder"_s},
                 {pipe, u"no regular file"_s},
                 {u"/dev/zero"_s, u"no regular file"_s}};
    for (const auto &c : cases) {
        // Each refusal must name the native form of the path and the reason in words.
        QVERIFY2(!DocumentFile::open(c.path, &doc, &error), qPrintable(c.path));
        QVERIFY2(error.contains(QDir::toNativeSeparators(c.path)) && error.contains(c.why),
                 qPrintable(error));
    }
    QCOMPARE(doc.mainStory()->toPlainText(), u"keep me"_s);
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
