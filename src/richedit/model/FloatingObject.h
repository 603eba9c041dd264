#pragma once

#include "Chart.h"
#include "ShapeGeometry.h"

#include <QColor>
#include <QGradient>
#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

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

// How an outline is dashed, as DrawingML names its patterns.
enum class LineDash
{
    Solid,
    Dot,
    Dash,
    LargeDash,
    DashDot,
    LargeDashDot,
    LargeDashDotDot,
    SystemDash,
    SystemDot,
    SystemDashDot,
    SystemDashDotDot
};

// What an open outline ends in: an arrow head of a kind and size.
struct LineEnd
{
    enum class Type
    {
        None,
        Triangle,
        Stealth,
        Diamond,
        Oval,
        Arrow
    };
    Type type = Type::None;
    int width = 1; // 0 small, 1 medium, 2 large
    int length = 1;
    bool operator==(const LineEnd &) const = default;
};

enum class TextAnchor
{
    Top,
    Center,
    Bottom
};

// Which way a text box's lines run: across, or turned a quarter to run down
// (their tops to the right, East Asian style) or up.
enum class TextFlow
{
    Across,
    Down,
    Up
};

// A picture, text box, drawn shape, group of them or chart anchored to a
// character of the text and placed on the page by alignment or offset.
// Offsets and sizes are twips.
struct FloatingObject
{
    enum class Kind
    {
        Picture,
        TextBox, // a shape with text
        Shape,   // a shape without text
        Group,
        Chart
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
    // Kind::Picture: the file a linked picture shows, as the document names
    // it. Never opened: the picture keeps its place and is saved as a link.
    // A picture with neither image nor link holds the place of one that
    // could not be read (or of a drawing we cannot draw).
    QString imageLink;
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
    // How a drawn shape (a text box too) looks beyond its fill and outline:
    // its geometry, a linear gradient that replaces the fill when it has
    // stops (its angle clockwise from left to right), the outline's dash
    // and ends, a turn about its centre and mirroring. Angles are 60000ths
    // of a degree.
    ShapeGeometry geometry;
    QGradientStops gradient;
    int gradientAngle = 0;
    LineDash lineDash = LineDash::Solid;
    LineEnd headEnd;
    LineEnd tailEnd;
    int rotation = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    TextAnchor textAnchor = TextAnchor::Top;
    TextFlow textFlow = TextFlow::Across;
    // Text drawn as a shape (WordArt, a watermark's words): its one line
    // is stretched over the whole text area.
    bool stretchText = false;
    // Kind::Group: its members, each placed by its `frame` in the group's
    // own coordinate space `childSpace`, which maps onto the group's box.
    QRect childSpace;
    std::vector<FloatingObject> children;
    QRect frame;
    // Kind::Chart: shared, never changed once read.
    std::shared_ptr<const Chart> chart;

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
