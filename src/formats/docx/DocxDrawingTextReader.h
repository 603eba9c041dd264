#pragma once

#include <QTextCharFormat>
#include <QTextCursor>

namespace formats {

class DocxReader;
class XmlScanner;

// Reads DrawingML text paragraphs (a:p of a shape's a:txBody) into a text
// box story: each paragraph with its alignment, line spacing and space
// before and after, each run (a:r, a:fld) with its font, size, weight,
// slant, underline and colour, line breaks as line separators.
class DocxDrawingTextReader
{
public:
    // `base` is what runs have where they state nothing: the theme's body
    // font, DrawingML's 18 points, the shape style's text colour.
    DocxDrawingTextReader(DocxReader &reader, XmlScanner &x, int storyId,
                          const QTextCharFormat &base);

    // The a:p at the scanner, as the story's next paragraph.
    void readParagraph();

private:
    void readRunProperties(QTextCharFormat *format);

    DocxReader &m_reader;
    XmlScanner &m_x;
    QTextCursor m_cursor;
    QTextCharFormat m_base;
    bool m_first = true;
};

} // namespace formats
