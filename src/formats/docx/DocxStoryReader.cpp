/*
 * Builds one story of the rich-edit document from a DOCX part: it walks the XmlScanner's elements
 * one depth level at a time (paragraphs, tables, runs, fields, drawings) and writes them through a
 * QTextCursor into that story's QTextDocument. Text goes first into a pending buffer of one
 * format, and flush() writes it out whenever the format changes, a block starts or a position is
 * needed. Page and column breaks pass through three states: deferred while a paragraph still has
 * text to come, carried over to the next paragraph, and then set on a block. Framed paragraphs and
 * floating tables are written into text-box stories of their own, and their floating objects are
 * queued until the next body paragraph anchors them. Bookmarks, permissions and comments are
 * gathered as positions and given to the document only at the end of readContent, and text boxes
 * are read by a nested reader that shares the scanner.
 */
#include "DocxStoryReader.h"

#include "formats/SymbolFontText.h"

#include "DocxChartReader.h"
#include "DocxDiagramReader.h"
#include "DocxReader.h"
#include "DocxShapeReader.h"
#include "DocxVmlReader.h"
#include "XmlScanner.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace formats {

using namespace richedit;

// Looks up the text in the "formats" translation context, so the notes handed to m_reader.note()
// can be translated.
static QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

// Where a frame (w:framePr) or a floating table (w:tblpPr) stands, under
// its element's attribute names; an anchor it does not name is the
// element's default.
struct PlacementAttributes
{
    // Attribute names to read. The two defaults are used when the anchor attribute is absent or
    // holds a value other than text, margin or page.
    const char *horizontalAnchor, *verticalAnchor, *x, *y, *xAlign, *yAlign;
    HorizontalRelativeTo horizontalDefault;
    VerticalRelativeTo verticalDefault;
};

// Maps "text" to Column across and to Paragraph down, because a frame's text anchor means the
// column horizontally and the paragraph vertically. For example, hAnchor="margin" with no vAnchor
// on a frame gives Margin across and Page down, which is the frame's default.
static void readPlacement(const XmlScanner &x, const PlacementAttributes &a, FloatingObject *o)
{
    const QStringView h = x.attr(a.horizontalAnchor);
    o->horizontalRelativeTo = h == u"text"     ? HorizontalRelativeTo::Column
                              : h == u"margin" ? HorizontalRelativeTo::Margin
                              : h == u"page"   ? HorizontalRelativeTo::Page
                                               : a.horizontalDefault;
    const QStringView v = x.attr(a.verticalAnchor);
    o->verticalRelativeTo = v == u"text"     ? VerticalRelativeTo::Paragraph
                            : v == u"margin" ? VerticalRelativeTo::Margin
                            : v == u"page"   ? VerticalRelativeTo::Page
                                             : a.verticalDefault;
    o->horizontalOffset = x.intAttr(a.x);
    o->verticalOffset = x.intAttr(a.y);
    o->horizontalAlignment = DocxProperties::horizontalAlignment(x.attr(a.xAlign));
    o->verticalAlignment = DocxProperties::verticalAlignment(x.attr(a.yAlign));
}

// The text box a frame is: framed text has no fill, outline or insets.
static FloatingObject frameObject()
{
    // An invalid QColor is what leaves the fill and the outline unset, and an empty QMargins
    // removes the insets, so framed paragraphs sit flush inside their box.
    FloatingObject o;
    o.kind = FloatingObject::Kind::TextBox;
    o.paragraphFrame = true;
    o.fill = QColor();
    o.lineColor = QColor();
    o.insets = QMargins();
    return o;
}

// Takes qint64 because EMU attributes are parsed with toLongLong, so large offsets are not cut
// down to int before they are converted.
static int emuToTwips(qint64 emu)
{
    return DocxShapeReader::emuToTwips(emu);
}

// The cursor starts at the beginning of the target story. The reader and the scanner are held by
// reference and must outlive this object.
DocxStoryReader::DocxStoryReader(DocxReader &reader, XmlScanner &x, const QString &part,
                                 int storyId)
    : m_reader(reader), m_x(x), m_part(part), m_storyId(storyId),
      m_cursor(reader.document()->story(storyId))
{
}

// Undo is switched off while loading, so the many inserts build no undo history, and it is
// switched back on at the end. The steps below must run in this order.
void DocxStoryReader::readContent()
{
    QTextDocument *story = m_reader.document()->story(m_storyId);
    story->setUndoRedoEnabled(false);
    // Reads the children of whatever element the scanner is at, so the same call serves the body,
    // a note or a text box.
    readBlockContent(m_x.depth());
    // A break still carried by a break-only last paragraph has no paragraph after it to take it,
    // so it is placed now, before the final flush.
    dropCarriedBreak();
    // Frames after the last paragraph are anchored at its end.
    flush();
    // Frames opened by trailing framed paragraphs were never anchored by a following paragraph, so
    // they are anchored at the end of the story.
    anchorFrames();
    flush();
    // Ranges are tracked only now: a tracked cursor at the end of the text
    // would grow with every insert that follows.
    for (const auto &[name, range] : std::as_const(m_finishedBookmarks))
        m_reader.document()->addBookmark(name, range);
    for (const PendingPermission &p : std::as_const(m_finishedPermissions))
        m_reader.document()->addPermission(p.id, p.editor, p.group, p.range);
    // Comments in the order of their places in the text.
    std::vector<std::pair<DocumentRange, const Comment *>> comments;
    // Only comments with an end position are placed, and only in the main story. A missing start
    // falls back to the end, and min() keeps the length from going negative: a start at 40 with an
    // end at 25 gives start 25 and length 0.
    for (auto it = m_commentEnds.cbegin(); it != m_commentEnds.cend(); ++it) {
        const Comment *comment = m_reader.comment(it.key());
        if (!comment || m_storyId != MainStoryId)
            continue;
        const int start = std::min(m_commentStarts.value(it.key(), it.value()), it.value());
        comments.push_back({{m_storyId, start, it.value() - start}, comment});
    }
    // Sorted by start, then by length, so comments that begin at the same place are added shortest
    // first.
    std::sort(comments.begin(), comments.end(), [](const auto &a, const auto &b) {
        return std::pair(a.first.start, a.first.length) < std::pair(b.first.start, b.first.length);
    });
    for (const auto &[range, comment] : comments)
        m_reader.document()->addComment(*comment, range);
    story->setUndoRedoEnabled(true);
}

// Stops as soon as the reader reports failure, so a broken part is not read any further.
void DocxStoryReader::readBlockContent(int depth)
{
    while (!m_reader.failed() && m_x.nextChild(depth))
        readBlockChild();
}

// Dispatches one block-level element: paragraph, table, section properties, transparent wrappers,
// alternate content, or range markers.
void DocxStoryReader::readBlockChild()
{
    if (m_x.is("p")) {
        readParagraph();
    } else if (m_x.is("tbl")) {
        readTable();
    } else if (m_x.is("sectPr")) {
        // Only the main story's closing sectPr becomes the document's final section; one inside
        // another story is passed over.
        if (m_storyId == MainStoryId) {
            m_finalSection = m_reader.readSection(m_x, m_part);
            m_hasFinalSection = true;
        }
    } else if (m_x.is("sdt") || m_x.is("customXml") || m_x.is("ins") || m_x.is("moveTo")) {
        // Content controls and tracked insertions wrap ordinary content.
        const int d = m_x.depth();
        // The wrapper's sdtContent is read as block content, and its other children go back
        // through this dispatch, where anything unknown ends in readMarker.
        while (m_x.nextChild(d)) {
            if (m_x.is("sdtContent"))
                readBlockContent(m_x.depth());
            else
                readBlockChild();
        }
    } else if (m_x.is("AlternateContent")) {
        // The chosen branch's children are read as block children, so a Choice or Fallback may
        // hold paragraphs and tables.
        readAlternate([this] { readBlockChild(); });
    } else {
        readMarker();
    }
}

