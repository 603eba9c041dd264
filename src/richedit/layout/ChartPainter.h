#pragma once

#include "richedit/model/Chart.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace richedit {

class PageCanvas;

// Draws a chart in its box from the values it caches: its title and
// legend, the axes with their labels and gridlines, and each plot: bars
// or columns side by side or stacked, lines, areas, pie and doughnut
// slices with their labels, scatter points; each series in its own colour
// or the palette's. Everything is paths and text on the canvas, so a PDF
// keeps the chart as vectors.
class ChartPainter
{
public:
    ChartPainter(PageCanvas *canvas, const Chart &chart) : m_canvas(canvas), m_chart(chart) {}

    void paint(const QRectF &box) const;

    // The axis a value range is drawn on: its ends and the step between
    // its labels, round numbers that hold the range.
    struct Scale
    {
        double minimum = 0;
        double maximum = 1;
        double step = 1;
    };
    static Scale scale(double low, double high, std::optional<double> minimum,
                       std::optional<double> maximum);

private:
    struct Entry
    {
        QString text;
        QColor color;
        bool line = false;
    };
    QList<Entry> legendEntries() const;
    // What the legend takes of the area, drawn there.
    QRectF paintLegend(const QRectF &area) const;
    void paintPie(const Chart::Plot &plot, const QRectF &area) const;
    void paintAxes(const QRectF &area) const;
    QColor seriesColor(const Chart::Series &series, int index) const;
    QColor pointColor(const Chart::Series &series, int point) const;

    // Text in the chart's font at `size` points, its box aligned to `at`
    // as `alignment` says (left, right or centred; top, bottom or middle).
    void text(const QString &text, qreal size, const QColor &color, const QPointF &at,
              Qt::Alignment alignment, bool bold = false) const;
    QSizeF measure(const QString &text, qreal size, bool bold = false) const;

    PageCanvas *m_canvas;
    const Chart &m_chart;
};

} // namespace richedit
