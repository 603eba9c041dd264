#pragma once

#include "richedit/model/FloatingObject.h"
#include "richedit/model/TableStyle.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextTableCellFormat>

#include <functional>

namespace formats {

class XmlWriter;

// Writes Qt formats as w:rPr and w:pPr: only what differs from a base
// (the style's resolved format), children in the order the schema asks
// for, which Word checks. Lengths are twips, font sizes points.
class DocxPropertiesWriter
{
public:
    // `opening` runs just before the w:rPr starts, if anything is written.
    static void writeRun(XmlWriter &w, const QTextCharFormat &format, const QTextCharFormat &base,
                         const QString &styleId = QString(),
                         const std::function<void()> &opening = {});

    // List membership a paragraph states itself (w:numPr).
    struct Numbering
    {
        bool write = false;
        int instance = 0;
        int level = 0;
    };
    // The paragraph mark's own formatting (w:rPr inside w:pPr): what an
    // empty paragraph shows and typing into it takes.
    struct Mark
    {
        QTextCharFormat format;
        QTextCharFormat base;
        QString styleId;
    };
    // `outlineLevel` >= 0 writes w:outlineLvl; `section` writes w:sectPr
    // last inside the w:pPr; `frame` places the paragraph in that frame.
    static void writeParagraph(XmlWriter &w, const QTextBlockFormat &format,
                               const QTextBlockFormat &base, const QString &styleId,
                               const Numbering &numbering, int outlineLevel, const Mark &mark,
                               const std::function<void()> &section = {},
                               const richedit::FloatingObject *frame = nullptr);

    // One border edge (w:top, w:between...); "nil" when it has no line.
    static void writeBorder(XmlWriter &w, const QString &name, const richedit::BorderLine &line);
    // Where a frame or a floating table stands: what it is placed from
    // across and down, and its alignment or offset each way, under the
    // attribute names of its element.
    struct PlacementNames
    {
        QString horizontalAnchor, verticalAnchor, x, y, xAlign, yAlign;
    };
    static void writePlacement(XmlWriter &w, const richedit::FloatingObject &object,
                               const PlacementNames &names);
    // A w:tblBorders or w:tcBorders of a style: the edges it sets.
    static void writeBorders(XmlWriter &w, const QString &name,
                             const richedit::TableBorders &borders);
    // w:tcBorders of a cell: every edge, "nil" where it has none.
    static void writeCellBorders(XmlWriter &w, const QTextTableCellFormat &format);
    // "FF0000"
    static QString color(const QColor &color);
};

} // namespace formats
