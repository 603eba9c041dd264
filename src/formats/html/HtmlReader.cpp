/*
 * Imports an HTML page into a RichEditDocument by letting QTextDocument parse it and then
 * rewriting the result into the model's own formats. Before parsing, the raw text passes through
 * boundNesting, boundSpans and markChanges, which cap element depth and column spans and turn
 * ins/del elements into titled spans Qt keeps. Parsing happens in a scratch document whose
 * resource loads go through loadResource, which accepts only data: URLs and regular files under
 * the page's folder. read() then copies the content into the main story and walks its tables and
 * paragraphs, converting pixels to twips, Qt lists to list instances, change marks to revisions
 * and pictures to stored images.
 */
#include "HtmlReader.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

// CSS pixels are 1/96 inch: 15 twips.
constexpr double TwipsPerPixel = 15.0;

// Qt's HTML import knows no change elements but keeps a span's title, as
// a tool tip: changes travel through it behind this private-use mark.
constexpr char16_t ChangeMark = u'\uE000';

namespace {

// The scratch document Qt parses the page into. Qt's own resource loading
// follows any path or file: URL (style sheets, backgrounds, pictures), so
// every load goes through HtmlReader::loadResource instead.
class SandboxedDocument : public QTextDocument
{
public:
    // An empty sourceFile lets only data: URLs load.
    explicit SandboxedDocument(const QString &sourceFile) : m_sourceFile(sourceFile) {}

protected:
    // Qt calls this for each style sheet, picture or other resource; an empty QVariant makes it
    // treat the resource as missing.
    QVariant loadResource(int, const QUrl &name) override
    {
        QByteArray bytes;
        if (HtmlReader::loadResource(m_sourceFile, name.toString(), &bytes))
            return bytes;
        return QVariant();
    }

private:
    QString m_sourceFile;
};

// The payload of a data: URL, or false.
bool decodeDataUrl(const QString &url, QByteArray *out)
{
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return false;
    const QString header = url.left(comma);
    // The payload is percent-decoded, and base64-decoded after that when the header ends in
    // ";base64": "data:,a%20b" gives the bytes "a b".
    const QByteArray payload = url.mid(comma + 1).toLatin1();
    *out = header.endsWith(u";base64"_s, Qt::CaseInsensitive)
               ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
               : QByteArray::fromPercentEncoding(payload);
    return true;
}

// Reads a regular file whole, at most `limit` bytes. Opened without
// blocking and checked on the open descriptor, so a pipe or device that
// replaced the file after the path was checked is refused too.
bool readRegularFile(const QString &path, qint64 limit, QByteArray *out)
{
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer; O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    // Type and size come from the open descriptor, so they describe the very file that is read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit;
    if (ok) {
        out->resize(qsizetype(st.st_size));
        qsizetype done = 0;
        // A short read goes on; an error or end of file stops the loop.
        while (done < out->size()) {
            const ssize_t n = ::read(fd, out->data() + done, size_t(out->size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        // Keeps only the bytes that arrived, so a file that shrank after fstat gives its shorter
        // content.
        out->truncate(done);
    }
    ::close(fd);
    return ok;
}

} // namespace

// Relative references resolve against the page's folder; both they and absolute ones must end,
// after links are resolved, inside that folder.
bool HtmlReader::loadResource(const QString &sourceFile, const QString &reference, QByteArray *out)
{
    out->clear();
    if (reference.startsWith(u"data:"_s, Qt::CaseInsensitive))
        return decodeDataUrl(reference, out);
    // A page read from no file has no folder to resolve against.
    if (sourceFile.isEmpty())
        return false;
    const QUrl url(reference);
    QString path;
    // A reference with no scheme is a path: "img/a.png" resolves under the folder, while
    // "../a.png" or "/tmp/a.png" resolves outside it and is refused below.
    if (url.scheme().isEmpty())
        path = url.path();
    else if (url.isLocalFile() && url.host().isEmpty())
        path = url.toLocalFile();
    else
        return false; // the network, or a scheme we do not read
    if (path.isEmpty())
        return false;
    // canonicalPath() is empty when the folder does not exist.
    const QDir folder = QFileInfo(sourceFile).absoluteDir();
    QString root = folder.canonicalPath();
    if (root.isEmpty())
        return false;
    // The slash keeps sibling folders out: with root "/docs/", "/docs2/a.png" does not match.
    if (!root.endsWith(u'/'))
        root += u'/';
    // Symbolic links resolved: the file itself must lie under the folder.
    const QString real =
        QFileInfo(QDir::cleanPath(folder.absoluteFilePath(path))).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist.
    if (real.isEmpty() || !real.startsWith(root))
        return false;
    // A directory, pipe or device at that path is refused by readRegularFile.
    return readRegularFile(real, MaxResourceSize, out);
}

// Cuts each start tag that would open an element beyond maxDepth, with its matching end tag, and
// keeps the text between them, so the parser never sees deeper nesting. The tag scan tracks open
// elements, implied closes and raw-text content only.
QString HtmlReader::boundNesting(const QString &html, int maxDepth)
{
    // Void elements never open, so they never count toward the depth.
    static const QSet<QString> voids = {
        u"area"_s,  u"base"_s,  u"br"_s,       u"col"_s,   u"embed"_s,  u"hr"_s,
        u"img"_s,   u"input"_s, u"link"_s,     u"meta"_s,  u"param"_s,  u"source"_s,
        u"track"_s, u"wbr"_s,   u"basefont"_s, u"frame"_s, u"isindex"_s};
    // The content of these elements is skipped, so tags written inside a script or style are not
    // counted.
    static const QSet<QString> rawText = {u"script"_s, u"style"_s, u"textarea"_s, u"title"_s,
                                          u"xmp"_s};
    // An element of these ends an open one of its kind inside the same
    // container, as HTML parsers do: <li> after <li>, <td> after <td>.
    auto container = [](const QString &name) -> QStringList {
        if (name == u"li")
            return {u"ul"_s, u"ol"_s};
        if (name == u"td" || name == u"th")
            return {u"tr"_s, u"table"_s};
        if (name == u"tr")
            return {u"table"_s, u"tbody"_s, u"thead"_s, u"tfoot"_s};
        if (name == u"dt" || name == u"dd")
            return {u"dl"_s};
        if (name == u"option")
            return {u"select"_s};
        return {};
    };
    // td and th close each other, as do dt and dd.
    auto sameKind = [](const QString &a, const QString &b) {
        const bool cellA = a == u"td" || a == u"th";
        const bool cellB = b == u"td" || b == u"th";
        const bool termA = a == u"dt" || a == u"dd";
        const bool termB = b == u"dt" || b == u"dd";
        return a == b || (cellA && cellB) || (termA && termB);
    };

    QStringList open;    // open elements, outermost first
    QStringList dropped; // start tags left out, innermost last
    QString out;
    qsizetype done = 0;
    const qsizetype n = html.size();
    qsizetype i = 0;
    // A '<' as the last character ends the scan.
    while ((i = html.indexOf(u'<', i)) >= 0 && i + 1 < n) {
        // A comment runs to its "-->", or to the end of the text when there is none.
        if (QStringView(html).mid(i, 4) == u"<!--") {
            const qsizetype close = html.indexOf(u"-->"_s, i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        const bool end = html[i + 1] == u'/';
        // Doctypes and processing instructions open nothing.
        if (html[i + 1] == u'!' || html[i + 1] == u'?') {
            const qsizetype close = html.indexOf(u'>', i);
            i = close < 0 ? n : close + 1;
            continue;
        }
        qsizetype p = i + 1 + (end ? 1 : 0);
        const qsizetype nameStart = p;
        while (p < n && (html[p].isLetterOrNumber() || html[p] == u'-' || html[p] == u':'))
            ++p;
        // "<3" or "< b" is text; the scan moves one character on.
        if (p == nameStart || !html[nameStart].isLetter()) {
            ++i; // a '<' in the text
            continue;
        }
        const QString name = html.mid(nameStart, p - nameStart).toLower();
        QChar quote;
        // A '>' inside a quoted value does not end the tag: <a title="x>y"> ends at its second
        // '>'.
        while (p < n && (html[p] != u'>' || !quote.isNull())) {
            if (quote.isNull() && (html[p] == u'"' || html[p] == u'\''))
                quote = html[p];
            else if (html[p] == quote)
                quote = QChar();
            ++p;
        }
        if (p >= n)
            break; // an unfinished tag: the rest is what it is
        const qsizetype tagEnd = p + 1;
        bool keep = true;
        qsizetype next = tagEnd;
        if (!end) {
            const QStringList within = container(name);
            // With open [ul, li, b], a new li passes b, which is not in ul or ol, and closes the
            // li, leaving [ul]. A p looks only at the innermost open element and closes it only if
            // it is a p.
            if (!within.isEmpty() || name == u"p") {
                for (qsizetype k = open.size() - 1; k >= 0; --k) {
                    if (sameKind(open[k], name)) {
                        open.resize(k);
                        break;
                    }
                    if (name == u"p" || within.contains(open[k]))
                        break;
                }
            }
            // The character before '>' marks "<br/>" style tags.
            const bool selfClosing = html[p - 1] == u'/';
            if (voids.contains(name) || selfClosing) {
                // nothing opens
            } else if (open.size() >= maxDepth) {
                // The name is remembered so that its end tag is cut as well.
                keep = false;
                dropped.append(name);
            } else {
                open.append(name);
            }
            if (rawText.contains(name)) {
                // Its content is no markup: go on at its end tag.
                const qsizetype close = html.indexOf(u"</"_s + name, tagEnd, Qt::CaseInsensitive);
                // The scan resumes at the end tag, found ignoring case, so it is handled normally
                // and closes the element.
                next = close < 0 ? n : close;
            }
        } else if (!dropped.isEmpty() && dropped.last() == name) {
            // Only the innermost cut name is matched, so cut end tags pair with cut start tags
            // last in, first out.
            dropped.removeLast();
            keep = false;
        } else {
            // An end tag closes its latest open namesake and everything inside it; one with no
            // open namesake changes nothing.
            const qsizetype k = open.lastIndexOf(name);
            if (k >= 0)
                open.resize(k);
        }
        // The text since the last cut is copied and the tag itself left out.
        if (!keep) {
            out += QStringView(html).mid(done, i - done);
            done = tagEnd;
        }
        i = next;
    }
    // done stays 0 only when no tag was cut.
    if (done == 0)
        return html;
    out += QStringView(html).mid(done);
    return out;
}

// Rewrites colspan values so the cells of one row span at most MaxSpannedColumns columns together,
// keeping a column count for each open table on a stack.
QString HtmlReader::boundSpans(const QString &html)
{
    // The value may be double-quoted, single-quoted or bare.
    static const QRegularExpression colspan(uR"(\bcolspan\s*=\s*("[^"]*"|'[^']*'|[^\s>]*))"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reference(uR"(&#(x?)([0-9a-f]{1,8});?)"_s,
                                              QRegularExpression::CaseInsensitiveOption);
    // The number Qt reads from an attribute value, character references
    // decoded as it decodes them.
    auto number = [](QString value, bool *ok) {
        // Quotes are stripped, then numeric references decoded: "&#49;&#48;" reads as 10, while a
        // reference above 0x7F becomes 'x' and makes the number unreadable.
        if (value.startsWith(u'"') || value.startsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        QString decoded;
        qsizetype done = 0;
        for (auto it = reference.globalMatch(value); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            decoded += QStringView(value).mid(done, m.capturedStart() - done);
            const uint code = m.captured(2).toUInt(nullptr, m.captured(1).isEmpty() ? 10 : 16);
            decoded += code < 0x80 ? QChar(char16_t(code)) : QChar(u'x');
            done = m.capturedEnd();
        }
        decoded += QStringView(value).mid(done);
        // Surrounding spaces are ignored; any other text leaves ok false.
        return decoded.trimmed().toLongLong(ok);
    };

    QList<int> columns; // columns taken in the current row of each open table
    QString out;
    qsizetype done = 0;
    const qsizetype n = html.size();
    qsizetype close = -1; // the first '>' at or after the current '<'
    // A scan by hand, not a pattern: each '<' looks no further than the
    // next '>', so unfinished tags cost no time with the square of their number.
    for (qsizetype i = html.indexOf(u'<'); i >= 0; i = html.indexOf(u'<', i + 1)) {
        // A tag left open at the end still reaches Qt, which reads its
        // attributes to the end of the text.
        if (close < i && (close = html.indexOf(u'>', i)) < 0)
            close = n;
        // close is recomputed only once i passes it, so many '<' before one '>' share a single
        // search.
        const bool end = i + 1 < n && html[i + 1] == u'/';
        const qsizetype nameStart = i + (end ? 2 : 1);
        qsizetype p = nameStart;
        while (p < close && html[p].isLetter())
            ++p;
        // A name followed by anything but a space, '/' or the tag end is none of the four: "<td1>"
        // is skipped.
        if (p < close && !html[p].isSpace() && html[p] != u'/')
            continue;
        const QString name = html.mid(nameStart, p - nameStart).toLower();
        if (name != u"table" && name != u"tr" && name != u"td" && name != u"th")
            continue;
        // attributes run to close, which is the end of the text for a tag never closed.
        const QString attributes = html.mid(p, close - p);
        const qsizetype attributesStart = p;
        // The next '<' is sought after this tag's '>'.
        i = close;
        // A nested table pushes its own count and pops it at its end tag, so the outer row's count
        // resumes.
        if (name == u"table") {
            if (end && !columns.isEmpty())
                columns.removeLast();
            else if (!end)
                columns.append(0);
            continue;
        }
        if (end)
            continue;
        // A row or cell outside any table gets a count of its own.
        if (columns.isEmpty())
            columns.append(0); // a row or cell outside a table makes one
        // Each row starts counting from zero.
        if (name == u"tr") {
            columns.last() = 0;
            continue;
        }
        const QRegularExpressionMatch span = colspan.match(attributes);
        bool ok = false;
        // A cell without colspan takes one column; an unreadable value also counts as one and is
        // left as written.
        const qint64 wanted = span.hasMatch() ? number(span.captured(1), &ok) : 1;
        const int room = qMax(1, MaxSpannedColumns - columns.last());
        // Zero, negative or too-large spans are clamped: colspan="0" becomes "1", and a span past
        // the room left becomes that room, at least 1.
        const int taken = ok ? int(qBound<qint64>(1, wanted, qint64(room))) : 1;
        columns.last() += taken;
        if (!ok || wanted == taken)
            continue;
        // Only the value is replaced, always double-quoted: colspan=999 becomes colspan="N" with N
        // the room left.
        const qsizetype at = attributesStart + span.capturedStart(1);
        out += QStringView(html).mid(done, at - done);
        out += u'"' + QString::number(taken) + u'"';
        done = at + span.capturedLength(1);
    }
    // done stays 0 only when no value was rewritten.
    if (done == 0)
        return html;
    out += QStringView(html).mid(done);
    return out;
}

HtmlReader::HtmlReader(RichEditDocument *document, const QString &sourceFile)
    : m_doc(document), m_sourceFile(sourceFile)
{
}

void HtmlReader::read(const QString &html)
{
    // The document is emptied before anything is parsed.
    m_doc->clear();
    SandboxedDocument parsed(m_sourceFile);
    // Nesting is bounded first; markChanges then replaces ins/del tags one for one, so the bounded
    // depth still holds.
    parsed.setHtml(markChanges(boundSpans(boundNesting(html))));
    // Done in the scratch document, so the dropped paragraphs never reach the story.
    dropParagraphsAfterTables(&parsed);
    DocumentSettings settings = m_doc->settings();
    // The title is read before the scratch document goes out of scope.
    settings.properties.title = parsed.metaInformation(QTextDocument::DocumentTitle);
    QTextDocument *story = m_doc->mainStory();
    // The import records no undo steps; recording resumes once conversion is done.
    story->setUndoRedoEnabled(false);
    QTextCursor c(story);
    c.insertFragment(QTextDocumentFragment(&parsed));
    // The story's own empty paragraph stays after what came in.
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // Only top-level tables here; convertTable handles nested ones itself.
    for (QTextFrame *frame : story->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            convertTable(table);
    }
    // Every paragraph, including those in table cells, is converted.
    for (QTextBlock b = story->begin(); b.isValid(); b = b.next())
        convertBlock(b);
    story->setUndoRedoEnabled(true);
    // The settings carry the page title; the reset notice follows once the content and settings
    // are both in place.
    m_doc->applySettings(settings);
    m_doc->notifyReset();
}

// Turns each <ins>/<del> tag into a span whose title holds four ChangeMark-led fields: empty,
// kind, title value and datetime value. <del title="x"> becomes <span title="MdelMxM">, with M the
// mark; end tags become </span>.
QString HtmlReader::markChanges(const QString &html)
{
    static const QRegularExpression tag(uR"(<(/?)(ins|del)(\s[^>]*)?>)"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression title(uR"(\btitle\s*=\s*("[^"]*"|'[^']*'))"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression datetime(uR"(\bdatetime\s*=\s*("[^"]*"|'[^']*'))"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    auto value = [](const QRegularExpression &attribute, const QString &attributes) {
        const QString quoted = attribute.match(attributes).captured(1);
        // A missing attribute gives an empty field.
        return quoted.size() >= 2 ? quoted.mid(1, quoted.size() - 2) : QString();
    };
    QString out;
    out.reserve(html.size());
    qsizetype done = 0;
    // Only up to the last '>': past it no tag ends, and a start of one
    // there would make the pattern look to the end for each such start.
    const QString tags = html.left(html.lastIndexOf(u'>') + 1);
    // With no '>' at all, lastIndexOf gives -1 and tags is empty, so nothing is matched.
    for (auto it = tag.globalMatch(tags); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(done, m.capturedStart() - done);
        done = m.capturedEnd();
        // An end tag gets a plain </span>, whatever its name.
        if (!m.captured(1).isEmpty()) {
            out += u"</span>"_s;
            continue;
        }
        // Only single-quoted values can hold '"', which is escaped so the title stays one
        // attribute.
        const QString attributes = m.captured(3);
        // The attribute values stay escaped as they came.
        out += u"<span title=\""_s + QChar(ChangeMark) + m.captured(2).toLower() +
               QChar(ChangeMark) + value(title, attributes).replace(u'"', u"&quot;"_s) +
               QChar(ChangeMark) + value(datetime, attributes).replace(u'"', u"&quot;"_s) +
               u"\">"_s;
    }
    out += QStringView(html).mid(done);
    return out;
}

void HtmlReader::dropParagraphsAfterTables(QTextDocument *parsed)
{
    // Qt puts an empty paragraph after every table and then the page's
    // next paragraph after that one; the page meant only its own.
    for (QTextFrame *frame : parsed->rootFrame()->childFrames()) {
        // Only top-level tables are looked at.
        if (!qobject_cast<QTextTable *>(frame))
            continue;
        // The paragraph right after the table's last position is the one Qt added.
        const QTextBlock empty = parsed->findBlock(frame->lastPosition() + 1);
        const QTextBlock next = empty.next();
        // Skipped when that paragraph holds text, nothing follows it, or another table follows.
        if (empty.length() != 1 || !next.isValid() || QTextCursor(next).currentTable())
            continue;
        const QTextBlockFormat format = next.blockFormat();
        const QTextCharFormat chars = next.charFormat();
        // Deleting the separator joins the two, and the joined paragraph keeps the empty one's
        // formats, so next's are set back after.
        QTextCursor c(empty);
        c.setPosition(next.position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.setBlockFormat(format);
        c.setBlockCharFormat(chars);
    }
}

static NumberFormat numberFormat(QTextListFormat::Style style)
{
    // Any other style, such as disc, circle or square, becomes a bullet.
    switch (style) {
    case QTextListFormat::ListDecimal:
        return NumberFormat::Decimal;
    case QTextListFormat::ListLowerAlpha:
        return NumberFormat::LowerLetter;
    case QTextListFormat::ListUpperAlpha:
        return NumberFormat::UpperLetter;
    case QTextListFormat::ListLowerRoman:
        return NumberFormat::LowerRoman;
    case QTextListFormat::ListUpperRoman:
        return NumberFormat::UpperRoman;
    default:
        return NumberFormat::Bullet;
    }
}

int HtmlReader::listInstance(QTextList *list)
{
    // Every paragraph of one Qt list gets the same instance.
    auto it = m_lists.constFind(list);
    if (it != m_lists.cend())
        return *it;
    // A nested Qt list is a deeper level of the list around it.
    if (list->format().indent() > 1 && m_lastInstance > 0) {
        // m_lastInstance is the instance of the previous paragraph, set by convertBlock, so a
        // nested list continues the item list it follows.
        m_lists.insert(list, m_lastInstance);
        return m_lastInstance;
    }
    // A top-level list, or a nested one after a paragraph outside any list, starts a new instance.
    const int id = m_doc->lists().createList(numberFormat(list->format().style()));
    m_lists.insert(list, id);
    return id;
}

QTextCharFormat HtmlReader::convertChar(const QTextCharFormat &in, const QTextCharFormat &base)
{
    // Starts from the paragraph style's character format; only properties the page set override
    // it.
    QTextCharFormat f = base;
    // Only what the page stated: Qt's own defaults for links and headings
    // are not the document's formatting.
    static const int copied[] = {QTextFormat::FontFamilies,
                                 QTextFormat::FontPointSize,
                                 QTextFormat::FontWeight,
                                 QTextFormat::FontItalic,
                                 QTextFormat::TextUnderlineStyle,
                                 QTextFormat::FontStrikeOut,
                                 QTextFormat::ForegroundBrush,
                                 QTextFormat::BackgroundBrush,
                                 QTextFormat::TextVerticalAlignment,
                                 QTextFormat::FontCapitalization,
                                 QTextFormat::IsAnchor,
                                 QTextFormat::AnchorHref};
    // Only properties present in the source are copied.
    for (int p : copied) {
        if (in.hasProperty(p))
            f.setProperty(p, in.property(p));
    }
    // Set through its setter, since it sits beside TextUnderlineStyle.
    if (in.hasProperty(QTextFormat::FontUnderline))
        f.setFontUnderline(in.fontUnderline());
    const QString tip = in.toolTip();
    // Equal tips share one revision, so every span of one change maps to a single revision.
    if (tip.startsWith(QChar(ChangeMark))) {
        auto it = m_revisions.constFind(tip);
        if (it == m_revisions.cend()) {
            // After the leading mark come kind, author and date; value() gives empty for a missing
            // part.
            const QStringList parts = tip.mid(1).split(QChar(ChangeMark));
            Revision r;
            // Any kind other than "del" is an insertion.
            r.kind =
                parts.value(0) == u"del"_s ? Revision::Kind::Deletion : Revision::Kind::Insertion;
            r.author = parts.value(1);
            // A date that is not ISO text leaves the date invalid.
            r.date = QDateTime::fromString(parts.value(2), Qt::ISODate);
            it = m_revisions.insert(tip, m_doc->addRevision(r));
        }
        f.setProperty(ModelProperty::Revision, *it);
    }
    if (!in.isImageFormat())
        return f;
    const QTextImageFormat image = in.toImageFormat();
    const QString source = image.name();
    // A source whose bytes load but hold no known picture format is cached with an empty id and
    // not tried again.
    QString id = m_images.value(source);
    QByteArray bytes;
    if (id.isEmpty() && !m_images.contains(source) && loadResource(m_sourceFile, source, &bytes)) {
        // A picture inline or in a file beside the page: kept when it is one.
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // The format is read from the bytes, not the name; it is empty when Qt knows no such
        // picture.
        const QString suffix = QString::fromLatin1(reader.format()).toLower();
        if (!suffix.isEmpty())
            id = m_doc->images().add(bytes, suffix);
        m_images.insert(source, id);
    }
    // The plain character format is returned, and convertBlock then removes the piece.
    if (id.isEmpty())
        return f; // a picture we may not or cannot read
    QTextImageFormat out;
    out.merge(f);
    out.setObjectType(QTextFormat::ImageObject);
    out.setName(id);
    out.setProperty(ModelProperty::ImageId, id);
    const QSize natural = m_doc->images().pixelSize(id);
    // A missing size falls back to the picture's own: 100 pixels become 1500 twips.
    out.setWidth((image.width() > 0 ? image.width() : natural.width()) * TwipsPerPixel);
    out.setHeight((image.height() > 0 ? image.height() : natural.height()) * TwipsPerPixel);
    return out;
}

void HtmlReader::convertBlock(const QTextBlock &block)
{
    const QTextBlockFormat in = block.blockFormat();
    QString style = StyleSheet::normalStyleName();
    // Heading levels 1 to 6 choose a heading style; everything else the normal style.
    if (in.headingLevel() >= 1 && in.headingLevel() <= 6)
        style = StyleSheet::headingStyleName(in.headingLevel());
    QTextBlockFormat f = m_doc->styles().resolvedBlockFormat(style);
    f.setProperty(ModelProperty::ParagraphStyle, style);
    // Page margins come in pixels: 10 pixels become 150 twips.
    f.setTopMargin(in.topMargin() * TwipsPerPixel);
    f.setBottomMargin(in.bottomMargin() * TwipsPerPixel);
    f.setLeftMargin(in.leftMargin() * TwipsPerPixel);
    f.setRightMargin(in.rightMargin() * TwipsPerPixel);
    f.setTextIndent(in.textIndent() * TwipsPerPixel);
    if (in.hasProperty(QTextFormat::BlockAlignment))
        f.setAlignment(in.alignment());
    if (in.hasProperty(QTextFormat::BackgroundBrush))
        f.setBackground(in.background());
    if (in.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    switch (in.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        f.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
        // Qt keeps proportional height in percent: 150 becomes a multiple of 1.5.
        f.setProperty(ModelProperty::LineSpacingValue, in.lineHeight() / 100.0);
        break;
    case QTextBlockFormat::FixedHeight:
    case QTextBlockFormat::MinimumHeight:
        f.setProperty(ModelProperty::LineSpacingRule,
                      int(in.lineHeightType() == QTextBlockFormat::FixedHeight
                              ? LineSpacing::Exactly
                              : LineSpacing::AtLeast));
        // Fixed and minimum heights are pixels, converted like the margins.
        f.setProperty(ModelProperty::LineSpacingValue, in.lineHeight() * TwipsPerPixel);
        break;
    default:
        break;
    }
    QTextCursor c(block);
    if (QTextList *list = block.textList()) {
        const int instance = listInstance(list);
        m_lastInstance = instance;
        // Indent 1 is level 0; deeper indents are clamped to the last level.
        const int level = qBound(0, list->format().indent() - 1, ListTable::LevelCount - 1);
        // The paragraph leaves the Qt list, so only the model's list properties mark it.
        list->remove(block);
        f.setProperty(ModelProperty::ListInstance, instance);
        f.setProperty(ModelProperty::ListLevel, level);
        const ListLevel l = m_doc->lists().level(instance, level);
        // The list level's indent replaces the margins the page gave.
        f.setLeftMargin(l.indent);
        f.setTextIndent(-l.hanging);
    } else {
        // A paragraph outside a list ends the chain nested lists attach to.
        m_lastInstance = 0;
    }
    const QTextCharFormat base = m_doc->styles().resolvedCharFormat(style);
    c.setBlockFormat(f);
    // The first paragraph of a table cell carries the cell's format (its
    // spans and borders) as its paragraph character format.
    const QTextTable *table = c.currentTable();
    // A cell's first paragraph keeps its character format, since that holds the cell's format.
    if (!table || table->cellAt(block.position()).firstPosition() != block.position())
        c.setBlockCharFormat(base);
    // Collected first: setting formats merges fragments under the iterator.
    struct Piece
    {
        int position, length;
        QTextCharFormat format;
    };
    // Positions are taken before any format changes.
    QList<Piece> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        pieces.append(
            {it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
    QList<Piece> unread;
    for (const Piece &piece : std::as_const(pieces)) {
        QTextCursor range(c);
        range.setPosition(piece.position);
        range.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        const QTextCharFormat converted = convertChar(piece.format, base);
        range.setCharFormat(converted);
        // A picture whose id stayed empty is removed below.
        if (piece.format.isImageFormat() &&
            converted.stringProperty(ModelProperty::ImageId).isEmpty())
            unread.append(piece);
    }
    // A picture that may not or cannot be read leaves no placeholder.
    for (qsizetype i = unread.size() - 1; i >= 0; --i) {
        // Removed back to front, so the positions of earlier pieces stay valid.
        QTextCursor range(c);
        range.setPosition(unread[i].position);
        range.setPosition(unread[i].position + unread[i].length, QTextCursor::KeepAnchor);
        range.removeSelectedText();
    }
}

void HtmlReader::convertTable(QTextTable *table)
{
    QTextTableFormat tf = table->format();
    // The model keeps borders and padding on the cells, in twips.
    const double padding = qMax<qreal>(0, tf.cellPadding());
    // Table border and padding become each cell's default before they are cleared on the table.
    const double border = tf.border();
    QList<QTextLength> widths = tf.columnWidthConstraints();
    for (QTextLength &l : widths) {
        if (l.type() == QTextLength::FixedLength)
            l = QTextLength(QTextLength::FixedLength, l.rawValue() * TwipsPerPixel);
    }
    tf.setColumnWidthConstraints(widths);
    // Only fixed widths are pixels; percentage widths keep their value.
    if (tf.width().type() == QTextLength::FixedLength)
        tf.setWidth(QTextLength(QTextLength::FixedLength, tf.width().rawValue() * TwipsPerPixel));
    // Cleared on the table, since the cells now carry border and padding.
    tf.setBorder(0);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setMargin(0);
    tf.setProperty(ModelProperty::TableAutoFit, int(TableAutoFit::Contents));
    // A background picture is a path Qt would open while painting.
    tf.clearProperty(QTextFormat::BackgroundImageUrl);
    // Written back before the cells are read.
    table->setFormat(tf);
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            // A spanned cell is formatted once, at its top-left position.
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            // A cell's own value wins over the table's; either is converted: a 1-pixel border
            // becomes 15 twips.
            auto edge = [&](int property, qreal fallback) {
                f.setProperty(property,
                              (f.hasProperty(property) ? f.doubleProperty(property) : fallback) *
                                  TwipsPerPixel);
            };
            edge(QTextFormat::TableCellTopBorder, border);
            edge(QTextFormat::TableCellLeftBorder, border);
            edge(QTextFormat::TableCellBottomBorder, border);
            edge(QTextFormat::TableCellRightBorder, border);
            edge(QTextFormat::TableCellTopPadding, padding);
            edge(QTextFormat::TableCellLeftPadding, padding);
            edge(QTextFormat::TableCellBottomPadding, padding);
            edge(QTextFormat::TableCellRightPadding, padding);
            f.clearProperty(QTextFormat::BackgroundImageUrl);
            cell.setFormat(f);
        }
    }
    // Tables inside cells are converted the same way.
    for (QTextFrame *frame : table->childFrames()) {
        if (auto *inner = qobject_cast<QTextTable *>(frame))
            convertTable(inner);
    }
}

} // namespace formats
