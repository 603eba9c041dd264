#pragma once

#include <QObject>
#include <QTextObjectInterface>

namespace richedit {

// Gives pictures in a story their own size on its lines, as the body's
// layout does: a picture's format carries its size in page units, which
// Qt's own image handler would look up as a resource and scale by the
// device's resolution.
class InlinePictureSize : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    // Pictures are painted with the page, not by Qt.
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
};

} // namespace richedit
