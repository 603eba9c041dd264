#include "DisplayFormats.h"

#include "LayoutDevice.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QTextCursor>
#include <QTextTable>

#include <algorithm>
#include <array>

namespace richedit {

namespace {

bool needsDisplayFormat(const QTextCharFormat &format)
{
    return format.hasProperty(ModelProperty::Revision) ||
           format.boolProperty(ModelProperty::Hidden);
}

// What the table style of the cell holding the block gives its text.
QTextCharFormat tableRegionChars(const RichEditDocument &model, const QTextBlock &block)
{
    const QTextTable *table = QTextCursor(block).currentTable();
    if (!table)
        return {};
    const QTextTableFormat tf = table->format();
    const QString name = tf.stringProperty(ModelProperty::TableStyleName);
    if (name.isEmpty())
        return {};
    const TableStyle style = model.styles().resolvedTableStyle(name);
    if (style.regions.isEmpty())
        return {};
    const QTextTableCell cell = table->cellAt(block.position());
    const int look = tableLookOf(tf);
    return style.cellFormat(look, cell.row(), cell.column(), table->rows(), table->columns()).chars;
}

bool isComplexScript(QChar::Script s)
{
    switch (s) {
    case QChar::Script_Hebrew:
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Thaana:
    case QChar::Script_Nko:
    case QChar::Script_Samaritan:
    case QChar::Script_Mandaic:
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
        return true;
    default:
        return false;
    }
}

// What complex-script text in a run of `format` shows differently from its
// Latin text; empty when nothing.
QTextCharFormat complexScriptOverlay(const QTextCharFormat &format)
{
    QTextCharFormat overlay;
    if (format.hasProperty(ModelProperty::ComplexScriptSize)) {
        const double size = format.doubleProperty(ModelProperty::ComplexScriptSize);
        if (size > 0 && size != format.fontPointSize())
            overlay.setFontPointSize(size);
    }
    if (format.hasProperty(ModelProperty::ComplexScriptBold)) {
        const bool bold = format.boolProperty(ModelProperty::ComplexScriptBold);
        if (bold != (format.fontWeight() >= QFont::Bold))
            overlay.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    }
    if (format.hasProperty(ModelProperty::ComplexScriptItalic)) {
        const bool italic = format.boolProperty(ModelProperty::ComplexScriptItalic);
        if (italic != format.fontItalic())
            overlay.setFontItalic(italic);
    }
    if (format.hasProperty(ModelProperty::ComplexScriptFont)) {
        const QString font = format.stringProperty(ModelProperty::ComplexScriptFont);
        const QStringList families = format.fontFamilies().toStringList();
        QStringList shown = families;
        if (!font.isEmpty() && families.value(0) != font)
            shown.prepend(font);
        // A complex-script font that is not installed stands in by the
        // system's font for the text's language, next to it.
        const QString standIn = languageStandIn(
            shown.value(0), format.stringProperty(ModelProperty::ComplexScriptLanguage));
        if (!standIn.isEmpty() && !shown.contains(standIn))
            shown.insert(1, standIn);
        if (shown != families) {
            const bool onlyStandIn = overlay.isEmpty() && shown.value(0) == families.value(0);
            overlay.setFontFamilies(shown);
            // A stand-in is a fallback font, whose glyphs leave the line
            // as tall as the run's own font makes it.
            if (onlyStandIn)
                overlay.setProperty(ModelProperty::FallbackFontsOnly, true);
        }
    }
    return overlay;
}

// The stretches of complex-script text in a run, neutral characters
// (spaces, digits, punctuation) between its letters included.
void appendComplexScriptRanges(QStringView text, int offset, const QTextCharFormat &format,
                               QList<QTextLayout::FormatRange> *ranges)
{
    // Every complex script lies above U+0590.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x590; }))
        return;
    const QTextCharFormat overlay = complexScriptOverlay(format);
    if (overlay.isEmpty())
        return;
    int start = -1;
    int end = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar::Script script = text[i].script();
        if (script == QChar::Script_Common || script == QChar::Script_Inherited)
            continue;
        if (isComplexScript(script)) {
            if (start < 0)
                start = int(i);
            end = int(i) + 1;
        } else if (start >= 0) {
            ranges->append({offset + start, end - start, overlay});
            start = -1;
        }
    }
    if (start >= 0)
        ranges->append({offset + start, int(text.size()) - start, overlay});
}

} // namespace

