/*
 * Turns a RichEditDocument into a DOCX zip package. write() adds the main part first. While the
 * story writers write it, they call back into the relationship, note-id and comment-id methods,
 * which add media, chart and header/footer parts to m_parts, record relationships per source part
 * in m_rels, and list note and comment ids in the order they are first used. write() then builds
 * the notes, comments, styles, numbering, settings, theme and properties parts from that state.
 * Content types and the .rels files come last, because they are built from everything collected.
 * Every XML part is parsed back before anything is zipped.
 */
#include "DocxWriter.h"

#include "DocxNumberingWriter.h"
#include "DocxPropertiesWriter.h"
#include "DocxStoryWriter.h"
#include "DocxStylesWriter.h"
#include "XmlWriter.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

// Source key for every relationship made while writing the body, and the target of the package's
// officeDocument relationship.
static const QString MainPart = u"word/document.xml"_s;

// Style ids are assigned once, up front. The same map is handed to DocxStylesWriter::write in
// write(), so ids written while the stories are written can match the ids in styles.xml.
DocxWriter::DocxWriter(const RichEditDocument &document)
    : m_doc(document), m_styleIds(DocxStylesWriter::assignIds(document.styles()))
{
}

// Returns the run formatting a paragraph style and a character style give together, computed once
// per pair and cached in m_runBases.
const QTextCharFormat &DocxWriter::runBase(const QString &paragraphStyle,
                                           const QString &characterStyle)
{
    // The newline keeps pairs apart that would otherwise join to the same text: "A"+"BC" becomes
    // "A\nBC", while "AB"+"C" becomes "AB\nC".
    const QString key = paragraphStyle + u'\n' + characterStyle;
    auto it = m_runBases.find(key);
    if (it != m_runBases.end())
        return *it;
    const StyleSheet &styles = m_doc.styles();
    // The paragraph style's char format is taken fully resolved. The character style's chain below
    // only adds its own settings on top.
    QTextCharFormat f = styles.resolvedCharFormat(paragraphStyle);
    // A character style adds what its own chain sets, without the defaults.
    QList<const Style *> chain;
    // Walks basedOn upward and prepends each style, so ancestors come first. The walk stops at an
    // unknown style, at a style already in the chain (a cycle), or after 32 steps. Example: Strong
    // based on Emph gives [Emph, Strong], so Strong's settings are merged last and win.
    for (const Style *s = styles.find(characterStyle); s && !chain.contains(s) && chain.size() < 32;
         s = s->basedOn.isEmpty() ? nullptr : styles.find(s->basedOn))
        chain.prepend(s);
    for (const Style *s : std::as_const(chain))
        f.merge(s->charFormat);
    // Stores the merged format and returns a reference to the stored copy, not to the local f.
    return *m_runBases.insert(key, f);
}

// Why a written XML part is not well-formed, or empty when it is.
static QString xmlPartError(const QByteArray &bytes)
{
    // Empty output is reported as a writer failure rather than parsed, so an empty part is never
    // accepted as well-formed.
    if (bytes.isEmpty())
        return QCoreApplication::translate("formats", "the XML writer failed");
    // Reads to the end only to check well-formedness. No schema is checked.
    QXmlStreamReader r(bytes);
    while (!r.atEnd())
        r.readNext();
    if (!r.hasError())
        return QString();
    return QCoreApplication::translate("formats", "line %1, column %2: %3")
        .arg(r.lineNumber())
        .arg(r.columnNumber())
        .arg(r.errorString());
}

// Keeps the trailing slash: "word/document.xml" gives "word/". A name without a slash, such as
// "[Content_Types].xml", gives an empty folder.
static QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Returns the id of an existing relationship of the source part with the same type, target and
// mode. Otherwise it adds one, so repeated calls for the same image or header share one id.
QString DocxWriter::relationship(const QString &part, const QString &type, const QString &target,
                                 bool external)
{
    QList<Rel> &rels = m_rels[part];
    for (const Rel &r : std::as_const(rels)) {
        if (r.type == type && r.target == target && r.external == external)
            return r.id;
    }
    // Ids count up per source part. The third new relationship of word/document.xml gets "rId3",
    // whatever ids other parts use.
    const QString id = u"rId"_s + QString::number(rels.size() + 1);
    rels.append({id, type, target, external});
    return id;
}

