/*
 * Turns an XML part into tokens read from one UTF-16 copy of it, and offers a walk over elements
 * built on those tokens. The constructor decodes the bytes once. read() looks at the character at
 * m_at and hands off to characters(), startTag(), endTag() or markup(), which advance m_at and
 * return a token, with Nothing meaning read on. m_open and m_depth track the open elements, and a
 * self-closing tag yields its start now and a synthetic end on the next read(). nextChild(),
 * text() and skip() share m_pending and the depth, and errors go through fail(), which keeps the
 * first one and ends the scan.
 */
#include "XmlScanner.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <cmath>

namespace formats {

// Messages are translated in the "formats" context.
static QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

namespace {

// Only the four XML white space characters count; other Unicode spaces are content.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
}

// Characters that end a name; the rest of a name is taken as it comes.
bool endsName(QChar c)
{
    // Names are not checked against XML's name characters: anything up to one of these ends the
    // name, and qualifiedName() checks only the first character.
    switch (c.unicode()) {
    case u' ':
    case u'\n':
    case u'\t':
    case u'\r':
    case u'/':
    case u'>':
    case u'=':
    case u'<':
    case u'"':
    case u'\'':
    case u'&':
    case u';':
        return true;
    default:
        return false;
    }
}

// Drops everything up to the last colon, so "w:p" gives "p" and a name without a colon comes back
// whole; this is how differently prefixed namespaces read the same.
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

// The part as UTF-16: from its byte order mark, else from the encoding its
// declaration names, else UTF-8.
QString decodePart(const QByteArray &bytes, QString *error)
{
    // A UTF-8 byte order mark is dropped and wins over any declared encoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    const bool littleBom = bytes.startsWith("\xFF\xFE");
    const bool bigBom = bytes.startsWith("\xFE\xFF");
    // Without a mark, UTF-16 is recognised by a first '<' paired with a zero byte: "<\0" means
    // little-endian, "\0<" big-endian.
    const bool little = littleBom || bytes.startsWith(QByteArrayView("<\0", 2));
    const bool big = bigBom || bytes.startsWith(QByteArrayView("\0<", 2));
    if (little || big) {
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // Only a real two-byte mark is cut off; when detection came from the zero byte, the '<' is
        // kept.
        return decoder(bytes.sliced(littleBom || bigBom ? 2 : 0));
    }
    if (bytes.startsWith("<?xml")) {
        // Only the text before "?>" is searched; with no "?>" indexOf gives -1, clamped to 0, so
        // the declaration is empty and no encoding is found.
        const QByteArray declaration = bytes.left(std::max<qsizetype>(0, bytes.indexOf("?>")));
        const qsizetype at = declaration.indexOf("encoding");
        if (at >= 0) {
            const qsizetype open = declaration.indexOf('"', at) >= 0
                                       ? declaration.indexOf('"', at)
                                       : declaration.indexOf('\'', at);
            // The value ends at the next quote of the same kind as the opening one; an unclosed
            // value yields an empty name and the part falls back to UTF-8.
            const qsizetype close =
                open < 0 ? -1 : declaration.indexOf(declaration[open], open + 1);
            const QByteArray name =
                close < 0 ? QByteArray() : declaration.mid(open + 1, close - open - 1);
            if (!name.isEmpty() && name.compare("utf-8", Qt::CaseInsensitive) != 0 &&
                name.compare("utf8", Qt::CaseInsensitive) != 0) {
                // Any other encoding Qt knows by name decodes the whole part, declaration
                // included; an unknown one leaves an error and an empty string.
                QStringDecoder decoder(name.constData());
                if (!decoder.isValid()) {
                    *error = tr("the encoding %1 is not supported").arg(QString::fromLatin1(name));
                    return QString();
                }
                return decoder(bytes);
            }
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace

XmlScanner::XmlScanner(const QByteArray &bytes)
{
    QString error;
    m_data = decodePart(bytes, &error);
    // Names, and text and values that needed no decoding, are handed out as slices of this view,
    // so they last only as long as the scanner.
    m_view = m_data;
    if (!error.isEmpty())
        fail(error, 0);
}

XmlScanner::Token XmlScanner::fail(const QString &message, qsizetype at)
{
    // Only the first error is kept; later calls just stop the scan again.
    if (m_error.isEmpty()) {
        m_error = message;
        m_errorAt = at;
    }
    // Moving to the end stops read()'s loop, and clearing m_closesItself keeps read() from
    // emitting a synthetic end; returning End lets callers write return fail(...).
    m_at = m_view.size();
    m_closesItself = false;
    return Token::End;
}

QString XmlScanner::errorString() const
{
    const QStringView before = view(0, std::min(m_errorAt, m_view.size()));
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return tr("line %1, column %2: %3")
        .arg(before.count(u'\n') + 1)
        .arg(before.size() - lineStart + 1)
        .arg(m_error);
}

void XmlScanner::skipSpace()
{
    while (m_at < m_view.size() && isSpace(m_view[m_at]))
        ++m_at;
}

QStringView XmlScanner::qualifiedName()
{
    const qsizetype start = m_at;
    while (m_at < m_view.size() && !endsName(m_view[m_at]))
        ++m_at;
    const QChar first = start < m_view.size() ? m_view[start] : QChar();
    // An empty name, or one starting with a digit, '-' or '.', fails at its start, even though
    // m_at has already moved past what was read.
    if (m_at == start || first.isDigit() || first == u'-' || first == u'.') {
        fail(tr("Invalid name."), start);
        return {};
    }
    return view(start, m_at);
}

QString XmlScanner::decode(QStringView raw, bool attribute)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'&') {
            // The position in the part, used for error messages, relies on raw being a slice of
            // m_view.
            const qsizetype at = raw.data() - m_view.data() + i;
            // Everything up to the next ';' is taken as the entity name, so "&a b;" is reported as
            // the undeclared entity "a b".
            const qsizetype semicolon = raw.indexOf(u';', i);
            if (semicolon < 0) {
                fail(tr("Unterminated entity reference."), at);
                return QString();
            }
            const QStringView entity = raw.sliced(i + 1, semicolon - i - 1);
            i = semicolon;
            if (entity == u"amp") {
                out += u'&';
            } else if (entity == u"lt") {
                out += u'<';
            } else if (entity == u"gt") {
                out += u'>';
            } else if (entity == u"quot") {
                out += u'"';
            } else if (entity == u"apos") {
                out += u'\'';
            } else if (entity.startsWith(u'#')) {
                // "&#65;" and "&#x41;" both give 'A'; an empty or non-numeric number makes toUInt
                // fail.
                const bool hex = entity.startsWith(u"#x");
                bool ok = false;
                const uint code = entity.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
                // Only XML characters may be referenced: no controls but tab, LF and CR, no
                // surrogates, and not U+FFFE or U+FFFF.
                const bool allowed =
                    code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                    (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
                if (!ok || !allowed) {
                    fail(tr("Invalid character reference."), at);
                    return QString();
                }
                // Code points above U+FFFF become a surrogate pair.
                out += QStringView(QChar::fromUcs4(char32_t(code)));
            } else {
                fail(tr("Entity '%1' not declared.").arg(entity), at);
                return QString();
            }
        } else if (c == u'\r') {
            // Line ends read as one line feed.
            if (i + 1 < raw.size() && raw[i + 1] == u'\n')
                ++i;
            // In an attribute value the normalised line end becomes a space instead, as a tab or
            // line feed does below.
            out += attribute ? u' ' : u'\n';
        } else if (attribute && (c == u'\n' || c == u'\t')) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

XmlScanner::Token XmlScanner::read()
{
    // After an error every call returns End at once.
    if (hasError())
        return Token::End;
    // A self-closing tag gave its StartElement on the previous call; this call closes it without
    // reading input, and m_name keeps the element's name.
    if (m_closesItself) {
        m_closesItself = false;
        m_open.pop_back();
        --m_depth;
        return Token::EndElement;
    }
    while (m_at < m_view.size()) {
        Token t;
        if (m_view[m_at] != u'<')
            t = characters();
        else if (m_at + 1 < m_view.size() && m_view[m_at + 1] == u'/')
            t = endTag();
        else if (m_at + 1 < m_view.size() && (m_view[m_at + 1] == u'?' || m_view[m_at + 1] == u'!'))
            t = markup();
        else
            t = startTag();
        // Nothing means a comment, instruction or white space outside the root was consumed, so
        // the loop moves on to the next token.
        if (t != Token::Nothing)
            return t;
    }
    // Running out of input with elements still open is an error; a part with no root at all just
    // gives End.
    if (!m_open.empty() && !hasError())
        fail(tr("Premature end of document."), m_view.size());
    return Token::End;
}

XmlScanner::Token XmlScanner::characters()
{
    const qsizetype start = m_at;
    // Text runs to the next '<' or to the end of the part.
    qsizetype end = m_view.indexOf(u'<', start);
    if (end < 0)
        end = m_view.size();
    m_at = end;
    const QStringView raw = view(start, end);
    if (m_open.empty()) {
        // Outside the root element only white space may come.
        for (const QChar c : raw) {
            if (!isSpace(c))
                return fail(tr("Text outside the root element."), start);
        }
        return Token::Nothing;
    }
    // Text without '&' or '\r' is handed out as a slice without a copy; otherwise m_decodedText
    // backs m_text until the next decode.
    if (raw.contains(u'&') || raw.contains(u'\r')) {
        m_decodedText = decode(raw, false);
        if (hasError())
            return Token::End;
        m_text = m_decodedText;
    } else {
        m_text = raw;
    }
    return Token::Characters;
}

XmlScanner::Token XmlScanner::markup()
{
    const QStringView rest = view(m_at, m_view.size());
    auto skipPast = [&](QStringView terminator) {
        const qsizetype end = rest.indexOf(terminator);
        if (end < 0)
            return fail(tr("Premature end of document."), m_view.size());
        m_at += end + terminator.size();
        return Token::Nothing;
    };
    if (rest.startsWith(u"<?"))
        return skipPast(u"?>");
    if (rest.startsWith(u"<!--"))
        return skipPast(u"-->");
    if (rest.startsWith(u"<![CDATA[")) {
        // 9 is the length of "<![CDATA[", so start is the first content character, and after
        // skipPast m_at - 3 is where "]]>" begins; the content is handed out undecoded.
        const qsizetype start = m_at + 9;
        if (skipPast(u"]]>") == Token::End)
            return Token::End;
        if (m_open.empty())
            return fail(tr("Text outside the root element."), start);
        m_text = view(start, m_at - 3);
        return Token::Characters;
    }
    // With DOCTYPE refused no entity can be declared, so decode() knows only the five predefined
    // ones.
    if (rest.startsWith(u"<!DOCTYPE"))
        return fail(tr("document type declarations are not allowed"), m_at);
    // Any other "<!" construct is rejected.
    return fail(tr("Invalid markup."), m_at);
}

XmlScanner::Token XmlScanner::startTag()
{
    // m_name is null until the first start tag, so an empty m_open with a name means the root has
    // already closed.
    if (m_open.empty() && !m_name.isNull())
        return fail(tr("Extra content at end of document."), m_at);
    ++m_at;
    const QStringView qualified = qualifiedName();
    if (hasError())
        return Token::End;
    // Attributes, and the decoded values they may point into, belong to the latest start tag; each
    // new start tag drops the previous ones.
    m_attributes.clear();
    m_decodedValues.clear();
    for (;;) {
        // `before` tells whether white space came after the name or previous value: in <a
        // x="1"y="2"> nothing is skipped before y, so it fails.
        const qsizetype before = m_at;
        skipSpace();
        if (m_at >= m_view.size())
            return fail(tr("Premature end of document."), m_at);
        const QChar c = m_view[m_at];
        if (c == u'>') {
            ++m_at;
            break;
        }
        if (c == u'/') {
            if (m_at + 1 >= m_view.size() || m_view[m_at + 1] != u'>')
                return fail(tr("Expected '>'."), m_at);
            m_at += 2;
            m_closesItself = true;
            break;
        }
        if (m_at == before)
            return fail(tr("Expected white space between attributes."), m_at);
        const QStringView attribute = qualifiedName();
        if (hasError())
            return Token::End;
        skipSpace();
        if (m_at >= m_view.size() || m_view[m_at] != u'=')
            return fail(tr("Expected '='."), m_at);
        ++m_at;
        skipSpace();
        if (m_at >= m_view.size() || (m_view[m_at] != u'"' && m_view[m_at] != u'\''))
            return fail(tr("Expected a quoted attribute value."), m_at);
        const qsizetype start = m_at + 1;
        // The value ends at the next quote of the same kind, so an apostrophe inside double quotes
        // passes.
        const qsizetype end = m_view.indexOf(m_view[m_at], start);
        if (end < 0)
            return fail(tr("Premature end of document."), m_view.size());
        m_at = end + 1;
        QStringView value = view(start, end);
        if (value.contains(u'<'))
            return fail(tr("'<' in an attribute value."), start + value.indexOf(u'<'));
        // Namespace declarations are no attributes of the element.
        if (attribute == u"xmlns" || attribute.startsWith(u"xmlns:"))
            continue;
        if (value.contains(u'&') || value.contains(u'\n') || value.contains(u'\t') ||
            value.contains(u'\r')) {
            // Tabs, line feeds and CRs force decoding even without '&', because they become
            // spaces.
            m_decodedValues.push_back(decode(value, true));
            if (hasError())
                return Token::End;
            value = m_decodedValues.back();
        }
        // Only the local name is stored, so w:val and a plain val look the same to attr().
        m_attributes.append(Attribute{localName(attribute), value});
    }
    // The depth is raised before the check, so the 257th nested element fails; m_open keeps the
    // qualified name, so end tags must repeat the prefix too.
    if (++m_depth > MaxDepth)
        return fail(tr("elements nested more than %1 deep").arg(MaxDepth), m_at);
    m_open.push_back(qualified);
    m_name = localName(qualified);
    return Token::StartElement;
}

XmlScanner::Token XmlScanner::endTag()
{
    const qsizetype start = m_at;
    m_at += 2;
    const QStringView qualified = qualifiedName();
    if (hasError())
        return Token::End;
    skipSpace();
    if (m_at >= m_view.size() || m_view[m_at] != u'>')
        return fail(tr("Expected '>'."), m_at);
    ++m_at;
    // The end tag must match the innermost open element's qualified name exactly; a mismatch is
    // reported at the tag's '<'.
    if (m_open.empty() || m_open.back() != qualified)
        return fail(tr("Opening and ending tag mismatch."), start);
    m_open.pop_back();
    --m_depth;
    m_name = localName(qualified);
    return Token::EndElement;
}

// Passes over the declaration, comments and white space before the root; the root then has depth
// 1.
bool XmlScanner::enterRoot()
{
    for (;;) {
        switch (read()) {
        case Token::StartElement:
            return true;
        case Token::End:
            return false;
        default:
            break;
        }
    }
}

bool XmlScanner::nextChild(int parentDepth)
{
    // A child the caller looked at but did not consume is still open.
    while (m_depth > parentDepth + 1 || (m_depth == parentDepth + 1 && m_pending)) {
        m_pending = false;
        // Each skip() leaves one element, so the loop climbs out of any descendants the caller
        // stopped in, then out of a child it was handed but never entered.
        skip();
        if (hasError())
            return false;
    }
    for (;;) {
        switch (read()) {
        case Token::StartElement:
            // Deeper start elements, inside a child the caller had entered, are passed over.
            if (m_depth == parentDepth + 1) {
                m_pending = true;
                return true;
            }
            break;
        case Token::EndElement:
            // The parent's own end element takes depth below parentDepth: a parent at depth 2
            // closing leaves depth 1.
            if (m_depth < parentDepth)
                return false;
            break;
        case Token::End:
            return false;
        default:
            break;
        }
    }
}

// A linear search that returns the first attribute with this local name, or a null view when none
// matches.
QStringView XmlScanner::attr(const char *localName) const
{
    for (const Attribute &a : m_attributes) {
        if (a.name == QLatin1String(localName))
            return a.value;
    }
    return {};
}

bool XmlScanner::hasAttr(const char *localName) const
{
    for (const Attribute &a : m_attributes) {
        if (a.name == QLatin1String(localName))
            return true;
    }
    return false;
}

int XmlScanner::intAttr(const char *localName, int fallback) const
{
    bool ok = false;
    const QStringView v = attr(localName);
    // Some producers write lengths as decimals ("1440.0").
    double d = v.toDouble(&ok);
    // One character cannot hold both a number and a unit, so only longer values are tried with
    // units, and the first matching suffix in table order is used.
    if (!ok && v.size() > 1) {
        // Strict documents give lengths with their unit ("8pt", "2.5cm"),
        // and percentages as such; they read as twips and as the fiftieths
        // of a percent the transitional form uses.
        static const std::pair<QStringView, double> units[] = {
            {u"pt", 20.0},          {u"in", 1440.0},       {u"pc", 240.0}, {u"pi", 240.0},
            {u"cm", 1440.0 / 2.54}, {u"mm", 144.0 / 2.54}, {u"%", 50.0}};
        for (const auto &[unit, scale] : units) {
            if (v.endsWith(unit)) {
                d = v.chopped(unit.size()).toDouble(&ok) * scale;
                break;
            }
        }
    }
    // "1440.0" gives 1440, "8pt" 160, "2.5cm" 2.5 × 1440 / 2.54 ≈ 1417.3, rounded to 1417, and
    // "50%" 2500; the result is clamped to ±2e9 to fit an int, and an absent or unreadable value
    // gives fallback.
    return ok ? int(qBound(-2.0e9, std::round(d), 2.0e9)) : fallback;
}

bool XmlScanner::onOff(const char *localName) const
{
    if (!hasAttr(localName))
        return true;
    // Any value other than the listed off spellings, "t" and unknown words included, reads as on.
    const QStringView v = attr(localName);
    // VML writes "f" and "t".
    return !(v == u"0" || v == u"false" || v == u"off" || v == u"none" || v == u"f");
}

QString XmlScanner::text()
{
    // The element itself is consumed, so no child is pending afterwards.
    m_pending = false;
    const int start = m_depth;
    QString result;
    for (;;) {
        // Text of nested elements is included: <t>a<b>c</b>d</t> gives "acd"; reading stops at the
        // end element that takes depth below its starting value, or at an error.
        const Token t = read();
        if (t == Token::Characters)
            result += m_text;
        else if (t == Token::End || (t == Token::EndElement && m_depth < start))
            break;
    }
    return result;
}

void XmlScanner::skip()
{
    m_pending = false;
    // Reading stops at the end element that lowers depth below the current element's depth, which
    // is its own end, or at End; for <x/> that is the first read.
    const int start = m_depth;
    for (;;) {
        const Token t = read();
        if (t == Token::End || (t == Token::EndElement && m_depth < start))
            break;
    }
}

} // namespace formats
