#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

namespace richedit {

class PageCanvas;

// A short text on one unbroken line (a list label, a line number, a chart's
// caption), measured on the layout device so that it scales with the page.
class OneLineText
{
public:
    OneLineText(const QString &text, const QTextCharFormat &format);
    OneLineText(const OneLineText &) = delete;
    OneLineText &operator=(const OneLineText &) = delete;

    bool isValid() const { return m_line.isValid(); }
    QSizeF size() const;
    qreal ascent() const;
    // Draws the line with its box's top left corner at `topLeft`.
    void draw(PageCanvas *canvas, const QPointF &topLeft) const;

private:
    QString m_text;
    QTextLayout m_layout;
    QTextLine m_line;
};

} // namespace richedit