// Returns an empty id when the image id is empty or not in the document's image store. Each
// image's bytes become a media part once, however many places refer to it.
QString DocxWriter::imageRelationship(const QString &part, const QString &imageId)
{
    if (imageId.isEmpty() || !m_doc.images().contains(imageId))
        return QString();
    QString media = m_media.value(imageId);
    if (media.isEmpty()) {
        const ImageStore::Entry entry = m_doc.images().entry(imageId);
        // The suffix is lowercased, and "bin" replaces it when it is empty or has a character that
        // is not an ASCII letter or digit. So "PNG" becomes "png", while "jp g" becomes "bin".
        QString suffix = entry.suffix.toLower();
        if (suffix.isEmpty() || !std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) {
                return c.isLetterOrNumber() && c.unicode() < 128;
            }))
            suffix = u"bin"_s;
        // Media names are numbered by how many images are already stored. The third distinct image
        // with suffix "png" becomes word/media/image3.png.
        media = u"word/media/image"_s + QString::number(m_media.size() + 1) + u'.' + suffix;
        m_media.insert(imageId, media);
        // An empty content type makes contentTypesPart cover this part with a Default for its
        // extension instead of an Override.
        addPart(media, QString(), entry.bytes);
    }
    return relationship(part, u"image"_s, media);
}

QString DocxWriter::chartRelationship(const QString &part, const Chart &chart)
{
    // A strict file's chart speaks another namespace than this package.
    if (chart.part.isEmpty() || chart.part.contains("http://purl.oclc.org/ooxml/"))
        return QString();
    // Charts are keyed by the Chart object's address. The same object used twice shares one part,
    // but two equal copies each get their own part.
    QString name = m_charts.value(&chart);
    if (name.isEmpty()) {
        const QString stem = u"word/charts/chart"_s + QString::number(m_charts.size() + 1);
        name = stem + u".xml"_s;
        m_charts.insert(&chart, name);
        addPart(name, u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml"_s,
                chart.part);
        // What the chart refers to goes beside it, under the ids it uses.
        for (const Chart::Related &r : chart.related) {
            // Only the last path segment of the related name is kept. Related
            // "embeddings/Book1.xlsx" of the second chart becomes word/charts/chart2-Book1.xlsx.
            const QString target = stem + u'-' + r.name.section(u'/', -1);
            addPart(target, r.contentType, r.bytes);
            // The chart's own relationship ids are kept, so the references inside the copied chart
            // XML still resolve. These entries bypass relationship() and are not deduplicated.
            m_rels[name].append({r.id, r.type, target, false});
        }
    }
    return relationship(part, u"chart"_s, name);
}

QString DocxWriter::headerFooterRelationship(const QString &part, int storyId, StoryKind kind)
{
    // Returns an empty id when the story does not exist in the document.
    if (!m_doc.story(storyId))
        return QString();
    const bool header = kind == StoryKind::Header;
    QString target = m_headerFooters.value(storyId);
    if (target.isEmpty()) {
        // Headers and footers are counted separately, so the first of each becomes
        // word/header1.xml and word/footer1.xml.
        target = (header ? u"word/header"_s : u"word/footer"_s) +
                 QString::number(header ? ++m_headers : ++m_footers) + u".xml"_s;
        m_headerFooters.insert(storyId, target);
        QByteArray bytes;
        XmlWriter w(&bytes);
        w.writeStartDocument(u"1.0"_s, true);
        w.writeStartElement(header ? u"w:hdr"_s : u"w:ftr"_s);
        DocxStoryWriter::writeNamespaces(w);
        // The story is written at once, under its own part name. The images and links it uses are
        // therefore related from the header or footer part, not from the main part.
        DocxStoryWriter(*this, w, target, storyId).write();
        addPart(target,
                u"application/vnd.openxmlformats-officedocument.wordprocessingml."_s +
                    (header ? u"header+xml"_s : u"footer+xml"_s),
                w.finish(bytes));
    }
    return relationship(part, header ? u"header"_s : u"footer"_s, target);
}