// Records the start or end of a bookmark, comment range or permission at the current position.
// Returns false for any other element.
bool DocxStoryReader::readMarker()
{
    if (m_x.is("bookmarkStart")) {
        const QString name = m_x.attr("name").toString();
        // Unnamed bookmarks and Word's "_GoBack" marker are not kept. A second start with the same
        // id replaces the first.
        if (!name.isEmpty() && name != QLatin1String("_GoBack"))
            m_bookmarks.insert(m_x.attr("id").toString(), {name, position()});
    } else if (m_x.is("bookmarkEnd")) {
        // An end whose id never started is ignored. The range runs from the start's position to
        // here, both positions taken after a flush.
        const auto it = m_bookmarks.constFind(m_x.attr("id").toString());
        if (it != m_bookmarks.cend()) {
            const int end = position();
            m_finishedBookmarks.append({it->first, {m_storyId, it->second, end - it->second}});
        }
    } else if (m_x.is("commentRangeStart") || m_x.is("commentRangeEnd")) {
        (m_x.is("commentRangeStart") ? m_commentStarts : m_commentEnds)
            .insert(m_x.attr("id").toString(), position());
    } else if (m_x.is("permStart")) {
        // The editor and the group are kept as a two-item list, read back below by index 0 and 1.
        m_permissions.insert(
            m_x.attr("id").toString(),
            {{m_x.attr("ed").toString(), m_x.attr("edGrp").toString()}, position()});
    } else if (m_x.is("permEnd")) {
        const QString id = m_x.attr("id").toString();
        const auto it = m_permissions.constFind(id);
        if (it != m_permissions.cend()) {
            const int end = position();
            m_finishedPermissions.append({id,
                                          it->first.value(0),
                                          it->first.value(1),
                                          {m_storyId, it->second, end - it->second}});
        }
    } else {
        return false;
    }
    return true;
}

