#pragma once

#include "richedit/model/FloatingObject.h"

#include <QString>
#include <QTextCharFormat>

#include <functional>
#include <optional>

namespace formats {

class DocxReader;
class XmlScanner;

// Reads VML drawings (w:pict, w:object) into floating objects: rectangles,
// rounded rectangles, ovals, lines, polylines and shapes of the built-in
// types as the matching preset geometries, with fill, outline, arrow
// heads, turn, mirroring, text and pictures; groups with their members in
// the group's own coordinates. Placement comes from the first shape's
// style, as Word writes it.
class DocxVmlReader
{
public:
    DocxVmlReader(DocxReader &reader, XmlScanner &x, const QString &part,
                  std::function<int()> textBox);

    struct Drawing
    {
        richedit::FloatingObject object;
        bool found = false;    // a shape was read
        bool absolute = false; // placed on the page, not in the line
        bool behind = false;   // below the text
        std::optional<richedit::WrapType> wrap;
    };
    // The drawing in the element at the scanner.
    Drawing read();

private:
    // The shape element at the scanner; a member of a group when
    // `member`, its numbers then in the group's coordinates.
    void readShape(richedit::FloatingObject *shape, bool member, Drawing *drawing);
    void readStyle(QStringView style, richedit::FloatingObject *shape, bool member,
                   Drawing *drawing);
    void readFill(richedit::FloatingObject *shape);
    // Text drawn as a shape (WordArt, a watermark's words): a text box of
    // the string in the shape's fill, sized to fill the box.
    void readWordArt(richedit::FloatingObject *shape, const QSizeF &box, const QString &text,
                     QTextCharFormat format);
    void readStroke(richedit::FloatingObject *shape);

    DocxReader &m_reader;
    XmlScanner &m_x;
    QString m_part;
    std::function<int()> m_textBox;
};

} // namespace formats
