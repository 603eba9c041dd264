#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace richedit {

// Windows metafiles (WMF), the older vector pictures Word documents carry
// (equations, OLE objects' previews, clip art): recognised by their header,
// converted to SVG by libwmf and drawn with Qt's SVG renderer.
class WindowsMetafile
{
public:
    static bool isMetafile(const QByteArray &bytes);
    // The picture's size in pixels at 96 dots per inch: from the placeable
    // header's frame, else from the window extent it sets.
    static QSize size(const QByteArray &bytes);
    // The picture drawn at `pixels`, on transparent ground; null when the
    // file cannot be read.
    static QImage render(const QByteArray &bytes, QSize pixels);
};

} // namespace richedit