int DocxWriter::noteId(int storyId)
{
    // Any story whose kind is not Footnote goes into the endnote list.
    QList<int> &notes = m_doc.storyKind(storyId) == StoryKind::Footnote ? m_footnotes : m_endnotes;
    qsizetype i = notes.indexOf(storyId);
    if (i < 0) {
        notes.append(storyId);
        i = notes.size() - 1;
    }
    // Ids follow first-reference order and start at 1, because notesPart uses -1 and 0 for the
    // separators. Example: footnote stories 7, 3, 7 get ids 1, 2, 1.
    return int(i) + 1;
}

int DocxWriter::commentId(int index)
{
    qsizetype i = m_comments.indexOf(index);
    if (i < 0) {
        m_comments.append(index);
        i = m_comments.size() - 1;
    }
    // Comment ids start at 0 in first-reference order. Each id is the comment's position in
    // m_comments, which is the order commentsPart writes them in.
    return int(i);
}

QByteArray DocxWriter::commentsPart(const QString &part)
{
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"w:comments"_s);
    DocxStoryWriter::writeNamespaces(w);
    // The size is read again on each pass, so a comment first referenced while an earlier comment
    // is being written is still written.
    for (qsizetype i = 0; i < m_comments.size(); ++i) {
        const Comment &c = m_doc.comments()[m_comments[i]];
        w.writeStartElement(u"w:comment"_s);
        w.writeAttribute(u"w:id"_s, QString::number(i));
        w.writeAttribute(u"w:author"_s, c.author);
        if (c.date.isValid())
            w.writeAttribute(u"w:date"_s, c.date.toUTC().toString(u"yyyy-MM-ddTHH:mm:ssZ"_s));
        if (!c.initials.isEmpty())
            w.writeAttribute(u"w:initials"_s, c.initials);
        // Comment stories are written with the comments part as their source, so their
        // relationships go into word/_rels/comments.xml.rels.
        DocxStoryWriter(*this, w, part, c.story).write();
        w.writeEndElement();
    }
    return w.finish(out);
}

QByteArray DocxWriter::notesPart(StoryKind kind, const QString &part)
{
    const bool footnote = kind == StoryKind::Footnote;
    const QString element = footnote ? u"w:footnote"_s : u"w:endnote"_s;
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(footnote ? u"w:footnotes"_s : u"w:endnotes"_s);
    DocxStoryWriter::writeNamespaces(w);
    // Word expects the separator lines as notes -1 and 0.
    for (const auto &[id, type] :
         {std::pair{u"-1"_s, u"separator"_s}, std::pair{u"0"_s, u"continuationSeparator"_s}}) {
        w.writeStartElement(element);
        w.writeAttribute(u"w:type"_s, type);
        w.writeAttribute(u"w:id"_s, id);
        w.writeStartElement(u"w:p"_s);
        w.writeStartElement(u"w:pPr"_s);
        // No space after, and single line spacing: with the auto rule, 240 means one line.
        w.writeEmptyElement(u"w:spacing"_s);
        w.writeAttribute(u"w:after"_s, u"0"_s);
        w.writeAttribute(u"w:line"_s, u"240"_s);
        w.writeAttribute(u"w:lineRule"_s, u"auto"_s);
        w.writeEndElement();
        w.writeStartElement(u"w:r"_s);
        // The run holds w:separator or w:continuationSeparator, named after the note's type.
        w.writeEmptyElement(u"w:"_s + type);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    const QList<int> &notes = footnote ? m_footnotes : m_endnotes;
    // Note ids are the list position plus 1, matching what noteId handed out while the stories
    // were written.
    for (qsizetype i = 0; i < notes.size(); ++i) {
        w.writeStartElement(element);
        w.writeAttribute(u"w:id"_s, QString::number(i + 1));
        DocxStoryWriter(*this, w, part, notes[i]).write();
        w.writeEndElement();
    }
    return w.finish(out);
}

void DocxWriter::addPart(const QString &name, const QString &contentType, const QByteArray &bytes)
{
    // Parts are kept in the order they were added, which is also their order in the zip after the
    // content types and .rels entries. Duplicate names are not checked.
    m_parts.append({name, contentType, bytes});
}

QByteArray DocxWriter::mainPart()
{
    QByteArray out;
    // Reserves about four bytes of output per character plus 4096 for markup. A story of 10,000
    // characters reserves 44,096 bytes.
    out.reserve(m_doc.mainStory()->characterCount() * 4 + 4096);
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"w:document"_s);
    DocxStoryWriter::writeNamespaces(w);
    const QColor page = m_doc.settings().pageColor;
    // w:background has to come before w:body. settingsPart adds w:displayBackgroundShape for the
    // same colour.
    if (page.isValid()) {
        w.writeEmptyElement(u"w:background"_s);
        w.writeAttribute(u"w:color"_s, DocxPropertiesWriter::color(page));
    }
    w.writeStartElement(u"w:body"_s);
    DocxStoryWriter story(*this, w, MainPart, MainStoryId);
    story.write();
    // The last section's properties close the body after the story.
    story.writeSection(m_doc.sectionProperties(m_doc.sectionCount() - 1));
    return w.finish(out);
}

