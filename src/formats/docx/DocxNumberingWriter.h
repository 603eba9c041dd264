#pragma once

#include <QByteArray>
#include <QString>

namespace richedit {
class ListTable;
enum class NumberFormat;
} // namespace richedit

namespace formats {

// word/numbering.xml: every abstract list, then every list instance with
// its level overrides. Model ids are the w:abstractNumId and w:numId.
class DocxNumberingWriter
{
public:
    static QByteArray write(const richedit::ListTable &lists);
    // The w:numFmt value of a number format.
    static QString formatName(richedit::NumberFormat format);
};

} // namespace formats
