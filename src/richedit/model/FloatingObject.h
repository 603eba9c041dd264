#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>
#include <QSize>
#include <QString>

namespace richedit {

enum class WrapType
{
    Square,
    Tight,
    Through,
    TopAndBottom,
    BehindText,
    InFrontOfText
};
enum class WrapSide
{
    Both,
    Left,
    Right,
    Largest
};

enum class HorizontalRelativeTo
{
    Margin,
    Page,
    Column,
    Character
};
enum class VerticalRelativeTo
{
    Margin,
    Page,
    Paragraph,
    Line
};
enum class HorizontalAlignment
{
    None,
    Left,
    Center,
    Right,
    Inside,
    Outside
};
enum class VerticalAlignment
{
    None,
    Top,
    Center,
    Bottom,
    Inside,
    Outside
};

// A picture or text box anchored to a character of the text and placed on
// the page by alignment or offset. Offsets and sizes are twips.
struct FloatingObject
{
    enum class Kind
    {
        Picture,
        TextBox
    };

    int id = 0;
    Kind kind = Kind::Picture;
    WrapType wrap = WrapType::Square;
    WrapSide wrapSide = WrapSide::Both;
    HorizontalRelativeTo horizontalRelativeTo = HorizontalRelativeTo::Column;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::None;
    int horizontalOffset = 0;
    VerticalRelativeTo verticalRelativeTo = VerticalRelativeTo::Paragraph;
    VerticalAlignment verticalAlignment = VerticalAlignment::None;
    int verticalOffset = 0;
    QSize size{1440, 1440};
    int zOrder = 0;
    // Distance kept between the object and wrapped text (twips).
    int distanceLeft = 115;
    int distanceRight = 115;
    int distanceTop = 0;
    int distanceBottom = 0;
    bool allowOverlap = true;
    bool lockAnchor = false;
    QString imageId;      // Kind::Picture
    bool washout = false; // the picture shown faint, as a watermark
    int textBoxStory = 0; // Kind::TextBox
    QString name;
    QString description;

    // How a text box looks: its fill and outline (an invalid colour or no
    // width: none), the room between its edges and its text, and whether it
    // grows to hold its text (its height is then the least it takes).
    QColor fill = Qt::white;
    QColor lineColor = Qt::black;
    int lineWidth = 15; // twips
    QMargins insets{144, 72, 144, 72};
    bool growsWithText = false;
    // A text box that came as framed paragraphs (the older way to place
    // text on the page), written back as such. Its width 0 is the column's.
    bool paragraphFrame = false;
    // A frame that is a floating table: its story holds the one table,
    // written back as a table placed on the page.
    bool floatingTable = false;
    // A frame that is a drop cap: the first letters of the paragraph it is
    // anchored to, set large over some lines, in the text or in the margin,
    // as wide and high as its letters.
    enum class DropCap
    {
        None,
        InText,
        InMargin
    };
    DropCap dropCap = DropCap::None;
    int dropCapLines = 3;

    // Where a text box placed at `rect` lays out its text.
    QRectF textArea(const QRectF &rect) const
    {
        return rect.adjusted(insets.left(), insets.top(), -insets.right(), -insets.bottom());
    }
};

} // namespace richedit
