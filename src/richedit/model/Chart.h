#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace richedit {

// A chart as its part keeps it: the values each series had when the chart
// was last saved (what it shows without its workbook), how they are
// plotted, its title, legend and axes; and the part itself with what it
// refers to, so that a save writes it back as it came.
struct Chart
{
    enum class Kind
    {
        Bar, // columns, or bars when horizontal
        Line,
        Area,
        Pie,
        Doughnut,
        Scatter
    };
    enum class Grouping
    {
        Clustered, // side by side; lines and areas each from zero
        Stacked,
        PercentStacked
    };
    enum class LegendPosition
    {
        None,
        Right,
        Left,
        Top,
        Bottom
    };
    struct Series
    {
        QString name;
        QStringList categories;
        QList<double> values;      // NaN where the cache has no value
        QList<double> xValues;     // a scatter chart's
        QColor color;              // invalid: the palette's
        QList<QColor> pointColors; // pie slices of their own colour, invalid for the rest
        bool line = true;          // a line or scatter series drawn as a line
        bool markers = false;
        int explosion = 0;          // how far pie slices stand out, percent of the radius
        QList<int> pointExplosions; // slices that stand out by their own distance, -1 for the rest
    };
    // One kind of plot; a chart may lay several over each other.
    struct Plot
    {
        Kind kind = Kind::Bar;
        Grouping grouping = Grouping::Clustered;
        bool horizontal = false; // bars along the value axis from the left
        bool varyColors = false; // each point its own colour
        int gapWidth = 150;      // between bar groups, percent of a bar
        int overlap = 0;         // of bars in a group, percent
        int holeSize = 50;       // a doughnut's, percent
        int firstSliceAngle = 0; // degrees clockwise from the top
        bool showValues = false; // data labels
        bool showPercent = false;
        bool showCategories = false;
        QList<Series> series;
    };
    struct Axis
    {
        bool shown = true;
        bool gridlines = false;
        QString title;
        std::optional<double> minimum;
        std::optional<double> maximum;
        bool reversed = false;
    };

    QList<Plot> plots;
    QString title; // empty: none
    // Text the chart leaves unstyled is black and its title 18 pt bold, as
    // the file format has it; newer Word states its own grey and sizes.
    double titleSize = 18;
    bool titleBold = true;
    LegendPosition legend = LegendPosition::None;
    Axis categoryAxis;
    Axis valueAxis;
    QString font = QStringLiteral("Calibri"); // the theme's body font
    double textSize = 10;                     // labels' points
    QColor textColor = Qt::black;
    // Word's charts are white with a thin light outline unless they say
    // otherwise; invalid: none.
    QColor background = Qt::white;
    QColor border{0xD9, 0xD9, 0xD9};
    // The accents series take in turn where they have no colour.
    QList<QColor> palette;

    // The part as read, and the parts it refers to (its workbook, a theme
    // of its own...), each under the relationship id the part uses.
    struct Related
    {
        QString id;
        QString type; // the relationship type's full URI
        QString name; // its part name as read
        QString contentType;
        QByteArray bytes;
    };
    QByteArray part;
    QList<Related> related;
};

} // namespace richedit
