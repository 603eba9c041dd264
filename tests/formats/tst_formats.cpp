/*
 * Qt Test checks of the formats layer: the format registry and content detection, plain-text
 * decoding and round trips, saving that leaves an old file intact, the XML scanner, package
 * encryption, and how DOCX parts become styles, lists, sections, tables, fields, shapes, diagrams
 * and charts in a RichEditDocument. Most tests build a package in memory from XML fragments with
 * the fixture helpers, write it into a QTemporaryDir, open it through DocumentFile::open and then
 * inspect the model, a ListNumbering or a PaginatedLayout. Tests of failing input first fill the
 * document with fillOpenDocument, so they can show that a failed open left its text, modified
 * flag, story and layout unchanged. Round-trip tests save with DocumentFile::save and read the
 * copy back into a fresh document. Each slot ending in _data feeds rows through QFETCH to the slot
 * of the same name without the suffix.
 */
#include "formats/DocumentFile.h"
#include "formats/FormatRegistry.h"
#include "formats/PlainTextExport.h"
#include "formats/PlainTextFormat.h"
#include "formats/docx/CompoundFile.h"
#include "formats/docx/PackageEncryption.h"
#include "formats/docx/XmlScanner.h"
#include "formats/docx/ZipReader.h"

#include "DocxFixtures.h"
#include "ModelProbes.h"

#include "richedit/layout/ListNumbering.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <functional>

using namespace richedit;
using namespace formats;
using namespace fixtures;
using namespace Qt::Literals::StringLiterals;

namespace {

// Plain text of the main story only, paragraphs joined by newlines as QTextDocument::toPlainText
// gives them; headers and text box stories are not part of it.
QString mainText(const RichEditDocument &doc)
{
    return doc.mainStory()->toPlainText();
}

// What a scanner walking the whole part sees, to its end: each element
// with its attributes, and the text of elements named t.
QString scan(XmlScanner &x)
{
    QString out;
    // Held in a std::function so the lambda can call itself for each child; it captures out and
    // the scanner by reference, so every level of the recursion advances one shared position in
    // the XML.
    const std::function<void()> element = [&] {
        // Output grammar: the local name, then [attr=value] for each probed attribute present,
        // then either the quoted text of a t element or the children in parentheses, for example
        // p[val=1](b()...).
        out += x.name().toString();
        // Only these three names are probed, so other attributes never reach the output; the first
        // xmlScanner row shows xml:space printed under its local name, space.
        for (const char *a : {"val", "space", "w"}) {
            if (x.hasAttr(a))
                out += QStringLiteral("[%1=%2]").arg(QLatin1String(a), x.attr(a));
        }
        // A t element's text is read whole and its children are not walked; returning here also
        // skips the parentheses, which is why t has none in the expected strings.
        if (x.is("t")) {
            out += u'"' + x.text() + u'"';
            return;
        }
        out += u'(';
        // The depth is taken before the loop so nextChild(d) can tell when the scanner has left
        // this element: it yields each child in turn and returns false at the element's end.
        const int d = x.depth();
        while (x.nextChild(d))
            element();
        out += u')';
    };
    // Depth 0 is above the root, so this loop visits the top-level element; it stops at the end of
    // input or at an error, and errors are checked by the caller, not here.
    while (x.nextChild(0))
        element();
    return out;
}

// An open document with content of its own, to see that failed reads leave it alone.
void fillOpenDocument(RichEditDocument *doc)
{
    // Inserts text with a cursor and then clears the modified flag, so a later check can tell both
    // the content and the unmodified state apart from anything an open might leave.
    QTextCursor(doc->mainStory()).insertText(QStringLiteral("keep me"));
    doc->setModified(false);
}

} // namespace

// Each private slot is one Qt Test function, run in declaration order; a slot named with _data
// supplies the rows its partner reads with QFETCH.
class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    void registryFiltersAndDetection();
    void plainTextDecoding_data();
    void plainTextDecoding();
    void plainTextRoundTrip();
    void saveFailureKeepsOldFile();
    void damagedDocx_data();
    void damagedDocx();
    void xmlScanner_data();
    void xmlScanner();
    void xmlScannerLengths_data();
    void xmlScannerLengths();
    void openMovesTheLayoutToTheReadText();
    void docxStylesListsAndSections();
    void docxListLabels_data();
    void docxListLabels();
    void docxSaysWhatIsReadInPart();
    void docxTables();
    void docxFieldsBookmarksLinksAndSettings();
    void docxMisnestedFieldsOpen_data();
    void docxMisnestedFieldsOpen();
    void docxLaidOutAsLibreOffice();
    void docxSymbolCharacters_data();
    void docxSymbolCharacters();
    void docxFormCheckBoxesShowTheirBox();
    void docxTextRunsDownInFramesAndBoxes_data();
    void docxTextRunsDownInFramesAndBoxes();
    void encryptedPackages_data();
    void encryptedPackages();
    void encryptedDocumentsOpen();
    void docxVmlShapes();
    void docxDiagramsDrawnAsGroups();
    void docxPicturesWithoutTheirImageKeepTheirPlace();
    void docxChartsReadFromTheirCache();
};

void TestFormats::registryFiltersAndDetection()
{
    // The registry is a process-wide singleton; the checks below rely on it holding both the DOCX
    // and the plain-text format.
    const FormatRegistry &r = FormatRegistry::instance();
    const QStringList open = r.openFilters();
    // The first open filter gathers every format's patterns, so both extensions must appear inside
    // that one entry.
    QVERIFY(open.first().startsWith(QLatin1String("All supported documents (")));
    QVERIFY(open.first().contains(QLatin1String("*.docx")));
    QVERIFY(open.first().contains(QLatin1String("*.txt")));
    QVERIFY(r.defaultSaveFormat());
    // The first save filter is the default format's own, and byFilter maps that string back to the
    // same format object, compared by pointer.
    QCOMPARE(r.saveFilters().first(), r.defaultSaveFormat()->filter());
    QCOMPARE(r.byFilter(r.saveFilters().first()), r.defaultSaveFormat());
    // The default save format is the very object registered for the docx extension.
    QCOMPARE(r.defaultSaveFormat(), r.byExtension(QStringLiteral("docx")));

    // Content decides over the name: a package named .txt is a Word document.
    const QByteArray docx = package(
        {{QStringLiteral("word/document.xml"), body("<w:p><w:r><w:t>zipped</w:t></w:r></w:p>")}});
    // Detection sees only the first 4096 bytes, like a header sniff; left() returns the whole
    // array when it is shorter than that.
    QCOMPARE(r.detect(docx.left(4096), QStringLiteral("letter.txt")),
             r.byExtension(QStringLiteral("docx")));
    // Bytes without a package signature are taken as plain text even under a .docx name.
    QCOMPARE(r.detect("plain words", QStringLiteral("notes.docx")),
             r.byExtension(QStringLiteral("txt")));
    // Three control bytes match no format, so detect returns null.
    QCOMPARE(r.detect(QByteArray("\x00\x01\x02", 3), QStringLiteral("x.bin")), nullptr);

    QTemporaryDir dir;
    RichEditDocument doc;
    QString error;
    // Opening goes through the same detection, so the .txt path is read as a package: the run's
    // text lands in the main story and the freshly read document is not marked modified.
    QVERIFY2(DocumentFile::open(writeFile(dir, QStringLiteral("letter.txt"), docx), &doc, &error),
             qPrintable(error));
    QCOMPARE(mainText(doc), QStringLiteral("zipped"));
    QVERIFY(!doc.isModified());
}

void TestFormats::plainTextDecoding_data()
{
    // Each row pairs raw file bytes with the text decode must produce from them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The e with acute lies inside Latin-1 and the euro sign does not, so every encoding row has
    // to map both a one-byte and a wider character.
    const QString cafe = QStringLiteral("caf\u00e9 \u20ac");
    QTest::newRow("utf-8") << cafe.toUtf8() << cafe;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + cafe.toUtf8() << cafe;
    // UTF-16 is built by hand from each QChar's code unit: little-endian puts the low byte first
    // after the FF FE mark, big-endian the high byte first after FE FF; every character here is in
    // the BMP, so one unit each.
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    for (QChar c : cafe) {
        le += char(c.unicode() & 0xFF);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xFF);
    }
    QTest::newRow("utf-16le bom") << le << cafe;
    QTest::newRow("utf-16be bom") << be << cafe;
    // Not UTF-8: the Western 8-bit code page, where 0x80 is the euro sign.
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80") << cafe;
}

void TestFormats::plainTextDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // decode gets no encoding hint, so each row's bytes alone must lead to the same text.
    QCOMPARE(PlainTextFormat::decode(bytes), text);
}

void TestFormats::plainTextRoundTrip()
{
    QTemporaryDir dir;
    // Mixed line ends: one CRLF, plain LFs, an empty line and a trailing LF, with a tab inside the
    // second line.
    const QString path =
        writeFile(dir, QStringLiteral("in.txt"), "first line\r\nsecond\tline\n\nlast\n");
    RichEditDocument doc;
    QString error;
    QVERIFY2(DocumentFile::open(path, &doc, &error), qPrintable(error));
    // Four blocks: CRLF and LF both end a paragraph, the blank line becomes an empty block, and
    // the final newline does not open a fifth block.
    QCOMPARE(doc.mainStory()->blockCount(), 4);
    QCOMPARE(mainText(doc), QStringLiteral("first line\nsecond\tline\n\nlast"));
    // Read paragraphs are tagged with the normal style's name; the first block stands for all of
    // them.
    QCOMPARE(doc.mainStory()->begin().blockFormat().stringProperty(ModelProperty::ParagraphStyle),
             StyleSheet::normalStyleName());

    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // A null format pointer leaves the choice of writer to save; the text must survive the write
    // and the second read.
    QVERIFY2(DocumentFile::save(out, doc, nullptr, &error), qPrintable(error));
    RichEditDocument again;
    QVERIFY2(DocumentFile::open(out, &again, &error), qPrintable(error));
    QCOMPARE(mainText(again), mainText(doc));
}

namespace {
// Writes half a document, then fails, like a full disk.
class FailingFormat : public PlainTextFormat
{
public:
    // Writes a few bytes before failing, so the test can see whether a partial write ever reaches
    // the target file.
    bool write(const RichEditDocument &, QIODevice *device, QString *error) const override
    {
        device->write("half");
        *error = QStringLiteral("disk full");
        return false;
    }
};
} // namespace

void TestFormats::saveFailureKeepsOldFile()
{
    QTemporaryDir dir;
    RichEditDocument doc;
    fillOpenDocument(&doc);
    QString error;

    // A folder nobody can write into, root included: its "parent" is a file.
    const QString blocker = writeFile(dir, QStringLiteral("not-a-folder"), "x");
    // The target's parent path is a regular file, so nothing can be created below it; the error
    // must name the file being saved.
    QVERIFY(!DocumentFile::save(blocker + QStringLiteral("/doc.txt"), doc, nullptr, &error));
    QVERIFY2(error.contains(QLatin1String("doc.txt")), qPrintable(error));

    const QString old = writeFile(dir, QStringLiteral("old.txt"), "the old content");
    // A format passed in replaces the registry's choice, so every write here fails after its
    // partial output.
    FailingFormat failing;
    QVERIFY(!DocumentFile::save(old, doc, &failing, &error));
    QVERIFY2(error.contains(QLatin1String("old.txt")) && error.contains(QLatin1String("disk full")),
             qPrintable(error));
    // The original bytes are intact, so the failed write never went into old.txt itself.
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("the old content"));
    // The two files counted are not-a-folder and old.txt; anything more would be a leftover from
    // the failed save.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left behind
}

void TestFormats::damagedDocx_data()
{
    // Each row is a broken package and a fragment its error must contain; damagedDocx also demands
    // the file name in the message.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QByteArray good = package(
        {{QStringLiteral("word/document.xml"), body("<w:p><w:r><w:t>fine</w:t></w:r></w:p>")}});
    // Half the bytes cut off the end of the archive, where a ZIP keeps its central directory.
    QTest::newRow("truncated zip") << good.left(good.size() / 2) << QStringLiteral("ZIP");
    // A readable package whose only part is not the main document part.
    QTest::newRow("missing document part")
        << package({{QStringLiteral("word/other.xml"), body("")}})
        << QStringLiteral("word/document.xml is missing");
    // The t element is closed by </w:r>, a mismatch reported with the part's name and a line
    // number.
    QTest::newRow("broken xml") << package({{QStringLiteral("word/document.xml"),
                                             body("<w:p><w:r><w:t>open</w:r></w:p>")}})
                                << QStringLiteral("word/document.xml, line 1");
    // 64 << 20 is 64 MiB of zeros, which compress to a small entry; the reader refuses it with a
    // zip bomb message.
    QByteArray zeros(64 << 20, '\0');
    QTest::newRow("zip bomb") << package({{QStringLiteral("word/document.xml"), zeros}})
                              << QStringLiteral("zip bomb");
    // A thousand nested paragraphs, more than the reader accepts, going by the expected message.
    QByteArray deep =
        body(QByteArray("<w:p>").repeated(1000) + QByteArray("</w:p>").repeated(1000));
    QTest::newRow("deep nesting") << package({{QStringLiteral("word/document.xml"), deep}})
                                  << QStringLiteral("nested more than");
    // The content types part declares a spreadsheet main type; the package is refused although
    // word/document.xml is present.
    QTest::newRow("wrong content type")
        << package({{QStringLiteral("[Content_Types].xml"),
                     contentTypes("application/vnd.ms-excel.sheet.main+xml")},
                    {QStringLiteral("word/document.xml"), body("")}})
        << QStringLiteral("not a word processing document");
    // Entity b expands to several copies of a; the reader refuses the DOCTYPE itself, as the
    // expected message says, so no expansion takes place.
    QTest::newRow("entity expansion")
        << package({{QStringLiteral("word/document.xml"),
                     "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                     "\"&a;&a;&a;&a;\">]>" +
                         body("<w:p><w:r><w:t>&b;</w:t></w:r></w:p>")}})
        << QStringLiteral("document type declarations are not allowed");
    // Starts with the ZIP local header signature and has nothing valid after it; the length is
    // given explicitly.
    QTest::newRow("no package at all")
        << QByteArray("PK\x03\x04garbage", 11) << QStringLiteral("ZIP");
}

