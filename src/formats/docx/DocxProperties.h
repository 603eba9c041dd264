#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFrameFormat>

#include "richedit/model/FloatingObject.h"
#include "richedit/model/TableStyle.h"

namespace formats {

class XmlScanner;

// The theme's body and heading fonts, which run fonts may refer to, and
// its colour scheme, which shapes' colours may refer to.
struct DocxTheme
{
    QString minor = QStringLiteral("Calibri");
    QString major = QStringLiteral("Calibri Light");
    QHash<QString, QColor> colors; // by slot: "dk1", "lt1", "accent1", ...
    QList<qint64> lineWidths;      // the outline styles' widths (EMU), thin to thick

    // A scheme colour by the name a shape uses ("tx1" is the slot "dk1").
    QColor color(QStringView name) const;
};

// Parsers of the children of w:rPr and w:pPr into Qt formats (lengths in
// twips, font sizes in points). Each handles one child element and says
// whether it knew it, so callers read the rest themselves (w:pStyle,
// w:numPr, w:sectPr need the document).
class DocxProperties
{
public:
    static bool runChild(XmlScanner &x, QTextCharFormat *format, const DocxTheme &theme);
    static bool paragraphChild(XmlScanner &x, QTextBlockFormat *format);
    // Lists a resolved run format's East Asian and complex-script fonts
    // after its Latin font, so text in those scripts finds them.
    static void addScriptFonts(QTextCharFormat *format);
    // Reads all of a w:rPr (the scanner at its start).
    static void readRun(XmlScanner &x, QTextCharFormat *format, const DocxTheme &theme);
    // w:tblBorders, w:tblCellMar and the band sizes of a w:tblPr.
    static bool tableChild(XmlScanner &x, richedit::TableStyle *table);
    // The edges of a w:tblBorders, w:tcBorders or w:pBdr, by their names.
    static void readBorders(XmlScanner &x, richedit::TableBorders *borders);
    // One border edge; "nil" and "none" give a line of no style.
    static richedit::BorderLine border(const XmlScanner &x);
    // "FF0000" or "auto" (invalid colour).
    static QColor color(QStringView value);
    // The colour a w:shd shows: its fill, with its pattern's share of the
    // pattern colour mixed in ("pct20": a fifth); invalid for none.
    static QColor shading(const XmlScanner &x);
    // w:w with w:type dxa/pct/auto; percentages come back negative (fiftieths).
    static int width(const XmlScanner &x);
    // w:tblLook as TableLookPart bits, from its hex value or its attributes.
    static int tableLook(const XmlScanner &x);
    static Qt::Alignment alignment(QStringView value);
    // A drawing's or frame's alignment as DOCX and VML name it; none for
    // other words.
    static richedit::HorizontalAlignment horizontalAlignment(QStringView value);
    static richedit::VerticalAlignment verticalAlignment(QStringView value);
};

} // namespace formats