// Reads one w:p. Its pPr is gathered first, and the block is created only when the first other
// child arrives (or at the end), because the style, list, frame and mark formatting must all be
// known before startBlock.
void DocxStoryReader::readParagraph()
{
    // When the reader declines the paragraph, the whole element is skipped and nothing is
    // inserted.
    if (!m_reader.countParagraph()) {
        m_x.skip();
        return;
    }
    const int depth = m_x.depth();
    QString style = m_reader.defaultParagraphStyle();
    QTextBlockFormat direct;
    // The paragraph mark's own formatting: an empty paragraph's height and
    // what typing into it takes.
    QTextCharFormat markDirect;
    QString markStyle;
    // -1 means "not stated", so a numId or ilvl given alone is combined with the other value taken
    // from the style.
    int numId = -1;
    int level = -1;
    bool sectionEnd = false;
    SectionProperties section;
    Paragraph p;
    bool started = false;
    // A framed paragraph goes to its frame's story; the body goes on after it.
    std::optional<FloatingObject> frame;
    TextFlow textFlow = TextFlow::Across;
    QString frameKey;
    // The body's place, so that a paragraph written into a frame's story can return to the body
    // afterwards.
    const Place body = place();
    // Creates the block once pPr is known. A section-ending paragraph is never framed. A paragraph
    // that is not framed first anchors any queued frames, which then stand before it.
    auto start = [&] {
        const bool framed = frame && !sectionEnd;
        if (framed) {
            frame->textFlow = textFlow;
            enterFrame(*frame, frameKey);
        }
        // The innermost open table's style sits under the paragraph style, so cell paragraphs take
        // table-style formatting.
        p.block = m_reader.paragraphFormat(style, m_tableStyles.isEmpty() ? QString()
                                                                          : m_tableStyles.last());
        // For example, ilvl=2 with no numId keeps the list instance from the style's format and
        // puts it at level 2.
        if (numId >= 0 || level >= 0) {
            const int list = numId >= 0 ? numId : p.block.intProperty(ModelProperty::ListInstance);
            const int l = level >= 0 ? level : p.block.intProperty(ModelProperty::ListLevel);
            m_reader.applyListLevel(list, l, &p.block);
        }
        // Direct pPr formatting is merged last, so it overrides both the style and the list level.
        p.block.merge(direct);
        p.chars = m_reader.paragraphCharFormat(
            style, m_tableStyles.isEmpty() ? QString() : m_tableStyles.last());
        // The mark format is what an empty paragraph is sized by: the paragraph's character
        // format, then the mark's character style, then the mark's direct properties.
        QTextCharFormat mark = p.chars;
        if (!markStyle.isEmpty())
            mark.merge(m_reader.characterStyleFormat(markStyle));
        mark.merge(markDirect);
        startBlock(p.block, mark);
        if (!framed)
            anchorFrames();
        started = true;
    };
    while (!m_reader.failed() && m_x.nextChild(depth)) {
        // A pPr that arrives after the block has started is not read as properties; it falls
        // through to readParagraphChild.
        if (!started && m_x.is("pPr")) {
            const int d = m_x.depth();
            while (m_x.nextChild(d)) {
                if (m_x.is("pStyle")) {
                    const QString name = m_reader.styleName(m_x.attr("val"));
                    if (!name.isEmpty())
                        style = name;
                } else if (m_x.is("numPr")) {
                    const int n = m_x.depth();
                    while (m_x.nextChild(n)) {
                        if (m_x.is("numId"))
                            numId = m_x.intAttr("val", 0);
                        else if (m_x.is("ilvl"))
                            level = m_x.intAttr("val", 0);
                    }
                } else if (m_x.is("sectPr")) {
                    section = m_reader.readSection(m_x, m_part);
                    sectionEnd = m_storyId == MainStoryId;
                } else if (m_x.is("pPrChange")) {
                    m_reader.note(tr("tracked formatting changes (kept as made)"));
                } else if (m_x.is("framePr")) {
                    frame = readFrame(&frameKey);
                } else if (m_x.is("textDirection")) {
                    // A frame's text may run down (tbRl) or up (btLr).
                    const QStringView d = m_x.attr("val");
                    // tbRl and its variants (any value starting with it) or tb run down; btLr or
                    // bt run up; anything else runs across.
                    textFlow = d.startsWith(u"tbRl") || d == u"tb" ? TextFlow::Down
                               : d == u"btLr" || d == u"bt"        ? TextFlow::Up
                                                                   : TextFlow::Across;
                } else if (m_x.is("rPr")) {
                    const int r = m_x.depth();
                    while (m_x.nextChild(r)) {
                        if (m_x.is("rStyle"))
                            markStyle = m_reader.styleName(m_x.attr("val"));
                        else
                            DocxProperties::runChild(m_x, &markDirect, m_reader.theme());
                    }
                } else {
                    DocxProperties::paragraphChild(m_x, &direct);
                }
            }
            continue;
        }
        if (!started)
            start();
        readParagraphChild(p);
    }
    // A paragraph with nothing but pPr still gets its block.
    if (!started)
        start();
    flush();
    // A paragraph holding nothing but a page break gives way: the paragraph
    // after it starts the new page, as LibreOffice lays it out.
    if (m_onlyBreak && m_cursor.block().length() <= 1 && m_deferredBreak == Break::None &&
        m_storyId == body.story && m_storyId == MainStoryId && !sectionEnd &&
        !m_cursor.currentTable() &&
        (m_cursor.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
        !m_cursor.blockFormat().boolProperty(ModelProperty::ColumnBreakBefore)) {
        m_carriedBreak = Break::Page;
        m_carriedStory = m_storyId;
        // The paragraph already took a carried break from before it, so it stands as that page's
        // empty paragraph and is not absorbed.
        if (m_tookCarriedBreak) {
            // A break before it already gives it a page: it stays, that page's
            // empty paragraph.
        } else if (m_cursor.block().previous().isValid()) {
            // Marking the block as fresh makes the next startBlock set its format on this block
            // instead of inserting a new one, so the empty paragraph disappears into the next.
            m_blockFresh = true;
        } else {
            // The document's first paragraph stays, an empty first page.
            QTextBlockFormat f = m_cursor.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            m_cursor.setBlockFormat(f);
        }
    }
    // A break that came after text in this paragraph is handed on to the next paragraph when it is
    // in the body. In a frame, table or section end it is applied here, which splits off a new
    // block.
    if (m_deferredBreak != Break::None) {
        if (m_storyId == body.story && !sectionEnd && !m_cursor.currentTable()) {
            m_carriedBreak = m_deferredBreak;
            m_carriedStory = m_storyId;
            m_deferredBreak = Break::None;
        } else {
            applyDeferredBreak();
        }
    }
    // Leaving a frame: fresh is cleared so that the next paragraph in the same frame inserts a
    // block after this one instead of overwriting it.
    if (m_storyId != body.story) {
        m_frame.fresh = false;
        moveTo(body);
    } else if (sectionEnd) {
        m_reader.document()->setSectionBreakBlock(m_cursor.block(), section);
    }
}

// Returns the frame's object, or nullopt for an inline frame. *key collects every attribute as
// name=value, so consecutive paragraphs whose framePr attributes match exactly share one frame.
std::optional<FloatingObject> DocxStoryReader::readFrame(QString *key)
{
    // Frames kept in line with the text are ordinary paragraphs.
    if (m_x.attr("yAlign") == u"inline")
        return std::nullopt;
    for (const XmlScanner::Attribute &a : m_x.attributes()) {
        *key += a.name;
        *key += u'=';
        *key += a.value;
        *key += u' ';
    }
    FloatingObject o = frameObject();
    // Negative sizes and spacings are clamped to 0. Height grows with the text unless hRule is
    // "exact".
    o.size = QSize(qMax(0, m_x.intAttr("w")), qMax(0, m_x.intAttr("h")));
    o.growsWithText = m_x.attr("hRule") != u"exact";
    o.distanceLeft = o.distanceRight = qMax(0, m_x.intAttr("hSpace"));
    o.distanceTop = o.distanceBottom = qMax(0, m_x.intAttr("vSpace"));
    const QStringView wrap = m_x.attr("wrap");
    // An absent or unknown wrap value gives Square.
    o.wrap = wrap == u"notBeside" ? WrapType::TopAndBottom
             : wrap == u"none"    ? WrapType::InFrontOfText
             : wrap == u"tight"   ? WrapType::Tight
             : wrap == u"through" ? WrapType::Through
                                  : WrapType::Square;
    const QStringView dropCap = m_x.attr("dropCap");
    // A drop cap keeps no placement of its own and always wraps square on its right. lines
    // defaults to 3 and is bounded to 1..10, so lines="0" gives 1 and lines="14" gives 10.
    if (dropCap == u"drop" || dropCap == u"margin") {
        o.dropCap = dropCap == u"drop" ? FloatingObject::DropCap::InText
                                       : FloatingObject::DropCap::InMargin;
        o.dropCapLines = qBound(1, m_x.intAttr("lines", 3), 10);
        o.wrap = WrapType::Square;
        o.wrapSide = WrapSide::Right;
        return o;
    }
    // Frames are placed from the page unless they say otherwise.
    readPlacement(m_x,
                  {"hAnchor", "vAnchor", "x", "y", "xAlign", "yAlign", HorizontalRelativeTo::Page,
                   VerticalRelativeTo::Page},
                  &o);
    return o;
}

// A floating table's frame takes each of the four text distances separately, always wraps square,
// and grows with its content.
FloatingObject DocxStoryReader::readTablePosition()
{
    FloatingObject o = frameObject();
    o.floatingTable = true;
    o.growsWithText = true;
    o.distanceLeft = qMax(0, m_x.intAttr("leftFromText"));
    o.distanceRight = qMax(0, m_x.intAttr("rightFromText"));
    o.distanceTop = qMax(0, m_x.intAttr("topFromText"));
    o.distanceBottom = qMax(0, m_x.intAttr("bottomFromText"));
    o.wrap = WrapType::Square;
    // Placed from the text across and from the margin down unless it says.
    readPlacement(m_x,
                  {"horzAnchor", "vertAnchor", "tblpX", "tblpY", "tblpXSpec", "tblpYSpec",
                   HorizontalRelativeTo::Column, VerticalRelativeTo::Margin},
                  &o);
    return o;
}

// Moves the cursor to the end of the frame's story, first flushing pending text so it stays in the
// story it was meant for.
void DocxStoryReader::enterFrame(const FloatingObject &frame, const QString &key)
{
    flush();
    // Framed paragraphs in a row with the same frame share it; a drop cap
    // is a frame of its own.
    if (m_frame.story == 0 || m_frame.key != key ||
        frame.dropCap != FloatingObject::DropCap::None) {
        FloatingObject object = frame;
        object.textBoxStory = m_reader.document()->createStory(StoryKind::TextBox);
        m_frame = OpenFrame{key, object.textBoxStory, true};
        m_unanchoredFrames.append(m_reader.document()->addFloatingObject(object));
    }
    QTextCursor end(m_reader.document()->story(m_frame.story));
    end.movePosition(QTextCursor::End);
    // The frame's fresh flag goes with the place, so the first paragraph reuses the story's
    // initial empty block.
    moveTo({end, m_frame.fresh, m_frame.story});
}

// Resetting m_frame ends the current run of framed paragraphs, so a later framed paragraph with
// the same key opens a new frame. The queued ids are taken out before inserting, and each becomes
// one object character at the cursor, in queue order.
void DocxStoryReader::anchorFrames()
{
    m_frame = OpenFrame{};
    if (m_unanchoredFrames.isEmpty())
        return;
    // The frames stand before the paragraph they are anchored to.
    const QList<int> frames = std::exchange(m_unanchoredFrames, {});
    for (int id : frames) {
        QTextCharFormat f;
        f.setObjectType(FloatingObjectTextFormat);
        f.setProperty(ModelProperty::FloatingObjectId, id);
        insertObject(f);
    }
}

// Reads one inline child of a paragraph. Containers recurse into this function, so links, fields
// and revisions nest.
void DocxStoryReader::readParagraphChild(const Paragraph &p)
{
    if (m_x.is("r")) {
        readRun(p);
    } else if (m_x.is("hyperlink")) {
        // The outer link and tooltip are saved and restored, so they come back after a nested link
        // ends. A hyperlink with neither an id nor an anchor keeps the outer href.
        const QString saved = m_href;
        const QString savedTip = m_linkTip;
        m_linkTip = m_x.attr("tooltip").toString();
        const QString anchor = m_x.attr("anchor").toString();
        const QString id = m_x.attr("id").toString();
        // A relationship id wins over an in-document anchor, which becomes a "#name" href.
        if (!id.isEmpty())
            m_href = m_reader.package().relationships(m_part).value(id).target;
        else if (!anchor.isEmpty())
            m_href = u'#' + anchor;
        const int d = m_x.depth();
        while (m_x.nextChild(d))
            readParagraphChild(p);
        m_href = saved;
        m_linkTip = savedTip;
    } else if (m_x.is("fldSimple")) {
        // The simple field is registered before its content, with inResult already true, so its
        // text is result text that carries this field's id.
        Field field;
        field.instruction = m_x.attr("instr").toString();
        field.simple = true;
        // The parent is worked out before this field is pushed, so it is the enclosing field and
        // not this one.
        field.parent = enclosingField();
        FieldState state;
        state.instruction = field.instruction;
        state.id = m_reader.document()->addField(field);
        state.inResult = true;
        const qsizetype outer = m_fields.size();
        m_fields.append(state);
        const int d = m_x.depth();
        while (m_x.nextChild(d))
            readParagraphChild(p);
        // A damaged file may end fields inside this one, this one too.
        m_fields.resize(std::min(m_fields.size(), outer));
    } else if (m_x.is("ins") || m_x.is("moveTo") || m_x.is("del") || m_x.is("moveFrom")) {
        // The revision id applies to all content inside the element and is restored afterwards, so
        // nested revisions return to the outer one.
        const int saved = m_revision;
        m_revision = readRevision();
        const int d = m_x.depth();
        while (m_x.nextChild(d))
            readParagraphChild(p);
        m_revision = saved;
    } else if (m_x.is("smartTag") || m_x.is("customXml") || m_x.is("sdt") || m_x.is("sdtContent") ||
               m_x.is("dir") || m_x.is("bdo")) {
        const int d = m_x.depth();
        while (m_x.nextChild(d))
            readParagraphChild(p);
    } else if (m_x.is("AlternateContent")) {
        readAlternate([this, &p] { readParagraphChild(p); });
    } else if (m_x.is("oMath") || m_x.is("oMathPara")) {
        readMath(p);
    } else {
        readMarker();
    }
}

// Keeps only the w:t text of an equation, recursing through every nested element, and formats it
// with the paragraph's character format plus the context; run properties inside the math are not
// read.
void DocxStoryReader::readMath(const Paragraph &p)
{
    // Equations are not in the model yet; their text keeps the content.
    m_reader.note(tr("equations (as plain text)"));
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (m_x.is("t"))
            appendText(m_x.text(), contextFormat(p.chars));
        else
            readMath(p);
    }
}

// del and moveFrom become deletions and everything else an insertion. A missing or unparsable date
// gives an invalid QDateTime. The returned id goes into m_revision, where 0 means no revision.
int DocxStoryReader::readRevision()
{
    Revision revision;
    const bool deleted = m_x.is("del") || m_x.is("moveFrom");
    revision.kind = deleted ? Revision::Kind::Deletion : Revision::Kind::Insertion;
    revision.author = m_x.attr("author").toString();
    revision.date = QDateTime::fromString(m_x.attr("date").toString(), Qt::ISODate);
    return m_reader.document()->addRevision(revision);
}

