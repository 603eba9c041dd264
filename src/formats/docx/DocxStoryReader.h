#pragma once

#include "DocxProperties.h"

#include "richedit/model/DocumentPosition.h"
#include "richedit/model/FloatingObject.h"
#include "richedit/model/SectionProperties.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <optional>

namespace formats {

class DocxReader;
class XmlScanner;

// Reads the block content of one story (w:body, w:hdr, w:ftr or a text
// box's w:txbxContent) into its QTextDocument, inserting text in runs of
// equal format rather than character by character.
class DocxStoryReader
{
public:
    DocxStoryReader(DocxReader &reader, XmlScanner &x, const QString &part, int storyId);

    // Reads the children of the element at the scanner.
    void readContent();
    bool hasFinalSection() const { return m_hasFinalSection; }
    richedit::SectionProperties finalSection() const { return m_finalSection; }

private:
    struct FieldState
    {
        QString instruction;
        int id = 0;
        bool inResult = false;
        int checkBox = -1; // a form check box: 0 clear, 1 checked
    };
    struct Paragraph
    {
        QTextBlockFormat block;
        QTextCharFormat chars; // the paragraph style's effective character format
    };

    void readBlockContent(int depth);
    void readBlockChild();
    // Bookmark and permission starts and ends; false for other elements.
    bool readMarker();
    void readParagraph();
    // A w:framePr as the frame it places its paragraph in; nothing for a
    // frame in line with the text. `key` gets what tells frames apart.
    std::optional<richedit::FloatingObject> readFrame(QString *key);
    richedit::FloatingObject readTablePosition();
    // Sends the paragraph being read to the frame's story.
    void enterFrame(const richedit::FloatingObject &frame, const QString &key);
    // Anchors the frames read since the last body paragraph at the cursor.
    void anchorFrames();
    void readParagraphChild(const Paragraph &p);
    void readMath(const Paragraph &p);
    void readRun(const Paragraph &p);
    // Reads a w:fldChar; a check box field's separator gives its state (else -1).
    int readFieldChar();
    // Opens the result of the innermost field; a form check box's state, or -1.
    int startFieldResult();
    void readCheckBox(FieldState *state);
    void readTable();
    void readDrawing(const QTextCharFormat &format);
    void readPicture(const QTextCharFormat &format);
    // The drawing in a:graphic: a shape, picture or group.
    void readGraphic(richedit::FloatingObject *object);
    // Gives the story's text without a colour of its own the colour.
    void colorText(int storyId, const QColor &color);
    void readAnchorPosition(richedit::FloatingObject *object);
    int readTextBox();
    // Reads the branch of mc:AlternateContent we understand, each child by `child`.
    void readAlternate(const std::function<void()> &child);
    void startBlock(QTextBlockFormat block, const QTextCharFormat &chars);
    void breakBlock(bool page);
    void applyDeferredBreak();
    // A carried break with no paragraph to take it keeps its empty line.
    void dropCarriedBreak();
    void appendText(const QString &text, const QTextCharFormat &format);
    void flush();
    int position();
    // A run's format with what it sits in: field, hyperlink, tracked change.
    QTextCharFormat contextFormat(QTextCharFormat format) const;
    // The tracked change at the scanner (w:ins, w:del, w:moveTo, w:moveFrom).
    int readRevision();
    bool inFieldInstruction() const;
    // The innermost field whose result is being read, 0 outside fields.
    int enclosingField() const;
    void insertObject(const QTextCharFormat &format);
    // A drawing in the line of text.
    void insertInline(const QTextCharFormat &format, const richedit::FloatingObject &object);

    DocxReader &m_reader;
    XmlScanner &m_x;
    QString m_part;
    int m_storyId;
    QTextCursor m_cursor;
    // The style of each table being read, innermost last.
    QStringList m_tableStyles;
    bool m_blockFresh = true; // the current block is empty and no paragraph owns it yet
    bool m_onlyBreak = false;
    // Whether the paragraph being read took a break carried from the one before.
    bool m_tookCarriedBreak = false; // the current block has had nothing but a page or column break
    // Where reading goes on: frames and floating tables have stories of
    // their own, and the body goes on after them.
    struct Place
    {
        QTextCursor cursor;
        bool fresh;
        int story;
    };
    Place place() const { return {m_cursor, m_blockFresh, m_storyId}; }
    void moveTo(const Place &p)
    {
        m_cursor = p.cursor;
        m_blockFresh = p.fresh;
        m_storyId = p.story;
    }
    // A page or column break read in a paragraph takes effect only when
    // something follows it there; one that ends its paragraph starts the
    // next paragraph on the new page instead, as word processors show it.
    enum class Break
    {
        None,
        Page,
        Column
    };
    Break m_deferredBreak = Break::None; // in the paragraph being read
    Break m_carriedBreak = Break::None;  // to the next paragraph of this story
    int m_carriedStory = 0;
    QString m_pending;
    QTextCharFormat m_pendingFormat;
    QList<FieldState> m_fields;
    QString m_href;     // target of the enclosing w:hyperlink
    QString m_linkTip;  // its screen tip
    int m_revision = 0; // the tracked change the runs being read belong to
    QHash<QString, QPair<QString, int>> m_bookmarks;       // w:id -> name, start
    QHash<QString, QPair<QStringList, int>> m_permissions; // w:id -> {editor, group}, start
    struct PendingPermission
    {
        QString id, editor, group;
        richedit::DocumentRange range;
    };
    QList<QPair<QString, richedit::DocumentRange>> m_finishedBookmarks;
    QList<PendingPermission> m_finishedPermissions;
    QHash<QString, int> m_commentStarts; // w:id -> where the comment's range starts
    QHash<QString, int> m_commentEnds;   // and ends
    // The frame framed paragraphs are being read into, and frames still to
    // be anchored to the next paragraph of this story.
    struct OpenFrame
    {
        QString key;
        int story = 0;
        bool fresh = true; // its story's first block is still unused
    };
    OpenFrame m_frame;
    QList<int> m_unanchoredFrames;
    bool m_hasFinalSection = false;
    richedit::SectionProperties m_finalSection;
};

} // namespace formats
