/*
 * Tests the DOCX writer by reading a hand-built package that exercises many features, saving it,
 * reading the result back and comparing the two in-memory models property by property. The helpers
 * in the anonymous namespace build each XML part as a byte string and assemble them with the
 * fixtures' package function. The comparison helpers walk stories, tables, styles, lists, fields,
 * floating objects, revisions, comments, bookmarks, permissions and settings, and name the
 * differing format property ids when a check fails. Other slots save documents built through the
 * editing interface, pull single parts out of the saved zip to check exact XML fragments, and
 * check plain-text export.
 */
#include "formats/DocumentFile.h"
#include "formats/PlainTextExport.h"
#include "formats/docx/ZipReader.h"

#include "DocxFixtures.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include "ModelProbes.h"
#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace richedit;
using namespace formats;
using namespace fixtures;
using namespace Qt::Literals::StringLiterals;

namespace {

// Namespace declarations for the drawing vocabularies. They are appended after W to the document
// part's root element, so the wp, a, pic, wps, wpg, mc and v prefixes used by the anchors, shapes,
// groups, compatibility choices and VML fallbacks below resolve.
const QByteArray Drawing =
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
    "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// The styles part. Document defaults are Arial at 22 half-points (11 pt) with 120 twips after each
// paragraph. The heading style's id berschrift1 differs from its name "heading 1", and
// writtenParts expects it written back as Heading1, with its linked character style H1Char as
// Heading1Char. Listed carries list 8 and a 900 twip indent. The Grid table style bands rows two
// at a time and gives its first row bold white text, a repeating heading row, a double bottom
// border and shading.
QByteArray stylesPart()
{
    return QByteArray("<w:styles ") + W +
           "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz "
           "w:val=\"22\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"120\" "
           "w:line=\"276\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
           "w:val=\"Normal\"/></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"berschrift1\"><w:name w:val=\"heading 1\"/>"
           "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:link w:val=\"H1Char\"/>"
           "<w:uiPriority w:val=\"9\"/><w:unhideWhenUsed/><w:qFormat/>"
           "<w:pPr><w:keepNext/><w:spacing w:before=\"240\"/><w:outlineLvl w:val=\"0\"/></w:pPr>"
           "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
           "<w:style w:type=\"character\" w:styleId=\"H1Char\"><w:name w:val=\"Heading 1 "
           "Char\"/><w:link w:val=\"berschrift1\"/><w:rPr><w:b/></w:rPr></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Listed\"><w:name w:val=\"Listed\"/>"
           "<w:basedOn w:val=\"Normal\"/><w:pPr><w:numPr><w:numId w:val=\"8\"/></w:numPr>"
           "<w:ind w:left=\"900\"/></w:pPr></w:style>"
           "<w:style w:type=\"character\" w:styleId=\"Red\"><w:name w:val=\"Red\"/><w:rPr><w:color "
           "w:val=\"FF0000\"/></w:rPr></w:style>"
           "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Table Grid\"/><w:tblPr>"
           "<w:tblStyleRowBandSize w:val=\"2\"/><w:tblBorders><w:top w:val=\"single\" "
           "w:sz=\"4\"/><w:insideH w:val=\"single\" w:sz=\"4\"/></w:tblBorders></w:tblPr>"
           "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/><w:color w:val=\"FFFFFF\"/></w:rPr>"
           "<w:trPr><w:tblHeader/></w:trPr><w:tcPr><w:tcBorders><w:bottom w:val=\"double\" "
           "w:sz=\"8\" w:color=\"4472C4\"/>"
           "</w:tcBorders><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"4472C4\"/></w:tcPr>"
           "</w:tblStylePr><w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd w:val=\"clear\" "
           "w:color=\"auto\" w:fill=\"D9E2F3\"/></w:tcPr></w:tblStylePr></w:style></w:styles>";
}

// The numbering part, holding two abstract lists. Abstract 3 has a decimal first level and a
// lower-letter second level that restarts after level 1, is followed by a space, is right-aligned
// and has a bold label. Abstract 4 is a single-level bullet in the Symbol font. Instance 7
// overrides level 0 to start at 4 and replaces level 2 with upper Roman. Instance 8 uses abstract
// 4 unchanged. compareDocuments checks every level as resolved through these overrides.
QByteArray numberingPart()
{
    return QByteArray("<w:numbering ") + W +
           "><w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
           "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"720\" "
           "w:hanging=\"360\"/></w:pPr></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt "
           "w:val=\"lowerLetter\"/><w:lvlRestart w:val=\"1\"/><w:suff w:val=\"space\"/><w:lvlText "
           "w:val=\"%1.%2)\"/><w:lvlJc w:val=\"right\"/><w:pPr><w:ind w:left=\"1440\" "
           "w:hanging=\"360\"/></w:pPr><w:rPr><w:b/></w:rPr></w:lvl></w:abstractNum>"
           "<w:abstractNum w:abstractNumId=\"4\"><w:multiLevelType w:val=\"singleLevel\"/><w:lvl "
           "w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText "
           "w:val=\"\xEF\x82\xB7\"/><w:pPr><w:ind "
           "w:left=\"360\" w:hanging=\"360\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Symbol\"/></w:rPr>"
           "</w:lvl></w:abstractNum>"
           "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/><w:lvlOverride w:ilvl=\"0\">"
           "<w:startOverride w:val=\"4\"/></w:lvlOverride><w:lvlOverride w:ilvl=\"2\"><w:lvl "
           "w:ilvl=\"2\"><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%3\"/></w:lvl>"
           "</w:lvlOverride></w:num><w:num w:numId=\"8\"><w:abstractNumId w:val=\"4\"/></w:num>"
           "</w:numbering>";
}

// One text run with its spaces preserved. The rPr wrapper is emitted only when properties is
// non-empty, so run("x") yields a bare run holding one w:t element.
QByteArray run(const QByteArray &text, const QByteArray &properties = QByteArray())
{
    return "<w:r>" + (properties.isEmpty() ? QByteArray() : "<w:rPr>" + properties + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// A paragraph in a frame placed from the page.
QByteArray framed(const QByteArray &text)
{
    // The frame is 2000 by 900 twips, exact height, placed from the page at x 1800 and from the
    // text vertically. roundTripKeepsTheModel expects this as size (2000, 900), a page-relative
    // offset of 1800 and no growth with text. Two calls in a row read as one shared frame holding
    // both paragraphs.
    return "<w:p><w:pPr><w:framePr w:w=\"2000\" w:h=\"900\" w:hRule=\"exact\" "
           "w:hSpace=\"180\" w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"page\" "
           "w:x=\"1800\" w:y=\"300\"/></w:pPr>" +
           run(text) + "</w:p>";
}

// A paragraph in a box shared with its neighbours like it.
QByteArray boxed(const QByteArray &text)
{
    // Top, left, bottom and between borders. The between border is what joins neighbouring boxed
    // paragraphs into one box. writtenParts counts this top-and-left prefix twice in the saved
    // part, once for each boxed paragraph.
    return "<w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"8\" w:space=\"4\" "
           "w:color=\"FF0000\"/><w:left w:val=\"dotted\" w:sz=\"4\" w:space=\"4\" "
           "w:color=\"auto\"/><w:bottom w:val=\"double\" w:sz=\"12\" w:space=\"1\" "
           "w:color=\"auto\"/><w:between w:val=\"single\" w:sz=\"4\" w:space=\"1\" "
           "w:color=\"auto\"/></w:pBdr></w:pPr>" +
           run(text) + "</w:p>";
}

// A run holding one field character. The type is begin, separate or end.
QByteArray fieldChar(const QByteArray &type)
{
    return "<w:r><w:fldChar w:fldCharType=\"" + type + "\"/></w:r>";
}

// A complete complex field: begin, the instruction run, separate, the result as an ordinary run,
// then end. Because begin and end marks pair up, one complexField spliced between another field's
// separate and end nests inside it, as the table of contents in documentPart does.
QByteArray complexField(const QByteArray &instruction, const QByteArray &result)
{
    return fieldChar("begin") + "<w:r><w:instrText xml:space=\"preserve\">" + instruction +
           "</w:instrText></w:r>" + fieldChar("separate") + run(result) + fieldChar("end");
}

// Wraps a graphic in an anchored drawing. Every anchor shares fixed distances (63500 EMU on top,
// 114300 EMU left and right, that is 100 and 180 twips at 635 EMU per twip), overlap disallowed,
// layout in cell, and the same drawing id, name and description. attributes adds the stacking
// height and the behind-text flag; inner supplies position, extent and wrap.
QByteArray anchor(const QByteArray &attributes, const QByteArray &inner, const QByteArray &graphic)
{
    return "<w:drawing><wp:anchor distT=\"63500\" distB=\"0\" distL=\"114300\" "
           "distR=\"114300\" simplePos=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"0\" " +
           attributes + "><wp:simplePos x=\"0\" y=\"0\"/>" + inner +
           "<wp:docPr id=\"9\" name=\"Thing\" descr=\"About it\"/><a:graphic>" + graphic +
           "</a:graphic></wp:anchor></w:drawing>";
}

// A picture graphic whose blip embeds relationship rIdImg, the package's one PNG. The inline
// picture, the anchored picture and the group's picture all refer to it.
const QByteArray PictureGraphic =
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
    "<pic:blipFill><a:blip r:embed=\"rIdImg\"/></pic:blipFill></pic:pic></a:graphicData>";

// A picture inserted and linked: its copy shows, its link is kept.
const QByteArray LinkedGraphic =
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
    "<pic:blipFill><a:blip r:embed=\"rIdImg\" r:link=\"rIdLinked\"/></pic:blipFill></pic:pic>"
    "</a:graphicData>";

// Only the opening of a shape's graphicData. Each caller appends the shape and closes the element
// itself.
const QByteArray ShapeUri =
    "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">";

// A theme, kept as it came: charts take their automatic colours from it.
const QByteArray ThemePart =
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\">"
    "<a:themeElements><a:clrScheme name=\"C\"><a:accent1><a:srgbClr val=\"4472C4\"/>"
    "</a:accent1></a:clrScheme></a:themeElements></a:theme>";

// A chart part that refers to its workbook.
const QByteArray ChartPart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart>"
    "<c:plotArea><c:pieChart><c:ser><c:spPr><a:solidFill><a:schemeClr val=\"accent1\">"
    "<a:lumMod val=\"50000\"/></a:schemeClr></a:solidFill></c:spPr><c:val><c:numLit><c:ptCount "
    "val=\"2\"/><c:pt idx=\"0\">"
    "<c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>3</c:v></c:pt></c:numLit></c:val></c:ser>"
    "</c:pieChart></c:plotArea></c:chart><c:externalData r:id=\"rIdBook\"/></c:chartSpace>";

// Drawn shapes: a preset with adjust values, a gradient, a dashed outline
// with arrow heads, turned and mirrored, with centred text; a geometry of
// its own; a group with a shape, a picture and a group of a line.
QByteArray shapes()
{
    // One position shared by every shape: zero offsets from the column and the paragraph. The
    // shapes therefore differ only in extent, stacking height and content.
    const QByteArray placed = "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset>"
                              "</wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
                              "<wp:posOffset>0</wp:posOffset></wp:positionV>";
    // The star has stacking height 8, which the test uses to find it by z order. Its xfrm turns it
    // by 2700000 sixty-thousandths of a degree (45 degrees) and mirrors it horizontally. Its
    // gradient lists the stop at 100000 before the stop at 0, yet the test expects the 0 stop in
    // gradient[0]. Its 25400 EMU outline is 40 twips. It has a Choice but no Fallback.
    const QByteArray star =
        anchor("relativeHeight=\"8\" behindDoc=\"0\"",
               placed + "<wp:extent cx=\"1270000\" cy=\"635000\"/><wp:wrapNone/>",
               ShapeUri +
                   "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm rot=\"2700000\" flipH=\"1\">"
                   "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/></a:xfrm>"
                   "<a:prstGeom prst=\"star5\"><a:avLst><a:gd name=\"adj\" fmla=\"val 30000\"/>"
                   "</a:avLst></a:prstGeom><a:gradFill><a:gsLst><a:gs pos=\"100000\">"
                   "<a:srgbClr val=\"0000FF\"/></a:gs><a:gs pos=\"0\"><a:srgbClr "
                   "val=\"4080C0\"><a:lumMod val=\"50000\"/></a:srgbClr></a:gs></a:gsLst>"
                   "<a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill><a:ln w=\"25400\">"
                   "<a:solidFill><a:srgbClr val=\"00FF00\"><a:alpha val=\"50000\"/></a:srgbClr>"
                   "</a:solidFill><a:prstDash val=\"dashDot\"/><a:headEnd type=\"oval\"/>"
                   "<a:tailEnd type=\"triangle\" w=\"lg\" len=\"sm\"/></a:ln></wps:spPr>"
                   "<wps:txbx><w:txbxContent><w:p>" +
                   run("star text") +
                   "</w:p></w:txbxContent></wps:txbx><wps:bodyPr anchor=\"ctr\"/></wps:wsp>"
                   "</a:graphicData>");
    // A custom geometry behind the text, at stacking height 9. It has one path of five commands
    // (move, line, arc, cubic Bézier, close) with a darkened fill, a guide computed from the
    // adjust value, and a text rectangle. Its spPr sets a fill but no outline. The style's lnRef
    // colour 112233 therefore supplies the outline, while the direct FF8800 wins over the fillRef
    // colour.
    const QByteArray custom = anchor(
        "relativeHeight=\"9\" behindDoc=\"1\"",
        placed + "<wp:extent cx=\"635000\" cy=\"635000\"/><wp:wrapNone/>",
        ShapeUri + "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:custGeom><a:avLst><a:gd name=\"a\" "
                   "fmla=\"val 20000\"/></a:avLst><a:gdLst><a:gd name=\"x1\" "
                   "fmla=\"*/ w a 100000\"/></a:gdLst><a:rect l=\"x1\" t=\"t\" r=\"r\" "
                   "b=\"b\"/><a:pathLst><a:path w=\"100\" h=\"100\" fill=\"darken\">"
                   "<a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"100\" "
                   "y=\"50\"/></a:lnTo><a:arcTo wR=\"50\" hR=\"50\" stAng=\"0\" "
                   "swAng=\"5400000\"/><a:cubicBezTo><a:pt x=\"10\" y=\"10\"/><a:pt x=\"20\" "
                   "y=\"20\"/><a:pt x=\"0\" y=\"100\"/></a:cubicBezTo><a:close/></a:path>"
                   "</a:pathLst></a:custGeom><a:solidFill><a:srgbClr val=\"FF8800\"/>"
                   "</a:solidFill></wps:spPr><wps:style><a:lnRef idx=\"1\"><a:srgbClr "
                   "val=\"112233\"/></a:lnRef><a:fillRef idx=\"1\"><a:srgbClr "
                   "val=\"445566\"/></a:fillRef></wps:style><wps:bodyPr/></wps:wsp>"
                   "</a:graphicData>");
    // A group at height 10. Its child space, offset (635000, 0) and extent 3810000 by 2540000 EMU,
    // reads as QRect(1000, 0, 6000, 4000) in twips. Children keep child coordinates, so the
    // ellipse's frame becomes (1000, 0, 2000, 2000). The members are an outline-less red ellipse,
    // a vertically flipped picture, and a nested group with its own child space holding one
    // connector that ends in a stealth arrow.
    const QByteArray group =
        anchor("relativeHeight=\"10\" behindDoc=\"0\"",
               placed + "<wp:extent cx=\"1905000\" cy=\"1270000\"/><wp:wrapNone/>",
               "<a:graphicData "
               "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\">"
               "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
               "<a:ext cx=\"1905000\" cy=\"1270000\"/><a:chOff x=\"635000\" y=\"0\"/>"
               "<a:chExt cx=\"3810000\" cy=\"2540000\"/></a:xfrm></wpg:grpSpPr>"
               "<wps:wsp><wps:cNvPr id=\"3\" name=\"Oval\"/><wps:cNvSpPr/><wps:spPr><a:xfrm>"
               "<a:off x=\"635000\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"1270000\"/></a:xfrm>"
               "<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr "
               "val=\"FF0000\"/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr><wps:bodyPr/>"
               "</wps:wsp><pic:pic><pic:nvPicPr><pic:cNvPr id=\"4\" name=\"Pic\"/>"
               "<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdImg\"/>"
               "</pic:blipFill><pic:spPr><a:xfrm flipV=\"1\"><a:off x=\"2540000\" y=\"0\"/>"
               "<a:ext cx=\"1270000\" cy=\"1270000\"/></a:xfrm><a:prstGeom prst=\"rect\"/>"
               "</pic:spPr></pic:pic><wpg:grpSp><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm>"
               "<a:off x=\"635000\" y=\"1270000\"/><a:ext cx=\"3810000\" cy=\"1270000\"/>"
               "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"635000\" cy=\"635000\"/>"
               "</a:xfrm></wpg:grpSpPr><wps:wsp><wps:cNvCnPr/><wps:spPr><a:xfrm><a:off x=\"0\" "
               "y=\"0\"/><a:ext cx=\"635000\" cy=\"635000\"/></a:xfrm><a:prstGeom "
               "prst=\"straightConnector1\"><a:avLst/></a:prstGeom><a:ln w=\"12700\">"
               "<a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:tailEnd "
               "type=\"stealth\"/></a:ln></wps:spPr><wps:bodyPr/></wps:wsp></wpg:grpSp>"
               "</wpg:wgp></a:graphicData>");
    // A chart at height 11 that refers to chart1.xml through rIdChart. compareDrawings checks that
    // its part and related parts survive the round trip, and writtenParts checks the chart bytes
    // as written.
    const QByteArray chart =
        anchor("relativeHeight=\"11\" behindDoc=\"0\"",
               placed + "<wp:extent cx=\"1905000\" cy=\"1270000\"/><wp:wrapNone/>",
               "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
               "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
               "r:id=\"rIdChart\"/></a:graphicData>");
    // One paragraph holds all four drawings and then visible text, so every drawing is anchored in
    // the paragraph "shapes here".
    return "<w:p><w:r>" + chart + "</w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" +
           star + "</mc:Choice></mc:AlternateContent></w:r><w:r>" + custom + "</w:r><w:r>" + group +
           "</w:r>" + run("shapes here") + "</w:p>";
}

QByteArray documentPart()
{
    // A text box given both a DrawingML Choice and a VML Fallback with the same text; writtenParts
    // expects both branches in the saved part. It sits 127000 EMU (200 twips) from the page's left
    // edge and at the bottom of the margin, with square wrap on the left. bodyPr sets a zero left
    // inset and a 45720 EMU top inset. With the DrawingML defaults of 91440 and 45720 for the
    // others, the insets read as QMargins(0, 72, 144, 72) twips.
    const QByteArray textBox =
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" +
        anchor("relativeHeight=\"7\" behindDoc=\"0\"",
               "<wp:positionH relativeFrom=\"page\"><wp:posOffset>127000</wp:posOffset>"
               "</wp:positionH><wp:positionV relativeFrom=\"margin\"><wp:align>bottom</wp:align>"
               "</wp:positionV><wp:extent cx=\"1270000\" cy=\"635000\"/><wp:wrapSquare "
               "wrapText=\"left\"/>",
               "<a:graphicData "
               "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
               "<wps:wsp><wps:spPr><a:solidFill><a:srgbClr val=\"DDEEFF\"/></a:solidFill><a:ln "
               "w=\"12700\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln>"
               "</wps:spPr><wps:txbx><w:txbxContent><w:p>" +
                   run("box text", "<w:i/>") +
                   "</w:p></w:txbxContent></wps:txbx><wps:bodyPr lIns=\"0\" tIns=\"45720\">"
                   "<a:spAutoFit/></wps:bodyPr></wps:wsp></a:graphicData>") +
        "</mc:Choice><mc:Fallback><w:pict><v:rect><v:textbox><w:txbxContent><w:p>" +
        run("box text") +
        "</w:p></w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r>";
    // A table in the Grid style: 9000 twips wide, centred, fixed layout, a look showing the first
    // row and no vertical bands, and grid columns of 3000, 2000 and 4000. Row 1 is an unsplittable
    // repeating heading row whose first cell spans two columns and whose last starts a vertical
    // merge. Row 2 has an exact height, a red double top border on A2, a nested table in B2
    // followed by an empty paragraph closing that cell, and the merge's continuation.
    const QByteArray table =
        "<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/><w:tblW w:w=\"9000\" w:type=\"dxa\"/><w:jc "
        "w:val=\"center\"/><w:tblLayout w:type=\"fixed\"/><w:tblLook w:val=\"0000\" "
        "w:firstRow=\"1\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid><w:gridCol "
        "w:w=\"3000\"/><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"4000\"/></w:tblGrid>"
        "<w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"400\"/><w:tblHeader/></w:trPr>"
        "<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:shd w:val=\"clear\" "
        "w:fill=\"FFFF00\"/></w:tcPr><w:p>" +
        run("A1") +
        "</w:p></w:tc><w:tc><w:tcPr><w:vMerge w:val=\"restart\"/><w:vAlign "
        "w:val=\"center\"/><w:tcMar><w:left w:w=\"200\" w:type=\"dxa\"/></w:tcMar></w:tcPr><w:p>" +
        run("C1") +
        "</w:p></w:tc></w:tr>"
        "<w:tr><w:trPr><w:trHeight w:val=\"500\" w:hRule=\"exact\"/></w:trPr><w:tc><w:tcPr>"
        "<w:tcBorders><w:top w:val=\"double\" w:sz=\"12\" w:color=\"FF0000\"/></w:tcBorders>"
        "</w:tcPr><w:p>" +
        run("A2") + "</w:p></w:tc><w:tc><w:p>" + run("B2") +
        "</w:p><w:tbl><w:tblGrid><w:gridCol w:w=\"900\"/></w:tblGrid><w:tr><w:tc><w:p>" +
        run("nested") +
        "</w:p></w:tc></w:tr></w:tbl><w:p/></w:tc><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/>"
        "</w:tc></w:tr>"
        // Content controls may wrap whole rows and single cells.
        "<w:sdt><w:sdtPr><w:alias w:val=\"Row\"/></w:sdtPr><w:sdtContent><w:tr><w:sdt>"
        "<w:sdtContent><w:tc><w:p>" +
        run("A3") + "</w:p></w:tc></w:sdtContent></w:sdt><w:tc><w:p>" + run("B3") +
        "</w:p></w:tc><w:tc><w:p>" + run("C3") +
        "</w:p></w:tc></w:tr></w:sdtContent></w:sdt></w:tbl>";
    // The body, in order: a heading with a bookmark and a linked-style run, a paragraph of direct
    // formatting and special characters, list items, fields, notes, breaks, auto spacing,
    // revisions, a table of contents, an empty paragraph, frames, a floating table, a drop cap,
    // boxes, comments, complex-script text, pictures, a text box, a watermark, the shapes and the
    // table. The paragraph carrying a sectPr ends the first section: continuous, a negative top
    // margin, page borders, line numbers, unequal columns and a title page. The body-level sectPr
    // describes the second: landscape, Roman page numbers from 5, three columns, a line grid.
    return QByteArray("<w:document ") + W + " " + Drawing +
           "><w:background w:color=\"FFEEDD\"/><w:body>"
           "<w:p><w:pPr><w:pStyle w:val=\"berschrift1\"/></w:pPr><w:bookmarkStart w:id=\"0\" "
           "w:name=\"top\"/>" +
           run("Title") + "<w:bookmarkEnd w:id=\"0\"/>" +
           run(" styled", "<w:rStyle w:val=\"H1Char\"/><w:i/>") +
           "</w:p>"
           "<w:p><w:pPr><w:keepLines/><w:tabs><w:tab w:val=\"center\" w:pos=\"2000\"/><w:tab "
           "w:val=\"right\" w:pos=\"4000\"/></w:tabs><w:snapToGrid w:val=\"0\"/><w:spacing "
           "w:before=\"60\" w:after=\"80\" "
           "w:line=\"360\" w:lineRule=\"auto\"/><w:ind w:left=\"300\" w:right=\"200\" "
           "w:firstLine=\"100\"/><w:jc w:val=\"center\"/></w:pPr>" +
           run("plain ") +
           run("fmt", "<w:rFonts w:ascii=\"Courier New\"/><w:b/><w:i/><w:color "
                      "w:val=\"00FF00\"/><w:sz w:val=\"28\"/><w:u w:val=\"single\"/>") +
           run("red", "<w:rStyle w:val=\"Red\"/>") + run("hi", "<w:highlight w:val=\"yellow\"/>") +
           run("shade", "<w:shd w:val=\"clear\" w:fill=\"ABCDEF\"/>") +
           run("sup", "<w:vertAlign w:val=\"superscript\"/>") +
           run("caps", "<w:caps/><w:strike/><w:spacing w:val=\"30\"/>") +
           "<w:r><w:tab/><w:t>a</w:t><w:br/><w:t>b</w:t><w:noBreakHyphen/></w:r></w:p>"
           "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"7\"/></w:numPr></w:pPr>" +
           run("item") +
           "</w:p>"
           "<w:p><w:pPr><w:pStyle w:val=\"Listed\"/><w:spacing w:line=\"300\" "
           "w:lineRule=\"exact\"/></w:pPr>" +
           run("bullet") +
           "</w:p>"
           "<w:p><w:pPr><w:pStyle w:val=\"Listed\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr>"
           "</w:pPr>" +
           run("not listed") + "</w:p><w:p>" + run("Page ") + complexField(" PAGE ", "7") +
           run(" of ") + "<w:fldSimple w:instr=\" NUMPAGES \">" + run("9") + "</w:fldSimple>" +
           run(" ") + complexField(" HYPERLINK \"https://example.com/\" ", "link") +
           "<w:permStart w:id=\"5\" w:edGrp=\"everyone\"/><w:hyperlink r:id=\"rIdL\">" +
           run("site") + "</w:hyperlink><w:hyperlink w:anchor=\"top\">" + run("back") +
           "</w:hyperlink><w:permEnd w:id=\"5\"/></w:p>"
           "<w:p>" +
           run("noted") + "<w:r><w:footnoteReference w:id=\"2\"/></w:r>" + run(" and ") +
           "<w:r><w:endnoteReference w:id=\"1\"/></w:r><w:r><w:footnoteReference "
           "w:customMarkFollows=\"1\" w:id=\"3\"/><w:t>*</w:t></w:r></w:p>"
           "<w:p>" +
           run("before") + "<w:r><w:br w:type=\"page\"/></w:r>" + run("after page") +
           "<w:r><w:br w:type=\"column\"/></w:r>" + run("after column") + "</w:p><w:p>" +
           "<w:pPr><w:spacing w:before=\"100\" w:beforeAutospacing=\"1\" w:after=\"100\" "
           "w:afterAutospacing=\"1\"/></w:pPr>" +
           run("auto spaced") + "</w:p><w:p>" +
           // A break that ends its paragraph starts the next one on the new page.
           run("ends in a break") + "<w:r><w:br w:type=\"page\"/></w:r></w:p><w:p>" +
           run("on the next page") + "</w:p><w:p>" + run("kept ") +
           "<w:ins w:id=\"20\" w:author=\"Ann\" w:date=\"2024-03-01T10:00:00Z\">" +
           run("added", "<w:i/>") +
           "</w:ins><w:moveFrom w:id=\"21\" w:author=\"Bob\"><w:r><w:tab/><w:delText "
           "xml:space=\"preserve\">moved away</w:delText></w:r></w:moveFrom></w:p>"
           // A table of contents: linked entries with page references
           // nested in the one field, which goes on over both paragraphs.
           "<w:p>" +
           fieldChar("begin") +
           "<w:r><w:instrText xml:space=\"preserve\"> TOC \\o \"1-3\" \\h </w:instrText></w:r>" +
           fieldChar("separate") + "<w:hyperlink w:anchor=\"_Toc1\">" + run("One\t") +
           complexField(" PAGEREF _Toc1 \\h ", "1") + "</w:hyperlink></w:p><w:p>" +
           "<w:hyperlink w:anchor=\"_Toc2\">" + run("Two\t") +
           complexField(" PAGEREF _Toc2 \\h ", "2") + "</w:hyperlink>" + fieldChar("end") +
           "</w:p>"
           // An empty paragraph is as high as its mark's own small font.
           "<w:p><w:pPr><w:rPr><w:rStyle w:val=\"Red\"/><w:b/><w:sz w:val=\"8\"/></w:rPr>"
           "</w:pPr></w:p>" +
           framed("framed one") + framed("framed two") +
           // A table placed at the foot of the margin area, text around it.
           "<w:tbl><w:tblPr><w:tblpPr w:leftFromText=\"187\" w:rightFromText=\"187\" "
           "w:horzAnchor=\"margin\" w:tblpXSpec=\"center\" w:tblpYSpec=\"bottom\"/>"
           "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2500\"/><w:gridCol w:w=\"1500\"/>"
           "</w:tblGrid><w:tr><w:tc><w:p>" +
           run("floating") + "</w:p></w:tc><w:tc><w:p>" + run("table") +
           "</w:p></w:tc></w:tr></w:tbl>" +
           "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" "
           "w:vAnchor=\"text\" w:hAnchor=\"text\"/></w:pPr>" +
           run("D", "<w:sz w:val=\"96\"/>") + "</w:p><w:p>" + run("rop cap follows") + "</w:p>" +
           boxed("boxed one") + boxed("boxed two") + "<w:p><w:commentRangeStart w:id=\"5\"/>" +
           run("commented") +
           "<w:commentRangeEnd w:id=\"5\"/><w:r><w:commentReference w:id=\"5\"/></w:r>" +
           run(" and a point") + "<w:r><w:commentReference w:id=\"6\"/></w:r></w:p><w:p>" +
           run("česky", "<w:rFonts w:ascii=\"Georgia\" w:hAnsi=\"Georgia\" w:eastAsia=\"SimSun\"/>"
                        "<w:noProof/><w:kern w:val=\"28\"/><w:lang w:val=\"cs-CZ\"/>") +
           run("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
               "<w:rFonts w:cs=\"No Such Hebrew Face\"/><w:bCs/><w:sz w:val=\"16\"/><w:szCs "
               "w:val=\"28\"/><w:lang w:bidi=\"he-IL\"/>") +
           "</w:p>" +
           "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"635000\" cy=\"476250\"/><a:graphic>" +
           PictureGraphic + "</a:graphic></wp:inline></w:drawing></w:r>" +
           "<w:r><w:drawing><wp:inline><wp:extent cx=\"635000\" cy=\"635000\"/><wp:docPr "
           "id=\"7\" name=\"Linked\"/><a:graphic>" +
           LinkedGraphic + "</a:graphic></wp:inline></w:drawing></w:r><w:r>" +
           anchor("relativeHeight=\"3\" behindDoc=\"1\"",
                  "<wp:positionH relativeFrom=\"margin\"><wp:align>center</wp:align></wp:positionH>"
                  "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>635000</wp:posOffset>"
                  "</wp:positionV><wp:extent cx=\"952500\" cy=\"635000\"/><wp:wrapNone/>",
                  PictureGraphic) +
           "</w:r>" + textBox +
           // A watermark as Word writes it: a washed-out picture behind the
           // text, centred on the margins.
           "<w:r><w:pict><v:shape id=\"Watermark\" "
           "style=\"position:absolute;margin-left:0;margin-top:0;"
           "width:200pt;height:100pt;z-index:-5;mso-position-horizontal:center;"
           "mso-position-horizontal-relative:margin;mso-position-vertical:center;"
           "mso-position-vertical-relative:margin\"><v:imagedata r:id=\"rIdImg\" "
           "gain=\"19661f\" blacklevel=\"22938f\"/></v:shape></w:pict></w:r></w:p>" +
           shapes() + table +
           "<w:p><w:pPr><w:sectPr><w:headerReference w:type=\"first\" r:id=\"rIdH1\"/>"
           "<w:headerReference w:type=\"even\" r:id=\"rIdH2\"/><w:footerReference "
           "w:type=\"default\" r:id=\"rIdF1\"/><w:type w:val=\"continuous\"/><w:pgSz w:w=\"11906\" "
           "w:h=\"16838\"/><w:pgMar w:top=\"-1000\" w:right=\"1100\" w:bottom=\"1200\" "
           "w:left=\"1300\" w:header=\"500\" w:footer=\"600\" w:gutter=\"100\"/>"
           "<w:pgBorders w:display=\"notFirstPage\" w:offsetFrom=\"page\" w:zOrder=\"back\">"
           "<w:top w:val=\"double\" w:sz=\"12\" w:space=\"24\" w:color=\"FF0000\"/><w:left "
           "w:val=\"dotted\" w:sz=\"4\" w:space=\"20\"/></w:pgBorders><w:lnNumType "
           "w:countBy=\"5\" w:start=\"1\" w:distance=\"300\" w:restart=\"newSection\"/>"
           "<w:cols w:num=\"2\" w:space=\"500\" w:equalWidth=\"0\" w:sep=\"1\"><w:col w:w=\"4000\" "
           "w:space=\"500\"/><w:col w:w=\"4006\" w:space=\"0\"/></w:cols><w:titlePg/></w:sectPr>"
           "</w:pPr>" +
           run("end of one") + "</w:p><w:p>" + run("last") +
           "</w:p><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH2\"/><w:type "
           "w:val=\"oddPage\"/><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
           "<w:pgNumType w:start=\"5\" w:fmt=\"upperRoman\"/><w:cols w:num=\"3\" "
           "w:space=\"360\"/><w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr>"
           "</w:body></w:document>";
}

// One package relationship, with its type built from the officeDocument relationships namespace.
// external adds TargetMode External, which the hyperlink and the linked picture need because their
// targets lie outside the package. The target is inserted as given, so ampersands must already be
// escaped, as rIdL's is.
QByteArray relationship(const QByteArray &id, const QByteArray &type, const QByteArray &target,
                        bool external = false)
{
    return "<Relationship Id=\"" + id +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type +
           "\" Target=\"" + target + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// A document with every feature the writer handles, as Word would write it.
QByteArray richPackage(const QByteArray &png)
{
    // The document's relationships. rIdL's query string keeps its ampersand escaped, and
    // writtenParts expects the same escaped target in the saved part. rIdLinked is an external
    // file URL that the linked picture keeps next to its embedded copy rIdImg. rIdChart, rIdTheme,
    // the headers, the footer, the notes and the comments point at parts listed in the package
    // below.
    const QByteArray docRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
        relationship("rIdS", "styles", "styles.xml") +
        relationship("rIdN", "numbering", "numbering.xml") +
        relationship("rIdT", "settings", "settings.xml") +
        relationship("rIdL", "hyperlink", "https://example.org/a?b=1&amp;c=2", true) +
        relationship("rIdImg", "image", "media/pic.png") +
        relationship("rIdLinked", "image", "file:///C:/Pictures/red%20one.png", true) +
        relationship("rIdChart", "chart", "charts/chart1.xml") +
        relationship("rIdTheme", "theme", "theme/theme1.xml") +
        relationship("rIdH1", "header", "header1.xml") +
        relationship("rIdH2", "header", "header2.xml") +
        relationship("rIdF1", "footer", "footer1.xml") +
        relationship("rIdFn", "footnotes", "footnotes.xml") +
        relationship("rIdEn", "endnotes", "endnotes.xml") +
        relationship("rIdC", "comments", "comments.xml") + "</Relationships>";
    // The settings part: background shape shown, read-only protection with its hash fields, a
    // default tab stop of 708, even and odd headers, upper-letter footnote numbers (which is why
    // the first footnote's mark reads A) and one compatibility flag. writtenParts expects the
    // first two and the header and footnote settings back in the same order.
    const QByteArray settings =
        QByteArray("<w:settings ") + W +
        "><w:displayBackgroundShape/><w:documentProtection w:edit=\"readOnly\" "
        "w:enforcement=\"1\" w:algorithmName=\"SHA-512\" w:hashValue=\"AAEC\" "
        "w:saltValue=\"AwQF\" w:spinCount=\"100000\"/><w:defaultTabStop w:val=\"708\"/>"
        "<w:evenAndOddHeaders/><w:footnotePr><w:numFmt w:val=\"upperLetter\"/></w:footnotePr>"
        "<w:compat><w:doNotUseHTMLParagraphAutoSpacing/></w:compat></w:settings>";
    // Core document properties. The title carries escaped angle brackets, and writtenParts expects
    // them still escaped after saving.
    const QByteArray core =
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\">"
        "<dc:title>The &lt;Title&gt;</dc:title><dc:creator>Ann</dc:creator><cp:keywords>k1 "
        "k2</cp:keywords><dcterms:created>2024-05-01T10:00:00Z</dcterms:created>"
        "<dcterms:modified>2024-06-02T11:30:00Z</dcterms:modified></cp:coreProperties>";
    // Wraps a story's content in a root element of the given name, with W placed after the name.
    auto story = [](const char *root, const QByteArray &content) {
        return QByteArray("<w:") + root + " " + W + ">" + content + "</w:" + root + ">";
    };
    // A footnote or endnote element with the given id, its content in a single paragraph.
    auto note = [](const char *kind, const char *id, const QByteArray &content) {
        return QByteArray("<w:") + kind + " w:id=\"" + id + "\"><w:p>" + content +
               "</w:p></w:" + kind + ">";
    };
    // Every part of the package by path. The chart's own relationship file points one level up at
    // an embedded workbook. The footnotes part starts with a separator note of id -1, which no
    // body reference names. The second header holds a simple PAGE field. The root relationships
    // come from rels, and a core-properties relationship is spliced in by replacing their closing
    // tag.
    return package(
        {{QStringLiteral("word/document.xml"), documentPart()},
         {QStringLiteral("word/_rels/document.xml.rels"), docRels},
         {QStringLiteral("word/styles.xml"), stylesPart()},
         {QStringLiteral("word/numbering.xml"), numberingPart()},
         {QStringLiteral("word/settings.xml"), settings},
         {QStringLiteral("word/media/pic.png"), png},
         {QStringLiteral("word/charts/chart1.xml"), ChartPart},
         {QStringLiteral("word/theme/theme1.xml"), ThemePart},
         {QStringLiteral("word/charts/_rels/chart1.xml.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
              relationship("rIdBook", "package", "../embeddings/Book.xlsx") + "</Relationships>"},
         {QStringLiteral("word/embeddings/Book.xlsx"), "workbook"},
         {QStringLiteral("word/header1.xml"), story("hdr", "<w:p>" + run("First head") + "</w:p>")},
         {QStringLiteral("word/header2.xml"),
          story("hdr", "<w:p><w:fldSimple w:instr=\"PAGE\">" + run("1") + "</w:fldSimple></w:p>")},
         {QStringLiteral("word/footer1.xml"), story("ftr", "<w:p>" + run("Foot") + "</w:p>")},
         {QStringLiteral("word/footnotes.xml"),
          story("footnotes",
                "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r>"
                "<w:separator/></w:r></w:p></w:footnote>" +
                    note("footnote", "2", "<w:r><w:footnoteRef/></w:r>" + run(" A footnote.")) +
                    note("footnote", "3", run("Starred.")))},
         {QStringLiteral("word/endnotes.xml"),
          story("endnotes",
                note("endnote", "1", "<w:r><w:endnoteRef/></w:r>" + run(" An endnote.")))},
         {QStringLiteral("word/comments.xml"),
          story("comments", "<w:comment w:id=\"5\" w:author=\"Ann\" w:initials=\"A\" "
                            "w:date=\"2024-03-01T10:00:00Z\"><w:p><w:r><w:annotationRef/></w:r>" +
                                run("Check this.") +
                                "</w:p></w:comment><w:comment w:id=\"6\" w:author=\"Bob\"><w:p>" +
                                run("Here.") + "</w:p></w:comment>")},
         {QStringLiteral("docProps/core.xml"), core},
         {QStringLiteral("_rels/.rels"),
          rels({{"officeDocument", "word/document.xml"}})
              .replace(
                  "</Relationships>",
                  "<Relationship Id=\"c\" "
                  "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
                  "metadata/core-properties\" Target=\"docProps/core.xml\"/></Relationships>")}});
}

// Property ids where two formats differ, for failure messages; empty when
// they are the same. A property one format leaves unset equals the other's
// explicit zero, false or empty value, which reads the same.
// Complex-script values that are unset follow the Latin ones.
QTextFormat withComplexScript(QTextFormat f)
{
    // Pairs of a complex-script property and its Latin partner. For each pair whose complex
    // property is unset while the Latin one is set, the complex value copies the Latin one, and
    // weight turns into a bool that is true from QFont::Bold upward. Example: a format with
    // FontWeight 700 and no ComplexScriptBold gains ComplexScriptBold true, so it matches a format
    // that states both.
    const std::pair<int, int> pairs[] = {
        {ModelProperty::ComplexScriptSize, QTextFormat::FontPointSize},
        {ModelProperty::ComplexScriptBold, QTextFormat::FontWeight},
        {ModelProperty::ComplexScriptItalic, QTextFormat::FontItalic}};
    for (const auto &[complex, latin] : pairs) {
        if (f.hasProperty(complex) || !f.hasProperty(latin))
            continue;
        if (latin == QTextFormat::FontWeight)
            f.setProperty(complex, f.intProperty(latin) >= QFont::Bold);
        else
            f.setProperty(complex, f.property(latin));
    }
    return f;
}

// Both sides first get the complex-script fill-in. A format that gives complex values only through
// its Latin ones then matches one that states them outright.
QString formatDifference(const QTextFormat &first, const QTextFormat &second)
{
    const QTextFormat a = withComplexScript(first);
    const QTextFormat b = withComplexScript(second);
    // Two set values compare by QVariant equality. When only one side is set, it matches the
    // absent side if it is an empty string, or, for any other type, if it converts to 0.0 and to
    // false. Example: FontItalic false on one side and unset on the other match; FontPointSize 11
    // against unset does not.
    auto same = [](const QVariant &x, const QVariant &y) {
        if (x.isValid() && y.isValid())
            return x == y;
        const QVariant &set = x.isValid() ? x : y;
        return set.typeId() == QMetaType::QString ? set.toString().isEmpty()
                                                  : set.toDouble() == 0 && !set.toBool();
    };
    QStringList keys;
    // The union of both sides' property keys. Values from the second map overwrite those of the
    // first, but only the keys are used below.
    QMap<int, QVariant> all = a.properties();
    all.insert(b.properties());
    // Object indices number a story's tables and frames in the order they
    // were made, which reading need not keep.
    all.remove(QTextFormat::ObjectIndex);
    // Each differing key adds "0x<hex id>: first / second". The values come from
    // QVariant::toString, which can be empty for types with no string conversion, so such entries
    // still name the property id.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QVariant x = a.property(it.key());
        const QVariant y = b.property(it.key());
        if (!same(x, y))
            keys.append(QStringLiteral("0x%1: %2 / %3")
                            .arg(it.key(), 0, 16)
                            .arg(x.toString(), y.toString()));
    }
    return keys.join(QStringLiteral("; "));
}

// Compares two stories block by block and fragment by fragment, formats
// included, and their tables cell by cell.
void compareStories(const QTextDocument *a, const QTextDocument *b, const QString &where)
{
    // Plain text is compared first. A mismatch there leaves this function before the block walk,
    // which steps both documents together and would otherwise pair unrelated blocks. QCOMPARE
    // returns only from the current function, so callers check QTest::currentTestFailed.
    QCOMPARE(b->toPlainText(), a->toPlainText());
    // Blocks are walked in lockstep, driven by a's count; y must stay valid for as long as x does.
    for (QTextBlock x = a->begin(), y = b->begin(); x.isValid(); x = x.next(), y = y.next()) {
        QVERIFY(y.isValid());
        const QString at = QStringLiteral("%1, paragraph “%2”").arg(where, x.text());
        // The block format, then the block's own char format, which is the paragraph mark's format
        // and carries, for example, the empty paragraph's 4 pt bold Red.
        QVERIFY2(formatDifference(x.blockFormat(), y.blockFormat()).isEmpty(),
                 qPrintable(at + u": "_s + formatDifference(x.blockFormat(), y.blockFormat())));
        QVERIFY2(formatDifference(x.charFormat(), y.charFormat()).isEmpty(),
                 qPrintable(at + u" mark: "_s + formatDifference(x.charFormat(), y.charFormat())));
        // Fragments are compared one to one, so both documents must split each paragraph into runs
        // at the same places and with matching text.
        auto fx = x.begin();
        auto fy = y.begin();
        for (; !fx.atEnd(); ++fx, ++fy) {
            QVERIFY2(!fy.atEnd(), qPrintable(at));
            QCOMPARE(fy.fragment().text(), fx.fragment().text());
            QVERIFY2(
                formatDifference(fx.fragment().charFormat(), fy.fragment().charFormat()).isEmpty(),
                qPrintable(
                    at + u" “"_s + fx.fragment().text() + u"”: "_s +
                    formatDifference(fx.fragment().charFormat(), fy.fragment().charFormat())));
        }
        // b must not have a fragment left over after a's last one.
        QVERIFY2(fy.atEnd(), qPrintable(at));
        // The table check runs for every block, but its body runs only at the block where the
        // table starts. Every table, nested ones included since currentTable gives the innermost,
        // is therefore compared once, with its size, its format and each cell's span and format.
        QTextCursor cx(x);
        QTextCursor cy(y);
        QTextTable *tx = cx.currentTable();
        QTextTable *ty = cy.currentTable();
        QCOMPARE(bool(ty), bool(tx));
        if (tx && tx->firstPosition() == x.position()) {
            QCOMPARE(ty->rows(), tx->rows());
            QCOMPARE(ty->columns(), tx->columns());
            QVERIFY2(formatDifference(tx->format(), ty->format()).isEmpty(),
                     qPrintable(at + u" table: "_s + formatDifference(tx->format(), ty->format())));
            for (int r = 0; r < tx->rows(); ++r) {
                for (int c = 0; c < tx->columns(); ++c) {
                    const QTextTableCell u = tx->cellAt(r, c);
                    const QTextTableCell v = ty->cellAt(r, c);
                    // Cells covered by a span return the spanning cell from cellAt, so a spanning
                    // cell is compared again at each covered position.
                    QCOMPARE(v.rowSpan(), u.rowSpan());
                    QCOMPARE(v.columnSpan(), u.columnSpan());
                    QVERIFY2(formatDifference(u.format(), v.format()).isEmpty(),
                             qPrintable(at + QStringLiteral(" cell %1,%2: ").arg(r).arg(c) +
                                        formatDifference(u.format(), v.format())));
                }
            }
        }
    }
}

// Compares one resolved list level field by field. The label format goes through formatDifference,
// so unset and zero properties match there.
void compareLevels(const ListLevel &a, const ListLevel &b)
{
    QCOMPARE(b.format, a.format);
    QCOMPARE(b.text, a.text);
    QCOMPARE(b.start, a.start);
    QCOMPARE(b.indent, a.indent);
    QCOMPARE(b.hanging, a.hanging);
    QCOMPARE(b.alignment, a.alignment);
    QCOMPARE(b.legal, a.legal);
    QCOMPARE(b.restartAfterLevel, a.restartAfterLevel);
    QCOMPARE(b.suffix, a.suffix);
    QVERIFY(formatDifference(a.labelFormat, b.labelFormat).isEmpty());
}

// How a drawn object looks, its group's members included.
void compareDrawings(const FloatingObject &p, const FloatingObject &o)
{
    // Geometry and line ends are checked with == inside QVERIFY, so a failure here shows no
    // values. The rest, including the child coordinate space and frame, uses QCOMPARE.
    QVERIFY(p.geometry == o.geometry);
    QCOMPARE(p.gradient, o.gradient);
    QCOMPARE(p.gradientAngle, o.gradientAngle);
    QCOMPARE(p.lineDash, o.lineDash);
    QVERIFY(p.headEnd == o.headEnd);
    QVERIFY(p.tailEnd == o.tailEnd);
    QCOMPARE(p.rotation, o.rotation);
    QCOMPARE(p.flipHorizontal, o.flipHorizontal);
    QCOMPARE(p.flipVertical, o.flipVertical);
    QCOMPARE(p.textAnchor, o.textAnchor);
    QCOMPARE(p.stretchText, o.stretchText);
    QCOMPARE(p.childSpace, o.childSpace);
    QCOMPARE(p.frame, o.frame);
    // A chart must be present on both sides or on neither. When present, its part bytes and every
    // related part, such as the workbook, must match by id and by bytes, in the same order.
    QCOMPARE(bool(p.chart), bool(o.chart));
    if (o.chart) {
        QCOMPARE(p.chart->part, o.chart->part);
        QCOMPARE(p.chart->related.size(), o.chart->related.size());
        for (qsizetype i = 0; i < o.chart->related.size(); ++i) {
            QCOMPARE(p.chart->related[i].id, o.chart->related[i].id);
            QCOMPARE(p.chart->related[i].bytes, o.chart->related[i].bytes);
        }
    }
    // Group members are compared in order, then recursively through compareDrawings. A member
    // picture's image id is checked only for being present, unlike the top-level objects in
    // compareDocuments, whose ids must match exactly.
    QCOMPARE(p.children.size(), o.children.size());
    for (size_t i = 0; i < o.children.size(); ++i) {
        const FloatingObject &q = p.children[i];
        const FloatingObject &c = o.children[i];
        QCOMPARE(q.kind, c.kind);
        QCOMPARE(q.imageId.isEmpty(), c.imageId.isEmpty());
        QCOMPARE(q.imageLink, c.imageLink);
        QCOMPARE(q.fill, c.fill);
        QCOMPARE(q.lineColor, c.lineColor);
        QCOMPARE(q.lineWidth, c.lineWidth);
        compareDrawings(q, c);
    }
}

// Everything the model holds, compared between a document and its reread copy.
void compareDocuments(const RichEditDocument &a, const RichEditDocument &b)
{
    // Story ids must match exactly, so headers, footers, notes, text boxes and comments must come
    // back under the same ids and kinds. The early return is needed because a failed check inside
    // compareStories leaves only that function.
    QCOMPARE(b.storyIds(), a.storyIds());
    for (int id : a.storyIds()) {
        QCOMPARE(b.storyKind(id), a.storyKind(id));
        compareStories(a.story(id), b.story(id), QStringLiteral("story %1").arg(id));
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(b.sectionCount(), a.sectionCount());
    // Sections are compared by their own equality. A failure names only the section index.
    for (int i = 0; i < a.sectionCount(); ++i)
        QVERIFY2(b.sectionProperties(i) == a.sectionProperties(i),
                 qPrintable(QStringLiteral("section %1").arg(i)));

    const StyleSheet &sa = a.styles();
    const StyleSheet &sb = b.styles();
    QVERIFY(formatDifference(sb.defaultCharFormat(), sa.defaultCharFormat()).isEmpty());
    QVERIFY(formatDifference(sb.defaultBlockFormat(), sa.defaultBlockFormat()).isEmpty());
    // Styles are matched by name, so renamed ids such as berschrift1 written as Heading1 do not
    // matter. The count check catches styles added on either side.
    QCOMPARE(sb.styles().size(), sa.styles().size());
    for (const Style &s : sa.styles()) {
        const Style *t = sb.find(s.name);
        QVERIFY2(t, qPrintable(s.name));
        QCOMPARE(t->type, s.type);
        QCOMPARE(t->basedOn, s.basedOn);
        QCOMPARE(t->next, s.next);
        QCOMPARE(t->linked, s.linked);
        QCOMPARE(t->outlineLevel, s.outlineLevel);
        QCOMPARE(t->builtIn, s.builtIn);
        QCOMPARE(t->hidden, s.hidden);
        QCOMPARE(t->neverShown, s.neverShown);
        QCOMPARE(t->priority, s.priority);
        QCOMPARE(t->quick, s.quick);
        QCOMPARE(t->unhideWhenUsed, s.unhideWhenUsed);
        QVERIFY2(formatDifference(s.charFormat, t->charFormat).isEmpty(),
                 qPrintable(s.name + u": "_s + formatDifference(s.charFormat, t->charFormat)));
        QVERIFY2(formatDifference(s.blockFormat, t->blockFormat).isEmpty(),
                 qPrintable(s.name + u": "_s + formatDifference(s.blockFormat, t->blockFormat)));
        // Region formatting compares by what it sets, the rest exactly.
        auto withoutChars = [](TableStyle table) {
            for (TableRegionFormat &r : table.regions)
                r.chars = QTextCharFormat();
            return table;
        };
        QVERIFY2(withoutChars(t->table) == withoutChars(s.table), qPrintable(s.name));
        for (auto r = s.table.regions.cbegin(); r != s.table.regions.cend(); ++r)
            QVERIFY2(formatDifference(r->chars, t->table.regions.value(r.key()).chars).isEmpty(),
                     qPrintable(s.name));
    }

    // Both sides must hold the same instance ids. Abstract lists are reached through each side's
    // own abstract id, which may differ. All ListTable::LevelCount levels are compared as resolved
    // for the instance, so overrides such as instance 7's start of 4 and upper-Roman level 2 must
    // survive.
    QCOMPARE(b.lists().instances().keys(), a.lists().instances().keys());
    for (const ListInstance &i : a.lists().instances()) {
        const ListInstance *j = b.lists().instance(i.id);
        const AbstractList *la = a.lists().abstractList(i.abstractId);
        const AbstractList *lb = b.lists().abstractList(j->abstractId);
        QVERIFY(la && lb);
        QCOMPARE(lb->multiLevel, la->multiLevel);
        QCOMPARE(j->overrides.keys(), i.overrides.keys());
        for (int level = 0; level < ListTable::LevelCount; ++level)
            compareLevels(a.lists().level(i.id, level), b.lists().level(j->id, level));
    }

    // Fields are matched by id and compared by instruction, type, simple flag and parent id. The
    // PAGEREF fields must therefore come back nested under their table of contents field.
    QCOMPARE(b.fields().size(), a.fields().size());
    for (const Field &f : a.fields()) {
        const Field *g = b.field(f.id);
        QVERIFY(g);
        QCOMPARE(g->instruction, f.instruction);
        QCOMPARE(g->type, f.type);
        QCOMPARE(g->simple, f.simple);
        QCOMPARE(g->parent, f.parent);
    }
    QCOMPARE(b.floatingObjects().size(), a.floatingObjects().size());
    // Floating objects are matched by id. Placement, wrap, size, z order, distances, images, text
    // box story, fills, insets, frame and drop-cap settings are compared here; appearance and
    // group members are compared in compareDrawings.
    for (const FloatingObject &o : a.floatingObjects()) {
        const FloatingObject *p = b.floatingObject(o.id);
        QVERIFY(p);
        QCOMPARE(p->kind, o.kind);
        QCOMPARE(p->wrap, o.wrap);
        QCOMPARE(p->wrapSide, o.wrapSide);
        QCOMPARE(p->horizontalRelativeTo, o.horizontalRelativeTo);
        QCOMPARE(p->horizontalAlignment, o.horizontalAlignment);
        QCOMPARE(p->horizontalOffset, o.horizontalOffset);
        QCOMPARE(p->verticalRelativeTo, o.verticalRelativeTo);
        QCOMPARE(p->verticalAlignment, o.verticalAlignment);
        QCOMPARE(p->verticalOffset, o.verticalOffset);
        QCOMPARE(p->size, o.size);
        QCOMPARE(p->zOrder, o.zOrder);
        QCOMPARE(p->distanceLeft, o.distanceLeft);
        QCOMPARE(p->distanceTop, o.distanceTop);
        QCOMPARE(p->allowOverlap, o.allowOverlap);
        QCOMPARE(p->imageId, o.imageId);
        QCOMPARE(p->imageLink, o.imageLink);
        QCOMPARE(p->textBoxStory, o.textBoxStory);
        QCOMPARE(p->name, o.name);
        QCOMPARE(p->description, o.description);
        QCOMPARE(p->fill, o.fill);
        QCOMPARE(p->lineColor, o.lineColor);
        QCOMPARE(p->lineWidth, o.lineWidth);
        QCOMPARE(p->insets, o.insets);
        QCOMPARE(p->growsWithText, o.growsWithText);
        QCOMPARE(p->paragraphFrame, o.paragraphFrame);
        QCOMPARE(p->floatingTable, o.floatingTable);
        QCOMPARE(p->distanceRight, o.distanceRight);
        QCOMPARE(p->distanceBottom, o.distanceBottom);
        QCOMPARE(p->dropCap, o.dropCap);
        QCOMPARE(p->dropCapLines, o.dropCapLines);
        QCOMPARE(p->washout, o.washout);
        QCOMPARE(p->textFlow, o.textFlow);
        compareDrawings(*p, o);
    }
    QCOMPARE(b.revisions().size(), a.revisions().size());
    // Revisions are matched by id and compared by kind, author and date.
    for (const Revision &r : a.revisions()) {
        const Revision *q = b.revision(r.id);
        QVERIFY(q);
        QCOMPARE(q->kind, r.kind);
        QCOMPARE(q->author, r.author);
        QCOMPARE(q->date, r.date);
    }
    QCOMPARE(b.comments().size(), a.comments().size());
    // Comments are compared by position in the list, so their order must be kept. Each one's range
    // is compared too, including the zero-length range of a comment on a point.
    for (qsizetype i = 0; i < a.comments().size(); ++i) {
        const Comment &x = a.comments()[i];
        const Comment &y = b.comments()[i];
        QCOMPARE(y.author, x.author);
        QCOMPARE(y.initials, x.initials);
        QCOMPARE(y.date, x.date);
        QCOMPARE(y.story, x.story);
        QCOMPARE(y.range.range(), x.range.range());
    }
    // Image ids must match in the same order.
    QCOMPARE(b.images().ids(), a.images().ids());
    QCOMPARE(b.bookmarks().size(), a.bookmarks().size());
    // Bookmarks are matched by name.
    for (const Bookmark &m : a.bookmarks()) {
        QVERIFY(b.bookmark(m.name));
        QCOMPARE(b.bookmark(m.name)->range.range(), m.range.range());
    }
    QCOMPARE(b.permissions().size(), a.permissions().size());
    // Permission ranges are compared by position in the list, with their id, group and range.
    for (qsizetype i = 0; i < a.permissions().size(); ++i) {
        QCOMPARE(b.permissions()[i].id, a.permissions()[i].id);
        QCOMPARE(b.permissions()[i].group, a.permissions()[i].group);
        QCOMPARE(b.permissions()[i].range.range(), a.permissions()[i].range.range());
    }
    QVERIFY(b.settings() == a.settings());
}

// Reads one entry from a saved zip. It returns an empty array when the file cannot be opened, and
// otherwise whatever ZipReader::read leaves in bytes, which callers compare with expected content.
QByteArray part(const QString &file, const QString &name)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    ZipReader zip(f.readAll());
    QByteArray bytes;
    zip.read(name, &bytes);
    return bytes;
}

} // namespace

// Five test slots that all write into m_dir, each under file names of its own.
class TestDocxWriter : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsTheModel();
    void writtenParts();
    void newDocumentRoundTrip();
    void pictureBulletsRoundTrip();
    void plainTextExport();

private:
    // Holds every fixture and saved file. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
};

// The fixture is read first and its reading checked feature by feature, so the round-trip
// comparison at the end covers each of them. Then frames are saved to RTF and HTML and reopened.
// Next the document is saved as DOCX, reread and compared. Finally the reread copy is saved again
// and its main parts are compared byte for byte with the first save.
void TestDocxWriter::roundTripKeepsTheModel()
{
    const QString source =
        writeFile(m_dir, QStringLiteral("rich.docx"), richPackage(pngBytes(Qt::red)));
    RichEditDocument first;
    QString error;
    QVERIFY2(DocumentFile::open(source, &first, &error), qPrintable(error));
    // The fixture reads as intended, so the comparison below covers it all.
    QCOMPARE(first.sectionCount(), 2);
    // Seven fields: PAGE, NUMPAGES, the HYPERLINK field, TOC and its two PAGEREF fields in the
    // body, plus the PAGE field in the second header.
    QCOMPARE(first.fields().size(), 7);
    QCOMPARE(first.floatingObjects().size(), 11);
    // The linked picture keeps its external target and still has an embedded image id, taken from
    // the r:embed next to its r:link.
    const auto linked =
        std::find_if(first.floatingObjects().cbegin(), first.floatingObjects().cend(),
                     [](const FloatingObject &o) { return !o.imageLink.isEmpty(); });
    QVERIFY(linked != first.floatingObjects().cend());
    QCOMPARE(linked->imageLink, u"file:///C:/Pictures/red%20one.png"_s);
    QVERIFY(!linked->imageId.isEmpty());
    // A negative top margin is one the header does not push down.
    QCOMPARE(first.sectionProperties(0).margins.top, 1000);
    QVERIFY(first.sectionProperties(0).margins.fixedTop);
    // The style's heading row repeats on every page.
    QVERIFY(first.styles()
                .resolvedTableStyle(u"Table Grid"_s)
                .regions.value(TableRegion::FirstRow)
                .headingRows);
    // The watermark is found by its washout flag, which comes from the VML imagedata gain and
    // blacklevel. Its negative z-index puts it behind the text, and its 200 by 100 point size
    // reads as 4000 by 2000 twips.
    const auto watermark =
        std::find_if(first.floatingObjects().cbegin(), first.floatingObjects().cend(),
                     [](const FloatingObject &o) { return o.washout; });
    QVERIFY(watermark != first.floatingObjects().cend());
    QCOMPARE(watermark->wrap, WrapType::BehindText);
    QCOMPARE(watermark->horizontalRelativeTo, HorizontalRelativeTo::Margin);
    QCOMPARE(watermark->horizontalAlignment, HorizontalAlignment::Center);
    QCOMPARE(watermark->verticalAlignment, VerticalAlignment::Center);
    QCOMPARE(watermark->size, QSize(4000, 2000));
    // Framed paragraphs in a row share one frame, placed from the page; a
    // drop cap is a frame of its own; both stand at the next paragraph.
    QStringList frames;
    // Each paragraph frame's story text is collected and checked by kind: floating table, ordinary
    // frame or drop cap.
    for (const FloatingObject &o : first.floatingObjects()) {
        if (!o.paragraphFrame)
            continue;
        frames.append(first.story(o.textBoxStory)->toPlainText());
        if (o.floatingTable) {
            // The floating table's width is its grid columns, 2500 plus 1500 twips. It has no set
            // height, so it is 0 and the frame grows with its text. Its tblpPr gives the
            // margin-relative centre and bottom placement and the 187 twip distance.
            QCOMPARE(o.size, QSize(4000, 0));
            QCOMPARE(o.horizontalRelativeTo, HorizontalRelativeTo::Margin);
            QCOMPARE(o.horizontalAlignment, HorizontalAlignment::Center);
            QCOMPARE(o.verticalRelativeTo, VerticalRelativeTo::Margin);
            QCOMPARE(o.verticalAlignment, VerticalAlignment::Bottom);
            QCOMPARE(o.distanceLeft, 187);
            QVERIFY(o.growsWithText);
            QVERIFY(RichEditDocument::isTableLead(first.story(o.textBoxStory)->begin()));
        } else if (o.dropCap == FloatingObject::DropCap::None) {
            // The ordinary frame has the framePr's exact 2000 by 900 size and page-relative
            // offset. Its exact height rule means it does not grow with text.
            QCOMPARE(o.size, QSize(2000, 900));
            QCOMPARE(o.horizontalRelativeTo, HorizontalRelativeTo::Page);
            QCOMPARE(o.horizontalOffset, 1800);
            QVERIFY(!o.growsWithText);
        } else {
            // The drop cap's line count comes from w:lines.
            QCOMPARE(o.dropCapLines, 3);
        }
    }
    // Sorted, so the result does not depend on the order of the floating objects. The paragraph
    // "rop cap follows" must then hold three object characters: the shared frame, the floating
    // table and the drop cap.
    frames.sort();
    // A table starting a story has a placeholder paragraph before it.
    QCOMPARE(frames, QStringList({u"\nfloating\ntable\n"_s, u"D"_s, u"framed one\nframed two"_s}));
    // The framed paragraphs, the floating table and the drop cap stand at
    // the paragraph after them.
    QCOMPARE(blockWith(first, u"rop cap follows"_s).text().count(QChar::ObjectReplacementCharacter),
             3);
    // Looks only at text boxes that are neither paragraph frames nor non-rectangular, which leaves
    // documentPart's text box; the star is a star5. Its 12700 EMU red outline is 20 twips, its
    // insets are as derived in documentPart, and spAutoFit makes it grow with text.
    for (const FloatingObject &o : first.floatingObjects()) {
        if (o.kind != FloatingObject::Kind::TextBox || o.paragraphFrame ||
            !o.geometry.isRectangle())
            continue;
        QCOMPARE(o.fill, QColor(0xDDEEFF));
        QCOMPARE(o.lineColor, QColor(Qt::red));
        QCOMPARE(o.lineWidth, 20);
        QCOMPARE(o.insets, QMargins(0, 72, 144, 72));
        QVERIFY(o.growsWithText);
    }
    // Drawn shapes keep their geometry and look; a shape's own fill and
    // outline win over its style's.
    auto stacked = [&first](int z) {
        for (const FloatingObject &o : first.floatingObjects()) {
            if (o.zOrder == z)
                return o;
        }
        return FloatingObject();
    };
    const FloatingObject star = stacked(8);
    QCOMPARE(star.kind, FloatingObject::Kind::TextBox);
    QCOMPARE(star.geometry.preset, u"star5"_s);
    QVERIFY(star.geometry.adjusts == QList<GeometryDefinition::Adjust>({{u"adj"_s, 30000}}));
    QCOMPARE(star.rotation, 2700000);
    QVERIFY(star.flipHorizontal && !star.flipVertical);
    QCOMPARE(star.gradient.size(), 2);
    QCOMPARE(star.gradient[0].first, 0.0);
    QCOMPARE(star.gradient[0].second, QColor(0x204060)); // half the luminance of 4080C0
    QCOMPARE(star.gradient[1].second, QColor(Qt::blue));
    QCOMPARE(star.gradientAngle, 5400000);
    // The 25400 EMU outline width is 40 twips.
    QCOMPARE(star.lineWidth, 40);
    QCOMPARE(star.lineColor.rgb(), QColor(Qt::green).rgb());
    // An alpha of 50000 (half opacity) reads as 128 out of 255.
    QCOMPARE(star.lineColor.alpha(), 128);
    QCOMPARE(star.lineDash, LineDash::DashDot);
    QCOMPARE(star.headEnd.type, LineEnd::Type::Oval);
    // w="lg" reads as width 2 and len="sm" as length 0.
    QVERIFY(star.tailEnd == (LineEnd{LineEnd::Type::Triangle, 2, 0}));
    QCOMPARE(star.textAnchor, TextAnchor::Center);
    QCOMPARE(first.story(star.textBoxStory)->toPlainText(), u"star text"_s);
    const FloatingObject custom = stacked(9);
    QCOMPARE(custom.kind, FloatingObject::Kind::Shape);
    QVERIFY(custom.geometry.custom);
    QCOMPARE(custom.geometry.custom->paths().size(), 1);
    QCOMPARE(custom.geometry.custom->paths()[0].commands.size(), 5);
    QCOMPARE(custom.geometry.custom->paths()[0].fill, GeometryDefinition::PathFill::Darken);
    QCOMPARE(custom.fill, QColor(0xFF8800));
    QCOMPARE(custom.lineColor, QColor(0x112233));
    const FloatingObject group = stacked(10);
    QCOMPARE(group.kind, FloatingObject::Kind::Group);
    // Child space and member frames are in twips, converted at 635 EMU each, and stay in the
    // group's child coordinates.
    QCOMPARE(group.childSpace, QRect(1000, 0, 6000, 4000));
    QCOMPARE(group.children.size(), size_t(3));
    QCOMPARE(group.children[0].geometry.preset, u"ellipse"_s);
    QCOMPARE(group.children[0].frame, QRect(1000, 0, 2000, 2000));
    QCOMPARE(group.children[0].fill, QColor(Qt::red));
    QCOMPARE(group.children[1].kind, FloatingObject::Kind::Picture);
    QVERIFY(group.children[1].flipVertical && !group.children[1].imageId.isEmpty());
    QCOMPARE(group.children[2].kind, FloatingObject::Kind::Group);
    QCOMPARE(group.children[2].children.size(), size_t(1));
    QCOMPARE(group.children[2].children[0].tailEnd.type, LineEnd::Type::Stealth);

    QVERIFY(first.settings().addParagraphSpacing);
    // The paragraph has before and after spacing of 100, but auto spacing is on for both. The top
    // margin reads as 280 instead, and both auto flags are kept so the writer can emit them again.
    const QTextBlockFormat autoSpaced = blockWith(first, u"auto spaced"_s).blockFormat();
    QCOMPARE(autoSpaced.topMargin(), 280.0);
    QVERIFY(autoSpaced.boolProperty(ModelProperty::AutoSpaceBefore) &&
            autoSpaced.boolProperty(ModelProperty::AutoSpaceAfter));
    // The Hebrew run's sz of 16 half-points gives the 8 pt Latin size, and szCs 28 gives the 14 pt
    // complex size. bCs bolds only the complex script, so the Latin weight stays below bold.
    const QTextCharFormat hebrew = formatAt(first, u"\u05E9\u05DC\u05D5\u05DD"_s);
    QCOMPARE(hebrew.fontPointSize(), 8.0);
    QCOMPARE(hebrew.doubleProperty(ModelProperty::ComplexScriptSize), 14.0);
    QVERIFY(hebrew.boolProperty(ModelProperty::ComplexScriptBold));
    QVERIFY(hebrew.fontWeight() < QFont::Bold);
    QCOMPARE(hebrew.stringProperty(ModelProperty::ComplexScriptLanguage), u"he-IL"_s);
    // The body-level docGrid's line pitch of 312 belongs to the last section, index 1. snapToGrid
    // 0 sets SnapToGrid false on the "plain" paragraph.
    QCOMPARE(first.sectionProperties(1).grid.snapPitch(), 312);
    QVERIFY(!blockWith(first, u"plain"_s).blockFormat().boolProperty(ModelProperty::SnapToGrid));
    // A page break that ends a paragraph marks the next paragraph to start a page. A break inside
    // a paragraph splits it, so "before" and "after page" are separate blocks, and only the second
    // starts a new page.
    const QTextBlock broken = blockWith(first, u"ends in a break"_s);
    QCOMPARE(broken.next().text(), u"on the next page"_s);
    QVERIFY(broken.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QVERIFY(!(blockWith(first, u"before"_s).blockFormat().pageBreakPolicy() &
              QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(blockWith(first, u"after page"_s).blockFormat().pageBreakPolicy() &
            QTextFormat::PageBreak_AlwaysBefore);
    // The empty paragraph follows the table of contents' second entry. Its mark format gives sz 8
    // as 4 pt, direct bold, and the Red style's name and colour.
    const QTextBlock emptyOne = blockWith(first, u"Two\t2"_s).next();
    QVERIFY(emptyOne.text().isEmpty());
    QCOMPARE(emptyOne.charFormat().fontPointSize(), 4.0);
    QCOMPARE(emptyOne.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(emptyOne.charFormat().stringProperty(ModelProperty::CharacterStyle), u"Red"_s);
    QCOMPARE(emptyOne.charFormat().foreground().color(), QColor(Qt::red));
    // One bookmark, "top"; the permission range; and two revisions, the insertion and the move.
    QCOMPARE(first.bookmarks().size(), 1);
    QCOMPARE(first.permissions().size(), 1);
    QCOMPARE(first.revisions().size(), 2);
    // A comment on a range, and one on the place of its mark.
    QCOMPARE(first.comments().size(), 2);
    // The comment on "commented" comes first. Its story holds the comment's text after the
    // annotation mark, and its range picks out exactly that word from the main story.
    const Comment &onRange = first.comments()[0];
    QCOMPARE(onRange.author, u"Ann"_s);
    QCOMPARE(first.story(onRange.story)->toPlainText(), u"Check this."_s);
    QCOMPARE(first.mainStory()->toPlainText().mid(onRange.range.range().start,
                                                  onRange.range.range().length),
             u"commented"_s);
    // The second comment has only a reference and no range, so its range is empty.
    QCOMPARE(first.comments()[1].range.range().length, 0);
    // The Czech run keeps its language and proofing flag. Its kern value of 28 half-points is the
    // 14 pt threshold.
    const QTextCharFormat czech = formatAt(first, u"česky"_s);
    QCOMPARE(czech.stringProperty(ModelProperty::Language), u"cs-CZ"_s);
    QVERIFY(czech.boolProperty(ModelProperty::NoProof));
    QCOMPARE(czech.intProperty(ModelProperty::KerningFrom), 28);
    QVERIFY(!czech.fontKerning()); // 11 pt text is below 14 pt
    // East Asian text falls back to the run's East Asian font; a Latin font
    // that is not installed has its stand-in before it.
    QStringList families = czech.fontFamilies().toStringList();
    QCOMPARE(families.first(), u"Georgia"_s);
    QCOMPARE(families.last(), u"SimSun"_s);
    if (QFontDatabase::hasFamily(u"Georgia"_s)) {
        QCOMPARE(families.size(), 2);
    } else {
        QCOMPARE(families.size(), 3);
        QCOMPARE(families[1], QFontInfo(QFont(u"Georgia"_s)).family());
    }
    // Both the inserted run and the moved-away text stay in the text, the latter with its tab.
    QVERIFY(first.mainStory()->toPlainText().contains(u"kept added\tmoved away"_s));
    // The first-page header is set because the section has both titlePg and a first-page header
    // reference.
    QVERIFY(first.sectionProperties(0).headers[int(HeaderFooterType::First)] != 0);
    QVERIFY(!first.sectionProperties(0).columns.equalWidth);
    // Page border spacing is in points, so 24 becomes 480 twips. Width is in eighths of a point,
    // so sz 4 is half a point, 10 twips. The right border was never given and reads as none.
    // offsetFrom page, zOrder back and display notFirstPage give the last three properties.
    const PageBorders &borders = first.sectionProperties(0).pageBorders;
    QCOMPARE(borders.top.style, QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(borders.top.space, 480);
    QCOMPARE(borders.top.color, QColor(Qt::red));
    QCOMPARE(borders.left.width, 10);
    QVERIFY(borders.right.isNone());
    QVERIFY(borders.fromPageEdge && borders.behindText);
    QCOMPARE(borders.pages, PageBorderPages::AllButFirst);
    // Notes are numbered in the order the body refers to them, each kind
    // on its own; a custom mark shows its own text.
    QVERIFY(first.mainStory()->toPlainText().contains(u"notedA and i*"_s));
    // Note story texts in story-id order. The first footnote shows mark A from the upper-letter
    // setting, the endnote shows i, and the note with the custom mark has no generated number.
    QStringList notes;
    for (int id : first.storyIds()) {
        if (first.storyKind(id) == StoryKind::Footnote || first.storyKind(id) == StoryKind::Endnote)
            notes.append(first.story(id)->toPlainText());
    }
    QCOMPARE(notes, QStringList({u"A A footnote."_s, u"Starred."_s, u"i An endnote."_s}));
    // A3 lies in the row wrapped in a content control, yet the table still counts three rows.
    const QTextCursor inRow =
        first.mainStory()->find(u"A3"_s, 0, QTextDocument::FindCaseSensitively);
    QVERIFY(inRow.currentTable());
    QCOMPARE(inRow.currentTable()->rows(), 3);
    // The tblLook attributes firstRow and noVBand become the FirstRow and NoColumnBands bits.
    QCOMPARE(inRow.currentTable()->format().intProperty(ModelProperty::TableLook),
             TableLookPart::FirstRow | TableLookPart::NoColumnBands);
    const TableStyle grid = first.styles().resolvedTableStyle(u"Table Grid"_s);
    QCOMPARE(grid.rowBandSize, 2);
    QCOMPARE(grid.regions.value(TableRegion::FirstRow).shading, QColor(0x4472C4));
    QCOMPARE(grid.regions.value(TableRegion::FirstRow).chars.fontWeight(), int(QFont::Bold));
    // The heading row's own border is drawn from the style's region.
    const QTextTableCellFormat heading =
        inRow.currentTable()->cellAt(0, 0).format().toTableCellFormat();
    // The heading cell states no bottom border of its own. Its double border comes from the Grid
    // style's first-row region.
    QCOMPARE(heading.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    // The cell-level content control around A3 does not move it out of column 0.
    QCOMPARE(inRow.currentTable()->cellAt(inRow).column(), 0);

    // Formats without frames keep the frames' text in line, before the
    // paragraph they stand at, and a drop cap's letters in their word.
    for (const QString &name : {u"frames.rtf"_s, u"frames.html"_s}) {
        // Each format is saved and reopened in turn.
        const QString path = m_dir.filePath(name);
        QVERIFY2(DocumentFile::save(path, first, nullptr, &error), qPrintable(error));
        RichEditDocument back;
        QVERIFY2(DocumentFile::open(path, &back, &error), qPrintable(error));
        const QString text = back.mainStory()->toPlainText();
        for (const QString &expected :
             {u"framed one"_s, u"framed two"_s, u"floating"_s, u"Drop cap follows"_s})
            QVERIFY2(text.contains(expected), qPrintable(name + u": "_s + expected));
        // The frame's text must come before the paragraph it stands at, and the drop cap's letter
        // must rejoin its word as "Drop cap follows".
        QVERIFY(text.indexOf(u"framed two"_s) < text.indexOf(u"Drop cap follows"_s));
        // The floating table comes back as an ordinary table.
        QVERIFY2(QTextCursor(blockWith(back, u"floating"_s)).currentTable(), qPrintable(name));
    }

    // The DOCX round trip proper: save, reopen, compare every part of the model.
    const QString saved = m_dir.filePath(QStringLiteral("saved.docx"));
    QVERIFY2(DocumentFile::save(saved, first, nullptr, &error), qPrintable(error));
    RichEditDocument second;
    QVERIFY2(DocumentFile::open(saved, &second, &error), qPrintable(error));
    compareDocuments(first, second);
    // A failed comparison stops the test here, before the byte-level check.
    if (QTest::currentTestFailed())
        return;

    // Saving what was read back writes the same parts again.
    const QString again = m_dir.filePath(QStringLiteral("again.docx"));
    QVERIFY2(DocumentFile::save(again, second, nullptr, &error), qPrintable(error));
    // The reread copy must write the same document, styles, numbering and settings parts byte for
    // byte as the first save did.
    for (const QString &name :
         {QStringLiteral("word/document.xml"), QStringLiteral("word/styles.xml"),
          QStringLiteral("word/numbering.xml"), QStringLiteral("word/settings.xml")})
        QCOMPARE(part(again, name), part(saved, name));
}

// Opens the rich fixture, saves it once, and checks the saved parts' XML directly: content types,
// renamed media, the chart with its workbook and theme, the document's structural elements, what
// counts as direct formatting, styles, numbering, settings, frames, nested fields, revisions, note
// renumbering, relationships and core properties. Finally it adds a comment containing a shape and
// saves again.
void TestDocxWriter::writtenParts()
{
    const QByteArray png = pngBytes(Qt::red);
    const QString source = writeFile(m_dir, QStringLiteral("parts.docx"), richPackage(png));
    RichEditDocument doc;
    QString error;
    QVERIFY2(DocumentFile::open(source, &doc, &error), qPrintable(error));
    const QString saved = m_dir.filePath(QStringLiteral("parts-saved.docx"));
    QVERIFY2(DocumentFile::save(saved, doc, nullptr, &error), qPrintable(error));

    // Content types must declare the png default and an override for each written header, footer,
    // numbering and core properties part.
    const QByteArray types = part(saved, QStringLiteral("[Content_Types].xml"));
    for (const char *expected :
         {"<Default Extension=\"png\" ContentType=\"image/png\"/>",
          "PartName=\"/word/header1.xml\" "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"",
          "PartName=\"/word/footer1.xml\"", "PartName=\"/word/numbering.xml\"",
          "PartName=\"/docProps/core.xml\""})
        QVERIFY2(types.contains(expected), expected);
    // The embedded picture is written as image1.png under word/media, byte for byte.
    QCOMPARE(part(saved, QStringLiteral("word/media/image1.png")), png);
    // A chart goes back as it came, its theme colours named as the colours
    // they stand for, with its workbook under the id it uses.
    QCOMPARE(part(saved, QStringLiteral("word/charts/chart1.xml")),
             QByteArray(ChartPart).replace(
                 "<a:schemeClr val=\"accent1\"><a:lumMod val=\"50000\"/></a:schemeClr>",
                 "<a:srgbClr val=\"4472C4\"><a:lumMod val=\"50000\"/></a:srgbClr>"));
    QVERIFY(types.contains("PartName=\"/word/charts/chart1.xml\" ContentType=\"application/"
                           "vnd.openxmlformats-officedocument.drawingml.chart+xml\""));
    // The workbook is stored next to its chart as chart1-Book.xlsx. The chart's relationship keeps
    // the id rIdBook, so the chart part itself does not change.
    const QByteArray chartRels = part(saved, QStringLiteral("word/charts/_rels/chart1.xml.rels"));
    QVERIFY2(chartRels.contains("Id=\"rIdBook\" Type=\"http://schemas.openxmlformats.org/"
                                "officeDocument/2006/relationships/package\" "
                                "Target=\"chart1-Book.xlsx\""),
             chartRels.constData());
    QCOMPARE(part(saved, QStringLiteral("word/charts/chart1-Book.xlsx")), QByteArray("workbook"));
    QCOMPARE(part(saved, QStringLiteral("word/theme/theme1.xml")), ThemePart);

    // Each fragment must appear somewhere in the saved document part. Note that the page-number
    // attributes come out in the order fmt then start.
    const QByteArray document = part(saved, QStringLiteral("word/document.xml"));
    for (const char *expected : {"<w:background w:color=\"FFEEDD\"/>",
                                 "<w:vMerge w:val=\"restart\"/>",
                                 "<w:vMerge/>",
                                 "<w:gridSpan w:val=\"2\"/>",
                                 "<w:tblLayout w:type=\"fixed\"/>",
                                 "<w:trHeight w:val=\"500\" w:hRule=\"exact\"/>",
                                 "<w:tblHeader/>",
                                 "<w:fldChar w:fldCharType=\"begin\"/>",
                                 "<w:fldSimple w:instr=\" NUMPAGES \">",
                                 "<w:hyperlink w:anchor=\"top\">",
                                 "<w:bookmarkStart w:id=\"0\" w:name=\"top\"/>",
                                 "<w:permStart w:id=\"5\" w:edGrp=\"everyone\"/>",
                                 "<w:br w:type=\"page\"/>",
                                 "<w:br w:type=\"column\"/>",
                                 "<mc:Choice Requires=\"wps\">",
                                 "<mc:Fallback><w:pict>",
                                 "<wp:wrapSquare wrapText=\"left\"/>",
                                 "behindDoc=\"1\"",
                                 "<wp:wrapNone/>",
                                 "<wp:align>center</wp:align>",
                                 "<w:titlePg/>",
                                 "<w:headerReference w:type=\"first\"",
                                 "w:equalWidth=\"0\"",
                                 "<w:pgNumType w:fmt=\"upperRoman\" w:start=\"5\"/>",
                                 "<w:lnNumType w:countBy=\"5\""})
        QVERIFY2(document.contains(expected), expected);
    // Direct formatting is what the style does not give: the heading's
    // bold comes from its style, the italic run states only its italic.
    QVERIFY(!document.contains("<w:r><w:rPr><w:b/>"));
    // The written style ids follow the style names. The run refers to Heading1Char, and its italic
    // is written with its complex-script twin iCs.
    QVERIFY(document.contains("<w:rPr><w:rStyle w:val=\"Heading1Char\"/><w:i/><w:iCs/></w:rPr>"));
    // The bullet list of the Listed style is not repeated on its paragraphs.
    QCOMPARE(document.count("<w:numId w:val=\"8\"/>"), 0);
    // The paragraph that turns off its style's list keeps its explicit numId 0.
    QCOMPARE(document.count("<w:numId w:val=\"0\"/>"), 1);

    const QByteArray styles = part(saved, QStringLiteral("word/styles.xml"));
    QVERIFY(styles.contains("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\""));
    // The heading style keeps its name, base, next style, link, priority and visibility flags,
    // under its new id.
    QVERIFY(styles.contains("<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name "
                            "w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/><w:next "
                            "w:val=\"Normal\"/><w:link w:val=\"Heading1Char\"/><w:uiPriority "
                            "w:val=\"9\"/><w:unhideWhenUsed/><w:qFormat/>"));
    QVERIFY(styles.contains("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"));
    const QByteArray numbering = part(saved, QStringLiteral("word/numbering.xml"));
    // Instance 7's override of level 0's start is written back.
    QVERIFY(numbering.contains("<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"4\"/>"));
    QVERIFY(numbering.contains("<w:lvlText w:val=\"\xEF\x82\xB7\"/>")); // Symbol bullet kept
    const QByteArray settings = part(saved, QStringLiteral("word/settings.xml"));
    // Protection attributes come out in the order they were read.
    QVERIFY(settings.contains("<w:displayBackgroundShape/><w:documentProtection "
                              "w:edit=\"readOnly\" w:enforcement=\"1\""));
    QVERIFY(settings.contains("<w:evenAndOddHeaders/><w:footnotePr><w:numFmt "
                              "w:val=\"upperLetter\"/></w:footnotePr>"));
    // Three framePr elements: two for the framed paragraphs and one for the drop cap. The floating
    // table uses tblpPr instead.
    QCOMPARE(document.count("<w:framePr"), 3);
    // Both boxed paragraphs keep their borders.
    QCOMPARE(document.count("<w:pBdr><w:top w:val=\"single\" w:sz=\"8\" w:space=\"4\" "
                            "w:color=\"FF0000\"/><w:left w:val=\"dotted\""),
             2);
    QVERIFY(document.contains("<w:framePr w:dropCap=\"drop\" w:lines=\"3\""));
    // Nested fields stay nested: one table of contents holds both entries.
    QCOMPARE(document.count("TOC \\o"), 1);
    // The second entry's hyperlink comes after the single TOC instruction, and its PAGEREF lies
    // between that hyperlink's start and its closing tag.
    const qsizetype entry = document.indexOf("<w:hyperlink w:anchor=\"_Toc2\">");
    const qsizetype reference = document.indexOf("PAGEREF _Toc2", entry);
    QVERIFY(entry > document.indexOf("TOC \\o"));
    QVERIFY(reference > entry && reference < document.indexOf("</w:hyperlink>", entry));
    // Tracked changes wrap their runs; deleted text is w:delText.
    QVERIFY(document.contains("w:author=\"Ann\" w:date=\"2024-03-01T10:00:00Z\"><w:r><w:rPr>"
                              "<w:i/><w:iCs/></w:rPr><w:t>added</w:t></w:r></w:ins>"));
    // The moved-away text is written back as a deletion around a delText run.
    QVERIFY(document.contains("w:author=\"Bob\"><w:r><w:tab/><w:delText>"
                              "moved away</w:delText></w:r></w:del>"));
    // Notes are renumbered from 1 in the order of their references.
    QVERIFY(document.contains("<w:footnoteReference w:id=\"1\"/>"));
    // Footnotes are renumbered in reference order, so the starred note, id 3 in the fixture,
    // becomes id 2 and keeps its custom mark text.
    QVERIFY(document.contains(
        "<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"2\"/><w:t>*</w:t>"));
    QVERIFY(document.contains("<w:endnoteReference w:id=\"1\"/>"));
    // The separator note keeps id -1; the first real footnote becomes id 1.
    const QByteArray footnotes = part(saved, QStringLiteral("word/footnotes.xml"));
    QVERIFY(footnotes.contains("<w:footnote w:type=\"separator\" w:id=\"-1\">"));
    QVERIFY(footnotes.contains("<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>"));
    QVERIFY(types.contains("PartName=\"/word/endnotes.xml\""));
    // The hyperlink's escaped query string is written back unchanged.
    QVERIFY(part(saved, QStringLiteral("word/_rels/document.xml.rels"))
                .contains("Target=\"https://example.org/a?b=1&amp;c=2\" TargetMode=\"External\""));
    QVERIFY(part(saved, QStringLiteral("docProps/core.xml"))
                .contains("<dc:title>The &lt;Title&gt;</dc:title>"));

    // A drawn shape in a comment is left out: LibreOffice refuses the whole
    // file for one there.
    Comment note;
    // A comment story with text and a default shape at its start, attached to the first character
    // of the main story.
    note.author = u"Ann"_s;
    note.story = doc.createStory(StoryKind::Comment);
    doc.insertText({note.story, 0}, u"see the shape"_s);
    FloatingObject shape;
    shape.kind = FloatingObject::Kind::Shape;
    doc.insertFloatingObject({note.story, 0}, shape);
    doc.addComment(note, DocumentRange{MainStoryId, 0, 1});
    const QString withShape = m_dir.filePath(u"comment-shape.docx"_s);
    QVERIFY2(DocumentFile::save(withShape, doc, nullptr, &error), qPrintable(error));
    const QByteArray comments = part(withShape, u"word/comments.xml"_s);
    QVERIFY(comments.contains("see the shape"));
    QVERIFY(!comments.contains("wps:wsp"));
}

// Builds a document through QTextCursor and the model's insertion methods (text, a bold run, a
// link, a list item, a table, a field, a section break and an inline picture), saves it and checks
// what comes back.
void TestDocxWriter::newDocumentRoundTrip()
{
    // A document made through the model's editing interface, as a user makes one.
    RichEditDocument doc;
    // clear() is called before editing.
    doc.clear();
    QTextCursor c(doc.mainStory());
    c.insertText(QStringLiteral("Hello"));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral(" world"), bold);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/a b"));
    c.insertText(QStringLiteral(" link"), link);
    QTextBlockFormat item;
    // createList returns the new instance's id, which the block format stores together with level
    // 0.
    item.setProperty(ModelProperty::ListInstance, doc.lists().createList(NumberFormat::Decimal));
    item.setProperty(ModelProperty::ListLevel, 0);
    c.insertBlock(item);
    c.insertText(QStringLiteral("first item"));
    c.insertBlock(QTextBlockFormat());
    // The 2 by 2 table goes after an empty paragraph, and only cell (1, 1) gets text.
    QTextTable *table = c.insertTable(2, 2);
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell"));
    // The PAGE field with result 1 is inserted at the very start of the main story.
    doc.insertField({MainStoryId, 0}, QStringLiteral(" PAGE "), QStringLiteral("1"));
    doc.insertSectionBreak(2, SectionBreakType::Continuous);
    // The picture is inserted at position 1 with a 600 by 450 size.
    doc.insertInlinePicture({MainStoryId, 1},
                            doc.images().add(pngBytes(Qt::red), QStringLiteral("png")),
                            QSizeF(600, 450));

    const QString saved = m_dir.filePath(QStringLiteral("new.docx"));
    QString error;
    QVERIFY2(DocumentFile::save(saved, doc, nullptr, &error), qPrintable(error));
    RichEditDocument back;
    QVERIFY2(DocumentFile::open(saved, &back, &error), qPrintable(error));
    // The whole plain text must match, including the field result and the picture's place.
    QCOMPARE(back.mainStory()->toPlainText(), doc.mainStory()->toPlainText());
    // A link target that is no valid URI as typed goes out percent-encoded.
    QVERIFY(part(saved, QStringLiteral("word/_rels/document.xml.rels"))
                .contains("Target=\"https://example.org/a%20b\" TargetMode=\"External\""));
    QCOMPARE(back.sectionCount(), 2);
    QCOMPARE(back.sectionProperties(1).breakType, SectionBreakType::Continuous);
    // A local search in back, shadowing the header's blockWith for this test.
    auto blockWith = [&back](const QString &text) {
        for (QTextBlock b = back.mainStory()->begin(); b.isValid(); b = b.next()) {
            if (b.text().contains(text))
                return b;
        }
        return QTextBlock();
    };
    const QTextBlock hello = blockWith(QStringLiteral("world"));
    QTextCursor at(hello);
    // The cursor stands one character into "world", because QTextCursor::charFormat gives the
    // format of the character before the cursor.
    at.setPosition(hello.position() + int(hello.text().indexOf(u"world")) + 1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(blockWith(QStringLiteral("first item"))
                .blockFormat()
                .intProperty(ModelProperty::ListInstance) > 0);
    // Exactly one image and one field come back.
    QCOMPARE(back.images().ids().size(), 1);
    QCOMPARE(back.fields().size(), 1);
    QTextCursor inTable(blockWith(QStringLiteral("cell")));
    QVERIFY(inTable.currentTable());
    QCOMPARE(inTable.currentTable()->cellAt(1, 1).firstCursorPosition().block().text(),
             QStringLiteral("cell"));
}

// Builds a one-item bullet list whose level 0 uses a picture at 225 by 300, saves it, checks the
// numbering part and its relationships, and reads the list back.
void TestDocxWriter::pictureBulletsRoundTrip()
{
    // A bullet list whose bullet is a picture goes out as Word's picture
    // bullet and comes back with its picture and size; plain text keeps a
    // bullet for it.
    RichEditDocument doc;
    doc.clear();
    AbstractList list;
    // Starts from the default bullet levels and replaces level 0's bullet with a picture.
    list.levels = ListTable::defaultLevels(NumberFormat::Bullet);
    list.levels[0].picture = doc.images().add(pngBytes(Qt::red), u"png"_s);
    list.levels[0].pictureSize = QSize(225, 300);
    ListInstance instance;
    // addAbstract returns the abstract list's id for the instance, and addInstance returns the id
    // the block format stores.
    instance.abstractId = doc.lists().addAbstract(list);
    const int id = doc.lists().addInstance(instance);
    QTextBlockFormat item;
    item.setProperty(ModelProperty::ListInstance, id);
    item.setProperty(ModelProperty::ListLevel, 0);
    // The list format goes on the story's first block before any text is typed there.
    QTextCursor(doc.mainStory()).setBlockFormat(item);
    QTextCursor(doc.mainStory()).insertText(u"pictured"_s);
    const QString saved = m_dir.filePath(u"picture-bullet.docx"_s);
    QString error;
    QVERIFY2(DocumentFile::save(saved, doc, nullptr, &error), qPrintable(error));
    const QByteArray numbering = part(saved, u"word/numbering.xml"_s);
    // The picture is written as picture bullet 0, and the level refers to it. The image itself is
    // reached through the numbering part's own relationships.
    QVERIFY(numbering.contains("<w:numPicBullet w:numPicBulletId=\"0\">"));
    QVERIFY(numbering.contains("<w:lvlPicBulletId w:val=\"0\"/>"));
    QVERIFY(part(saved, u"word/_rels/numbering.xml.rels"_s).contains("media/image"));
    RichEditDocument back;
    QVERIFY2(DocumentFile::open(saved, &back, &error), qPrintable(error));
    const int backId =
        back.mainStory()->begin().blockFormat().intProperty(ModelProperty::ListInstance);
    // The level as resolved for the instance read back.
    const ListLevel level = back.lists().level(backId, 0);
    QVERIFY(!level.picture.isEmpty());
    // The image is compared by pixel size, since its id in the reread document may differ.
    QCOMPARE(back.images().pixelSize(level.picture),
             doc.images().pixelSize(list.levels[0].picture));
    QCOMPARE(level.pictureSize, QSize(225, 300));
    // The level text is a single bullet character, used where the picture cannot be shown.
    QCOMPARE(level.text, QString(QChar(0x2022)));
}

// Reads the rich fixture and checks the plain-text export's line order and its option to leave out
// text boxes.
void TestDocxWriter::plainTextExport()
{
    const QString source =
        writeFile(m_dir, QStringLiteral("export.docx"), richPackage(pngBytes(Qt::red)));
    RichEditDocument doc;
    QString error;
    QVERIFY2(DocumentFile::open(source, &doc, &error), qPrintable(error));
    // A paragraph a line, field results as shown, the text box's text at
    // its anchor, then the table's cells row by row.
    const QStringList lines = PlainTextExport::text(doc).split(u'\n');
    // Field results appear as shown: PAGE as 7, NUMPAGES as 9 and the hyperlink field as "link".
    // The two hyperlink runs follow it with no space between them.
    const qsizetype page = lines.indexOf(u"Page 7 of 9 linksiteback"_s);
    const qsizetype box = lines.indexOf(u"box text"_s);
    const qsizetype cell = lines.indexOf(u"A1"_s);
    QVERIFY(page >= 0 && box > page && cell > box);
    // A1 spans two columns, so the first row gives two lines, A1 and C1, before row 2 starts with
    // A2.
    QCOMPARE(lines.mid(cell, 3), QStringList({u"A1"_s, u"C1"_s, u"A2"_s}));
    // With TextBoxes::Omitted the text box's text is left out.
    QVERIFY(!PlainTextExport::text(doc, {}, PlainTextExport::TextBoxes::Omitted)
                 .contains(u"box text"_s));
}

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDocxWriter)
#include "tst_docxwriter.moc"
