#include "DisplayFormats.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QTextCursor>
#include <QTextTable>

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

} // namespace

void DisplayFormats::apply(const RichEditDocument &model, QTextCharFormat *format)
{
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
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat original = fragment.charFormat();
        if (!needsDisplayFormat(original) && region.isEmpty())
            continue;
        // Only what the display changes, over the run's own formatting; a
        // table style's region sets what the run leaves unset.
        QTextCharFormat shown = original;
        const QMap<int, QVariant> regionProperties = region.properties();
        for (auto p = regionProperties.cbegin(); p != regionProperties.cend(); ++p) {
            if (!original.hasProperty(p.key()))
                shown.setProperty(p.key(), p.value());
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
