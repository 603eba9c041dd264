#pragma once

#include "richedit/model/Chart.h"

#include <QString>

#include <memory>

namespace formats {

class DocxReader;
class XmlScanner;

// Reads a chart part (c:chartSpace) into a Chart from the values it caches:
// bar, column, line, area, pie, doughnut and scatter plots (their 3-D
// kinds drawn flat) with their series, colours, grouping and data labels;
// the title, legend and axes; the theme's accents as the palette. The part
// and the parts it refers to are kept as they are, to be written back.
class DocxChartReader
{
public:
    DocxChartReader(DocxReader &reader, const QString &part) : m_reader(reader), m_part(part) {}

    // The chart the c:chart at the scanner names by its r:id; null when
    // its part is missing or damaged.
    std::shared_ptr<const richedit::Chart> read(const XmlScanner &x);

private:
    void readChart(XmlScanner &x, richedit::Chart *chart);
    void readPlot(XmlScanner &x, richedit::Chart::Kind kind, richedit::Chart *chart);
    void readSeries(XmlScanner &x, richedit::Chart::Plot *plot);
    void readAxis(XmlScanner &x, richedit::Chart::Axis *axis);
    void readAxisChild(XmlScanner &x, richedit::Chart::Axis *axis);
    void readValueAxis(XmlScanner &x, richedit::Chart *chart);
    // The text of a title or name (c:tx with c:rich or a string reference),
    // and what its first run properties say of its size, boldness and
    // colour where asked.
    QString readText(XmlScanner &x, double *size = nullptr, bool *bold = nullptr,
                     QColor *color = nullptr);
    // The values of c:strRef, c:numRef, c:strLit or c:numLit inside the
    // element at the scanner, by their indexes.
    QStringList readCache(XmlScanner &x);
    // The fill and outline colours a c:spPr states.
    struct Look
    {
        QColor fill;
        bool fillStated = false;
        QColor line;
        bool lineStated = false;
    };
    Look readLook(XmlScanner &x);
    QByteArray themeColorsNamed(const QByteArray &part) const;
    void keepParts(const QString &chartPart, richedit::Chart *chart);
    // The points of the plots read so far and of the one being read.
    static qsizetype chartPoints(const richedit::Chart &chart,
                                 const richedit::Chart::Plot &reading);

    DocxReader &m_reader;
    QString m_part;
    // The colour the axes' labels state: newer Word states it there rather
    // than for the whole chart.
    QColor m_axisTextColor;
};

} // namespace formats
