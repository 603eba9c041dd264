/*
 * Turns a chart part into a Chart model. read finds the part through the host part's
 * relationships, takes its font and palette from the theme, then walks the root's children. It
 * hands c:chart to readChart, which hands each plot element to readPlot and each of its series to
 * readSeries. readCache, readText, readLook and the axis readers parse the smaller pieces. All of
 * them share one scanner, each looping nextChild at the depth where it starts. m_axisTextColor is
 * filled while axes are read and is looked at by read afterwards. A chart is returned only when at
 * least one plot with series was read.
 */
#include "DocxChartReader.h"

#include "DocxPackage.h"
#include "DocxReader.h"
#include "DrawingColors.h"
#include "XmlScanner.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

namespace {

// Translates the notes given to the reader, under the "formats" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

// A cache holds at most this many points, and a chart's series together
// this many more; the rest of a damaged one is left out, so that painting
// it stays quick.
constexpr int MaxPoints = 20000;
constexpr qsizetype MaxChartPoints = 100000;

// True for an on/off element whose val is absent or says on, so a bare element such as <c:delete/>
// counts as on.
bool on(const XmlScanner &x)
{
    return !x.hasAttr("val") || x.onOff("val");
}

} // namespace

std::shared_ptr<const Chart> DocxChartReader::read(const XmlScanner &x)
{
    DocxPackage &package = m_reader.package();
    // An unknown id gives a default Relationship whose empty target leads to the empty-frame path
    // below.
    const Relationship r = package.relationships(m_part).value(x.attr("id").toString());
    QByteArray bytes;
    if (r.external || r.target.isEmpty() || !package.hasPart(r.target) ||
        !package.read(r.target, &bytes, DocxPackage::MaxXmlPartSize)) {
        // A part that inflates past the package's limits fails the whole reading, not just this
        // chart; the note is still added.
        if (package.limitExceeded())
            m_reader.fail(QString(), package.errorString());
        m_reader.note(tr("charts without their part (shown as empty frames)"));
        return nullptr;
    }
    auto chart = std::make_shared<Chart>();
    const DocxTheme &theme = m_reader.theme();
    chart->font = theme.minor;
    // The palette takes the theme's six accents in order, leaving out any the theme does not
    // define.
    for (const char *accent : {"accent1", "accent2", "accent3", "accent4", "accent5", "accent6"}) {
        const QColor c = theme.color(QString::fromLatin1(accent));
        if (c.isValid())
            chart->palette.append(c);
    }
    // With no accent found, a fixed six-colour palette is used instead.
    if (chart->palette.isEmpty())
        chart->palette = {QColor(0x4472C4), QColor(0xED7D31), QColor(0xA5A5A5),
                          QColor(0xFFC000), QColor(0x5B9BD5), QColor(0x70AD47)};
    QColor textColor;
    // Reset on each call, so an axis colour found in a chart read earlier by this reader is not
    // carried over.
    m_axisTextColor = QColor();
    XmlScanner c(bytes);
    if (c.enterRoot()) {
        const int root = c.depth();
        while (!m_reader.failed() && c.nextChild(root)) {
            if (c.is("chart")) {
                readChart(c, chart.get());
            } else if (c.is("spPr")) {
                const Look look = readLook(c);
                if (look.fillStated)
                    chart->background = look.fill;
                if (look.lineStated)
                    chart->border = look.line;
            } else if (c.is("txPr")) {
                // The chart-wide txPr gives text size and colour; boldness is not asked for here.
                readText(c, &chart->textSize, nullptr, &textColor);
            }
        }
    }
    // A colour stated for the whole chart wins; the first axis label colour stands in for it only
    // when the chart states none.
    if (textColor.isValid() || m_axisTextColor.isValid())
        chart->textColor = textColor.isValid() ? textColor : m_axisTextColor;
    // A part that parsed but gave no plot with series is treated as damaged too.
    if (c.hasError() || chart->plots.isEmpty()) {
        m_reader.note(tr("charts whose part is damaged (shown as empty frames)"));
        return nullptr;
    }
    // Only a part any XML reader takes is written back; the chart shows
    // either way.
    const QByteArray kept = themeColorsNamed(bytes);
    // Empty means the recoloured text did not parse; the chart then keeps neither its part nor the
    // related parts.
    if (!kept.isEmpty()) {
        chart->part = kept;
        keepParts(r.target, chart.get());
    }
    return chart;
}

