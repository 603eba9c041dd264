#pragma once

#include "richedit/model/FloatingObject.h"

#include <QString>

#include <functional>

namespace formats {

class DocxWriter;
class XmlWriter;

// Writes drawn objects as DrawingML inside a drawing: a picture (pic:pic),
// a shape (wps:wsp) with its geometry, fill, outline, turn, mirroring and
// text, or a group (wpg:wgp) with its members in its own coordinates.
class DocxShapeWriter
{
public:
    // `story` writes a text box story's paragraphs into w:txbxContent.
    DocxShapeWriter(DocxWriter &writer, XmlWriter &xml, const QString &part,
                    std::function<void(int story)> story);

    // The a:graphic of a drawing showing the object, `id` its drawing's id.
    void writeGraphic(const richedit::FloatingObject &object, int id);

private:
    // A group's member sits at its frame; the drawing's own object at the origin.
    void writePicture(const richedit::FloatingObject &picture, int id, bool member);
    void writeShape(const richedit::FloatingObject &shape, int id, bool member);
    void writeGroup(const richedit::FloatingObject &group, int id, bool member);
    void writeMember(const richedit::FloatingObject &member);
    void writeTransform(const richedit::FloatingObject &object, bool member);
    void writeGeometry(const richedit::ShapeGeometry &geometry);
    void writeFill(const QColor &color, const QGradientStops &gradient, int angle);
    void writeLine(const richedit::FloatingObject &shape);
    void writeBody(const richedit::FloatingObject &shape);
    void writeColor(const QColor &color);

    DocxWriter &m_writer;
    XmlWriter &m_w;
    QString m_part;
    std::function<void(int)> m_story;
};

} // namespace formats
