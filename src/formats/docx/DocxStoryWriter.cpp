/*
 * Turns one story of a RichEditDocument (the main text, a header or footer, a note, a comment or a
 * text box) into WordprocessingML paragraphs, runs and tables on a shared XmlWriter. write() first
 * gathers the story's bookmark, permission and comment ranges into a sorted marker list. It then
 * walks the story's frames. Each paragraph writes the markers that fall before or inside it and
 * cuts its fragments at marker positions, so every marker lands between runs. Open fields and the
 * open hyperlink are tracked across runs and paragraphs so their elements nest properly. Framed
 * paragraphs, text box contents and VML copies are written by nested writers of this class on the
 * same XmlWriter, while DocxWriter supplies ids, relationships and style ids.
 */
#include "DocxStoryWriter.h"

#include "DocxPropertiesWriter.h"
#include "DocxShapeWriter.h"
#include "DocxWriter.h"
#include "XmlWriter.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

// DrawingML lengths are EMU: 635 per twip.
static QString emu(qint64 twips)
{
    // For example 1440 twips give 914400. The product is taken in qint64, so large twip values do
    // not overflow int.
    return QString::number(twips * 635);
}

static QString number(qint64 value)
{
    return QString::number(value);
}

// markers chooses whether the story's bookmarks, permissions and comment ranges are written; the
// VML copy of a text box passes false so its ranges are not written a second time.
DocxStoryWriter::DocxStoryWriter(DocxWriter &writer, XmlWriter &xml, const QString &part,
                                 int storyId, bool markers)
    : m_writer(writer), m_w(xml), m_part(part), m_storyId(storyId), m_withMarkers(markers)
{
}

