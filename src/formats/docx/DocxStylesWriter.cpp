/*
 * Serialises a style sheet into the WordprocessingML styles part. Ids are built first by
 * assignIds, and write needs that same map, because every w:styleId and every basedOn, next and
 * link reference is looked up in it. write emits the document defaults and then one w:style per
 * style. The paragraph, run and table properties come from DocxPropertiesWriter, each compared
 * against an empty format so that only what the style sets is written. Table styles also get their
 * regions through writeTableStyle.
 */
#include "DocxStylesWriter.h"

#include "DocxPropertiesWriter.h"
#include "XmlWriter.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/StyleSheet.h"

#include <QSet>

#include <algorithm>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

// Builds each id from the name's ASCII letters and digits only, so "Heading 1" becomes "Heading1",
// and a name with none of them falls back to "Style". Uniqueness is checked without regard to
// case: if "heading1" is already taken, the stem gets a counter starting at 2, giving "Heading12".
// A name that occurs twice maps to the id made for its last occurrence.
QHash<QString, QString> DocxStylesWriter::assignIds(const StyleSheet &styles)
{
    QHash<QString, QString> ids;
    QSet<QString> used;
    for (const Style &s : styles.styles()) {
        QString id;
        if (s.name == u"Normal Table") {
            id = u"TableNormal"_s; // what Word calls it
        } else {
            for (QChar c : s.name) {
                if (c.isLetterOrNumber() && c.unicode() < 128)
                    id += c;
            }
        }
        if (id.isEmpty())
            id = u"Style"_s;
        const QString stem = id;
        for (int n = 2; used.contains(id.toLower()); ++n)
            id = stem + QString::number(n);
        used.insert(id.toLower());
        ids.insert(s.name, id);
    }
    return ids;
}

// Word knows its built-in styles by lower-case names ("heading 1").
static QString wordName(const Style &s)
{
    // Only built-in styles whose name starts with one of the listed prefixes are lower-cased:
    // "Heading 1" becomes "heading 1" and "TOC 2" becomes "toc 2". A user style named "Heading 1"
    // keeps its case.
    if (!s.builtIn)
        return s.name;
    static const QStringList lower = {u"Heading "_s, u"TOC "_s, u"Caption"_s,
                                      u"Table of Figures"_s};
    for (const QString &prefix : lower) {
        if (s.name.startsWith(prefix))
            return s.name.toLower();
    }
    return s.name;
}

static bool isDefault(const Style &s)
{
    // One style per type is recognised by name as that type's default, and write marks it with
    // w:default.
    return (s.type == StyleType::Paragraph && s.name == StyleSheet::normalStyleName()) ||
           (s.type == StyleType::Character && s.name == u"Default Paragraph Font") ||
           (s.type == StyleType::Table && s.name == u"Normal Table");
}

