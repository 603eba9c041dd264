#pragma once

#include <QtGlobal>

class QPaintDevice;
class QString;
class QTextBlockFormat;
class QTextOption;

namespace richedit {

// The paint device that fonts are measured on: 1440 dots per inch, so one
// layout unit is one twip and line heights keep their fractions.
QPaintDevice *layoutDevice();
constexpr int LayoutDpi = 1440;

// The installed family fontconfig offers for text in `language` (a tag such
// as "fa-IR") when `family` is not installed; empty when it is installed or
// nothing answers. Qt itself would take its first font of the script.
QString languageStandIn(const QString &family, const QString &language);

// Sets a text option's tab stops from a paragraph's tab stops and the
// document's default tab distance, both in twips from the text area's edge,
// for lines laid out from `origin` (twips from that edge) as far as
// `extent`. QTextLayout measures stops from the start of the line, in pixels
// at 96 dpi that it scales to the device itself, so the default stops are
// set one by one.
void applyTabStops(QTextOption *option, const QTextBlockFormat &format, qreal defaultTabStop,
                   qreal origin, qreal extent);

} // namespace richedit
