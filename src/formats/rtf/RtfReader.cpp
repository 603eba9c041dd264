/*
 * Builds a RichEditDocument from RTF bytes in one pass over the token stream. read() keeps a State
 * for each open group on m_stack and routes every token by the current destination. Table
 * destinations (fonts, colors, styles, lists, revisions) fill lookups, while body text goes
 * through a code-page byte buffer into m_pending and out to m_cursor in runs of equal format.
 * Paragraph properties are applied when a paragraph ends. Tables are opened by the first text
 * marked as in a table and receive their borders, merges and widths when they are left; headers
 * and footers swap m_cursor for their own story until their group closes. Styles, bookmarks, the
 * final section and settings go to the document only after the whole stream is read.
 */
#include "RtfReader.h"

#include "formats/SymbolFontText.h"

#include "richedit/model/BorderLine.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/Units.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>
#include <cctype>

namespace formats {

using namespace richedit;

// Messages for m_error are looked up under the "formats" translation context.
static QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

// m_size keeps the input's length for the MaxSize check in read().
RtfReader::RtfReader(const QByteArray &bytes, RichEditDocument *document)
    : m_tokens(bytes), m_size(bytes.size()), m_doc(document)
{
    // RTF adds the spacing of paragraphs unless the file asks for HTML's rule.
    m_settings.addParagraphSpacing = true;
}

// Maps a font table \fcharset value to the Windows code page that decodeBytes uses. Any charset
// not listed, 0 among them, keeps `fallback`, the \ansicpg page.
static int codepageOfCharset(int charset, int fallback)
{
    switch (charset) {
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return fallback;
    }
}

// Decodes the bytes gathered in m_bytes with the current font's code page, then empties the
// buffer. Because several \'hh bytes are gathered before decoding, a double-byte character written
// as two escapes comes out as one character.
QString RtfReader::decodeBytes()
{
    int codepage = m_codepage;
    // A font from the table picks its code page through its charset; an unknown font number keeps
    // the document's code page.
    if (m_fonts.contains(m_state.font))
        codepage = codepageOfCharset(m_fonts.value(m_state.font).charset, m_codepage);
    QString text;
    if (m_fonts.value(m_state.font).charset == 2) {
        // Symbol fonts: the byte is the glyph, shown through the private use area.
        for (char c : std::as_const(m_bytes))
            text += QChar(0xF000 + uchar(c));
    } else {
        // These four code pages are requested by their usual codec names and every other page by
        // "windows-" plus its number. If the decoder does not know the name, the bytes fall back
        // to Latin-1, one character per byte.
        const QByteArray name = codepage == 932   ? QByteArray("Shift_JIS")
                                : codepage == 936 ? QByteArray("GBK")
                                : codepage == 949 ? QByteArray("EUC-KR")
                                : codepage == 950 ? QByteArray("Big5")
                                                  : "windows-" + QByteArray::number(codepage);
        QStringDecoder decoder(name.constData());
        text = decoder.isValid() ? decoder.decode(m_bytes) : QString::fromLatin1(m_bytes);
    }
    m_bytes.clear();
    return text;
}

// Turns buffered bytes into text before anything else can change the state they are decoded or
// placed with.
void RtfReader::flushBytes()
{
    if (!m_bytes.isEmpty())
        text(decodeBytes());
}

// Reads the whole stream into the document and returns false with m_error set on failure: a file
// that is too large, one that does not start with {\rtf, a tokenizer error, or groups nested
// beyond MaxDepth. The first two failures leave the document untouched; the later ones keep what
// was already inserted.
bool RtfReader::read()
{
    const qsizetype size = m_size;
    // MaxSize is in bytes; the message shows it in MB by shifting out 20 bits.
    if (size > MaxSize) {
        m_error = tr("the document is larger than %1 MB").arg(MaxSize >> 20);
        return false;
    }
    // The first two tokens must be a group start and the rtf word. Their group is the one that the
    // bottom entry pushed onto m_stack below stands for.
    RtfToken first = m_tokens.next();
    RtfToken second = m_tokens.next();
    if (first.type != RtfToken::GroupStart || second.type != RtfToken::Control ||
        second.word != "rtf") {
        m_error = tr("the file does not start with {\\rtf");
        return false;
    }
    // From here the document is changed: it is emptied, and m_cursor writes into its main story.
    m_doc->clear();
    m_cursor = QTextCursor(m_doc->mainStory());
    // Undo stays off while the import inserts text and is turned back on at both the failing and
    // the succeeding return.
    m_doc->mainStory()->setUndoRedoEnabled(false);
    // RTF's own defaults: 12 pt text, single spacing, no paragraph spacing.
    m_defaultChar.setFontPointSize(12);
    m_defaultBlock.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
    m_defaultBlock.setProperty(ModelProperty::LineSpacingValue, 1.0);
    m_state.paragraphStyle = StyleSheet::normalStyleName();
    // This bottom entry belongs to the outer {\rtf group. Its closing brace finds one entry,
    // empties the stack and ends the loop.
    m_stack.append(m_state);
    while (m_error.isEmpty()) {
        const RtfToken t = m_tokens.next();
        if (t.type == RtfToken::End)
            break; // missing closing braces: what was read stands
        if (t.type == RtfToken::Error) {
            m_error = m_tokens.error();
            break;
        }
        // Hex bytes and text go through m_bytes; every other token first decodes and writes them,
        // so a format or destination change applies only to the text after it.
        if (t.type != RtfToken::HexByte && t.type != RtfToken::Text)
            flushBytes();
        switch (t.type) {
        case RtfToken::GroupStart:
            // Nesting past MaxDepth groups ends the read with an error that gives the byte offset.
            if (m_stack.size() >= MaxDepth) {
                m_error = tr("groups nest deeper than %1 levels at byte %2")
                              .arg(MaxDepth)
                              .arg(m_tokens.offset());
                break;
            }
            // A new group starts with a copy of its parent's state; neither \* nor a pending
            // Unicode fallback skip carries into it.
            m_stack.append(m_state);
            m_state.ignorable = false;
            m_skip = 0;
            // Each group inside the style sheet is one style entry and starts from empty formats,
            // so its properties are its own. Each group in the font table starts a fresh font
            // name.
            if (m_state.destination == Destination::StyleSheet) {
                m_state.destination = Destination::StyleEntry;
                m_state.chars = QTextCharFormat();
                m_state.para = QTextBlockFormat();
            } else if (m_state.destination == Destination::FontTable) {
                m_fontName.clear();
            }
            break;
        case RtfToken::GroupEnd: {
            if (m_stack.size() <= 1) {
                // The closing brace of the document or a stray one: stop here.
                m_stack.clear();
                break;
            }
            const State closed = m_state;
            m_state = m_stack.takeLast();
            m_skip = 0;
            // A font entry whose group ends without a closing semicolon is still kept when it has
            // a number and a name. An entry that text() already committed at its semicolon has an
            // empty m_fontName by now and is not entered again.
            if (closed.destination == Destination::FontTable && m_fontNumber >= 0 &&
                !m_fontName.trimmed().isEmpty())
                m_fonts.insert(m_fontNumber, {m_fontName.trimmed(), m_fontCharset});
            endGroup(closed);
            break;
        }
        case RtfToken::Control:
            if (m_skip > 0 && t.word != "bin") {
                --m_skip;
                break;
            }
            control(t);
            break;
        case RtfToken::Text:
            if (m_skip > 0) {
                // Only as many characters as are left to skip are dropped from the front of the
                // text; the rest is passed on as Latin-1.
                const int n = qMin<int>(m_skip, int(t.data.size()));
                m_skip -= n;
                if (!t.data.isEmpty())
                    text(QString::fromLatin1(t.data.mid(n)));
            } else if (m_state.destination == Destination::Picture) {
                // Picture data stays as hex text in m_picture; insertPicture decodes it when the
                // group ends.
                m_picture += t.data;
            } else {
                // Plain text bytes are in the document's code page too.
                m_bytes += t.data;
                flushBytes();
            }
            break;
        case RtfToken::HexByte:
            // A hex byte counts as one fallback character to skip. In a picture it is written back
            // as two hex digits, so m_picture stays all hex.
            if (m_skip > 0)
                --m_skip;
            else if (m_state.destination == Destination::Picture)
                m_picture += QByteArray::number(uchar(t.data.at(0)), 16).rightJustified(2, '0');
            else
                m_bytes += t.data;
            break;
        // Binary picture data replaces whatever was gathered, converted to hex to match the other
        // form.
        case RtfToken::Binary:
            if (m_state.destination == Destination::Picture)
                m_picture = t.data.toHex();
            break;
        default:
            break;
        }
        if (m_stack.isEmpty())
            break;
    }
    if (!m_error.isEmpty()) {
        m_doc->mainStory()->setUndoRedoEnabled(true);
        return false;
    }
    // After the last token, buffered bytes are written and an open table is finished. A header or
    // footer that is still open is closed, with the cursor back in the body, before the body's
    // last paragraph is finished.
    flushBytes();
    leaveTable();
    if (m_state.story != 0) {
        // The file ended inside a header or footer.
        finishStory();
        m_cursor = m_bodyCursor;
    }
    // A final \par ends the last paragraph; it starts no empty one.
    finishStory();

    StyleSheet &styles = m_doc->styles();
    styles.setDefaultCharFormat(m_defaultChar);
    styles.setDefaultBlockFormat(m_defaultBlock);
    // Styles are set only now, when every entry is known, so \sbasedon and \snext may name styles
    // defined later. Both are style numbers turned into names, and an unknown number gives an
    // empty name.
    for (auto &[build, style] : m_styles) {
        style.basedOn = m_styleNames.value(build.basedOn);
        style.next = m_styleNames.value(build.next);
        // A style that already exists, such as a built-in one matched by name, keeps its builtIn
        // flag and, when the file gives no outline level, its own.
        if (const Style *existing = styles.find(style.name)) {
            style.builtIn = existing->builtIn;
            if (style.outlineLevel < 0)
                style.outlineLevel = existing->outlineLevel;
        }
        styles.setStyle(style);
    }
    // Bookmarks are added after all text is in, as ranges of main-story positions.
    for (const auto &[name, range] : std::as_const(m_bookmarks))
        m_doc->addBookmark(name, range);
    m_doc->setFinalSectionProperties(m_section);
    m_doc->applySettings(m_settings);
    m_doc->mainStory()->setUndoRedoEnabled(true);
    m_doc->notifyReset();
    return true;
}

// Handles the control words that start a destination or mark a group as content, and sets the
// current state to match. It returns false for any other word, so control() goes on with that
// word. The destination set here lasts until the group's State is popped.
bool RtfReader::destinationWord(const QByteArray &w)
{
    static const QByteArrayList skipped = {
        "footnote",  "annotation",         "pntext",       "listtext", "nonshppict",
        "pn",        "levelnumbers",       "listname",     "rsidtbl",  "xmlnstbl",
        "themedata", "colorschememapping", "latentstyles", "datastore"};
    static const QByteArrayList headersAndFooters = {"header", "headerl", "headerr", "headerf",
                                                     "footer", "footerl", "footerr", "footerf"};
    State &s = m_state;
    // Skipped groups drop all their content; footnotes and comments also add a note to m_notes,
    // once per kind.
    if (skipped.contains(w)) {
        s.destination = Destination::Skip;
        const QString left = w == "footnote"     ? tr("footnotes and endnotes (left out)")
                             : w == "annotation" ? tr("comments (left out)")
                                                 : QString();
        if (!left.isEmpty() && !m_notes.contains(left))
            m_notes.append(left);
    } else if (headersAndFooters.contains(w)) {
        beginHeaderFooter(w);
    } else if (w == "fonttbl") {
        s.destination = Destination::FontTable;
    } else if (w == "colortbl") {
        s.destination = Destination::ColorTable;
    } else if (w == "stylesheet") {
        s.destination = Destination::StyleSheet;
    } else if (w == "listtable") {
        s.destination = Destination::ListTable;
    } else if (w == "listoverridetable") {
        s.destination = Destination::OverrideTable;
    } else if (w == "leveltext") {
        s.destination = Destination::LevelText;
        m_levelText.clear();
    } else if (w == "info") {
        s.destination = Destination::Info;
    } else if (w == "title" || w == "subject" || w == "author" || w == "keywords" ||
               w == "doccomm" || w == "operator") {
        DocumentProperties &p = m_settings.properties;
        s.destination = Destination::Collect;
        // Info fields are gathered as text straight into the document properties; \operator fills
        // lastModifiedBy.
        s.target = w == "title"      ? &p.title
                   : w == "subject"  ? &p.subject
                   : w == "author"   ? &p.creator
                   : w == "keywords" ? &p.keywords
                   : w == "doccomm"  ? &p.description
                                     : &p.lastModifiedBy;
    } else if (w == "pict") {
        // A picture starts with no data, no type, no size and 100% scale, so values from an
        // earlier picture never carry over.
        s.destination = Destination::Picture;
        m_picture.clear();
        m_pictureType.clear();
        m_picW = m_picH = m_picGoalW = m_picGoalH = 0;
        m_scaleX = m_scaleY = 100;
    } else if (w == "field") {
        // Each \field gets its own FieldBuild. s.field is its index, which the field's nested
        // groups see through their state copies.
        m_fields.append(FieldBuild{});
        s.field = int(m_fields.size()) - 1;
    } else if (w == "fldinst") {
        // An instruction outside a field is skipped.
        s.destination = s.field >= 0 ? Destination::FieldInstruction : Destination::Skip;
    } else if (w == "fldrslt") {
        // The document field is created when its result starts, so the instruction and \fldlock
        // read before it are known; a second result group of the same field reuses the id. Runs
        // inside the result carry s.fieldId, which runFormat turns into FieldId and, for
        // hyperlinks, into a link.
        if (s.field >= 0 && s.destination == Destination::Text) {
            FieldBuild &f = m_fields[s.field];
            if (f.id == 0) {
                Field field;
                field.instruction = f.instruction;
                field.locked = f.locked;
                field.parent = s.fieldId; // the result this field sits in
                f.id = m_doc->addField(field);
            }
            s.fieldId = f.id;
        }
    } else if (w == "bkmkstart" || w == "bkmkend") {
        // A bookmark group gathers its name into m_collected. endGroup records a start position
        // for 1 and finishes a range for 2.
        s.destination = Destination::Collect;
        s.bookmark = w == "bkmkstart" ? 1 : 2;
        s.target = &m_collected;
        m_collected.clear();
    } else if (w == "revtbl") {
        s.destination = Destination::RevisionTable;
    } else if (w == "defchp") {
        s.destination = Destination::DefaultChar;
        s.chars = QTextCharFormat();
    } else if (w == "defpap") {
        s.destination = Destination::DefaultParagraph;
        s.para = QTextBlockFormat();
    } else if (w == "shppict" || w == "shprslt" || w == "result") {
        // Content: their pictures and text are the document's.
    } else {
        return false;
    }
    return true;
}

// Applies a character control word to `c`, which is the current state's format: run text, a style
// entry or the defaults, depending on the destination. Unknown words change nothing. A word
// without a parameter counts as on and a parameter of 0 turns it off, so \b0 ends bold.
void RtfReader::characterWord(const QByteArray &w, int v, bool has, QTextCharFormat *c)
{
    const bool on = !has || v != 0;
    // Index 0 and indexes outside the color table give an invalid color, which clears the color
    // instead of setting one.
    auto color = [this](int index) {
        return index > 0 && index < m_colors.size() ? m_colors[index] : QColor();
    };
    if (w == "b") {
        c->setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (w == "i") {
        c->setFontItalic(on);
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" ||
               w == "ulth" || w == "ulwave") {
        c->setFontUnderline(on);
        c->setProperty(ModelProperty::DoubleUnderline, on && w == "uldb");
    } else if (w == "ulnone") {
        c->setFontUnderline(false);
        c->setProperty(ModelProperty::DoubleUnderline, false);
    } else if (w == "strike" || w == "striked") {
        c->setFontStrikeOut(on);
        c->setProperty(ModelProperty::DoubleStrikeOut, on && w == "striked");
    } else if (w == "fs") {
        // \fs counts half points and is clamped to 1..3276, so \fs24 gives 12 pt; a missing or
        // non-positive value keeps the size.
        if (has && v > 0)
            c->setFontPointSize(qBound(1, v, 3276) / 2.0);
    } else if (w == "f") {
        // The font number is kept in the state even for a font the table lacks, because
        // decodeBytes picks the code page from it.
        m_state.font = v;
        if (m_fonts.contains(v) && !m_fonts.value(v).name.isEmpty())
            c->setFontFamilies({m_fonts.value(v).name});
    } else if (w == "cf") {
        const QColor col = color(v);
        if (col.isValid())
            c->setForeground(col);
        else
            c->clearForeground();
    } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
        const QColor col = color(v);
        if (col.isValid())
            c->setBackground(col);
        else
            c->clearBackground();
    } else if (w == "super") {
        c->setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (w == "sub") {
        c->setVerticalAlignment(QTextCharFormat::AlignSubScript);
    } else if (w == "nosupersub") {
        c->setVerticalAlignment(QTextCharFormat::AlignNormal);
    } else if (w == "caps") {
        c->setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
    } else if (w == "scaps") {
        c->setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase);
    } else if (w == "v") {
        c->setProperty(ModelProperty::Hidden, on);
    } else if (w == "expndtw") {
        // \expndtw gives the spacing in twips, and dividing by 20 gives points, so \expndtw40
        // widens the text by 2 pt.
        c->setFontLetterSpacingType(QFont::AbsoluteSpacing);
        c->setFontLetterSpacing(letterSpacingFromPoints(v / 20.0));
    } else if (w == "plain") {
        *c = QTextCharFormat();
        // \plain also ends insertion and deletion marks and the character style, and goes back to
        // the \deff font, both for decoding and as the family.
        m_state.inserted = m_state.deleted = false;
        m_state.font = m_defaultFont;
        if (m_fonts.contains(m_defaultFont) && !m_fonts.value(m_defaultFont).name.isEmpty())
            c->setFontFamilies({m_fonts.value(m_defaultFont).name});
        m_state.characterStyle.clear();
    } else if (w == "cs") {
        // Inside a style entry, \cs numbers the entry and makes it a character style. In text it
        // selects the style by number, empty when the number is unknown.
        if (m_state.destination == Destination::StyleEntry) {
            m_styleEntry.number = v;
            m_styleEntry.type = StyleType::Character;
        } else {
            m_state.characterStyle = m_styleNames.value(v);
        }
    }
}

// Records the tracked-change marks of the current state and returns false for words it does not
// handle. The revauth and revdttm values are an index into the revision table and a packed date,
// which revisionId uses.
bool RtfReader::revisionWord(const QByteArray &w, int v, bool has)
{
    State &s = m_state;
    const bool on = !has || v != 0;
    if (w == "revised")
        s.inserted = on;
    else if (w == "deleted")
        s.deleted = on;
    else if (w == "revauth")
        s.insertAuthor = v;
    else if (w == "revauthdel")
        s.deleteAuthor = v;
    else if (w == "revdttm")
        s.insertTime = v;
    else if (w == "revdttmdel")
        s.deleteTime = v;
    else
        return false;
    return true;
}

// RTF's packed date: minute, hour, day, month and years since 1900 in bit
// fields from the lowest.
static QDateTime unpackDate(quint32 v)
{
    // The fields are nine bits of years since 1900, then four of month, five of day, five of hour
    // and six of minute. A field out of range, such as a month of 0 or an hour above 23, gives an
    // invalid date or time and so a null QDateTime.
    const QDate date(1900 + int((v >> 20) & 0x1FF), int((v >> 16) & 0xF), int((v >> 11) & 0x1F));
    const QTime time(int((v >> 6) & 0x1F), int(v & 0x3F));
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// Gives the revision id for text read now, or 0 when it is no tracked change. A deletion wins over
// an insertion when both are set. m_revisionIds shares ids, so every run with the same kind,
// author index and time uses one revision, which is added to the document on first use.
int RtfReader::revisionId() const
{
    const State &s = m_state;
    if (!s.inserted && !s.deleted)
        return 0;
    const int author = s.deleted ? s.deleteAuthor : s.insertAuthor;
    const int time = s.deleted ? s.deleteTime : s.insertTime;
    const QString key = QStringLiteral("%1 %2 %3").arg(int(s.deleted)).arg(author).arg(time);
    int &id = m_revisionIds[key];
    if (id == 0) {
        Revision r;
        r.kind = s.deleted ? Revision::Kind::Deletion : Revision::Kind::Insertion;
        // An author index outside the revision table gives an empty author.
        r.author = m_revisionAuthors.value(author);
        r.date = unpackDate(quint32(time));
        id = m_doc->addRevision(r);
    }
    return id;
}

// Applies a paragraph control word to s.para or to the paragraph side of `s`, and returns false
// for words it does not handle. Lengths are in twips. Properties collect in the state and reach a
// block only when finishParagraph applies blockFormat().
bool RtfReader::paragraphWord(const QByteArray &w, int v, bool has, State &s)
{
    QTextBlockFormat &p = s.para;
    const bool on = !has || v != 0;
    // \pard goes back to the defaults: no properties, no paragraph or cell border edge pending,
    // outside any table and in Normal.
    if (w == "pard") {
        p = QTextBlockFormat();
        m_paragraphEdges.clear();
        s.inTable = false;
        s.paragraphStyle = StyleSheet::normalStyleName();
        m_cellEdge = -1;
    } else if (w == "ql" || w == "qc" || w == "qr" || w == "qj" || w == "qd") {
        // \qd has no alignment of its own here and is read as justified.
        p.setAlignment(w == "qc"   ? Qt::AlignHCenter
                       : w == "qr" ? Qt::AlignRight
                       : w == "ql" ? Qt::AlignLeft
                                   : Qt::AlignJustify);
    } else if (w == "li" || w == "lin") {
        p.setLeftMargin(v);
    } else if (w == "ri" || w == "rin") {
        p.setRightMargin(v);
    } else if (w == "fi") {
        p.setTextIndent(v);
    } else if (w == "sb") {
        p.setTopMargin(v);
    } else if (w == "sa") {
        p.setBottomMargin(v);
    } else if (w == "sl") {
        // \sl0 means single spacing. A negative value is an exact height and a positive one a
        // minimum, both in twips, until \slmult changes it.
        if (v == 0) {
            p.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
            p.setProperty(ModelProperty::LineSpacingValue, 1.0);
        } else {
            p.setProperty(ModelProperty::LineSpacingRule,
                          int(v < 0 ? LineSpacing::Exactly : LineSpacing::AtLeast));
            p.setProperty(ModelProperty::LineSpacingValue, double(qAbs(v)));
        }
    } else if (w == "slmult") {
        // \slmult1 after a positive \sl turns the twips into a multiple of 240 twips, clamped to
        // 0.06..132, so \sl360\slmult1 gives 1.5 lines. Without a preceding \sl, or after an exact
        // one, it changes nothing.
        if (on && p.intProperty(ModelProperty::LineSpacingRule) == int(LineSpacing::AtLeast) &&
            p.hasProperty(ModelProperty::LineSpacingRule)) {
            p.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
            p.setProperty(
                ModelProperty::LineSpacingValue,
                qBound(0.06, p.doubleProperty(ModelProperty::LineSpacingValue) / 240.0, 132.0));
        }
    } else if (w == "keepn") {
        p.setProperty(ModelProperty::KeepWithNext, on);
    } else if (w == "keep") {
        p.setProperty(ModelProperty::KeepLinesTogether, on);
    } else if (w == "pagebb") {
        p.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore
                                : QTextFormat::PageBreak_Auto);
    } else if (w == "widctlpar" || w == "nowidctlpar") {
        p.setProperty(ModelProperty::WidowControl, w == "widctlpar");
    } else if (w == "intbl") {
        s.inTable = true;
    } else if (w == "ls") {
        // A \ls number is kept only if the list override table has already defined that instance.
        if (m_doc->lists().instance(v))
            p.setProperty(ModelProperty::ListInstance, v);
    } else if (w == "ilvl") {
        // Levels are clamped into the list table's level range.
        p.setProperty(ModelProperty::ListLevel, qBound(0, v, ListTable::LevelCount - 1));
    } else if (w == "s") {
        // Inside a style entry, \s numbers the entry and makes it a paragraph style. In text it
        // selects the style by number, Normal when the number is unknown.
        if (s.destination == Destination::StyleEntry) {
            m_styleEntry.number = v;
            m_styleEntry.type = StyleType::Paragraph;
        } else {
            s.paragraphStyle = m_styleNames.value(v, StyleSheet::normalStyleName());
        }
    } else {
        return false;
    }
    return true;
}

// Applies a page or section control word and returns false for other words. Words for the
// document's page (paperw, margl, landscape and the like) set both m_documentSection, the base
// that \sectd returns to, and the section being read. The sxn words set only the current section.
bool RtfReader::sectionWord(const QByteArray &w, int v)
{
    SectionProperties &s = m_section;
    // Document-wide page setup also sets the section being read.
    auto both = [&](auto apply) {
        apply(m_documentSection);
        apply(m_section);
    };
    if (w == "paperw") {
        // Page sizes are clamped to 720..31680 twips, which is half an inch to 22 inches.
        both([v](SectionProperties &p) { p.pageWidth = qBound(720, v, 31680); });
    } else if (w == "paperh") {
        both([v](SectionProperties &p) { p.pageHeight = qBound(720, v, 31680); });
    } else if (w == "margl") {
        both([v](SectionProperties &p) { p.margins.left = v; });
    } else if (w == "margr") {
        both([v](SectionProperties &p) { p.margins.right = v; });
    } else if (w == "margt") {
        both([v](SectionProperties &p) { p.margins.top = v; });
    } else if (w == "margb") {
        both([v](SectionProperties &p) { p.margins.bottom = v; });
    } else if (w == "landscape") {
        both([](SectionProperties &p) { p.orientation = PageOrientation::Landscape; });
    } else if (w == "deftab") {
        // A tab stop is at least one twip.
        m_settings.defaultTabStop = qMax(1, v);
    } else if (w == "sectd") {
        // \sectd returns the current section to the document's page setup.
        s = m_documentSection;
    } else if (w == "sbknone" || w == "sbkcol" || w == "sbkpage" || w == "sbkeven" ||
               w == "sbkodd") {
        s.breakType = w == "sbknone"   ? SectionBreakType::Continuous
                      : w == "sbkcol"  ? SectionBreakType::Column
                      : w == "sbkeven" ? SectionBreakType::EvenPage
                      : w == "sbkodd"  ? SectionBreakType::OddPage
                                       : SectionBreakType::NextPage;
    } else if (w == "pgwsxn") {
        s.pageWidth = qBound(720, v, 31680);
    } else if (w == "pghsxn") {
        s.pageHeight = qBound(720, v, 31680);
    } else if (w == "marglsxn") {
        s.margins.left = v;
    } else if (w == "margrsxn") {
        s.margins.right = v;
    } else if (w == "margtsxn") {
        s.margins.top = v;
    } else if (w == "margbsxn") {
        s.margins.bottom = v;
    } else if (w == "guttersxn") {
        s.margins.gutter = v;
    } else if (w == "headery") {
        s.headerDistance = v;
    } else if (w == "footery") {
        s.footerDistance = v;
    } else if (w == "lndscpsxn") {
        s.orientation = PageOrientation::Landscape;
    } else if (w == "cols") {
        // Between 1 and 45 columns.
        s.columns.count = qBound(1, v, 45);
    } else if (w == "colsx") {
        s.columns.spacing = v;
    } else if (w == "linemod") {
        s.lineNumbering.countBy = qMax(1, v);
        // \linemod turns line numbering on, restarting on each page unless a restart rule was
        // already set.
        if (s.lineNumbering.restart == LineNumberRestart::None)
            s.lineNumbering.restart = LineNumberRestart::EachPage;
    } else if (w == "linex") {
        s.lineNumbering.distance = v;
    } else if (w == "linestarts") {
        s.lineNumbering.start = qBound(1, v, ListTable::MaxStart);
    } else if (w == "linerestart" || w == "lineppage" || w == "linecont") {
        s.lineNumbering.restart = w == "linerestart" ? LineNumberRestart::EachSection
                                  : w == "lineppage" ? LineNumberRestart::EachPage
                                                     : LineNumberRestart::Continuous;
    } else if (w == "titlepg") {
        s.differentFirstPage = true;
    } else if (w == "pgndec" || w == "pgnlcrm" || w == "pgnucrm" || w == "pgnlcltr" ||
               w == "pgnucltr") {
        s.pageNumberFormat = w == "pgnlcrm"    ? NumberFormat::LowerRoman
                             : w == "pgnucrm"  ? NumberFormat::UpperRoman
                             : w == "pgnlcltr" ? NumberFormat::LowerLetter
                             : w == "pgnucltr" ? NumberFormat::UpperLetter
                                               : NumberFormat::Decimal;
    } else if (w == "pgnstarts") {
        s.pageNumberStart = v;
    } else if (w == "facingp") {
        m_settings.evenAndOddHeaders = true;
    } else if (w == "htmautsp") {
        m_settings.addParagraphSpacing = false;
    } else {
        return false;
    }
    return true;
}

// Reads paragraph and cell borders. An edge word names which sides the following detail words
// change. The same detail words apply to a cell when a \clbrdr word came last, as tracked by
// m_cellEdge, and to the paragraph edges otherwise.
bool RtfReader::borderWord(const QByteArray &w, int v)
{
    static const QHash<QByteArray, QList<int>> sides = {
        {"brdrt", {ModelProperty::BorderTop}},
        {"brdrl", {ModelProperty::BorderLeft}},
        {"brdrb", {ModelProperty::BorderBottom}},
        {"brdrr", {ModelProperty::BorderRight}},
        {"brdrbtw", {ModelProperty::BorderBetween}},
        {"box",
         {ModelProperty::BorderTop, ModelProperty::BorderLeft, ModelProperty::BorderBottom,
          ModelProperty::BorderRight}}};
    QTextBlockFormat &para = m_state.para;
    // What follows a paragraph edge describes it: a single 0.75 pt line
    // unless said otherwise.
    if (const auto side = sides.constFind(w); side != sides.cend()) {
        // A paragraph edge word ends any cell edge context, and \box names all four sides at once.
        m_cellEdge = -1;
        m_paragraphEdges = *side;
        BorderLine line;
        line.style = QTextFrameFormat::BorderStyle_Solid;
        line.width = 15;
        for (int property : m_paragraphEdges)
            para.setProperty(property, line.toProperty());
        return true;
    }
    // Detail words with neither context open change nothing but are still consumed.
    static const QByteArrayList details = {
        "brdrw",  "brsp",   "brdrcf",  "brdrnone", "brdrnil",  "brdrs",     "brdrth",
        "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrhair", "brdrdashsm"};
    if (!details.contains(w))
        return false;
    // For cells only the width, "no border" and the color are kept; other detail words are
    // accepted and ignored, and leaveTable draws a solid line whenever the width is positive.
    if (m_cellEdge >= 0) {
        if (w == "brdrw")
            m_cellDef.border[m_cellEdge] = qMax(1, v);
        else if (w == "brdrnone" || w == "brdrnil")
            m_cellDef.border[m_cellEdge] = 0;
        else if (w == "brdrcf" && v > 0 && v < m_colors.size())
            m_cellDef.borderColor[m_cellEdge] = m_colors[v];
        return true;
    }
    // Each named paragraph side is read back, changed and stored again. Width and spacing are
    // clamped to 1..1440 and 0..1440 twips, a color outside the table leaves the line uncolored,
    // and style words without a match here, such as \brdrs or \brdrth, give a solid line.
    for (int property : std::as_const(m_paragraphEdges)) {
        BorderLine line = BorderLine::fromProperty(para.property(property));
        if (w == "brdrw")
            line.width = qBound(1, v, 1440);
        else if (w == "brsp")
            line.space = qBound(0, v, 1440);
        else if (w == "brdrcf")
            line.color = v > 0 && v < m_colors.size() ? m_colors[v] : QColor();
        else if (w == "brdrnone" || w == "brdrnil")
            line.style = QTextFrameFormat::BorderStyle_None;
        else if (w == "brdrdb")
            line.style = QTextFrameFormat::BorderStyle_Double;
        else if (w == "brdrdot")
            line.style = QTextFrameFormat::BorderStyle_Dotted;
        else if (w == "brdrdash" || w == "brdrdashsm")
            line.style = QTextFrameFormat::BorderStyle_Dashed;
        else
            line.style = QTextFrameFormat::BorderStyle_Solid;
        para.setProperty(property, line.toProperty());
    }
    return true;
}

// Reads row and cell definitions and the ends of cells and rows, and returns false for other
// words. Cell properties gather in m_cellDef until \cellx, which gives the cell's right edge in
// twips and appends it to m_rowDef.
bool RtfReader::tableWord(const QByteArray &w, int v)
{
    // \trowd starts a new row definition; a row without its own definition reuses the last one.
    if (w == "trowd") {
        m_rowDef.clear();
        m_cellDef = CellDef();
        m_cellEdge = -1;
        m_rowHeight = 0;
        m_rowHeader = false;
        m_rowKeep = false;
    } else if (w == "cellx") {
        m_cellDef.right = v;
        m_rowDef.append(m_cellDef);
        m_cellDef = CellDef();
        m_cellEdge = -1;
    } else if (w == "clmgf") {
        m_cellDef.mergeFirst = true;
    } else if (w == "clmrg") {
        m_cellDef.merged = true;
    } else if (w == "clvmgf") {
        m_cellDef.vmergeFirst = true;
    } else if (w == "clvmrg") {
        m_cellDef.vmerged = true;
    } else if (w == "clcbpat") {
        // A shading index of 0 or one outside the color table leaves the cell unshaded.
        m_cellDef.shading = v > 0 && v < m_colors.size() ? m_colors[v] : QColor();
    } else if (w == "clvertalc" || w == "clvertalb" || w == "clvertalt") {
        // Vertical alignment is 0 for top, 1 for middle and 2 for bottom, the codes leaveTable
        // reads.
        m_cellDef.vAlign = w == "clvertalc" ? 1 : w == "clvertalb" ? 2 : 0;
    } else if (w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrb" || w == "clbrdrr") {
        // Edges are indexed top, left, bottom, right, the order leaveTable expects. Naming an edge
        // gives it a 15-twip black line and ends any paragraph edge context.
        m_cellEdge = w == "clbrdrt" ? 0 : w == "clbrdrl" ? 1 : w == "clbrdrb" ? 2 : 3;
        m_cellDef.border[m_cellEdge] = 15;
        m_cellDef.borderColor[m_cellEdge] = Qt::black;
        m_paragraphEdges.clear();
    } else if (w == "trrh") {
        m_rowHeight = v;
    } else if (w == "trhdr") {
        m_rowHeader = true;
    } else if (w == "trkeep") {
        m_rowKeep = true;
    } else if (w == "cell") {
        endCell();
    } else if (w == "row") {
        endRow();
    } else if (w == "nestcell") {
        // Nested tables are not built: a nested cell end becomes a tab and a nested row end
        // becomes a paragraph break.
        text(QStringLiteral("\t"));
    } else if (w == "nestrow") {
        paragraphBreak();
    } else {
        return false;
    }
    return true;
}

void RtfReader::control(const RtfToken &t)
{
    const QByteArray &w = t.word;
    State &s = m_state;
    if (w == "*") {
        s.ignorable = true;
        return;
    }
    // Inside a skipped destination every word except \* is ignored until the group closes.
    if (s.destination == Destination::Skip)
        return;
    if (w == "u") {
        // A signed 16-bit value; one out of range stands for no character we
        // know. NUL and the other control characters are no text (text()
        // drops them).
        int code = t.parameter < 0 ? t.parameter + 65536 : t.parameter;
        if (t.parameter < -32768 || t.parameter > 0xFFFF)
            code = QChar::ReplacementCharacter;
        text(QString(QChar(char16_t(code))));
        m_skip = s.unicodeSkip;
        return;
    }
    if (w == "uc") {
        s.unicodeSkip = qBound(0, t.parameter, 8);
        return;
    }
    // \* marks only the word right after it.
    const bool ignorable = s.ignorable;
    s.ignorable = false;
    // Destination words are checked before the \* test, so a known one starts its destination even
    // when marked. Inside \info every other word is ignored.
    if (destinationWord(w) || s.destination == Destination::Info)
        return;
    // \cs and \ts stay readable inside a style entry even after \*.
    if (ignorable && !(s.destination == Destination::StyleEntry && (w == "cs" || w == "ts"))) {
        // An unknown \* destination: its whole group is skipped.
        s.destination = Destination::Skip;
        return;
    }
    // List table words return here before the other handlers, so \li or \f inside a list level set
    // the level and not the paragraph.
    if (listWord(w, t.parameter))
        return;
    switch (s.destination) {
    case Destination::FontTable:
        // A font entry starts with \f; its charset picks the code page later.
        if (w == "f") {
            m_fontNumber = t.parameter;
            m_fontName.clear();
            m_fontCharset = 0;
        } else if (w == "fcharset") {
            m_fontCharset = t.parameter;
        }
        return;
    case Destination::ColorTable:
        // Color components are clamped to 0..255; text() turns them into a color at each
        // semicolon.
        if (w == "red")
            m_red = qBound(0, t.parameter, 255);
        else if (w == "green")
            m_green = qBound(0, t.parameter, 255);
        else if (w == "blue")
            m_blue = qBound(0, t.parameter, 255);
        return;
    // Picture words set the type and size. picw/pich are in pixels and the goal sizes in twips;
    // scales are percentages clamped to 1..1000.
    case Destination::Picture:
        if (w == "pngblip")
            m_pictureType = QStringLiteral("png");
        else if (w == "jpegblip")
            m_pictureType = QStringLiteral("jpeg");
        else if (w == "emfblip")
            m_pictureType = QStringLiteral("emf");
        else if (w == "wmetafile")
            m_pictureType = QStringLiteral("wmf");
        else if (w == "dibitmap" || w == "wbitmap")
            m_pictureType = QStringLiteral("bmp");
        else if (w == "picw")
            m_picW = t.parameter;
        else if (w == "pich")
            m_picH = t.parameter;
        else if (w == "picwgoal")
            m_picGoalW = t.parameter;
        else if (w == "pichgoal")
            m_picGoalH = t.parameter;
        else if (w == "picscalex")
            m_scaleX = qBound(1, t.parameter, 1000);
        else if (w == "picscaley")
            m_scaleY = qBound(1, t.parameter, 1000);
        return;
    // Words in these destinations change nothing; only their text counts.
    case Destination::Collect:
    case Destination::FieldInstruction:
    case Destination::RevisionTable:
        return;
    default:
        break;
    }
    // Words directly inside the style sheet, outside an entry group, are ignored.
    if (s.destination == Destination::StyleSheet)
        return;
    // \ansicpg sets the fallback code page for decodeBytes. \deff sets the default font used by
    // \plain and by the default format once the font table is read.
    if (w == "ansicpg") {
        m_codepage = t.parameter;
    } else if (w == "deff") {
        m_defaultFont = t.parameter;
        s.font = t.parameter;
    } else if (w == "fldlock") {
        if (s.field >= 0)
            m_fields[s.field].locked = true;
    } else if (w == "sbasedon" && s.destination == Destination::StyleEntry) {
        m_styleEntry.basedOn = t.parameter;
    } else if (w == "snext" && s.destination == Destination::StyleEntry) {
        m_styleEntry.next = t.parameter;
    } else if (w == "ts" && s.destination == Destination::StyleEntry) {
        m_styleEntry.number = t.parameter;
        m_styleEntry.type = StyleType::Table;
    } else if (w == "par" || w == "\n") {
        paragraphBreak();
    } else if (w == "line") {
        text(QString(QChar::LineSeparator));
    } else if (w == "tab") {
        text(QStringLiteral("\t"));
    } else if (w == "page") {
        breakBefore(true);
    } else if (w == "column") {
        breakBefore(false);
    } else if (w == "sect") {
        sectionBreak();
    } else if (w == "emdash" || w == "endash" || w == "bullet" || w == "lquote" || w == "rquote" ||
               w == "ldblquote" || w == "rdblquote" || w == "~" || w == "-" || w == "_") {
        // Symbol words map to their Unicode characters: \~ is a no-break space, \- an optional
        // hyphen and \_ a non-breaking hyphen.
        static const QHash<QByteArray, char16_t> chars = {
            {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"~", 0x00A0},
            {"-", 0x00AD},      {"_", 0x2011}};
        text(QString(QChar(chars.value(w))));
    } else if (!paragraphWord(w, t.parameter, t.hasParameter, s) && !sectionWord(w, t.parameter) &&
               !borderWord(w, t.parameter) && !tableWord(w, t.parameter) &&
               !revisionWord(w, t.parameter, t.hasParameter)) {
        // Every word that no other handler took ends up as a character word, and characterWord
        // ignores the ones it does not know.
        characterWord(w, t.parameter, t.hasParameter, &s.chars);
    }
}

// Sends decoded text to the current destination. Tables and names gather their entries up to each
// semicolon, collected and instruction text is appended, and body text goes into the pending run
// after the table is entered or left as the state says.
void RtfReader::text(const QString &given)
{
    // Control characters (\u0, \'00) would end up in names and text where no
    // file format can hold them; a tab is text. A level text is no text: its
    // bytes below 10 stand for the level numbers.
    const bool control = m_state.destination != Destination::LevelText &&
                         std::any_of(given.cbegin(), given.cend(),
                                     [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
    QString kept;
    if (control) {
        for (const QChar c : given) {
            if (c.unicode() >= 0x20 || c == u'\t')
                kept += c;
        }
    }
    const QString &t = control ? kept : given;
    // Text made only of control characters is dropped.
    if (t.isEmpty())
        return;
    State &s = m_state;
    switch (s.destination) {
    case Destination::Skip:
    case Destination::Picture:
    case Destination::StyleSheet:
    case Destination::ColorTable:
        // Each semicolon closes one color table entry, and the components then start over. An
        // m_red of -1 marks an entry that gave no red, and such an entry stays an invalid color at
        // its index.
        if (s.destination == Destination::ColorTable && t.contains(u';')) {
            for (QChar c : t) {
                if (c != u';')
                    continue;
                m_colors.append(m_red >= 0 ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = -1;
                m_green = m_blue = 0;
            }
        }
        return;
    case Destination::FontTable:
        // Font names may arrive in several pieces. Each semicolon commits the number and the
        // trimmed name gathered so far, with its charset.
        for (QChar c : t) {
            if (c == u';') {
                if (m_fontNumber >= 0)
                    m_fonts.insert(m_fontNumber, {m_fontName.trimmed(), m_fontCharset});
                m_fontName.clear();
            } else {
                m_fontName += c;
            }
        }
        return;
    case Destination::StyleEntry:
        m_styleEntry.name += t;
        return;
    case Destination::RevisionTable:
        // Revision table authors are numbered in order, each ending at a semicolon; \revauth
        // indexes this list.
        for (QChar c : t) {
            if (c == u';') {
                m_revisionAuthors.append(m_revisionAuthor.trimmed());
                m_revisionAuthor.clear();
            } else {
                m_revisionAuthor += c;
            }
        }
        return;
    case Destination::Collect:
        *s.target += t;
        return;
    case Destination::FieldInstruction:
        m_fields[s.field].instruction += t;
        return;
    case Destination::LevelText:
        m_levelText += t;
        return;
    case Destination::DefaultChar:
    case Destination::DefaultParagraph:
    case Destination::Info:
    case Destination::ListTable:
    case Destination::ListEntry:
    case Destination::ListLevel:
    case Destination::OverrideTable:
    case Destination::OverrideEntry:
        return;
    case Destination::Text:
        break;
    }
    // The body text's table context follows the state: text marked \intbl opens or continues the
    // table, and other text finishes an open one.
    if (s.inTable)
        enterTable();
    else
        leaveTable();
    appendText(t);
}

// Redirects text into a new header or footer story registered on the current section. The body
// cursor is saved here and restored by endGroup. s.story marks the group, and every group inside
// it, as belonging to that story.
void RtfReader::beginHeaderFooter(const QByteArray &w)
{
    State &s = m_state;
    // Only the body holds headers and footers; one inside another is damage.
    if (s.story != 0 || s.destination != Destination::Text) {
        s.destination = Destination::Skip;
        return;
    }
    // Any open table is closed and the pending body text is written into the body first.
    leaveTable();
    flush();
    const bool header = w.startsWith("header");
    const int id = m_doc->createStory(header ? StoryKind::Header : StoryKind::Footer);
    // Seven-letter words end in their kind: headerf and footerf belong to the first page and
    // headerl/footerl to even pages. headerr, footerr and the bare words belong to odd pages.
    const char side = w.size() == 7 ? w.back() : 0; // "headerf", "footerl"
    const HeaderFooterType type = side == 'f'   ? HeaderFooterType::First
                                  : side == 'l' ? HeaderFooterType::Even
                                                : HeaderFooterType::Odd;
    (header ? m_section.headers : m_section.footers)[int(type)] = id;
    m_bodyCursor = m_cursor;
    m_cursor = QTextCursor(m_doc->story(id));
    s.story = id;
    s.inTable = false;
}

// Ends the story's last paragraph. After a final \par the cursor sits in an empty block, and that
// block is removed so the story ends with the \par's paragraph. If the block before it is in a
// table or carries a section break, the empty block stays and gets the current formats instead.
void RtfReader::finishStory()
{
    flush();
    if (m_cursor.block().length() == 1 && m_cursor.block().previous().isValid() &&
        !QTextCursor(m_cursor.block().previous()).currentTable() &&
        !m_cursor.block().previous().blockFormat().hasProperty(ModelProperty::SectionBreak)) {
        m_cursor.deletePreviousChar();
    } else {
        finishParagraph();
    }
}

// Finishes what a closing group opened. `closed` is that group's state, and m_state is already the
// parent's again.
void RtfReader::endGroup(const State &closed)
{
    // When the closing group holds a story that the parent does not, the story is finished and the
    // cursor goes back to the body.
    if (closed.story != 0 && m_state.story != closed.story) {
        // The story's last paragraph takes the formatting stated inside it.
        const State outer = m_state;
        m_state = closed;
        leaveTable();
        finishStory();
        m_state = outer;
        m_cursor = m_bodyCursor;
    }
    // Only the group that opened a destination finishes it.
    const bool opened = closed.destination != m_state.destination;
    // A group whose destination equals its parent's is a plain group inside that destination, such
    // as a formatting group in the font table, and finishes nothing.
    switch (opened ? closed.destination : Destination::Text) {
    case Destination::FontTable:
        // The default font is known now.
        if (m_fonts.contains(m_defaultFont))
            m_defaultChar.setFontFamilies({m_fonts.value(m_defaultFont).name});
        break;
    case Destination::StyleEntry: {
        Style style;
        style.type = m_styleEntry.type;
        style.name = m_styleEntry.name.trimmed();
        // Names end with a semicolon in the file; the name is trimmed around it, and an entry left
        // without a name is dropped.
        if (style.name.endsWith(u';'))
            style.name.chop(1);
        style.name = style.name.trimmed();
        if (!style.name.isEmpty()) {
            // Word's built-in names are lower case ("heading 1").
            for (const Style &s : m_doc->styles().styles()) {
                // A name matching a built-in one in any case takes the built-in spelling, so the
                // entry updates that style.
                if (s.builtIn && s.name.compare(style.name, Qt::CaseInsensitive) == 0)
                    style.name = s.name;
            }
            style.charFormat = closed.chars;
            style.blockFormat = closed.para;
            // The number maps to the name for \s, \cs, \sbasedon and \snext; a later entry with
            // the same number replaces it in the map.
            m_styleNames.insert(m_styleEntry.number, style.name);
            m_styles.append({m_styleEntry, style});
        }
        m_styleEntry = StyleBuild();
        break;
    }
    case Destination::Picture:
        insertPicture();
        break;
    case Destination::Collect:
        // Bookmarks are kept in the body only.
        if (closed.bookmark != 0 && closed.story == 0) {
            const QString name = m_collected.trimmed();
            if (closed.bookmark == 1) {
                // A start records the current body position. An end with a matching start adds the
                // range; an end without a start is dropped, and a repeated start replaces the
                // earlier position.
                m_bookmarkStarts.insert(name, position());
            } else if (m_bookmarkStarts.contains(name)) {
                const int start = m_bookmarkStarts.take(name);
                m_bookmarks.append({name, {MainStoryId, start, position() - start}});
            }
        }
        break;
    // Default formats merge, so several \defchp or \defpap groups add up.
    case Destination::DefaultChar:
        m_defaultChar.merge(closed.chars);
        break;
    case Destination::LevelText:
        finishLevelText();
        break;
    case Destination::ListLevel:
        // Levels beyond the list's level count are dropped. A bullet's text is passed through
        // SymbolFontText::toUnicode with its label's first font family.
        if (m_levelIndex < ListTable::LevelCount) {
            if (m_level.format == NumberFormat::Bullet)
                m_level.text = SymbolFontText::toUnicode(
                    m_level.labelFormat.fontFamilies().toStringList().value(0), m_level.text);
            m_list.levels[m_levelIndex++] = m_level;
        }
        break;
    case Destination::ListEntry:
        // The abstract list is registered under its \listid, which override entries refer to.
        m_abstractIds.insert(m_listId, m_doc->lists().addAbstract(m_list));
        break;
    case Destination::OverrideEntry:
        // An override becomes a list instance numbered by its \ls only when its \listid names a
        // list read before and its number is positive.
        if (m_abstractIds.contains(m_overrideList) && m_overrideNumber > 0) {
            ListInstance instance;
            instance.id = m_overrideNumber;
            instance.abstractId = m_abstractIds.value(m_overrideList);
            m_doc->lists().addInstance(instance);
        }
        break;
    case Destination::DefaultParagraph:
        m_defaultBlock.merge(closed.para);
        break;
    default:
        break;
    }
    // A field without a result still counts as a field of the document.
    if (closed.field >= 0 && m_state.field != closed.field) {
        // A field whose group closes without a result group is added here with its instruction;
        // one already added at \fldrslt keeps its id.
        FieldBuild &f = m_fields[closed.field];
        if (f.id == 0) {
            Field field;
            field.instruction = f.instruction;
            f.id = m_doc->addField(field);
        }
    }
}

// Gives the format for text read now: the defaults, then the state's character properties, then
// the character style, revision and field marks.
QTextCharFormat RtfReader::runFormat() const
{
    QTextCharFormat f = m_defaultChar;
    f.merge(m_state.chars);
    if (!m_state.characterStyle.isEmpty())
        f.setProperty(ModelProperty::CharacterStyle, m_state.characterStyle);
    if (const int revision = revisionId())
        f.setProperty(ModelProperty::Revision, revision);
    if (m_state.fieldId != 0) {
        f.setProperty(ModelProperty::FieldId, m_state.fieldId);
        const Field *field = m_doc->field(m_state.fieldId);
        if (field && field->type == FieldType::Hyperlink) {
            // A hyperlink field with an \l switch points to a bookmark in the document, written as
            // #name; otherwise its argument is the target. An empty target makes no link.
            const QString href =
                field->hasSwitch(u'l') ? u'#' + field->switchValue(u'l') : field->argument();
            if (!href.isEmpty()) {
                f.setAnchor(true);
                f.setAnchorHref(href);
            }
        }
    }
    return f;
}

// Gives the block format for the paragraph being read: the defaults, then the state's properties,
// and always a paragraph style name.
QTextBlockFormat RtfReader::blockFormat() const
{
    QTextBlockFormat f = m_defaultBlock;
    f.merge(m_state.para);
    f.setProperty(ModelProperty::ParagraphStyle, m_state.paragraphStyle);
    return f;
}

// Text with the same format as the pending run joins it, and a change writes the pending run
// first, so the cursor gets one insertText per run.
void RtfReader::appendText(const QString &text)
{
    const QTextCharFormat format = runFormat();
    if (!m_pending.isEmpty() && format != m_pendingFormat)
        flush();
    if (m_pending.isEmpty())
        m_pendingFormat = format;
    m_pending += text;
}

void RtfReader::flush()
{
    if (m_pending.isEmpty())
        return;
    m_cursor.insertText(m_pending, m_pendingFormat);
    m_pending.clear();
}

// Flushes first, so positions count text still pending.
int RtfReader::position()
{
    flush();
    return m_cursor.position();
}

// Applies the paragraph properties gathered so far to the current block. They are stated before
// the paragraph's end, so they are known only now. Pending page and column breaks go onto this
// block and are then cleared.
void RtfReader::finishParagraph()
{
    flush();
    QTextBlockFormat f = blockFormat();
    if (m_pageBreakNext)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (m_columnBreakNext)
        f.setProperty(ModelProperty::ColumnBreakBefore, true);
    m_pageBreakNext = m_columnBreakNext = false;
    m_cursor.setBlockFormat(f);
    // The first paragraph of a cell holds the cell's format as its own.
    const QTextTable *table = m_cursor.currentTable();
    if (!table ||
        table->cellAt(m_cursor.block().position()).firstPosition() != m_cursor.block().position())
        m_cursor.setBlockCharFormat(runFormat());
}

// Only body text, in the main story or in a header or footer, takes paragraph breaks. The current
// block is finished, and a new one is opened with the same formats, which the next paragraph's
// words may still change.
void RtfReader::paragraphBreak()
{
    if (m_state.destination != Destination::Text)
        return;
    if (m_state.inTable)
        enterTable();
    else
        leaveTable();
    finishParagraph();
    m_cursor.insertBlock(blockFormat(), runFormat());
}

// A page or column break applies to the next paragraph. When the current paragraph holds text it
// is ended first; an empty one becomes that next paragraph and takes the break.
void RtfReader::breakBefore(bool page)
{
    flush();
    if (m_cursor.block().length() > 1) {
        finishParagraph();
        m_cursor.insertBlock(blockFormat(), runFormat());
    }
    (page ? m_pageBreakNext : m_columnBreakNext) = true;
}

// Ends the section and hands its properties to the document together with its last block. If a
// \par already left an empty block, the paragraph before it ends the section and the empty block
// starts the next one. Otherwise the current paragraph ends the section and a new block is opened.
void RtfReader::sectionBreak()
{
    leaveTable();
    flush();
    QTextBlock end = m_cursor.block();
    if (end.length() == 1 && end.previous().isValid() &&
        !QTextCursor(end.previous()).currentTable() &&
        !end.previous().blockFormat().hasProperty(ModelProperty::SectionBreak)) {
        end = end.previous();
    } else {
        finishParagraph();
        m_cursor.insertBlock(blockFormat(), runFormat());
    }
    // m_section carries on into the next section until \sectd resets it.
    m_doc->setSectionBreakBlock(end, m_section);
}

// ---- tables

void RtfReader::enterTable()
{
    // Puts the cursor where table text goes. Inside an unfinished row it only moves to the next
    // cell after a \cell. After \row, or with no table open, it starts a new row or a new table.
    if (m_table && !m_rowDone) {
        if (m_nextCell) {
            // The cell after a \cell starts when something goes into it.
            flush();
            // A row with more cells than earlier rows widens the whole table to fit.
            if (m_column >= m_table->columns())
                m_table->appendColumns(m_column - m_table->columns() + 1);
            m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
            m_nextCell = false;
        }
        return;
    }
    flush();
    if (!m_table) {
        // The table takes the place of the empty paragraph it starts in.
        if (m_cursor.block().length() == 1 && m_cursor.block().previous().isValid() &&
            !QTextCursor(m_cursor.block().previous()).currentTable())
            m_cursor.deletePreviousChar();
        // The table itself has no border, spacing, padding or margin; cell borders and padding
        // come from the row definitions in leaveTable.
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellSpacing(0);
        tf.setCellPadding(0);
        tf.setMargin(0);
        // The first row's cell count sets the number of columns, at least one.
        m_table = m_cursor.insertTable(1, qMax(1, int(m_rowDef.size())), tf);
        m_row = 0;
    } else if (++m_row >= m_table->rows()) {
        m_table->appendRows(1);
    }
    m_column = 0;
    m_rowDone = false;
    m_nextCell = false;
    m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
}

// \cell finishes the cell's last paragraph and marks that the next cell starts with the next text,
// so a row's final \cell adds no empty cell.
void RtfReader::endCell()
{
    if (m_state.destination != Destination::Text)
        return;
    enterTable();
    finishParagraph();
    ++m_column;
    m_nextCell = true;
}

// Records the row once: its definitions, height, keep-together flag and header state, for
// leaveTable to apply. Nothing is recorded outside a table, outside body text, or a second time
// for the same row.
void RtfReader::endRow()
{
    if (!m_table || m_rowDone || m_state.destination != Destination::Text)
        return;
    flush();
    // Column widths come from the first row only, each \cellx minus the one before: edges at 2000
    // and 5000 give widths of 2000 and 3000. A negative difference becomes 0.
    if (m_row == 0) {
        for (int c = 0; c < m_rowDef.size(); ++c)
            m_grid.append(qMax(0, m_rowDef[c].right - (c > 0 ? m_rowDef[c - 1].right : 0)));
    }
    // Definitions beyond the table's columns are left out.
    for (int c = 0; c < m_rowDef.size() && c < m_table->columns(); ++c)
        m_cells.append({m_row, c, m_rowDef[c]});
    m_heights.append(m_rowHeight);
    m_cantSplit.append(m_rowKeep);
    // Header rows count only while they continue unbroken from the first row.
    if (m_rowHeader && m_headerRows == m_row)
        ++m_headerRows;
    m_rowDone = true;
    m_nextCell = false;
}

// Finishes the open table. The current row is recorded, each recorded cell gets its format, merged
// cells are joined, and the grid and row properties go onto the table format. The cursor then
// moves to the block after the table, and all per-table state is reset.
void RtfReader::leaveTable()
{
    if (!m_table)
        return;
    flush();
    endRow();
    QTextCursor edit(m_table->firstCursorPosition());
    // All cell changes form one edit block.
    edit.beginEditBlock();
    for (const Pending &p : std::as_const(m_cells)) {
        QTextTableCell cell = m_table->cellAt(p.row, p.column);
        QTextTableCellFormat f = cell.format().toTableCellFormat();
        const int edges[4] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                              QTextFormat::TableCellBottomBorder,
                              QTextFormat::TableCellRightBorder};
        for (int i = 0; i < 4; ++i) {
            f.setProperty(edges[i], double(p.def.border[i]));
            // The properties 4 and 8 after each border width are set as that edge's style and
            // brush: solid when the width is positive, and black when the cell gave no color.
            f.setProperty(edges[i] + 4,
                          int(p.def.border[i] > 0 ? QTextFrameFormat::BorderStyle_Solid
                                                  : QTextFrameFormat::BorderStyle_None));
            f.setProperty(edges[i] + 8, QBrush(p.def.borderColor[i].isValid() ? p.def.borderColor[i]
                                                                              : QColor(Qt::black)));
        }
        // Every cell gets 108 twips of left and right padding.
        f.setLeftPadding(108);
        f.setRightPadding(108);
        if (p.def.shading.isValid())
            f.setBackground(p.def.shading);
        if (p.def.vAlign)
            f.setVerticalAlignment(p.def.vAlign == 1 ? QTextCharFormat::AlignMiddle
                                                     : QTextCharFormat::AlignBottom);
        cell.setFormat(f);
    }
    // Merges once the cells have their formats: a merge keeps the first cell's.
    for (const Pending &p : std::as_const(m_cells)) {
        // The span counts \clmrg cells to the right of a \clmgf cell, or \clvmrg cells below a
        // \clvmgf cell, by searching m_cells. It stops at the first position without such a cell
        // or at the table's edge.
        if (!p.def.mergeFirst && !p.def.vmergeFirst)
            continue;
        int columns = 1;
        while (p.def.mergeFirst && p.column + columns < m_table->columns()) {
            const auto next = std::find_if(m_cells.cbegin(), m_cells.cend(), [&](const Pending &q) {
                return q.row == p.row && q.column == p.column + columns;
            });
            if (next == m_cells.cend() || !next->def.merged)
                break;
            ++columns;
        }
        int rows = 1;
        while (p.def.vmergeFirst && p.row + rows < m_table->rows()) {
            const auto next = std::find_if(m_cells.cbegin(), m_cells.cend(), [&](const Pending &q) {
                return q.row == p.row + rows && q.column == p.column;
            });
            if (next == m_cells.cend() || !next->def.vmerged)
                break;
            ++rows;
        }
        // A cell marked as first with nothing merged after it stays as it is.
        if (rows > 1 || columns > 1)
            m_table->mergeCells(p.row, p.column, rows, columns);
    }
    edit.endEditBlock();
    QTextTableFormat tf = m_table->format();
    QList<QTextLength> widths;
    for (int w : std::as_const(m_grid))
        widths.append(QTextLength(QTextLength::FixedLength, w));
    tf.setColumnWidthConstraints(widths);
    // Widths are fixed. Row heights, keep-together flags and the header row count are kept on the
    // table format, the first two as per-row lists.
    tf.setProperty(ModelProperty::TableAutoFit, int(TableAutoFit::Fixed));
    tf.setProperty(ModelProperty::TableRowHeights, m_heights);
    tf.setProperty(ModelProperty::TableRowCantSplit, m_cantSplit);
    tf.setProperty(ModelProperty::TableHeaderRows, m_headerRows);
    m_table->setFormat(tf);
    // The cursor goes to the block after the table, so text that follows lands outside it.
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_cells.clear();
    m_grid.clear();
    m_heights.clear();
    m_cantSplit.clear();
    m_headerRows = 0;
}

// ---- lists

static NumberFormat numberFormat(int levelnfc)
{
    // These are the levelnfc codes the reader knows; every other code, 0 included, is read as
    // decimal.
    switch (levelnfc) {
    case 1:
        return NumberFormat::UpperRoman;
    case 2:
        return NumberFormat::LowerRoman;
    case 3:
        return NumberFormat::UpperLetter;
    case 4:
        return NumberFormat::LowerLetter;
    case 5:
        return NumberFormat::Ordinal;
    case 22:
        return NumberFormat::DecimalZero;
    case 23:
        return NumberFormat::Bullet;
    case 255:
        return NumberFormat::None;
    default:
        return NumberFormat::Decimal;
    }
}

// Handles words inside the list and override tables. In those destinations it returns true for
// every word, known or not, so none reaches the paragraph, section or character handlers;
// elsewhere it returns false.
bool RtfReader::listWord(const QByteArray &w, int v)
{
    State &s = m_state;
    switch (s.destination) {
    case Destination::ListTable:
        if (w == "list") {
            // \list starts an entry with decimal default levels; the levels read from the file
            // replace them in order.
            s.destination = Destination::ListEntry;
            m_list = AbstractList();
            m_list.levels = ListTable::defaultLevels(NumberFormat::Decimal);
            m_levelIndex = 0;
            m_listId = 0;
        }
        return true;
    case Destination::ListEntry:
        if (w == "listlevel") {
            s.destination = Destination::ListLevel;
            m_level = ListLevel();
            // A level starts with no indent and no hanging, so only what the file states counts.
            m_level.indent = 0;
            m_level.hanging = 0;
        } else if (w == "listid") {
            m_listId = v;
        } else if (w == "listsimple") {
            m_list.multiLevel = false;
        }
        return true;
    case Destination::ListLevel:
        // \fi is negative for a hanging first line, so \fi-360 becomes a hanging of 360 twips.
        // \levelfollow 0 gives a tab, 1 a space and 2 nothing. \f sets the label font only for
        // fonts in the table.
        if (w == "levelnfc" || w == "levelnfcn")
            m_level.format = numberFormat(v);
        else if (w == "leveljc" || w == "leveljcn")
            m_level.alignment = v == 1 ? Qt::AlignHCenter : v == 2 ? Qt::AlignRight : Qt::AlignLeft;
        else if (w == "levelstartat")
            m_level.start = v;
        else if (w == "levelfollow")
            m_level.suffix = v == 1 ? QChar(u' ') : v == 2 ? QChar() : QChar(u'\t');
        else if (w == "levellegal")
            m_level.legal = v != 0;
        else if (w == "li" || w == "lin")
            m_level.indent = v;
        else if (w == "fi")
            m_level.hanging = -v;
        else if (w == "f" && m_fonts.contains(v))
            m_level.labelFormat.setFontFamilies({m_fonts.value(v).name});
        return true;
    case Destination::OverrideTable:
        if (w == "listoverride") {
            // An override entry names an abstract list by \listid and gives the instance number by
            // \ls.
            s.destination = Destination::OverrideEntry;
            m_overrideList = m_overrideNumber = 0;
        }
        return true;
    case Destination::OverrideEntry:
        if (w == "listid")
            m_overrideList = v;
        else if (w == "ls")
            m_overrideNumber = v;
        return true;
    default:
        return false;
    }
}

// Turns the gathered \leveltext into a label pattern, with %1..%9 standing for the level numbers.
void RtfReader::finishLevelText()
{
    // A length, then the text with level numbers as characters 0 to 8.
    if (m_levelText.isEmpty())
        return;
    // The length never reaches past the text gathered. For the bytes 02, 00 and '.', the length 2
    // takes 00 as level 1 and '.' as itself, giving "%1.".
    const int length = qMin(int(m_levelText.at(0).unicode()), int(m_levelText.size()) - 1);
    QString text;
    for (int i = 1; i <= length; ++i) {
        const char16_t c = m_levelText.at(i).unicode();
        if (c < 9)
            text += u'%' + QString::number(c + 1);
        else if (c >= 0x20)
            text += QChar(c); // other control characters are damage
    }
    m_level.text = text;
}

// ---- pictures

void RtfReader::insertPicture()
{
    // Places the picture read by the group as an inline image object. A picture outside body text,
    // one without data, or one of no known type is dropped.
    if (m_state.destination != Destination::Text)
        return;
    QByteArray hex;
    hex.reserve(m_picture.size());
    // Only hex digits are kept, so line breaks and spaces inside the data are ignored.
    for (char c : std::as_const(m_picture)) {
        if (std::isxdigit(uchar(c)))
            hex += c;
    }
    hex.truncate(hex.size() & ~qsizetype(1)); // a truncated last byte is dropped
    const QByteArray bytes = QByteArray::fromHex(hex);
    m_picture.clear();
    if (bytes.isEmpty() || m_pictureType.isEmpty())
        return;
    // The bytes go into the document's image store, and the id it returns names the image.
    const QString id = m_doc->images().add(bytes, m_pictureType);
    const QSize pixels = m_doc->images().pixelSize(id);
    // Goal sizes are twips; without them picw/pich are pixels.
    const int w = m_picGoalW > 0 ? m_picGoalW : (m_picW > 0 ? m_picW : pixels.width()) * 15;
    const int h = m_picGoalH > 0 ? m_picGoalH : (m_picH > 0 ? m_picH : pixels.height()) * 15;
    QTextImageFormat f;
    // The object takes on the run's character format, so it belongs to the current field, revision
    // and style.
    f.merge(runFormat());
    f.setObjectType(QTextFormat::ImageObject);
    f.setName(id);
    f.setProperty(ModelProperty::ImageId, id);
    f.setWidth(w * m_scaleX / 100.0);
    f.setHeight(h * m_scaleY / 100.0);
    // The picture goes into or out of the table like text, and pending text is written before it.
    if (m_state.inTable)
        enterTable();
    else
        leaveTable();
    flush();
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

} // namespace formats