QByteArray DocxChartReader::themeColorsNamed(const QByteArray &part) const
{
    // The part as it is, but with the theme's colours (a:schemeClr) named
    // as the colours they stand for, so that the chart looks the same in a
    // package with another theme or none; only those tags change. Empty
    // when the part is no sound XML.
    static const QRegularExpression start(
        QStringLiteral(R"(<([A-Za-z_][\w.-]*:)?schemeClr(\s+)val\s*=\s*(["'])([^"']*)\3)"));
    static const QRegularExpression end(QStringLiteral(R"(</([A-Za-z_][\w.-]*:)?schemeClr\s*>)"));
    QString text = QString::fromUtf8(part);
    QString named;
    named.reserve(text.size());
    qsizetype at = 0;
    // Each start tag is rewritten only up to its closing quote, and the text between matches is
    // copied as it is. For example, <a:schemeClr val="accent2"> whose theme colour is #1f77b4
    // becomes <a:srgbClr val="1F77B4">, keeping the prefix, the whitespace before val and any
    // later attributes.
    for (auto it = start.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QColor c = m_reader.theme().color(m.capturedView(4));
        // A scheme name the theme cannot resolve is written as black, 000000, so the tag still
        // carries a colour.
        if (!c.isValid())
            c = Qt::black;
        named += QStringView(text).sliced(at, m.capturedStart() - at);
        named += u'<' + m.captured(1) + u"srgbClr"_s + m.captured(2) + u"val=\""_s +
                 c.name(QColor::HexRgb).mid(1).toUpper() + u'"';
        at = m.capturedEnd();
    }
    named += QStringView(text).sliced(at);
    // Closing tags are renamed separately, keeping their prefix through \1; self-closing start
    // tags need nothing more.
    named.replace(end, QStringLiteral("</\\1srgbClr>"));
    const QByteArray out = named.toUtf8();
    // The whole result is parsed once, and any XML error makes the caller drop the part.
    QXmlStreamReader check(out);
    while (!check.atEnd())
        check.readNext();
    return check.hasError() ? QByteArray() : out;
}

// Copies each readable internal target of the chart part's relationships, with its id, type,
// content type and bytes. External or unreadable targets are skipped without a note, unless a size
// limit failed the reading.
void DocxChartReader::keepParts(const QString &chartPart, Chart *chart)
{
    DocxPackage &package = m_reader.package();
    const QHash<QString, Relationship> &rels = package.relationships(chartPart);
    for (auto it = rels.cbegin(); it != rels.cend(); ++it) {
        QByteArray bytes;
        if (it->external || !package.hasPart(it->target) || !package.read(it->target, &bytes)) {
            if (package.limitExceeded())
                m_reader.fail(QString(), package.errorString());
            continue;
        }
        chart->related.append(
            {it.key(), it->typeUri, it->target, package.contentType(it->target), bytes});
    }
}

DocxChartReader::Look DocxChartReader::readLook(XmlScanner &x)
{
    Look look;
    const int d = x.depth();
    while (x.nextChild(d)) {
        // A later fill element replaces an earlier one. noFill leaves the colour invalid but
        // stated, which callers take as no fill.
        if (x.is("noFill")) {
            look.fill = QColor();
            look.fillStated = true;
        } else if (x.is("solidFill")) {
            look.fill = DrawingColors::read(x, m_reader.theme());
            look.fillStated = true;
        } else if (x.is("gradFill")) {
            // A gradient shows as its first colour.
            const int g = x.depth();
            // Only gsLst is looked at. Every stop is still walked so the scanner passes the whole
            // gradient, and the first valid stop colour is kept.
            while (x.nextChild(g)) {
                if (!x.is("gsLst"))
                    continue;
                const int l = x.depth();
                while (x.nextChild(l)) {
                    const QColor c = DrawingColors::read(x, m_reader.theme());
                    if (!look.fillStated && c.isValid()) {
                        look.fill = c;
                        look.fillStated = true;
                    }
                }
            }
        } else if (x.is("ln")) {
            // Only the outline's noFill and solidFill are read; other ln children are passed over.
            const int l = x.depth();
            while (x.nextChild(l)) {
                if (x.is("noFill")) {
                    look.line = QColor();
                    look.lineStated = true;
                } else if (x.is("solidFill")) {
                    look.line = DrawingColors::read(x, m_reader.theme());
                    look.lineStated = true;
                }
            }
        }
    }
    return look;
}