void TestFormats::damagedDocx()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("damaged.docx"), bytes);
    RichEditDocument doc;
    fillOpenDocument(&doc);
    // A full layout before the failed open lets the test show afterwards that the pages were
    // neither rebuilt nor dropped.
    auto *layout = new PaginatedLayout(&doc);
    layout->layoutAll();
    // The story pointer is kept to show that the failed open swapped in no new story.
    const QTextDocument *story = doc.mainStory();
    QString error;
    // open must report failure without touching doc: text, modified flag, story and layout are all
    // checked below.
    QVERIFY(!DocumentFile::open(path, &doc, &error));
    QVERIFY2(error.contains(QLatin1String("damaged.docx")) && error.contains(expected),
             qPrintable(error));
    QCOMPARE(mainText(doc), QStringLiteral("keep me"));
    QVERIFY(!doc.isModified());
    // The story and its pages are the ones shown before.
    QCOMPARE(doc.mainStory(), story);
    QVERIFY(layout->isComplete());
    // The first placed line of page 0 still refers to the block written by fillOpenDocument.
    QCOMPARE(layout->page(0).lines.front().block.text(), QStringLiteral("keep me"));
}

void TestFormats::docxMisnestedFieldsOpen_data()
{
    // Field markup that does not nest: each still opens with its text.
    QTest::addColumn<QByteArray>("paragraph");
    // Builds a run holding one complex field character of the given type.
    auto fieldChar = [](const char *type) {
        return "<w:r><w:fldChar w:fldCharType=\"" + QByteArray(type) + "\"/></w:r>";
    };
    const QByteArray text = "<w:r><w:t>text</w:t></w:r>";
    // The complex end sits inside a simple field, so the two kinds of field markup interleave.
    QTest::newRow("complex end inside a simple field")
        << "<w:fldSimple w:instr=\"PAGE\">" + text + fieldChar("end") + "</w:fldSimple>";
    // Two field ends with no begin before either.
    QTest::newRow("end without begin") << text + fieldChar("end") + fieldChar("end");
    // A separator with no begin; the text after it must still show.
    QTest::newRow("separate without begin") << fieldChar("separate") + text;
    // The field opens and separates, but the paragraph ends without closing it, and the result
    // text must still be kept.
    QTest::newRow("begin without end") << fieldChar("begin") +
                                              "<w:r><w:instrText>PAGE</w:instrText></w:r>" +
                                              fieldChar("separate") + text;
}

void TestFormats::docxMisnestedFieldsOpen()
{
    QFETCH(QByteArray, paragraph);
    QTemporaryDir dir;
    const QString path = writeFile(
        dir, QStringLiteral("fields.docx"),
        package({{QStringLiteral("word/document.xml"),
                  body("<w:p>" + paragraph + "</w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>")}}));
    RichEditDocument doc;
    QString error;
    QVERIFY2(DocumentFile::open(path, &doc, &error), qPrintable(error));
    // Every row has exactly one visible run, text, so each kind of broken markup must give the
    // same two paragraphs.
    QCOMPARE(mainText(doc), QStringLiteral("text\nafter"));
}

void TestFormats::xmlScanner_data()
{
    // Rows give the input, the walk scan must print, and an error fragment; an empty error means
    // parsing must succeed.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<QString>("error");
    // Declares the w prefix; scan prints local names only, so the prefix never appears in the
    // expected output.
    const QByteArray ns = "xmlns:w=\"urn:w\"";
    // The declaration and comment before the root are skipped, b has no children and prints as
    // b(), and the t text keeps its leading and trailing spaces.
    QTest::newRow("elements, attributes, text")
        << "<?xml version=\"1.0\"?><!-- c --><w:d " + ns +
               "><w:p w:val=\"1\"><w:b/><w:t xml:space='preserve'> a b </w:t></w:p></w:d>"
        << u"d(p[val=1](b()t[space=preserve]\" a b \"))"_s << QString();
    // Predefined entities, a decimal and a hex character reference, and one above the BMP, which
    // becomes a surrogate pair in the QString.
    QTest::newRow("entities and character references")
        << QByteArray("<d><t>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#x1F600;</t></d>")
        << u"d(t\"<&>\"'AB\U0001F600\")"_s << QString();
    // CDATA content is taken literally, so the &amp; inside it stays as typed; the comment and
    // processing instruction inside t add nothing to the text.
    QTest::newRow("CDATA, comments and instructions inside")
        << QByteArray("<d><t>a<![CDATA[<b>&amp;]]><!-- x --><?pi y?>c</t></d>")
        << u"d(t\"a<b>&amp;c\")"_s << QString();
    // Attribute values have tabs and line ends turned into spaces, while element text gets CRLF
    // and a lone CR turned into LF, as XML line-end handling requires.
    QTest::newRow("line ends and white space in values")
        << QByteArray("<d val=\"a\tb\r\nc\"><t>x\r\ny\rz</t></d>")
        << u"d[val=a b c](t\"x\ny\nz\")"_s << QString();
    // The UTF-8 byte order mark is consumed and not read as content.
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBF<d><t>\xC5\xBE</t></d>") << u"d(t\"\u017E\")"_s << QString();
    // UTF-16LE with its byte order mark; the length 16 is passed because the literal holds zero
    // bytes.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0d\0>\0<\0/\0d\0>\0", 16) << u"d()"_s
                            << QString();
    // The declared single-byte encoding, not UTF-8, decides how the byte inside t is read.
    QTest::newRow("declared single-byte encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d><t>\xE9</t></d>")
        << u"d(t\"\u00E9\")"_s << QString();
    // Reported with the position of the mismatched end tag, which is on the second line.
    QTest::newRow("mismatched end tag")
        << QByteArray("<d>\n<p><t>x</t></q></d>") << QString() << u"line 2, column 12"_s;
    // Only the predefined entities are known, so nbsp is an undeclared entity and an error.
    QTest::newRow("unknown entity")
        << QByteArray("<d><t>&nbsp;</t></d>") << QString() << u"Entity 'nbsp' not declared"_s;
    // The missing closing quote takes the rest of the input into the attribute value, so parsing
    // runs out of input.
    QTest::newRow("unterminated attribute")
        << QByteArray("<d val=\"1><t>x</t></d>") << QString() << u"Premature end"_s;
    // Elements still open when the input ends.
    QTest::newRow("cut short") << QByteArray("<d><p><t>x</t>") << QString() << u"Premature end"_s;
    // A document has one root; a second top-level element is an error.
    QTest::newRow("second root") << QByteArray("<d/><e/>") << QString() << u"Extra content"_s;
    // An encoding name the decoder does not know is refused, with that name in the message.
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><d/>") << QString()
        << u"x-none is not supported"_s;
}

void TestFormats::xmlScanner()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, seen);
    QFETCH(QString, error);
    // The scanner is walked once; the walk is compared only when no error is expected, since an
    // error cuts it short.
    XmlScanner x(xml);
    const QString walked = scan(x);
    if (error.isEmpty()) {
        QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
        QCOMPARE(walked, seen);
    } else {
        QVERIFY(x.hasError());
        QVERIFY2(x.errorString().contains(error), qPrintable(x.errorString()));
    }
}

void TestFormats::xmlScannerLengths_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("twips");
    // intAttr reads lengths as twips; a bare number is twips already and is rounded, so 1440.6
    // gives 1441.
    QTest::newRow("twips") << u"1440"_s << 1440;
    QTest::newRow("decimal") << u"1440.6"_s << 1441;
    // 20 twips per point: 8pt is 160.
    QTest::newRow("points") << u"8pt"_s << 160;
    // An inch is 72 pt, 1440 twips; 2.54cm below is the same inch.
    QTest::newRow("inches") << u"1in"_s << 1440;
    QTest::newRow("centimetres") << u"2.54cm"_s << 1440;
    // 10 mm is 10 x 1440 / 25.4 = 566.9, rounded to 567.
    QTest::newRow("millimetres") << u"10mm"_s << 567;
    // A pica is 12 pt, 240 twips, and the minus sign is kept.
    QTest::newRow("picas") << u"-1pc"_s << -240;
    // Percentages come back in fiftieths of a percent: 50 x 50 = 2500.
    QTest::newRow("percent, in fiftieths") << u"50%"_s << 2500;
    // With no number or an unknown unit, intAttr returns the default passed in, -7 here.
    QTest::newRow("no number") << u"pt"_s << -7;
    QTest::newRow("unknown unit") << u"3em"_s << -7;
}

void TestFormats::xmlScannerLengths()
{
    QFETCH(QString, value);
    QFETCH(int, twips);
    // The value goes into attribute w of a lone root element.
    XmlScanner x("<d w=\"" + value.toUtf8() + "\"/>");
    // enterRoot has to succeed before the root's attributes can be read.
    QVERIFY(x.enterRoot());
    QCOMPARE(x.intAttr("w", -7), twips);
}

void TestFormats::openMovesTheLayoutToTheReadText()
{
    // An open puts the reader's main story in place of the old one; the
    // layout attached to the document goes with it and follows its edits.
    QTemporaryDir dir;
    // Three short paragraphs fit on one page, which the first layout check relies on.
    QByteArray paragraphs;
    for (int i = 0; i < 3; ++i)
        paragraphs += "<w:p><w:r><w:t>read paragraph</w:t></w:r></w:p>";
    const QString path =
        writeFile(dir, QStringLiteral("good.docx"),
                  package({{QStringLiteral("word/document.xml"), body(paragraphs)}}));
    RichEditDocument doc;
    fillOpenDocument(&doc);
    auto *layout = new PaginatedLayout(&doc);
    layout->layoutAll();
    // A QPointer turns null when its object is deleted, so the check after open shows the old
    // story was destroyed.
    QPointer<QTextDocument> old = doc.mainStory();
    QString error;
    QVERIFY2(DocumentFile::open(path, &doc, &error), qPrintable(error));
    QVERIFY(old.isNull());
    // Laying out again must use the new story, so every placed line's block belongs to it.
    layout->layoutAll();
    QCOMPARE(layout->laidOutPageCount(), 1);
    // One placed-lines entry per short paragraph.
    QCOMPARE(layout->page(0).lines.size(), size_t(3));
    for (const PlacedLines &l : layout->page(0).lines) {
        QCOMPARE(l.block.document(), doc.mainStory());
        QCOMPARE(l.block.text(), QStringLiteral("read paragraph"));
    }
    QTextCursor c(doc.mainStory());
    c.movePosition(QTextCursor::End);
    // Two hundred more paragraphs overflow the first page, showing the layout follows edits made
    // to the new story.
    for (int i = 0; i < 200; ++i)
        c.insertText(QStringLiteral("\nmore text"));
    layout->layoutAll();
    QVERIFY(layout->laidOutPageCount() > 1);
    // Edits after the open set the modified flag that the open had left clear.
    QVERIFY(doc.isModified());
}