// Adds the context to a run format: the current revision, the innermost field already in its
// result, and a link. An explicit hyperlink's href wins over a HYPERLINK field's argument.
QTextCharFormat DocxStoryReader::contextFormat(QTextCharFormat format) const
{
    if (m_revision)
        format.setProperty(ModelProperty::Revision, m_revision);
    QString href = m_href;
    // Walks from the innermost field outwards. Fields still in their instruction part (id 0) are
    // skipped, and the first field with an id sets FieldId.
    for (qsizetype i = m_fields.size() - 1; i >= 0; --i) {
        const FieldState &f = m_fields[i];
        if (f.id == 0)
            continue;
        if (!format.hasProperty(ModelProperty::FieldId))
            format.setProperty(ModelProperty::FieldId, f.id);
        const Field *field = m_reader.document()->field(f.id);
        if (href.isEmpty() && field && field->type == FieldType::Hyperlink)
            href = field->argument();
    }
    if (!href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(href);
        if (!m_linkTip.isEmpty())
            format.setToolTip(m_linkTip);
    }
    return format;
}

// The innermost field whose result is being read, or 0 when there is none. Fields still in their
// instruction part cannot be parents.
int DocxStoryReader::enclosingField() const
{
    for (qsizetype i = m_fields.size() - 1; i >= 0; --i) {
        if (m_fields[i].inResult && m_fields[i].id != 0)
            return m_fields[i].id;
    }
    return 0;
}

// True when any field on the stack is still in its instruction part, at any depth, so even a
// nested field's result inside an outer instruction is not shown.
bool DocxStoryReader::inFieldInstruction() const
{
    for (const FieldState &f : m_fields) {
        if (!f.inResult)
            return true;
    }
    return false;
}

// Reads one w:r. The run's effective format is resolved lazily, the first time content needs it:
// paragraph characters, then the character style, then the direct rPr.
void DocxStoryReader::readRun(const Paragraph &p)
{
    const int depth = m_x.depth();
    QTextCharFormat format = p.chars;
    bool resolved = false;
    QTextCharFormat direct;
    QString charStyle;
    auto effective = [&]() -> const QTextCharFormat & {
        if (!resolved) {
            if (!charStyle.isEmpty())
                format.merge(m_reader.characterStyleFormat(charStyle));
            format.merge(direct);
            DocxProperties::addScriptFonts(&format);
            // Text is kerned from the size the run asks for.
            if (const int from = format.intProperty(ModelProperty::KerningFrom); from > 0)
                format.setFontKerning(format.fontPointSize() * 2 >= from);
            resolved = true;
        }
        return format;
    };
    // A note reference with w:customMarkFollows takes the run's text as its mark.
    int customMarkNote = 0;
    // Appends text in the run's format with its context, but never inside a field instruction.
    // After a customMarkFollows reference, each text also carries that note as its custom mark.
    auto text = [&](const QString &t) {
        if (inFieldInstruction())
            return;
        QTextCharFormat f = contextFormat(effective());
        if (customMarkNote) {
            f.setProperty(ModelProperty::NoteStory, customMarkNote);
            f.setProperty(ModelProperty::NoteCustomMark, true);
        }
        appendText(t, f);
    };
    // A std::function so that AlternateContent can hand this same handler to readAlternate for its
    // chosen branch.
    std::function<void()> child = [&] {
        const QStringView n = m_x.name();
        if (n == u"rPr") {
            const int d = m_x.depth();
            while (m_x.nextChild(d)) {
                if (m_x.is("rStyle"))
                    charStyle = m_reader.styleName(m_x.attr("val"));
                else if (m_x.is("rPrChange"))
                    m_reader.note(tr("tracked formatting changes (kept as made)"));
                else
                    DocxProperties::runChild(m_x, &direct, m_reader.theme());
            }
        } else if (n == u"t" || n == u"delText") {
            QString t = m_x.text();
            // Line ends inside w:t are XML formatting, not breaks.
            t.replace(u'\n', u' ');
            t.replace(u'\r', u' ');
            text(t);
        } else if (n == u"instrText" || n == u"delInstrText") {
            const QString t = m_x.text();
            // Instruction text goes to the innermost field only while it is still before its
            // separator.
            if (!m_fields.isEmpty() && !m_fields.last().inResult)
                m_fields.last().instruction += t;
        } else if (n == u"tab" || n == u"ptab") {
            text(QStringLiteral("\t"));
        } else if (n == u"br") {
            const QStringView type = m_x.attr("type");
            // Page and column breaks split the paragraph; any other type, or none, is a line break
            // inside it.
            if (type == u"page" || type == u"column") {
                if (!inFieldInstruction())
                    breakBlock(type == u"page");
            } else {
                text(QString(QChar::LineSeparator));
            }
        } else if (n == u"cr") {
            text(QString(QChar::LineSeparator));
        } else if (n == u"noBreakHyphen") {
            // U+2011 is the non-breaking hyphen and U+00AD the soft hyphen.
            text(QString(QChar(0x2011)));
        } else if (n == u"softHyphen") {
            text(QString(QChar(0x00AD)));
        } else if (n == u"sym") {
            bool ok = false;
            // The code is read as hex. Zero, unparsable values and codes of 0xFFFF or above are
            // dropped.
            const uint code = m_x.attr("char").toUInt(&ok, 16);
            // The symbol font's glyph, by the Unicode character it stands for:
            // the run's own font shows it.
            if (ok && code > 0 && code < 0xFFFF)
                text(SymbolFontText::toUnicode(m_x.attr("font").toString(),
                                               QString(QChar(char16_t(code)))));
        } else if (n == u"fldChar") {
            // A form check box shows its box, which Word draws for it, also
            // when the field was saved without a result.
            const auto showBox = [&](int box) {
                // -1 shows nothing; 1 shows a checked ballot box (U+2612) and 0 an empty one
                // (U+2610).
                if (box >= 0)
                    text(QString(QChar(box ? 0x2612 : 0x2610)));
            };
            // A check-box field that ends without a separator is given its result here, so the box
            // is still shown before readFieldChar pops the field.
            if (m_x.attr("fldCharType") == u"end" && !m_fields.isEmpty() &&
                !m_fields.last().inResult && m_fields.last().checkBox >= 0)
                showBox(startFieldResult());
            showBox(readFieldChar());
        } else if (n == u"drawing") {
            if (!inFieldInstruction())
                readDrawing(contextFormat(effective()));
        } else if (n == u"pict" || n == u"object") {
            if (!inFieldInstruction())
                readPicture(contextFormat(effective()));
        } else if (n == u"AlternateContent") {
            readAlternate(child);
        } else if (n == u"footnoteReference" || n == u"endnoteReference") {
            const StoryKind kind =
                n == u"footnoteReference" ? StoryKind::Footnote : StoryKind::Endnote;
            // References count only in the main story, outside field instructions, and only when
            // the reader knows the note's story.
            const int note = m_reader.noteStory(kind, m_x.attr("id"));
            if (note && m_storyId == MainStoryId && !inFieldInstruction()) {
                if (m_x.hasAttr("customMarkFollows") && m_x.onOff("customMarkFollows")) {
                    customMarkNote = note;
                } else {
                    QTextCharFormat f = contextFormat(effective());
                    f.setProperty(ModelProperty::NoteStory, note);
                    appendText(m_reader.referenceNote(note), f);
                }
            }
        } else if (n == u"footnoteRef" || n == u"endnoteRef") {
            // The note's own mark; its number is filled in once the body
            // has numbered the references.
            const StoryKind kind = m_reader.document()->storyKind(m_storyId);
            if (kind == StoryKind::Footnote || kind == StoryKind::Endnote) {
                QTextCharFormat f = contextFormat(effective());
                f.setProperty(ModelProperty::NoteStory, m_storyId);
                // A zero-width space holds the note's own mark, tagged with this note's story,
                // until its number is known.
                appendText(QString(QChar(0x200B)), f);
            }
        } else if (n == u"commentReference") {
            // A comment without its own range is on the place of its mark.
            const QString id = m_x.attr("id").toString();
            // A comment with a commentRangeEnd keeps that end; otherwise its reference mark gives
            // both ends.
            if (!m_reader.comment(id))
                m_reader.note(tr("comments (left out)"));
            else if (m_storyId != MainStoryId)
                m_reader.note(tr("comments outside the body (left out)"));
            else if (!m_commentEnds.contains(id))
                m_commentEnds.insert(id, position());
        }
    };
    while (!m_reader.failed() && m_x.nextChild(depth))
        child();
}