QString DocxChartReader::readText(XmlScanner &x, double *size, bool *bold, QColor *color)
{
    QString text;
    bool sized = false;
    bool weighted = false;
    bool coloured = false;
    // Walks the whole subtree recursively, gathering the text of every t and v in document order
    // and skipping shape properties.
    std::function<void(int)> walk = [&](int depth) {
        while (x.nextChild(depth)) {
            if (x.is("t") || x.is("v")) {
                text += x.text();
            } else if (x.is("defRPr") || x.is("rPr")) {
                // The first run properties that say so set the text's look.
                if (size && !sized && x.hasAttr("sz")) {
                    *size = std::clamp(x.attr("sz").toDouble() / 100, 1.0, 400.0);
                    // sz is in hundredths of a point, so sz="1400" gives 14 and sz="50" gives 0.5,
                    // raised to 1. Once set, later run properties no longer change it.
                    sized = true;
                }
                if (bold && !weighted && x.hasAttr("b")) {
                    *bold = x.onOff("b");
                    weighted = true;
                }
                const int r = x.depth();
                while (x.nextChild(r)) {
                    if (color && !coloured && x.is("solidFill")) {
                        *color = DrawingColors::read(x, m_reader.theme());
                        // The colour counts as found only when valid, so a later solidFill can
                        // still supply it.
                        coloured = color->isValid();
                    }
                }
            } else if (x.is("p") && !text.isEmpty()) {
                // A paragraph after one that gave text starts on a new line. An empty leading
                // paragraph falls through to the plain walk below with no break.
                text += u'\n';
                walk(x.depth());
            } else if (!x.is("spPr")) {
                walk(x.depth());
            }
        }
    };
    walk(x.depth());
    return text;
}

QStringList DocxChartReader::readCache(XmlScanner &x)
{
    QStringList values;
    std::function<void(int)> walk = [&](int depth) {
        while (x.nextChild(depth)) {
            if (x.is("pt")) {
                // A pt without idx takes the next index, so points listed in order are appended.
                const int index = x.intAttr("idx", int(values.size()));
                QString v;
                const int p = x.depth();
                while (x.nextChild(p)) {
                    if (x.is("v"))
                        v = x.text();
                }
                // The point's children are read before the range check, so the scanner has passed
                // the whole pt even when it is dropped.
                if (index < 0 || index >= MaxPoints)
                    continue;
                // Indexes may skip: pt idx 0 and idx 3 give four values, the middle two empty.
                if (index >= values.size())
                    values.resize(index + 1);
                values[index] = v;
            } else if (x.is("ptCount")) {
                // ptCount only grows the list. With ptCount 5 and three points read, two empty
                // values pad the end; a count over 20000 is cut to 20000.
                const int count = std::clamp(x.intAttr("val"), 0, MaxPoints);
                if (count > values.size())
                    values.resize(count);
            } else if (x.is("lvl")) {
                // Of categories in levels, the innermost name each point.
                if (values.isEmpty())
                    walk(x.depth());
            } else if (!x.is("f") && !x.is("formatCode")) {
                // f holds a formula and formatCode a number format, so their text is kept out of
                // the values.
                walk(x.depth());
            }
        }
    };
    walk(x.depth());
    return values;
}

void DocxChartReader::readAxis(XmlScanner &x, Chart::Axis *axis)
{
    const int d = x.depth();
    while (x.nextChild(d))
        readAxisChild(x, axis);
}

