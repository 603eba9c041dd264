/*
 * Reads a DOCX package into a RichEditDocument. read() opens the package, clears the document,
 * sets fallback defaults and then reads the parts the main part links to in a fixed order: theme,
 * numbering, styles, settings, core properties, footnotes, endnotes, comments and finally the
 * body. Each later step is skipped once a failure is recorded. Earlier steps leave state that
 * later ones use: theme fonts and colours go into run properties, list instances into style
 * numbering, settings into sections and note numbers, and note and comment stories are looked up
 * from the body. Resolved style formats, header and footer stories and images are cached so each
 * is built only once. Only the first error message is kept; problems that do not stop the document
 * go through note().
 */
#include "DocxReader.h"

#include "DocxStoryReader.h"
#include "DocxVmlReader.h"
#include "XmlScanner.h"

#include "formats/PlainTextFormat.h"
#include "formats/SymbolFontText.h"

#include "richedit/model/ModelProperty.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

namespace formats {

using namespace richedit;

// Every message this reader produces is translated in the "formats" context.
static QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

// Nothing is read here; the package is opened and parsed only by read().
DocxReader::DocxReader(const QByteArray &bytes, RichEditDocument *document)
    : m_package(bytes), m_doc(document)
{
}

// Only the first failure is kept, so the reported message names the first cause rather than
// whatever failed after it. With a part the message reads "part, message"; without one it is the
// bare message.
void DocxReader::fail(const QString &part, const QString &message)
{
    if (m_error.isEmpty())
        m_error = part.isEmpty() ? message : tr("%1, %2").arg(part, message);
}

// The counter keeps rising past the limit, so every later call also returns false. fail() still
// reports only the first overflow.
bool DocxReader::countParagraph()
{
    if (++m_paragraphs <= PlainTextFormat::MaxParagraphs)
        return true;
    fail(QString(), tr("the document has more than %1 paragraphs, more than this program opens")
                        .arg(PlainTextFormat::MaxParagraphs));
    return false;
}

// Each XML part is read with the package's size cap. On failure the package's own error is
// recorded without a part prefix, since the package message already describes the problem.
bool DocxReader::readPart(const QString &part, QByteArray *bytes)
{
    if (!m_package.read(part, bytes, DocxPackage::MaxXmlPartSize)) {
        fail(QString(), m_package.errorString());
        return false;
    }
    return true;
}

// The order of parts matters. List levels and styles read fonts and colours from m_theme. Style
// numbering needs the list instances and m_styleLevels that numbering fills. Sections and note
// numbers use settings. The body looks up the note and comment stories read before it. Numbering,
// styles and settings are skipped once a failure is recorded; the theme is read first, while
// nothing can have failed yet.
bool DocxReader::read()
{
    // Opening failure is the one case that sets m_error directly; no earlier error can exist at
    // this point.
    if (!m_package.open()) {
        m_error = m_package.errorString();
        return false;
    }
    // The document is cleared before the defaults are set, so the defaults below are not wiped
    // again.
    m_doc->clear();
    // A package without docDefaults means Word's built-in defaults, not ours.
    StyleSheet &styles = m_doc->styles();
    // readStyles merges a package's docDefaults into these formats, so anything the package states
    // overrides these values and everything else keeps them.
    QTextCharFormat defaultChar;
    defaultChar.setFontFamilies({QStringLiteral("Times New Roman")});
    defaultChar.setFontPointSize(10);
    QTextBlockFormat defaultBlock;
    defaultBlock.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
    defaultBlock.setProperty(ModelProperty::LineSpacingValue, 1.0);
    styles.setDefaultCharFormat(defaultChar);
    styles.setDefaultBlockFormat(defaultBlock);
    // readStyles replaces this with the style a package marks as its default paragraph style, if
    // it marks one.
    m_defaultParagraphStyle = StyleSheet::normalStyleName();

    const QString main = m_package.mainPart();
    // Only an internal relationship whose target part exists counts. Anything else gives an empty
    // name, and the optional part is then skipped rather than failing the document.
    auto partOf = [&](const char *type) {
        const Relationship *r = m_package.relationshipOfType(main, QLatin1String(type));
        return r && !r->external && m_package.hasPart(r->target) ? r->target : QString();
    };
    const QString theme = partOf("theme");
    if (!theme.isEmpty())
        readTheme(theme);
    const QString numbering = partOf("numbering");
    if (!failed() && !numbering.isEmpty())
        readNumbering(numbering);
    const QString stylesPart = partOf("styles");
    if (!failed() && !stylesPart.isEmpty())
        readStyles(stylesPart);
    const QString settings = partOf("settings");
    if (!failed() && !settings.isEmpty())
        readSettings(settings);
    // Core properties are linked from the package root, not from the main part, so they are not
    // looked up through partOf.
    if (!failed())
        readCoreProperties();
    const QString footnotes = partOf("footnotes");
    if (!failed() && !footnotes.isEmpty())
        readNotes(footnotes, StoryKind::Footnote);
    const QString endnotes = partOf("endnotes");
    if (!failed() && !endnotes.isEmpty())
        readNotes(endnotes, StoryKind::Endnote);
    const QString comments = partOf("comments");
    if (!failed() && !comments.isEmpty())
        readComments(comments);
    if (!failed())
        readMain();
    // On failure the note numbering, settings and reset notification are all skipped.
    if (failed())
        return false;
    // Note marks can be numbered only now, because the numbers are given out as the body's
    // references are read.
    numberNoteMarks();
    m_doc->applySettings(m_settings);
    m_doc->notifyReset();
    return true;
}

void DocxReader::readTheme(const QString &part)
{
    // An unreadable theme part records a failure through readPart, and the scan below is skipped.
    QByteArray bytes;
    if (!readPart(part, &bytes))
        return;
    // Kept to be written back where any XML reader takes it.
    QXmlStreamReader check(bytes);
    while (!check.atEnd())
        check.readNext();
    if (!check.hasError())
        m_settings.theme = bytes;
    XmlScanner x(bytes);
    // Only a:majorFont/a:latin, a:minorFont/a:latin and the colour
    // scheme's slots matter here.
    std::function<void(int, QString *)> walk = [&](int depth, QString *target) {
        while (x.nextChild(depth)) {
            if (x.is("majorFont")) {
                walk(x.depth(), &m_theme.major);
            } else if (x.is("minorFont")) {
                walk(x.depth(), &m_theme.minor);
            } else if (x.is("latin") && target) {
                if (!x.attr("typeface").isEmpty())
                    *target = x.attr("typeface").toString();
            } else if (x.is("clrScheme")) {
                // Each child of the colour scheme is a slot keyed by its element name. Inside the
                // slot, a sysClr gives its lastClr and anything else its val. Values that do not
                // parse to a valid colour are skipped, and a later valid child of the same slot
                // replaces an earlier one.
                const int scheme = x.depth();
                while (x.nextChild(scheme)) {
                    const QString slot = x.name().toString();
                    const int d = x.depth();
                    while (x.nextChild(d)) {
                        const QColor c = DocxProperties::color(x.is("sysClr") ? x.attr("lastClr")
                                                                              : x.attr("val"));
                        if (c.isValid())
                            m_theme.colors.insert(slot, c);
                    }
                }
            } else if (x.is("lnStyleLst")) {
                // At most 16 line widths are kept, in document order; a missing w attribute gives
                // 0.
                const int list = x.depth();
                while (x.nextChild(list)) {
                    if (x.is("ln") && m_theme.lineWidths.size() < 16)
                        m_theme.lineWidths.append(x.attr("w").toLongLong());
                }
            } else if (x.is("themeElements") || x.is("fontScheme") || x.is("fmtScheme")) {
                walk(x.depth(), nullptr);
            }
        }
    };
    if (x.enterRoot())
        walk(x.depth(), nullptr);
    // Scan errors fail the whole document, even though the theme's bytes were already handled
    // above.
    if (x.hasError())
        fail(part, x.errorString());
}

// Any value not listed, including a missing attribute, gives Decimal. For example "chicago" or ""
// both return NumberFormat::Decimal.
static NumberFormat numberFormat(QStringView v)
{
    if (v == u"bullet")
        return NumberFormat::Bullet;
    if (v == u"none")
        return NumberFormat::None;
    if (v == u"lowerLetter")
        return NumberFormat::LowerLetter;
    if (v == u"upperLetter")
        return NumberFormat::UpperLetter;
    if (v == u"lowerRoman")
        return NumberFormat::LowerRoman;
    if (v == u"upperRoman")
        return NumberFormat::UpperRoman;
    if (v == u"decimalZero")
        return NumberFormat::DecimalZero;
    if (v == u"ordinal")
        return NumberFormat::Ordinal;
    return NumberFormat::Decimal;
}

// Reads one w:lvl element at the scanner's current depth and returns the level. It also reports
// the paragraph style the level names through paragraphStyle, when that pointer is non-null.
ListLevel DocxReader::readListLevel(XmlScanner &x, QString *paragraphStyle)
{
    ListLevel level;
    // Indent and hanging start at zero, so a level with no w:ind has no indent of its own.
    level.indent = 0;
    level.hanging = 0;
    // -1 means the level has no picture bullet; a negative id in the file is clamped to 0 below.
    int pictureBullet = -1;
    const int d = x.depth();
    while (x.nextChild(d)) {
        if (x.is("start")) {
            level.start = x.intAttr("val", 1);
        } else if (x.is("numFmt")) {
            level.format = numberFormat(x.attr("val"));
        } else if (x.is("lvlText")) {
            level.text = x.attr("val").toString();
        } else if (x.is("lvlJc")) {
            level.alignment = DocxProperties::alignment(x.attr("val"));
        } else if (x.is("isLgl")) {
            level.legal = x.onOff();
        } else if (x.is("lvlPicBulletId")) {
            pictureBullet = std::max(0, x.intAttr("val"));
        } else if (x.is("pStyle") && paragraphStyle) {
            *paragraphStyle = x.attr("val").toString();
        } else if (x.is("lvlRestart")) {
            // w:lvlRestart counts levels from 1, while restartAfterLevel counts from 0. For
            // example val 2 gives restartAfterLevel 1. A val of 0 or a missing attribute leaves
            // the default.
            const int v = x.intAttr("val", -1);
            if (v > 0)
                level.restartAfterLevel = v - 1;
        } else if (x.is("suff")) {
            const QStringView v = x.attr("val");
            // "space" gives a space and "nothing" gives a null QChar, meaning no suffix. Any other
            // value, including a missing one, gives a tab.
            level.suffix = v == u"space" ? QChar(u' ') : v == u"nothing" ? QChar() : QChar(u'\t');
        } else if (x.is("pPr")) {
            const int p = x.depth();
            while (x.nextChild(p)) {
                if (!x.is("ind"))
                    continue;
                // "start" is checked after "left", so when both are present "start" wins.
                for (const char *a : {"left", "start"}) {
                    if (x.hasAttr(a))
                        level.indent = x.intAttr(a);
                }
                // A first-line indent is stored as a negative hanging indent. For example
                // firstLine 360 gives hanging -360, and hanging wins when both attributes are
                // present.
                if (x.hasAttr("hanging"))
                    level.hanging = x.intAttr("hanging");
                else if (x.hasAttr("firstLine"))
                    level.hanging = -x.intAttr("firstLine");
            }
        } else if (x.is("rPr")) {
            // Run properties here format the label (number or bullet), not the paragraph's text.
            DocxProperties::readRun(x, &level.labelFormat, m_theme);
        }
    }
    // A picture bullet keeps a plain bullet to stand in for it where
    // pictures do not show (plain text, a missing picture).
    if (level.format == NumberFormat::Bullet && pictureBullet >= 0) {
        // The picture is found only if its w:numPicBullet was read before this level.
        // readNumbering handles children in document order and in one pass.
        level.text = QString(QChar(0x2022));
        const auto picture = m_pictureBullets.constFind(pictureBullet);
        if (picture != m_pictureBullets.cend())
            std::tie(level.picture, level.pictureSize) = *picture;
    } else if (level.format == NumberFormat::Bullet)
        level.text = SymbolFontText::toUnicode(
            level.labelFormat.fontFamilies().toStringList().value(0), level.text);
    return level;
}

// Reads the numbering part in a single pass, collecting picture bullets, abstract lists and list
// instances. Abstract lists that only link to a list style are then resolved. After that, abstract
// lists are added to the model, and finally the instances are added once their abstract list is
// known.
void DocxReader::readNumbering(const QString &part)
{
    QByteArray bytes;
    if (!readPart(part, &bytes))
        return;
    XmlScanner x(bytes);
    ListTable &lists = m_doc->lists();
    QList<ListInstance> instances;
    // Word's own abstractNumId is kept beside the list, because instances name abstract lists by
    // that id.
    struct Abstract
    {
        int wordId;
        AbstractList list;
        QString numStyleLink; // the list style whose levels this list uses
    };
    QList<Abstract> abstracts;
    // The index stored is abstracts.size() before this abstract is appended, which is exactly the
    // index the abstract will have.
    QHash<QString, qsizetype> styleOwners; // list style -> the abstract defining it
    if (x.enterRoot()) {
        const int root = x.depth();
        while (x.nextChild(root)) {
            if (x.is("numPicBullet")) {
                // The picture is a VML shape, read as a drawing would be.
                const int id = x.intAttr("numPicBulletId", -1);
                const int d = x.depth();
                while (x.nextChild(d)) {
                    if (!x.is("pict"))
                        continue;
                    const DocxVmlReader::Drawing drawing =
                        DocxVmlReader(*this, x, part, [] { return 0; }).read();
                    if (id >= 0 && !drawing.object.imageId.isEmpty())
                        m_pictureBullets.insert(id, {drawing.object.imageId, drawing.object.size});
                }
            } else if (x.is("abstractNum")) {
                Abstract a{x.intAttr("abstractNumId", -1), {}, {}};
                AbstractList &list = a.list;
                // Starting from the default levels means every level exists even if the file
                // defines only a few.
                list.levels = ListTable::defaultLevels(NumberFormat::Decimal);
                const int d = x.depth();
                while (x.nextChild(d)) {
                    if (x.is("lvl")) {
                        const int ilvl = x.intAttr("ilvl", -1);
                        QString style;
                        const ListLevel level = readListLevel(x, &style);
                        // An out-of-range ilvl is read and then discarded. m_styleLevels records
                        // which level names each paragraph style, and readStyles uses it for
                        // styles that state a list but no level.
                        if (ilvl >= 0 && ilvl < ListTable::LevelCount) {
                            list.levels[ilvl] = level;
                            if (!style.isEmpty())
                                m_styleLevels.insert(style, ilvl);
                        }
                    } else if (x.is("multiLevelType")) {
                        // Any value other than singleLevel counts as multi-level. If the element
                        // is absent, the list keeps its default.
                        list.multiLevel = x.attr("val") != u"singleLevel";
                    } else if (x.is("name")) {
                        list.name = x.attr("val").toString();
                    } else if (x.is("numStyleLink")) {
                        a.numStyleLink = x.attr("val").toString();
                    } else if (x.is("styleLink")) {
                        styleOwners.insert(x.attr("val").toString(), abstracts.size());
                    }
                }
                abstracts.append(a);
            } else if (x.is("num")) {
                ListInstance instance;
                instance.id = x.intAttr("numId", 0);
                const int d = x.depth();
                while (x.nextChild(d)) {
                    if (x.is("abstractNumId")) {
                        instance.abstractId = x.intAttr("val", -1);
                    } else if (x.is("lvlOverride")) {
                        const int ilvl = x.intAttr("ilvl", -1);
                        LevelOverride o;
                        const int od = x.depth();
                        while (x.nextChild(od)) {
                            if (x.is("startOverride"))
                                o.start = x.intAttr("val", 1);
                            else if (x.is("lvl"))
                                o.level = readListLevel(x);
                        }
                        // Overrides with an ilvl outside the level range are dropped.
                        if (ilvl >= 0 && ilvl < ListTable::LevelCount)
                            instance.overrides.insert(ilvl, o);
                    }
                }
                // Instances with a numId of 0 or below are dropped. Paragraphs use numId 0 to mean
                // no list, and applyListLevel treats it that way.
                if (instance.id > 0)
                    instances.append(instance);
            }
        }
    }
    if (x.hasError()) {
        fail(part, x.errorString());
        return;
    }
    // A list that only names a list style takes the levels of the list
    // that defines that style.
    for (Abstract &a : abstracts) {
        const qsizetype owner = styleOwners.value(a.numStyleLink, -1);
        if (!a.numStyleLink.isEmpty() && owner >= 0 && abstracts[owner].numStyleLink.isEmpty()) {
            a.list.levels = abstracts[owner].list.levels;
            a.list.multiLevel = abstracts[owner].list.multiLevel;
        }
    }
    // m_abstractIds maps Word's abstract id to the id the model gives. If Word ids repeat, the
    // last list added wins the mapping.
    for (const Abstract &a : abstracts)
        m_abstractIds.insert(a.wordId, lists.addAbstract(a.list));
    // w:num may come before the abstract lists it names.
    for (ListInstance &instance : instances) {
        if (!m_abstractIds.contains(instance.abstractId))
            continue;
        instance.abstractId = m_abstractIds.value(instance.abstractId);
        lists.addInstance(instance);
    }
}

// Puts a paragraph format into a list level, or takes it out of any list. The level's indents are
// copied into the block format as margins.
void DocxReader::applyListLevel(int instanceId, int level, QTextBlockFormat *format)
{
    // Both an unknown instance and instance 0 clear list membership by setting ListInstance to 0.
    // The level and margins are left untouched in that case.
    if (instanceId <= 0 || !m_doc->lists().instance(instanceId)) {
        format->setProperty(ModelProperty::ListInstance, 0);
        return;
    }
    // Out-of-range levels are clamped rather than rejected. For example level 12 becomes
    // LevelCount - 1, and -1 becomes 0.
    level = qBound(0, level, ListTable::LevelCount - 1);
    format->setProperty(ModelProperty::ListInstance, instanceId);
    format->setProperty(ModelProperty::ListLevel, level);
    const ListLevel l = m_doc->lists().level(instanceId, level);
    // For example, indent 720 with hanging 360 gives a left margin of 720 and a text indent of
    // -360, so the first line starts at 360.
    format->setLeftMargin(l.indent);
    format->setTextIndent(-l.hanging);
}

// Word's built-in style names are lower case ("heading 1"); the model
// spells its built-in styles in title case.
static QString modelStyleName(const StyleSheet &styles, const QString &name)
{
    // Names are matched case-insensitively against the built-in styles already in the sheet, for
    // example "heading 1" becomes "Heading 1". Names that match nothing are returned unchanged.
    for (const Style &s : styles.styles()) {
        if (s.builtIn && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s.name;
    }
    return name;
}

// Styles are collected as Pending entries first, because basedOn, next and link name style ids
// that may be defined later in the part. Numbering is resolved through the basedOn chains, then
// the ids are turned into names and each style is stored.
void DocxReader::readStyles(const QString &part)
{
    QByteArray bytes;
    if (!readPart(part, &bytes))
        return;
    XmlScanner x(bytes);
    StyleSheet &sheet = m_doc->styles();
    struct Pending
    {
        Style style;
        QString id, basedOnId, nextId, linkId;
        // -1 means the style's w:numPr did not state that value.
        int numId = -1, level = -1; // the style's own w:numPr
    };
    QList<Pending> pending;
    if (x.enterRoot()) {
        const int root = x.depth();
        while (x.nextChild(root)) {
            if (x.is("docDefaults")) {
                const int d = x.depth();
                while (x.nextChild(d)) {
                    const bool run = x.is("rPrDefault");
                    if (!run && !x.is("pPrDefault"))
                        continue;
                    const int dd = x.depth();
                    while (x.nextChild(dd)) {
                        if (run && x.is("rPr")) {
                            // The defaults are merged into the formats read() set up, so a
                            // property docDefaults leaves out keeps its fallback value.
                            QTextCharFormat f = sheet.defaultCharFormat();
                            DocxProperties::readRun(x, &f, m_theme);
                            sheet.setDefaultCharFormat(f);
                        } else if (!run && x.is("pPr")) {
                            QTextBlockFormat f = sheet.defaultBlockFormat();
                            const int p = x.depth();
                            while (x.nextChild(p))
                                DocxProperties::paragraphChild(x, &f);
                            sheet.setDefaultBlockFormat(f);
                        }
                    }
                }
            } else if (x.is("style")) {
                Pending p;
                const QStringView type = x.attr("type");
                // Numbering styles are skipped: their content lives in the numbering part.
                if (type == u"numbering")
                    continue;
                // Any type other than character or table, including a missing type, is treated as
                // a paragraph style.
                p.style.type = type == u"character" ? StyleType::Character
                               : type == u"table"   ? StyleType::Table
                                                    : StyleType::Paragraph;
                const QString id = x.attr("styleId").toString();
                // The style counts as default only when the attribute is present and true.
                const bool isDefault = x.onOff("default") && x.hasAttr("default");
                // A style with no w:name is named by its id.
                p.style.name = id;
                const int d = x.depth();
                while (x.nextChild(d)) {
                    if (x.is("name"))
                        p.style.name = modelStyleName(sheet, x.attr("val").toString());
                    else if (x.is("basedOn"))
                        p.basedOnId = x.attr("val").toString();
                    else if (x.is("next"))
                        p.nextId = x.attr("val").toString();
                    else if (x.is("link"))
                        p.linkId = x.attr("val").toString();
                    else if (x.is("semiHidden"))
                        p.style.hidden = x.onOff();
                    else if (x.is("hidden"))
                        p.style.neverShown = x.onOff();
                    else if (x.is("uiPriority"))
                        p.style.priority = qMax(0, x.intAttr("val"));
                    else if (x.is("qFormat"))
                        p.style.quick = x.onOff();
                    else if (x.is("unhideWhenUsed"))
                        p.style.unhideWhenUsed = x.onOff();
                    else if (x.is("rPr"))
                        DocxProperties::readRun(x, &p.style.charFormat, m_theme);
                    else if (x.is("tblPr")) {
                        const int t = x.depth();
                        while (x.nextChild(t))
                            DocxProperties::tableChild(x, &p.style.table);
                    } else if (x.is("tcPr")) {
                        // A w:tcPr directly in the style applies to the whole table.
                        readTableRegion(x, &p.style.table.regions[TableRegion::WholeTable]);
                    } else if (x.is("tblStylePr")) {
                        // Regions whose type is not in this table are skipped.
                        static const QHash<QString, TableRegion> regions = {
                            {QStringLiteral("wholeTable"), TableRegion::WholeTable},
                            {QStringLiteral("band1Vert"), TableRegion::OddColumnBand},
                            {QStringLiteral("band2Vert"), TableRegion::EvenColumnBand},
                            {QStringLiteral("band1Horz"), TableRegion::OddRowBand},
                            {QStringLiteral("band2Horz"), TableRegion::EvenRowBand},
                            {QStringLiteral("firstCol"), TableRegion::FirstColumn},
                            {QStringLiteral("lastCol"), TableRegion::LastColumn},
                            {QStringLiteral("firstRow"), TableRegion::FirstRow},
                            {QStringLiteral("lastRow"), TableRegion::LastRow},
                            {QStringLiteral("nwCell"), TableRegion::TopLeftCell},
                            {QStringLiteral("neCell"), TableRegion::TopRightCell},
                            {QStringLiteral("swCell"), TableRegion::BottomLeftCell},
                            {QStringLiteral("seCell"), TableRegion::BottomRightCell}};
                        const auto region = regions.constFind(x.attr("type").toString());
                        if (region != regions.cend())
                            readTableRegion(x, &p.style.table.regions[*region]);
                    } else if (x.is("pPr")) {
                        const int pp = x.depth();
                        while (x.nextChild(pp)) {
                            // The style's own list membership is kept apart from its block format
                            // and applied after every style is read, because the list may come
                            // from a base style.
                            if (x.is("numPr")) {
                                const int n = x.depth();
                                while (x.nextChild(n)) {
                                    if (x.is("numId"))
                                        p.numId = qMax(0, x.intAttr("val", 0));
                                    else if (x.is("ilvl"))
                                        p.level = x.intAttr("val", 0);
                                }
                            } else if (x.is("outlineLvl"))
                                p.style.outlineLevel =
                                    x.intAttr("val", -1) < 9 ? x.intAttr("val", -1) : -1;
                            else
                                DocxProperties::paragraphChild(x, &p.style.blockFormat);
                        }
                    }
                }
                // A style without an id is read but discarded, since nothing could refer to it.
                if (id.isEmpty())
                    continue;
                p.id = id;
                // Later styles with the same id replace earlier ones in this map.
                m_styleNames.insert(id, p.style.name);
                if (isDefault && p.style.type == StyleType::Paragraph)
                    m_defaultParagraphStyle = p.style.name;
                pending.append(p);
            }
        }
    }
    if (x.hasError()) {
        fail(part, x.errorString());
        return;
    }
    QHash<QString, qsizetype> byId;
    for (qsizetype i = 0; i < pending.size(); ++i)
        byId.insert(pending[i].id, i);
    // A style's numbering may name only the list or only the level: the
    // list then comes from the styles it is based on, the level from the
    // list level that names the style or else from those styles too.
    for (Pending &p : pending) {
        // Only styles with a numPr of their own are resolved here.
        if (p.numId < 0 && p.level < 0)
            continue;
        int numId = p.numId;
        // For example, a style with numId 3 but no ilvl, named by level 2's w:pStyle, gets level
        // 2. If neither the style nor any list level gives a level, it is looked for in the base
        // styles.
        int level = p.level >= 0 ? p.level : m_styleLevels.value(p.id, -1);
        QString base = p.basedOnId;
        // At most 16 base styles are followed, which also ends cycles in basedOn. The walk stops
        // early once both values are known or a base id is unknown.
        for (int guard = 0; guard < 16 && (numId < 0 || level < 0) && byId.contains(base);
             ++guard) {
            const Pending &b = pending[byId.value(base)];
            numId = numId < 0 ? b.numId : numId;
            level = level < 0 ? b.level : level;
            base = b.basedOnId;
        }
        // A level without a list is dropped; a list without a level uses level 0 via qMax below.
        if (numId < 0)
            continue;
        // The style's own indents win over the list level's.
        QTextBlockFormat &f = p.style.blockFormat;
        // The style's own margins are saved before applyListLevel overwrites them and restored
        // afterwards. Margins the style does not set take the list level's.
        const QVariant left = f.property(QTextFormat::BlockLeftMargin);
        const QVariant indent = f.property(QTextFormat::TextIndent);
        applyListLevel(numId, qMax(0, level), &f);
        if (left.isValid())
            f.setProperty(QTextFormat::BlockLeftMargin, left);
        if (indent.isValid())
            f.setProperty(QTextFormat::TextIndent, indent);
    }
    for (Pending &p : pending) {
        // Ids that name no style give an empty name.
        p.style.basedOn = m_styleNames.value(p.basedOnId);
        p.style.next = m_styleNames.value(p.nextId);
        p.style.linked = m_styleNames.value(p.linkId);
        // A style whose name matches one already in the sheet keeps that style's built-in flag.
        if (const Style *builtIn = sheet.find(p.style.name))
            p.style.builtIn = builtIn->builtIn;
        // Built-in headings without an outline level get one from their name. For example "Heading
        // 3" gives mid(8) = "3", so the level is 2.
        if (p.style.outlineLevel < 0 && p.style.name.startsWith(QLatin1String("Heading ")) &&
            p.style.builtIn)
            p.style.outlineLevel = p.style.name.mid(8).toInt() - 1;
        sheet.setStyle(p.style);
    }
}

// Reads a table-style region's run, paragraph, shading, borders and heading-row flag from the
// element at the scanner's depth.
void DocxReader::readTableRegion(XmlScanner &x, TableRegionFormat *region)
{
    // The element itself is a w:tcPr, or a w:tblStylePr holding one.
    std::function<void(int)> read = [&](int depth) {
        while (x.nextChild(depth)) {
            if (x.is("rPr")) {
                DocxProperties::readRun(x, &region->chars, m_theme);
            } else if (x.is("pPr")) {
                const int d = x.depth();
                while (x.nextChild(d))
                    DocxProperties::paragraphChild(x, &region->block);
            } else if (x.is("tcPr")) {
                // A w:tcPr nested in a w:tblStylePr is read with the same rules, into the same
                // region.
                read(x.depth());
            } else if (x.is("shd")) {
                const QColor fill = DocxProperties::shading(x);
                // An unreadable or missing fill leaves the region's shading as it was.
                if (fill.isValid())
                    region->shading = fill;
            } else if (x.is("tcBorders")) {
                DocxProperties::readBorders(x, &region->borders);
            } else if (x.is("trPr")) {
                const int d = x.depth();
                while (x.nextChild(d)) {
                    if (x.is("tblHeader"))
                        region->headingRows = x.onOff();
                }
            }
        }
    };
    read(x.depth());
}

// Returns, and caches, the resolved paragraph format for a paragraph style, optionally inside a
// table style. The cache key joins both names with a newline, so the same paragraph style inside
// and outside a table is cached separately.
const QTextBlockFormat &DocxReader::paragraphFormat(const QString &style, const QString &tableStyle)
{
    const QString key = tableStyle.isEmpty() ? style : style + u'\n' + tableStyle;
    auto it = m_paragraphFormats.find(key);
    if (it == m_paragraphFormats.end()) {
        // Word's order: document defaults, the table style, then the
        // paragraph style (so "Table Grid"'s single spacing beats the
        // defaults' spacing after, not a spacing the paragraph style sets).
        const StyleSheet &styles = m_doc->styles();
        QTextBlockFormat f;
        if (tableStyle.isEmpty()) {
            f = styles.resolvedBlockFormat(style);
        } else {
            QTextBlockFormat table = styles.resolvedBlockFormat(tableStyle);
            table.merge(
                styles.resolvedTableStyle(tableStyle).regions.value(TableRegion::WholeTable).block);
            // The table style's own outline level or list are not the text's.
            table.clearProperty(ModelProperty::ParagraphStyle);
            f = styles.resolvedBlockFormat(style, table);
        }
        // The result always carries the paragraph style name, whatever the table style set.
        f.setProperty(ModelProperty::ParagraphStyle, style);
        it = m_paragraphFormats.insert(key, f);
    }
    return *it;
}

// Returns, and caches, the resolved character format of a paragraph style, keyed the same way as
// paragraphFormat.
const QTextCharFormat &DocxReader::paragraphCharFormat(const QString &style,
                                                       const QString &tableStyle)
{
    const QString key = tableStyle.isEmpty() ? style : style + u'\n' + tableStyle;
    auto it = m_paragraphCharFormats.find(key);
    if (it == m_paragraphCharFormats.end()) {
        const StyleSheet &styles = m_doc->styles();
        QTextCharFormat f = styles.resolvedCharFormat(style);
        // Word keeps the default paragraph style's 12 pt out of tables: its
        // cells take the table style's size (or the document default's).
        if (!tableStyle.isEmpty() && style == m_defaultParagraphStyle &&
            !m_normalSizeBeatsTableStyle && f.fontPointSize() == 12) {
            const QTextCharFormat table = styles.resolvedCharFormat(tableStyle);
            if (table.hasProperty(QTextFormat::FontPointSize))
                f.setFontPointSize(table.fontPointSize());
        }
        it = m_paragraphCharFormats.insert(key, f);
    }
    return *it;
}

// Returns, and caches, a character style's own formatting merged along its basedOn chain. An
// unknown style gives a format that carries only the style name.
const QTextCharFormat &DocxReader::characterStyleFormat(const QString &style)
{
    auto it = m_characterFormats.find(style);
    if (it == m_characterFormats.end()) {
        QList<const Style *> chain;
        const Style *s = m_doc->styles().find(style);
        // The chain stops at an unknown base, a style already in the chain (a cycle) or 32
        // entries. Prepending puts the most basic style first, so the merge lets derived styles
        // win.
        while (s && !chain.contains(s) && chain.size() < 32) {
            chain.prepend(s);
            s = s->basedOn.isEmpty() ? nullptr : m_doc->styles().find(s->basedOn);
        }
        QTextCharFormat f;
        for (const Style *c : chain)
            f.merge(c->charFormat);
        f.setProperty(ModelProperty::CharacterStyle, style);
        it = m_characterFormats.insert(style, f);
    }
    return *it;
}

// Reads the settings that this reader uses, into m_settings and a few reader flags.
void DocxReader::readSettings(const QString &part)
{
    QByteArray bytes;
    if (!readPart(part, &bytes))
        return;
    XmlScanner x(bytes);
    if (x.enterRoot()) {
        const int root = x.depth();
        while (x.nextChild(root)) {
            if (x.is("evenAndOddHeaders")) {
                m_settings.evenAndOddHeaders = x.onOff();
            } else if (x.is("footnotePr") || x.is("endnotePr")) {
                NumberFormat &format =
                    x.is("footnotePr") ? m_settings.footnoteFormat : m_settings.endnoteFormat;
                const int d = x.depth();
                while (x.nextChild(d)) {
                    if (x.is("numFmt"))
                        format = numberFormat(x.attr("val"));
                }
            } else if (x.is("compat")) {
                const int c = x.depth();
                while (x.nextChild(c)) {
                    if (x.is("doNotUseHTMLParagraphAutoSpacing"))
                        m_settings.addParagraphSpacing = x.onOff();
                    else if (x.is("compatSetting") &&
                             x.attr("name") == u"overrideTableStyleFontSizeAndJustification")
                        m_normalSizeBeatsTableStyle = x.attr("val") == u"1";
                    else if (x.is("compatSetting") && x.attr("name") == u"compatibilityMode")
                        m_compatibilityMode = std::max(m_compatibilityMode, x.intAttr("val"));
                }
            } else if (x.is("defaultTabStop")) {
                // A missing value gives 720 twips; values below 1 are raised to 1.
                m_settings.defaultTabStop = qMax(1, x.intAttr("val", 720));
            } else if (x.is("documentProtection") || x.is("writeProtection")) {
                ProtectionSettings &p = m_settings.protection;
                const QStringView edit = x.attr("edit");
                p.type = edit == u"readOnly"         ? ProtectionType::ReadOnly
                         : edit == u"comments"       ? ProtectionType::Comments
                         : edit == u"trackedChanges" ? ProtectionType::TrackedChanges
                         : edit == u"forms"          ? ProtectionType::Forms
                                                     : ProtectionType::None;
                // Enforcement needs the attribute present as well as true.
                p.enforced = x.hasAttr("enforcement") && x.onOff("enforcement");
                p.algorithm = x.attr("algorithmName").toString();
                // The numeric id indexes the table. Ids out of range, or ids that point to an
                // empty entry, leave the algorithm empty.
                if (p.algorithm.isEmpty() && x.hasAttr("cryptAlgorithmSid")) {
                    // Word 2007's legacy hash names its algorithm by number.
                    static const char *sids[] = {
                        "", "MD2",  "MD4", "MD5", "SHA-1",   "MAC",     "RIPEMD", "RIPEMD-160",
                        "", "HMAC", "",    "",    "SHA-256", "SHA-384", "SHA-512"};
                    const int sid = x.intAttr("cryptAlgorithmSid");
                    if (sid > 0 && sid < int(std::size(sids)))
                        p.algorithm = QLatin1String(sids[sid]);
                }
                // When both spellings of an attribute are present, the second name in each list
                // wins.
                for (const char *a : {"hashValue", "hash"}) {
                    if (x.hasAttr(a))
                        p.hash = QByteArray::fromBase64(x.attr(a).toLatin1());
                }
                for (const char *a : {"saltValue", "salt"}) {
                    if (x.hasAttr(a))
                        p.salt = QByteArray::fromBase64(x.attr(a).toLatin1());
                }
                for (const char *a : {"spinCount", "cryptSpinCount"}) {
                    if (x.hasAttr(a))
                        p.spinCount = x.intAttr(a);
                }
            }
        }
    }
    if (x.hasError())
        fail(part, x.errorString());
}

// Reads the document's metadata into m_settings.properties. Each child is matched by its element
// name and takes its text.
void DocxReader::readCoreProperties()
{
    const Relationship *r =
        m_package.relationshipOfType(QString(), QStringLiteral("core-properties"));
    // A package without core properties is not an error.
    if (!r || r->external || !m_package.hasPart(r->target))
        return;
    QByteArray bytes;
    if (!readPart(r->target, &bytes))
        return;
    XmlScanner x(bytes);
    DocumentProperties &p = m_settings.properties;
    if (x.enterRoot()) {
        const int root = x.depth();
        while (x.nextChild(root)) {
            const QString name = x.name().toString();
            const QString value = x.text();
            if (name == u"title")
                p.title = value;
            else if (name == u"subject")
                p.subject = value;
            else if (name == u"creator")
                p.creator = value;
            else if (name == u"keywords")
                p.keywords = value;
            else if (name == u"description")
                p.description = value;
            else if (name == u"lastModifiedBy")
                p.lastModifiedBy = value;
            else if (name == u"revision")
                p.revision = value;
            else if (name == u"created")
                p.created = QDateTime::fromString(value, Qt::ISODate);
            else if (name == u"modified")
                p.modified = QDateTime::fromString(value, Qt::ISODate);
        }
    }
    // Metadata is optional: damaged core properties do not stop the document.
    if (x.hasError())
        note(tr("unreadable document properties"));
}

// Reads a w:sectPr at the scanner's depth into section properties. Header and footer references
// are resolved against the part the section is in.
SectionProperties DocxReader::readSection(XmlScanner &x, const QString &part)
{
    SectionProperties s;
    // A section that states no margins gets an inch on every side, as
    // LibreOffice gives it.
    s.margins.left = s.margins.right = 1440;
    // The even/odd header setting from the settings part is copied into each section.
    s.differentOddEven = m_settings.evenAndOddHeaders;
    const int d = x.depth();
    while (x.nextChild(d)) {
        if (x.is("pgSz")) {
            // Page sizes are clamped to 720..31680 twips; a missing attribute keeps the current
            // size.
            s.pageWidth = qBound(720, x.intAttr("w", s.pageWidth), 31680);
            s.pageHeight = qBound(720, x.intAttr("h", s.pageHeight), 31680);
            s.orientation = x.attr("orient") == u"landscape" ? PageOrientation::Landscape
                                                             : PageOrientation::Portrait;
        } else if (x.is("pgMar")) {
            // A negative top or bottom margin is one the header or footer
            // does not push.
            const int top = x.intAttr("top", s.margins.top);
            const int bottom = x.intAttr("bottom", s.margins.bottom);
            // For example top="-1440" gives a top margin of 1440 with fixedTop set.
            s.margins.top = std::abs(top);
            s.margins.bottom = std::abs(bottom);
            s.margins.fixedTop = top < 0;
            s.margins.fixedBottom = bottom < 0;
            s.margins.left = x.intAttr("left", s.margins.left);
            s.margins.right = x.intAttr("right", s.margins.right);
            s.margins.gutter = x.intAttr("gutter", 0);
            s.headerDistance = x.intAttr("header", s.headerDistance);
            s.footerDistance = x.intAttr("footer", s.footerDistance);
        } else if (x.is("cols")) {
            // The column count is clamped to 1..45.
            s.columns.count = qBound(1, x.intAttr("num", 1), 45);
            s.columns.spacing = x.intAttr("space", 720);
            s.columns.equalWidth = !x.hasAttr("equalWidth") || x.onOff("equalWidth");
            s.columns.separatorLine = x.hasAttr("sep") && x.onOff("sep");
            const int c = x.depth();
            while (x.nextChild(c)) {
                if (x.is("col"))
                    s.columns.columns.append({x.intAttr("w"), x.intAttr("space")});
            }
            // If fewer w:col entries are given than columns, the explicit widths are not used.
            // Equal-width sections keep no per-column list.
            if (s.columns.columns.size() < s.columns.count)
                s.columns.equalWidth = true;
            if (s.columns.equalWidth)
                s.columns.columns.clear();
        } else if (x.is("lnNumType")) {
            const QStringView restart = x.attr("restart");
            s.lineNumbering.restart = restart == u"continuous"   ? LineNumberRestart::Continuous
                                      : restart == u"newSection" ? LineNumberRestart::EachSection
                                                                 : LineNumberRestart::EachPage;
            s.lineNumbering.countBy = qMax(1, x.intAttr("countBy", 1));
            // The file's start is zero-based, the model's one-based. For example a missing or 0
            // start gives 1.
            s.lineNumbering.start = qBound(0, x.intAttr("start", 0), ListTable::MaxStart - 1) + 1;
            s.lineNumbering.distance = x.intAttr("distance", 360);
        } else if (x.is("titlePg")) {
            s.differentFirstPage = x.onOff();
        } else if (x.is("type")) {
            const QStringView v = x.attr("val");
            s.breakType = v == u"continuous"   ? SectionBreakType::Continuous
                          : v == u"evenPage"   ? SectionBreakType::EvenPage
                          : v == u"oddPage"    ? SectionBreakType::OddPage
                          : v == u"nextColumn" ? SectionBreakType::Column
                                               : SectionBreakType::NextPage;
        } else if (x.is("pgNumType")) {
            // The start is set only when stated; otherwise the section keeps its default.
            if (x.hasAttr("start"))
                s.pageNumberStart = x.intAttr("start", 1);
            // Page numbers are always shown, and as numbers or letters.
            const NumberFormat fmt = numberFormat(x.attr("fmt"));
            // A missing fmt parses as Decimal and is stored.
            if (fmt != NumberFormat::Bullet && fmt != NumberFormat::None)
                s.pageNumberFormat = fmt;
        } else if (x.is("docGrid")) {
            const QStringView type = x.attr("type");
            s.grid.type = type == u"lines"           ? DocumentGridType::Lines
                          : type == u"linesAndChars" ? DocumentGridType::LinesAndChars
                          : type == u"snapToChars"   ? DocumentGridType::SnapToChars
                                                     : DocumentGridType::None;
            s.grid.linePitch = qBound(0, x.intAttr("linePitch"), 31680);
            s.grid.charSpace = x.intAttr("charSpace");
        } else if (x.is("pgBorders")) {
            PageBorders &b = s.pageBorders;
            b.fromPageEdge = x.attr("offsetFrom") == u"page";
            const QStringView display = x.attr("display");
            b.pages = display == u"firstPage"      ? PageBorderPages::First
                      : display == u"notFirstPage" ? PageBorderPages::AllButFirst
                                                   : PageBorderPages::All;
            b.behindText = x.attr("zOrder") == u"back";
            const int e = x.depth();
            while (x.nextChild(e)) {
                BorderLine *edge = x.is("top")      ? &b.top
                                   : x.is("left")   ? &b.left
                                   : x.is("bottom") ? &b.bottom
                                   : x.is("right")  ? &b.right
                                                    : nullptr;
                if (edge)
                    *edge = DocxProperties::border(x);
            }
        } else if (x.is("headerReference") || x.is("footerReference")) {
            const bool header = x.is("headerReference");
            const QStringView type = x.attr("type");
            // Any type other than first or even, including a missing one, is the odd (default)
            // header or footer.
            const int t = int(type == u"first"  ? HeaderFooterType::First
                              : type == u"even" ? HeaderFooterType::Even
                                                : HeaderFooterType::Odd);
            const Relationship r = m_package.relationships(part).value(x.attr("id").toString());
            if (r.target.isEmpty() || r.external || !m_package.hasPart(r.target))
                continue;
            const int story =
                headerFooterStory(r.target, header ? StoryKind::Header : StoryKind::Footer);
            // Story 0 means the part could not be read or is already being read higher up; the
            // reference is skipped.
            if (story == 0)
                continue;
            (header ? s.headers : s.footers)[t] = story;
        }
    }
    return s;
}

// Runs child on each child of a part's root element, in order. It stops when child returns false
// or a failure is recorded. Scan errors fail the whole document.
void DocxReader::readChildren(const QString &part, const std::function<bool(XmlScanner &)> &child)
{
    QByteArray bytes;
    if (!readPart(part, &bytes))
        return;
    XmlScanner x(bytes);
    if (x.enterRoot()) {
        const int root = x.depth();
        while (!failed() && x.nextChild(root) && child(x)) {
        }
    }
    if (x.hasError())
        fail(part, x.errorString());
}

// A hostile part could ask for a story per note or comment; real documents
// stay far below this.
constexpr int MaxAnnotations = 20000;

// Reads each normal footnote or endnote of a part into its own story, keyed by a prefixed id.
void DocxReader::readNotes(const QString &part, StoryKind kind)
{
    const bool footnote = kind == StoryKind::Footnote;
    const char *element = footnote ? "footnote" : "endnote";
    readChildren(part, [&](XmlScanner &x) {
        // Separators and continuation notices are page furniture, not notes.
        const QStringView type = x.attr("type");
        if (!x.is(element) || !(type.isEmpty() || type == u"normal"))
            return true;
        // The 'f' or 'e' prefix keeps footnote and endnote ids from colliding in one map. For a
        // repeated id, the first note wins.
        const QString key = (footnote ? u'f' : u'e') + x.attr("id").toString();
        if (m_noteStories.contains(key))
            return true;
        // Once the limit is reached the rest of the part is skipped, with a note rather than a
        // failure.
        if (m_noteStories.size() >= MaxAnnotations) {
            note(tr("notes beyond %1").arg(MaxAnnotations));
            return false;
        }
        const int story = m_doc->createStory(kind);
        DocxStoryReader(*this, x, part, story).readContent();
        m_noteStories.insert(key, story);
        return true;
    });
}

// Reads each comment of the part into a Comment with its own story, keyed by id. For a repeated
// id, the first comment wins.
void DocxReader::readComments(const QString &part)
{
    readChildren(part, [&](XmlScanner &x) {
        const QString id = x.attr("id").toString();
        if (!x.is("comment") || m_comments.contains(id))
            return true;
        if (m_comments.size() >= MaxAnnotations) {
            note(tr("comments beyond %1").arg(MaxAnnotations));
            return false;
        }
        Comment comment;
        comment.author = x.attr("author").toString();
        comment.initials = x.attr("initials").toString();
        // A date that is not ISO gives an invalid QDateTime.
        comment.date = QDateTime::fromString(x.attr("date").toString(), Qt::ISODate);
        comment.story = m_doc->createStory(StoryKind::Comment);
        DocxStoryReader(*this, x, part, comment.story).readContent();
        m_comments.insert(id, comment);
        return true;
    });
}

// Returns null for an unknown id. The pointer refers into m_comments.
const Comment *DocxReader::comment(QStringView id) const
{
    const auto it = m_comments.constFind(id.toString());
    return it == m_comments.cend() ? nullptr : &*it;
}

// Unknown notes give 0, the int default of QHash::value.
int DocxReader::noteStory(StoryKind kind, QStringView id) const
{
    return m_noteStories.value((kind == StoryKind::Footnote ? u'f' : u'e') + id.toString());
}

// Numbers are given out in the order stories are first referenced, counted separately for
// footnotes and endnotes. A later reference to the same story gets the same text. For example, the
// third distinct footnote referenced gets number 3 in the footnote format.
QString DocxReader::referenceNote(int story)
{
    auto it = m_noteNumbers.constFind(story);
    if (it != m_noteNumbers.cend())
        return *it;
    const bool footnote = m_doc->storyKind(story) == StoryKind::Footnote;
    const int number = footnote ? ++m_footnoteCount : ++m_endnoteCount;
    const QString text = ListTable::formatNumber(number, footnote ? m_settings.footnoteFormat
                                                                  : m_settings.endnoteFormat);
    m_noteNumbers.insert(story, text);
    return text;
}

// For each numbered note story, the first fragment tagged with that story's id is replaced by its
// number, keeping the fragment's format. Only that first fragment is changed.
void DocxReader::numberNoteMarks()
{
    // A note's own mark (w:footnoteRef) shows the number its reference got
    // in the body, known only once the body is read.
    for (auto it = m_noteNumbers.cbegin(); it != m_noteNumbers.cend(); ++it) {
        QTextDocument *story = m_doc->story(it.key());
        if (!story)
            continue;
        // Undo is off during the replacement so the edit does not enter the story's undo history.
        story->setUndoRedoEnabled(false);
        bool done = false;
        for (QTextBlock b = story->begin(); b.isValid() && !done; b = b.next()) {
            for (auto f = b.begin(); !f.atEnd(); ++f) {
                const QTextFragment fragment = f.fragment();
                if (fragment.charFormat().intProperty(ModelProperty::NoteStory) != it.key())
                    continue;
                QTextCursor c(story);
                c.setPosition(fragment.position());
                c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                c.insertText(it.value(), fragment.charFormat());
                done = true;
                break;
            }
        }
        story->setUndoRedoEnabled(true);
    }
}

// Returns the story for a header or footer part, reading the part the first time it is asked for.
// Later calls return the same story.
int DocxReader::headerFooterStory(const QString &part, StoryKind kind)
{
    auto it = m_headerFooterStories.constFind(part);
    if (it != m_headerFooterStories.cend())
        return *it;
    // A part that leads back to itself while being read gets 0 instead of recursing without end.
    if (m_partsInProgress.contains(part))
        return 0;
    QByteArray bytes;
    if (!readPart(part, &bytes))
        return 0;
    m_partsInProgress.insert(part);
    // The story exists before its content is read. It stays cached even when a scan error fails
    // the document.
    const int id = m_doc->createStory(kind);
    XmlScanner x(bytes);
    if (x.enterRoot()) {
        DocxStoryReader story(*this, x, part, id);
        story.readContent();
    }
    if (x.hasError())
        fail(part, x.errorString());
    m_partsInProgress.remove(part);
    m_headerFooterStories.insert(part, id);
    return id;
}

// Returns the model's image id for a relationship of a part, adding each target's bytes to the
// document once. External and unknown relationships give an empty id.
QString DocxReader::imageId(const QString &part, QStringView relId)
{
    const Relationship r = m_package.relationships(part).value(relId.toString());
    if (r.target.isEmpty() || r.external)
        return QString();
    auto it = m_images.constFind(r.target);
    if (it != m_images.cend())
        return *it;
    QByteArray bytes;
    // A missing or damaged picture leaves a gap; it does not stop the
    // document. One that inflates past the limits stops it: a zip bomb.
    if (!m_package.hasPart(r.target) || !m_package.read(r.target, &bytes)) {
        // When the package reports its limit was exceeded, the document fails and the note is also
        // recorded.
        if (m_package.limitExceeded())
            fail(QString(), m_package.errorString());
        note(tr("missing pictures (shown as empty frames)"));
        return QString();
    }
    // The type comes from the target's extension, lower-cased. For example "media/image1.PNG"
    // gives "png".
    const QString id = m_doc->images().add(bytes, r.target.section(u'.', -1).toLower());
    m_images.insert(r.target, id);
    return id;
}

// Sets a picture's embedded image and external link. Values the picture already has are kept.
void DocxReader::readImage(const QString &part, QStringView embed, QStringView link,
                           FloatingObject *picture)
{
    if (picture->imageId.isEmpty())
        picture->imageId = imageId(part, embed);
    if (!picture->imageLink.isEmpty())
        return;
    // Some writers link through r:embed.
    const Relationship r =
        m_package.relationships(part).value((link.isEmpty() ? embed : link).toString());
    // Only external targets count as a link; an internal target was handled as an embedded image
    // above.
    if (!r.external || r.target.isEmpty())
        return;
    picture->imageLink = r.target;
    // The note is recorded only when the picture has a link but no embedded image to show.
    if (picture->imageId.isEmpty())
        note(tr("linked pictures (shown as empty frames)"));
}

// Reads the main part's background colour and body. It fails if the root cannot be entered, the
// scan errors, or no body is found.
void DocxReader::readMain()
{
    const QString part = m_package.mainPart();
    QByteArray bytes;
    if (!readPart(part, &bytes))
        return;
    XmlScanner x(bytes);
    if (!x.enterRoot()) {
        fail(part, x.hasError() ? x.errorString() : tr("the part is empty"));
        return;
    }
    const int root = x.depth();
    bool sawBody = false;
    while (!failed() && x.nextChild(root)) {
        if (x.is("background")) {
            const QColor c = DocxProperties::color(x.attr("color"));
            // An invalid colour leaves the page colour unset.
            if (c.isValid())
                m_settings.pageColor = c;
        } else if (x.is("body")) {
            sawBody = true;
            DocxStoryReader story(*this, x, part, MainStoryId);
            // One edit block for the whole body: Qt then rescans the frame
            // structure once at the end instead of after every table edit.
            QTextCursor edit(m_doc->mainStory());
            edit.beginEditBlock();
            story.readContent();
            edit.endEditBlock();
            // When the body ends without a final w:sectPr, the last section gets default
            // properties plus the even/odd header setting.
            SectionProperties last;
            last.differentOddEven = m_settings.evenAndOddHeaders;
            m_doc->setFinalSectionProperties(story.hasFinalSection() ? story.finalSection() : last);
        }
    }
    if (x.hasError())
        fail(part, x.errorString());
    else if (!sawBody)
        fail(part, tr("the document has no body"));
}

} // namespace formats
