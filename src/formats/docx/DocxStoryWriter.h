#pragma once

#include "richedit/model/Field.h"
#include "richedit/model/FloatingObject.h"
#include "richedit/model/SectionProperties.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextFrame>

class QTextBlock;
class QTextTable;

namespace formats {

class XmlWriter;
class DocxShapeWriter;
class DocxWriter;

// Writes the block content of one story (w:body, w:hdr, w:ftr or a text
// box's w:txbxContent): paragraphs with their direct formatting, runs,
// fields, hyperlinks, bookmarks and permission ranges, tables, pictures and
// anchored objects, and in the main story the sections.
class DocxStoryWriter
{
public:
    // `markers` false leaves out bookmarks and permissions, for the second
    // copy of a text box in its fallback drawing.
    DocxStoryWriter(DocxWriter &writer, XmlWriter &xml, const QString &part, int storyId,
                    bool markers = true);

    void write();
    void writeSection(const richedit::SectionProperties &section);
    // The namespaces every story part's root declares.
    static void writeNamespaces(XmlWriter &xml);

private:
    struct Marker
    {
        enum class Kind
        {
            Bookmark,
            Permission,
            Comment
        };
        int position = 0;
        bool end = false;
        Kind kind = Kind::Bookmark;
        QString id;
        QString name; // bookmark name, or the permission's editor
        QString group;
    };
    void collectMarkers();
    // Markers up to `position`, in order.
    void writeMarkers(int position);
    void writeItems(QTextFrame::iterator it);
    void writeTablePosition(const richedit::FloatingObject &frame);
    void writeTable(QTextTable *table);
    void writeParagraph(const QTextBlock &block, bool nextIsParagraph);
    void writePiece(QStringView text, const QTextCharFormat &format, const QString &paragraphStyle);
    void writeRun(QStringView text, const QTextCharFormat &format, const QString &paragraphStyle);
    void writeText(QStringView text, bool *open);
    // A footnote or endnote mark as its reference (or, in the note itself,
    // as the note's own mark); false for other text.
    bool writeNoteMark(QStringView text, const QTextCharFormat &format);
    void writeObject(const QTextCharFormat &format);
    void writeInlinePicture(const QTextCharFormat &format);
    void writeFloatingObject(const richedit::FloatingObject &object);
    void writeAnchor(const richedit::FloatingObject &object);
    // Writes drawings' graphics, their text boxes by story writers of this part.
    DocxShapeWriter shapeWriter();
    void writeVmlTextBox(const richedit::FloatingObject &object);
    // The field's chain from the outermost field down to it; empty for none.
    QList<int> fieldChain(int fieldId) const;
    void openField(const richedit::Field &field);
    void closeHyperlink();
    // Ends the innermost open field.
    void closeField();
    void closeFieldsTo(qsizetype depth);
    void breakRun(const QString &type);

    DocxWriter &m_writer;
    XmlWriter &m_w;
    QString m_part;
    int m_storyId;
    bool m_withMarkers;
    QList<Marker> m_markers;
    qsizetype m_nextMarker = 0;
    int m_section = 0;
    // What the runs being written sit in.
    bool m_inHyperlink = false;
    QString m_href;
    struct OpenField
    {
        int id;
        bool simple;
        bool inHyperlink; // opened inside the open w:hyperlink, so ends with it
    };
    QList<OpenField> m_openFields; // outermost first
    // The frame this story's paragraphs are placed in, when it is one.
    const richedit::FloatingObject *m_frame = nullptr;
    int m_lastNote = 0;         // the note whose reference the last run wrote
    bool m_deleted = false;     // the run being written is tracked deleted text
    bool m_inParagraph = false; // between a w:p's start and end
};

} // namespace formats
