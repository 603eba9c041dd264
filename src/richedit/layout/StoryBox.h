#pragma once

#include "LayoutPage.h"
#include "LinePainter.h"
#include "richedit/model/ListTable.h"

#include <QPointF>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QTextDocument;
class QTextTable;

namespace richedit {

class PageCanvas;
class RichEditDocument;

// A small story (a header, footer or text box) laid out as one column at a
// given width, its tables cell by cell, with its PAGE and NUMPAGES fields
// showing the page's values.
// It is laid out apart from the story's own blocks so that every page can
// show its own numbers without touching the story.
class StoryBox
{
public:
    StoryBox(const RichEditDocument *model, const QTextDocument *story, qreal width, int pageNumber,
             NumberFormat pageNumberFormat, int pageCount);

    // A floating object anchored in the story: its paragraph's top and the
    // area the paragraph stands in, in box coordinates.
    struct Anchor
    {
        int objectId = 0;
        qreal paragraphTop = 0;
        qreal areaLeft = 0;
        qreal areaWidth = 0;
    };

    qreal height() const { return m_height; }
    const std::vector<Anchor> &anchors() const { return m_anchors; }
    // The width its widest line takes.
    qreal naturalWidth() const { return m_naturalWidth; }
    // The text as shown, paragraphs separated by newlines.
    QString text() const;
    // Drawings standing in its lines are drawn by `drawings`, or shown as
    // grey boxes without it. In a frame `frameHeight` tall (more than the
    // text's), the last paragraph's borders reach to the frame's foot.
    void draw(PageCanvas *canvas, const QPointF &origin,
              const LinePainter::DrawObject &drawings = {}, qreal frameHeight = 0) const;
    // Draws with the story ranges [start, end) highlighted.
    void draw(PageCanvas *canvas, const QPointF &origin, const QList<std::pair<int, int>> &ranges,
              const QColor &highlight, const LinePainter::DrawObject &drawings = {},
              qreal frameHeight = 0) const;
    // The caret's box for a story position, in box coordinates.
    QRectF caretRect(int position) const;
    // The story position nearest to a point in box coordinates.
    int hitTest(const QPointF &point) const;
    // Whether the story has fields whose text depends on the page.
    static bool dependsOnPage(const RichEditDocument *model, const QTextDocument *story);
    // The text a field shows on a page (PAGE, NUMPAGES), or null when it
    // keeps its stored result.
    static std::optional<QString> pageFieldValue(const RichEditDocument *model, int fieldId,
                                                 int pageNumber, NumberFormat format,
                                                 int pageCount);

private:
    // A run of the block's text: where it starts in the story and in the
    // laid-out text (they differ after a field shows another value).
    struct Piece
    {
        int storyStart;
        int storyLength;
        int textStart;
        int textLength;
    };
    struct Block
    {
        std::unique_ptr<QTextLayout> layout;
        QString text; // as laid out
        QTextBlock block;
        qreal x = 0;      // left edge of its area (a table cell's text)
        qreal width = 0;  // of its area
        qreal y = 0;      // top of its first line
        qreal height = 0; // of its lines
        int position = 0; // story position of the block
        int length = 0;
        std::vector<Piece> pieces;
        int toText(int offset) const;
        int toStory(int textOffset) const;
    };
    // Each lays out what it is given from `y` in the area [x, x + width) and
    // returns where the next block goes.
    qreal layoutFlow(QTextFrame::iterator it, qreal x, qreal width, qreal y, bool inCell);
    qreal layoutTable(QTextTable *table, qreal x, qreal width, qreal y);
    qreal layoutBlock(const QTextBlock &block, const QTextBlock &previous, qreal x, qreal width,
                      qreal y, bool startsCell);

    const RichEditDocument *m_model;
    std::vector<Block> m_blocks;
    std::vector<PlacedCell> m_cells;
    std::vector<Anchor> m_anchors;
    int m_pageNumber;
    NumberFormat m_pageNumberFormat;
    int m_pageCount;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
};

} // namespace richedit
