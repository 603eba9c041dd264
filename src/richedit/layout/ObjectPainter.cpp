/*
 * Paints one floating object in a page rectangle, dispatching by kind to pictures, nested groups,
 * charts or preset shapes; for a text box it also lays out the box's story through the paginated
 * layout and draws it inside. Rotation and mirroring are applied as canvas transforms in two
 * nested save levels, so the text gets the rotation but not the mirror. Drawings standing in text
 * lines come back in through paintInLine, whose depth counter bounds the recursion.
 */
#include "ObjectPainter.h"

#include "ChartPainter.h"
#include "PageCanvas.h"
#include "PaginatedLayout.h"
#include "PresetGeometries.h"
#include "ShapePainter.h"
#include "StoryBox.h"
#include "richedit/model/RichEditDocument.h"

#include <QTransform>

#include <cmath>

namespace richedit {

namespace {

// Rejects rectangles with non-finite coordinates or negative sizes, so nothing is drawn for them.
bool sound(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() >= 0 && r.height() >= 0;
}

} // namespace

void ObjectPainter::paint(const FloatingObject &object, const QRectF &rect) const
{
    if (!sound(rect))
        return;
    const QPointF centre = rect.center();
    QTransform turn;
    // Rotation is in 60000ths of a degree; whole turns leave the transform as the identity, so
    // none is applied.
    if (object.rotation % (360 * 60000) != 0) {
        turn.translate(centre.x(), centre.y());
        turn.rotate(object.rotation / 60000.0);
        turn.translate(-centre.x(), -centre.y());
    }
    QTransform mirror;
    if (object.flipHorizontal || object.flipVertical) {
        mirror.translate(centre.x(), centre.y());
        mirror.scale(object.flipHorizontal ? -1 : 1, object.flipVertical ? -1 : 1);
        mirror.translate(-centre.x(), -centre.y());
    }
    m_canvas->save();
    if (!turn.isIdentity())
        m_canvas->transform(turn);
    // The inner save holds only the mirror, so restoring it below keeps the rotation in force for
    // the text.
    m_canvas->save();
    if (!mirror.isIdentity())
        m_canvas->transform(mirror);
    QRectF textRect;
    switch (object.kind) {
    case FloatingObject::Kind::Picture:
        paintPicture(object, rect);
        break;
    case FloatingObject::Kind::Group:
        paintGroup(object, rect);
        break;
    case FloatingObject::Kind::Chart:
        if (object.chart)
            ChartPainter(m_canvas, *object.chart).paint(rect);
        break;
    case FloatingObject::Kind::TextBox:
    case FloatingObject::Kind::Shape: {
        const GeometryDefinition::Outline outline =
            PresetGeometries::instance().outline(object.geometry, rect.size());
        ShapePainter::paint(m_canvas, object, outline, rect);
        // The outline's text rectangle is relative to the shape, so it is moved to the object's
        // position; only text boxes use it.
        textRect = outline.textRect.translated(rect.topLeft());
        break;
    }
    }
    m_canvas->restore();
    if (object.kind == FloatingObject::Kind::TextBox) {
        // The text stays readable in a mirrored shape, in its mirrored place.
        const QRectF area =
            mirror.mapRect(textRect).adjusted(object.insets.left(), object.insets.top(),
                                              -object.insets.right(), -object.insets.bottom());
        paintText(object, rect, area);
    }
    m_canvas->restore();
}

void ObjectPainter::paintInLine(int objectId, const QRectF &rect) const
{
    constexpr int MaxDepth = 8;
    const FloatingObject *object = m_layout->model()->floatingObject(objectId);
    // Unknown ids and nesting past eight levels draw nothing; the counter is mutable so that this
    // const painter can track it.
    if (!object || m_depth >= MaxDepth)
        return;
    ++m_depth;
    paint(*object, rect);
    --m_depth;
}

LinePainter::DrawObject ObjectPainter::drawings() const
{
    // The callback holds this painter, so it must not be called after the painter is gone.
    return [this](int id, const QRectF &rect) { paintInLine(id, rect); };
}

void ObjectPainter::paintPicture(const FloatingObject &object, const QRectF &rect) const
{
    const RichEditDocument *model = m_layout->model();
    // An image whose stored pixel size is empty gets the empty frame.
    if (model->images().pixelSize(object.imageId).isEmpty()) {
        LinePainter::drawEmptyFrame(m_canvas, rect);
    } else if (object.washout) {
        // Faint over the white page: a watermark's dark parts stay light.
        m_canvas->save();
        m_canvas->setOpacity(0.3);
        m_canvas->drawImage(rect, model->images(), object.imageId);
        m_canvas->restore();
    } else {
        m_canvas->drawImage(rect, model->images(), object.imageId);
    }
}

void ObjectPainter::paintGroup(const FloatingObject &group, const QRectF &rect) const
{
    const QRect space = group.childSpace;
    // Child frames are in the group's own space; each axis scales by box size over space size, or
    // by 1 if the space has no extent. For space (0,0,1000,500) and a 200 by 100 box at (10,20), a
    // child at (500,0,500,500) lands at (110,20,100,100).
    const qreal sx = space.width() > 0 ? rect.width() / space.width() : 1;
    const qreal sy = space.height() > 0 ? rect.height() / space.height() : 1;
    for (const FloatingObject &child : group.children) {
        const QRect f = child.frame;
        paint(child, QRectF(rect.x() + (f.x() - space.x()) * sx,
                            rect.y() + (f.y() - space.y()) * sy, f.width() * sx, f.height() * sy));
    }
}

void ObjectPainter::paintText(const FloatingObject &object, const QRectF &rect,
                              const QRectF &area) const
{
    // A text area with no width draws nothing.
    if (area.width() <= 0)
        return;
    if (object.stretchText) {
        // Laid out unbroken, then scaled onto the area.
        constexpr qreal Unbroken = 1e6;
        auto box = m_layout->storyBox(object.textBoxStory, Unbroken, m_page);
        if (!box || box->naturalWidth() <= 0 || box->height() <= 0 || area.height() <= 0)
            return;
        QTransform fit;
        fit.translate(area.left(), area.top());
        // Each axis is scaled on its own, so the text may be stretched unevenly.
        fit.scale(area.width() / box->naturalWidth(), area.height() / box->height());
        m_canvas->save();
        m_canvas->transform(fit);
        box->draw(m_canvas, QPointF(0, 0), drawings());
        m_canvas->restore();
        return;
    }
    if (object.textFlow != TextFlow::Across) {
        // Laid out across the box's height, then turned a quarter: running
        // down, the first line stands at the right; running up, at the left.
        auto box = m_layout->storyBox(object.textBoxStory, area.height(), m_page);
        if (!box)
            return;
        const bool down = object.textFlow == TextFlow::Down;
        QTransform turn;
        // Text running down starts at the area's top right and turns clockwise; text running up
        // starts at its bottom left and turns the other way.
        turn.translate(down ? area.right() : area.left(), down ? area.top() : area.bottom());
        turn.rotate(down ? 90 : -90);
        m_canvas->save();
        if (!object.paragraphFrame)
            m_canvas->clipRect(rect);
        m_canvas->transform(turn);
        box->draw(m_canvas, QPointF(0, 0), drawings());
        m_canvas->restore();
        return;
    }
    auto box = m_layout->storyBox(object.textBoxStory, area.width(), m_page);
    if (!box)
        return;
    qreal y = area.top();
    // Centring or bottom anchoring puts y above the area's top when the story is taller than the
    // area.
    if (object.textAnchor == TextAnchor::Center)
        y += (area.height() - box->height()) / 2;
    else if (object.textAnchor == TextAnchor::Bottom)
        y = area.bottom() - box->height();
    // Framed paragraphs draw their borders and large letters (a drop cap)
    // past their frame; a text box keeps its text inside.
    m_canvas->save();
    if (!object.paragraphFrame)
        m_canvas->clipRect(rect);
    // Paragraph frames pass the height left from y to the area's bottom; text boxes pass 0.
    box->draw(m_canvas, QPointF(area.left(), y), drawings(),
              object.paragraphFrame ? area.bottom() - y : 0);
    m_canvas->restore();
}

} // namespace richedit