// Keeps the field stack for begin, separate and end. Returns the check-box state to show when a
// separator starts a FORMCHECKBOX result, and -1 otherwise.
int DocxStoryReader::readFieldChar()
{
    const QStringView type = m_x.attr("fldCharType");
    if (type == u"begin") {
        // Damaged files nest fields without end; the cap keeps the stack small.
        if (m_fields.size() < 64) {
            FieldState state;
            readCheckBox(&state);
            m_fields.append(state);
        }
    } else if (type == u"separate") {
        if (!m_fields.isEmpty() && !m_fields.last().inResult)
            return startFieldResult();
    } else if (type == u"end") {
        if (!m_fields.isEmpty()) {
            // A field that ends without ever reaching its separator is still registered with its
            // instruction, but no text carries its id.
            const FieldState f = m_fields.takeLast();
            if (f.id == 0) {
                Field field;
                field.instruction = f.instruction;
                m_reader.document()->addField(field);
            }
        }
    }
    return -1;
}

// Starts the innermost field's result part. The parent is found before inResult is set, so the
// field never becomes its own parent.
int DocxStoryReader::startFieldResult()
{
    Field field;
    field.instruction = m_fields.last().instruction;
    field.parent = enclosingField();
    FieldState &f = m_fields.last();
    f.inResult = true;
    f.id = m_reader.document()->addField(field);
    // The instruction is trimmed first, so leading spaces before FORMCHECKBOX still match.
    return field.instruction.trimmed().startsWith(u"FORMCHECKBOX") ? f.checkBox : -1;
}

// checkBox stays -1 when no w:checkBox is found, which marks the field as not a check box; one
// that is found starts at 0.
void DocxStoryReader::readCheckBox(FieldState *state)
{
    // w:ffData/w:checkBox: its default state, and w:checked when set.
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (!m_x.is("ffData"))
            continue;
        const int f = m_x.depth();
        while (m_x.nextChild(f)) {
            if (!m_x.is("checkBox"))
                continue;
            state->checkBox = 0;
            bool checked = false;
            bool stated = false;
            const int c = m_x.depth();
            while (m_x.nextChild(c)) {
                // The stated flag lets w:checked win over w:default in either order; a default
                // after a checked element is ignored.
                if (m_x.is("default") && !stated)
                    checked = m_x.onOff();
                else if (m_x.is("checked")) {
                    checked = m_x.onOff();
                    stated = true;
                }
            }
            state->checkBox = checked ? 1 : 0;
        }
    }
}

static void setBreak(QTextBlockFormat *f, bool page)
{
    if (page)
        f->setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    else
        f->setProperty(ModelProperty::ColumnBreakBefore, true);
}

// Flushes pending text into the previous block before starting this one. A break carried from the
// paragraph before is taken only in the same story. A fresh block is reused instead of inserting a
// new one.
void DocxStoryReader::startBlock(QTextBlockFormat block, const QTextCharFormat &chars)
{
    flush();
    m_onlyBreak = false;
    m_tookCarriedBreak = false;
    if (m_carriedBreak != Break::None && m_storyId == m_carriedStory) {
        setBreak(&block, m_carriedBreak == Break::Page);
        m_carriedBreak = Break::None;
        m_tookCarriedBreak = true;
    }
    if (m_blockFresh) {
        m_cursor.setBlockFormat(block);
        m_cursor.setBlockCharFormat(chars);
        m_blockFresh = false;
    } else {
        m_cursor.insertBlock(block, chars);
    }
}

// When the current block is still empty (length 1 is only its separator), the break is set on the
// block itself. Otherwise it is deferred until more text needs a new block or the paragraph ends.
void DocxStoryReader::breakBlock(bool page)
{
    flush();
    // An earlier deferred break is applied first, so two breaks in one paragraph each get their
    // own block.
    applyDeferredBreak();
    if (m_cursor.block().length() <= 1) {
        QTextBlockFormat f = m_cursor.blockFormat();
        setBreak(&f, page);
        m_cursor.setBlockFormat(f);
        m_onlyBreak = true;
        return;
    }
    m_deferredBreak = page ? Break::Page : Break::Column;
}

// Splits the paragraph at the cursor: the new block takes the break and the current character
// format.
void DocxStoryReader::applyDeferredBreak()
{
    if (m_deferredBreak == Break::None)
        return;
    QTextBlockFormat f = m_cursor.blockFormat();
    setBreak(&f, m_deferredBreak == Break::Page);
    m_deferredBreak = Break::None;
    // The rest of the paragraph continues on the new page without a new label.
    f.setProperty(ModelProperty::ListInstance, 0);
    f.setTextIndent(0);
    f.setTopMargin(0);
    m_cursor.insertBlock(f, m_cursor.blockCharFormat());
}

// Called before a table and at the end of the story, where no paragraph will take a carried break.
void DocxStoryReader::dropCarriedBreak()
{
    if (m_carriedBreak == Break::None)
        return;
    // No paragraph took the break over (a table or the story's end comes
    // next): the empty paragraph that held it keeps it.
    if (m_blockFresh && m_cursor.block().length() <= 1 && m_storyId == m_carriedStory) {
        QTextBlockFormat f = m_cursor.blockFormat();
        setBreak(&f, m_carriedBreak == Break::Page);
        m_cursor.setBlockFormat(f);
        m_carriedBreak = Break::None;
        m_blockFresh = false;
        return;
    }
    m_deferredBreak = m_carriedBreak;
    m_carriedBreak = Break::None;
    applyDeferredBreak();
}

// Empty text is ignored. A change of format flushes the text gathered so far, so each batch has a
// single format.
void DocxStoryReader::appendText(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    if (!m_pending.isEmpty() && format != m_pendingFormat)
        flush();
    if (m_pending.isEmpty())
        m_pendingFormat = format;
    m_pending += text;
}

void DocxStoryReader::flush()
{
    if (m_pending.isEmpty())
        return;
    // A deferred break is applied before the text, so text after a mid-paragraph break lands in
    // the new block.
    applyDeferredBreak();
    m_cursor.insertText(m_pending, m_pendingFormat);
    m_pending.clear();
    m_blockFresh = false;
}

// Flushes and applies any deferred break, so a marker that comes right after a break is placed
// after it.
int DocxStoryReader::position()
{
    flush();
    applyDeferredBreak();
    return m_cursor.position();
}

// ---- tables

