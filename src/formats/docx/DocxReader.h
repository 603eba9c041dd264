#pragma once

#include "DocxPackage.h"
#include "DocxProperties.h"

#include "richedit/model/RichEditDocument.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

namespace formats {

class XmlScanner;

// Reads a .docx package into a document: the package-wide parts (theme,
// numbering, styles, settings, core properties) here, the stories through
// DocxStoryReader. Also the lookup service the story readers share.
class DocxReader
{
public:
    DocxReader(const QByteArray &bytes, richedit::RichEditDocument *document);
    // Builds the document; false with error() naming the part and place.
    bool read();
    QString error() const { return m_error; }
    // Content the model cannot hold yet that was read as visible text only.
    QStringList notes() const { return QStringList(m_notes.cbegin(), m_notes.cend()); }

    // ---- shared with the story readers
    richedit::RichEditDocument *document() { return m_doc; }
    DocxPackage &package() { return m_package; }
    const DocxTheme &theme() const { return m_theme; }
    // The model's style name for a w:styleId (empty when unknown).
    QString styleName(QStringView styleId) const { return m_styleNames.value(styleId.toString()); }
    QString defaultParagraphStyle() const { return m_defaultParagraphStyle; }
    // The Word version whose layout the document asks for (15: Word 2013
    // and later; 0 when it names none, as Word 2007 wrote them).
    int compatibilityMode() const { return m_compatibilityMode; }
    // Effective formats of a paragraph style, cached.
    // A paragraph style's formatting; in a table, over the paragraph
    // formatting its table style gives.
    const QTextBlockFormat &paragraphFormat(const QString &style,
                                            const QString &tableStyle = QString());
    // The character format text in a paragraph of the style starts from;
    // in a table cell, under the table's style.
    const QTextCharFormat &paragraphCharFormat(const QString &style,
                                               const QString &tableStyle = QString());
    // What a character style chain sets, without the document defaults.
    const QTextCharFormat &characterStyleFormat(const QString &style);
    // Sets list, level and the level's indents on a block format.
    void applyListLevel(int instanceId, int level, QTextBlockFormat *format);
    // The story of a header or footer part, read on first use; 0 on failure.
    int headerFooterStory(const QString &part, richedit::StoryKind kind);
    // A comment by its w:id, its range not set yet; null when there is none.
    const richedit::Comment *comment(QStringView id) const;
    // The story of a footnote or endnote by its w:id, 0 when there is none.
    int noteStory(richedit::StoryKind kind, QStringView id) const;
    // The number a reference to the note shows, counted on first reference
    // in the note's own format.
    QString referenceNote(int story);
    // The image store id of a relationship's picture, or empty.
    QString imageId(const QString &part, QStringView relId);
    // The picture a blip or VML image data shows: `embed` names its part,
    // `link` a file outside the package. The part's image goes into the
    // store; a linked file is never opened, only its target kept, so that
    // the picture keeps its place and is saved as the same link.
    void readImage(const QString &part, QStringView embed, QStringView link,
                   richedit::FloatingObject *picture);
    void note(const QString &what) { m_notes.insert(what); }
    // Records the first error; the reader stops at the next check.
    void fail(const QString &part, const QString &message);
    bool failed() const { return !m_error.isEmpty(); }
    // Counts a paragraph of any story; false (and the reading fails) past
    // PlainTextFormat::MaxParagraphs.
    bool countParagraph();
    richedit::SectionProperties readSection(XmlScanner &x, const QString &part);

private:
    bool readPart(const QString &part, QByteArray *bytes);
    // Reads a part's root element child by child until `child` says stop;
    // an XML error fails the read.
    void readChildren(const QString &part, const std::function<bool(XmlScanner &)> &child);
    void readTheme(const QString &part);
    void readNumbering(const QString &part);
    void readStyles(const QString &part);
    // What a table style's w:tcPr or w:tblStylePr sets for its region.
    void readTableRegion(XmlScanner &x, richedit::TableRegionFormat *region);
    void readSettings(const QString &part);
    void readCoreProperties();
    void readNotes(const QString &part, richedit::StoryKind kind);
    void readComments(const QString &part);
    void readMain();
    void numberNoteMarks();
    // A w:lvl; paragraphStyle gets the style the level belongs to, if any.
    richedit::ListLevel readListLevel(XmlScanner &x, QString *paragraphStyle = nullptr);

    DocxPackage m_package;
    richedit::RichEditDocument *m_doc;
    QString m_error;
    qint64 m_paragraphs = 0;
    QSet<QString> m_notes;
    DocxTheme m_theme;
    richedit::DocumentSettings m_settings;
    // Whether the default paragraph style's 12 pt size beats a table style's
    // in the table's cells (Word's "override table style font size").
    bool m_normalSizeBeatsTableStyle = false;
    int m_compatibilityMode = 0;
    QHash<QString, QString> m_styleNames; // styleId -> name
    QString m_defaultParagraphStyle;
    QHash<QString, QTextBlockFormat> m_paragraphFormats;
    QHash<QString, QTextCharFormat> m_paragraphCharFormats;
    QHash<QString, QTextCharFormat> m_characterFormats;
    QHash<int, int> m_abstractIds;     // w:abstractNumId -> model id
    QHash<QString, int> m_styleLevels; // styleId -> the list level naming it
    // w:numPicBullet pictures by their id: image id and size in twips.
    QHash<int, std::pair<QString, QSize>> m_pictureBullets;
    QHash<QString, int> m_headerFooterStories;    // part -> story
    QHash<QString, QString> m_images;             // part -> image id
    QSet<QString> m_partsInProgress;              // stops a header that includes itself
    QHash<QString, int> m_noteStories;            // 'f' or 'e' + w:id -> story
    QHash<QString, richedit::Comment> m_comments; // by w:id
    QHash<int, QString> m_noteNumbers;            // story -> the number its references show
    int m_footnoteCount = 0;
    int m_endnoteCount = 0;
};

} // namespace formats
