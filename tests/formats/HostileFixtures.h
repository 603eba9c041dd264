/*
 * Builds the hostile inputs that the format readers are tested against, each paired with the
 * outcome the reader must produce. A size factor lets the same fixtures run small in tests and at
 * full size in benchmarks. Small inputs are generated from literals, and DOCX packages are
 * assembled through hostileDocx and the package and rels helpers. A few inputs are read from
 * stored data files. Each entry holds a generator rather than bytes, so a huge input is only built
 * when its entry is run.
 */
#pragma once

// Files made to break the readers, one for each kind of fault they must
// survive, generated here so that the test (at a small scale) and
// bench/hostile (at the sizes that killed the process before) read the
// same inputs. Each is named after what it catches.
#include "DocxFixtures.h"

#include "formats/PlainTextFormat.h"
#include "formats/docx/CompoundFile.h"
#include "formats/docx/PackageEncryption.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <functional>

namespace fixtures {

// One hostile input: the name it is reported under, the file name the reader is given, the outcome
// it must produce, and a lambda that generates its bytes on demand.
struct Hostile
{
    // What the test accepts from the reader for this input. Either is for inputs where opening and
    // a clear refusal both count as correct.
    enum class Outcome
    {
        Opens,   // reads, lays out and saves as DOCX that reads back
        Refused, // a clear error that contains `message`
        Either   // opens, or a clear error naming the file
    };
    // Names the fixture after the fault it catches, not after the file it produces.
    QString name;
    QString fileName; // its extension picks the format when the content does not
    Outcome outcome = Outcome::Opens;
    // A piece of text the error must contain when the outcome is Refused. It is empty for fixtures
    // that must open.
    QString message;
    // A generator rather than stored bytes, so inputs of hundreds of megabytes exist only while
    // their own case runs.
    std::function<QByteArray()> bytes;
};

// An input the fuzz targets (tests/fuzz) found, kept in tests/formats/data.
inline QByteArray dataFile(const char *name)
{
    // The directory comes from a compile-time string macro and is joined by literal concatenation.
    // An unreadable data file stops the whole run through qFatal instead of yielding an empty
    // input.
    QFile f(QStringLiteral(MARLIX_HOSTILE_DATA "/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("hostile fixture %s: %s", name, qPrintable(f.errorString()));
    return f.readAll();
}

// A package with the main part `document` and, when given, a numbering and
// a styles part.
inline QByteArray hostileDocx(const QByteArray &document, const QByteArray &numbering = {},
                              const QByteArray &styles = {})
{
    // Starts from the main part alone. Numbering and styles are added only when non-empty, so
    // passing an empty array leaves both the part and its relation out.
    QMap<QString, QByteArray> parts = {{QStringLiteral("word/document.xml"), document}};
    QList<QPair<QByteArray, QByteArray>> relations;
    // The content-types part is kept open here so that overrides for the optional parts can be
    // appended before it is closed.
    QByteArray types = "<?xml version=\"1.0\"?><Types "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>";
    // Each optional part needs three things to be found: the part itself, a relation from the main
    // part, and a content-type override.
    if (!numbering.isEmpty()) {
        parts.insert(QStringLiteral("word/numbering.xml"), numbering);
        relations.append(qMakePair(QByteArray("numbering"), QByteArray("numbering.xml")));
        types += "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>";
    }
    if (!styles.isEmpty()) {
        parts.insert(QStringLiteral("word/styles.xml"), styles);
        relations.append(qMakePair(QByteArray("styles"), QByteArray("styles.xml")));
        types += "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>";
    }
    // Closed only after both optional overrides have been appended.
    parts.insert(QStringLiteral("[Content_Types].xml"), types + "</Types>");
    // A document with neither optional part gets no relations part at all.
    if (!relations.isEmpty())
        parts.insert(QStringLiteral("word/_rels/document.xml.rels"), rels(relations));
    return package(parts);
}

// `scale` 1 gives the sizes that once killed the process (for the bench);
// the test passes a fraction.
inline QList<Hostile> hostileFiles(double scale)
{
    using O = Hostile::Outcome;
    // Scales a full size and never returns less than 1, so even a tiny scale keeps one element.
    // With scale 0.01, n(1000) gives 10, and n(50) gives 1 instead of 0.
    auto n = [scale](qint64 full) { return qMax<qint64>(1, qint64(double(full) * scale)); };
    QList<Hostile> files;
    // Appends one fixture. The message is read as UTF-8 and the file name as Latin-1.
    auto add = [&](const char *name, const char *file, O outcome, const char *message,
                   std::function<QByteArray()> bytes) {
        files.append({QString::fromLatin1(name), QString::fromLatin1(file), outcome,
                      QString::fromUtf8(message), std::move(bytes)});
    };
    // A small, sound paragraph appended after the absurd drawings, so those documents still hold
    // text that must lay out.
    const QByteArray para = "<w:p><w:r><w:t>text</w:t></w:r></w:p>";

    // ---- strings no XML can hold, which once made saves write broken parts
    add("rtf-lone-surrogates-in-names", "names.rtf", O::Opens, "", [] {
        return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Ar\\u-10240?ial;}{\\f1 B\\'01ad;}}"
                          "{\\stylesheet{\\s1 Sty\\u-9000?le\\u0?;}}"
                          "{\\*\\bkmkstart mark\\u-10240?}\\s1\\f0 lone \\u-10240?x high"
                          "{\\*\\bkmkend mark\\u-10240?}\\par"
                          "{\\field{\\*\\fldinst HYPERLINK \"http://a\\u-10240?b\"}"
                          "{\\fldrslt link\\u0?}}\\f1 nul\\u0?here\\par}");
    });
    // Values outside the 16-bit range in both directions, NUL, and U+FFFF, a code point XML does
    // not allow.
    add("rtf-u-out-of-range", "range.rtf", O::Opens, "",
        [] { return QByteArray("{\\rtf1 a\\u0?b\\u70000?c\\u-40000?d\\u65535?e\\par}"); });
    add("html-forbidden-characters", "chars.html", O::Opens, "", [] {
        // Numeric references to U+0001, a lone surrogate and U+FFFF, placed in an anchor name, a
        // link target, a font family and text.
        return QByteArray("<html><body><p><a name=\"x&#1;y\" href=\"#x&#1;y\">"
                          "<span style=\"font-family:'A&#xD800;B'\">t&#xD800;&#xFFFF;&#1;</span>"
                          "</a></p></body></html>");
    });
    // The same references inside the XML of a DOCX part. An XML parser may reject them outright,
    // so a clear refusal passes as well as opening.
    add("docx-forbidden-character-reference", "charref.docx", O::Either, "",
        [] { return hostileDocx(body("<w:p><w:r><w:t>a&#1;b&#xD800;c</w:t></w:r></w:p>")); });

    // ---- references to local files and devices
    add("html-reads-no-local-files", "local.html", O::Opens, "", [] {
        // Every kind of reference an HTML page can make to an outside file: CSS imports,
        // background images, a stylesheet link, table and cell backgrounds, and images. They point
        // at devices that never end or cannot be read, at paths outside the page's directory, and
        // at a network address. The page must still open.
        return QByteArray(
            "<html><head><style>@import url(/dev/zero); @import url(\"/etc/passwd\");"
            "@import url(file:///dev/urandom); @import url(../outside.css);"
            "p{background-image:url(/dev/zero)}</style>"
            "<link rel=\"stylesheet\" href=\"/proc/self/mem\"></head>"
            "<body background=\"/dev/zero\"><table background=\"/dev/urandom\"><tr>"
            "<td background=\"/dev/zero\" style=\"background-image:url(/dev/zero)\">cell</td>"
            "</tr></table><img src=\"/dev/zero\"><img src=\"http://example.com/a.png\">"
            "<p>text</p></body></html>");
    });

    // ---- list numbers without bounds
    add("docx-list-start-2e9-letters", "liststart.docx", O::Opens, "", [=] {
        // The level starts near two billion, and the override for level 0 starts at 2147483647,
        // the largest 32-bit int. The second item is therefore already 2147483648, and every item
        // is shown in letters.
        const QByteArray numbering =
            QByteArray("<w:numbering ") + W +
            "><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\">"
            "<w:start w:val=\"2000000000\"/><w:numFmt w:val=\"lowerLetter\"/>"
            "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
            "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/>"
            "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"2147483647\"/>"
            "</w:lvlOverride></w:num></w:numbering>";
        const QByteArray item =
            "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
            "</w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
        // Repeats the list item n(1000) times, so numbers climb past the 32-bit limit while the
        // list is laid out.
        return hostileDocx(body(item.repeated(n(1000))), numbering);
    });
    add("rtf-levelstartat-2e9", "levelstart.rtf", O::Opens, "", [=] {
        // The RTF counterpart: a list level starting at two billion, with n(1000) paragraphs that
        // use it.
        return "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc4"
               "\\levelstartat2000000000{\\leveltext\\'02\\'00.;}}\\listid1}}"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}" +
               QByteArray("\\pard\\ls1\\ilvl0 item\\par").repeated(n(1000)) + "}";
    });

    // ---- what took time with the square of its size
    add("html-nested-divs", "divs.html", O::Opens, "", [=] {
        // Opens n(100000) divs around one word and closes them all. Any work that grows with the
        // depth at every level shows up here as time rising with the square of the size.
        return "<html><body>" + QByteArray("<div>").repeated(n(100000)) + "deep" +
               QByteArray("</div>").repeated(n(100000)) + "</body></html>";
    });
    add("html-nested-bold-italic", "bi.html", O::Opens, "", [=] {
        // Each of the n(50000) repetitions opens both bold and italic and adds a character, so
        // formatting state is nested twice as deep as the count.
        return "<html><body><p>" + QByteArray("<b><i>x").repeated(n(50000)) +
               QByteArray("</i></b>").repeated(n(50000)) + "</p></body></html>";
    });
    add("html-unfinished-tags", "unfinished.html", O::Opens, "", [=] {
        // No '>' after them: each start of a tag once made a pattern search
        // to the end of the page.
        return "<html><body><p>text " + QByteArray("<ins a <del b <td c ").repeated(n(100000));
    });
    // A chain of n(50000) paragraph styles, each based on the one before it. Resolving style i
    // means walking i ancestors.
    add("docx-basedon-chain", "chain.docx", O::Opens, "", [=] {
        QByteArray styles = QByteArray("<w:styles ") + W + ">";
        const qint64 count = n(50000);
        for (qint64 i = 0; i < count; ++i) {
            styles += "<w:style w:type=\"paragraph\" w:styleId=\"s" + QByteArray::number(i) +
                      "\"><w:name w:val=\"S" + QByteArray::number(i) + "\"/>";
            if (i > 0)
                styles += "<w:basedOn w:val=\"s" + QByteArray::number(i - 1) + "\"/>";
            // Font sizes cycle through 16 to 35 half-points, so each style differs from its parent
            // and the chain cannot be cut short.
            styles += "<w:rPr><w:sz w:val=\"" + QByteArray::number(16 + i % 20) +
                      "\"/></w:rPr></w:style>";
        }
        styles += "</w:styles>";
        QByteArray paragraphs;
        // Samples about 200 styles spread across the chain. With count 50000 the step is 250,
        // giving s0, s250, up to s49750. When count is under 200, count / 200 is 0, and qMax turns
        // the step into 1 so the loop still advances.
        for (qint64 i = 0; i < count; i += qMax<qint64>(1, count / 200))
            paragraphs += "<w:p><w:pPr><w:pStyle w:val=\"s" + QByteArray::number(i) +
                          "\"/></w:pPr><w:r><w:t>styled</w:t></w:r></w:p>";
        return hostileDocx(body(paragraphs), {}, styles);
    });

    // ---- growth
    // Up to a bound the paragraphs open; past it they are refused at once.
    const qint64 lines = n(5000000);
    const qint64 paragraphs = n(1000000);
    const bool linesFit = lines <= formats::PlainTextFormat::MaxParagraphs;
    const bool paragraphsFit = paragraphs <= formats::PlainTextFormat::MaxParagraphs;
    // Only newlines, so every line is an empty paragraph.
    add("txt-empty-lines", "lines.txt", linesFit ? O::Opens : O::Refused, "more than the",
        [=] { return QByteArray(lines, '\n'); });
    // The DOCX case takes its outcome from the plain-text bound, but expects its own message.
    add("docx-empty-paragraphs", "empty.docx", paragraphsFit ? O::Opens : O::Refused,
        "more than 200000 paragraphs",
        [=] { return hostileDocx(body(QByteArray("<w:p/>").repeated(paragraphs))); });
    // At full scale this is 50 << 20, or 52428800 bytes, with no line break: one paragraph judged
    // against the longest paragraph allowed.
    const qint64 word = n(50 << 20);
    add("txt-single-giant-word", "word.txt",
        word <= formats::PlainTextFormat::MaxParagraphLength ? O::Opens : O::Refused,
        "characters, more than the", [=] { return QByteArray(word, 'x'); });
    // Must be refused at every scale, so size never drops below 65 << 20 (65 MiB), just over the
    // 64 MB named in the message. At full scale it reaches 480 MiB.
    add("docx-inflates-over-the-part-limit", "large.docx", O::Refused, "more than 64 MB", [=] {
        // Words of varied letters: a ratio like a real document's, not a bomb's.
        QRandomGenerator random(14);
        QByteArray text;
        const qint64 size = qMax<qint64>(n(480 << 20), 65 << 20);
        // The extra 4096 bytes cover the last paragraph, which may pass size, and the closing
        // tags.
        text.reserve(size + 4096);
        text += QByteArray("<w:document ") + W + "><w:body>";
        // Adds whole paragraphs until size is reached, so the text can overshoot by at most one
        // paragraph.
        while (text.size() < size) {
            text += "<w:p><w:r><w:t>";
            for (int w = 0; w < 12; ++w) {
                // bounded(8) returns 0 to 7, so words are 2 to 9 letters long, with 12 words to a
                // paragraph.
                const int length = 2 + int(random.bounded(8));
                for (int c = 0; c < length; ++c)
                    text += char('a' + random.bounded(26));
                text += ' ';
            }
            text += "</w:t></w:r></w:p>";
        }
        return hostileDocx(text + "</w:body></w:document>");
    });
    add("docx-zip-bomb-one-part", "bomb.docx", O::Refused, "zip bomb",
        [=] { return hostileDocx(QByteArray(qMax<qint64>(n(qint64(1) << 30), 64 << 20), ' ')); });
    add("docx-zip-bomb-many-parts", "bombs.docx", O::Refused, "zip bomb", [=] {
        // Each part under the size at which one part's ratio is checked.
        const int count = int(qMax<qint64>(3, n(100)));
        QMap<QString, QByteArray> parts;
        // QByteArray shares its data when copied, so the fixture itself holds only one 12 MiB
        // buffer.
        const QByteArray filler(12 << 20, '\0'); // shared by every part
        for (int i = 0; i < count; ++i)
            parts.insert(QStringLiteral("word/media/image%1.png").arg(i), filler);
        // Pictures the document refers to, so that the reader inflates them.
        QByteArray drawing;
        QList<QPair<QByteArray, QByteArray>> relations;
        for (int i = 0; i < count; ++i) {
            // Relation i points at image i. Assuming rels numbers relations from rId1 in list
            // order, the drawing below embeds rId i+1 so that each drawing uses its own image.
            relations.append(
                qMakePair(QByteArray("image"), "media/image" + QByteArray::number(i) + ".png"));
            drawing += "<w:p><w:r><w:drawing><wp:inline "
                       "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
                       "wordprocessingDrawing\"><wp:extent cx=\"9525\" cy=\"9525\"/>"
                       "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
                       "main\"><a:graphicData><pic:pic xmlns:pic=\"http://"
                       "schemas.openxmlformats.org/drawingml/2006/picture\"><pic:blipFill>"
                       "<a:blip r:embed=\"rId" +
                       QByteArray::number(i + 1) +
                       "\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline>"
                       "</w:drawing></w:r></w:p>";
        }
        // Unlike hostileDocx, this package is assembled directly from the map, so it carries only
        // the main part, its relations and the images.
        parts.insert(QStringLiteral("word/document.xml"), body(drawing));
        parts.insert(QStringLiteral("word/_rels/document.xml.rels"), rels(relations));
        return package(parts);
    });

    // ---- drawings whose sizes, formulas, references and nesting are absurd:
    // they open and paint what is sound
    const QByteArray drawingNamespaces =
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
        " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
        " xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\""
        " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
    // Wraps a graphic in an anchored drawing with the given extent. The horizontal offset is the
    // smallest 64-bit integer, whose negation or any subtraction from it overflows.
    auto drawing = [=](const QByteArray &extent, const QByteArray &graphic) {
        return "<w:p><w:r><w:drawing><wp:anchor behindDoc=\"0\"" + drawingNamespaces +
               "><wp:positionH relativeFrom=\"page\"><wp:posOffset>-9223372036854775808"
               "</wp:posOffset></wp:positionH><wp:extent " +
               extent + "/><wp:wrapSquare/><wp:docPr id=\"1\"/><a:graphic><a:graphicData>" +
               graphic + "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
    };
    // A word-processing shape with the given shape properties and an empty text body.
    auto shape = [](const QByteArray &properties) {
        return "<wps:wsp><wps:spPr>" + properties + "</wps:spPr><wps:bodyPr/></wps:wsp>";
    };
    add("docx-drawing-absurd-shapes", "shapes.docx", O::Opens, "", [=] {
        const QByteArray broken =
            "<a:custGeom><a:avLst><a:gd name=\"w\" fmla=\"val -5\"/></a:avLst><a:gdLst>"
            "<a:gd name=\"zero\" fmla=\"*/ w 1 0\"/><a:gd name=\"inf\" fmla=\"tan w 5400000\"/>"
            "<a:gd name=\"loop\" fmla=\"+- loop later 1\"/><a:gd name=\"later\" fmla=\"*/ loop "
            "1e308 1e-308\"/><a:gd name=\"odd\" fmla=\"pin\"/><a:gd fmla=\"sqrt -1\"/></a:gdLst>"
            "<a:rect l=\"inf\" t=\"nowhere\" r=\"zero\"/><a:pathLst><a:path w=\"-1\" "
            "h=\"99999999999999999999\"><a:moveTo><a:pt x=\"inf\"/></a:moveTo><a:lnTo><a:pt "
            "x=\"loop\" y=\"later\"/></a:lnTo><a:arcTo wR=\"inf\" hR=\"-1\" stAng=\"1e300\" "
            "swAng=\"nan\"/><a:quadBezTo/><a:close/></a:path><a:path/></a:pathLst></a:custGeom>";
        // A preset name that does not exist, a rotation and extents that are negative or huge, 200
        // gradient stops with negative positions and invalid colours, and a negative line width.
        const QByteArray absurdPreset =
            "<a:xfrm rot=\"-99999999999999\" flipH=\"2\"><a:off x=\"zz\"/><a:ext cx=\"-5\" "
            "cy=\"1e30\"/></a:xfrm><a:prstGeom prst=\"noSuchShape\"><a:avLst><a:gd "
            "name=\"adj\" fmla=\"val 99999999999999999999999\"/></a:avLst></a:prstGeom>"
            "<a:gradFill><a:gsLst>" +
            QByteArray("<a:gs pos=\"-7\"><a:srgbClr val=\"12\"><a:lumMod val=\"-1\"/>"
                       "</a:srgbClr></a:gs>")
                .repeated(200) +
            "</a:gsLst><a:lin ang=\"-1\"/></a:gradFill><a:ln w=\"-99999999999\"><a:headEnd "
            "type=\"triangle\" w=\"huge\"/></a:ln>";
        // Arrow adjustments at the smallest and largest 32-bit ints, filled with a placeholder
        // scheme colour outside any style that would give it a value.
        const QByteArray arrow = "<a:prstGeom prst=\"rightArrow\"><a:avLst><a:gd name=\"adj1\" "
                                 "fmla=\"val -2147483648\"/><a:gd name=\"adj2\" "
                                 "fmla=\"val 2147483647\"/></a:avLst></a:prstGeom>"
                                 "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
        // Three anchors: a sound extent around broken geometry, a negative and overflowing extent,
        // and an extent with zero height.
        return hostileDocx(
            body(drawing("cx=\"914400\" cy=\"914400\"", shape(broken)) +
                 drawing("cx=\"-1\" cy=\"99999999999999999999\"", shape(absurdPreset)) +
                 drawing("cx=\"914400000000\" cy=\"0\"", shape(arrow)) + para));
    });
    add("docx-drawing-many-points", "points.docx", O::Opens, "", [=] {
        // 2 × n(400000) line segments that cross the box on the built-in guides r, b, l and t.
        const QByteArray points =
            QByteArray("<a:lnTo><a:pt x=\"r\" y=\"b\"/></a:lnTo><a:lnTo><a:pt x=\"l\" "
                       "y=\"t\"/></a:lnTo>")
                .repeated(n(400000));
        // n(400000) guides that all share the name g, each defined from g itself.
        const QByteArray guides =
            QByteArray("<a:gd name=\"g\" fmla=\"+- g 1 0\"/>").repeated(n(400000));
        return hostileDocx(
            body(drawing("cx=\"914400\" cy=\"914400\"",
                         shape("<a:custGeom><a:gdLst>" + guides + "</a:gdLst><a:pathLst><a:path>" +
                               points + "</a:path></a:pathLst></a:custGeom>")) +
                 para));
    });
    add("docx-drawing-groups-nested-and-empty", "groups.docx", O::Opens, "", [=] {
        // Groups within groups as deep as a part may nest, spaces of no
        // size, members without a box or a picture that is not there.
        const int depth = 100;
        // The innermost content: one sound red ellipse, a picture whose relation does not exist,
        // and a shape with no properties.
        QByteArray inner = "<wps:wsp><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
                           "cx=\"10\" cy=\"10\"/></a:xfrm><a:prstGeom prst=\"ellipse\"/>"
                           "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></wps:spPr>"
                           "</wps:wsp><pic:pic><pic:blipFill><a:blip r:embed=\"rIdMissing\"/>"
                           "</pic:blipFill><pic:spPr><a:xfrm><a:ext cx=\"5\" cy=\"5\"/>"
                           "</a:xfrm></pic:spPr></pic:pic><wps:wsp/>";
        // Wraps the content in 100 groups. On odd levels the child extent width is 0, so mapping
        // child coordinates would divide by zero.
        for (int i = 0; i < depth; ++i)
            inner = "<wpg:grpSp><wpg:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"635\" "
                    "cy=\"635\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"" +
                    QByteArray(i % 2 ? "0" : "6350") +
                    "\" cy=\"6350\"/></a:xfrm>"
                    "</wpg:grpSpPr>" +
                    inner + "</wpg:grpSp>";
        // The outer group also has a zero child extent and no offset. A second drawing holds an
        // empty group.
        return hostileDocx(body(drawing("cx=\"914400\" cy=\"914400\"",
                                        "<wpg:wgp><wpg:grpSpPr><a:xfrm><a:chExt cx=\"0\" cy=\"0\"/>"
                                        "</a:xfrm></wpg:grpSpPr>" +
                                            inner + "</wpg:wgp>") +
                                drawing("cx=\"914400\" cy=\"914400\"", "<wpg:wgp/>") + para));
    });

    add("docx-drawing-diagrams-without-sound-parts", "diagrams.docx", O::Opens, "", [=] {
        // A diagram whose data is missing, one whose data names itself as
        // its drawing, one whose drawing is not XML and one whose drawing
        // has shapes without a box, empty groups and one sound shape.
        auto diagram = [=](const QByteArray &data) {
            return drawing("cx=\"914400\" cy=\"914400\"",
                           "<dgm:relIds xmlns:dgm=\"http://schemas.openxmlformats.org/"
                           "drawingml/2006/diagram\" r:dm=\"" +
                               data + "\"/>");
        };
        // Data-model template. Its %1 names the relation of the diagram's drawing part.
        const QByteArray ext =
            "<dgm:dataModel><dgm:extLst><a:ext><dsp:dataModelExt relId=\"%1\"/></a:ext>"
            "</dgm:extLst></dgm:dataModel>";
        QMap<QString, QByteArray> parts;
        parts.insert(QStringLiteral("word/document.xml"),
                     body(diagram("rIdNone") + diagram("rIdSelf") + diagram("rIdBroken") +
                          diagram("rIdNested") + para));
        // Assuming rels numbers relations from rId1 in list order, these become data1 as rId1,
        // data2 as rId2, drawing2 as rId3, data3 as rId4 and drawing3 as rId5.
        parts.insert(QStringLiteral("word/_rels/document.xml.rels"),
                     rels({{"diagramData", "data1.xml"},
                           {"diagramData", "data2.xml"},
                           {"diagramDrawing", "drawing2.xml"},
                           {"diagramData", "data3.xml"},
                           {"diagramDrawing", "drawing3.xml"}}));
        // The template is copied before replace, because replace changes the array in place. data1
        // names rId1, which is data1 itself.
        parts.insert(QStringLiteral("word/data1.xml"), QByteArray(ext).replace("%1", "rId1"));
        parts.insert(QStringLiteral("word/data2.xml"), QByteArray(ext).replace("%1", "rId3"));
        // Cut off mid-element, so this part is not well-formed XML.
        parts.insert(QStringLiteral("word/drawing2.xml"), "<dsp:drawing><dsp:spTree><dsp:sp>");
        parts.insert(QStringLiteral("word/data3.xml"), QByteArray(ext).replace("%1", "rId5"));
        // One shape with a negative width, an empty group, and one sound shape of 635000 EMU.
        parts.insert(QStringLiteral("word/drawing3.xml"),
                     "<dsp:drawing><dsp:spTree><dsp:sp><dsp:spPr><a:xfrm><a:ext cx=\"-1\"/>"
                     "</a:xfrm></dsp:spPr><dsp:txBody><a:p><a:r><a:t>x</a:t></a:r></a:p>"
                     "</dsp:txBody></dsp:sp><dsp:grpSp><dsp:grpSpPr/></dsp:grpSp><dsp:sp><dsp:spPr>"
                     "<a:xfrm><a:ext cx=\"635000\" cy=\"635000\"/></a:xfrm></dsp:spPr></dsp:sp>"
                     "</dsp:spTree>"
                     "</dsp:drawing>");
        // Swaps the readable placeholders for real ids. rId9 has no relation, rId1 leads to the
        // self-referring data, rId2 to data naming drawing2, which is not XML, and rId4 to data
        // naming drawing3.
        QByteArray document = parts.value(QStringLiteral("word/document.xml"));
        document.replace("rIdNone", "rId9")
            .replace("rIdSelf", "rId1")
            .replace("rIdBroken", "rId2")
            .replace("rIdNested", "rId4");
        parts.insert(QStringLiteral("word/document.xml"), document);
        return package(parts);
    });

    add("docx-drawing-charts-with-absurd-values", "charts.docx", O::Opens, "", [=] {
        // Embeds a chart by relation id.
        auto chart = [=](const char *rel) {
            return drawing("cx=\"914400\" cy=\"914400\"",
                           "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/"
                           "chart\" r:id=\"" +
                               QByteArray(rel) + "\"/>");
        };
        // Values past any scale, counts and indexes out of range, a
        // scatter without x values, a pie of nothing, a part that is not
        // XML and one that is missing.
        const QByteArray values =
            "<c:val><c:numRef><c:numCache><c:ptCount val=\"2000000000\"/><c:pt "
            "idx=\"-5\"><c:v>1</c:v></c:pt><c:pt idx=\"0\"><c:v>1e308</c:v></c:pt><c:pt "
            "idx=\"1\"><c:v>-1e308</c:v></c:pt><c:pt idx=\"2\"><c:v>nan</c:v></c:pt><c:pt "
            "idx=\"99999999\"><c:v>3</c:v></c:pt></c:numCache></c:numRef></c:val>";
        // The same value list as a series. It is reused across chart types, including the scatter,
        // which has no x values.
        const QByteArray series = "<c:ser>" + values + "</c:ser>";
        // n(5000) bar series stacked to percentages, a scatter, a pie whose only value is
        // negative, and a value axis whose minimum is above its maximum.
        const QByteArray plots =
            "<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"percentStacked\"/>" +
            series.repeated(n(5000)) + "</c:barChart><c:scatterChart>" + series +
            "</c:scatterChart><c:pieChart><c:ser><c:val><c:numLit><c:pt idx=\"0\"><c:v>-1"
            "</c:v></c:pt></c:numLit></c:val></c:ser></c:pieChart><c:valAx><c:scaling><c:min "
            "val=\"5\"/><c:max val=\"-5\"/></c:scaling></c:valAx>";
        QMap<QString, QByteArray> parts;
        parts.insert(QStringLiteral("word/document.xml"),
                     body(chart("rId1") + chart("rId2") + chart("rId3") + chart("rId9") + para));
        // Three chart parts, while the document refers to rId9 as well, which has no relation.
        parts.insert(QStringLiteral("word/_rels/document.xml.rels"),
                     rels({{"chart", "c1.xml"}, {"chart", "c2.xml"}, {"chart", "c3.xml"}}));
        const QByteArray space =
            "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
            "<c:chart><c:title/><c:legend/><c:plotArea>";
        parts.insert(QStringLiteral("word/c1.xml"),
                     space + plots + "</c:plotArea></c:chart></c:chartSpace>");
        // c2 stops inside an open series, so it is not XML.
        parts.insert(QStringLiteral("word/c2.xml"), space + "<c:barChart><c:ser>");
        // A doughnut with a hole size of 0, reusing the series of absurd values.
        parts.insert(QStringLiteral("word/c3.xml"),
                     space + "<c:doughnutChart><c:holeSize val=\"0\"/>" + series +
                         "</c:doughnutChart></c:plotArea></c:chart></c:chartSpace>");
        return package(parts);
    });

    // ---- text
    add("txt-utf16le-without-mark", "utf16.txt", O::Opens, "", [] {
        // Non-ASCII letters, so the encoding cannot be mistaken for Latin-1.
        const QString text = QStringLiteral("Příliš žluťoučký kůň\nsecond line\n");
        // Writes the QString's 16-bit units as they lie in memory, with no byte order mark, so the
        // reader has to detect the encoding from the content.
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    });
    add("binary-no-format", "noise.bin", O::Refused, "no format this program reads", [] {
        // 4096 random bytes from a fixed seed. The .bin extension points to no format, so both
        // content and name leave the reader with nothing to match.
        QByteArray bytes(4096, '\0');
        QRandomGenerator random(7);
        for (char &c : bytes)
            c = char(random.bounded(256));
        return bytes;
    });

    // ---- the damage every package reader meets
    const QByteArray good = hostileDocx(body(para));
    add("docx-truncated-zip", "truncated.docx", O::Refused, "ZIP",
        [=] { return good.left(good.size() / 2); });
    add("docx-bad-crc", "crc.docx", O::Refused, "damaged", [] {
        // Random words deflate to data of their size; one byte of the main
        // part's data changed.
        QRandomGenerator random(3);
        // Every seventh character, starting with the first, is a space; the rest are random
        // letters. The text barely compresses, so the deflated data is roughly as long as the text
        // and has room for a byte 2000 positions in.
        QByteArray words;
        for (int i = 0; i < 20000; ++i)
            words += i % 7 ? char('a' + random.bounded(26)) : ' ';
        QByteArray bytes = hostileDocx(body("<w:p><w:r><w:t>" + words + "</w:t></w:r></w:p>"));
        const QByteArray name = "word/document.xml";
        // The name also appears in the content types and in the central directory. Only an
        // occurrence preceded 30 bytes earlier by a local file header signature marks the part's
        // own header, since that header's fixed part is 30 bytes.
        for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
            if (at >= 30 && bytes.mid(at - 30, 4) == "PK\x03\x04") {
                // Flips bits in one byte of the compressed data, 2000 bytes past the name, which
                // assumes the header's extra field is empty. The stored checksum then no longer
                // matches.
                bytes[at + name.size() + 2000] = char(bytes[at + name.size() + 2000] ^ 0x55);
                break;
            }
        }
        return bytes;
    });
    add("docx-missing-document-part", "missing.docx", O::Refused, "is missing", [] {
        // A package with no word/document.xml at all.
        return package({{QStringLiteral("word/other.xml"), body("")}});
    });
    add("docx-broken-xml", "broken.docx", O::Refused, "line 1",
        [] { return hostileDocx(body("<w:p><w:r><w:t>open</w:r></w:p>")); });
    add("docx-entity-expansion", "entities.docx", O::Refused, "document type declarations", [] {
        // A document type declaration with entities that expand tenfold at each level. The message
        // shows that such declarations are refused as a whole instead of being expanded.
        return hostileDocx("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">"
                           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
                           body("<w:p><w:r><w:t>&b;</w:t></w:r></w:p>"));
    });
    add("docx-deep-nesting", "deep.docx", O::Refused, "nested more than", [] {
        // 100000 nested paragraphs, not scaled, so the depth limit is reached at every scale.
        return hostileDocx(
            body(QByteArray("<w:p>").repeated(100000) + QByteArray("</w:p>").repeated(100000)));
    });
    add("rtf-deep-groups", "groups.rtf", O::Refused, "groups nest deeper", [] {
        // 100000 nested RTF groups, likewise not scaled.
        return "{\\rtf1 " + QByteArray("{").repeated(100000) + "x" +
               QByteArray("}").repeated(100000) + "}";
    });
    // ---- encrypted packages: spun for ever, cut short, holding no package
    add("docx-encrypted-spin-count-absurd", "spin.docx", O::Refused,
        "encryption description is damaged", [] {
            // A password key encryptor that asks for two billion hash iterations. The expected
            // message shows the description is rejected as damaged, not run.
            const QByteArray xml =
                "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
                "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                "<keyData saltValue=\"AAAAAAAAAAAAAAAAAAAAAA==\" hashAlgorithm=\"SHA512\" "
                "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" blockSize=\"16\" "
                "keyBits=\"256\"/><keyEncryptors><keyEncryptor><p:encryptedKey "
                "spinCount=\"2000000000\" saltValue=\"AAAAAAAAAAAAAAAAAAAAAA==\" "
                "hashAlgorithm=\"SHA512\" cipherAlgorithm=\"AES\" "
                "cipherChaining=\"ChainingModeCBC\" keyBits=\"256\"/></keyEncryptor>"
                "</keyEncryptors></encryption>";
            // A compound file holding the two streams of an encrypted package: the header bytes
            // and XML as the encryption description, and 64 zero bytes as the package.
            return formats::CompoundFile::make(
                {{QStringLiteral("EncryptionInfo"),
                  QByteArrayLiteral("\x04\x00\x04\x00\x40\x00\x00\x00") + xml},
                 {QStringLiteral("EncryptedPackage"), QByteArray(64, '\0')}});
        });
    // Encrypts content with the default password, so the reader can decrypt it without being asked
    // for one.
    const auto encrypted = [](const QByteArray &content) {
        return formats::PackageEncryption::encrypt(content,
                                                   formats::PackageEncryption::defaultPassword());
    };
    add("docx-encrypted-cut-short", "short.docx", O::Refused, "damaged", [=] {
        // 2000 paragraphs give enough encrypted data that cutting it in half removes a substantial
        // part.
        const QByteArray whole = encrypted(hostileDocx(body(para.repeated(2000))));
        return whole.left(whole.size() / 2);
    });
    add("docx-encrypted-no-package", "nozip.docx", O::Refused, "ZIP",
        [=] { return encrypted("plain words, no package"); });
    // ---- found by fuzzing, each in tests/formats/data under its name
    // A colspan made every row of its table 218 030 columns wide.
    add("html-colspan-widens-every-row", "html-colspan-widens-every-row.html", O::Opens, "",
        [] { return dataFile("html-colspan-widens-every-row.html"); });
    // The same in a tag left open at the end of the page, which Qt still reads.
    add("html-colspan-in-unfinished-tag", "html-colspan-in-unfinished-tag.html", O::Opens, "",
        [] { return dataFile("html-colspan-in-unfinished-tag.html"); });
    // Fixtures are listed in the order they were added, and no bytes are generated until a caller
    // invokes an entry's generator.
    return files;
}

} // namespace fixtures