void DocxStoryReader::readTable()
{
    // Pending text and a carried break are settled first, so neither ends up inside the table's
    // first cell.
    flush();
    dropCarriedBreak();
    // The table style under the paragraphs of its cells, while they are read.
    m_tableStyles.append(QString());
    const auto popStyle = qScopeGuard([this] { m_tableStyles.removeLast(); });
    const int depth = m_x.depth();
    // One tc as read. Its row and column are grid positions before any merge; margins are top,
    // left, bottom, right, with -1 meaning unset.
    struct Cell
    {
        int row = 0;
        int column = 0;
        int span = 1;
        bool continues = false; // w:vMerge without restart
        QTextTableCellFormat format;
        TableBorders edges; // the cell's own
        int margins[4] = {-1, -1, -1, -1};
    };
    // Borders, spacing, padding and margin are zeroed on the table itself, because they are set
    // per cell below.
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setMargin(0);
    QString style;
    TableStyle own; // what the table's own properties set
    QList<int> grid;
    QList<Cell> cells;
    QVariantList heights;
    QVariantList cantSplit;
    // Only a leading run of header rows counts; headerRun turns false at the first row that is not
    // a header.
    int headerRows = 0;
    bool headerRun = true;
    QTextTable *table = nullptr;
    int row = -1;
    bool fixed = false;
    // A table placed on the page floats in a frame of its own, anchored at
    // the paragraph after it; in a table cell or a small story it stays in line.
    std::optional<FloatingObject> floating;
    int floatingId = 0;
    QList<int> pendingFrames; // anchored after the table, not in its cells
    const Place body = place();

    // The table is created lazily, at the first row or cell, so tblPr and tblGrid have been read
    // by then. Later rows with more cells add columns.
    auto ensureColumns = [&](int count) {
        if (!table) {
            // Floating: the frame's width is the sum of the grid, bounded to 0..31680. The table's
            // story is created, and frames still waiting are set aside, to be anchored after the
            // table instead of inside its cells.
            if (floating) {
                int width = 0;
                for (int w : std::as_const(grid))
                    width += w;
                floating->size = QSize(qBound(0, width, 31680), 0);
                floating->textBoxStory = m_reader.document()->createStory(StoryKind::TextBox);
                floatingId = m_reader.document()->addFloatingObject(*floating);
                pendingFrames = std::exchange(m_unanchoredFrames, {});
                m_frame = OpenFrame{};
                moveTo({QTextCursor(m_reader.document()->story(floating->textBoxStory)), true,
                        floating->textBoxStory});
            }
            // When the cursor sits on an empty fresh block, the block left before the table is
            // only a placeholder and is marked TableLead.
            const bool lead = m_blockFresh && m_cursor.block().length() <= 1;
            table = m_cursor.insertTable(1, qMax(count, int(grid.size())), tf);
            // A table cannot start a story: the paragraph it needs before
            // it is only a placeholder.
            if (const QTextBlock before = table->firstCursorPosition().block().previous();
                lead && before.isValid() && before.length() <= 1) {
                QTextCursor c(before);
                QTextBlockFormat f = c.blockFormat();
                f.setProperty(ModelProperty::TableLead, true);
                c.setBlockFormat(f);
            }
        } else if (table->columns() < count) {
            table->appendColumns(count - table->columns());
        }
    };

    // Content controls and custom XML may wrap rows and cells; what they
    // wrap belongs to the table as if unwrapped.
    auto isWrapper = [this] {
        return m_x.is("sdt") || m_x.is("sdtContent") || m_x.is("customXml");
    };
    auto unwrap = [&](const std::function<void()> &child) {
        const int d = m_x.depth();
        while (!m_reader.failed() && m_x.nextChild(d))
            child();
    };
    int column = 0;
    int height = 0;
    bool header = false;
    bool noSplit = false;
    // Reads one tc: tcPr first, then content written into the cell at (row, column). The cursor is
    // moved into the cell only when the first content arrives.
    auto readCell = [&] {
        Cell cell;
        cell.row = row;
        cell.column = column;
        bool positioned = false;
        const int c = m_x.depth();
        while (!m_reader.failed() && m_x.nextChild(c)) {
            if (!positioned && m_x.is("tcPr")) {
                const int t = m_x.depth();
                while (m_x.nextChild(t)) {
                    if (m_x.is("gridSpan")) {
                        // gridSpan is bounded to 1..63.
                        cell.span = qBound(1, m_x.intAttr("val", 1), 63);
                    } else if (m_x.is("vMerge")) {
                        // vMerge without val="restart" continues the cell above (2); restart opens
                        // a merge (1).
                        cell.continues = m_x.attr("val") != u"restart";
                        cell.format.setProperty(ModelProperty::CellVerticalMerge,
                                                cell.continues ? 2 : 1);
                    } else if (m_x.is("shd")) {
                        const QColor fill = DocxProperties::shading(m_x);
                        if (fill.isValid())
                            cell.format.setBackground(fill);
                    } else if (m_x.is("vAlign")) {
                        const QStringView v = m_x.attr("val");
                        if (v == u"center")
                            cell.format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                        else if (v == u"bottom")
                            cell.format.setVerticalAlignment(QTextCharFormat::AlignBottom);
                    } else if (m_x.is("tcBorders")) {
                        DocxProperties::readBorders(m_x, &cell.edges);
                    } else if (m_x.is("tcMar")) {
                        const int b = m_x.depth();
                        while (m_x.nextChild(b)) {
                            // Margin slots are top 0, left 1, bottom 2, right 3; start and end
                            // count as left and right.
                            const int edge = m_x.is("top")                         ? 0
                                             : (m_x.is("left") || m_x.is("start")) ? 1
                                             : m_x.is("bottom")                    ? 2
                                             : (m_x.is("right") || m_x.is("end"))  ? 3
                                                                                   : -1;
                            if (edge >= 0)
                                cell.margins[edge] = m_x.intAttr("w", -1);
                        }
                    }
                }
                continue;
            }
            if (!positioned) {
                ensureColumns(cell.column + cell.span);
                flush();
                m_cursor = table->cellAt(row, cell.column).firstCursorPosition();
                m_blockFresh = true;
                positioned = true;
            }
            readBlockChild();
        }
        // A cell without content still widens the table to its span, so the grid stays aligned.
        if (!positioned)
            ensureColumns(cell.column + cell.span);
        flush();
        column += cell.span;
        cells.append(cell);
    };
    // gridBefore shifts where the first cell starts. An exact trHeight is stored negative:
    // hRule="exact" with val 400 gives -400.
    std::function<void()> rowChild = [&] {
        if (m_x.is("trPr") || m_x.is("tblPrEx")) {
            const int t = m_x.depth();
            while (m_x.nextChild(t)) {
                if (m_x.is("gridBefore"))
                    column += qBound(0, m_x.intAttr("val"), 63);
                else if (m_x.is("trHeight"))
                    height =
                        m_x.attr("hRule") == u"exact" ? -m_x.intAttr("val") : m_x.intAttr("val");
                else if (m_x.is("tblHeader"))
                    header = m_x.onOff();
                else if (m_x.is("cantSplit"))
                    noSplit = m_x.onOff();
            }
        } else if (m_x.is("tc")) {
            readCell();
        } else if (isWrapper()) {
            unwrap(rowChild);
        }
    };
    // Resets the per-row values, reads the row, then stores height and cantSplit at the row's
    // index.
    auto readRow = [&] {
        ensureColumns(1);
        // Rows come in doubling batches: each appendRows re-indexes the
        // whole table, so one call per row would make long tables quadratic.
        if (++row >= table->rows())
            table->appendRows(table->rows());
        column = 0;
        height = 0;
        header = false;
        noSplit = false;
        unwrap(rowChild);
        heights.append(height);
        cantSplit.append(noSplit);
        if (header && headerRun)
            ++headerRows;
        else
            headerRun = false;
    };
    std::function<void()> tableChild = [&] {
        if (m_x.is("tblPr")) {
            const int d = m_x.depth();
            while (m_x.nextChild(d)) {
                // DocxProperties::tableChild gets the first chance at each property, recording
                // what it reads into the table's own style.
                if (DocxProperties::tableChild(m_x, &own))
                    continue;
                if (m_x.is("tblStyle")) {
                    style = m_reader.styleName(m_x.attr("val"));
                    m_tableStyles.last() = style;
                } else if (m_x.is("tblpPr")) {
                    // Floating placement is used only in the main story and outside any table.
                    if (m_storyId == MainStoryId && !m_cursor.currentTable())
                        floating = readTablePosition();
                } else if (m_x.is("tblW")) {
                    const int w = DocxProperties::width(m_x);
                    // Positive widths are fixed; negative ones are in fiftieths of a percent, so
                    // w=-5000 gives 100%.
                    if (w > 0)
                        tf.setWidth(QTextLength(QTextLength::FixedLength, w));
                    else if (w < 0)
                        tf.setWidth(QTextLength(QTextLength::PercentageLength, -w / 50.0));
                } else if (m_x.is("jc")) {
                    const Qt::Alignment a = DocxProperties::alignment(m_x.attr("val"));
                    tf.setAlignment(a);
                    tf.setProperty(ModelProperty::TableAlignment, int(a));
                } else if (m_x.is("tblInd")) {
                    tf.setProperty(ModelProperty::TableIndent, DocxProperties::width(m_x));
                } else if (m_x.is("tblLayout")) {
                    fixed = m_x.attr("type") == u"fixed";
                } else if (m_x.is("tblLook")) {
                    tf.setProperty(ModelProperty::TableLook, DocxProperties::tableLook(m_x));
                }
            }
        } else if (m_x.is("tblGrid")) {
            const int d = m_x.depth();
            while (m_x.nextChild(d)) {
                if (m_x.is("gridCol"))
                    grid.append(qMax(0, m_x.intAttr("w")));
            }
        } else if (m_x.is("tr")) {
            readRow();
        } else if (isWrapper()) {
            unwrap(tableChild);
        }
    };
    while (!m_reader.failed() && m_x.nextChild(depth))
        tableChild();
    // A table without rows inserts nothing.
    if (!table)
        return;
    if (table->rows() > row + 1)
        table->removeRows(row + 1, table->rows() - row - 1);

    // Borders: the cell's own, else its style's for the regions it lies in
    // (heading row, bands...), else the table's own, else its style's;
    // inner edges take the inside borders.
    TableStyle look = m_reader.document()->styles().resolvedTableStyle(style);
    look.overlay(own);
    const int lookParts = tableLookOf(tf);
    // A style's heading row repeats on each page, as the table's own would.
    if (headerRows == 0 && table->rows() > 1 && (lookParts & TableLookPart::FirstRow) &&
        look.regions.value(TableRegion::FirstRow).headingRows)
        headerRows = 1;
    // Cell margins used when neither the cell nor the style gives one.
    static const int defaultMargins[4] = {0, 108, 0, 108};
    const int rows = table->rows();
    const int columns = table->columns();
    // Maps each grid position to its index in cells, for finding the cells below.
    QHash<QPair<int, int>, int> at;
    for (int i = 0; i < cells.size(); ++i)
        at.insert({cells[i].row, cells[i].column}, i);
    // One edit block: each merge outside one rescans the whole story's frames.
    QTextCursor edit(table->firstCursorPosition());
    edit.beginEditBlock();
    // Continuation cells are skipped. A merge reaches down through the continuing cells directly
    // below it in the same column: a restart at row 1 with continuations at rows 2 and 3 gives
    // lastRow 3.
    for (const Cell &cell : std::as_const(cells)) {
        if (cell.continues)
            continue;
        int lastRow = cell.row;
        while (true) {
            const auto next = at.constFind({lastRow + 1, cell.column});
            if (next == at.cend() || !cells[*next].continues)
                break;
            ++lastRow;
        }
        const bool top = cell.row == 0;
        const bool bottom = lastRow == rows - 1;
        const bool left = cell.column == 0;
        // A cell counts as on the right edge once its span reaches the last column.
        const bool right = cell.column + cell.span >= columns;
        const TableBorders region =
            look.cellFormat(lookParts, cell.row, cell.column, rows, columns).borders;
        using E = TableBorders::Edge;
        // Picks each side by priority: the cell's own border, then the style's inside border for
        // an inner edge, then the region's outer border, then the table's own border (outer or
        // inside).
        auto edge = [&](E outer, bool atOuter, E inside) {
            if (cell.edges.edges[outer])
                return *cell.edges.edges[outer];
            if (!atOuter && region.edges[inside])
                return *region.edges[inside];
            if (region.edges[outer])
                return *region.edges[outer];
            const auto &table = look.borders.edges[atOuter ? outer : inside];
            return table ? *table : BorderLine();
        };
        const BorderLine edges[4] = {
            edge(E::Top, top, E::InsideHorizontal), edge(E::Left, left, E::InsideVertical),
            edge(E::Bottom, bottom, E::InsideHorizontal), edge(E::Right, right, E::InsideVertical)};
        auto brush = [](const BorderLine &b) {
            // An invalid color leaves the brush empty.
            return b.color.isValid() ? QBrush(b.color) : QBrush();
        };
        QTextTableCellFormat f = cell.format;
        f.setTopBorder(edges[0].width);
        f.setTopBorderStyle(edges[0].style);
        f.setTopBorderBrush(brush(edges[0]));
        f.setLeftBorder(edges[1].width);
        f.setLeftBorderStyle(edges[1].style);
        f.setLeftBorderBrush(brush(edges[1]));
        f.setBottomBorder(edges[2].width);
        f.setBottomBorderStyle(edges[2].style);
        f.setBottomBorderBrush(brush(edges[2]));
        f.setRightBorder(edges[3].width);
        f.setRightBorderStyle(edges[3].style);
        f.setRightBorderBrush(brush(edges[3]));
        int m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = cell.margins[i] >= 0       ? cell.margins[i]
                   : look.cellMargins[i] >= 0 ? look.cellMargins[i]
                                              : defaultMargins[i];
        f.setTopPadding(m[0]);
        f.setLeftPadding(m[1]);
        f.setBottomPadding(m[2]);
        f.setRightPadding(m[3]);
        QTextTableCell tableCell = table->cellAt(cell.row, cell.column);
        // The cell's format takes the place of its first paragraph's mark,
        // which sizes that paragraph when it is empty: it keeps the mark's
        // character properties.
        QTextTableCellFormat withMark;
        withMark.merge(tableCell.firstCursorPosition().block().charFormat());
        withMark.merge(f);
        tableCell.setFormat(withMark);
        // Spans are clipped to the table: a span of 3 at column 4 of 6 columns merges 2.
        if (lastRow > cell.row || cell.span > 1)
            table->mergeCells(cell.row, cell.column, lastRow - cell.row + 1,
                              qMin(cell.span, columns - cell.column));
    }
    edit.endEditBlock();

    // Grid widths of 0, and columns past the grid, get no constraint.
    QList<QTextLength> widths;
    for (int c = 0; c < columns; ++c)
        widths.append(c < grid.size() && grid[c] > 0
                          ? QTextLength(QTextLength::FixedLength, grid[c])
                          : QTextLength());
    tf = table->format();
    tf.setColumnWidthConstraints(widths);
    // Before Word 2013 a table's indent put its first cell's text, not its
    // border, there: the border stands out by the cell's margin.
    if (m_reader.compatibilityMode() < 15 && m_tableStyles.size() == 1 &&
        !(tf.alignment() & (Qt::AlignHCenter | Qt::AlignRight))) {
        const int margin = look.cellMargins[1] >= 0 ? look.cellMargins[1] : 108;
        tf.setProperty(ModelProperty::TableIndent,
                       tf.intProperty(ModelProperty::TableIndent) - margin);
    }

    if (!style.isEmpty())
        tf.setProperty(ModelProperty::TableStyleName, style);
    // Fixed layout wins; a percentage width fits the window; otherwise the table fits its
    // contents.
    const bool window = tf.width().type() == QTextLength::PercentageLength;
    tf.setProperty(ModelProperty::TableAutoFit, int(fixed    ? TableAutoFit::Fixed
                                                    : window ? TableAutoFit::Window
                                                             : TableAutoFit::Contents));
    tf.setProperty(ModelProperty::TableRowHeights, heights);
    tf.setProperty(ModelProperty::TableRowCantSplit, cantSplit);
    tf.setProperty(ModelProperty::TableHeaderRows, headerRows);
    table->setFormat(tf);

    // The cursor goes to the block after the table, which the next paragraph reuses.
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_blockFresh = true;
    // Frames set aside come first, then any left over from the table, then the table's own frame,
    // so the next body paragraph anchors them all in that order.
    if (floatingId) {
        m_unanchoredFrames = pendingFrames + m_unanchoredFrames;
        m_unanchoredFrames.append(floatingId);
        moveTo(body);
    }
}

