/*
 * Writes Qt text formats as the run (w:rPr) and paragraph (w:pPr) properties of a DOCX document,
 * mostly emitting only what differs from a base format such as a style or the document defaults.
 * writeRun and writeParagraph each open their wrapper element lazily through a start lambda, so a
 * format that matches its base writes nothing at all. writeParagraph hands its own start to
 * writeRun as the opening callback, so the paragraph mark's run properties land inside w:pPr and
 * open it if nothing else has. The order of the steps in each method sets the order of the child
 * elements in the output.
 */
#include "DocxPropertiesWriter.h"

#include "XmlWriter.h"

#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/Units.h"

#include <algorithm>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

// Drops the alpha byte, writes the rest as hex, pads it to six digits and upper-cases it:
// QColor(0, 0, 255) gives rgb() 0xFF0000FF, masked to 0xFF, written as "ff" and returned as
// "0000FF".
QString DocxPropertiesWriter::color(const QColor &c)
{
    return QString::number(c.rgb() & 0xFFFFFF, 16).rightJustified(6, u'0').toUpper();
}

// Gives an invalid colour both when the property is absent and when its brush is NoBrush, so
// callers treat those two cases as equal.
static QColor brushColor(const QTextFormat &f, int property)
{
    if (!f.hasProperty(property))
        return QColor();
    const QBrush b = f.brushProperty(property);
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

// The named highlight colours Word offers; other colours go as shading.
static QString highlightName(const QColor &c)
{
    // Only an exact RGB match (alpha ignored) finds a name; a colour one step off one of these
    // falls through to w:shd.
    static const struct
    {
        const char16_t *name;
        QRgb rgb;
    } table[] = {{u"yellow", 0xFFFF00},      {u"green", 0x00FF00},     {u"cyan", 0x00FFFF},
                 {u"magenta", 0xFF00FF},     {u"blue", 0x0000FF},      {u"red", 0xFF0000},
                 {u"darkBlue", 0x000080},    {u"darkCyan", 0x008080},  {u"darkGreen", 0x008000},
                 {u"darkMagenta", 0x800080}, {u"darkRed", 0x800000},   {u"darkYellow", 0x808000},
                 {u"darkGray", 0x808080},    {u"lightGray", 0xC0C0C0}, {u"black", 0x000000},
                 {u"white", 0xFFFFFF}};
    for (const auto &e : table) {
        if ((c.rgb() & 0xFFFFFF) == e.rgb)
            return QString::fromUtf16(e.name);
    }
    // An empty name tells writeRun to use shading instead of w:highlight.
    return QString();
}

// Whether a format states a property its base does not, so that a style
// turning off what the document defaults leave on writes the "off".
static bool stated(const QTextFormat &f, const QTextFormat &base, int property)
{
    // For example, a style with bold explicitly false over defaults that do not mention bold
    // counts as stated, so w:b w:val="0" is written even though both formats read as not bold.
    return f.hasProperty(property) && !base.hasProperty(property);
}

// On is the bare element; off adds w:val="0".
static void onOff(XmlWriter &w, const QString &name, bool on)
{
    w.writeEmptyElement(name);
    if (!on)
        w.writeAttribute(u"w:val"_s, u"0"_s);
}

static void valueElement(XmlWriter &w, const QString &name, const QString &value)
{
    w.writeEmptyElement(name);
    w.writeAttribute(u"w:val"_s, value);
}

// Calls opening at most once, just before w:rPr is opened, and only if some property is about to
// be written; the element is closed at the end only if it was opened.
void DocxPropertiesWriter::writeRun(XmlWriter &w, const QTextCharFormat &f,
                                    const QTextCharFormat &base, const QString &styleId,
                                    const std::function<void()> &opening)
{
    bool open = false;
    // Every writing branch below calls start first, so the wrapper and the caller's opening appear
    // only when needed.
    auto start = [&] {
        if (!open) {
            if (opening)
                opening();
            w.writeStartElement(u"w:rPr"_s);
        }
        open = true;
    };
    // The style reference is written before any direct property.
    if (!styleId.isEmpty()) {
        start();
        valueElement(w, u"w:rStyle"_s, styleId);
    }
    // The Latin font leads the families; the East Asian and complex-script
    // fonts are written where the run names its own, else inherited.
    const QString latin = f.fontFamilies().toStringList().value(0);
    const QString baseLatin = base.fontFamilies().toStringList().value(0);
    const QString eastAsian = f.stringProperty(ModelProperty::EastAsianFont);
    const QString complex = f.stringProperty(ModelProperty::ComplexScriptFont);
    // A run naming none of the three inherits them all: no element.
    const bool names = !latin.isEmpty() || !eastAsian.isEmpty() || !complex.isEmpty();
    // When any of the three differs from the base, the element carries only the names this run
    // has; an empty one writes no attribute and stays inherited.
    if (names &&
        (latin != baseLatin || eastAsian != base.stringProperty(ModelProperty::EastAsianFont) ||
         complex != base.stringProperty(ModelProperty::ComplexScriptFont))) {
        start();
        w.writeEmptyElement(u"w:rFonts"_s);
        if (!latin.isEmpty()) {
            w.writeAttribute(u"w:ascii"_s, latin);
            w.writeAttribute(u"w:hAnsi"_s, latin);
        }
        if (!eastAsian.isEmpty())
            w.writeAttribute(u"w:eastAsia"_s, eastAsian);
        if (!complex.isEmpty())
            w.writeAttribute(u"w:cs"_s, complex);
    }
    // Complex-script values follow the Latin ones unless set apart.
    auto complexFlag = [](const QTextCharFormat &x, int property, bool latin) {
        // An explicit complex-script value wins; without one the Latin value is used for both
        // sides.
        return x.hasProperty(property) ? x.boolProperty(property) : latin;
    };
    // The Latin toggle is written when it differs or is stated; the Cs toggle when its effective
    // value differs or either property is stated. Example: a bold run without ComplexScriptBold
    // over a plain base gives on = true and cs = true, so both w:b and w:bCs are written as on.
    auto pair = [&](const QString &name, bool on, bool baseOn, int property, int csProperty) {
        const bool cs = complexFlag(f, csProperty, on);
        if (on != baseOn || stated(f, base, property)) {
            start();
            onOff(w, name, on);
        }
        if (cs != complexFlag(base, csProperty, baseOn) || stated(f, base, property) ||
            stated(f, base, csProperty)) {
            start();
            onOff(w, name + u"Cs"_s, cs);
        }
    };
    // Bold means a weight of at least QFont::Bold, so a semibold weight is written as not bold.
    pair(u"w:b"_s, f.fontWeight() >= QFont::Bold, base.fontWeight() >= QFont::Bold,
         QTextFormat::FontWeight, ModelProperty::ComplexScriptBold);
    pair(u"w:i"_s, f.fontItalic(), base.fontItalic(), QTextFormat::FontItalic,
         ModelProperty::ComplexScriptItalic);
    const QFont::Capitalization caps = f.fontCapitalization();
    const QFont::Capitalization baseCaps = base.fontCapitalization();
    // Only AllUppercase and SmallCaps have elements: going from AllUppercase to SmallCaps writes
    // w:caps off and w:smallCaps on, and the element of a mode neither side uses is left out.
    if (caps != baseCaps) {
        start();
        if (caps == QFont::AllUppercase || baseCaps == QFont::AllUppercase)
            onOff(w, u"w:caps"_s, caps == QFont::AllUppercase);
        if (caps == QFont::SmallCaps || baseCaps == QFont::SmallCaps)
            onOff(w, u"w:smallCaps"_s, caps == QFont::SmallCaps);
    }
    // A single and a double line through the text exclude each other.
    const bool doubleStrike = f.fontStrikeOut() && f.boolProperty(ModelProperty::DoubleStrikeOut);
    const bool baseDoubleStrike =
        base.fontStrikeOut() && base.boolProperty(ModelProperty::DoubleStrikeOut);
    if (f.fontStrikeOut() != base.fontStrikeOut() || doubleStrike != baseDoubleStrike ||
        stated(f, base, QTextFormat::FontStrikeOut)) {
        start();
        // w:strike is skipped for a double line; a base with a single line and a run with none
        // writes w:strike off and no w:dstrike, while a double line over a single one writes only
        // w:dstrike on.
        if (!doubleStrike || !f.fontStrikeOut())
            onOff(w, u"w:strike"_s, f.fontStrikeOut() && !doubleStrike);
        if (doubleStrike || baseDoubleStrike)
            onOff(w, u"w:dstrike"_s, doubleStrike);
    }
    if (f.boolProperty(ModelProperty::NoProof) != base.boolProperty(ModelProperty::NoProof) ||
        stated(f, base, ModelProperty::NoProof)) {
        start();
        onOff(w, u"w:noProof"_s, f.boolProperty(ModelProperty::NoProof));
    }
    // Hidden text is written as w:vanish.
    const bool hidden = f.boolProperty(ModelProperty::Hidden);
    if (hidden != base.boolProperty(ModelProperty::Hidden) ||
        stated(f, base, ModelProperty::Hidden)) {
        start();
        onOff(w, u"w:vanish"_s, hidden);
    }
    const QColor fore = brushColor(f, QTextFormat::ForegroundBrush);
    if (fore != brushColor(base, QTextFormat::ForegroundBrush)) {
        start();
        // An invalid colour against a coloured base is written as "auto", which clears the
        // inherited colour.
        valueElement(w, u"w:color"_s, fore.isValid() ? color(fore) : u"auto"_s);
    }
    // Only absolute letter spacing counts; percentage spacing reads as 0. w:spacing is in
    // twentieths of a point, so 1.5 pt becomes 30, and the rounded values are compared so that
    // tiny differences write nothing.
    const double spacing = f.fontLetterSpacingType() == QFont::AbsoluteSpacing
                               ? letterSpacingToPoints(f.fontLetterSpacing())
                               : 0;
    const double baseSpacing = base.fontLetterSpacingType() == QFont::AbsoluteSpacing
                                   ? letterSpacingToPoints(base.fontLetterSpacing())
                                   : 0;
    if (qRound(spacing * 20) != qRound(baseSpacing * 20)) {
        start();
        valueElement(w, u"w:spacing"_s, QString::number(qRound(spacing * 20)));
    }
    // Written whenever it differs from the base, including a change to 0.
    const int kerning = f.intProperty(ModelProperty::KerningFrom);
    if (kerning != base.intProperty(ModelProperty::KerningFrom)) {
        start();
        valueElement(w, u"w:kern"_s, QString::number(kerning));
    }
    // Doubles the point size and rounds it, so 10.5 pt gives w:sz 21; the complex-script size uses
    // ComplexScriptSize when present, otherwise the Latin size.
    auto halfPointsOf = [](const QTextCharFormat &x, bool complex) {
        return qRound((complex && x.hasProperty(ModelProperty::ComplexScriptSize)
                           ? x.doubleProperty(ModelProperty::ComplexScriptSize)
                           : x.fontPointSize()) *
                      2);
    };
    const int halfPoints = halfPointsOf(f, false);
    // An unset size reads as 0 pt and is never written, even when the base has one.
    if (halfPoints > 0 && halfPoints != halfPointsOf(base, false)) {
        start();
        valueElement(w, u"w:sz"_s, QString::number(halfPoints));
    }
    const int complexHalfPoints = halfPointsOf(f, true);
    if (complexHalfPoints > 0 && complexHalfPoints != halfPointsOf(base, true)) {
        start();
        valueElement(w, u"w:szCs"_s, QString::number(complexHalfPoints));
    }
    // A background that matches a named highlight colour goes out as w:highlight here; any other
    // colour goes out as w:shd after w:u.
    const QColor back = brushColor(f, QTextFormat::BackgroundBrush);
    const QString highlight = back.isValid() ? highlightName(back) : QString();
    if (back.isValid() && back != brushColor(base, QTextFormat::BackgroundBrush) &&
        !highlight.isEmpty()) {
        start();
        valueElement(w, u"w:highlight"_s, highlight);
    }
    const bool doubleUnderline = f.boolProperty(ModelProperty::DoubleUnderline);
    // The double flag only matters while underlined: a run with no underline writes "none" only
    // when its base is underlined.
    if (f.fontUnderline() != base.fontUnderline() ||
        (f.fontUnderline() &&
         doubleUnderline != base.boolProperty(ModelProperty::DoubleUnderline))) {
        start();
        valueElement(w, u"w:u"_s,
                     !f.fontUnderline() ? u"none"_s
                     : doubleUnderline  ? u"double"_s
                                        : u"single"_s);
    }
    // A clear pattern with the colour as its fill shows just that colour.
    if (back.isValid() && back != brushColor(base, QTextFormat::BackgroundBrush) &&
        highlight.isEmpty()) {
        start();
        w.writeEmptyElement(u"w:shd"_s);
        w.writeAttribute(u"w:val"_s, u"clear"_s);
        w.writeAttribute(u"w:color"_s, u"auto"_s);
        w.writeAttribute(u"w:fill"_s, color(back));
    }
    const auto valign = f.verticalAlignment();
    // Only superscript, subscript and normal have a DOCX value; other alignments such as middle or
    // top are not written.
    if (valign != base.verticalAlignment() &&
        (valign == QTextCharFormat::AlignSuperScript || valign == QTextCharFormat::AlignSubScript ||
         valign == QTextCharFormat::AlignNormal)) {
        start();
        valueElement(w, u"w:vertAlign"_s,
                     valign == QTextCharFormat::AlignSuperScript ? u"superscript"_s
                     : valign == QTextCharFormat::AlignSubScript ? u"subscript"_s
                                                                 : u"baseline"_s);
    }
    const QString language = f.stringProperty(ModelProperty::Language);
    const QString complexLanguage = f.stringProperty(ModelProperty::ComplexScriptLanguage);
    // An empty language never writes w:lang, even over a base that has one; once the element is
    // written it carries both non-empty values, including one that matches the base.
    const bool latinDiffers =
        language != base.stringProperty(ModelProperty::Language) && !language.isEmpty();
    const bool complexDiffers =
        complexLanguage != base.stringProperty(ModelProperty::ComplexScriptLanguage) &&
        !complexLanguage.isEmpty();
    if (latinDiffers || complexDiffers) {
        start();
        w.writeEmptyElement(u"w:lang"_s);
        if (!language.isEmpty())
            w.writeAttribute(u"w:val"_s, language);
        if (!complexLanguage.isEmpty())
            w.writeAttribute(u"w:bidi"_s, complexLanguage);
    }
    if (open)
        w.writeEndElement();
}

// Collapses the alignment to the four values w:jc writes: justify wins over centre, centre over
// right, AlignTrailing counts as right whatever the direction, and everything else, including
// AlignLeading, becomes left.
static Qt::Alignment horizontal(const QTextBlockFormat &f)
{
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Positions are compared after rounding, so 720.4 and 720 match; leaders are not compared here.
static bool sameTab(const QTextOption::Tab &a, const QTextOption::Tab &b)
{
    return qRound(a.position) == qRound(b.position) && a.type == b.type;
}

// Each tab that only the base sets is cleared first, then every tab of the paragraph is written,
// not just the new ones.
static void writeTabs(XmlWriter &w, const QList<QTextOption::Tab> &tabs,
                      const QList<QTextOption::Tab> &baseTabs, const QVariantList &leaders)
{
    w.writeStartElement(u"w:tabs"_s);
    // Leaders other than None, Dots and Dashes are all written as underscore.
    auto tab = [&](const QString &val, double pos, int leader = 0) {
        w.writeEmptyElement(u"w:tab"_s);
        w.writeAttribute(u"w:val"_s, val);
        if (leader != int(TabLeader::None))
            w.writeAttribute(u"w:leader"_s, leader == int(TabLeader::Dots)     ? u"dot"_s
                                            : leader == int(TabLeader::Dashes) ? u"hyphen"_s
                                                                               : u"underscore"_s);
        w.writeAttribute(u"w:pos"_s, QString::number(qRound(pos)));
    };
    // Tabs the style sets and the paragraph does not are cleared.
    for (const QTextOption::Tab &b : baseTabs) {
        if (std::none_of(tabs.cbegin(), tabs.cend(),
                         [&](const QTextOption::Tab &t) { return sameTab(t, b); }))
            tab(u"clear"_s, b.position);
    }
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QTextOption::Tab &t = tabs.at(i);
        // DelimiterTab is written as decimal; any unlisted type becomes left.
        tab(t.type == QTextOption::CenterTab      ? u"center"_s
            : t.type == QTextOption::RightTab     ? u"right"_s
            : t.type == QTextOption::DelimiterTab ? u"decimal"_s
                                                  : u"left"_s,
            t.position, leaders.value(i).toInt());
    }
    w.writeEndElement();
}

// A border edge element (w:top, w:left...); "nil" for none.
void DocxPropertiesWriter::writeBorder(XmlWriter &w, const QString &name, const BorderLine &line)
{
    // A line with no style writes only w:val="nil"; every style other than dotted, dashed and
    // double is written as single.
    w.writeEmptyElement(name);
    if (line.isNone()) {
        w.writeAttribute(u"w:val"_s, u"nil"_s);
        return;
    }
    w.writeAttribute(u"w:val"_s, line.style == QTextFrameFormat::BorderStyle_Dotted   ? u"dotted"_s
                                 : line.style == QTextFrameFormat::BorderStyle_Dashed ? u"dashed"_s
                                 : line.style == QTextFrameFormat::BorderStyle_Double
                                     ? u"double"_s
                                     : u"single"_s);
    // w:sz is in eighths of a point, w:space in points.
    w.writeAttribute(u"w:sz"_s, QString::number(qMax(2, qRound(line.width * 8 / 20.0))));
    w.writeAttribute(u"w:space"_s, QString::number(line.space / 20));
    w.writeAttribute(u"w:color"_s,
                     line.color.isValid() ? DocxPropertiesWriter::color(line.color) : u"auto"_s);
}

// The attribute names come from the caller, so one routine serves every element that places an
// object by anchor, offset and alignment.
void DocxPropertiesWriter::writePlacement(XmlWriter &w, const FloatingObject &o,
                                          const PlacementNames &names)
{
    // Any anchor other than page or margin is written as text.
    w.writeAttribute(names.horizontalAnchor,
                     o.horizontalRelativeTo == HorizontalRelativeTo::Page     ? u"page"_s
                     : o.horizontalRelativeTo == HorizontalRelativeTo::Margin ? u"margin"_s
                                                                              : u"text"_s);
    w.writeAttribute(names.verticalAnchor,
                     o.verticalRelativeTo == VerticalRelativeTo::Page     ? u"page"_s
                     : o.verticalRelativeTo == VerticalRelativeTo::Margin ? u"margin"_s
                                                                          : u"text"_s);
    // These tables are indexed by the alignment enums' integer values, so their order must match
    // the enums', with None at 0.
    static const QString horizontal[] = {QString(),  u"left"_s,   u"center"_s,
                                         u"right"_s, u"inside"_s, u"outside"_s};
    static const QString vertical[] = {QString(),   u"top"_s,    u"center"_s,
                                       u"bottom"_s, u"inside"_s, u"outside"_s};
    // Without an alignment the raw offset is written, unconverted.
    if (o.horizontalAlignment == HorizontalAlignment::None)
        w.writeAttribute(names.x, QString::number(o.horizontalOffset));
    else
        w.writeAttribute(names.xAlign, horizontal[int(o.horizontalAlignment)]);
    if (o.verticalAlignment == VerticalAlignment::None)
        w.writeAttribute(names.y, QString::number(o.verticalOffset));
    else
        w.writeAttribute(names.yAlign, vertical[int(o.verticalAlignment)]);
}

// Writes a frame's w:framePr whenever writeParagraph is given a frame, without comparing it to any
// base.
static void writeFrame(XmlWriter &w, const FloatingObject &o)
{
    w.writeEmptyElement(u"w:framePr"_s);
    auto number = [&w](const QString &name, int value) {
        w.writeAttribute(name, QString::number(value));
    };
    // A drop cap writes a fixed text-anchored wrap-around frame and returns, so its size, spacing
    // and placement are never written.
    if (o.dropCap != FloatingObject::DropCap::None) {
        w.writeAttribute(u"w:dropCap"_s,
                         o.dropCap == FloatingObject::DropCap::InText ? u"drop"_s : u"margin"_s);
        number(u"w:lines"_s, o.dropCapLines);
        w.writeAttribute(u"w:wrap"_s, u"around"_s);
        w.writeAttribute(u"w:vAnchor"_s, u"text"_s);
        w.writeAttribute(u"w:hAnchor"_s, u"text"_s);
        return;
    }
    // Size and spacing are written only when positive; w:hSpace takes only the left distance and
    // w:vSpace only the top one.
    if (o.size.width() > 0)
        number(u"w:w"_s, o.size.width());
    if (o.size.height() > 0) {
        number(u"w:h"_s, o.size.height());
        // A frame that grows with its text has a minimum height; otherwise the height is exact.
        w.writeAttribute(u"w:hRule"_s, o.growsWithText ? u"atLeast"_s : u"exact"_s);
    }
    if (o.distanceLeft > 0)
        number(u"w:hSpace"_s, o.distanceLeft);
    if (o.distanceTop > 0)
        number(u"w:vSpace"_s, o.distanceTop);
    // In front of and behind text both become "none"; any type not listed becomes "around".
    w.writeAttribute(u"w:wrap"_s, o.wrap == WrapType::TopAndBottom    ? u"notBeside"_s
                                  : o.wrap == WrapType::InFrontOfText ? u"none"_s
                                  : o.wrap == WrapType::BehindText    ? u"none"_s
                                  : o.wrap == WrapType::Tight         ? u"tight"_s
                                  : o.wrap == WrapType::Through       ? u"through"_s
                                                                      : u"around"_s);
    DocxPropertiesWriter::writePlacement(
        w, o, {u"w:hAnchor"_s, u"w:vAnchor"_s, u"w:x"_s, u"w:y"_s, u"w:xAlign"_s, u"w:yAlign"_s});
}

// Writes a paragraph's w:pPr, with the same lazy start as writeRun and most properties written
// only when they differ from base; the style, frame, numbering, outline level, mark and section
// are written whenever they are supplied.
void DocxPropertiesWriter::writeParagraph(XmlWriter &w, const QTextBlockFormat &f,
                                          const QTextBlockFormat &base, const QString &styleId,
                                          const Numbering &numbering, int outlineLevel,
                                          const Mark &mark, const std::function<void()> &section,
                                          const FloatingObject *frame)
{
    bool open = false;
    auto start = [&] {
        if (!open)
            w.writeStartElement(u"w:pPr"_s);
        open = true;
    };
    // A flag stated as off (a style turning off what it inherits) is
    // written too.
    auto flag = [&](int property, const QString &name) {
        // Reads an absent flag as off on both sides, so only a real change or an explicitly stated
        // value is written.
        const bool on = f.boolProperty(property);
        if (on != base.boolProperty(property) || stated(f, base, property)) {
            start();
            onOff(w, name, on);
        }
    };
    if (!styleId.isEmpty()) {
        start();
        valueElement(w, u"w:pStyle"_s, styleId);
    }
    flag(ModelProperty::KeepWithNext, u"w:keepNext"_s);
    flag(ModelProperty::KeepLinesTogether, u"w:keepLines"_s);
    // Only a break before is written, compared by value alone, so a stated value equal to the base
    // writes nothing.
    const bool pageBreak = f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    if (pageBreak != bool(base.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
        start();
        onOff(w, u"w:pageBreakBefore"_s, pageBreak);
    }
    if (frame) {
        start();
        writeFrame(w, *frame);
    }
    flag(ModelProperty::WidowControl, u"w:widowControl"_s);
    // Numbering is written when the caller says so, not by comparison with the base.
    if (numbering.write) {
        start();
        w.writeStartElement(u"w:numPr"_s);
        valueElement(w, u"w:ilvl"_s, QString::number(numbering.level));
        valueElement(w, u"w:numId"_s, QString::number(numbering.instance));
        w.writeEndElement();
    }
    flag(ModelProperty::SuppressLineNumbers, u"w:suppressLineNumbers"_s);
    static const std::pair<int, const char16_t *> edges[] = {
        {ModelProperty::BorderTop, u"w:top"},
        {ModelProperty::BorderLeft, u"w:left"},
        {ModelProperty::BorderBottom, u"w:bottom"},
        {ModelProperty::BorderRight, u"w:right"},
        {ModelProperty::BorderBetween, u"w:between"}};
    // w:pBdr is written when any edge property differs; inside it every edge set on either side is
    // written from this paragraph's value, so an edge only the base has is written from an empty
    // value through BorderLine::fromProperty.
    if (std::any_of(std::begin(edges), std::end(edges),
                    [&](const auto &e) { return f.property(e.first) != base.property(e.first); })) {
        start();
        w.writeStartElement(u"w:pBdr"_s);
        for (const auto &[property, name] : edges) {
            if (f.hasProperty(property) || base.hasProperty(property))
                writeBorder(w, QString::fromUtf16(name),
                            BorderLine::fromProperty(f.property(property)));
        }
        w.writeEndElement();
    }
    const QColor back = brushColor(f, QTextFormat::BackgroundBrush);
    // A paragraph whose shading is gone while its base has some writes nothing.
    if (back.isValid() && back != brushColor(base, QTextFormat::BackgroundBrush)) {
        start();
        w.writeEmptyElement(u"w:shd"_s);
        w.writeAttribute(u"w:val"_s, u"clear"_s);
        w.writeAttribute(u"w:color"_s, u"auto"_s);
        w.writeAttribute(u"w:fill"_s, color(back));
    }
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    const QList<QTextOption::Tab> baseTabs = base.tabPositions();
    const QVariantList leaders = f.property(ModelProperty::TabLeaders).toList();
    // Tabs are compared in order with sameTab, and the leader lists as a whole, so a change of
    // leader alone rewrites every tab.
    if (!std::equal(tabs.cbegin(), tabs.cend(), baseTabs.cbegin(), baseTabs.cend(), sameTab) ||
        leaders != base.property(ModelProperty::TabLeaders).toList()) {
        start();
        writeTabs(w, tabs, baseTabs, leaders);
    }
    // Any direction other than right to left is written as off.
    if (f.layoutDirection() != base.layoutDirection()) {
        start();
        onOff(w, u"w:bidi"_s, f.layoutDirection() == Qt::RightToLeft);
    }
    // An absent SnapToGrid means on, so only an explicit false against a snapping base, or the
    // reverse, writes anything.
    auto snaps = [](const QTextBlockFormat &x) {
        return !x.hasProperty(ModelProperty::SnapToGrid) ||
               x.boolProperty(ModelProperty::SnapToGrid);
    };
    if (snaps(f) != snaps(base)) {
        start();
        onOff(w, u"w:snapToGrid"_s, snaps(f));
    }

    // Margins are rounded and written as they are, in twips.
    const int before = qRound(f.topMargin());
    const int after = qRound(f.bottomMargin());
    const int rule = f.intProperty(ModelProperty::LineSpacingRule);
    const double line = f.doubleProperty(ModelProperty::LineSpacingValue);
    // Line spacing counts only when this paragraph itself sets a rule.
    const bool lineSet = f.hasProperty(ModelProperty::LineSpacingRule) &&
                         (rule != base.intProperty(ModelProperty::LineSpacingRule) ||
                          line != base.doubleProperty(ModelProperty::LineSpacingValue));
    const bool autoBefore = f.boolProperty(ModelProperty::AutoSpaceBefore);
    const bool autoAfter = f.boolProperty(ModelProperty::AutoSpaceAfter);
    // Auto spacing is compared by value only, like the margins around it.
    const bool autoSet = autoBefore != base.boolProperty(ModelProperty::AutoSpaceBefore) ||
                         autoAfter != base.boolProperty(ModelProperty::AutoSpaceAfter);
    if (before != qRound(base.topMargin()) || after != qRound(base.bottomMargin()) || lineSet ||
        autoSet) {
        start();
        w.writeEmptyElement(u"w:spacing"_s);
        // Each attribute is written only for its own change, so unchanged values stay inherited.
        if (before != qRound(base.topMargin()))
            w.writeAttribute(u"w:before"_s, QString::number(before));
        if (autoBefore != base.boolProperty(ModelProperty::AutoSpaceBefore))
            w.writeAttribute(u"w:beforeAutospacing"_s, autoBefore ? u"1"_s : u"0"_s);
        if (after != qRound(base.bottomMargin()))
            w.writeAttribute(u"w:after"_s, QString::number(after));
        if (autoAfter != base.boolProperty(ModelProperty::AutoSpaceAfter))
            w.writeAttribute(u"w:afterAutospacing"_s, autoAfter ? u"1"_s : u"0"_s);
        if (lineSet) {
            // A multiple is written in 240ths of a line with rule "auto" (1.15 gives 276); Exactly
            // becomes "exact" and every other rule "atLeast", with the value as it is.
            const bool multiple = rule == int(LineSpacing::Multiple);
            w.writeAttribute(u"w:line"_s, QString::number(qRound(multiple ? line * 240 : line)));
            w.writeAttribute(u"w:lineRule"_s, multiple                            ? u"auto"_s
                                              : rule == int(LineSpacing::Exactly) ? u"exact"_s
                                                                                  : u"atLeast"_s);
        }
    }
    const int left = qRound(f.leftMargin());
    const int right = qRound(f.rightMargin());
    const int indent = qRound(f.textIndent());
    if (left != qRound(base.leftMargin()) || right != qRound(base.rightMargin()) ||
        indent != qRound(base.textIndent())) {
        start();
        w.writeEmptyElement(u"w:ind"_s);
        if (left != qRound(base.leftMargin()))
            w.writeAttribute(u"w:left"_s, QString::number(left));
        if (right != qRound(base.rightMargin()))
            w.writeAttribute(u"w:right"_s, QString::number(right));
        // A negative first-line indent becomes a positive hanging one: -360 gives w:hanging 360.
        if (indent != qRound(base.textIndent())) {
            if (indent < 0)
                w.writeAttribute(u"w:hanging"_s, QString::number(-indent));
            else
                w.writeAttribute(u"w:firstLine"_s, QString::number(indent));
        }
    }
    flag(ModelProperty::ContextualSpacing, u"w:contextualSpacing"_s);
    const Qt::Alignment align = horizontal(f);
    if (align != horizontal(base)) {
        start();
        valueElement(w, u"w:jc"_s,
                     align == Qt::AlignJustify   ? u"both"_s
                     : align == Qt::AlignHCenter ? u"center"_s
                     : align == Qt::AlignRight   ? u"right"_s
                                                 : u"left"_s);
    }
    // Down is written as tbRl and any other non-Across flow as btLr.
    if (frame && frame->textFlow != TextFlow::Across) {
        start();
        valueElement(w, u"w:textDirection"_s,
                     frame->textFlow == TextFlow::Down ? u"tbRl"_s : u"btLr"_s);
    }
    // A negative level writes no outline level.
    if (outlineLevel >= 0) {
        start();
        valueElement(w, u"w:outlineLvl"_s, QString::number(outlineLevel));
    }
    // Passing start as the opening opens w:pPr if the mark's properties need it, and puts w:rPr
    // inside it.
    writeRun(w, mark.format, mark.base, mark.styleId, start);
    // The section content comes last inside w:pPr and forces the element open.
    if (section) {
        start();
        section();
    }
    if (open)
        w.writeEndElement();
}

// Writes only the edges that are set, so unset ones stay inherited while one set to none writes
// "nil"; with no edge set even the wrapper element is left out.
void DocxPropertiesWriter::writeBorders(XmlWriter &w, const QString &name,
                                        const TableBorders &borders)
{
    // Indexed by the order of TableBorders edges, so the two must match.
    static const char16_t *names[TableBorders::EdgeCount] = {
        u"w:top", u"w:left", u"w:bottom", u"w:right", u"w:insideH", u"w:insideV"};
    if (std::none_of(borders.edges.begin(), borders.edges.end(),
                     [](const auto &e) { return e.has_value(); }))
        return;
    w.writeStartElement(name);
    for (int i = 0; i < TableBorders::EdgeCount; ++i) {
        if (borders.edges[i])
            writeBorder(w, QString::fromUtf16(names[i]), *borders.edges[i]);
    }
    w.writeEndElement();
}

// Always writes all four edges with no base comparison; widths are rounded, and a NoBrush edge
// keeps BorderLine's default colour.
void DocxPropertiesWriter::writeCellBorders(XmlWriter &w, const QTextTableCellFormat &f)
{
    struct Edge
    {
        const char16_t *name;
        qreal width;
        QTextFrameFormat::BorderStyle style;
        QBrush brush;
    };
    const Edge edges[] = {
        {u"w:top", f.topBorder(), f.topBorderStyle(), f.topBorderBrush()},
        {u"w:left", f.leftBorder(), f.leftBorderStyle(), f.leftBorderBrush()},
        {u"w:bottom", f.bottomBorder(), f.bottomBorderStyle(), f.bottomBorderBrush()},
        {u"w:right", f.rightBorder(), f.rightBorderStyle(), f.rightBorderBrush()},
    };
    w.writeStartElement(u"w:tcBorders"_s);
    for (const Edge &e : edges) {
        BorderLine line;
        line.style = e.style;
        line.width = qRound(e.width);
        if (e.brush.style() != Qt::NoBrush)
            line.color = e.brush.color();
        writeBorder(w, QString::fromUtf16(e.name), line);
    }
    w.writeEndElement();
}

} // namespace formats
