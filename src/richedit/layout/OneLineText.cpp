/*
 * Lays a text out once as a single unwrapped line in one format, then reports its size and ascent
 * and draws it.
 */
#include "OneLineText.h"

#include "LayoutDevice.h"
#include "LinePainter.h"

namespace richedit {

OneLineText::OneLineText(const QString &text, const QTextCharFormat &format)
    : m_text(text), m_layout(text, format.font(), layoutDevice())
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    m_layout.setTextOption(option);
    m_layout.setFormats({QTextLayout::FormatRange{0, int(text.size()), format}});
    m_layout.beginLayout();
    m_line = m_layout.createLine();
    // A width far beyond any short text keeps the line from breaking; with no valid line the size
    // is empty and the ascent is 0.
    if (m_line.isValid())
        m_line.setLineWidth(1e6);
    m_layout.endLayout();
}

QSizeF OneLineText::size() const
{
    return isValid() ? QSizeF(m_line.naturalTextWidth(), m_line.height()) : QSizeF();
}

qreal OneLineText::ascent() const
{
    return isValid() ? m_line.ascent() : 0;
}

void OneLineText::draw(PageCanvas *canvas, const QPointF &topLeft) const
{
    // No image store is given, so inline pictures come out as empty frames.
    if (isValid())
        LinePainter(canvas, nullptr).drawLayout(m_layout, m_text, topLeft, {});
}

} // namespace richedit