QByteArray DocxWriter::settingsPart() const
{
    const DocumentSettings &s = m_doc.settings();
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"w:settings"_s);
    w.writeNamespace(u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s, u"w"_s);
    if (s.pageColor.isValid())
        w.writeEmptyElement(u"w:displayBackgroundShape"_s);
    const ProtectionSettings &p = s.protection;
    // Protection is written when it is enforced or has a type. Without an algorithm, only the edit
    // type and the enforcement flag are written.
    if (p.enforced || p.type != ProtectionType::None) {
        w.writeEmptyElement(u"w:documentProtection"_s);
        w.writeAttribute(u"w:edit"_s, p.type == ProtectionType::ReadOnly   ? u"readOnly"_s
                                      : p.type == ProtectionType::Comments ? u"comments"_s
                                      : p.type == ProtectionType::TrackedChanges
                                          ? u"trackedChanges"_s
                                      : p.type == ProtectionType::Forms ? u"forms"_s
                                                                        : u"none"_s);
        w.writeAttribute(u"w:enforcement"_s, p.enforced ? u"1"_s : u"0"_s);
        if (!p.algorithm.isEmpty()) {
            w.writeAttribute(u"w:algorithmName"_s, p.algorithm);
            // The hash and salt are written as base64 text.
            w.writeAttribute(u"w:hashValue"_s, QString::fromLatin1(p.hash.toBase64()));
            w.writeAttribute(u"w:saltValue"_s, QString::fromLatin1(p.salt.toBase64()));
            w.writeAttribute(u"w:spinCount"_s, QString::number(p.spinCount));
        }
    }
    w.writeEmptyElement(u"w:defaultTabStop"_s);
    w.writeAttribute(u"w:val"_s, QString::number(s.defaultTabStop));
    // The setting is on when the document asks for it or when any section has different odd and
    // even pages. A single section with differentOddEven is enough.
    bool evenAndOdd = s.evenAndOddHeaders;
    for (int i = 0; i < m_doc.sectionCount(); ++i)
        evenAndOdd = evenAndOdd || m_doc.sectionProperties(i).differentOddEven;
    if (evenAndOdd)
        w.writeEmptyElement(u"w:evenAndOddHeaders"_s);
    // Word numbers the notes itself, in these formats.
    const richedit::DocumentSettings defaults;
    for (const auto &[element, format, standard] :
         {std::tuple{u"w:footnotePr"_s, s.footnoteFormat, defaults.footnoteFormat},
          std::tuple{u"w:endnotePr"_s, s.endnoteFormat, defaults.endnoteFormat}}) {
        // Only formats that differ from a default-constructed DocumentSettings are written.
        if (format == standard)
            continue;
        w.writeStartElement(element);
        w.writeEmptyElement(u"w:numFmt"_s);
        w.writeAttribute(u"w:val"_s, DocxNumberingWriter::formatName(format));
        w.writeEndElement();
    }
    // Without it Word opens the file in compatibility mode.
    w.writeStartElement(u"w:compat"_s);
    if (s.addParagraphSpacing)
        w.writeEmptyElement(u"w:doNotUseHTMLParagraphAutoSpacing"_s);
    w.writeEmptyElement(u"w:compatSetting"_s);
    w.writeAttribute(u"w:name"_s, u"compatibilityMode"_s);
    w.writeAttribute(u"w:uri"_s, u"http://schemas.microsoft.com/office/word"_s);
    // compatibilityMode 15 is the newest mode.
    w.writeAttribute(u"w:val"_s, u"15"_s);
    w.writeEndElement();
    return w.finish(out);
}