void DocxChartReader::readAxisChild(XmlScanner &x, Chart::Axis *axis)
{
    if (x.is("delete")) {
        // delete val="1" hides the axis, and so does a bare delete, since on() treats a missing
        // val as on.
        axis->shown = !on(x);
    } else if (x.is("majorGridlines")) {
        axis->gridlines = true;
    } else if (x.is("title")) {
        axis->title = readText(x);
    } else if (x.is("txPr")) {
        // Only the first axis that states a label colour sets m_axisTextColor; read() falls back
        // to it when the chart states no text colour.
        if (!m_axisTextColor.isValid())
            readText(x, nullptr, nullptr, &m_axisTextColor);
    } else if (x.is("scaling")) {
        const int s = x.depth();
        while (x.nextChild(s)) {
            bool ok = false;
            // min and max are taken only when they parse to finite numbers. orientation maxMin
            // reverses the axis, and any other orientation clears reversed.
            const double v = x.attr("val").toDouble(&ok);
            if (x.is("min") && ok && std::isfinite(v))
                axis->minimum = v;
            else if (x.is("max") && ok && std::isfinite(v))
                axis->maximum = v;
            else if (x.is("orientation"))
                axis->reversed = x.attr("val") == u"maxMin";
        }
    }
}

void DocxChartReader::readValueAxis(XmlScanner &x, Chart *chart)
{
    // A scatter chart's values run across on the axis at the foot.
    Chart::Axis axis;
    QString position;
    const int d = x.depth();
    while (x.nextChild(d)) {
        if (x.is("axPos"))
            position = x.attr("val").toString();
        else
            readAxisChild(x, &axis);
    }
    // b or t means the axis lies across. Only then, and only when the first plot already read is a
    // scatter plot, does a valAx fill the category axis. Otherwise it replaces the value axis, so
    // a later valAx overwrites an earlier one.
    const bool across = position == u"b" || position == u"t";
    const bool scatter =
        !chart->plots.isEmpty() && chart->plots.front().kind == Chart::Kind::Scatter;
    (scatter && across ? chart->categoryAxis : chart->valueAxis) = axis;
}