void TestFormats::docxStylesListsAndSections()
{
    // Styles part: document defaults, a default Normal style, a heading whose id differs from its
    // English built-in name, a style based on that heading, and a character style.
    const QByteArray styles =
        QByteArray("<w:styles ") + W +
        ">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz "
        "w:val=\"22\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"120\" w:line=\"276\" "
        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
        "w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"berschrift1\"><w:name w:val=\"heading "
        "1\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:keepNext/><w:spacing w:before=\"240\"/></w:pPr><w:rPr><w:b/><w:sz "
        "w:val=\"32\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Sub\"><w:name w:val=\"Sub Heading\"/><w:basedOn "
        "w:val=\"berschrift1\"/>"
        "<w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Red\"><w:name w:val=\"Red\"/><w:rPr><w:color "
        "w:val=\"FF0000\"/></w:rPr></w:style>"
        "</w:styles>";
    // Numbering part: abstract list 3 with two levels, and list instance 7 using it with level 0
    // restarting at 4.
    const QByteArray numbering =
        QByteArray("<w:numbering ") + W +
        ">"
        "<w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt "
        "w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%2)\"/><w:suff "
        "w:val=\"space\"/>"
        "<w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/><w:lvlOverride "
        "w:ilvl=\"0\"><w:startOverride w:val=\"4\"/></w:lvlOverride></w:num>"
        "</w:numbering>";
    // Header part, reached from both sections through relationship rIdH.
    const QByteArray header =
        QByteArray("<w:hdr ") + W + "><w:p><w:r><w:t>Head</w:t></w:r></w:p></w:hdr>";
    // Main part: a Sub-styled title, a paragraph with a plain run and a Red bold run, a level-1
    // item of list 7 with its own left indent, a paragraph carrying the first section's properties
    // and a mid-run page break, a last paragraph, and the body's final section properties.
    const QByteArray doc =
        body("<w:p><w:pPr><w:pStyle w:val=\"Sub\"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>"
             "<w:p><w:r><w:t xml:space=\"preserve\">plain </w:t></w:r><w:r><w:rPr><w:rStyle "
             "w:val=\"Red\"/><w:b/></w:rPr><w:t>red</w:t></w:r></w:p>"
             "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"7\"/></w:numPr><w:ind "
             "w:left=\"2000\"/></w:pPr><w:r><w:t>item</w:t></w:r></w:p>"
             "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1000\" "
             "w:right=\"1100\" w:bottom=\"1200\" w:left=\"1300\" w:header=\"500\" w:footer=\"600\" "
             "w:gutter=\"0\"/>"
             "<w:cols w:num=\"2\" w:space=\"400\"/><w:lnNumType w:countBy=\"5\" "
             "w:restart=\"newSection\"/><w:titlePg/>"
             "<w:headerReference w:type=\"first\" r:id=\"rIdH\"/></w:sectPr></w:pPr><w:r><w:t>end "
             "one</w:t><w:br w:type=\"page\"/><w:t>after break</w:t></w:r></w:p>"
             "<w:p><w:r><w:t>last</w:t></w:r></w:p>"
             "<w:sectPr><w:type w:val=\"oddPage\"/><w:pgSz w:w=\"16838\" w:h=\"11906\" "
             "w:orient=\"landscape\"/><w:pgNumType w:start=\"3\"/>"
             "<w:headerReference w:type=\"even\" r:id=\"rIdH\"/></w:sectPr>");
    // Ties the styles, numbering and header parts to the relationship ids the main part uses.
    const QByteArray docRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdS\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rIdN\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" "
        "Target=\"numbering.xml\"/>"
        "<Relationship Id=\"rIdH\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
        "Target=\"header1.xml\"/>"
        "</Relationships>";
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, QStringLiteral("styled.docx"),
                  package({{QStringLiteral("word/document.xml"), doc},
                           {QStringLiteral("word/_rels/document.xml.rels"), docRels},
                           {QStringLiteral("word/styles.xml"), styles},
                           {QStringLiteral("word/numbering.xml"), numbering},
                           {QStringLiteral("word/header1.xml"), header}}));
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(path, &d, &error), qPrintable(error));

    // Styles: localized id, English name mapped to the built-in, inheritance.
    const Style *sub = d.styles().find(QStringLiteral("Sub Heading"));
    QVERIFY(sub);
    // basedOn is resolved to a display name: the heading's id is replaced by the built-in name
    // Heading 1.
    QCOMPARE(sub->basedOn, QStringLiteral("Heading 1"));
    QCOMPARE(d.styles().find(QStringLiteral("Heading 1"))->basedOn, StyleSheet::normalStyleName());
    QTextBlock b = d.mainStory()->begin();
    QCOMPARE(b.blockFormat().stringProperty(ModelProperty::ParagraphStyle),
             QStringLiteral("Sub Heading"));
    // keepNext reaches the paragraph from the heading through Sub's basedOn chain.
    QVERIFY(b.blockFormat().boolProperty(ModelProperty::KeepWithNext));
    // Spacing stays in twips: 240 before from the heading, 120 after from the paragraph defaults.
    QCOMPARE(b.blockFormat().topMargin(), 240.0);
    QCOMPARE(b.blockFormat().bottomMargin(), 120.0);
    // An auto line rule is stored as a multiple of single spacing: 276 / 240 = 1.15.
    QCOMPARE(b.blockFormat().doubleProperty(ModelProperty::LineSpacingValue), 276 / 240.0);
    QTextCharFormat title = b.begin().fragment().charFormat();
    // Bold and 16 pt come from the heading's sz 32 in half-points, italic from Sub, the family
    // from the run defaults: four levels merge in one run.
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QVERIFY(title.fontItalic());
    QCOMPARE(title.fontPointSize(), 16.0);
    QCOMPARE(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});

    b = b.next();
    auto it = b.begin();
    QCOMPARE(it.fragment().text(), QStringLiteral("plain "));
    // A run without a direct size takes the defaults' sz 22 half-points, 11 pt.
    QCOMPARE(it.fragment().charFormat().fontPointSize(), 11.0);
    ++it;
    QCOMPARE(it.fragment().text(), QStringLiteral("red"));
    // The colour comes from the character style, whose name stays on the run, and the direct bold
    // is added on top.
    QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(it.fragment().charFormat().stringProperty(ModelProperty::CharacterStyle),
             QStringLiteral("Red"));
    QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));

    // Lists: instance, level, level override, direct indent over the level's.
    b = b.next();
    QCOMPARE(b.blockFormat().intProperty(ModelProperty::ListInstance), 7);
    QCOMPARE(b.blockFormat().intProperty(ModelProperty::ListLevel), 1);
    // The direct left indent of 2000 replaces level 1's 1440, while the level's hanging 360 still
    // gives a negative first-line indent.
    QCOMPARE(b.blockFormat().leftMargin(), 2000.0);
    QCOMPARE(b.blockFormat().textIndent(), -360.0);
    // Level 1 of instance 7 is resolved through abstract list 3.
    const ListLevel level = d.lists().level(7, 1);
    QCOMPARE(level.format, NumberFormat::LowerLetter);
    QCOMPARE(level.text, QStringLiteral("%1.%2)"));
    // suff space makes a space follow the label.
    QCOMPARE(level.suffix, QChar(u' '));
    // The start override for level 0 is kept on the instance, separate from the abstract level's
    // own start.
    QVERIFY(d.lists().instance(7)->overrides.value(0).start == 4);

    // A page break in the middle of a paragraph splits it; the section
    // ends at the paragraph's last part.
    b = b.next();
    // The page break inside the run splits the paragraph into two blocks.
    QCOMPARE(b.text(), QStringLiteral("end one"));
    b = b.next();
    QCOMPARE(b.text(), QStringLiteral("after break"));
    // The part after the break starts a new page.
    QCOMPARE(b.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    QCOMPARE(d.sectionCount(), 2);
    // The first section ends at the second part, the block made from the end of the paragraph that
    // held the sectPr.
    QCOMPARE(d.sectionEndBlock(0).text(), QStringLiteral("after break"));
    const SectionProperties first = d.sectionProperties(0);
    QCOMPARE(first.pageWidth, 11906);
    // The brace order is left, right, top, bottom, gutter, matching pgMar's 1300, 1100, 1000, 1200
    // and 0.
    QCOMPARE(first.margins, (PageMargins{1300, 1100, 1000, 1200, 0}));
    QCOMPARE(first.headerDistance, 500);
    QCOMPARE(first.columns.count, 2);
    QCOMPARE(first.columns.spacing, 400);
    QCOMPARE(first.lineNumbering.countBy, 5);
    // restart newSection maps to EachSection.
    QCOMPARE(first.lineNumbering.restart, LineNumberRestart::EachSection);
    QVERIFY(first.differentFirstPage);
    // A nonzero story id means a header story was made; d.story turns the id into its text.
    QVERIFY(first.headers[int(HeaderFooterType::First)] != 0);
    QCOMPARE(d.story(first.headers[int(HeaderFooterType::First)])->toPlainText(),
             QStringLiteral("Head"));
    const SectionProperties last = d.sectionProperties(1);
    QCOMPARE(last.orientation, PageOrientation::Landscape);
    // The body's final sectPr describes the second section.
    QCOMPARE(last.breakType, SectionBreakType::OddPage);
    QCOMPARE(last.pageNumberStart, 3);
    // One header part referenced twice is one story.
    QCOMPARE(last.headers[int(HeaderFooterType::Even)],
             first.headers[int(HeaderFooterType::First)]);
    // Reading the file does not count as an edit.
    QVERIFY(!d.isModified());
}

void TestFormats::docxListLabels_data()
{
    // Each row supplies numbering content, optional styles content, the body paragraphs, and the
    // label expected for each paragraph in order.
    QTest::addColumn<QByteArray>("numbering");
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QByteArray>("paragraphs");
    QTest::addColumn<QStringList>("labels");

    // One level starting at 1 with the given format and label text; extra adds elements such as a
    // font, a picture bullet or a paragraph style link.
    auto level = [](int ilvl, const QByteArray &format, const QByteArray &text,
                    const QByteArray &extra = QByteArray()) {
        return "<w:lvl w:ilvl=\"" + QByteArray::number(ilvl) +
               "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + format + "\"/><w:lvlText w:val=\"" +
               text + "\"/>" + extra + "</w:lvl>";
    };
    // Run properties naming the font the level's label is drawn in.
    auto font = [](const char *name) {
        return QByteArray("<w:rPr><w:rFonts w:ascii=\"") + name + "\"/></w:rPr>";
    };
    // A list instance pointing at an abstract list.
    auto num = [](int id, int abstract) {
        return "<w:num w:numId=\"" + QByteArray::number(id) + "\"><w:abstractNumId w:val=\"" +
               QByteArray::number(abstract) + "\"/></w:num>";
    };
    // A one-run paragraph at the given level of the given instance.
    auto listed = [](int numId, int ilvl) {
        return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(ilvl) +
               "\"/><w:numId w:val=\"" + QByteArray::number(numId) +
               "\"/></w:numPr></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
    };
    // A one-run paragraph with the given paragraph style, numbered only through that style.
    auto styled = [](const char *style) {
        return QByteArray("<w:p><w:pPr><w:pStyle w:val=\"") + style +
               "\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
    };

    // Symbol-font bullets, as private-use codes or as plain bytes, show the
    // character the font draws; a picture bullet shows a plain bullet.
    QTest::newRow("symbol fonts")
        << "<w:abstractNum w:abstractNumId=\"1\">" +
               level(0, "bullet", "\xEF\x80\xAD", font("Symbol")) +
               level(1, "bullet", "\xEF\x83\xBC", font("Wingdings")) +
               level(2, "bullet", "\xC2\xB7", font("Symbol")) +
               level(3, "bullet", "\xEF\x81\xAC",
                     "<w:lvlPicBulletId w:val=\"0\"/>" + font("Symbol")) +
               level(4, "bullet", "\xEF\x80\xB0", font("Unknown Dingbats")) + "</w:abstractNum>" +
               num(1, 1)
        << QByteArray() << listed(1, 0) + listed(1, 1) + listed(1, 2) + listed(1, 3) + listed(1, 4)
        << QStringList{u"\u2212"_s, u"\u2713"_s, u"\u2022"_s, u"\u2022"_s, u"\u2022"_s};
    // A list that names a list style uses the levels of the list defining it.
    QTest::newRow("list style link")
        << "<w:abstractNum w:abstractNumId=\"0\"><w:numStyleLink "
           "w:val=\"Lettered\"/></w:abstractNum>"
           "<w:abstractNum w:abstractNumId=\"1\"><w:styleLink w:val=\"Lettered\"/>" +
               level(0, "upperLetter", "%1.") + "</w:abstractNum>" + num(4, 0)
        << QByteArray() << listed(4, 0) + listed(4, 0) << QStringList{u"A."_s, u"B."_s};
    // Style numbering with only a level takes the list from the style it is
    // based on; one with only a list takes the level that names the style.
    QTest::newRow("numbering through styles")
        << "<w:abstractNum w:abstractNumId=\"2\">" +
               level(0, "decimal", "Section %1.", "<w:pStyle w:val=\"L1\"/>") +
               level(1, "decimal", "%1.%2", "<w:pStyle w:val=\"L2\"/>") + "</w:abstractNum>" +
               num(3, 2)
        << QByteArray("<w:style w:type=\"paragraph\" w:styleId=\"L1\"><w:name "
                      "w:val=\"L1\"/><w:pPr><w:numPr><w:numId "
                      "w:val=\"3\"/></w:numPr></w:pPr></w:style><w:style w:type=\"paragraph\" "
                      "w:styleId=\"L2\"><w:name w:val=\"L2\"/><w:basedOn "
                      "w:val=\"L1\"/><w:pPr><w:numPr><w:ilvl "
                      "w:val=\"1\"/></w:numPr></w:pPr></w:style>")
        << styled("L1") + styled("L2") + styled("L2") + styled("L1")
        << QStringList{u"Section 1."_s, u"1.1"_s, u"1.2"_s, u"Section 2."_s};
    // Legal numbering shows the upper levels in Arabic digits but keeps a
    // level's zero padding.
    QTest::newRow("legal") << "<w:abstractNum w:abstractNumId=\"5\">" +
                                  level(0, "upperRoman", "Article %1.") +
                                  level(1, "decimalZero", "Section %1.%2", "<w:isLgl/>") +
                                  "</w:abstractNum>" + num(2, 5)
                           << QByteArray() << listed(2, 0) + listed(2, 1)
                           << QStringList{u"Article I."_s, u"Section 1.01"_s};
}