void DisplayFormats::apply(const RichEditDocument &model, QTextCharFormat *format)
{
    if (format->boolProperty(ModelProperty::Hidden) && model.hiddenTextShown()) {
        // Shown with the formatting marks: in its place, dotted underneath.
        format->setUnderlineStyle(QTextCharFormat::DotLine);
        return;
    }
    if (format->boolProperty(ModelProperty::Hidden)) {
        // A font too small to take room, drawn in no colour: the text stays
        // in the story, where the caret can still reach it.
        format->setFontPointSize(0.05);
        format->setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format->setFontLetterSpacing(0);
        format->setForeground(Qt::transparent);
        format->setBackground(Qt::transparent);
        return;
    }
    const Revision *revision = model.revision(*format);
    if (!revision)
        return;
    // Dark, distinct colours that stay readable on white paper and in print.
    static const std::array<QColor, 6> authorColors = {
        QColor(0xB0, 0x1C, 0x1C), QColor(0x1F, 0x4E, 0xA8), QColor(0x1B, 0x7A, 0x2E),
        QColor(0x8A, 0x2B, 0xA0), QColor(0xA8, 0x5A, 0x00), QColor(0x00, 0x6D, 0x77)};
    format->setForeground(authorColors[qHash(revision->author, 0) % authorColors.size()]);
    if (revision->kind == Revision::Kind::Deletion)
        format->setFontStrikeOut(true);
    else
        format->setUnderlineStyle(QTextCharFormat::SingleUnderline);
}

QList<QTextLayout::FormatRange> DisplayFormats::formats(const RichEditDocument &model,
                                                        const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> ranges;
    const QTextCharFormat region = tableRegionChars(model, block);
    // A table of contents links its entries, but shows them in its own
    // styles, not as links, as word processors do.
    const bool tocEntry = block.blockFormat()
                              .stringProperty(ModelProperty::ParagraphStyle)
                              .startsWith(QLatin1String("TOC "), Qt::CaseInsensitive);
    QString text; // the block's, read once when a run may hold complex-script text
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat original = fragment.charFormat();
        if (original.hasProperty(ModelProperty::ComplexScriptSize) ||
            original.hasProperty(ModelProperty::ComplexScriptBold) ||
            original.hasProperty(ModelProperty::ComplexScriptItalic) ||
            original.hasProperty(ModelProperty::ComplexScriptFont)) {
            if (text.isNull())
                text = block.text();
            const int offset = fragment.position() - block.position();
            appendComplexScriptRanges(QStringView(text).mid(offset, fragment.length()), offset,
                                      original, &ranges);
        }
        const bool tocLink = tocEntry && original.stringProperty(ModelProperty::CharacterStyle) ==
                                             QLatin1String("Hyperlink");
        if (!needsDisplayFormat(original) && region.isEmpty() && !tocLink)
            continue;
        // Only what the display changes, over the run's own formatting; a
        // table style's region sets what the run leaves unset.
        QTextCharFormat shown = original;
        const QMap<int, QVariant> regionProperties = region.properties();
        for (auto p = regionProperties.cbegin(); p != regionProperties.cend(); ++p) {
            if (!original.hasProperty(p.key()))
                shown.setProperty(p.key(), p.value());
        }
        if (tocLink) {
            const QTextCharFormat toc = model.styles().resolvedCharFormat(
                block.blockFormat().stringProperty(ModelProperty::ParagraphStyle));
            shown.setUnderlineStyle(QTextCharFormat::NoUnderline);
            shown.setFontUnderline(false);
            shown.setForeground(toc.hasProperty(QTextFormat::ForegroundBrush) ? toc.foreground()
                                                                              : QBrush(Qt::black));
        }
        apply(model, &shown);
        QTextCharFormat overlay;
        const QMap<int, QVariant> properties = shown.properties();
        for (auto p = properties.cbegin(); p != properties.cend(); ++p) {
            if (original.property(p.key()) != p.value())
                overlay.setProperty(p.key(), p.value());
        }
        ranges.append({fragment.position() - block.position(), fragment.length(), overlay});
    }
    // Commented text is shaded, as word processors show where comments are.
    if (!model.comments().isEmpty() && block.document() == model.mainStory()) {
        QTextCharFormat shade;
        shade.setBackground(QColor(0xFF, 0xF1, 0xB8));
        const int blockEnd = block.position() + block.length() - 1;
        for (const Comment &c : model.comments()) {
            const DocumentRange r = c.range.range();
            const int start = std::max(r.start, block.position());
            const int end = std::min(r.end(), blockEnd);
            if (start < end)
                ranges.append({start - block.position(), end - start, shade});
        }
    }
    return ranges;
}

} // namespace richedit