QByteArray DocxWriter::corePart() const
{
    const DocumentProperties &p = m_doc.settings().properties;
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"cp:coreProperties"_s);
    w.writeNamespace(u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties"_s,
                     u"cp"_s);
    w.writeNamespace(u"http://purl.org/dc/elements/1.1/"_s, u"dc"_s);
    w.writeNamespace(u"http://purl.org/dc/terms/"_s, u"dcterms"_s);
    w.writeNamespace(u"http://www.w3.org/2001/XMLSchema-instance"_s, u"xsi"_s);
    const std::pair<QString, const QString *> texts[] = {
        {u"dc:title"_s, &p.title},
        {u"dc:subject"_s, &p.subject},
        {u"dc:creator"_s, &p.creator},
        {u"cp:keywords"_s, &p.keywords},
        {u"dc:description"_s, &p.description},
        {u"cp:lastModifiedBy"_s, &p.lastModifiedBy},
        {u"cp:revision"_s, &p.revision}};
    for (const auto &[name, value] : texts) {
        // Empty text properties are left out rather than written as empty elements.
        if (!value->isEmpty())
            w.writeTextElement(name, *value);
    }
    for (const auto &[name, value] : {std::pair{u"dcterms:created"_s, p.created},
                                      std::pair{u"dcterms:modified"_s, p.modified}}) {
        // Invalid dates are skipped. Valid ones are written in UTC in ISO form with the W3CDTF
        // type.
        if (!value.isValid())
            continue;
        w.writeStartElement(name);
        w.writeAttribute(u"xsi:type"_s, u"dcterms:W3CDTF"_s);
        w.writeCharacters(value.toUTC().toString(Qt::ISODate));
        w.writeEndElement();
    }
    return w.finish(out);
}

QByteArray DocxWriter::appPart() const
{
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"Properties"_s);
    w.writeDefaultNamespace(
        u"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"_s);
    // Names only the application, with no version or statistics.
    w.writeTextElement(u"Application"_s, u"Marlix Editor"_s);
    return w.finish(out);
}

QByteArray DocxWriter::relationshipsPart(const QList<Rel> &rels) const
{
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"Relationships"_s);
    w.writeDefaultNamespace(u"http://schemas.openxmlformats.org/package/2006/relationships"_s);
    for (const Rel &r : rels) {
        w.writeEmptyElement(u"Relationship"_s);
        w.writeAttribute(u"Id"_s, r.id);
        // Short types get the officeDocument relationships namespace, so "image" becomes
        // ".../2006/relationships/image". Types that already start with "http" are kept as they
        // are.
        w.writeAttribute(u"Type"_s, r.type.startsWith(u"http"_s)
                                        ? r.type
                                        : u"http://schemas.openxmlformats.org/officeDocument/2006/"
                                          "relationships/"_s +
                                              r.type);
        w.writeAttribute(u"Target"_s, r.target);
        if (r.external)
            w.writeAttribute(u"TargetMode"_s, u"External"_s);
    }
    return w.finish(out);
}