void DocxChartReader::readSeries(XmlScanner &x, Chart::Plot *plot)
{
    Chart::Series series;
    // Scatter points show as markers unless their series says none.
    series.markers = plot->kind == Chart::Kind::Scatter;
    QStringList values, xValues;
    const int d = x.depth();
    while (!m_reader.failed() && x.nextChild(d)) {
        if (x.is("tx")) {
            series.name = readText(x);
        } else if (x.is("spPr")) {
            const Look look = readLook(x);
            // For line and scatter series, spPr colours the line; for the other kinds it gives the
            // fill.
            const bool lines =
                plot->kind == Chart::Kind::Line || plot->kind == Chart::Kind::Scatter;
            if (lines) {
                if (look.lineStated)
                    series.color = look.line;
                // The line stays drawn unless the outline is stated as noFill; spPr without ln
                // keeps it drawn, in the palette's colour.
                series.line = !look.lineStated || look.line.isValid();
            } else if (look.fillStated) {
                series.color = look.fill;
            }
        } else if (x.is("marker")) {
            const int m = x.depth();
            while (x.nextChild(m)) {
                // Any symbol other than none turns markers on, whatever the plot's kind.
                if (x.is("symbol"))
                    series.markers = x.attr("val") != u"none";
            }
        } else if (x.is("explosion")) {
            // Explosion is kept between 0 and 400.
            series.explosion = std::clamp(x.intAttr("val"), 0, 400);
        } else if (x.is("dPt")) {
            // -1 marks an index or explosion that the dPt does not state.
            int index = -1;
            QColor color;
            int explosion = -1;
            const int p = x.depth();
            while (x.nextChild(p)) {
                if (x.is("idx"))
                    index = x.intAttr("val", -1);
                else if (x.is("spPr"))
                    color = readLook(x).fill;
                else if (x.is("explosion"))
                    explosion = std::clamp(x.intAttr("val"), 0, 400);
            }
            // A dPt without a usable idx, or with idx 20000 or more, is dropped. Colours are
            // padded with invalid colours and explosions with -1, so idx 2 alone gives three
            // entries, with only the last one set.
            if (index >= 0 && index < MaxPoints) {
                if (index >= series.pointColors.size())
                    series.pointColors.resize(index + 1);
                series.pointColors[index] = color;
                if (explosion >= 0) {
                    if (index >= series.pointExplosions.size())
                        series.pointExplosions.resize(index + 1, -1);
                    series.pointExplosions[index] = explosion;
                }
            }
        } else if (x.is("cat") || x.is("xVal")) {
            // cat fills the categories, and xVal the x texts used below; val and yVal both give
            // the values.
            const QStringList cache = readCache(x);
            (x.is("cat") ? series.categories : xValues) = cache;
        } else if (x.is("val") || x.is("yVal")) {
            values = readCache(x);
        } else if (x.is("dLbls")) {
            const int l = x.depth();
            while (x.nextChild(l)) {
                // Data labels turned on in any series turn them on for the whole plot, since each
                // flag is only ever ORed in.
                if (x.is("showVal"))
                    plot->showValues = plot->showValues || on(x);
                else if (x.is("showPercent"))
                    plot->showPercent = plot->showPercent || on(x);
                else if (x.is("showCatName"))
                    plot->showCategories = plot->showCategories || on(x);
            }
        }
    }
    // Text that does not parse or is infinite becomes NaN rather than being removed, so each value
    // keeps its point's index: {"3", "", "x"} gives 3, NaN, NaN.
    auto numbers = [](const QStringList &texts) {
        QList<double> out;
        out.reserve(texts.size());
        for (const QString &t : texts) {
            bool ok = false;
            const double v = t.toDouble(&ok);
            out.append(ok && std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN());
        }
        return out;
    };
    series.values = numbers(values);
    // A scatter series also keeps its x texts as categories.
    if (plot->kind == Chart::Kind::Scatter) {
        series.xValues = numbers(xValues);
        series.categories = xValues;
    }
    plot->series.append(series);
}

// Counts the y values only; x values and categories are not added.
qsizetype DocxChartReader::chartPoints(const Chart &chart, const Chart::Plot &reading)
{
    qsizetype points = 0;
    for (const Chart::Series &series : reading.series)
        points += series.values.size();
    for (const Chart::Plot &plot : chart.plots)
        for (const Chart::Series &series : plot.series)
            points += series.values.size();
    return points;
}

void DocxChartReader::readPlot(XmlScanner &x, Chart::Kind kind, Chart *chart)
{
    Chart::Plot plot;
    plot.kind = kind;
    // Lines and areas of a plain grouping stand each on its own.
    const int d = x.depth();
    while (!m_reader.failed() && x.nextChild(d)) {
        if (x.is("barDir")) {
            // Any barDir other than bar makes the bars vertical.
            plot.horizontal = x.attr("val") == u"bar";
        } else if (x.is("grouping")) {
            const QStringView g = x.attr("val");
            // Any other grouping, standard included, reads as clustered.
            plot.grouping = g == u"stacked"          ? Chart::Grouping::Stacked
                            : g == u"percentStacked" ? Chart::Grouping::PercentStacked
                                                     : Chart::Grouping::Clustered;
        } else if (x.is("varyColors")) {
            plot.varyColors = on(x);
        } else if (x.is("gapWidth")) {
            // Missing values take these defaults. Out-of-range values are clamped, so holeSize 5
            // becomes 10 and firstSliceAng 400 becomes 360.
            plot.gapWidth = std::clamp(x.intAttr("val", 150), 0, 500);
        } else if (x.is("overlap")) {
            plot.overlap = std::clamp(x.intAttr("val", 0), -100, 100);
        } else if (x.is("holeSize")) {
            plot.holeSize = std::clamp(x.intAttr("val", 50), 10, 90);
        } else if (x.is("firstSliceAng")) {
            plot.firstSliceAngle = std::clamp(x.intAttr("val", 0), 0, 360);
        } else if (x.is("ser")) {
            // A series is read only while the plot has fewer than 256 and the chart's values so
            // far, this plot's included, are under 100000. The check comes before reading, so at
            // 99999 one more series of up to 20000 values is still taken.
            if (plot.series.size() < 256 && chartPoints(*chart, plot) < MaxChartPoints)
                readSeries(x, &plot);
        } else if (x.is("dLbls")) {
            const int l = x.depth();
            while (x.nextChild(l)) {
                if (x.is("showVal"))
                    plot.showValues = plot.showValues || on(x);
                else if (x.is("showPercent"))
                    plot.showPercent = plot.showPercent || on(x);
                else if (x.is("showCatName"))
                    plot.showCategories = plot.showCategories || on(x);
            }
        }
    }
    // A doughnut's slices are each the colour of its point unless it says.
    if (kind == Chart::Kind::Pie || kind == Chart::Kind::Doughnut)
        plot.varyColors = true;
    // A plot without series is dropped, which lets readChart rely on the first stored plot having
    // a series.
    if (!plot.series.isEmpty())
        chart->plots.append(plot);
}

