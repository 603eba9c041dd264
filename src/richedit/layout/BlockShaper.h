#pragma once

#include <QTextBlock>
#include <QTextLayout>

#include <functional>
#include <vector>

class QFont;

namespace richedit {

class RichEditDocument;

// Where a line may go: its left edge and width inside the area, or a
// place further down when something blocks the whole width.
struct LineSpan
{
    qreal x = 0;
    qreal width = 0;
    qreal pushDown = 0; // > 0: no room at this height; retry this far below
};

// Line boxes of one shaped block, in block-local coordinates: x from the
// area's left edge, y from the top of the first line (spacing before the
// paragraph excluded).
struct ShapedBlock
{
    std::vector<qreal> lineTop;
    std::vector<qreal> lineHeight;
    // The area width each line was made for, when they differ: a paragraph
    // running on into a column of another width makes its later lines for
    // that one. Empty when all were made for `width`.
    std::vector<qreal> lineWidth;
    qreal width = -1;           // area width the first lines were made for
    qreal gridPitch = 0;        // the document grid the lines snapped to
    bool aroundObjects = false; // made for one position only (or for several widths)
    int revision = -1;
    // The paragraph format the lines were made in: a change of alignment or
    // spacing leaves the text's revision as it was.
    int blockFormat = -1;

    qreal height() const { return lineTop.empty() ? 0 : lineTop.back() + lineHeight.back(); }
    int lineCount() const { return int(lineTop.size()); }
    qreal widthOfLine(int line) const
    {
        return lineWidth.empty() ? width : lineWidth[size_t(line)];
    }
};

// Breaks a block's text into lines with QTextLayout and computes each
// line's box from the paragraph's line spacing.
class BlockShaper
{
public:
    // `spanAt(localTop, height)` narrows a line when objects are in the way;
    // null for a plain full-width area.
    using SpanFunction = std::function<LineSpan(qreal localTop, qreal height)>;

    // Shapes `block` of `model`'s main story for `width`, reusing the cached
    // lines when nothing changed since they were made. Tracked changes get
    // their marks and hidden text takes no room. With a `gridPitch`, line
    // heights are whole numbers of it (but exact ones, and paragraphs kept
    // off the grid).
    static const ShapedBlock &shape(const RichEditDocument &model, const QTextBlock &block,
                                    qreal width, const SpanFunction &spanAt = {},
                                    qreal gridPitch = 0);
    // Shapes the lines of `block` from `line` on for `width`, keeping the
    // earlier lines as they were made (placed in a column of another width).
    static const ShapedBlock &continueShape(const RichEditDocument &model, const QTextBlock &block,
                                            int line, qreal width, qreal gridPitch = 0);
    // The lines the block was last shaped into, when still valid for its
    // text; a paragraph continuing on another page keeps them.
    static const ShapedBlock *current(const QTextBlock &block);
    // Line `index` of the block, or the line holding the block's `offset`,
    // with its own tab stops in force: Qt measures tabs again whenever a line
    // is drawn or hit-tested, and a hanging paragraph's first line counts
    // them from another indent than the rest. Lines of shaped blocks are
    // taken through these.
    static QTextLine line(const QTextBlock &block, int index);
    static QTextLine lineAt(const QTextBlock &block, int offset);
    // The cached shape, or null when the block needs shaping.
    static const ShapedBlock *cached(const QTextBlock &block, qreal width, qreal gridPitch = 0);

    // The height word processors give a line of `text` twips (ascent plus
    // descent) in a paragraph of `format` whose first run's font is `font`:
    // the font's own line gap, then the paragraph's line spacing.
    static qreal lineHeight(const QTextLine &line, qreal text, const QTextBlockFormat &format,
                            const QFont &font);

    // The alignment as seen on the page (mirrored in right-to-left paragraphs).
    static Qt::Alignment shownAlignment(const QTextBlockFormat &format);
    // Indents of the block's text for the first and the other lines.
    static qreal firstLineIndent(const QTextBlock &block);
    static qreal leftIndent(const QTextBlock &block);
    static qreal rightIndent(const QTextBlock &block);

private:
    static const ShapedBlock &make(const RichEditDocument &model, const QTextBlock &block,
                                   qreal width, const SpanFunction &spanAt, qreal gridPitch,
                                   const std::vector<qreal> &keptWidths);
};

} // namespace richedit
