#pragma once

#include "richedit/model/FloatingObject.h"

#include <QByteArray>
#include <QString>

namespace formats {

class DocxReader;
class XmlScanner;

// Reads a diagram (SmartArt) as Word keeps it drawn: the drawing part
// (dsp:drawing) that the diagram's data part names, whose shapes with
// their text become a group. A diagram without its drawing keeps its place
// only: the story reader makes it an empty frame.
class DocxDiagramReader
{
public:
    DocxDiagramReader(DocxReader &reader, const QString &part) : m_reader(reader), m_part(part) {}

    // The diagram of the dgm:relIds at the scanner into `group`; false
    // when it has no drawing that can be read.
    bool read(const XmlScanner &x, richedit::FloatingObject *group);

private:
    // The drawing part of the data part `data`, or empty.
    QString drawingPart(const QString &data);
    bool readPart(const QString &part, QByteArray *bytes);

    DocxReader &m_reader;
    QString m_part;
};

} // namespace formats