void DocxChartReader::readChart(XmlScanner &x, Chart *chart)
{
    bool titleStated = false;
    bool titleDeleted = false;
    const int d = x.depth();
    while (!m_reader.failed() && x.nextChild(d)) {
        if (x.is("title")) {
            titleStated = true;
            // The title's text, with the size and boldness of its first run properties.
            chart->title = readText(x, &chart->titleSize, &chart->titleBold);
        } else if (x.is("autoTitleDeleted")) {
            titleDeleted = on(x);
        } else if (x.is("legend")) {
            // A legend element alone puts the legend on the right; legendPos l, t or b moves it,
            // and any other value keeps it right.
            chart->legend = Chart::LegendPosition::Right;
            const int l = x.depth();
            while (x.nextChild(l)) {
                if (!x.is("legendPos"))
                    continue;
                const QStringView p = x.attr("val");
                chart->legend = p == u"l"   ? Chart::LegendPosition::Left
                                : p == u"t" ? Chart::LegendPosition::Top
                                : p == u"b" ? Chart::LegendPosition::Bottom
                                            : Chart::LegendPosition::Right;
            }
        } else if (x.is("plotArea")) {
            const int p = x.depth();
            while (!m_reader.failed() && x.nextChild(p)) {
                // 3-D, stock, pie-of-pie and bubble plots are read as their flat or plain kinds;
                // other plot-area children are passed over.
                const QStringView n = x.name();
                if (n == u"barChart" || n == u"bar3DChart")
                    readPlot(x, Chart::Kind::Bar, chart);
                else if (n == u"lineChart" || n == u"line3DChart" || n == u"stockChart")
                    readPlot(x, Chart::Kind::Line, chart);
                else if (n == u"areaChart" || n == u"area3DChart")
                    readPlot(x, Chart::Kind::Area, chart);
                else if (n == u"pieChart" || n == u"pie3DChart" || n == u"ofPieChart")
                    readPlot(x, Chart::Kind::Pie, chart);
                else if (n == u"doughnutChart")
                    readPlot(x, Chart::Kind::Doughnut, chart);
                else if (n == u"scatterChart" || n == u"bubbleChart")
                    readPlot(x, Chart::Kind::Scatter, chart);
                else if (n == u"catAx" || n == u"dateAx")
                    readAxis(x, &chart->categoryAxis);
                else if (n == u"valAx")
                    readValueAxis(x, chart);
            }
        }
    }
    // A chart of one series shows the series' name as its title unless it
    // has one of its own or it was deleted.
    if (titleStated && chart->title.isEmpty() && !titleDeleted) {
        // Plots are never stored empty, so when the count is 1 the first plot holds that series.
        // One series named Sales gives the title Sales; two series give the translated "Chart
        // Title".
        int count = 0;
        for (const Chart::Plot &plot : std::as_const(chart->plots))
            count += int(plot.series.size());
        chart->title = count == 1 ? chart->plots.front().series.front().name : tr("Chart Title");
    }
}

} // namespace formats
