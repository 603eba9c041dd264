/*
 * Draws a cached chart onto a PageCanvas using only paths, rectangles and text. paint() fills the
 * background and border, pads and clips the box, places the title, and lets paintLegend() draw the
 * legend and report the strip it used. It then draws in what is left: paintPie() if the first plot
 * is a pie or doughnut, otherwise paintAxes() for every other plot on one shared pair of axes.
 * paintAxes() first reads all plots for the value range, category count and names, then rounds the
 * range with scale(), lays out the labels, and draws the plots. legendEntries() and the plot loop
 * both number series across plots, so each series gets the same palette colour in the legend and
 * on the plot.
 */
#include "ChartPainter.h"

#include "OneLineText.h"
#include "PageCanvas.h"

#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace richedit {

namespace {

// Turns a text size in points into a canvas length for swatches and gaps. For example, 10-point
// text gives a 140 swatch (0.7 × 10 × 20).
constexpr qreal PointTwips = 20;
// Gridlines are lighter than the axis line (0xD9 against 0xBF), so the zero axis stays visible on
// top of the grid.
const QColor GridColor(0xD9, 0xD9, 0xD9);
const QColor AxisColor(0xBF, 0xBF, 0xBF);

// NaN and infinite values are skipped wherever values are summed, scaled or plotted.
bool usable(double v)
{
    return std::isfinite(v);
}

// A value label: as many decimals as the step between labels needs.
QString label(double value, double step, bool percent)
{
    // Percent-stacked values arrive as fractions, so 0.254 is shown as "25%".
    if (percent)
        return QString::number(qRound(value * 100)) + u'%';
    // A step of 0.2 needs one decimal (ceil of 0.699) and 0.05 needs two (ceil of 1.301). The 1e-9
    // keeps an exact power such as 0.1 at one decimal, not two, when log10 rounds slightly high.
    // At most six decimals are used.
    const int decimals = step >= 1 ? 0 : std::min(6, int(std::ceil(-std::log10(step) - 1e-9)));
    // Repeatedly adding the step leaves tiny remainders near zero. These are set to exactly 0
    // before formatting.
    if (std::abs(value) < step * 1e-9)
        value = 0;
    return QString::number(value, 'f', decimals);
}

qreal radians(qreal degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

// Example with low 0, high 37 and no fixed bounds: high gets 5% headroom and becomes 38.85. rough
// is 6.475, so magnitude is 1. Steps 1 and 2 give more than 8 intervals, and 5 gives 7.77, so step
// is 5. The scale then runs from 0 to ceil(38.85 / 5) × 5 = 40.
ChartPainter::Scale ChartPainter::scale(double low, double high, std::optional<double> minimum,
                                        std::optional<double> maximum)
{
    // Invalid or reversed input becomes 0..0, which the check below then widens to 0..1.
    if (!usable(low) || !usable(high) || low > high)
        low = high = 0;
    // Bars stand on zero.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // A little room above the highest value, as spreadsheets leave it.
    if (high > 0 && !maximum)
        high += (high - low) * 0.05;
    // Fixed axis bounds replace the padded range after the headroom is added, so headroom never
    // moves a fixed maximum.
    if (minimum)
        low = *minimum;
    if (maximum)
        high = *maximum;
    // Keeps the range positive, so the log10 and the divisions below are defined. A fixed minimum
    // and maximum of 5 and 5 become 5..6.
    if (high <= low)
        high = low + 1;
    // Aims at about six intervals. magnitude is the power of ten at or below a sixth of the range.
    const double rough = (high - low) / 6;
    const double magnitude = std::pow(10, std::floor(std::log10(rough)));
    double step = magnitude;
    // Takes the first of 1, 2, 5 and 10 times magnitude that gives at most 8 intervals. Since
    // magnitude exceeds a tenth of rough, 10 × magnitude always gives fewer than 6, so the loop
    // always ends with a usable step.
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if ((high - low) / step <= 8)
            break;
    }
    Scale s;
    s.step = step;
    // A fixed bound is kept as given, not snapped to the step. A fixed minimum of 3 with step 5
    // gives labels 3, 8, 13 and so on.
    s.minimum = minimum ? *minimum : std::floor(low / step) * step;
    s.maximum = maximum ? *maximum : std::ceil(high / step) * step;
    // Ensures a span greater than zero, which paintAxes divides by when placing values.
    if (s.maximum <= s.minimum)
        s.maximum = s.minimum + step;
    return s;
}

// Measures through the same OneLineText as text() draws with, so the widths used for layout match
// the drawn text.
QSizeF ChartPainter::measure(const QString &text, qreal size, bool bold) const
{
    QFont font(m_chart.font);
    font.setPointSizeF(size);
    font.setBold(bold);
    QTextCharFormat format;
    format.setFont(font);
    return OneLineText(text, format).size();
}

// With the default alignment, `at` is the text's top-left corner. The flags shift the box left or
// up by half or all of its measured size.
void ChartPainter::text(const QString &text, qreal size, const QColor &color, const QPointF &at,
                        Qt::Alignment alignment, bool bold) const
{
    // Empty text and text that OneLineText cannot lay out are not drawn.
    if (text.isEmpty())
        return;
    QFont font(m_chart.font);
    font.setPointSizeF(size);
    font.setBold(bold);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    const OneLineText shown(text, format);
    if (!shown.isValid())
        return;
    const QSizeF s = shown.size();
    QPointF topLeft = at;
    // Example: centred text 600 wide at x 1000 starts at 700. Right-aligned text at x 1000 starts
    // at 400.
    if (alignment & Qt::AlignHCenter)
        topLeft.rx() -= s.width() / 2;
    else if (alignment & Qt::AlignRight)
        topLeft.rx() -= s.width();
    if (alignment & Qt::AlignVCenter)
        topLeft.ry() -= s.height() / 2;
    else if (alignment & Qt::AlignBottom)
        topLeft.ry() -= s.height();
    shown.draw(m_canvas, topLeft);
}

// `index` counts series across all non-pie plots in drawing order, which keeps legend and plot
// colours in step.
QColor ChartPainter::seriesColor(const Chart::Series &series, int index) const
{
    if (series.color.isValid())
        return series.color;
    const QList<QColor> &palette = m_chart.palette;
    if (palette.isEmpty())
        return Qt::gray;
    // Past the accents, they come again darker.
    const QColor c = palette[index % palette.size()];
    // With a palette of six colours, index 7 takes palette[1] darkened, since 7 / 6 = 1 is odd.
    // Index 13 takes palette[1] plain again, since 13 / 6 = 2. Each lap through the palette
    // alternates between plain and darker.
    return (index / palette.size()) % 2 ? c.darker(160) : c;
}

// A point's own valid colour wins. Otherwise a default-constructed Series is passed, so the colour
// comes from seriesColor on that blank series and not from `series`, chosen by the point's index.
QColor ChartPainter::pointColor(const Chart::Series &series, int point) const
{
    if (point < series.pointColors.size() && series.pointColors[point].isValid())
        return series.pointColors[point];
    Chart::Series plain;
    return seriesColor(plain, point);
}

// A pie or doughnut plot contributes one entry per value of its first series, at most 256, named
// by category or by a 1-based number. Any other plot contributes one entry per series. Line plots,
// and scatter series drawn with a line, show a stroke instead of a square.
QList<ChartPainter::Entry> ChartPainter::legendEntries() const
{
    QList<Entry> entries;
    int index = 0;
    for (const Chart::Plot &plot : m_chart.plots) {
        const bool round = plot.kind == Chart::Kind::Pie || plot.kind == Chart::Kind::Doughnut;
        if (round && !plot.series.isEmpty()) {
            // A pie's legend names its slices.
            const Chart::Series &s = plot.series.front();
            for (qsizetype i = 0; i < s.values.size() && i < 256; ++i)
                entries.append(
                    {s.categories.value(i, QString::number(i + 1)), pointColor(s, int(i)), false});
            continue;
        }
        for (const Chart::Series &s : plot.series) {
            const bool line =
                plot.kind == Chart::Kind::Line || (plot.kind == Chart::Kind::Scatter && s.line);
            // `index` advances only for non-round plots, exactly as `seriesIndex` does in
            // paintAxes, so an unnamed third series is "Series 3" in both places.
            entries.append({s.name.isEmpty() ? QStringLiteral("Series %1").arg(index + 1) : s.name,
                            seriesColor(s, index), line});
            ++index;
        }
    }
    return entries;
}

QRectF ChartPainter::paintLegend(const QRectF &area) const
{
    const Chart::LegendPosition position = m_chart.legend;
    const QList<Entry> entries = legendEntries();
    if (position == Chart::LegendPosition::None || entries.isEmpty())
        return QRectF();
    const qreal size = m_chart.textSize;
    // Swatch and gap scale with the text size. At 10 points they are 140 and 100.
    const qreal swatch = size * PointTwips * 0.7;
    const qreal gap = size * PointTwips * 0.5;
    // "Xg" spans ascender to descender, so every row is tall enough for any label.
    const qreal rowHeight = measure(QStringLiteral("Xg"), size).height();
    QList<qreal> widths;
    for (const Entry &e : entries)
        widths.append(swatch + gap / 2 + measure(e.text, size).width());
    auto drawEntry = [&](const Entry &e, QPointF at) {
        const qreal middle = at.y() + rowHeight / 2;
        // Line entries are drawn as a 30-wide stroke through the middle of the row. Other entries
        // are a filled square centred on the same middle.
        if (e.line)
            m_canvas->strokeLine(QLineF(at.x(), middle, at.x() + swatch, middle),
                                 QPen(e.color, 30));
        else
            m_canvas->fillRect(QRectF(at.x(), middle - swatch / 2, swatch, swatch), e.color);
        text(e.text, size, m_chart.textColor, QPointF(at.x() + swatch + gap / 2, at.y()),
             Qt::AlignLeft | Qt::AlignTop);
    };
    const bool across =
        position == Chart::LegendPosition::Top || position == Chart::LegendPosition::Bottom;
    if (across) {
        // One row, centred, as far as it goes.
        qreal total = 0;
        // Total width of the row is each entry plus a gap, minus the trailing gap.
        for (const qreal w : widths)
            total += w + gap;
        total -= gap;
        const qreal y =
            position == Chart::LegendPosition::Top ? area.top() : area.bottom() - rowHeight;
        // The row is centred when it fits. When it is wider than the area, it starts at the area's
        // left edge.
        qreal x = area.center().x() - std::min(total, area.width()) / 2;
        // Stops at the first entry whose right edge would pass the area's right edge, with 1 unit
        // of slack for rounding. The entries after it are left out.
        for (qsizetype i = 0; i < entries.size() && x + widths[i] <= area.right() + 1; ++i) {
            drawEntry(entries[i], QPointF(x, y));
            x += widths[i] + gap;
        }
        // Reports the row plus one gap, so paint() keeps the plot a gap away from the legend.
        return QRectF(area.left(), y, area.width(), rowHeight + gap);
    }
    // A side legend is as wide as its widest entry, but no more than a third of the area. It is
    // centred vertically, and rows that would pass the bottom are dropped.
    const qreal width =
        std::min(*std::max_element(widths.cbegin(), widths.cend()), area.width() / 3);
    const qreal height = std::min(rowHeight * qreal(entries.size()), area.height());
    const qreal x = position == Chart::LegendPosition::Left ? area.left() : area.right() - width;
    qreal y = area.center().y() - height / 2;
    for (const Entry &e : entries) {
        if (y + rowHeight > area.bottom() + 1)
            break;
        drawEntry(e, QPointF(x, y));
        y += rowHeight;
    }
    // The reported strip includes a gap on the side facing the plot and covers the area's full
    // height. paint() moves only the left or right edge with it.
    return QRectF(position == Chart::LegendPosition::Left ? x : x - gap, area.top(), width + gap,
                  area.height());
}

void ChartPainter::paint(const QRectF &box) const
{
    if (m_chart.background.isValid())
        m_canvas->fillRect(box, m_chart.background);
    if (m_chart.border.isValid())
        m_canvas->strokeRect(box, QPen(m_chart.border, 10));
    // Padding is 4% of the shorter side plus 40. A 6000 × 4000 box is padded by 200 on each side.
    const qreal pad = std::min(box.width(), box.height()) * 0.04 + 40;
    QRectF area = box.adjusted(pad, pad, -pad, -pad);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // The clip keeps labels and exploded slices inside the box. The save must stay paired with the
    // restore at the end.
    m_canvas->save();
    m_canvas->clipRect(box);
    if (!m_chart.title.isEmpty()) {
        const QSizeF t = measure(m_chart.title, m_chart.titleSize, m_chart.titleBold);
        text(m_chart.title, m_chart.titleSize, m_chart.textColor,
             QPointF(area.center().x(), area.top()), Qt::AlignHCenter | Qt::AlignTop,
             m_chart.titleBold);
        // The title takes 1.3 times its height, leaving a small gap below it.
        area.setTop(area.top() + t.height() * 1.3);
    }
    // The legend is drawn before the plot because the plot's area depends on the strip the legend
    // reports.
    const QRectF legend = paintLegend(area);
    if (!legend.isNull()) {
        switch (m_chart.legend) {
        case Chart::LegendPosition::Top:
            area.setTop(legend.bottom());
            break;
        case Chart::LegendPosition::Bottom:
            area.setBottom(legend.top());
            break;
        case Chart::LegendPosition::Left:
            area.setLeft(legend.right());
            break;
        case Chart::LegendPosition::Right:
            area.setRight(legend.left());
            break;
        case Chart::LegendPosition::None:
            break;
        }
    }
    if (area.width() > 0 && area.height() > 0 && !m_chart.plots.isEmpty()) {
        const Chart::Plot &first = m_chart.plots.front();
        // Only the first plot decides the chart type. A round first plot is drawn alone, and any
        // other combination goes to the shared axes.
        if (first.kind == Chart::Kind::Pie || first.kind == Chart::Kind::Doughnut)
            paintPie(first, area);
        else
            paintAxes(area);
    }
    m_canvas->restore();
}

void ChartPainter::paintPie(const Chart::Plot &plot, const QRectF &area) const
{
    // Only the first series is drawn as slices.
    if (plot.series.isEmpty())
        return;
    const Chart::Series &s = plot.series.front();
    double total = 0;
    // Only finite positive values count toward the total and get slices, so the sweeps add up to
    // exactly 360 degrees.
    for (const double v : s.values) {
        if (usable(v) && v > 0)
            total += v;
    }
    if (total <= 0)
        return;
    // Slices that stand out move away from the centre by a share of the
    // radius; the pie shrinks so that the farthest still fits.
    const auto explosion = [&s](qsizetype i) {
        // A point's explosion of -1 means it has none of its own and falls back to the series'
        // explosion. Both are percent of the radius.
        const int own = s.pointExplosions.value(i, -1);
        return (own >= 0 ? own : s.explosion) / 100.0;
    };
    qreal farthest = 0;
    for (qsizetype i = 0; i < s.values.size(); ++i)
        farthest = std::max(farthest, explosion(i));
    // Example: a 4000 × 3000 area whose farthest slice is exploded 20% gives a radius of 1500 ×
    // 0.95 / 1.2 = 1187.5.
    const qreal radius = std::min(area.width(), area.height()) / 2 * 0.95 / (1 + farthest);
    // The doughnut's hole size is a percentage of the radius.
    const qreal hole = plot.kind == Chart::Kind::Doughnut ? radius * plot.holeSize / 100.0 : 0;
    // Clockwise from the first slice's angle off the top; Qt's angles run
    // the other way from three o'clock.
    qreal angle = plot.firstSliceAngle;
    const QPen separator(Qt::white, 20);
    for (qsizetype i = 0; i < s.values.size(); ++i) {
        const double v = s.values[i];
        if (!usable(v) || v <= 0)
            continue;
        const qreal sweep = v / total * 360;
        // `middle` is measured clockwise from twelve o'clock. On a page whose y grows downwards,
        // its offset is (sin, −cos).
        const qreal middle = radians(angle + sweep / 2);
        const qreal out = radius * explosion(i);
        const QPointF c = area.center() + QPointF(out * std::sin(middle), -out * std::cos(middle));
        const QRectF outer(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        const QRectF inner(c.x() - hole, c.y() - hole, 2 * hole, 2 * hole);
        QPainterPath slice;
        // Converts to Qt's angles. A first-slice angle of 0 gives 90, which is twelve o'clock, and
        // the negative sweeps below run clockwise.
        const qreal start = 90 - angle;
        if (hole > 0) {
            // A ring segment: clockwise along the outer arc, then back anticlockwise along the
            // inner arc, and closed between them.
            slice.arcMoveTo(outer, start);
            slice.arcTo(outer, start, -sweep);
            slice.arcTo(inner, start - sweep, sweep);
            slice.closeSubpath();
        } else {
            slice.moveTo(c);
            slice.arcTo(outer, start, -sweep);
            slice.closeSubpath();
        }
        m_canvas->fillPath(slice, pointColor(s, int(i)));
        // A white outline separates neighbouring slices.
        m_canvas->strokePath(slice, separator);
        if (plot.showPercent || plot.showValues || plot.showCategories) {
            QStringList parts;
            if (plot.showCategories)
                parts.append(s.categories.value(i));
            if (plot.showValues)
                parts.append(QString::number(v));
            if (plot.showPercent)
                parts.append(QString::number(qRound(v / total * 100)) + u'%');
            // Labels sit midway across a doughnut's ring, or at 65% of a pie's radius.
            const qreal at = hole > 0 ? (radius + hole) / 2 : radius * 0.65;
            text(parts.join(u' '), m_chart.textSize, m_chart.textColor,
                 QPointF(c.x() + at * std::sin(middle), c.y() - at * std::cos(middle)),
                 Qt::AlignCenter);
        }
        angle += sweep;
    }
}

void ChartPainter::paintAxes(const QRectF &box) const
{
    // The range of values over the plots, stacks summed, and of the
    // categories (or, for scatter points, of their x values).
    double low = 0, high = 0;
    double xLow = 0, xHigh = 0;
    bool scatter = false;
    bool percent = false;
    bool horizontal = false;
    qsizetype categories = 0;
    QStringList names;
    for (const Chart::Plot &plot : m_chart.plots) {
        if (plot.kind == Chart::Kind::Pie || plot.kind == Chart::Kind::Doughnut)
            continue;
        // One horizontal bar plot turns the whole chart horizontal, and one percent-stacked plot
        // makes every value label a percentage.
        horizontal = horizontal || (plot.kind == Chart::Kind::Bar && plot.horizontal);
        percent = percent || plot.grouping == Chart::Grouping::PercentStacked;
        qsizetype points = 0;
        for (const Chart::Series &s : plot.series) {
            points = std::max(points, s.values.size());
            // The longest category list of any series names the categories.
            if (names.size() < s.categories.size())
                names = s.categories;
        }
        categories = std::max(categories, points);
        const bool stacked = plot.grouping != Chart::Grouping::Clustered;
        for (qsizetype i = 0; i < points; ++i) {
            double up = 0, down = 0, sum = 0;
            for (const Chart::Series &s : plot.series) {
                const double v = s.values.value(i, 0);
                if (!usable(v))
                    continue;
                // The sum of absolute values is the percent-stacked denominator. Values 3 and −1
                // give sum 4, an upper stack of 0.75 and a lower stack of −0.25.
                sum += std::abs(v);
                // Stacked plots range over the totals of positive and negative values separately.
                // Clustered plots range over single values.
                if (stacked)
                    (v >= 0 ? up : down) += v;
                else {
                    high = std::max(high, v);
                    low = std::min(low, v);
                }
            }
            if (plot.grouping == Chart::Grouping::PercentStacked && sum > 0) {
                high = std::max(high, up / sum);
                low = std::min(low, down / sum);
            } else if (stacked) {
                high = std::max(high, up);
                low = std::min(low, down);
            }
        }
        // Scatter x values default to the 1-based point index. The x range starts at 0, so it
        // always includes zero.
        if (plot.kind == Chart::Kind::Scatter) {
            scatter = true;
            for (const Chart::Series &s : plot.series) {
                for (qsizetype i = 0; i < s.values.size(); ++i) {
                    const double x = s.xValues.value(i, double(i + 1));
                    if (usable(x)) {
                        xLow = std::min(xLow, x);
                        xHigh = std::max(xHigh, x);
                    }
                }
            }
        }
    }
    // With no points in any axis plot, nothing is drawn.
    if (categories == 0)
        return;
    const Scale values = scale(low, high, m_chart.valueAxis.minimum, m_chart.valueAxis.maximum);
    const Scale across =
        scale(xLow, xHigh, m_chart.categoryAxis.minimum, m_chart.categoryAxis.maximum);
    const qreal size = m_chart.textSize;
    const qreal lineHeight = measure(QStringLiteral("Xg"), size).height();
    const qreal gap = size * PointTwips * 0.4;

    // Room for the value labels beside the plot and the category labels
    // below it, and for the axes' titles.
    QStringList valueLabels;
    // The small tolerance lets the last label be reached despite accumulated rounding. 0..40 by 5
    // gives nine labels.
    for (double v = values.minimum; v <= values.maximum + values.step * 1e-6; v += values.step)
        valueLabels.append(label(v, values.step, percent));
    qreal valueWidth = 0;
    if (m_chart.valueAxis.shown) {
        for (const QString &l : std::as_const(valueLabels))
            valueWidth = std::max(valueWidth, measure(l, size).width());
    }
    QRectF plotArea = box;
    if (!m_chart.valueAxis.title.isEmpty()) {
        if (horizontal)
            plotArea.setBottom(plotArea.bottom() - lineHeight - gap);
        else
            plotArea.setLeft(plotArea.left() + lineHeight + gap);
    }
    if (!m_chart.categoryAxis.title.isEmpty()) {
        if (horizontal)
            plotArea.setLeft(plotArea.left() + lineHeight + gap);
        else
            plotArea.setBottom(plotArea.bottom() - lineHeight - gap);
    }
    qreal categoryWidth = 0;
    // The widest category name sets the label room. At most 1000 names are measured.
    for (qsizetype i = 0; i < categories && i < 1000; ++i)
        categoryWidth = std::max(categoryWidth, measure(names.value(i), size).width());
    // Category labels wider than their slots are turned to stand slanting.
    bool slanted = false;
    if (horizontal) {
        plotArea.setLeft(plotArea.left() + (m_chart.categoryAxis.shown ? categoryWidth + gap : 0));
        plotArea.setBottom(plotArea.bottom() - (m_chart.valueAxis.shown ? lineHeight + gap : 0));
    } else {
        plotArea.setLeft(plotArea.left() + (m_chart.valueAxis.shown ? valueWidth + gap : 0));
        // Labels slant when the widest name plus a gap exceeds a slot. For example, 12 categories
        // across 6000 give slots of 500, so a name 700 wide slants.
        slanted = !scatter && categoryWidth + gap > plotArea.width() / qreal(categories);
        const qreal labels =
            slanted ? (categoryWidth + lineHeight) * std::numbers::sqrt2 / 2 : lineHeight;
        if (m_chart.categoryAxis.shown)
            plotArea.setBottom(plotArea.bottom() - std::min(labels, box.height() / 2) - gap);
        // Half a line of room lets the top value label, which is centred on the top gridline, stay
        // inside.
        plotArea.setTop(plotArea.top() + lineHeight / 2);
    }
    if (plotArea.width() <= 0 || plotArea.height() <= 0)
        return;

    // Where a value and a category stand on the page.
    const qreal span = values.maximum - values.minimum;
    auto valueAt = [&](double v) {
        // The clamp keeps values outside fixed axis bounds within one span of the plot instead of
        // far off the page.
        const double f = std::clamp((v - values.minimum) / span, -1.0, 2.0);
        return horizontal ? plotArea.left() + f * plotArea.width()
                          : plotArea.bottom() - f * plotArea.height();
    };
    // Each category gets an equal slot along the category direction.
    const qreal slot = (horizontal ? plotArea.height() : plotArea.width()) / qreal(categories);
    auto slotStart = [&](qsizetype i) {
        // Horizontal bars list their first category at the foot.
        return horizontal ? plotArea.bottom() - qreal(i + 1) * slot
                          : plotArea.left() + qreal(i) * slot;
    };
    // Scatter x values are mapped linearly across the width using the x scale's rounded ends.
    auto xAt = [&](double x) {
        return plotArea.left() +
               (x - across.minimum) / (across.maximum - across.minimum) * plotArea.width();
    };

    // Gridlines and labels of the values.
    const QPen grid(GridColor, 10);
    int labelIndex = 0;
    for (double v = values.minimum; v <= values.maximum + values.step * 1e-6;
         v += values.step, ++labelIndex) {
        const qreal at = valueAt(v);
        if (m_chart.valueAxis.gridlines) {
            m_canvas->strokeLine(horizontal ? QLineF(at, plotArea.top(), at, plotArea.bottom())
                                            : QLineF(plotArea.left(), at, plotArea.right(), at),
                                 grid);
        }
        if (!m_chart.valueAxis.shown)
            continue;
        const QString l = valueLabels.value(labelIndex);
        if (horizontal)
            text(l, size, m_chart.textColor, QPointF(at, plotArea.bottom() + gap / 2),
                 Qt::AlignHCenter | Qt::AlignTop);
        else
            text(l, size, m_chart.textColor, QPointF(plotArea.left() - gap / 2, at),
                 Qt::AlignRight | Qt::AlignVCenter);
    }
    // The category axis at zero, with its labels, as many as fit.
    const qreal zero = valueAt(std::clamp(0.0, values.minimum, values.maximum));
    if (scatter) {
        for (double x = across.minimum; x <= across.maximum + across.step * 1e-6;
             x += across.step) {
            if (m_chart.categoryAxis.gridlines)
                m_canvas->strokeLine(QLineF(xAt(x), plotArea.top(), xAt(x), plotArea.bottom()),
                                     grid);
            if (m_chart.categoryAxis.shown)
                text(label(x, across.step, false), size, m_chart.textColor,
                     QPointF(xAt(x), plotArea.bottom() + gap / 2), Qt::AlignHCenter | Qt::AlignTop);
        }
    } else if (m_chart.categoryAxis.shown) {
        // Labels are thinned to every n-th one so they do not overlap. Horizontal bars with
        // 250-tall lines and 100 slots label every third category. Upright labels only occur when
        // a name fits its slot, so there n is 1.
        const qreal labelRoom = horizontal || slanted ? lineHeight : categoryWidth + gap;
        const qsizetype every = std::max<qsizetype>(1, qsizetype(std::ceil(labelRoom / slot)));
        for (qsizetype i = 0; i < categories; i += every) {
            const QString name = names.value(i, QString::number(i + 1));
            if (horizontal)
                text(name, size, m_chart.textColor,
                     QPointF(plotArea.left() - gap / 2, slotStart(i) + slot / 2),
                     Qt::AlignRight | Qt::AlignVCenter);
            else if (slanted) {
                // Turned up by an eighth, ending under its slot.
                QTransform turn;
                turn.translate(slotStart(i) + slot / 2, plotArea.bottom() + gap / 2);
                turn.rotate(-45);
                // The save and restore limit the rotation to this one label. Right alignment at
                // the turned origin makes the text rise and end at the slot's centre.
                m_canvas->save();
                m_canvas->transform(turn);
                text(name, size, m_chart.textColor, QPointF(0, 0), Qt::AlignRight | Qt::AlignTop);
                m_canvas->restore();
            } else
                text(name, size, m_chart.textColor,
                     QPointF(slotStart(i) + slot / 2, plotArea.bottom() + gap / 2),
                     Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    // The axis line is drawn after the gridlines so it lies on top of them.
    m_canvas->strokeLine(horizontal ? QLineF(zero, plotArea.top(), zero, plotArea.bottom())
                                    : QLineF(plotArea.left(), zero, plotArea.right(), zero),
                         QPen(AxisColor, 10));
    // The axes' titles.
    if (!m_chart.categoryAxis.title.isEmpty() && !horizontal)
        text(m_chart.categoryAxis.title, size, m_chart.textColor,
             QPointF(plotArea.center().x(), box.bottom()), Qt::AlignHCenter | Qt::AlignBottom);
    if (!m_chart.valueAxis.title.isEmpty() && horizontal)
        text(m_chart.valueAxis.title, size, m_chart.textColor,
             QPointF(plotArea.center().x(), box.bottom()), Qt::AlignHCenter | Qt::AlignBottom);

    // The plots, series after series.
    int seriesIndex = 0;
    // The second pass follows the same plot and series order as the first, so each series keeps
    // its colour index.
    for (const Chart::Plot &plot : m_chart.plots) {
        if (plot.kind == Chart::Kind::Pie || plot.kind == Chart::Kind::Doughnut)
            continue;
        const bool stacked = plot.grouping != Chart::Grouping::Clustered;
        const qsizetype count = plot.series.size();
        // Per-category totals of absolute values, used only to turn percent-stacked values into
        // fractions.
        QList<double> sums(categories, 0.0);
        if (plot.grouping == Chart::Grouping::PercentStacked) {
            for (const Chart::Series &s : plot.series)
                for (qsizetype i = 0; i < s.values.size() && i < categories; ++i)
                    if (usable(s.values[i]))
                        sums[i] += std::abs(s.values[i]);
        }
        auto share = [&](qsizetype i, double v) {
            return plot.grouping == Chart::Grouping::PercentStacked
                       ? (sums[i] > 0 ? v / sums[i] : 0)
                       : v;
        };
        // Positive and negative bars stack separately, so negative bars grow down from zero. Lines
        // and areas stack on a single running total, `previous`, whatever the sign.
        QList<double> upStack(categories, 0.0), downStack(categories, 0.0);
        QList<double> previous(categories, 0.0); // an area's stack below it
        for (qsizetype si = 0; si < count; ++si, ++seriesIndex) {
            const Chart::Series &s = plot.series[si];
            const QColor color = seriesColor(s, seriesIndex);
            const qsizetype points = std::min(s.values.size(), categories);
            if (plot.kind == Chart::Kind::Bar) {
                // gapWidth is a percentage of the bar group. A slot of 500 with gapWidth 150 gives
                // a group of 200, and four clustered series get bars 50 wide.
                const qreal group = slot / (1 + plot.gapWidth / 100.0);
                const qreal bar = stacked ? group : group / qreal(std::max<qsizetype>(1, count));
                for (qsizetype i = 0; i < points; ++i) {
                    const double v = s.values[i];
                    if (!usable(v))
                        continue;
                    double from = 0, to = share(i, v);
                    if (stacked) {
                        double &base = v >= 0 ? upStack[i] : downStack[i];
                        from = base;
                        to = base + share(i, v);
                        base = to;
                    }
                    // Side by side, the first series leftmost or, across,
                    // lowest.
                    const qreal groupStart = slotStart(i) + (slot - group) / 2;
                    // Horizontal clusters count down from the group's far edge, so the first
                    // series is lowest. Vertical clusters count right from the near edge.
                    const qreal offset = stacked      ? 0
                                         : horizontal ? group - qreal(si + 1) * bar
                                                      : qreal(si) * bar;
                    const qreal a = valueAt(from), b = valueAt(to);
                    const QRectF r =
                        horizontal
                            ? QRectF(std::min(a, b), groupStart + offset, std::abs(b - a), bar)
                            : QRectF(groupStart + offset, std::min(a, b), bar, std::abs(b - a));
                    // Per-point colours are used only when varyColors is set and the plot has a
                    // single series.
                    m_canvas->fillRect(r, plot.varyColors && count == 1 ? pointColor(s, int(i))
                                                                        : color);
                }
            } else if (plot.kind == Chart::Kind::Line || plot.kind == Chart::Kind::Area ||
                       plot.kind == Chart::Kind::Scatter) {
                QPainterPath line;
                QList<QPointF> marks;
                QList<QPointF> bottom;
                // Scatter series plot all their points. Other kinds stop at the category count.
                for (qsizetype i = 0; i < s.values.size() && (scatter || i < categories); ++i) {
                    const double v = s.values[i];
                    if (!usable(v))
                        continue;
                    double y = share(std::min(i, categories - 1), v);
                    // For stacked lines and areas, `bottom` records the lower edge each point
                    // stands on, which an area later traces back along.
                    if (stacked && !scatter) {
                        bottom.append(QPointF(slotStart(i) + slot / 2, valueAt(previous[i])));
                        y += previous[i];
                        previous[i] = y;
                    }
                    const qreal x =
                        scatter ? xAt(s.xValues.value(i, double(i + 1))) : slotStart(i) + slot / 2;
                    const QPointF p(x, valueAt(y));
                    // Non-finite points are skipped, so the line joins their neighbours directly.
                    if (line.elementCount() == 0)
                        line.moveTo(p);
                    else
                        line.lineTo(p);
                    marks.append(p);
                }
                if (marks.isEmpty())
                    continue;
                // An unstacked area closes down to the zero axis. A stacked area closes back along
                // its lower edge in reverse order, filling only the band between them. Areas draw
                // neither line nor markers.
                if (plot.kind == Chart::Kind::Area) {
                    QPainterPath area = line;
                    if (bottom.isEmpty()) {
                        area.lineTo(marks.back().x(), zero);
                        area.lineTo(marks.front().x(), zero);
                    } else {
                        for (qsizetype k = bottom.size() - 1; k >= 0; --k)
                            area.lineTo(bottom[k]);
                    }
                    area.closeSubpath();
                    m_canvas->fillPath(area, color);
                    continue;
                }
                if (s.line) {
                    // Round joins and caps keep sharp turns and line ends from showing spikes.
                    QPen pen(color, 45);
                    pen.setJoinStyle(Qt::RoundJoin);
                    pen.setCapStyle(Qt::RoundCap);
                    m_canvas->strokePath(line, pen);
                }
                if (s.markers) {
                    for (const QPointF &p : std::as_const(marks)) {
                        QPainterPath dot;
                        // Markers are filled circles of radius 50 at every plotted point.
                        dot.addEllipse(p, 50, 50);
                        m_canvas->fillPath(dot, color);
                    }
                }
            }
        }
    }
}

} // namespace richedit