void TestFormats::docxListLabels()
{
    QFETCH(QByteArray, numbering);
    QFETCH(QByteArray, styles);
    QFETCH(QByteArray, paragraphs);
    QFETCH(QStringList, labels);
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, QStringLiteral("lists.docx"),
                  package({{QStringLiteral("word/document.xml"), body(paragraphs)},
                           {QStringLiteral("word/_rels/document.xml.rels"),
                            rels({{"numbering", "numbering.xml"}, {"styles", "styles.xml"}})},
                           {QStringLiteral("word/numbering.xml"),
                            QByteArray("<w:numbering ") + W + ">" + numbering + "</w:numbering>"},
                           {QStringLiteral("word/styles.xml"),
                            QByteArray("<w:styles ") + W + ">" + styles + "</w:styles>"}}));
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(path, &d, &error), qPrintable(error));
    // ListNumbering works over the whole document, so counters advance along the blocks in order
    // and a label depends on the paragraphs before it.
    ListNumbering lists(&d);
    QStringList shown;
    // Every block of the main story is labelled; in each row every paragraph is numbered, so there
    // is one expected label per block.
    for (QTextBlock b = d.mainStory()->begin(); b.isValid(); b = b.next())
        shown.append(lists.label(b));
    QCOMPARE(shown, labels);
}

void TestFormats::docxSaysWhatIsReadInPart()
{
    QTemporaryDir dir;
    // An insertion whose run also records a formatting change, then a deletion, then a comment
    // mark.
    const QString changed =
        writeFile(dir, QStringLiteral("changed.docx"),
                  package({{QStringLiteral("word/document.xml"),
                            body("<w:p><w:ins w:id=\"1\"><w:r><w:rPr><w:b/><w:rPrChange "
                                 "w:id=\"3\"><w:rPr/></w:rPrChange></w:rPr><w:t>new</w:t></w:r>"
                                 "</w:ins><w:del w:id=\"2\"><w:r><w:delText>old</w:delText></w:r>"
                                 "</w:del><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>")}}));
    const QString plain = writeFile(dir, QStringLiteral("plain.docx"),
                                    package({{QStringLiteral("word/document.xml"),
                                              body("<w:p><w:r><w:t>text</w:t></w:r></w:p>")}}));
    RichEditDocument d;
    QString error;
    QStringList simplified;
    // The last argument collects notes on what the reader simplified.
    QVERIFY2(DocumentFile::open(changed, &d, &error, FormatRegistry::instance(), &simplified),
             qPrintable(error));
    // Inserted and deleted text both stay, marked; what a change did to
    // formatting is not kept.
    QCOMPARE(mainText(d), QStringLiteral("newold"));
    // Sorted so the comparison does not depend on the order in which notes are added.
    simplified.sort();
    QCOMPARE(simplified,
             QStringList({QStringLiteral("comments (left out)"),
                          QStringLiteral("tracked formatting changes (kept as made)")}));
    // Same document and same list again: a file with nothing simplified leaves the list empty, so
    // open replaces the earlier notes.
    QVERIFY(DocumentFile::open(plain, &d, &error, FormatRegistry::instance(), &simplified));
    QCOMPARE(simplified, QStringList());
}

