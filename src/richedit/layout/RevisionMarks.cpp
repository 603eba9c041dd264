/*
 * Turns a run's tracked-change property into display marks. apply asks the document for the run's
 * revision, picks one of six colours from its author, and strikes deleted text through while
 * underlining other kinds. formats walks a block's fragments and makes one range per marked
 * fragment, with positions relative to the block, by running apply on a fresh format.
 */
#include "RevisionMarks.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <array>

namespace richedit {

void RevisionMarks::apply(const RichEditDocument &model, QTextCharFormat *format)
{
    const Revision *revision = model.revision(*format);
    if (!revision)
        return;
    // Dark, distinct colours that stay readable on white paper and in print.
    static const std::array<QColor, 6> authorColors = {
        QColor(0xB0, 0x1C, 0x1C), QColor(0x1F, 0x4E, 0xA8), QColor(0x1B, 0x7A, 0x2E),
        QColor(0x8A, 0x2B, 0xA0), QColor(0xA8, 0x5A, 0x00), QColor(0x00, 0x6D, 0x77)};
    // The author's name is hashed with a fixed seed, so one author gets the same colour on every
    // run; two authors may share a colour.
    format->setForeground(authorColors[qHash(revision->author, 0) % authorColors.size()]);
    if (revision->kind == Revision::Kind::Deletion)
        format->setFontStrikeOut(true);
    else
        format->setUnderlineStyle(QTextCharFormat::SingleUnderline);
}

QList<QTextLayout::FormatRange> RevisionMarks::formats(const RichEditDocument &model,
                                                       const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> marks;
    if (model.revisions().isEmpty())
        return marks;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat original = fragment.charFormat();
        if (!original.hasProperty(ModelProperty::Revision))
            continue;
        QTextCharFormat mark;
        // Only the revision key is copied so apply can find the change; it is cleared again below
        // so the range carries the marks alone.
        mark.setProperty(ModelProperty::Revision, original.property(ModelProperty::Revision));
        apply(model, &mark);
        mark.clearProperty(ModelProperty::Revision);
        marks.append({fragment.position() - block.position(), fragment.length(), mark});
    }
    return marks;
}

} // namespace richedit
