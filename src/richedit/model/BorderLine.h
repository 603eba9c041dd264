#pragma once

#include <QColor>
#include <QTextFrameFormat>
#include <QVariant>

namespace richedit {

// One edge of a paragraph's border: its line and the room between the line
// and the text. Kept in the block format as a list, so that formats with
// equal borders compare equal.
struct BorderLine
{
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
    int width = 0; // twips
    QColor color;  // invalid: automatic
    int space = 0; // twips

    bool isNone() const { return style == QTextFrameFormat::BorderStyle_None || width <= 0; }
    bool operator==(const BorderLine &) const = default;

    QVariant toProperty() const
    {
        return QVariantList{int(style), width, color.isValid() ? int(color.rgb()) : -1, space};
    }
    static BorderLine fromProperty(const QVariant &value)
    {
        const QVariantList v = value.toList();
        BorderLine b;
        if (v.size() != 4)
            return b;
        b.style = QTextFrameFormat::BorderStyle(v[0].toInt());
        b.width = v[1].toInt();
        const int rgb = v[2].toInt();
        if (rgb != -1)
            b.color = QColor::fromRgb(QRgb(rgb));
        b.space = v[3].toInt();
        return b;
    }
};

} // namespace richedit