// ---- pictures and text boxes

static bool knownRequirements(QStringView requirements)
{
    // A Choice is taken only when every prefix in its Requires is in this list; an empty Requires
    // counts as known.
    static const QStringList known = {
        QStringLiteral("wps"), QStringLiteral("wpg"), QStringLiteral("wp14"), QStringLiteral("w14"),
        QStringLiteral("w15"), QStringLiteral("a14"), QStringLiteral("wpc"),  QStringLiteral("v")};
    for (QStringView r : requirements.split(u' ', Qt::SkipEmptyParts)) {
        if (!known.contains(r.toString()))
            return false;
    }
    return true;
}

// Reads the first acceptable Choice, or the Fallback, through child; later siblings are stepped
// over without being read.
void DocxStoryReader::readAlternate(const std::function<void()> &child)
{
    const int d = m_x.depth();
    bool done = false;
    while (m_x.nextChild(d)) {
        if (done)
            continue;
        if ((m_x.is("Choice") && knownRequirements(m_x.attr("Requires"))) || m_x.is("Fallback")) {
            const int c = m_x.depth();
            while (!m_reader.failed() && m_x.nextChild(c))
                child();
            done = true;
        }
    }
}

void DocxStoryReader::insertInline(const QTextCharFormat &format, const FloatingObject &object)
{
    // A picture is its image in the line; any other drawing (or a turned
    // picture, or one without an image or with a link, which only the
    // object holds) stands in the line as an object the page draws.
    QTextImageFormat f;
    // Takes the run's character format, then turns it into an image object sized from the object.
    f.merge(format);
    f.setObjectType(QTextFormat::ImageObject);
    f.setWidth(object.size.width());
    f.setHeight(object.size.height());
    if (object.kind == FloatingObject::Kind::Picture && !object.imageId.isEmpty() &&
        object.imageLink.isEmpty() && object.rotation == 0 && !object.flipHorizontal &&
        !object.flipVertical) {
        f.setName(object.imageId);
        f.setProperty(ModelProperty::ImageId, object.imageId);
    } else {
        f.setProperty(ModelProperty::FloatingObjectId,
                      m_reader.document()->addFloatingObject(object));
    }
    insertObject(f);
}

void DocxStoryReader::insertObject(const QTextCharFormat &format)
{
    // Inserted through appendText, so the object keeps its order with pending text and breaks a
    // batch of text in another format.
    appendText(QString(QChar::ObjectReplacementCharacter), format);
}

// A nested reader fills a new text-box story from the element at the scanner and registers its own
// bookmarks and permissions; comments there are not placed.
int DocxStoryReader::readTextBox()
{
    const int id = m_reader.document()->createStory(StoryKind::TextBox);
    DocxStoryReader box(m_reader, m_x, m_part, id);
    box.readContent();
    return id;
}

