#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <functional>

class QTextBlock;
class QTextBlockFormat;
class QTextDocument;
class QTextTable;

namespace richedit {
class RichEditDocument;
struct FloatingObject;
struct SectionProperties;
} // namespace richedit

namespace formats {

// Writes a document as RTF that Word and LibreOffice read: font and colour
// tables, document defaults, the style sheet, sections with page setup,
// paragraphs and runs with their formatting, tables with merges, borders
// and shading, pictures as hex data, fields with instruction and result,
// bookmarks, tracked changes, headers and footers and document properties. Every run is its own
// group, so one run's formatting never leaks into the next.
class RtfWriter
{
public:
    explicit RtfWriter(const richedit::RichEditDocument &document);
    QByteArray write();

private:
    struct Marker
    {
        int position;
        bool end;
        QString name;
    };
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    int revisionAuthorIndex(const QString &author);
    void writeCharacterProperties(const QTextCharFormat &format, const QTextCharFormat &base,
                                  QByteArray *out);
    void writeParagraphProperties(const QTextBlockFormat &format, const QTextBlockFormat &base,
                                  QByteArray *out);
    QByteArray listTables();
    void writeSection(const richedit::SectionProperties &section);
    void writeHeadersAndFooters(const richedit::SectionProperties &section);
    // A story's paragraphs and tables; `afterBlock` runs after each paragraph.
    void writeStory(const QTextDocument *story,
                    const std::function<void(const QTextBlock &)> &afterBlock = {});
    void writeBlock(const QTextBlock &block, bool inTable);
    void writeTable(QTextTable *table);
    void writeFrame(const richedit::FloatingObject &frame);
    void writeRun(QStringView text, const QTextCharFormat &format);
    void writePicture(const QString &imageId, int width, int height);
    void writeText(QStringView text);
    void closeFieldsTo(qsizetype depth);
    void writeMarkers(int position);

    const richedit::RichEditDocument &m_doc;
    QByteArray m_out;
    QStringList m_fonts;
    QList<QColor> m_colors;
    QStringList m_revisionAuthors; // the revision table; entry 0 is the unknown author
    // The fields whose results are open, outermost first: a field's id, or
    // 0 with a link written as a HYPERLINK field.
    QList<std::pair<int, QString>> m_openFields;
    QList<Marker> m_markers;
    qsizetype m_nextMarker = 0;
};

} // namespace formats
