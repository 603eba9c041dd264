#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace richedit {
class ListTable;
enum class NumberFormat;
} // namespace richedit

namespace formats {

// word/numbering.xml: the pictures of picture bullets, every abstract list,
// then every list instance with its level overrides. Model ids are the
// w:abstractNumId and w:numId.
class DocxNumberingWriter
{
public:
    // `imageRelationship` gives the part's relationship id for an image
    // (empty when it cannot be written).
    static QByteArray write(const richedit::ListTable &lists,
                            const std::function<QString(const QString &)> &imageRelationship);
    // The w:numFmt value of a number format.
    static QString formatName(richedit::NumberFormat format);
};

} // namespace formats
