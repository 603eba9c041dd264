#pragma once

#include "richedit/model/FloatingObject.h"

#include <QColor>
#include <QString>

#include <functional>

namespace formats {

class DocxReader;
class XmlScanner;

// Reads DrawingML shapes into floating objects: a shape (wps:wsp) with its
// geometry (a preset with its adjust values, or a geometry of its own),
// fill, outline, turn and mirroring, its style's references where it
// states no fill or outline of its own, its text's insets and anchor; a
// picture (pic:pic); a group (wpg:wgp, wpg:grpSp) with its members in its
// own coordinate space.
class DocxShapeReader
{
public:
    // `textBox` reads the w:txbxContent at the scanner into a new story and
    // gives its id.
    DocxShapeReader(DocxReader &reader, XmlScanner &x, const QString &part,
                    std::function<int()> textBox);

    // DrawingML lengths are EMU: 914400 per inch, 635 per twip.
    static int emuToTwips(qint64 emu);

    // Each reads the element at the scanner into `object`, setting its
    // kind; a member's box in its group goes into `frame`.
    void readShape(richedit::FloatingObject *shape);
    void readPicture(richedit::FloatingObject *picture);
    void readGroup(richedit::FloatingObject *group);
    // A shape's text body properties (wps:bodyPr, a:bodyPr).
    void readBody(richedit::FloatingObject *shape);
    // What a shape's style reference gives its text (a:fontRef), invalid
    // when it gives none.
    QColor textColor() const { return m_textColor; }

private:
    // Which parts of a shape's look it stated itself; its style's
    // references fill in the rest.
    struct Look
    {
        bool fill = false;
        bool line = false;
        bool lineWidth = false;
    };
    // The name and description of cNvPr, or of the cNvPr in the element.
    void readNames(richedit::FloatingObject *object);
    void readProperties(richedit::FloatingObject *shape, Look *look);
    void readTransform(richedit::FloatingObject *shape);
    void readCustomGeometry(richedit::ShapeGeometry *geometry);
    // A fill element (a:noFill, a:solidFill, a:gradFill...) at the scanner;
    // false for other elements.
    bool readFill(QColor *color, QGradientStops *gradient, int *angle);
    void readLine(richedit::FloatingObject *shape, Look *look);
    void readStyle(richedit::FloatingObject *shape, const Look &look);
    QColor readColor(const QColor &placeholder = QColor());
    // A DrawingML text body (a:txBody) as the shape's text box story.
    void readTextBody(richedit::FloatingObject *shape);

    DocxReader &m_reader;
    XmlScanner &m_x;
    QString m_part;
    std::function<int()> m_textBox;
    QColor m_textColor;
    QRect m_textFrame; // the last shape's text box, where it has its own
};

} // namespace formats
