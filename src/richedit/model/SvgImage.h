#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

namespace richedit {

// An SVG document drawn at `pixels` on transparent ground; null when it
// cannot be read. Metafiles are converted to SVG and drawn through this;
// pictures it clips to a shape are left out (Qt draws no clip paths).
// A valid `viewBox` (in the document's units) is the part drawn instead of
// the document's own.
QImage svgImage(const QByteArray &document, QSize pixels, const QRectF &viewBox = QRectF());

} // namespace richedit