void DocxStoryReader::readGraphic(FloatingObject *object)
{
    // a:graphic holds a:graphicData, which holds the one drawing. One we
    // cannot draw stays a picture without an image: an empty frame that
    // keeps the drawing's place on the page.
    const int depth = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(depth)) {
        const int d = m_x.depth();
        const bool data = m_x.is("graphicData");
        bool known = false;
        while (!m_reader.failed() && m_x.nextChild(d)) {
            // Each shape reader gets a callback that reads a text box through this reader.
            DocxShapeReader shapes(m_reader, m_x, m_part, [this] { return readTextBox(); });
            known = known || m_x.is("wsp") || m_x.is("pic") || m_x.is("wgp") || m_x.is("relIds") ||
                    m_x.is("chart");
            if (m_x.is("wsp")) {
                shapes.readShape(object);
                // Text in a shape's box without a color of its own takes the shape's text color.
                if (object->textBoxStory != 0 && shapes.textColor().isValid())
                    colorText(object->textBoxStory, shapes.textColor());
            } else if (m_x.is("pic")) {
                shapes.readPicture(object);
            } else if (m_x.is("wgp")) {
                shapes.readGroup(object);
            } else if (m_x.is("relIds")) {
                // A damaged drawing may still give some of its shapes.
                if (!DocxDiagramReader(m_reader, m_part).read(m_x, object) &&
                    object->children.empty())
                    object->kind = FloatingObject::Kind::Picture;
            } else if (m_x.is("chart")) {
                object->chart = DocxChartReader(m_reader, m_part).read(m_x);
                if (object->chart)
                    object->kind = FloatingObject::Kind::Chart;
            }
        }
        if (data && !known)
            m_reader.note(tr("drawings of other kinds (shown as empty frames)"));
    }
}

// The uncolored fragments are collected first and changed afterwards, because merging formats
// would split the fragments being iterated.
void DocxStoryReader::colorText(int storyId, const QColor &color)
{
    QTextDocument *story = m_reader.document()->story(storyId);
    if (!story)
        return;
    QList<QPair<int, int>> uncolored;
    for (QTextBlock b = story->begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().hasProperty(QTextFormat::ForegroundBrush))
                uncolored.append({f.position(), f.length()});
        }
    }
    QTextCharFormat colored;
    colored.setForeground(color);
    QTextCursor c(story);
    for (const auto &[at, length] : std::as_const(uncolored)) {
        c.setPosition(at);
        c.setPosition(at + length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(colored);
    }
}

// An absent or unknown relativeFrom means the page, in either direction.
void DocxStoryReader::readAnchorPosition(FloatingObject *object)
{
    const bool horizontal = m_x.is("positionH");
    const QStringView from = m_x.attr("relativeFrom");
    if (horizontal) {
        object->horizontalRelativeTo = from == u"margin"      ? HorizontalRelativeTo::Margin
                                       : from == u"column"    ? HorizontalRelativeTo::Column
                                       : from == u"character" ? HorizontalRelativeTo::Character
                                                              : HorizontalRelativeTo::Page;
    } else {
        object->verticalRelativeTo = from == u"margin"      ? VerticalRelativeTo::Margin
                                     : from == u"paragraph" ? VerticalRelativeTo::Paragraph
                                     : from == u"line"      ? VerticalRelativeTo::Line
                                                            : VerticalRelativeTo::Page;
    }
    const int d = m_x.depth();
    while (m_x.nextChild(d)) {
        if (m_x.is("posOffset")) {
            // Offsets are in EMU and converted to twips.
            const int offset = emuToTwips(m_x.text().trimmed().toLongLong());
            (horizontal ? object->horizontalOffset : object->verticalOffset) = offset;
        } else if (m_x.is("align")) {
            const QString a = m_x.text().trimmed();
            // A position's alignment is never none; left and top are the least.
            if (horizontal) {
                const HorizontalAlignment h = DocxProperties::horizontalAlignment(a);
                object->horizontalAlignment =
                    h == HorizontalAlignment::None ? HorizontalAlignment::Left : h;
            } else {
                const VerticalAlignment v = DocxProperties::verticalAlignment(a);
                object->verticalAlignment =
                    v == VerticalAlignment::None ? VerticalAlignment::Top : v;
            }
        }
    }
}

void DocxStoryReader::readDrawing(const QTextCharFormat &format)
{
    const int depth = m_x.depth();
    while (!m_reader.failed() && m_x.nextChild(depth)) {
        const bool inlined = m_x.is("inline");
        if (!inlined && !m_x.is("anchor"))
            continue;
        FloatingObject object;
        object.distanceTop = emuToTwips(m_x.intAttr("distT"));
        object.distanceBottom = emuToTwips(m_x.intAttr("distB"));
        object.distanceLeft = emuToTwips(m_x.intAttr("distL"));
        object.distanceRight = emuToTwips(m_x.intAttr("distR"));
        object.zOrder = m_x.intAttr("relativeHeight");
        // allowOverlap is on unless stated off; locked is off unless stated. Wrapping defaults
        // from behindDoc, and any wrap element overrides it.
        object.allowOverlap = !m_x.hasAttr("allowOverlap") || m_x.onOff("allowOverlap");
        object.lockAnchor = m_x.hasAttr("locked") && m_x.onOff("locked");
        const bool behind = m_x.hasAttr("behindDoc") && m_x.onOff("behindDoc");
        object.wrap = behind ? WrapType::BehindText : WrapType::InFrontOfText;
        QString name, description;
        const int d = m_x.depth();
        while (!m_reader.failed() && m_x.nextChild(d)) {
            if (m_x.is("extent")) {
                // Negative extents are clamped to 0 after conversion.
                object.size = QSize(std::max(0, emuToTwips(m_x.attr("cx").toLongLong())),
                                    std::max(0, emuToTwips(m_x.attr("cy").toLongLong())));
            } else if (m_x.is("docPr")) {
                name = m_x.attr("name").toString();
                description = m_x.attr("descr").toString();
            } else if (m_x.is("positionH") || m_x.is("positionV")) {
                readAnchorPosition(&object);
            } else if (m_x.is("wrapSquare") || m_x.is("wrapTight") || m_x.is("wrapThrough")) {
                object.wrap = m_x.is("wrapSquare")  ? WrapType::Square
                              : m_x.is("wrapTight") ? WrapType::Tight
                                                    : WrapType::Through;
                const QStringView side = m_x.attr("wrapText");
                object.wrapSide = side == u"left"      ? WrapSide::Left
                                  : side == u"right"   ? WrapSide::Right
                                  : side == u"largest" ? WrapSide::Largest
                                                       : WrapSide::Both;
            } else if (m_x.is("wrapTopAndBottom")) {
                object.wrap = WrapType::TopAndBottom;
            } else if (m_x.is("graphic")) {
                readGraphic(&object);
            }
        }
        // The drawing's own names are its shape's; its box is its extent,
        // a group's coordinates those of the box unless it says otherwise.
        object.name = name;
        object.description = description;
        object.frame = QRect();
        if (object.kind == FloatingObject::Kind::Group && object.childSpace.isEmpty())
            object.childSpace = QRect(QPoint(0, 0), object.size);
        if (object.kind == FloatingObject::Kind::Picture)
            object.fill = object.lineColor = QColor(); // a picture shows itself only
        // A picture without its image keeps its place; a group of nothing
        // we read has none to keep.
        if (object.kind == FloatingObject::Kind::Group && object.children.empty())
            continue;
        if (inlined) {
            insertInline(format, object);
            continue;
        }
        QTextCharFormat f = format;
        f.setObjectType(FloatingObjectTextFormat);
        // Anchored drawings become floating objects at this point in the text.
        f.setProperty(ModelProperty::FloatingObjectId,
                      m_reader.document()->addFloatingObject(object));
        insertObject(f);
    }
}

void DocxStoryReader::readPicture(const QTextCharFormat &format)
{
    // Reads a VML picture, object or shape. Nothing is inserted when none was found or when a
    // group has no children.
    DocxVmlReader vml(m_reader, m_x, m_part, [this] { return readTextBox(); });
    DocxVmlReader::Drawing drawing = vml.read();
    FloatingObject &object = drawing.object;
    if (!drawing.found)
        return;
    if (object.kind == FloatingObject::Kind::Group && object.children.empty())
        return;
    // A shape without absolute placement sits in the line like an inline drawing.
    if (!drawing.absolute) {
        insertInline(format, object);
        return;
    }
    // Without a wrap of its own a placed shape stands over or under the text.
    object.wrap = drawing.wrap     ? *drawing.wrap
                  : drawing.behind ? WrapType::BehindText
                                   : WrapType::InFrontOfText;
    QTextCharFormat f = format;
    f.setObjectType(FloatingObjectTextFormat);
    f.setProperty(ModelProperty::FloatingObjectId, m_reader.document()->addFloatingObject(object));
    insertObject(f);
}

} // namespace formats
