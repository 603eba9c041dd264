#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace richedit {

// Windows enhanced metafiles (EMF), the vector pictures Word documents
// carry: recognised by their header, converted to SVG by libemf2svg and
// drawn with Qt's SVG renderer.
class EnhancedMetafile
{
public:
    static bool isMetafile(const QByteArray &bytes);
    // The picture's size in pixels at 96 dots per inch, from its frame.
    static QSize size(const QByteArray &bytes);
    // The picture drawn at `pixels`, on transparent ground; null when the
    // file cannot be read.
    static QImage render(const QByteArray &bytes, QSize pixels);
};

} // namespace richedit