void DocxStylesWriter::writeTableStyle(XmlWriter &w, const TableStyle &table)
{
    // Writes an empty element whose w:val is the decimal value.
    auto number = [&w](const QString &name, int value) {
        w.writeEmptyElement(name);
        w.writeAttribute(u"w:val"_s, QString::number(value));
    };
    w.writeStartElement(u"w:tblPr"_s);
    // A band size of zero or less is left out.
    if (table.rowBandSize > 0)
        number(u"w:tblStyleRowBandSize"_s, table.rowBandSize);
    if (table.columnBandSize > 0)
        number(u"w:tblStyleColBandSize"_s, table.columnBandSize);
    DocxPropertiesWriter::writeBorders(w, u"w:tblBorders"_s, table.borders);
    // A margin below zero means unset. The w:tblCellMar wrapper appears only when at least one
    // edge is set, and then holds only the set edges, in twips (dxa). The margin array is indexed
    // top, left, bottom, right, matching edges.
    if (std::any_of(table.cellMargins.begin(), table.cellMargins.end(),
                    [](int m) { return m >= 0; })) {
        w.writeStartElement(u"w:tblCellMar"_s);
        static const char16_t *edges[4] = {u"w:top", u"w:left", u"w:bottom", u"w:right"};
        for (int i = 0; i < 4; ++i) {
            if (table.cellMargins[i] < 0)
                continue;
            w.writeEmptyElement(QString::fromUtf16(edges[i]));
            w.writeAttribute(u"w:w"_s, QString::number(table.cellMargins[i]));
            w.writeAttribute(u"w:type"_s, u"dxa"_s);
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    // Gives each region its w:tblStylePr type; a region missing from this table would get an empty
    // type.
    static const QHash<TableRegion, QString> names = {
        {TableRegion::WholeTable, u"wholeTable"_s},    {TableRegion::OddColumnBand, u"band1Vert"_s},
        {TableRegion::EvenColumnBand, u"band2Vert"_s}, {TableRegion::OddRowBand, u"band1Horz"_s},
        {TableRegion::EvenRowBand, u"band2Horz"_s},    {TableRegion::FirstColumn, u"firstCol"_s},
        {TableRegion::LastColumn, u"lastCol"_s},       {TableRegion::FirstRow, u"firstRow"_s},
        {TableRegion::LastRow, u"lastRow"_s},          {TableRegion::TopLeftCell, u"nwCell"_s},
        {TableRegion::TopRightCell, u"neCell"_s},      {TableRegion::BottomLeftCell, u"swCell"_s},
        {TableRegion::BottomRightCell, u"seCell"_s}};
    for (auto it = table.regions.cbegin(); it != table.regions.cend(); ++it) {
        const TableRegionFormat &region = it.value();
        w.writeStartElement(u"w:tblStylePr"_s);
        w.writeAttribute(u"w:type"_s, names.value(it.key()));
        // Each region writes paragraph, run, row and cell properties in that order, each compared
        // with an empty format so only what the region sets appears.
        DocxPropertiesWriter::writeParagraph(w, region.block, QTextBlockFormat(), QString(), {}, -1,
                                             {});
        DocxPropertiesWriter::writeRun(w, region.chars, QTextCharFormat());
        if (region.headingRows) {
            w.writeStartElement(u"w:trPr"_s);
            w.writeEmptyElement(u"w:tblHeader"_s);
            w.writeEndElement();
        }
        w.writeStartElement(u"w:tcPr"_s);
        DocxPropertiesWriter::writeBorders(w, u"w:tcBorders"_s, region.borders);
        // Shading is written as the clear pattern with an automatic pattern colour, so only w:fill
        // carries the region's colour.
        if (region.shading.isValid()) {
            w.writeEmptyElement(u"w:shd"_s);
            w.writeAttribute(u"w:val"_s, u"clear"_s);
            w.writeAttribute(u"w:color"_s, u"auto"_s);
            w.writeAttribute(u"w:fill"_s, DocxPropertiesWriter::color(region.shading));
        }
        w.writeEndElement();
        w.writeEndElement();
    }
}

QByteArray DocxStylesWriter::write(const StyleSheet &styles, const QHash<QString, QString> &ids)
{
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"w:styles"_s);
    w.writeNamespace(u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s, u"w"_s);

    w.writeStartElement(u"w:docDefaults"_s);
    w.writeStartElement(u"w:rPrDefault"_s);
    // The defaults are compared with empty formats, so every property the sheet sets as a default
    // is written.
    DocxPropertiesWriter::writeRun(w, styles.defaultCharFormat(), QTextCharFormat());
    w.writeEndElement();
    w.writeStartElement(u"w:pPrDefault"_s);
    DocxPropertiesWriter::writeParagraph(w, styles.defaultBlockFormat(), QTextBlockFormat(),
                                         QString(), {}, -1, {});
    w.writeEndElement();
    w.writeEndElement();

    // Refers to another style by its assigned id; a name absent from ids writes nothing, so no
    // w:basedOn, w:next or w:link points at an unknown style.
    auto reference = [&](const QString &name, const QString &element) {
        const QString id = ids.value(name);
        if (id.isEmpty())
            return;
        w.writeEmptyElement(element);
        w.writeAttribute(u"w:val"_s, id);
    };
    for (const Style &s : styles.styles()) {
        w.writeStartElement(u"w:style"_s);
        // Any type other than paragraph or character is written as a table style.
        w.writeAttribute(u"w:type"_s, s.type == StyleType::Paragraph   ? u"paragraph"_s
                                      : s.type == StyleType::Character ? u"character"_s
                                                                       : u"table"_s);
        if (isDefault(s))
            w.writeAttribute(u"w:default"_s, u"1"_s);
        // The id comes from ids, which must have been built by assignIds for this same sheet, or
        // the attribute is empty.
        w.writeAttribute(u"w:styleId"_s, ids.value(s.name));
        w.writeEmptyElement(u"w:name"_s);
        w.writeAttribute(u"w:val"_s, wordName(s));
        reference(s.basedOn, u"w:basedOn"_s);
        reference(s.next, u"w:next"_s);
        reference(s.linked, u"w:link"_s);
        // In the schema's order: hidden, uiPriority, semiHidden,
        // unhideWhenUsed, qFormat.
        if (s.neverShown)
            w.writeEmptyElement(u"w:hidden"_s);
        if (s.priority >= 0) {
            w.writeEmptyElement(u"w:uiPriority"_s);
            w.writeAttribute(u"w:val"_s, QString::number(s.priority));
        }
        if (s.hidden)
            w.writeEmptyElement(u"w:semiHidden"_s);
        if (s.unhideWhenUsed)
            w.writeEmptyElement(u"w:unhideWhenUsed"_s);
        if (s.quick)
            w.writeEmptyElement(u"w:qFormat"_s);
        // Character styles get no paragraph properties. Paragraph and table styles write theirs,
        // with numbering only when the block format has a list instance, the level then read
        // alongside it, and with the style's outline level.
        if (s.type != StyleType::Character) {
            const QTextBlockFormat &b = s.blockFormat;
            DocxPropertiesWriter::Numbering numbering;
            if (b.hasProperty(ModelProperty::ListInstance)) {
                numbering.write = true;
                numbering.instance = b.intProperty(ModelProperty::ListInstance);
                numbering.level = b.intProperty(ModelProperty::ListLevel);
            }
            DocxPropertiesWriter::writeParagraph(w, b, QTextBlockFormat(), QString(), numbering,
                                                 s.outlineLevel, {});
        }
        DocxPropertiesWriter::writeRun(w, s.charFormat, QTextCharFormat());
        // Table styles add their table properties and regions after w:rPr.
        if (s.type == StyleType::Table)
            writeTableStyle(w, s.table);
        w.writeEndElement();
    }
    return w.finish(out);
}

} // namespace formats