void TestFormats::docxTables()
{
    // Table style Grid: a green top edge of sz 8 and thin inside borders, with no left, right or
    // bottom edge.
    const QByteArray styles =
        QByteArray("<w:styles ") + W +
        ">"
        "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name "
        "w:val=\"Grid\"/><w:tblPr><w:tblBorders>"
        "<w:top w:val=\"single\" w:sz=\"8\" w:color=\"00FF00\"/><w:insideH w:val=\"single\" "
        "w:sz=\"4\"/>"
        "<w:insideV w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr></w:style></w:styles>";
    // A cell with the given properties and one paragraph of text.
    auto cell = [](const QByteArray &pr, const QByteArray &text) {
        return "<w:tc><w:tcPr>" + pr + "</w:tcPr><w:p><w:r><w:t>" + text +
               "</w:t></w:r></w:p></w:tc>";
    };
    // A three-column table between two paragraphs: row 1 is an exact-height header row with a
    // two-column cell and a cell starting a vertical merge; row 2 has a shaded cell, one with its
    // own left margin, and the merge's continuation.
    const QByteArray doc =
        body("<w:p><w:r><w:t>before</w:t></w:r></w:p>"
             "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/><w:tblW w:w=\"5000\" "
             "w:type=\"pct\"/><w:jc w:val=\"center\"/>"
             "<w:tblLayout w:type=\"fixed\"/><w:tblBorders><w:bottom w:val=\"double\" w:sz=\"12\" "
             "w:color=\"0000FF\"/></w:tblBorders></w:tblPr>"
             "<w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"2000\"/><w:gridCol "
             "w:w=\"3000\"/></w:tblGrid>"
             "<w:tr><w:trPr><w:tblHeader/><w:trHeight w:val=\"400\" w:hRule=\"exact\"/></w:trPr>" +
             cell("<w:gridSpan w:val=\"2\"/>", "wide") +
             cell("<w:vMerge w:val=\"restart\"/><w:vAlign w:val=\"center\"/>", "tall") +
             "</w:tr>"
             "<w:tr>" +
             cell("<w:shd w:fill=\"FFFF00\"/>", "a") +
             cell("<w:tcMar><w:left w:w=\"50\"/></w:tcMar>", "b") + cell("<w:vMerge/>", "") +
             "</w:tr>"
             "</w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p>");
    const QByteArray docRels = rels({{"styles", "styles.xml"}});
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, QStringLiteral("table.docx"),
                  package({{QStringLiteral("word/document.xml"), doc},
                           {QStringLiteral("word/_rels/document.xml.rels"), docRels},
                           {QStringLiteral("word/styles.xml"), styles}}));
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(path, &d, &error), qPrintable(error));
    // The table does not swallow the paragraphs around it.
    QCOMPARE(d.mainStory()->begin().text(), QStringLiteral("before"));
    QCOMPARE(d.mainStory()->lastBlock().text(), QStringLiteral("after"));
    // The block after the first lies in the table's first cell.
    QTextCursor c(d.mainStory()->begin().next());
    QTextTable *t = c.currentTable();
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 3);
    // gridSpan 2 becomes a column span; the vMerge restart and its continuation become one cell
    // spanning 2 rows.
    QCOMPARE(t->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(t->cellAt(0, 2).rowSpan(), 2);
    // Cell (1,1) holds b, so the merged cell did not shift the second row.
    QCOMPARE(t->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("b"));

    const QTextTableFormat tf = t->format();
    // Grid column widths become fixed constraints in twips.
    QCOMPARE(tf.columnWidthConstraints().at(2), QTextLength(QTextLength::FixedLength, 3000));
    // tblW 5000 of type pct is in fiftieths of a percent, so 100 percent.
    QCOMPARE(tf.width(), QTextLength(QTextLength::PercentageLength, 100));
    QCOMPARE(tf.stringProperty(ModelProperty::TableStyleName), QStringLiteral("Grid"));
    QCOMPARE(tf.intProperty(ModelProperty::TableAutoFit), int(TableAutoFit::Fixed));
    QCOMPARE(tf.intProperty(ModelProperty::TableHeaderRows), 1);
    // An exact row height is stored negative: 400 exact comes back as -400.
    QCOMPARE(tf.property(ModelProperty::TableRowHeights).toList().value(0).toInt(), -400);
    QCOMPARE(tf.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Borders resolve cell, then table, then style; inner edges take inside borders.
    const QTextTableCellFormat wide = t->cellAt(0, 0).format().toTableCellFormat();
    // Border sizes are eighths of a point turned into twips: sz 8 is 1 pt, 20 twips, here from the
    // style's green top edge.
    QCOMPARE(wide.topBorder(), 20.0);
    QCOMPARE(wide.topBorderBrush().color(), QColor(Qt::green));
    QCOMPARE(wide.bottomBorder(), 10.0); // insideH
    QCOMPARE(wide.leftBorder(), 0.0);    // the style has no outer left edge
    const QTextTableCellFormat a = t->cellAt(1, 0).format().toTableCellFormat();
    // The last row takes the table's own bottom edge: double, sz 12, 1.5 pt = 30 twips.
    QCOMPARE(a.bottomBorder(), 30.0);
    QCOMPARE(a.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(a.background().color(), QColor(Qt::yellow));
    // A cell without its own margin gets a left padding of 108 twips; cell (1,1)'s tcMar sets 50
    // instead.
    QCOMPARE(a.leftPadding(), 108.0);
    QCOMPARE(t->cellAt(1, 1).format().toTableCellFormat().leftPadding(), 50.0);
    const QTextTableCellFormat tall = t->cellAt(0, 2).format().toTableCellFormat();
    // vAlign center maps to middle alignment.
    QCOMPARE(tall.verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(tall.bottomBorderStyle(),
             QTextFrameFormat::BorderStyle_Double); // spans to the last row
}

void TestFormats::docxFieldsBookmarksLinksAndSettings()
{
    // Main part: a page background, a bookmark around Page and a complex PAGE field with cached
    // result 7, a simple NUMPAGES field with result 9; then a permission range over two
    // hyperlinks, a note reference and a deleted run; then a FILENAME field whose cached result is
    // split over two runs.
    const QByteArray doc =
        "<w:document " + QByteArray(W) +
        "><w:background w:color=\"FFEEDD\"/><w:body>"
        "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"target\"/><w:r><w:t>Page </w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> "
        "PAGE </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r><w:fldChar "
        "w:fldCharType=\"end\"/></w:r>"
        "<w:bookmarkEnd w:id=\"0\"/><w:fldSimple w:instr=\" NUMPAGES "
        "\"><w:r><w:t>9</w:t></w:r></w:fldSimple></w:p>"
        "<w:p><w:permStart w:id=\"5\" w:edGrp=\"everyone\"/><w:hyperlink "
        "r:id=\"rIdL\"><w:r><w:t>site</w:t></w:r></w:hyperlink>"
        "<w:hyperlink w:anchor=\"target\"><w:r><w:t>back</w:t></w:r></w:hyperlink><w:permEnd "
        "w:id=\"5\"/>"
        "<w:r><w:footnoteReference "
        "w:id=\"1\"/></w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>"
        "<w:p><w:r><w:t>Saved as </w:t></w:r><w:fldSimple w:instr=\" FILENAME \\* MERGEFORMAT "
        "\"><w:r><w:t>Old </w:t></w:r><w:r><w:t>name.docx</w:t></w:r></w:fldSimple></w:p>"
        "</w:body></w:document>";
    // The external hyperlink target and the settings part.
    const QByteArray docRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdL\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
        "Target=\"https://example.org/\" TargetMode=\"External\"/>"
        "<Relationship Id=\"rIdT\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
        "Target=\"settings.xml\"/>"
        "</Relationships>";
    // Settings: separate even and odd headers, a default tab stop, and enforced read-only
    // protection with hash, salt and spin count.
    const QByteArray settings =
        QByteArray("<w:settings ") + W +
        "><w:evenAndOddHeaders/><w:defaultTabStop w:val=\"708\"/>"
        "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\" w:algorithmName=\"SHA-512\" "
        "w:hashValue=\"AAEC\" w:saltValue=\"AwQF\" w:spinCount=\"100000\"/></w:settings>";
    // Core properties, linked from the package relationships rather than from the main part's.
    const QByteArray core =
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:dcterms=\"http://purl.org/dc/terms/\"><dc:title>The Title</dc:title>"
        "<dc:creator>Ann</dc:creator><dcterms:created>2024-05-01T10:00:00Z</dcterms:created></"
        "cp:coreProperties>";
    QTemporaryDir dir;
    // The core properties relationship is spliced into the package relationships by replacing
    // their closing tag.
    const QString path =
        writeFile(dir, QStringLiteral("fields.docx"),
                  package({{QStringLiteral("word/document.xml"), doc},
                           {QStringLiteral("word/_rels/document.xml.rels"), docRels},
                           {QStringLiteral("word/settings.xml"), settings},
                           {QStringLiteral("docProps/core.xml"), core},
                           {QStringLiteral("_rels/.rels"),
                            rels({{"officeDocument", "word/document.xml"}})
                                .replace("</Relationships>",
                                         "<Relationship Id=\"c\" "
                                         "Type=\"http://schemas.openxmlformats.org/package/2006/"
                                         "relationships/metadata/core-properties\" "
                                         "Target=\"docProps/core.xml\"/></Relationships>")}}));
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(path, &d, &error), qPrintable(error));
    QTextBlock b = d.mainStory()->begin();
    // Field results show as their cached text, 7 and 9, right after the word Page.
    QCOMPARE(b.text(), QStringLiteral("Page 79"));
    // Deleted text stays, marked as a tracked deletion; the note mark is not shown.
    QCOMPARE(b.next().text(), QStringLiteral("sitebackgone"));
    // At the end of the block the cursor's char format is that of the last character, inside gone.
    QTextCursor deleted(b.next());
    deleted.movePosition(QTextCursor::EndOfBlock);
    const Revision *deletion = d.revision(deleted.charFormat());
    QVERIFY(deletion);
    QCOMPARE(deletion->kind, Revision::Kind::Deletion);
    // A file name field shows the name the document was opened under.
    QCOMPARE(b.next().next().text(), QStringLiteral("Saved as fields.docx"));

    QTextCursor c(d.mainStory());
    // A cursor's charFormat is that of the character before its position: position 6 reads the 7
    // at index 5, position 7 reads the 9.
    c.setPosition(6); // inside "7"
    // Field characters carry a FieldId property that looks up the field record.
    const Field *page = d.field(c.charFormat().intProperty(ModelProperty::FieldId));
    QVERIFY(page);
    QCOMPARE(page->type, FieldType::Page);
    c.setPosition(7);
    const Field *pages = d.field(c.charFormat().intProperty(ModelProperty::FieldId));
    QVERIFY(pages && pages->simple);
    QCOMPARE(pages->type, FieldType::NumPages);

    const Bookmark *mark = d.bookmark(QStringLiteral("target"));
    QVERIFY(mark);
    // The bookmark covers Page 7, positions 0 to 6 of the main story.
    QCOMPARE(mark->range.range(), (DocumentRange{MainStoryId, 0, 6}));
    // Offsets 1 and 5 into the second block land on characters of site and of back.
    c.setPosition(b.next().position() + 1);
    QCOMPARE(c.charFormat().anchorHref(), QStringLiteral("https://example.org/"));
    c.setPosition(b.next().position() + 5);
    // An internal anchor becomes a link of # plus the bookmark name.
    QCOMPARE(c.charFormat().anchorHref(), QStringLiteral("#target"));
    QCOMPARE(d.permissions().size(), 1);
    QCOMPARE(d.permissions().first().group, QStringLiteral("everyone"));
    // The permission range covers site and back, 4 + 4 = 8 characters.
    QCOMPARE(d.permissions().first().range.range().length, 8);

    const DocumentSettings &s = d.settings();
    QCOMPARE(s.pageColor, QColor(0xFFEEDD));
    QVERIFY(s.evenAndOddHeaders);
    // The document-wide setting also marks the section as having different odd and even pages.
    QVERIFY(d.sectionProperties(0).differentOddEven);
    QCOMPARE(s.defaultTabStop, 708);
    QVERIFY(s.protection.enforced);
    QCOMPARE(s.protection.type, ProtectionType::ReadOnly);
    // The hash is kept decoded from its base64 text.
    QCOMPARE(s.protection.hash, QByteArray::fromBase64("AAEC"));
    QCOMPARE(s.protection.spinCount, 100000);
    QCOMPARE(s.properties.title, QStringLiteral("The Title"));
    QCOMPARE(s.properties.creator, QStringLiteral("Ann"));
    QCOMPARE(s.properties.created, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
}

void TestFormats::docxSymbolCharacters_data()
{
    // Each row gives a w:sym font, its character code in hex, and the text expected in its place.
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bullet") << u"Symbol"_s << u"F0B7"_s << u"\u2022"_s;
    QTest::newRow("copyright") << u"Symbol"_s << u"F0D3"_s << u"\u00A9"_s;
    QTest::newRow("Greek beta") << u"Symbol"_s << u"F062"_s << u"\u03B2"_s;
    QTest::newRow("digit") << u"Symbol"_s << u"F031"_s << u"1"_s;
    QTest::newRow("tick") << u"Wingdings"_s << u"F0FC"_s << u"\u2713"_s;
    // A font the reader has no table for shows a bullet.
    QTest::newRow("unknown font") << u"Webdings"_s << u"F061"_s << u"\u2022"_s;
}

void TestFormats::docxSymbolCharacters()
{
    // A symbol font's glyph shows as the Unicode character it stands for.
    QFETCH(QString, font);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    // A paragraph holding only the symbol run.
    const QByteArray sym = "<w:p><w:r><w:sym w:font=\"" + font.toUtf8() + "\" w:char=\"" +
                           code.toUtf8() + "\"/></w:r></w:p>";
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(
                 writeFile(dir, u"sym.docx"_s, package({{u"word/document.xml"_s, body(sym)}})), &d,
                 &error),
             qPrintable(error));
    // The main story holds nothing but the mapped character.
    QCOMPARE(mainText(d), shown);
}

void TestFormats::docxFormCheckBoxesShowTheirBox()
{
    // Word draws a form check box's box; its state is the one set, else its default.
    // Word also saves boxes without a result part.
    const auto box = [](const char *state, bool result = true) {
        // A FORMCHECKBOX field with its state in ffData; result false leaves out the separate
        // character, as files without a result part do.
        return QByteArray("<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:checkBox>") +
               state +
               "</w:checkBox></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMCHECKBOX "
               "</w:instrText></w:r>" +
               (result ? "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" : "") +
               "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    };
    // Default off, default on, default on with checked off, and default on without a result part.
    const QByteArray p = "<w:p>" + box("<w:default w:val=\"0\"/>") +
                         box("<w:default w:val=\"1\"/>") +
                         box("<w:default w:val=\"1\"/><w:checked w:val=\"0\"/>") +
                         box("<w:default w:val=\"1\"/>", false) + "</w:p>";
    QTemporaryDir dir;
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(
                 writeFile(dir, u"boxes.docx"_s, package({{u"word/document.xml"_s, body(p)}})), &d,
                 &error),
             qPrintable(error));
    // The expected characters alternate unchecked and checked: in the third box checked overrides
    // the default, and the fourth shows its default without a result.
    QCOMPARE(mainText(d), u"\u2610\u2612\u2610\u2612"_s);
    // Each box is a field of its own, the one without a separate character included.
    QCOMPARE(d.fields().size(), 4);
}

// VML shapes map onto the preset geometries, groups onto their
// coordinates, WordArt onto stretched text.
void TestFormats::docxVmlShapes()
{
    // Wraps one VML element in a picture run of its own paragraph.
    auto pict = [](const QByteArray &shape) {
        return "<w:p><w:r><w:pict>" + shape + "</w:pict></w:r></w:p>";
    };
    // Absolute placement 10 pt from the left and 5 pt from the top, shared by several shapes.
    const QByteArray placed = "position:absolute;margin-left:10pt;margin-top:5pt;";
    const QByteArray document =
        QByteArray("<w:document ") + W + " xmlns:v=\"urn:schemas-microsoft-com:vml\"><w:body>" +
        pict("<v:oval id=\"oval\" style=\"" + placed +
             "width:100pt;height:50pt;rotation:30;flip:y\" fillcolor=\"red\" "
             "strokecolor=\"#0000ff\" strokeweight=\"2pt\"/>") +
        pict("<v:roundrect id=\"round\" style=\"" + placed +
             "width:10pt;height:10pt\" arcsize=\"25%\" filled=\"f\"><v:stroke "
             "dashstyle=\"longDash\"/></v:roundrect>") +
        pict("<v:line id=\"line\" style=\"position:absolute\" from=\"10pt,20pt\" "
             "to=\"110pt,0\"><v:stroke startarrow=\"oval\" endarrow=\"block\" "
             "endarrowwidth=\"wide\"/></v:line>") +
        pict("<v:group id=\"group\" style=\"" + placed +
             "width:200pt;height:100pt\" coordorigin=\"100,100\" coordsize=\"1000,1000\">"
             "<v:rect style=\"position:absolute;left:100;top:100;width:500;height:500\"/>"
             "<v:line from=\"100,1100\" to=\"600,100\"/>"
             "<v:shape type=\"#_x0000_t13\" style=\"position:absolute;left:600;top:600;"
             "width:400;height:200\"><v:fill type=\"gradient\" color2=\"black\"/></v:shape>"
             "</v:group>") +
        pict("<v:shape id=\"mark\" type=\"#_x0000_t136\" style=\"" + placed +
             "width:300pt;height:100pt;rotation:315;z-index:-3\" fillcolor=\"silver\" "
             "stroked=\"f\"><v:textpath style=\"font-family:&quot;Arial&quot;\" "
             "string=\"DRAFT\"/></v:shape>") +
        pict("<v:shape id=\"linked\" type=\"#_x0000_t75\" style=\"width:50pt;height:40pt\">"
             "<v:imagedata xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
             "o:href=\"file:///C:/Pictures/a.png\"/></v:shape>") +
        "</w:body></w:document>";
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, u"vml.docx"_s, package({{u"word/document.xml"_s, document}}));
    RichEditDocument doc;
    QString error;
    QVERIFY2(DocumentFile::open(path, &doc, &error), qPrintable(error));
    // Keyed by name; the six ids are distinct, so no entry is overwritten, and group children stay
    // inside their group.
    QHash<QString, FloatingObject> shapes;
    for (const FloatingObject &o : doc.floatingObjects())
        shapes.insert(o.name, o);
    QCOMPARE(shapes.size(), 6);

    const FloatingObject oval = shapes.value(u"oval"_s);
    QCOMPARE(oval.kind, FloatingObject::Kind::Shape);
    QCOMPARE(oval.geometry.preset, u"ellipse"_s);
    // Sizes and offsets are in twips: 100 x 50 pt is 2000 x 1000, and margin-left 10 pt is 200.
    QCOMPARE(oval.size, QSize(2000, 1000));
    QCOMPARE(oval.horizontalOffset, 200);
    // Rotation is stored in sixty-thousandths of a degree.
    QCOMPARE(oval.rotation, 30 * 60000);
    QVERIFY(oval.flipVertical && !oval.flipHorizontal);
    QCOMPARE(oval.fill, QColor(Qt::red));
    QCOMPARE(oval.lineColor, QColor(Qt::blue));
    // strokeweight 2 pt is 40 twips; a named and a hex colour both parse.
    QCOMPARE(oval.lineWidth, 40);

    const FloatingObject round = shapes.value(u"round"_s);
    QCOMPARE(round.geometry.preset, u"roundRect"_s);
    // arcsize 25% is expected as the single adjust value 12500.
    QVERIFY(round.geometry.adjusts == QList<GeometryDefinition::Adjust>({{u"adj"_s, 12500}}));
    // filled f leaves the fill invalid.
    QVERIFY(!round.fill.isValid());
    QCOMPARE(round.lineDash, LineDash::LargeDash);

    // A line rising to the right: its box mirrored upside down.
    const FloatingObject line = shapes.value(u"line"_s);
    QCOMPARE(line.geometry.preset, u"line"_s);
    // From 10pt,20pt to 110pt,0 spans 100 pt across and 20 pt in height: 2000 x 400 twips at x
    // 200, y 0.
    QCOMPARE(line.size, QSize(2000, 400));
    QCOMPARE(line.horizontalOffset, 200);
    QCOMPARE(line.verticalOffset, 0);
    // The end lies above the start, so the box is flipped vertically.
    QVERIFY(line.flipVertical && !line.flipHorizontal);
    QCOMPARE(line.headEnd.type, LineEnd::Type::Oval);
    // The wide block end arrow becomes a Triangle with width 2 and length 1.
    QVERIFY(line.tailEnd == (LineEnd{LineEnd::Type::Triangle, 2, 1}));

    const FloatingObject group = shapes.value(u"group"_s);
    QCOMPARE(group.kind, FloatingObject::Kind::Group);
    // 200 x 100 pt is 4000 x 2000 twips; coordorigin and coordsize become the children's
    // coordinate space.
    QCOMPARE(group.size, QSize(4000, 2000));
    QCOMPARE(group.childSpace, QRect(100, 100, 1000, 1000));
    QCOMPARE(group.children.size(), size_t(3));
    QCOMPARE(group.children[0].frame, QRect(100, 100, 500, 500));
    // The child line from 100,1100 to 600,100 gets the box 100,100 500 x 1000 and a vertical flip,
    // like the top-level line.
    QCOMPARE(group.children[1].frame, QRect(100, 100, 500, 1000));
    QVERIFY(group.children[1].flipVertical);
    QCOMPARE(group.children[2].geometry.preset, u"rightArrow"_s);
    // The gradient fill with color2 gives two gradient entries.
    QCOMPARE(group.children[2].gradient.size(), 2);

    // WordArt: the words in the fill colour, stretched over the box.
    const FloatingObject mark = shapes.value(u"mark"_s);
    QCOMPARE(mark.kind, FloatingObject::Kind::TextBox);
    QVERIFY(mark.stretchText);
    // A negative z-index puts the WordArt behind the text.
    QCOMPARE(mark.wrap, WrapType::BehindText);
    QCOMPARE(mark.rotation, 315 * 60000);
    // The shape keeps no fill or line of its own; its fill colour moves to the words.
    QVERIFY(!mark.fill.isValid() && !mark.lineColor.isValid());
    const QTextDocument *words = doc.story(mark.textBoxStory);
    QCOMPARE(words->toPlainText(), u"DRAFT"_s);
    QCOMPARE(words->begin().begin().fragment().charFormat().foreground().color(),
             QColor(u"silver"_s));

    // A picture that names only its file keeps its place in the line, and the name.
    const FloatingObject linked = shapes.value(u"linked"_s);
    QCOMPARE(linked.kind, FloatingObject::Kind::Picture);
    QCOMPARE(linked.imageLink, u"file:///C:/Pictures/a.png"_s);
    // 50 x 40 pt is 1000 x 800 twips.
    QCOMPARE(linked.size, QSize(1000, 800));
}

// A diagram shows the drawing Word keeps of it: its shapes as a group,
// their DrawingML text as text boxes, a label in a box of its own as a
// member of its own. One whose drawing is missing shows nothing and says so.
void TestFormats::docxDiagramsDrawnAsGroups()
{
    // An inline diagram of 3175000 x 1270000 EMU whose relIds name a data part and a layout part.
    const QByteArray document =
        QByteArray("<w:document ") + W +
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
        " xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"><w:body><w:p>"
        "<w:r><w:drawing><wp:inline><wp:extent cx=\"3175000\" cy=\"1270000\"/>"
        "<wp:docPr id=\"1\" name=\"Diagram\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"><dgm:relIds "
        "r:dm=\"rIdData\" r:lo=\"rIdLo\"/></a:graphicData></a:graphic></wp:inline></w:drawing>"
        "</w:r></w:p></w:body></w:document>";
    // The data model's extension names the drawing part through relationship rIdDrawing.
    const QByteArray data =
        "<dgm:dataModel xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dgm:ptLst/>"
        "<dgm:extLst><a:ext uri=\"http://schemas.microsoft.com/office/drawing/2008/diagram\">"
        "<dsp:dataModelExt "
        "xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\" "
        "relId=\"rIdDrawing\"/></a:ext></dgm:extLst></dgm:dataModel>";
    // A drawing shape with frame, preset, solid fill and style references, holding centred text: a
    // bold 24 pt run, a break and a red run, then an optional separate text frame.
    auto shape = [](const QByteArray &frame, const QByteArray &preset, const QByteArray &text,
                    const QByteArray &textFrame) {
        return "<dsp:sp><dsp:spPr><a:xfrm>" + frame + "</a:xfrm><a:prstGeom prst=\"" + preset +
               "\"/><a:solidFill><a:srgbClr val=\"4472C4\"/></a:solidFill></dsp:spPr>"
               "<dsp:style><a:lnRef idx=\"0\"><a:srgbClr val=\"000000\"/></a:lnRef><a:fillRef "
               "idx=\"1\"><a:srgbClr val=\"000000\"/></a:fillRef><a:fontRef idx=\"minor\">"
               "<a:srgbClr val=\"FFFFFF\"/></a:fontRef></dsp:style><dsp:txBody><a:bodyPr "
               "anchor=\"ctr\" lIns=\"0\"/><a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr sz=\"2400\" "
               "b=\"1\"/><a:t>" +
               text +
               "</a:t></a:r><a:br/><a:r><a:rPr><a:solidFill><a:srgbClr val=\"FF0000\"/>"
               "</a:solidFill></a:rPr><a:t>more</a:t></a:r></a:p></dsp:txBody>" +
               textFrame + "</dsp:sp>";
    };
    // Two shapes: a round rectangle holding its text and an ellipse whose text frame lies below
    // it.
    const QByteArray drawing =
        "<dsp:drawing xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><dsp:spTree>"
        "<dsp:nvGrpSpPr/><dsp:grpSpPr/>" +
        shape("<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/>", "roundRect", "first",
              "") +
        shape("<a:off x=\"1905000\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/>", "ellipse",
              "second",
              "<dsp:txXfrm><a:off x=\"1905000\" y=\"635000\"/><a:ext cx=\"1270000\" "
              "cy=\"635000\"/></dsp:txXfrm>") +
        "</dsp:spTree></dsp:drawing>";
    // Both the data and the drawing relationships sit on the main part; no layout part is
    // packaged.
    const QByteArray documentRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdData\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/diagramData\" Target=\"diagrams/data1.xml\"/><Relationship "
        "Id=\"rIdDrawing\" Type=\"http://schemas.microsoft.com/office/2007/relationships/"
        "diagramDrawing\" Target=\"diagrams/drawing1.xml\"/></Relationships>";
    QTemporaryDir dir;
    // Kept as a map so the drawing part can be removed for the second file.
    QMap<QString, QByteArray> parts = {{u"word/document.xml"_s, document},
                                       {u"word/_rels/document.xml.rels"_s, documentRels},
                                       {u"word/diagrams/data1.xml"_s, data},
                                       {u"word/diagrams/drawing1.xml"_s, drawing}};
    const QString path = writeFile(dir, u"diagram.docx"_s, package(parts));
    RichEditDocument doc;
    QString error;
    QStringList simplified;
    QVERIFY2(DocumentFile::open(path, &doc, &error, FormatRegistry::instance(), &simplified),
             qPrintable(error));
    QCOMPARE(doc.floatingObjects().size(), 1);
    const FloatingObject diagram = *doc.floatingObjects().cbegin();
    QCOMPARE(diagram.kind, FloatingObject::Kind::Group);
    // EMU become twips by dividing by 635: 3175000 x 1270000 EMU is 5000 x 2000.
    QCOMPARE(diagram.size, QSize(5000, 2000));
    QCOMPARE(diagram.childSpace, QRect(0, 0, 5000, 2000));
    // Three children: the round rectangle, the ellipse, and the ellipse's label as a text box of
    // its own.
    QCOMPARE(diagram.children.size(), size_t(3));
    const FloatingObject &first = diagram.children[0];
    // A shape holding its own text becomes a text box.
    QCOMPARE(first.kind, FloatingObject::Kind::TextBox);
    QCOMPARE(first.geometry.preset, u"roundRect"_s);
    QCOMPARE(first.fill, QColor(0x4472C4));
    // lnRef idx 0 gives no line.
    QVERIFY(!first.lineColor.isValid());
    QCOMPARE(first.textAnchor, TextAnchor::Center);
    QCOMPARE(first.insets.left(), 0);
    const QTextDocument *text = doc.story(first.textBoxStory);
    QCOMPARE(text->blockCount(), 1);
    // a:br becomes a line separator inside one block, so the text stays one paragraph.
    QCOMPARE(text->begin().text(), u"first\u2028more"_s);
    QCOMPARE(text->begin().blockFormat().alignment(), Qt::AlignHCenter);
    const QTextCharFormat run = text->begin().begin().fragment().charFormat();
    QCOMPARE(run.fontPointSize(), 24.0);
    QCOMPARE(run.fontWeight(), int(QFont::Bold));
    // White comes from the style's fontRef colour; sz 2400 is in hundredths of a point, 24 pt.
    QCOMPARE(run.foreground().color(), QColor(Qt::white));
    QTextCursor more = text->find(u"more"_s);
    QCOMPARE(more.charFormat().foreground().color(), QColor(Qt::red));
    // The ellipse's label stands below it, a member of its own.
    QCOMPARE(diagram.children[1].kind, FloatingObject::Kind::Shape);
    // 1905000 EMU is 3000 twips, and 1270000 x 635000 EMU is 2000 x 1000.
    QCOMPARE(diagram.children[1].frame, QRect(3000, 0, 2000, 1000));
    QCOMPARE(diagram.children[2].kind, FloatingObject::Kind::TextBox);
    QCOMPARE(diagram.children[2].frame, QRect(3000, 1000, 2000, 1000));
    // The label's box has no fill; the fill stays with the shape.
    QVERIFY(!diagram.children[2].fill.isValid());
    QCOMPARE(doc.story(diagram.children[2].textBoxStory)->begin().text(), u"second\u2028more"_s);
    // Nothing was simplified in the complete diagram.
    QCOMPARE(simplified, QStringList());

    // Without its drawing the diagram keeps its place in the line as an
    // empty frame, and that is said.
    parts.remove(u"word/diagrams/drawing1.xml"_s);
    const QString missing = writeFile(dir, u"missing.docx"_s, package(parts));
    // Reopening into the same document replaces its objects, leaving one.
    QVERIFY2(DocumentFile::open(missing, &doc, &error, FormatRegistry::instance(), &simplified),
             qPrintable(error));
    QCOMPARE(doc.floatingObjects().size(), 1);
    const FloatingObject frame = *doc.floatingObjects().cbegin();
    QCOMPARE(frame.kind, FloatingObject::Kind::Picture);
    QVERIFY(frame.imageId.isEmpty() && frame.imageLink.isEmpty() && frame.children.empty());
    QCOMPARE(frame.name, u"Diagram"_s);
    // formatAt finds the object replacement character in the text; its image format keeps the 5000
    // x 2000 size.
    const QTextImageFormat inLine =
        formatAt(doc, QString(QChar::ObjectReplacementCharacter)).toImageFormat();
    QCOMPARE(QSizeF(inLine.width(), inLine.height()), QSizeF(5000, 2000));
    QCOMPARE(simplified,
             QStringList({u"diagrams without their drawing (shown as empty frames)"_s}));
}

void TestFormats::docxPicturesWithoutTheirImageKeepTheirPlace()
{
    // A linked picture and one whose part is missing: neither shows, both
    // keep their room on the page, and the link is saved as it came. The
    // linked file exists, and still is not read.
    QTemporaryDir dir;
    // A real image on disk, so the test shows linked pictures are not loaded even when their file
    // exists.
    const QString linked = writeFile(dir, u"linked.png"_s, pngBytes(Qt::blue));
    // The link target is the file's encoded URL, written into the relationship and expected back
    // unchanged.
    const QByteArray url = QUrl::fromLocalFile(linked).toEncoded();
    // An inline picture of 1270000 x 1905000 EMU linked by r:link, then a paragraph with text and
    // an anchored picture of 2540000 x 635000 EMU embedded by r:embed, 635000 EMU below its
    // paragraph and wrapped top and bottom.
    const QByteArray document =
        QByteArray("<w:document ") + W +
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
        " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>"
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"1270000\" cy=\"1905000\"/>"
        "<wp:docPr id=\"1\" name=\"monty.png\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:blipFill><a:blip r:link=\"rIdLink\"/></pic:blipFill></pic:pic></a:graphicData>"
        "</a:graphic></wp:inline></w:drawing></w:r></w:p>"
        "<w:p><w:r><w:t>after</w:t></w:r><w:r><w:drawing><wp:anchor behindDoc=\"0\" "
        "relativeHeight=\"1\"><wp:positionH relativeFrom=\"margin\"><wp:posOffset>0"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>"
        "635000</wp:posOffset></wp:positionV><wp:extent cx=\"2540000\" cy=\"635000\"/>"
        "<wp:wrapTopAndBottom/><wp:docPr id=\"2\" name=\"gone\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:blipFill><a:blip r:embed=\"rIdGone\"/></pic:blipFill></pic:pic></a:graphicData>"
        "</a:graphic></wp:anchor></w:drawing></w:r></w:p></w:body></w:document>";
    // rIdGone points at a media part the package does not contain.
    const QByteArray documentRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdLink\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/image\" Target=\"" +
        url +
        "\" TargetMode=\"External\"/><Relationship Id=\"rIdGone\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"media/gone.png\"/></Relationships>";
    const QString path = writeFile(dir, u"unshown.docx"_s,
                                   package({{u"word/document.xml"_s, document},
                                            {u"word/_rels/document.xml.rels"_s, documentRels}}));

    // Runs on the original and on the saved file. QVERIFY and QCOMPARE return from this lambda
    // only, so the caller checks currentTestFailed itself.
    const auto check = [&](const QString &file, const QStringList &notes) {
        RichEditDocument doc;
        QString error;
        QStringList simplified;
        QVERIFY2(DocumentFile::open(file, &doc, &error, FormatRegistry::instance(), &simplified),
                 qPrintable(error));
        simplified.sort();
        QCOMPARE(simplified, notes);
        // No image data is stored for either picture.
        QVERIFY(doc.images().ids().isEmpty());
        QCOMPARE(doc.floatingObjects().size(), 2);
        for (const FloatingObject &o : doc.floatingObjects()) {
            QCOMPARE(o.kind, FloatingObject::Kind::Picture);
            QVERIFY(o.imageId.isEmpty());
            const bool link = o.name == u"monty.png"_s;
            QCOMPARE(o.imageLink, link ? QString::fromUtf8(url) : QString());
            // 2000 x 3000 twips for the linked inline picture, 4000 x 1000 for the anchored one.
            QCOMPARE(o.size, link ? QSize(2000, 3000) : QSize(4000, 1000));
        }
        // The text after the linked picture stands below it; the missing
        // one takes its frame, the text wrapped above and below it.
        PaginatedLayout layout(&doc);
        layout.layoutAll();
        const LayoutPage &page = layout.page(0);
        qreal pictureTop = -1, afterTop = -1;
        // Any line not starting with after belongs to the picture's paragraph, so pictureTop ends
        // as that line's top.
        for (const PlacedLines &l : page.lines)
            (l.block.text().startsWith(u"after"_s) ? afterTop : pictureTop) = l.top;
        // The inline picture is 3000 twips high, so the next paragraph starts at least that far
        // below it.
        QVERIFY(afterTop - pictureTop >= 3000);
        // Only the anchored picture is a page object; the inline one sits in its line.
        QCOMPARE(page.objects.size(), size_t(1));
        QCOMPARE(page.objects[0].rect.size(), QSizeF(4000, 1000));
        // posOffset 635000 EMU relative to the paragraph is 1000 twips below the after line's top.
        QCOMPARE(page.objects[0].rect.top(), afterTop + 1000);
    };
    check(path, {u"linked pictures (shown as empty frames)"_s,
                 u"missing pictures (shown as empty frames)"_s});
    // Stops when the lambda's checks failed, since their returns did not leave this function.
    if (QTest::currentTestFailed())
        return;

    const QString saved = dir.filePath(u"saved.docx"_s);
    RichEditDocument doc;
    QString error;
    QVERIFY2(DocumentFile::open(path, &doc, &error), qPrintable(error));
    // Saved with the writer save picks by itself.
    QVERIFY2(DocumentFile::save(saved, doc, nullptr, &error), qPrintable(error));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved package is opened part by part to read the relationships as written.
    ZipReader zip(file.readAll());
    QByteArray rels;
    QVERIFY(zip.read(u"word/_rels/document.xml.rels"_s, &rels));
    // The external link is written back exactly as it was read.
    QVERIFY2(rels.contains("Target=\"" + url + "\" TargetMode=\"External\""), rels.constData());
    // The missing picture went out as the empty frame it now is.
    check(saved, {u"linked pictures (shown as empty frames)"_s});
}

void TestFormats::docxTextRunsDownInFramesAndBoxes_data()
{
    // Each row gives a paragraph holding a frame or text box with vertical text, and the flow
    // expected for it.
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<TextFlow>("flow");
    // A framed paragraph with textDirection tbRl.
    QTest::newRow("frame, top to bottom")
        << QByteArray("<w:p><w:pPr><w:framePr w:w=\"2000\" w:h=\"3000\" w:wrap=\"around\" "
                      "w:vAnchor=\"text\" w:hAnchor=\"page\" w:x=\"1800\" w:y=\"300\"/>"
                      "<w:textDirection w:val=\"tbRl\"/></w:pPr><w:r><w:t>down</w:t></w:r></w:p>")
        << TextFlow::Down;
    // An anchored DrawingML text box with the given bodyPr.
    const auto textBox = [](const QByteArray &bodyPr) {
        return "<w:p><w:r><w:drawing><wp:anchor behindDoc=\"0\" "
               "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
               "wordprocessingDrawing\" "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
               "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
               "<wp:positionH relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
               "<wp:positionV relativeFrom=\"page\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
               "<wp:extent cx=\"635000\" cy=\"1270000\"/><wp:wrapNone/><wp:docPr id=\"1\"/>"
               "<a:graphic><a:graphicData><wps:wsp><wps:spPr/><wps:txbx><w:txbxContent><w:p><w:r>"
               "<w:t>boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx>" +
               bodyPr +
               "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
    };
    QTest::newRow("text box, East Asian vertical")
        << textBox("<wps:bodyPr vert=\"eaVert\"/>") << TextFlow::Down;
    QTest::newRow("text box, turned up")
        << textBox("<wps:bodyPr vert=\"vert270\"/>") << TextFlow::Up;
    // A VML rectangle whose textbox layout flow is vertical.
    QTest::newRow("VML text box")
        << QByteArray("<w:p><w:r><w:pict><v:rect xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                      "style=\"position:absolute;width:50pt;height:100pt\"><v:textbox "
                      "style=\"layout-flow:vertical;mso-layout-flow-alt:top-to-bottom\">"
                      "<w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent>"
                      "</v:textbox></v:rect></w:pict></w:r></w:p>")
        << TextFlow::Down;
}

void TestFormats::docxTextRunsDownInFramesAndBoxes()
{
    // Text set to run top to bottom (or up) turns its frame's or box's
    // text, and is saved so again.
    QFETCH(QByteArray, paragraph);
    QFETCH(TextFlow, flow);
    // A plain paragraph after the boxed one.
    const QByteArray p = paragraph + "<w:p><w:r><w:t>after</w:t></w:r></w:p>";
    QTemporaryDir dir;
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(
                 writeFile(dir, u"down.docx"_s, package({{u"word/document.xml"_s, body(p)}})), &d,
                 &error),
             qPrintable(error));
    // The flow of the first floating object that has a text story; Across when there is none,
    // which fails every row.
    const auto flowOf = [](const RichEditDocument &doc) {
        for (const FloatingObject &o : doc.floatingObjects()) {
            if (o.textBoxStory != 0)
                return o.textFlow;
        }
        return TextFlow::Across;
    };
    QCOMPARE(flowOf(d), flow);
    const QString copy = dir.filePath(u"copy.docx"_s);
    // Saving and reading back must keep the flow.
    QVERIFY2(DocumentFile::save(copy, d, nullptr, &error), qPrintable(error));
    RichEditDocument again;
    QVERIFY2(DocumentFile::open(copy, &again, &error), qPrintable(error));
    QCOMPARE(flowOf(again), flow);
}