static QString mediaType(const QString &suffix)
{
    static const QHash<QString, QString> types = {
        {u"png"_s, u"image/png"_s},    {u"jpeg"_s, u"image/jpeg"_s}, {u"jpg"_s, u"image/jpeg"_s},
        {u"gif"_s, u"image/gif"_s},    {u"bmp"_s, u"image/bmp"_s},   {u"tif"_s, u"image/tiff"_s},
        {u"tiff"_s, u"image/tiff"_s},  {u"emf"_s, u"image/x-emf"_s}, {u"wmf"_s, u"image/x-wmf"_s},
        {u"svg"_s, u"image/svg+xml"_s}};
    // Unknown suffixes, including the "bin" fallback for images, are declared as
    // application/octet-stream.
    return types.value(suffix, u"application/octet-stream"_s);
}

QByteArray DocxWriter::contentTypesPart() const
{
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"Types"_s);
    w.writeDefaultNamespace(u"http://schemas.openxmlformats.org/package/2006/content-types"_s);
    // "rels" and "xml" are preset so that no part can add a second Default for either extension.
    QStringList defaults = {u"rels"_s, u"xml"_s};
    auto addDefault = [&](const QString &extension, const QString &type) {
        w.writeEmptyElement(u"Default"_s);
        w.writeAttribute(u"Extension"_s, extension);
        w.writeAttribute(u"ContentType"_s, type);
    };
    addDefault(u"rels"_s, u"application/vnd.openxmlformats-package.relationships+xml"_s);
    addDefault(u"xml"_s, u"application/xml"_s);
    for (const Part &p : m_parts) {
        // The text after the last dot: "word/media/image1.png" gives "png".
        const QString suffix = p.name.section(u'.', -1);
        // One Default per extension: two PNG images produce a single png entry.
        if (p.contentType.isEmpty() && !defaults.contains(suffix)) {
            defaults.append(suffix);
            addDefault(suffix, mediaType(suffix));
        }
    }
    // Parts with a content type each get an Override with a leading slash, such as
    // /word/document.xml.
    for (const Part &p : m_parts) {
        if (p.contentType.isEmpty())
            continue;
        w.writeEmptyElement(u"Override"_s);
        w.writeAttribute(u"PartName"_s, u'/' + p.name);
        w.writeAttribute(u"ContentType"_s, p.contentType);
    }
    return w.finish(out);
}