// Declares each prefix the story elements use on the element currently open in w. It writes no
// element of its own, so it must come right after that element's start and before any child.
void DocxStoryWriter::writeNamespaces(XmlWriter &w)
{
    static const struct
    {
        const char16_t *prefix, *uri;
    } namespaces[] = {
        {u"w", u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
        {u"r", u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {u"wp", u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
        {u"a", u"http://schemas.openxmlformats.org/drawingml/2006/main"},
        {u"pic", u"http://schemas.openxmlformats.org/drawingml/2006/picture"},
        {u"wps", u"http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
        {u"wpg", u"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
        {u"mc", u"http://schemas.openxmlformats.org/markup-compatibility/2006"},
        {u"v", u"urn:schemas-microsoft-com:vml"},
    };
    for (const auto &n : namespaces)
        w.writeNamespace(QString::fromUtf16(n.uri), QString::fromUtf16(n.prefix));
}

// Order matters: markers must be collected before any paragraph asks writeMarkers for them. The
// final call with INT_MAX writes every marker not yet written, such as ranges reaching past the
// last paragraph; those come after the last w:p, outside any paragraph.
void DocxStoryWriter::write()
{
    collectMarkers();
    writeItems(m_writer.document().story(m_storyId)->rootFrame()->begin());
    writeMarkers(INT_MAX);
}

// Fills m_markers with a start and an end entry for each range in this story, then sorts them by
// position; m_nextMarker later walks this list once from the front. With markers off the list
// stays empty and writeMarkers writes nothing.
void DocxStoryWriter::collectMarkers()
{
    if (!m_withMarkers)
        return;
    const RichEditDocument &doc = m_writer.document();
    // Each bookmark takes a fresh id from the writer, shared by its start and end so the pair
    // matches.
    for (const Bookmark &b : doc.bookmarks()) {
        const DocumentRange r = b.range.range();
        if (r.story != m_storyId)
            continue;
        const QString id = number(m_writer.nextAnnotationId());
        // A name keeps no character XML cannot hold; links to it drop the same.
        const QString name = cleanName(b.name);
        m_markers.append({r.start, false, Marker::Kind::Bookmark, id, name, QString()});
        m_markers.append({r.end(), true, Marker::Kind::Bookmark, id, name, QString()});
    }
    // Permission ranges keep their own id, editor and group from the model rather than taking a
    // fresh id.
    for (const PermissionRange &p : doc.permissions()) {
        const DocumentRange r = p.range.range();
        if (r.story != m_storyId)
            continue;
        m_markers.append({r.start, false, Marker::Kind::Permission, p.id, p.editor, p.group});
        m_markers.append({r.end(), true, Marker::Kind::Permission, p.id, p.editor, p.group});
    }
    // Comments are matched by their index in the document's list, which commentId turns into the
    // id written on both ends and on the reference run.
    for (qsizetype i = 0; i < doc.comments().size(); ++i) {
        const DocumentRange r = doc.comments()[i].range.range();
        if (r.story != m_storyId)
            continue;
        const QString id = number(m_writer.commentId(int(i)));
        m_markers.append({r.start, false, Marker::Kind::Comment, id, QString(), QString()});
        m_markers.append({r.end(), true, Marker::Kind::Comment, id, QString(), QString()});
    }
    // Starts before ends at one place, so empty ranges stay well formed.
    std::stable_sort(m_markers.begin(), m_markers.end(), [](const Marker &a, const Marker &b) {
        // An empty bookmark at 5 gives a start and an end both at 5, and the start sorts first.
        // Entries equal in both keys keep collection order: bookmarks, then permissions, then
        // comments.
        return a.position != b.position ? a.position < b.position : !a.end && b.end;
    });
}

// Writes, in order, each marker whose position is at or before position and moves m_nextMarker
// past it, so a marker is written once however often this is called. Calls must come with
// positions that do not go back, since passed markers are never looked at again.
void DocxStoryWriter::writeMarkers(int position)
{
    for (; m_nextMarker < m_markers.size() && m_markers[m_nextMarker].position <= position;
         ++m_nextMarker) {
        const Marker &m = m_markers[m_nextMarker];
        // A comment range is written as its start, its end and, after the end, a run holding
        // commentReference.
        if (m.kind == Marker::Kind::Comment) {
            m_w.writeEmptyElement(m.end ? u"w:commentRangeEnd"_s : u"w:commentRangeStart"_s);
            m_w.writeAttribute(u"w:id"_s, m.id);
            // The comment shows at its mark, a run of a paragraph.
            if (m.end && m_inParagraph) {
                m_w.writeStartElement(u"w:r"_s);
                m_w.writeEmptyElement(u"w:commentReference"_s);
                m_w.writeAttribute(u"w:id"_s, m.id);
                m_w.writeEndElement();
            }
        } else if (m.kind == Marker::Kind::Permission) {
            m_w.writeEmptyElement(m.end ? u"w:permEnd"_s : u"w:permStart"_s);
            m_w.writeAttribute(u"w:id"_s, m.id);
            // Editor and group go on the start only; an empty one is left out.
            if (!m.end && !m.name.isEmpty())
                m_w.writeAttribute(u"w:ed"_s, m.name);
            if (!m.end && !m.group.isEmpty())
                m_w.writeAttribute(u"w:edGrp"_s, m.group);
        } else {
            m_w.writeEmptyElement(m.end ? u"w:bookmarkEnd"_s : u"w:bookmarkStart"_s);
            m_w.writeAttribute(u"w:id"_s, m.id);
            // Only the start carries the name; the end is tied to it by id.
            if (!m.end)
                m_w.writeAttribute(u"w:name"_s, m.name);
        }
    }
}

// Walks the items of one frame in document order: tables go to writeTable, other child frames are
// entered recursively, and blocks become paragraphs. The iterator is advanced before the item is
// handled, so it already points at the next item when nextIsParagraph is worked out.
void DocxStoryWriter::writeItems(QTextFrame::iterator it)
{
    while (!it.atEnd()) {
        QTextFrame *frame = it.currentFrame();
        // A null currentFrame means the item is a block.
        const QTextBlock block = it.currentBlock();
        ++it;
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            writeTable(table);
        } else if (frame) {
            writeItems(frame->begin());
        } else {
            // A floating table's frame holds the table alone.
            const bool besideFloatingTable =
                m_frame && m_frame->floatingTable && !QTextCursor(block).currentTable();
            // nextIsParagraph is true only when another item follows and it is a block rather than
            // a frame; writeParagraph uses it to decide whether an open field may run on. Blocks
            // isTableLead reports are skipped.
            if (!RichEditDocument::isTableLead(block) && !besideFloatingTable)
                writeParagraph(block, !it.atEnd() && !it.currentFrame());
        }
    }
}

// ---- paragraphs and runs

void DocxStoryWriter::breakRun(const QString &type)
{
    // Writes a run holding only a typed w:br, with type page or column here.
    m_w.writeStartElement(u"w:r"_s);
    m_w.writeEmptyElement(u"w:br"_s);
    m_w.writeAttribute(u"w:type"_s, type);
    m_w.writeEndElement();
}

// Writes one w:p: first markers before the block and any framed paragraphs anchored here, then the
// paragraph properties, break runs, the runs with markers between them and the markers up to the
// paragraph mark, and finally closes fields and a link that must not pass the paragraph end.
void DocxStoryWriter::writeParagraph(const QTextBlock &block, bool nextIsParagraph)
{
    const RichEditDocument &doc = m_writer.document();
    // Writes markers up to the position just before the block, that is up to the previous
    // paragraph's separator, so they fall between paragraphs rather than inside this one.
    writeMarkers(block.position() - 1);
    QTextBlockFormat f = block.blockFormat();
    QString style = f.stringProperty(ModelProperty::ParagraphStyle);
    // An unknown style name falls back to the normal style, so the resolved format below always
    // comes from an existing style.
    if (!doc.styles().find(style))
        style = StyleSheet::normalStyleName();
    // base holds the style's resolved format; the numbering, page break and outline level below
    // are compared against it.
    QTextBlockFormat base = doc.styles().resolvedBlockFormat(style);

    DocxPropertiesWriter::Numbering numbering;
    const int list = f.intProperty(ModelProperty::ListInstance);
    const int level = f.intProperty(ModelProperty::ListLevel);
    // Numbering is written only when the paragraph's own list or level differs from the style's.
    // Example: the style gives list 3 level 0 and the paragraph list 3 level 1, so {true, 3, 1} is
    // written. A list of 0 that differs from the style's is written too, with no indents taken.
    if (f.hasProperty(ModelProperty::ListInstance) &&
        (list != base.intProperty(ModelProperty::ListInstance) ||
         (list > 0 && level != base.intProperty(ModelProperty::ListLevel)))) {
        numbering = {true, list, level};
        // A paragraph's own list brings that level's indents.
        if (list > 0 && doc.lists().instance(list)) {
            // The left margin becomes the level's indent and the first line indent its negated
            // hanging: indent 720 and hanging 360 give margin 720 and text indent -360.
            const ListLevel l = doc.lists().level(list, level);
            base.setLeftMargin(l.indent);
            base.setTextIndent(-l.hanging);
        }
    }
    // A direct page or column break is a break character, as Word makes it;
    // an empty paragraph starting a page says so in its properties, since a
    // paragraph holding only a break gives way to the next one when read.
    const bool pageBreak = (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
                           !(base.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) &&
                           block.length() > 1;
    // The direct break is set back to the style's policy so the properties do not state it again
    // beside the break run.
    if (pageBreak)
        f.setPageBreakPolicy(base.pageBreakPolicy());
    const bool columnBreak = f.boolProperty(ModelProperty::ColumnBreakBefore);
    // -1 means no outline level is written; one is written only when the paragraph's differs from
    // its style's.
    int outline = -1;
    if (f.hasProperty(ModelProperty::OutlineLevel) &&
        f.intProperty(ModelProperty::OutlineLevel) != base.intProperty(ModelProperty::OutlineLevel))
        outline = f.intProperty(ModelProperty::OutlineLevel);
    std::function<void()> section;
    // Only main story paragraphs carry section breaks. Each takes the next section index in
    // document order, so the n-th paragraph with a SectionBreak, counting from 0, gets
    // sectionProperties(n). The sectPr is handed over as a callback rather than written here.
    if (m_storyId == MainStoryId && f.hasProperty(ModelProperty::SectionBreak)) {
        const int index = m_section++;
        section = [this, index] { writeSection(m_writer.document().sectionProperties(index)); };
    }

    // Frames anchored here are the framed paragraphs before this one.
    for (const FloatingObject *object : doc.framesAnchoredIn(block)) {
        // Each framed story is written by a nested writer sharing this XmlWriter and part. Setting
        // m_frame makes its paragraphs carry the frame's placement, or its top-level table the
        // floating table position.
        DocxStoryWriter framed(m_writer, m_w, m_part, object->textBoxStory, m_withMarkers);
        framed.m_frame = object;
        framed.write();
    }

    m_w.writeStartElement(u"w:p"_s);
    // m_inParagraph lets writeMarkers add comment reference runs only while a run is allowed.
    m_inParagraph = true;
    DocxPropertiesWriter::Mark mark;
    // The paragraph mark's run properties come from the block's char format; its character style
    // is used only if the style sheet knows it.
    mark.format = block.charFormat();
    const QString markStyle = mark.format.stringProperty(ModelProperty::CharacterStyle);
    const bool knownMarkStyle = !markStyle.isEmpty() && doc.styles().find(markStyle);
    mark.base = m_writer.runBase(style, knownMarkStyle ? markStyle : QString());
    if (knownMarkStyle)
        mark.styleId = m_writer.styleId(markStyle);
    // The normal style is written as no style id. m_frame is passed only for a frame that is not a
    // floating table, since a floating table's frame goes on the table instead.
    DocxPropertiesWriter::writeParagraph(
        m_w, f, base, style == StyleSheet::normalStyleName() ? QString() : m_writer.styleId(style),
        numbering, outline, mark, section, m_frame && !m_frame->floatingTable ? m_frame : nullptr);
    if (pageBreak)
        breakRun(u"page"_s);
    if (columnBreak)
        breakRun(u"column"_s);
    // Each fragment is cut at marker positions. Example: a fragment at 10 holding hello with a
    // marker at 12 writes he, then the marker, then llo. After writeMarkers(start + done) every
    // marker up to that point is gone, so the next one lies beyond it and length is at least 1.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString text = fragment.text();
        const QTextCharFormat format = fragment.charFormat();
        const int start = fragment.position();
        qsizetype done = 0;
        while (done < text.size()) {
            writeMarkers(start + int(done));
            qsizetype length = text.size() - done;
            if (m_nextMarker < m_markers.size())
                length = qMin<qsizetype>(length, m_markers[m_nextMarker].position - start - done);
            writePiece(QStringView(text).mid(done, length), format, style);
            done += length;
        }
    }
    // Markers up to the separator's position are written inside this paragraph, just before it
    // ends.
    writeMarkers(block.position() + block.length() - 1);
    // Simple fields and what a link holds are elements of this paragraph.
    qsizetype open = 0;
    // open stops at the first field that is simple or was opened inside a link; that field and
    // each one opened after it close now. Complex fields opened outside a link before it may stay
    // open past the paragraph.
    while (open < m_openFields.size() && !m_openFields[open].simple &&
           !m_openFields[open].inHyperlink)
        ++open;
    closeFieldsTo(open);
    closeHyperlink();
    // A field whose result goes on in the next paragraph (a table of
    // contents) ends there.
    QList<int> continuing;
    // The next paragraph's first fragment tells which fields go on; only the leading fields shared
    // with the open list, outermost first, are kept. Example: open [4, 9] and a next chain [4]
    // keep 1, so field 9 ends here and field 4 goes on.
    const QTextBlock next = block.next();
    if (nextIsParagraph && next.isValid() && next.begin() != next.end())
        continuing =
            fieldChain(next.begin().fragment().charFormat().intProperty(ModelProperty::FieldId));
    qsizetype kept = 0;
    while (kept < m_openFields.size() && kept < continuing.size() &&
           m_openFields[kept].id == continuing[kept])
        ++kept;
    closeFieldsTo(kept);
    // Ends the w:p; m_inParagraph must drop with it so markers written between paragraphs get no
    // reference run.
    m_w.writeEndElement();
    m_inParagraph = false;
}

// Returns the ids from the outermost field down to fieldId by following parent links; an id with
// no field gives an empty list. Example: field 9 inside field 4 gives [4, 9].
QList<int> DocxStoryWriter::fieldChain(int fieldId) const
{
    // Outermost first; the cap stops a damaged chain that loops.
    QList<int> chain;
    const RichEditDocument &doc = m_writer.document();
    for (const Field *f = doc.field(fieldId); f && chain.size() < 16; f = doc.field(f->parent))
        chain.prepend(f->id);
    return chain;
}

// Ends the open w:hyperlink. Fields opened inside it are closed first, innermost first, so the
// elements nest; with no open link nothing happens.
void DocxStoryWriter::closeHyperlink()
{
    if (!m_inHyperlink)
        return;
    while (!m_openFields.isEmpty() && m_openFields.last().inHyperlink)
        closeField();
    m_w.writeEndElement();
    m_inHyperlink = false;
    // Clearing m_href makes the next linked piece open a new link, even for the same target.
    m_href.clear();
}

// Closes the innermost open field: a simple field ends its w:fldSimple element, a complex one
// writes a run with an end fldChar. With no open field nothing happens.
void DocxStoryWriter::closeField()
{
    if (m_openFields.isEmpty())
        return;
    // Taken as a copy, since removeLast below would leave a reference pointing at a removed
    // element.
    const OpenField f = m_openFields.last();
    // A simple field is an element around the link inside it.
    if (f.simple && m_inHyperlink && !f.inHyperlink)
        closeHyperlink();
    m_openFields.removeLast();
    if (f.simple) {
        m_w.writeEndElement();
    } else {
        m_w.writeStartElement(u"w:r"_s);
        m_w.writeEmptyElement(u"w:fldChar"_s);
        m_w.writeAttribute(u"w:fldCharType"_s, u"end"_s);
        m_w.writeEndElement();
    }
}

// Closes fields innermost first until depth remain open; depth 0 closes them all.
void DocxStoryWriter::closeFieldsTo(qsizetype depth)
{
    while (m_openFields.size() > depth)
        closeField();
}

// Pushes the field onto m_openFields, noting whether a link was open at the time, and writes its
// opening. A simple field leaves w:fldSimple open so the following runs become its result; a
// complex one writes begin, the instruction in instrText and separate, leaving the result runs and
// the end fldChar to later calls.
void DocxStoryWriter::openField(const Field &field)
{
    m_openFields.append({field.id, field.simple, m_inHyperlink});
    if (field.simple) {
        m_w.writeStartElement(u"w:fldSimple"_s);
        m_w.writeAttribute(u"w:instr"_s, field.instruction);
        if (field.locked)
            m_w.writeAttribute(u"w:fldLock"_s, u"1"_s);
        return;
    }
    auto fieldChar = [this](const QString &type, bool lock) {
        m_w.writeStartElement(u"w:r"_s);
        m_w.writeEmptyElement(u"w:fldChar"_s);
        m_w.writeAttribute(u"w:fldCharType"_s, type);
        if (lock)
            m_w.writeAttribute(u"w:fldLock"_s, u"1"_s);
        m_w.writeEndElement();
    };
    fieldChar(u"begin"_s, field.locked);
    m_w.writeStartElement(u"w:r"_s);
    m_w.writeStartElement(u"w:instrText"_s);
    // preserve keeps leading and trailing spaces of the instruction text.
    m_w.writeAttribute(u"xml:space"_s, u"preserve"_s);
    m_w.writeCharacters(field.instruction);
    m_w.writeEndElement();
    m_w.writeEndElement();
    fieldChar(u"separate"_s, false);
}

// Word refuses a package whose link targets are no valid URIs ("a b").
static QString linkTarget(const QString &href)
{
    // A URL QUrl takes as valid is written in its encoded form. Any other target is percent
    // encoded except the listed reserved characters and the percent sign, so existing escapes
    // survive and a space becomes %20.
    const QUrl url(href);
    return url.isValid()
               ? QString::fromLatin1(url.toEncoded())
               : QString::fromLatin1(QUrl::toPercentEncoding(href, ":/?#[]@!$&'()*+,;=%"));
}

// Writes one piece of text in one format: it first brings the open fields and the hyperlink in
// line with the piece's field chain and link, then wraps the run in a revision element when the
// text is tracked.
void DocxStoryWriter::writePiece(QStringView text, const QTextCharFormat &format,
                                 const QString &paragraphStyle)
{
    const RichEditDocument &doc = m_writer.document();
    // Resetting m_lastNote when the piece belongs to another note makes writeNoteMark write a
    // reference for the new mark; pieces of one mark split by markers keep it and write a single
    // reference.
    if (format.intProperty(ModelProperty::NoteStory) != m_lastNote)
        m_lastNote = 0;
    const QList<int> chain = fieldChain(format.intProperty(ModelProperty::FieldId));
    // Text of a HYPERLINK field links through the field itself.
    QString href = format.anchorHref();
    for (int id : chain) {
        if (doc.field(id)->type == FieldType::Hyperlink)
            href.clear();
    }
    // Fields this text is not in end first, then a link it is not in. Of
    // the fields it is in, complex ones open outside a link that starts
    // here, as they may go on past it (a table of contents over its linked
    // entries); simple ones are elements inside it.
    qsizetype kept = 0;
    // kept is the length of the common prefix of the open fields and this chain. Example: open [4,
    // 9] and chain [4, 7] keep 1, close 9, then open 7.
    while (kept < m_openFields.size() && kept < chain.size() &&
           m_openFields[kept].id == chain[kept])
        ++kept;
    closeFieldsTo(kept);
    const bool newLink = href != m_href;
    if (newLink)
        closeHyperlink();
    // Complex fields open before the link up to the first simple one; that one and all below it
    // open after the link, inside it.
    while (m_openFields.size() < chain.size() && !doc.field(chain[m_openFields.size()])->simple)
        openField(*doc.field(chain[m_openFields.size()]));
    if (newLink && !href.isEmpty()) {
        m_w.writeStartElement(u"w:hyperlink"_s);
        // A target starting with # names a bookmark, written as an anchor cleaned the same way
        // bookmark names are so the two match; any other target becomes a hyperlink relationship
        // of this part.
        if (href.startsWith(u'#'))
            m_w.writeAttribute(u"w:anchor"_s, cleanName(href.mid(1)));
        else
            m_w.writeAttribute(
                u"r:id"_s, m_writer.relationship(m_part, u"hyperlink"_s, linkTarget(href), true));
        if (!format.toolTip().isEmpty())
            m_w.writeAttribute(u"w:tooltip"_s, format.toolTip());
        m_inHyperlink = true;
        m_href = href;
    }
    while (m_openFields.size() < chain.size())
        openField(*doc.field(chain[m_openFields.size()]));

    // A tracked change wraps its runs.
    const Revision *revision = doc.revision(format);
    // Each piece gets its own w:ins or w:del with a fresh id, so one revision split over several
    // pieces becomes several elements.
    if (revision) {
        m_w.writeStartElement(revision->kind == Revision::Kind::Deletion ? u"w:del"_s : u"w:ins"_s);
        m_w.writeAttribute(u"w:id"_s, number(m_writer.nextAnnotationId()));
        m_w.writeAttribute(u"w:author"_s, revision->author);
        if (revision->date.isValid())
            m_w.writeAttribute(u"w:date"_s,
                               revision->date.toUTC().toString(u"yyyy-MM-ddTHH:mm:ssZ"_s));
    }
    // m_deleted switches writeText to w:delText for this run; it is set for each piece, so it
    // never carries over to the next.
    m_deleted = revision && revision->kind == Revision::Kind::Deletion;
    writeRun(text, format, paragraphStyle);
    if (revision)
        m_w.writeEndElement();
}

// Writes one w:r: its properties against the paragraph style and a known character style, then
// either a note mark or the text, cut at special characters into w:t pieces and empty elements.
void DocxStoryWriter::writeRun(QStringView text, const QTextCharFormat &format,
                               const QString &paragraphStyle)
{
    const RichEditDocument &doc = m_writer.document();
    m_w.writeStartElement(u"w:r"_s);
    const QString charStyle = format.stringProperty(ModelProperty::CharacterStyle);
    const bool knownStyle = !charStyle.isEmpty() && doc.styles().find(charStyle);
    DocxPropertiesWriter::writeRun(
        m_w, format, m_writer.runBase(paragraphStyle, knownStyle ? charStyle : QString()),
        knownStyle ? m_writer.styleId(charStyle) : QString());
    if (writeNoteMark(text, format)) {
        m_w.writeEndElement();
        return;
    }
    qsizetype from = 0;
    bool textOpen = false;
    // flush writes the text from from up to to and closes any open text element, so each special
    // element stands between text elements.
    auto flush = [&](qsizetype to) {
        if (to > from)
            writeText(text.mid(from, to - from), &textOpen);
        if (textOpen) {
            m_w.writeEndElement();
            textOpen = false;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Special are control characters, the line separator, the non-breaking and soft hyphens,
        // the object replacement character and the noncharacters XML cannot hold.
        const bool special = c < 0x20 || c == 0x2028 || c == 0x2011 || c == 0x00AD || c == 0xFFFC ||
                             c == 0xFFFE || c == 0xFFFF || (c >= 0xFDD0 && c <= 0xFDEF);
        if (!special)
            continue;
        flush(i);
        from = i + 1;
        switch (c) {
        case u'\t':
            m_w.writeEmptyElement(u"w:tab"_s);
            break;
        case 0x2028:
        case u'\n':
            m_w.writeEmptyElement(u"w:br"_s);
            break;
        case 0x2011:
            m_w.writeEmptyElement(u"w:noBreakHyphen"_s);
            break;
        case 0x00AD:
            m_w.writeEmptyElement(u"w:softHyphen"_s);
            break;
        case 0xFFFC:
            writeObject(format);
            break;
        // A carriage return writes nothing.
        case u'\r':
            break;
        default:
            // Not allowed in XML: shown as the replacement character, as
            // the other writers show it (noncharacters are left out).
            if (c < 0xFDD0 || c > 0xFDEF)
                writeText(QStringView(u"\uFFFD"), &textOpen);
            break;
        }
    }
    flush(text.size());
    m_w.writeEndElement();
}

// Returns true when the run's content was a note mark and has been written; false lets writeRun
// write the text as usual. A run qualifies only when its NoteStory names an existing footnote or
// endnote story.
bool DocxStoryWriter::writeNoteMark(QStringView text, const QTextCharFormat &format)
{
    const RichEditDocument &doc = m_writer.document();
    const int note = format.intProperty(ModelProperty::NoteStory);
    const StoryKind kind = doc.storyKind(note);
    if (!note || !doc.story(note) || (kind != StoryKind::Footnote && kind != StoryKind::Endnote))
        return false;
    const bool footnote = kind == StoryKind::Footnote;
    // Inside the note's own story the mark is the note's reference mark, with no text.
    if (note == m_storyId) {
        m_w.writeEmptyElement(footnote ? u"w:footnoteRef"_s : u"w:endnoteRef"_s);
        return true;
    }
    // A note lives in the body only; a mark copied elsewhere is plain text.
    if (m_storyId != MainStoryId)
        return false;
    // Numbered marks are the number Word counts itself; only the reference
    // is written, once per mark even when the mark's text is split.
    const bool custom = format.boolProperty(ModelProperty::NoteCustomMark);
    if (custom || note != m_lastNote) {
        m_w.writeEmptyElement(footnote ? u"w:footnoteReference"_s : u"w:endnoteReference"_s);
        if (custom)
            m_w.writeAttribute(u"w:customMarkFollows"_s, u"1"_s);
        // The id comes from the writer's noteId for this note story.
        m_w.writeAttribute(u"w:id"_s, QString::number(m_writer.noteId(note)));
        m_lastNote = note;
    }
    // A custom mark's own text follows the reference in the same run, in its own text element.
    if (custom) {
        bool open = false;
        writeText(text, &open);
        if (open)
            m_w.writeEndElement();
    }
    return true;
}

// Adds text to the run's current text element, opening w:t, or w:delText inside a deletion, when
// none is open; *open tells the caller to close it. Text that is empty after cleaning writes
// nothing and opens nothing.
void DocxStoryWriter::writeText(QStringView text, bool *open)
{
    // Cleaned here already: the xml:space decision looks at the text.
    const QString clean = cleanText(text);
    if (clean.isEmpty())
        return;
    if (!*open) {
        m_w.writeStartElement(m_deleted ? u"w:delText"_s : u"w:t"_s);
        // preserve is set when the text starts or ends with whitespace or holds a double space,
        // such as a leading space or two spaces between words, so readers keep them.
        if (clean.front().isSpace() || clean.back().isSpace() || clean.contains(u"  "_s))
            m_w.writeAttribute(u"xml:space"_s, u"preserve"_s);
        *open = true;
    }
    m_w.writeCharacters(clean);
}

// ---- pictures and anchored objects

void DocxStoryWriter::writeObject(const QTextCharFormat &format)
{
    // The object id on the format finds a floating object; an image with none still goes out as a
    // picture.
    const FloatingObject *object =
        m_writer.document().floatingObject(format.intProperty(ModelProperty::FloatingObjectId));
    // Comments keep their pictures and text boxes but no drawn shapes:
    // Word makes none there, and LibreOffice cannot open a file with them.
    if (object && object->kind != FloatingObject::Kind::Picture &&
        object->kind != FloatingObject::Kind::TextBox &&
        m_writer.document().storyKind(m_storyId) == StoryKind::Comment)
        return;
    // Inline images and in-line drawings take the inline path; anchored objects the anchored one.
    if (format.objectType() == QTextFormat::ImageObject) {
        writeInlinePicture(format);
    } else if (format.objectType() == FloatingObjectTextFormat) {
        // A framed paragraph went out before its anchor's paragraph.
        if (object && !object->paragraphFrame)
            writeFloatingObject(*object);
    }
}

// Writes docPr with the drawing id; an empty name becomes Object and the id, e.g. Object 7, and a
// description is written only when present.
static void docPr(XmlWriter &w, int id, const QString &name, const QString &description)
{
    w.writeEmptyElement(u"wp:docPr"_s);
    w.writeAttribute(u"id"_s, number(id));
    w.writeAttribute(u"name"_s, name.isEmpty() ? u"Object "_s + number(id) : name);
    if (!description.isEmpty())
        w.writeAttribute(u"descr"_s, description);
}

// Writes an inline w:drawing for an image or floating object in the line. A known floating object
// is copied so its size can be replaced by the image format's, which emu then treats as twips;
// without one a picture is built from the ImageId property, or the image name when that is empty.
void DocxStoryWriter::writeInlinePicture(const QTextCharFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    // A drawing in the line: a shape, group or chart, or a picture.
    FloatingObject drawing;
    if (const FloatingObject *o = m_writer.document().floatingObject(
            format.intProperty(ModelProperty::FloatingObjectId))) {
        drawing = *o;
    } else {
        drawing.imageId = format.stringProperty(ModelProperty::ImageId);
        if (drawing.imageId.isEmpty())
            drawing.imageId = image.name();
    }
    drawing.size = QSize(qRound(image.width()), qRound(image.height()));
    QString requirement;
    // Charts without a chart or relationship and text boxes without a story are left out; pictures
    // are written even without their image.
    switch (drawing.kind) {
    case FloatingObject::Kind::Picture:
        break; // one without its image keeps its place
    case FloatingObject::Kind::Chart:
        if (!drawing.chart || m_writer.chartRelationship(m_part, *drawing.chart).isEmpty())
            return;
        break;
    case FloatingObject::Kind::TextBox:
        if (!m_writer.document().story(drawing.textBoxStory))
            return;
        requirement = u"wps"_s;
        break;
    case FloatingObject::Kind::Shape:
        requirement = u"wps"_s;
        break;
    case FloatingObject::Kind::Group:
        requirement = u"wpg"_s;
        break;
    }
    // Shapes and groups go where Word 2010 and later look for them.
    if (!requirement.isEmpty()) {
        // Only mc:Choice is written, with no fallback, and Requires names the prefix the shape or
        // group uses.
        m_w.writeStartElement(u"mc:AlternateContent"_s);
        m_w.writeStartElement(u"mc:Choice"_s);
        m_w.writeAttribute(u"Requires"_s, requirement);
    }
    const QSize size = drawing.size;
    // The drawing id is taken only after the early returns, so skipped drawings use none.
    const int id = m_writer.nextDrawingId();
    m_w.writeStartElement(u"w:drawing"_s);
    m_w.writeStartElement(u"wp:inline"_s);
    // An inline drawing keeps no distance from text.
    for (const QString &d : {u"distT"_s, u"distB"_s, u"distL"_s, u"distR"_s})
        m_w.writeAttribute(d, u"0"_s);
    m_w.writeEmptyElement(u"wp:extent"_s);
    m_w.writeAttribute(u"cx"_s, emu(size.width()));
    m_w.writeAttribute(u"cy"_s, emu(size.height()));
    docPr(m_w, id, drawing.name, drawing.description);
    m_w.writeStartElement(u"wp:cNvGraphicFramePr"_s);
    m_w.writeEmptyElement(u"a:graphicFrameLocks"_s);
    m_w.writeAttribute(u"noChangeAspect"_s, u"1"_s);
    m_w.writeEndElement();
    shapeWriter().writeGraphic(drawing, id);
    m_w.writeEndElement();
    m_w.writeEndElement();
    if (!requirement.isEmpty()) {
        m_w.writeEndElement();
        m_w.writeEndElement();
    }
}

// Builds a DocxShapeWriter on the same writer, XmlWriter and part; its callback writes a given
// story in place through a new DocxStoryWriter, with the constructor's default for markers.
DocxShapeWriter DocxStoryWriter::shapeWriter()
{
    return DocxShapeWriter(m_writer, m_w, m_part, [this](int story) {
        DocxStoryWriter(m_writer, m_w, m_part, story).write();
    });
}

// Writes an anchored object. Pictures and charts are a bare w:drawing; shapes, groups and text
// boxes go in mc:AlternateContent with a Choice, and text boxes also get a VML Fallback. A chart
// without relationship or a text box without story is left out.
void DocxStoryWriter::writeFloatingObject(const FloatingObject &object)
{
    switch (object.kind) {
    case FloatingObject::Kind::Picture:
        m_w.writeStartElement(u"w:drawing"_s);
        writeAnchor(object);
        m_w.writeEndElement();
        return;
    case FloatingObject::Kind::TextBox:
        if (!m_writer.document().story(object.textBoxStory))
            return;
        break;
    case FloatingObject::Kind::Chart:
        if (!object.chart || m_writer.chartRelationship(m_part, *object.chart).isEmpty())
            return;
        m_w.writeStartElement(u"w:drawing"_s);
        writeAnchor(object);
        m_w.writeEndElement();
        return;
    case FloatingObject::Kind::Shape:
    case FloatingObject::Kind::Group:
        break;
    }
    // Word 2010 and later read the shape; older readers the VML copy of a
    // text box.
    m_w.writeStartElement(u"mc:AlternateContent"_s);
    m_w.writeStartElement(u"mc:Choice"_s);
    m_w.writeAttribute(u"Requires"_s,
                       object.kind == FloatingObject::Kind::Group ? u"wpg"_s : u"wps"_s);
    m_w.writeStartElement(u"w:drawing"_s);
    writeAnchor(object);
    m_w.writeEndElement();
    m_w.writeEndElement();
    // The VML copy writes the text box story a second time.
    if (object.kind == FloatingObject::Kind::TextBox) {
        m_w.writeStartElement(u"mc:Fallback"_s);
        writeVmlTextBox(object);
        m_w.writeEndElement();
    }
    m_w.writeEndElement();
}

// Maps the horizontal reference to its DrawingML name; a value outside the enum gives column.
static QString horizontalFrom(HorizontalRelativeTo r)
{
    switch (r) {
    case HorizontalRelativeTo::Margin:
        return u"margin"_s;
    case HorizontalRelativeTo::Page:
        return u"page"_s;
    case HorizontalRelativeTo::Column:
        return u"column"_s;
    case HorizontalRelativeTo::Character:
        return u"character"_s;
    }
    return u"column"_s;
}

// Maps the vertical reference to its DrawingML name; a value outside the enum gives paragraph.
static QString verticalFrom(VerticalRelativeTo r)
{
    switch (r) {
    case VerticalRelativeTo::Margin:
        return u"margin"_s;
    case VerticalRelativeTo::Page:
        return u"page"_s;
    case VerticalRelativeTo::Paragraph:
        return u"paragraph"_s;
    case VerticalRelativeTo::Line:
        return u"line"_s;
    }
    return u"paragraph"_s;
}

// None and any unlisted value give left; callers test for None before using it.
static QString horizontalAlign(HorizontalAlignment a)
{
    switch (a) {
    case HorizontalAlignment::Center:
        return u"center"_s;
    case HorizontalAlignment::Right:
        return u"right"_s;
    case HorizontalAlignment::Inside:
        return u"inside"_s;
    case HorizontalAlignment::Outside:
        return u"outside"_s;
    default:
        return u"left"_s;
    }
}

static QString verticalAlign(VerticalAlignment a)
{
    switch (a) {
    case VerticalAlignment::Center:
        return u"center"_s;
    case VerticalAlignment::Bottom:
        return u"bottom"_s;
    case VerticalAlignment::Inside:
        return u"inside"_s;
    case VerticalAlignment::Outside:
        return u"outside"_s;
    default:
        return u"top"_s;
    }
}

// Writes wp:anchor in the order the schema requires: distances and flags, simplePos, both
// positions, extent, effectExtent, wrap, docPr, cNvGraphicFramePr and the graphic. Lengths go
// through emu, so a 144-twip distance becomes 91440.
void DocxStoryWriter::writeAnchor(const FloatingObject &o)
{
    const int id = m_writer.nextDrawingId();
    m_w.writeStartElement(u"wp:anchor"_s);
    m_w.writeAttribute(u"distT"_s, emu(o.distanceTop));
    m_w.writeAttribute(u"distB"_s, emu(o.distanceBottom));
    m_w.writeAttribute(u"distL"_s, emu(o.distanceLeft));
    m_w.writeAttribute(u"distR"_s, emu(o.distanceRight));
    m_w.writeAttribute(u"simplePos"_s, u"0"_s);
    // Negative z-orders are raised to 0.
    m_w.writeAttribute(u"relativeHeight"_s, number(qMax(0, o.zOrder)));
    m_w.writeAttribute(u"behindDoc"_s, o.wrap == WrapType::BehindText ? u"1"_s : u"0"_s);
    m_w.writeAttribute(u"locked"_s, o.lockAnchor ? u"1"_s : u"0"_s);
    m_w.writeAttribute(u"layoutInCell"_s, u"1"_s);
    m_w.writeAttribute(u"allowOverlap"_s, o.allowOverlap ? u"1"_s : u"0"_s);
    m_w.writeEmptyElement(u"wp:simplePos"_s);
    m_w.writeAttribute(u"x"_s, u"0"_s);
    m_w.writeAttribute(u"y"_s, u"0"_s);

    m_w.writeStartElement(u"wp:positionH"_s);
    m_w.writeAttribute(u"relativeFrom"_s, horizontalFrom(o.horizontalRelativeTo));
    // With no alignment the offset is written, otherwise the alignment alone, since a position
    // holds one or the other.
    if (o.horizontalAlignment == HorizontalAlignment::None)
        m_w.writeTextElement(u"wp:posOffset"_s, emu(o.horizontalOffset));
    else
        m_w.writeTextElement(u"wp:align"_s, horizontalAlign(o.horizontalAlignment));
    m_w.writeEndElement();
    m_w.writeStartElement(u"wp:positionV"_s);
    m_w.writeAttribute(u"relativeFrom"_s, verticalFrom(o.verticalRelativeTo));
    if (o.verticalAlignment == VerticalAlignment::None)
        m_w.writeTextElement(u"wp:posOffset"_s, emu(o.verticalOffset));
    else
        m_w.writeTextElement(u"wp:align"_s, verticalAlign(o.verticalAlignment));
    m_w.writeEndElement();

    m_w.writeEmptyElement(u"wp:extent"_s);
    m_w.writeAttribute(u"cx"_s, emu(o.size.width()));
    m_w.writeAttribute(u"cy"_s, emu(o.size.height()));
    m_w.writeEmptyElement(u"wp:effectExtent"_s);
    for (const QString &e : {u"l"_s, u"t"_s, u"r"_s, u"b"_s})
        m_w.writeAttribute(e, u"0"_s);

    // Any side other than left, right or largest becomes bothSides.
    const QString side = o.wrapSide == WrapSide::Left      ? u"left"_s
                         : o.wrapSide == WrapSide::Right   ? u"right"_s
                         : o.wrapSide == WrapSide::Largest ? u"largest"_s
                                                           : u"bothSides"_s;
    switch (o.wrap) {
    case WrapType::Square:
        m_w.writeEmptyElement(u"wp:wrapSquare"_s);
        m_w.writeAttribute(u"wrapText"_s, side);
        break;
    case WrapType::Tight:
    case WrapType::Through: {
        // These wraps need an outline; the object's rectangle, in the
        // 21600-unit square the format uses.
        m_w.writeStartElement(o.wrap == WrapType::Tight ? u"wp:wrapTight"_s : u"wp:wrapThrough"_s);
        m_w.writeAttribute(u"wrapText"_s, side);
        m_w.writeStartElement(u"wp:wrapPolygon"_s);
        m_w.writeAttribute(u"edited"_s, u"0"_s);
        // The polygon traces the whole square and returns to its start, so it has five points.
        static const int corners[][2] = {{0, 0}, {0, 21600}, {21600, 21600}, {21600, 0}, {0, 0}};
        bool first = true;
        for (const auto &p : corners) {
            m_w.writeEmptyElement(first ? u"wp:start"_s : u"wp:lineTo"_s);
            m_w.writeAttribute(u"x"_s, number(p[0]));
            m_w.writeAttribute(u"y"_s, number(p[1]));
            first = false;
        }
        m_w.writeEndElement();
        m_w.writeEndElement();
        break;
    }
    case WrapType::TopAndBottom:
        m_w.writeEmptyElement(u"wp:wrapTopAndBottom"_s);
        break;
    // Objects behind or in front of text do not wrap it; behindDoc above tells the two apart.
    case WrapType::BehindText:
    case WrapType::InFrontOfText:
        m_w.writeEmptyElement(u"wp:wrapNone"_s);
        break;
    }
    docPr(m_w, id, o.name, o.description);
    m_w.writeEmptyElement(u"wp:cNvGraphicFramePr"_s);

    shapeWriter().writeGraphic(o, id);
    m_w.writeEndElement();
}

// VML names the column and the paragraph "text", the character "char".
static QString vmlFrom(const QString &drawingName)
{
    if (drawingName == u"column" || drawingName == u"paragraph")
        return u"text"_s;
    if (drawingName == u"character")
        return u"char"_s;
    // Margin and page pass through unchanged.
    return drawingName;
}

// Writes the VML copy of a text box as a w:pict holding a v:rect with a v:textbox. Positions and
// sizes become points through pt, e.g. an offset of 1440 twips becomes margin-left:72pt.
void DocxStoryWriter::writeVmlTextBox(const FloatingObject &o)
{
    auto pt = [](int twips) { return QString::number(twips / 20.0) + u"pt"_s; };
    QString style =
        u"position:absolute;margin-left:"_s + pt(o.horizontalOffset) + u";margin-top:"_s +
        pt(o.verticalOffset) + u";width:"_s + pt(o.size.width()) + u";height:"_s +
        pt(o.size.height()) + u";z-index:"_s + number(qMax(0, o.zOrder)) +
        u";mso-position-horizontal-relative:"_s + vmlFrom(horizontalFrom(o.horizontalRelativeTo)) +
        u";mso-position-vertical-relative:"_s + vmlFrom(verticalFrom(o.verticalRelativeTo));
    // Alignment is added beside the margins, which are always written.
    if (o.horizontalAlignment != HorizontalAlignment::None)
        style += u";mso-position-horizontal:"_s + horizontalAlign(o.horizontalAlignment);
    if (o.verticalAlignment != VerticalAlignment::None)
        style += u";mso-position-vertical:"_s + verticalAlign(o.verticalAlignment);
    m_w.writeStartElement(u"w:pict"_s);
    m_w.writeStartElement(u"v:rect"_s);
    m_w.writeAttribute(u"style"_s, style);
    // No valid fill writes filled=f; no valid line colour or a width of 0 writes stroked=f.
    if (o.fill.isValid())
        m_w.writeAttribute(u"fillcolor"_s, o.fill.name());
    else
        m_w.writeAttribute(u"filled"_s, u"f"_s);
    if (o.lineColor.isValid() && o.lineWidth > 0) {
        m_w.writeAttribute(u"strokecolor"_s, o.lineColor.name());
        m_w.writeAttribute(u"strokeweight"_s, pt(o.lineWidth));
    } else {
        m_w.writeAttribute(u"stroked"_s, u"f"_s);
    }
    m_w.writeStartElement(u"v:textbox"_s);
    m_w.writeAttribute(u"inset"_s, pt(o.insets.left()) + u',' + pt(o.insets.top()) + u',' +
                                       pt(o.insets.right()) + u',' + pt(o.insets.bottom()));
    QStringList textStyle;
    if (o.growsWithText)
        textStyle << u"mso-fit-shape-to-text:t"_s;
    // Any flow but across is vertical; up adds bottom-to-top.
    if (o.textFlow != TextFlow::Across)
        textStyle << u"layout-flow:vertical"_s;
    if (o.textFlow == TextFlow::Up)
        textStyle << u"mso-layout-flow-alt:bottom-to-top"_s;
    if (!textStyle.isEmpty())
        m_w.writeAttribute(u"style"_s, textStyle.join(u';'));
    m_w.writeStartElement(u"w:txbxContent"_s);
    // Written without markers, so this copy of the story repeats none of its bookmark, permission
    // or comment ranges.
    DocxStoryWriter(m_writer, m_w, m_part, o.textBoxStory, false).write();
    m_w.writeEndElement();
    m_w.writeEndElement();
    m_w.writeEndElement();
    m_w.writeEndElement();
}

// ---- tables

static void widthElement(XmlWriter &w, const QString &name, int twips)
{
    // A width in twips, of type dxa.
    w.writeEmptyElement(name);
    w.writeAttribute(u"w:w"_s, number(twips));
    w.writeAttribute(u"w:type"_s, u"dxa"_s);
}

// Writes tblpPr for a floating table: only positive distances from text, then the placement
// through DocxPropertiesWriter under the tblpPr attribute names.
void DocxStoryWriter::writeTablePosition(const FloatingObject &o)
{
    m_w.writeEmptyElement(u"w:tblpPr"_s);
    const std::pair<QString, int> distances[] = {{u"w:leftFromText"_s, o.distanceLeft},
                                                 {u"w:rightFromText"_s, o.distanceRight},
                                                 {u"w:topFromText"_s, o.distanceTop},
                                                 {u"w:bottomFromText"_s, o.distanceBottom}};
    for (const auto &[name, value] : distances) {
        if (value > 0)
            m_w.writeAttribute(name, number(value));
    }
    DocxPropertiesWriter::writePlacement(m_w, o,
                                         {u"w:horzAnchor"_s, u"w:vertAnchor"_s, u"w:tblpX"_s,
                                          u"w:tblpY"_s, u"w:tblpXSpec"_s, u"w:tblpYSpec"_s});
}

// Writes a w:tbl: properties, a grid of column widths, then each row and cell. Cell contents go
// through writeItems, so nested tables and their paragraphs recurse through the same code.
void DocxStoryWriter::writeTable(QTextTable *table)
{
    const RichEditDocument &doc = m_writer.document();
    const QTextTableFormat tf = table->format();
    const int rows = table->rows();
    const int columns = table->columns();
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    // Columns without a positive fixed width share the first section's text width. Example: width
    // 9000 and 3 columns give 3000 each; the qMax calls keep zero columns or width from dividing
    // by zero or giving 0.
    const int fallback = qMax(1, doc.sectionProperties(0).textWidth() / qMax(1, columns));
    QList<int> grid;
    grid.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        const QTextLength l = constraints.value(c);
        grid.append(l.type() == QTextLength::FixedLength && l.rawValue() > 0 ? qRound(l.rawValue())
                                                                             : fallback);
    }

    m_w.writeStartElement(u"w:tbl"_s);
    m_w.writeStartElement(u"w:tblPr"_s);
    const QString style = tf.stringProperty(ModelProperty::TableStyleName);
    // A table style is written only when the writer has an id for its name.
    if (!m_writer.styleId(style).isEmpty()) {
        m_w.writeEmptyElement(u"w:tblStyle"_s);
        m_w.writeAttribute(u"w:val"_s, m_writer.styleId(style));
    }
    // Only a table at the top of a floating table's frame takes the position, not tables nested in
    // its cells.
    if (m_frame && m_frame->floatingTable && table->parentFrame() == table->document()->rootFrame())
        writeTablePosition(*m_frame);
    m_w.writeEmptyElement(u"w:tblW"_s);
    if (tf.width().type() == QTextLength::FixedLength) {
        m_w.writeAttribute(u"w:w"_s, number(qRound(tf.width().rawValue())));
        m_w.writeAttribute(u"w:type"_s, u"dxa"_s);
    } else if (tf.width().type() == QTextLength::PercentageLength) {
        // Percent widths are in fiftieths of a percent: 100% is written as 5000.
        m_w.writeAttribute(u"w:w"_s, number(qRound(tf.width().rawValue() * 50)));
        m_w.writeAttribute(u"w:type"_s, u"pct"_s);
    } else {
        m_w.writeAttribute(u"w:w"_s, u"0"_s);
        m_w.writeAttribute(u"w:type"_s, u"auto"_s);
    }
    if (tf.hasProperty(ModelProperty::TableAlignment)) {
        const int a = tf.intProperty(ModelProperty::TableAlignment);
        m_w.writeEmptyElement(u"w:jc"_s);
        // Center is tested before right; no flag gives left.
        m_w.writeAttribute(u"w:val"_s, a & Qt::AlignHCenter ? u"center"_s
                                       : a & Qt::AlignRight ? u"right"_s
                                                            : u"left"_s);
    }
    if (tf.hasProperty(ModelProperty::TableIndent))
        widthElement(m_w, u"w:tblInd"_s, tf.intProperty(ModelProperty::TableIndent));
    if (tf.intProperty(ModelProperty::TableAutoFit) == int(TableAutoFit::Fixed)) {
        m_w.writeEmptyElement(u"w:tblLayout"_s);
        m_w.writeAttribute(u"w:type"_s, u"fixed"_s);
    }
    if (tf.hasProperty(ModelProperty::TableLook)) {
        const int look = tf.intProperty(ModelProperty::TableLook);
        m_w.writeEmptyElement(u"w:tblLook"_s);
        // The look is written as four uppercase hex digits, e.g. 1184 as 04A0, followed by one
        // attribute per part read from its bit.
        m_w.writeAttribute(u"w:val"_s,
                           QStringLiteral("%1").arg(look, 4, 16, QLatin1Char('0')).toUpper());
        static const std::pair<const char16_t *, int> parts[] = {
            {u"w:firstRow", TableLookPart::FirstRow},
            {u"w:lastRow", TableLookPart::LastRow},
            {u"w:firstColumn", TableLookPart::FirstColumn},
            {u"w:lastColumn", TableLookPart::LastColumn},
            {u"w:noHBand", TableLookPart::NoRowBands},
            {u"w:noVBand", TableLookPart::NoColumnBands}};
        for (const auto &[name, bit] : parts)
            m_w.writeAttribute(QString::fromUtf16(name), look & bit ? u"1"_s : u"0"_s);
    }
    m_w.writeEndElement();
    m_w.writeStartElement(u"w:tblGrid"_s);
    for (int width : std::as_const(grid)) {
        m_w.writeEmptyElement(u"w:gridCol"_s);
        m_w.writeAttribute(u"w:w"_s, number(width));
    }
    m_w.writeEndElement();

    const QVariantList heights = tf.property(ModelProperty::TableRowHeights).toList();
    const QVariantList cantSplit = tf.property(ModelProperty::TableRowCantSplit).toList();
    const int headerRows = tf.intProperty(ModelProperty::TableHeaderRows);
    // Cell margins equal to this top, left, bottom, right array are not written.
    static const int defaultPadding[4] = {0, 108, 0, 108};
    for (int r = 0; r < rows; ++r) {
        m_w.writeStartElement(u"w:tr"_s);
        const int height = heights.value(r).toInt();
        const bool noSplit = cantSplit.value(r).toBool();
        // trPr is written only when something goes in it. A negative height means exact: -400
        // gives val 400 and hRule exact; a positive one gives atLeast and 0 none.
        if (height != 0 || noSplit || r < headerRows) {
            m_w.writeStartElement(u"w:trPr"_s);
            if (noSplit)
                m_w.writeEmptyElement(u"w:cantSplit"_s);
            if (height != 0) {
                m_w.writeEmptyElement(u"w:trHeight"_s);
                m_w.writeAttribute(u"w:val"_s, number(qAbs(height)));
                m_w.writeAttribute(u"w:hRule"_s, height < 0 ? u"exact"_s : u"atLeast"_s);
            }
            if (r < headerRows)
                m_w.writeEmptyElement(u"w:tblHeader"_s);
            m_w.writeEndElement();
        }
        // c moves on by the span of the cell found there, so a merged cell is written once per
        // row.
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = table->cellAt(r, c);
            // span runs from c to the cell's last column, at least 1. Example: a cell at column 1
            // spanning 3, reached at c 1, gives 3.
            const int span = qMax(1, cell.column() + cell.columnSpan() - c);
            const bool origin = cell.row() == r;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            int width = 0;
            // The width is the sum of the grid widths the cell covers, clipped to the grid.
            for (int i = c; i < c + span && i < columns; ++i)
                width += grid[i];
            m_w.writeStartElement(u"w:tc"_s);
            m_w.writeStartElement(u"w:tcPr"_s);
            widthElement(m_w, u"w:tcW"_s, width);
            if (span > 1) {
                m_w.writeEmptyElement(u"w:gridSpan"_s);
                m_w.writeAttribute(u"w:val"_s, number(span));
            }
            // A cell whose origin row lies above continues a vertical merge; an origin that spans
            // rows, or carries CellVerticalMerge 1, starts one.
            if (!origin) {
                m_w.writeEmptyElement(u"w:vMerge"_s);
            } else if (cell.rowSpan() > 1 ||
                       cf.intProperty(ModelProperty::CellVerticalMerge) == 1) {
                m_w.writeEmptyElement(u"w:vMerge"_s);
                m_w.writeAttribute(u"w:val"_s, u"restart"_s);
            }
            // Borders, shading, margins and alignment belong only to the origin; continued cells
            // carry width, span and merge alone.
            if (origin) {
                DocxPropertiesWriter::writeCellBorders(m_w, cf);
                const QBrush back = cf.background();
                if (back.style() != Qt::NoBrush) {
                    m_w.writeEmptyElement(u"w:shd"_s);
                    m_w.writeAttribute(u"w:val"_s, u"clear"_s);
                    m_w.writeAttribute(u"w:color"_s, u"auto"_s);
                    m_w.writeAttribute(u"w:fill"_s, DocxPropertiesWriter::color(back.color()));
                }
                const int padding[4] = {qRound(cf.topPadding()), qRound(cf.leftPadding()),
                                        qRound(cf.bottomPadding()), qRound(cf.rightPadding())};
                if (!std::equal(padding, padding + 4, defaultPadding)) {
                    m_w.writeStartElement(u"w:tcMar"_s);
                    const QString edges[4] = {u"w:top"_s, u"w:left"_s, u"w:bottom"_s, u"w:right"_s};
                    for (int i = 0; i < 4; ++i)
                        widthElement(m_w, edges[i], padding[i]);
                    m_w.writeEndElement();
                }
                const auto valign = cf.verticalAlignment();
                // Top is the default and is not written.
                if (valign == QTextCharFormat::AlignMiddle ||
                    valign == QTextCharFormat::AlignBottom) {
                    m_w.writeEmptyElement(u"w:vAlign"_s);
                    m_w.writeAttribute(u"w:val"_s, valign == QTextCharFormat::AlignMiddle
                                                       ? u"center"_s
                                                       : u"bottom"_s);
                }
            }
            m_w.writeEndElement();
            // A continued cell still needs a paragraph, so an empty w:p stands in for its content.
            if (origin)
                writeItems(cell.begin());
            else
                m_w.writeEmptyElement(u"w:p"_s);
            m_w.writeEndElement();
            c += span;
        }
        m_w.writeEndElement();
    }
    m_w.writeEndElement();
}

// ---- sections

void DocxStoryWriter::writeSection(const SectionProperties &s)
{
    m_w.writeStartElement(u"w:sectPr"_s);
    // Index t of headers and footers maps to first, default and even in this order.
    static const QString types[HeaderFooterTypeCount] = {u"first"_s, u"default"_s, u"even"_s};
    for (const bool header : {true, false}) {
        for (int t = 0; t < HeaderFooterTypeCount; ++t) {
            const int story = header ? s.headers[t] : s.footers[t];
            if (story == 0)
                continue;
            // A story the writer gives no relationship for is skipped.
            const QString rel = m_writer.headerFooterRelationship(
                m_part, story, header ? StoryKind::Header : StoryKind::Footer);
            if (rel.isEmpty())
                continue;
            m_w.writeEmptyElement(header ? u"w:headerReference"_s : u"w:footerReference"_s);
            m_w.writeAttribute(u"w:type"_s, types[t]);
            m_w.writeAttribute(u"r:id"_s, rel);
        }
    }
    // Next page is the default type and is not written; any type not listed becomes nextColumn.
    if (s.breakType != SectionBreakType::NextPage) {
        m_w.writeEmptyElement(u"w:type"_s);
        m_w.writeAttribute(u"w:val"_s, s.breakType == SectionBreakType::Continuous ? u"continuous"_s
                                       : s.breakType == SectionBreakType::EvenPage ? u"evenPage"_s
                                       : s.breakType == SectionBreakType::OddPage
                                           ? u"oddPage"_s
                                           : u"nextColumn"_s);
    }
    m_w.writeEmptyElement(u"w:pgSz"_s);
    m_w.writeAttribute(u"w:w"_s, number(s.pageWidth));
    m_w.writeAttribute(u"w:h"_s, number(s.pageHeight));
    if (s.orientation == PageOrientation::Landscape)
        m_w.writeAttribute(u"w:orient"_s, u"landscape"_s);
    m_w.writeEmptyElement(u"w:pgMar"_s);
    // A fixed top or bottom margin is written negated: a fixed 1440 becomes -1440.
    m_w.writeAttribute(u"w:top"_s, number(s.margins.fixedTop ? -s.margins.top : s.margins.top));
    m_w.writeAttribute(u"w:right"_s, number(s.margins.right));
    m_w.writeAttribute(u"w:bottom"_s,
                       number(s.margins.fixedBottom ? -s.margins.bottom : s.margins.bottom));
    m_w.writeAttribute(u"w:left"_s, number(s.margins.left));
    m_w.writeAttribute(u"w:header"_s, number(s.headerDistance));
    m_w.writeAttribute(u"w:footer"_s, number(s.footerDistance));
    m_w.writeAttribute(u"w:gutter"_s, number(s.margins.gutter));
    if (const PageBorders &b = s.pageBorders; !b.isNone()) {
        m_w.writeStartElement(u"w:pgBorders"_s);
        // All pages is the default; otherwise the border shows on the first page only or on all
        // but the first.
        if (b.pages != PageBorderPages::All)
            m_w.writeAttribute(u"w:display"_s, b.pages == PageBorderPages::First
                                                   ? u"firstPage"_s
                                                   : u"notFirstPage"_s);
        if (b.fromPageEdge)
            m_w.writeAttribute(u"w:offsetFrom"_s, u"page"_s);
        if (b.behindText)
            m_w.writeAttribute(u"w:zOrder"_s, u"back"_s);
        const std::pair<const BorderLine *, QString> edges[] = {{&b.top, u"w:top"_s},
                                                                {&b.left, u"w:left"_s},
                                                                {&b.bottom, u"w:bottom"_s},
                                                                {&b.right, u"w:right"_s}};
        for (const auto &[line, name] : edges) {
            if (!line->isNone())
                DocxPropertiesWriter::writeBorder(m_w, name, *line);
        }
        m_w.writeEndElement();
    }
    const LineNumbering &ln = s.lineNumbering;
    // None writes no line numbering. A start other than 1 is written less one: start 5 gives 4.
    if (ln.restart != LineNumberRestart::None) {
        m_w.writeEmptyElement(u"w:lnNumType"_s);
        m_w.writeAttribute(u"w:countBy"_s, number(ln.countBy));
        if (ln.start != 1)
            m_w.writeAttribute(u"w:start"_s, number(ln.start - 1));
        m_w.writeAttribute(u"w:distance"_s, number(ln.distance));
        m_w.writeAttribute(u"w:restart"_s,
                           ln.restart == LineNumberRestart::Continuous    ? u"continuous"_s
                           : ln.restart == LineNumberRestart::EachSection ? u"newSection"_s
                                                                          : u"newPage"_s);
    }
    // pgNumType is written only when a start is set (0 or more) or the format is not decimal; a
    // format not in the table writes no fmt.
    if (s.pageNumberStart >= 0 || s.pageNumberFormat != NumberFormat::Decimal) {
        m_w.writeEmptyElement(u"w:pgNumType"_s);
        static const QHash<NumberFormat, QString> formats = {
            {NumberFormat::LowerRoman, u"lowerRoman"_s},
            {NumberFormat::UpperRoman, u"upperRoman"_s},
            {NumberFormat::LowerLetter, u"lowerLetter"_s},
            {NumberFormat::UpperLetter, u"upperLetter"_s}};
        if (formats.contains(s.pageNumberFormat))
            m_w.writeAttribute(u"w:fmt"_s, formats.value(s.pageNumberFormat));
        if (s.pageNumberStart >= 0)
            m_w.writeAttribute(u"w:start"_s, number(s.pageNumberStart));
    }
    const SectionColumns &cols = s.columns;
    // Per-column widths are written only when widths differ, there are definitions for all columns
    // and more than one column; otherwise a single w:cols carries count, spacing and the
    // separator.
    const bool unequal = !cols.equalWidth && cols.columns.size() >= cols.count && cols.count > 1;
    if (unequal) {
        m_w.writeStartElement(u"w:cols"_s);
        m_w.writeAttribute(u"w:num"_s, number(cols.count));
        m_w.writeAttribute(u"w:space"_s, number(cols.spacing));
        m_w.writeAttribute(u"w:equalWidth"_s, u"0"_s);
        if (cols.separatorLine)
            m_w.writeAttribute(u"w:sep"_s, u"1"_s);
        for (const ColumnDefinition &c : cols.columns) {
            m_w.writeEmptyElement(u"w:col"_s);
            m_w.writeAttribute(u"w:w"_s, number(c.width));
            m_w.writeAttribute(u"w:space"_s, number(c.spacing));
        }
        m_w.writeEndElement();
    } else {
        m_w.writeEmptyElement(u"w:cols"_s);
        if (cols.count > 1)
            m_w.writeAttribute(u"w:num"_s, number(cols.count));
        m_w.writeAttribute(u"w:space"_s, number(cols.spacing));
        if (cols.separatorLine)
            m_w.writeAttribute(u"w:sep"_s, u"1"_s);
    }
    if (s.differentFirstPage)
        m_w.writeEmptyElement(u"w:titlePg"_s);
    // The grid is written only when it differs from a default DocumentGrid; types is indexed by
    // the grid type's value.
    if (s.grid != DocumentGrid()) {
        static const QString types[] = {u"default"_s, u"lines"_s, u"linesAndChars"_s,
                                        u"snapToChars"_s};
        m_w.writeEmptyElement(u"w:docGrid"_s);
        m_w.writeAttribute(u"w:type"_s, types[int(s.grid.type)]);
        if (s.grid.linePitch > 0)
            m_w.writeAttribute(u"w:linePitch"_s, number(s.grid.linePitch));
        if (s.grid.charSpace != 0)
            m_w.writeAttribute(u"w:charSpace"_s, number(s.grid.charSpace));
    }
    m_w.writeEndElement();
}

} // namespace formats