void TestFormats::encryptedPackages_data()
{
    // Size of the plaintext package in bytes.
    QTest::addColumn<int>("size");
    // Around the 16-byte blocks and the 4096-byte segments.
    for (int size : {0, 1, 15, 4095, 4096, 4097, 8193})
        QTest::addRow("%d bytes", size) << size;
}

void TestFormats::encryptedPackages()
{
    QFETCH(int, size);
    // A byte pattern that varies along the data, so misplaced or dropped bytes change the result;
    // size 0 tests an empty package.
    QByteArray package(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        package[i] = char(i * 7 + 3);
    // A password with non-ASCII letters; the wrong one below has the same letters without
    // diacritics, so it differs only in those.
    const QString password = u"Žluťoučký kůň"_s;
    const QByteArray file = PackageEncryption::encrypt(package, password);
    // The encrypted result is a compound file.
    QVERIFY(CompoundFile::hasSignature(file));
    QByteArray plain;
    QString error;
    // decrypt writes the plaintext through the pointer and returns an outcome.
    QCOMPARE(PackageEncryption::decrypt(file, password, &plain, &error),
             PackageEncryption::Outcome::Decrypted);
    // The round trip restores the exact length, including lengths not a multiple of 16 or 4096.
    QCOMPARE(plain, package);
    QCOMPARE(PackageEncryption::decrypt(file, u"Zlutoucky kun"_s, &plain, &error),
             PackageEncryption::Outcome::WrongPassword);
}

void TestFormats::encryptedDocumentsOpen()
{
    // A verifier made by Word: the password's keys are derived as Word does.
    QByteArray secret;
    // Known inputs: password, salt, spin count, hash name, a size and the encrypted verifier
    // values; verifyAgilePassword must accept them and write the derived secret.
    QVERIFY(PackageEncryption::verifyAgilePassword(
        u"Password1234_"_s, QByteArray::fromHex("cb4c3b3370672e7f19272112ef1079c2"), 100000,
        u"SHA512"_s, 32, QByteArray::fromHex("39eea54e26e514798c284bc7714d38ac"),
        QByteArray::fromHex("14376d6d817334e6b0ff4fd8221a7c678e5d8a784e8f999f4c188930c36a4b29c5b3"
                            "33605b5cd403b05003adcf18cca8cbab8debe373c65604a0becfae5c0ad0"),
        {}, &secret));

    // Word opens a package encrypted with its default password without
    // asking; one with a password of its own is refused, the open document
    // kept as it was.
    const QByteArray docx =
        package({{u"word/document.xml"_s, body("<w:p><w:r><w:t>inside</w:t></w:r></w:p>")}});
    QTemporaryDir dir;
    RichEditDocument d;
    QString error;
    // A package encrypted with the default password opens with no password supplied.
    QVERIFY2(DocumentFile::open(
                 writeFile(dir, u"default.docx"_s,
                           PackageEncryption::encrypt(docx, PackageEncryption::defaultPassword())),
                 &d, &error),
             qPrintable(error));
    QCOMPARE(mainText(d), u"inside"_s);
    const QByteArray locked = PackageEncryption::encrypt(docx, u"own"_s);
    // A password of its own makes open fail with the file's name and the word password in the
    // error, while the document keeps the text read before.
    QVERIFY(!DocumentFile::open(writeFile(dir, u"locked.docx"_s, locked), &d, &error));
    QVERIFY2(error.contains(u"locked.docx"_s) && error.contains(u"password"_s), qPrintable(error));
    QCOMPARE(mainText(d), u"inside"_s);

    // A changed byte of the encrypted content fails its integrity check.
    const CompoundFile lockedFile(locked);
    // value_or turns a failed read into an empty stream, which the size check then rejects.
    QByteArray stream = lockedFile.stream(u"EncryptedPackage"_s, 1 << 20, &error).value_or("");
    QVERIFY(stream.size() > 100);
    // Flips the lowest bit of the middle byte of the encrypted data.
    stream[stream.size() / 2] = char(stream[stream.size() / 2] ^ 1);
    // Rebuilds a compound file from the original EncryptionInfo and the altered package stream.
    const QByteArray tampered =
        CompoundFile::make({{u"EncryptionInfo"_s,
                             lockedFile.stream(u"EncryptionInfo"_s, 1 << 20, &error).value_or("")},
                            {u"EncryptedPackage"_s, stream}});
    QByteArray plain;
    // The password is right, so the outcome is Damaged rather than WrongPassword.
    QCOMPARE(PackageEncryption::decrypt(tampered, u"own"_s, &plain, &error),
             PackageEncryption::Outcome::Damaged);
    QVERIFY2(error.contains(u"integrity"_s), qPrintable(error));
}

namespace {

// A chart part with the plots given, as Word writes one.
QByteArray chartPart(const QByteArray &plots, const QByteArray &rest = {})
{
    // Wraps the plots in c:chart and appends rest, such as shape properties or external data,
    // after it inside chartSpace.
    return "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<c:chart>" +
           plots + "</c:chart>" + rest + "</c:chartSpace>";
}

QByteArray cache(const char *kind, const QList<QByteArray> &values)
{
    // ptCount is the full count, but empty values get no c:pt, so they leave a gap at their index.
    QByteArray out = QByteArray("<c:") + kind + "Cache><c:ptCount val=\"" +
                     QByteArray::number(values.size()) + "\"/>";
    for (qsizetype i = 0; i < values.size(); ++i)
        if (!values[i].isEmpty())
            out +=
                "<c:pt idx=\"" + QByteArray::number(i) + "\"><c:v>" + values[i] + "</c:v></c:pt>";
    return out + "</c:" + kind + "Cache>";
}

QByteArray series(const QByteArray &name, const QList<QByteArray> &values,
                  const QByteArray &extra = {})
{
    // A series with a cached name, optional extra elements, three fixed cached categories, and
    // cached numbers.
    return "<c:ser><c:tx><c:strRef><c:f>S!$B$1</c:f>" + cache("str", {name}) +
           "</c:strRef></c:tx>" + extra + "<c:cat><c:strRef><c:f>S!$A$2</c:f>" +
           cache("str", {"North", "South", "East"}) + "</c:strRef></c:cat><c:val><c:numRef>" +
           cache("num", values) + "</c:numRef></c:val></c:ser>";
}

} // namespace

// A chart shows the values its part caches: kinds, grouping, series with
// their names, categories and colours, title, legend and axes.
void TestFormats::docxChartsReadFromTheirCache()
{
    // An inline chart frame of 3175000 x 1905000 EMU pointing at chart relationship rel.
    auto drawing = [](const QByteArray &rel) {
        return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"3175000\" cy=\"1905000\"/>"
               "<wp:docPr id=\"1\" name=\"Chart\"/><a:graphic><a:graphicData "
               "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
               "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"" +
               rel + "\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    };
    // Three charts: rId1 and rId2 have parts, while rId9 has no relationship at all.
    const QByteArray document =
        QByteArray("<w:document ") + W +
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><w:body>" +
        drawing("rId1") + drawing("rId2") + drawing("rId9") + "</w:body></w:document>";
    // Chart 1: a titled stacked column plot with two series plus a line plot, axes, a legend at
    // the bottom, no fill or line for the chart space, and an external workbook.
    const QByteArray columns = chartPart(
        "<c:title><c:tx><c:rich><a:p><a:r><a:rPr sz=\"1800\" b=\"0\"/><a:t>Sales</a:t></a:r></a:p>"
        "</c:rich></c:tx></c:title><c:plotArea><c:barChart><c:barDir val=\"col\"/><c:grouping "
        "val=\"stacked\"/><c:gapWidth val=\"80\"/>" +
            series("2023", {"1", "2.5", "3"},
                   "<c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr>") +
            series("2024", {"4", "", "-1"}) +
            "</c:barChart><c:lineChart><c:grouping val=\"standard\"/>" +
            series("Goal", {"5", "5", "5"},
                   "<c:spPr><a:ln><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>"
                   "</a:ln></c:spPr><c:marker><c:symbol val=\"circle\"/></c:marker>") +
            "</c:lineChart><c:catAx><c:delete val=\"1\"/></c:catAx><c:valAx><c:scaling>"
            "<c:max val=\"10\"/></c:scaling><c:majorGridlines/><c:title><c:tx><c:rich><a:p>"
            "<a:r><a:t>Units</a:t></a:r></a:p></c:rich></c:tx></c:title><c:txPr><a:bodyPr/><a:p>"
            "<a:pPr><a:defRPr><a:solidFill><a:srgbClr val=\"595959\"/></a:solidFill></a:defRPr>"
            "</a:pPr></a:p></c:txPr></c:valAx></c:plotArea>"
            "<c:legend><c:legendPos val=\"b\"/></c:legend>",
        "<c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr><c:externalData r:id=\"rId1\"/>");
    // Chart 2: a doughnut of one series with an empty title, slices exploded except point 1, a
    // coloured point 1 and percent labels.
    const QByteArray pie = chartPart(
        "<c:title/><c:plotArea><c:doughnutChart><c:holeSize val=\"60\"/>" +
        series("Share", {"1", "1", "2"},
               "<c:explosion val=\"25\"/><c:dPt><c:idx val=\"1\"/><c:explosion val=\"0\"/>"
               "<c:spPr><a:solidFill><a:srgbClr val=\"123456\"/></a:solidFill></c:spPr></c:dPt>"
               "<c:dLbls><c:showPercent val=\"1\"/></c:dLbls>") +
        "</c:doughnutChart></c:plotArea>");
    const QByteArray documentRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/chart\" Target=\"charts/chart1.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
        "Target=\"charts/chart2.xml\"/></Relationships>";
    // The chart's own relationship to its workbook, resolved relative to the chart part.
    const QByteArray chartRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/package\" Target=\"../embeddings/Book1.xlsx\"/></Relationships>";
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"charts.docx"_s,
                                   package({{u"word/document.xml"_s, document},
                                            {u"word/_rels/document.xml.rels"_s, documentRels},
                                            {u"word/charts/chart1.xml"_s, columns},
                                            {u"word/charts/_rels/chart1.xml.rels"_s, chartRels},
                                            {u"word/embeddings/Book1.xlsx"_s, "PK workbook"},
                                            {u"word/charts/chart2.xml"_s, pie}}));
    RichEditDocument doc;
    QString error;
    QStringList simplified;
    QVERIFY2(DocumentFile::open(path, &doc, &error, FormatRegistry::instance(), &simplified),
             qPrintable(error));
    // The missing third chart keeps its place as an empty frame, and that
    // is said.
    QCOMPARE(simplified, QStringList({u"charts without their part (shown as empty frames)"_s}));
    // Three objects: the two charts and the frame for rId9.
    QCOMPARE(doc.floatingObjects().size(), 3);
    QList<const Chart *> charts;
    for (const FloatingObject &o : doc.floatingObjects()) {
        if (o.chart)
            charts.append(o.chart.get());
        else
            QCOMPARE(o.size, QSize(5000, 3000));
        QCOMPARE(o.kind, o.chart ? FloatingObject::Kind::Chart : FloatingObject::Kind::Picture);
    }
    QCOMPARE(charts.size(), 2);
    // Sorting by plot count puts the two-plot chart first, whatever order the objects come in.
    std::sort(charts.begin(), charts.end(),
              [](const Chart *a, const Chart *b) { return a->plots.size() > b->plots.size(); });
    const Chart &c = *charts[0];
    QCOMPARE(c.title, u"Sales"_s);
    // sz 1800 is in hundredths of a point: 18 pt.
    QCOMPARE(c.titleSize, 18.0);
    // Its text takes the grey its axis states, its title is not bold.
    QVERIFY(!c.titleBold);
    QCOMPARE(c.textColor, QColor(0x595959));
    QCOMPARE(c.legend, Chart::LegendPosition::Bottom);
    // noFill for both fill and line leaves them invalid.
    QVERIFY(!c.background.isValid() && !c.border.isValid());
    QCOMPARE(c.plots.size(), 2);
    const Chart::Plot &bars = c.plots[0];
    QCOMPARE(bars.kind, Chart::Kind::Bar);
    QVERIFY(!bars.horizontal);
    QCOMPARE(bars.grouping, Chart::Grouping::Stacked);
    QCOMPARE(bars.gapWidth, 80);
    QCOMPARE(bars.series.size(), 2);
    QCOMPARE(bars.series[0].name, u"2023"_s);
    QCOMPARE(bars.series[0].categories, QStringList({u"North"_s, u"South"_s, u"East"_s}));
    QCOMPARE(bars.series[0].values, QList<double>({1, 2.5, 3}));
    QCOMPARE(bars.series[0].color, QColor(Qt::red));
    QVERIFY(!bars.series[1].color.isValid());
    // The empty middle value of series 2024 has no point, so it reads as NaN rather than 0.
    QVERIFY(std::isnan(bars.series[1].values[1]));
    QCOMPARE(bars.series[1].values[2], -1.0);
    const Chart::Plot &line = c.plots[1];
    QCOMPARE(line.kind, Chart::Kind::Line);
    // A line series takes its colour from a:ln.
    QCOMPARE(line.series[0].color, QColor(Qt::green));
    QVERIFY(line.series[0].markers);
    // delete val 1 hides the category axis.
    QVERIFY(!c.categoryAxis.shown);
    QVERIFY(c.valueAxis.gridlines);
    QCOMPARE(c.valueAxis.maximum, std::optional<double>(10));
    QCOMPARE(c.valueAxis.title, u"Units"_s);
    // Its workbook is kept to be written back with it.
    QCOMPARE(c.related.size(), 1);
    QCOMPARE(c.related[0].id, u"rId1"_s);
    // The workbook's bytes are carried along unchanged.
    QCOMPARE(c.related[0].bytes, QByteArray("PK workbook"));
    QVERIFY(c.related[0].type.endsWith(u"/package"_s));

    // A doughnut of one series is titled by it; its slices vary in colour.
    const Chart &d = *charts[1];
    // The title element is empty, so the single series name becomes the title.
    QCOMPARE(d.title, u"Share"_s);
    // No legend element means no legend.
    QCOMPARE(d.legend, Chart::LegendPosition::None);
    QCOMPARE(d.plots[0].kind, Chart::Kind::Doughnut);
    QCOMPARE(d.plots[0].holeSize, 60);
    // varyColors is expected on although the part does not state it; showPercent comes from dLbls.
    QVERIFY(d.plots[0].varyColors && d.plots[0].showPercent);
    QCOMPARE(d.plots[0].series[0].pointColors.value(1), QColor(0x123456));
    // Unstyled, its text is black and its title 18 pt bold; its slices
    // stand out but the second.
    QVERIFY(d.titleBold);
    QCOMPARE(d.titleSize, 18.0);
    QCOMPARE(d.textColor, QColor(Qt::black));
    QCOMPARE(d.plots[0].series[0].explosion, 25);
    // Point 0 has no dPt and stores -1, point 1 stores its 0; the series-wide 25 is kept apart.
    QCOMPARE(d.plots[0].series[0].pointExplosions, QList<int>({-1, 0}));
}

// QTEST_MAIN builds main to run every slot; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_MAIN(TestFormats)
#include "tst_formats.moc"

// What DOCX leaves implicit, read as LibreOffice lays it out: a table
// style's paragraph spacing under the cell text's own style, a paragraph
// holding only a page break giving way to the next, and an inch of margin
// where a section states none.
void TestFormats::docxLaidOutAsLibreOffice()
{
    // Defaults of 11 pt and 160 after with a 259/240 line, Normal at 12 pt, a Spaced style of 400
    // after, and a table style with nothing after and single line spacing.
    const QByteArray styles =
        QByteArray("<w:styles ") + W +
        "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
        "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" "
        "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
        "w:val=\"Normal\"/><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Spaced\"><w:name w:val=\"Spaced\"/>"
        "<w:pPr><w:spacing w:after=\"400\"/></w:pPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
        "<w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:style>"
        "</w:styles>";
    // A one-column table whose first cell is shaded pct20 over auto and holds a plain and a Spaced
    // paragraph, and whose second row has an empty paragraph; then text, a break-only paragraph,
    // more text, and a letter-size section without margins.
    const QByteArray content =
        "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/></w:tblPr><w:tblGrid><w:gridCol "
        "w:w=\"4000\"/>"
        "</w:tblGrid><w:tr><w:tc><w:tcPr><w:shd w:val=\"pct20\" w:color=\"auto\" "
        "w:fill=\"auto\"/></w:tcPr><w:p><w:r><w:t>cell</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Spaced\"/></w:pPr><w:r><w:t>own style</w:t></w:r></w:p>"
        "</w:tc></w:tr><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t>first page</w:t></w:r></w:p>"
        "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"
        "<w:p><w:r><w:t>second page</w:t></w:r></w:p>"
        "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>";
    QTemporaryDir dir;
    const QString path = writeFile(
        dir, QStringLiteral("implicit.docx"),
        package({{QStringLiteral("word/document.xml"), body(content)},
                 {QStringLiteral("word/_rels/document.xml.rels"), rels({{"styles", "styles.xml"}})},
                 {QStringLiteral("word/styles.xml"), styles}}));
    RichEditDocument d;
    QString error;
    QVERIFY2(DocumentFile::open(path, &d, &error), qPrintable(error));
    QStringList texts;
    QList<QTextBlockFormat> formats;
    // Texts and formats are kept side by side, so a block's format can be found by its text.
    for (QTextBlock b = d.mainStory()->begin(); b.isValid(); b = b.next()) {
        texts.append(b.text());
        formats.append(b.blockFormat());
    }
    // The paragraph that held only the break is gone; the next starts the page.
    QCOMPARE(texts.indexOf(QStringLiteral("second page")),
             texts.indexOf(QStringLiteral("first page")) + 1);
    // Format of the first block with that text.
    const auto at = [&](const QString &text) { return formats[texts.indexOf(text)]; };
    // Table style over the defaults, the paragraph's own style over both.
    QCOMPARE(at(QStringLiteral("cell")).bottomMargin(), 0.0);
    QCOMPARE(at(QStringLiteral("own style")).bottomMargin(), 400.0);
    // Outside the table the default 160 after holds.
    QCOMPARE(at(QStringLiteral("first page")).bottomMargin(), 160.0);
    QVERIFY(at(QStringLiteral("second page")).pageBreakPolicy() &
            QTextFormat::PageBreak_AlwaysBefore);
    // Word keeps the default style's 12 pt out of a styled table's cells:
    // they take the table style's size, here the document default's.
    const auto sizeOf = [](const RichEditDocument &doc, const QString &text) {
        for (QTextBlock b = doc.mainStory()->begin(); b.isValid(); b = b.next()) {
            if (b.text() == text)
                return b.begin().fragment().charFormat().fontPointSize();
        }
        return 0.0;
    };
    // 11 pt is the defaults' sz 22; Normal's 12 pt reaches only paragraphs outside the table.
    QCOMPARE(sizeOf(d, QStringLiteral("cell")), 11.0);
    QCOMPARE(sizeOf(d, QStringLiteral("first page")), 12.0);
    // A fifth of black dots over white shows as light grey.
    QTextTable *table = QTextCursor(d.mainStory()).currentTable();
    // Searches block by block when the start of the story is not inside the table.
    for (QTextBlock b = d.mainStory()->begin(); !table && b.isValid(); b = b.next())
        table = QTextCursor(b).currentTable();
    QVERIFY(table);
    // 20 percent black over white leaves 80 percent of 255, so 204 in each channel.
    QCOMPARE(table->cellAt(0, 0).format().background().color(), QColor(204, 204, 204));
    // So does an empty cell's paragraph mark, which sets its height; the
    // cell's own format takes its place in the text and keeps its size.
    QCOMPARE(table->cellAt(1, 0).firstCursorPosition().block().charFormat().fontPointSize(), 11.0);
    // A document written before Word 2013 puts the cell's text at the
    // indent: the border stands out by the cell's margin.
    QCOMPARE(table->format().intProperty(ModelProperty::TableIndent), -108);
    // With no pgMar the margins are one inch, 1440 twips, on each side.
    QCOMPARE(d.sectionProperties(0).margins.left, 1440);
    QCOMPARE(d.sectionProperties(0).margins.right, 1440);

    // Saved and read again, the page still starts at the same paragraph.
    const QString copy = dir.filePath(QStringLiteral("copy.docx"));
    QVERIFY2(DocumentFile::save(copy, d, nullptr, &error), qPrintable(error));
    RichEditDocument again;
    QVERIFY2(DocumentFile::open(copy, &again, &error), qPrintable(error));
    // Unchanged text after the round trip shows the break still lands on the same paragraph.
    QCOMPARE(mainText(again), mainText(d));
    QCOMPARE(sizeOf(again, QStringLiteral("cell")), 11.0);
    // Checks the first table found; break leaves the loop after it.
    for (QTextBlock b = again.mainStory()->begin(); b.isValid(); b = b.next()) {
        if (QTextTable *t = QTextCursor(b).currentTable()) {
            QCOMPARE(t->format().intProperty(ModelProperty::TableIndent), -108);
            break;
        }
    }

    // A document opening with a paragraph that holds only a page break keeps
    // that paragraph as its empty first page.
    RichEditDocument opening;
    QVERIFY2(
        DocumentFile::open(writeFile(dir, QStringLiteral("opening.docx"),
                                     package({{QStringLiteral("word/document.xml"),
                                               body("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"
                                                    "<w:p><w:r><w:t>second</w:t></w:r></w:p>")}})),
                           &opening, &error),
        qPrintable(error));
    // Both paragraphs remain, the break-only one as the first block.
    QCOMPARE(opening.mainStory()->blockCount(), 2);
    // The first block carries no break before it, while the second does.
    QVERIFY(!(opening.mainStory()->firstBlock().blockFormat().pageBreakPolicy() &
              QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(opening.mainStory()->lastBlock().blockFormat().pageBreakPolicy() &
            QTextFormat::PageBreak_AlwaysBefore);

    // Two such paragraphs in a row leave an empty page between the text.
    const QByteArray breakOnly = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    // Two break-only paragraphs between one and three.
    RichEditDocument blank;
    QVERIFY2(DocumentFile::open(
                 writeFile(dir, QStringLiteral("blank.docx"),
                           package({{QStringLiteral("word/document.xml"),
                                     body("<w:p><w:r><w:t>one</w:t></w:r></w:p>" + breakOnly +
                                          breakOnly + "<w:p><w:r><w:t>three</w:t></w:r></w:p>")}})),
                 &blank, &error),
             qPrintable(error));
    QStringList starts;
    for (QTextBlock b = blank.mainStory()->begin(); b.isValid(); b = b.next()) {
        const bool breaks = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        // A leading bar marks each block that starts a page.
        starts.append((breaks ? u"| "_s : QString()) + b.text());
    }
    // The first break-only paragraph gives way to the second, which stays as an empty page start,
    // and three starts the page after it.
    QCOMPARE(starts, QStringList({u"one"_s, u"| "_s, u"| three"_s}));
}