QByteArray DocxWriter::write()
{
    // Order matters here. Each later step may add parts or relationships that the content types
    // and .rels files built below must include.
    static const QString wml = u"application/vnd.openxmlformats-officedocument.wordprocessingml."_s;
    // The main part first: writing it adds headers, footers and media.
    addPart(MainPart, wml + u"document.main+xml"_s, mainPart());
    // The notes the body referred to; they may add pictures and links.
    if (!m_footnotes.isEmpty()) {
        addPart(u"word/footnotes.xml"_s, wml + u"footnotes+xml"_s,
                notesPart(StoryKind::Footnote, u"word/footnotes.xml"_s));
        relationship(MainPart, u"footnotes"_s, u"word/footnotes.xml"_s);
    }
    if (!m_endnotes.isEmpty()) {
        addPart(u"word/endnotes.xml"_s, wml + u"endnotes+xml"_s,
                notesPart(StoryKind::Endnote, u"word/endnotes.xml"_s));
        relationship(MainPart, u"endnotes"_s, u"word/endnotes.xml"_s);
    }
    if (!m_comments.isEmpty()) {
        addPart(u"word/comments.xml"_s, wml + u"comments+xml"_s,
                commentsPart(u"word/comments.xml"_s));
        relationship(MainPart, u"comments"_s, u"word/comments.xml"_s);
    }
    // The same style ids as the ones assigned in the constructor.
    addPart(u"word/styles.xml"_s, wml + u"styles+xml"_s,
            DocxStylesWriter::write(m_doc.styles(), m_styleIds));
    relationship(MainPart, u"styles"_s, u"word/styles.xml"_s);
    if (!m_doc.lists().abstracts().isEmpty()) {
        addPart(u"word/numbering.xml"_s, wml + u"numbering+xml"_s,
                DocxNumberingWriter::write(m_doc.lists(), [this](const QString &image) {
                    return imageRelationship(u"word/numbering.xml"_s, image);
                }));
        relationship(MainPart, u"numbering"_s, u"word/numbering.xml"_s);
    }
    addPart(u"word/settings.xml"_s, wml + u"settings+xml"_s, settingsPart());
    relationship(MainPart, u"settings"_s, u"word/settings.xml"_s);
    if (!m_doc.settings().theme.isEmpty()) {
        addPart(u"word/theme/theme1.xml"_s,
                u"application/vnd.openxmlformats-officedocument.theme+xml"_s,
                m_doc.settings().theme);
        relationship(MainPart, u"theme"_s, u"word/theme/theme1.xml"_s);
    }
    addPart(u"docProps/core.xml"_s, u"application/vnd.openxmlformats-package.core-properties+xml"_s,
            corePart());
    addPart(u"docProps/app.xml"_s,
            u"application/vnd.openxmlformats-officedocument.extended-properties+xml"_s, appPart());

    // The package's own relationships have fixed ids. Core properties need the full type URI,
    // because they are not in the officeDocument namespace.
    QList<Rel> package = {
        {u"rId1"_s, u"officeDocument"_s, MainPart, false},
        {u"rId2"_s,
         u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"_s,
         u"docProps/core.xml"_s, false},
        {u"rId3"_s, u"extended-properties"_s, u"docProps/app.xml"_s, false}};

    // Content types are built here, after the last addPart, because they are derived from m_parts.
    QList<Part> entries = {{u"[Content_Types].xml"_s, QString(), contentTypesPart()},
                           {u"_rels/.rels"_s, QString(), relationshipsPart(package)}};
    for (auto it = m_rels.cbegin(); it != m_rels.cend(); ++it) {
        // Targets inside the package are relative to the source part's folder.
        QList<Rel> rels = it.value();
        // Example: "word/media/image1.png" related from "word/document.xml" is written as
        // "media/image1.png", in word/_rels/document.xml.rels.
        const QString folder = folderOf(it.key());
        for (Rel &r : rels) {
            if (!r.external && r.target.startsWith(folder))
                r.target = r.target.mid(folder.size());
        }
        entries.append({folder + u"_rels/"_s + it.key().mid(folder.size()) + u".rels"_s, QString(),
                        relationshipsPart(rels)});
    }
    entries.append(m_parts);
    // A package with a part that does not parse would open nowhere (our own
    // reader included): such a save fails here instead of reporting success.
    for (const Part &p : std::as_const(entries)) {
        // Only .xml and .rels entries are parsed. Media, embeddings and other binary parts are
        // skipped.
        if (!p.name.endsWith(u".xml"_s) && !p.name.endsWith(u".rels"_s))
            continue;
        const QString why = xmlPartError(p.bytes);
        if (!why.isEmpty()) {
            m_error = QCoreApplication::translate("formats",
                                                  "the part %1 could not be written as XML (%2)")
                          .arg(p.name, why);
            // On a bad part, the save returns empty bytes, and m_error names the part and the
            // parser's reason.
            return QByteArray();
        }
    }
    ZipWriter zip;
    bool ok = true;
    // Adding stops at the first entry the zip writer refuses.
    for (qsizetype i = 0; ok && i < entries.size(); ++i)
        ok = zip.add(entries[i].name, entries[i].bytes);
    QByteArray bytes = ok ? zip.finish() : QByteArray();
    // An empty result from either add or finish takes its message from the zip writer.
    if (bytes.isEmpty())
        m_error = zip.errorString();
    return bytes;
}

} // namespace formats
