#pragma once

#include "LinePainter.h"
#include "richedit/model/FloatingObject.h"

#include <QRectF>

namespace richedit {

class PageCanvas;
class PaginatedLayout;
struct LayoutPage;

// Draws a floating object in its box on a page: a picture, a shape with
// its fill, outline and text, or a group with its members mapped from the
// group's own coordinates onto its box; turned and mirrored as the object
// says, its text turned with it but never mirrored.
class ObjectPainter
{
public:
    ObjectPainter(PageCanvas *canvas, const PaginatedLayout *layout, const LayoutPage &page)
        : m_canvas(canvas), m_layout(layout), m_page(page)
    {
    }

    void paint(const FloatingObject &object, const QRectF &rect) const;
    // Paints the drawing of that id standing in a line at `rect`.
    void paintInLine(int objectId, const QRectF &rect) const;

private:
    void paintPicture(const FloatingObject &object, const QRectF &rect) const;
    void paintGroup(const FloatingObject &group, const QRectF &rect) const;
    // What draws the drawings standing in a text's lines.
    LinePainter::DrawObject drawings() const;
    // The text story in `area`, placed at its top, middle or bottom.
    void paintText(const FloatingObject &object, const QRectF &rect, const QRectF &area) const;

    PageCanvas *m_canvas;
    const PaginatedLayout *m_layout;
    const LayoutPage &m_page;
    // How deep drawings stand in text inside drawings; a damaged document
    // could make it endless.
    mutable int m_depth = 0;
};

} // namespace richedit
