/*
 * Builds the bytes of a numbering part from a ListTable. First come the namespace declarations,
 * then one w:numPicBullet per distinct bullet picture, then every abstract list in ascending id
 * order, then every list instance in ascending id order with its level overrides. Picture ids are
 * given out while the pictures are written. The map they return is what lets writeLevel point a
 * bullet level at its picture, so the pictures have to be written before any level. formatName is
 * the mapping from NumberFormat to w:numFmt that writeLevel uses, and it is public.
 */
#include "DocxNumberingWriter.h"

#include "DocxPropertiesWriter.h"
#include "XmlWriter.h"

#include "formats/SymbolFontText.h"

#include "richedit/model/ListTable.h"

#include <algorithm>

namespace formats {

using namespace richedit;
using namespace Qt::Literals::StringLiterals;

QString DocxNumberingWriter::formatName(NumberFormat f)
{
    // Every enumerator has a case here. The return after the switch only serves values outside the
    // enumerators, such as an int cast to the enum, and those come out as "decimal".
    switch (f) {
    case NumberFormat::None:
        return u"none"_s;
    case NumberFormat::Bullet:
        return u"bullet"_s;
    case NumberFormat::Decimal:
        return u"decimal"_s;
    case NumberFormat::DecimalZero:
        return u"decimalZero"_s;
    case NumberFormat::LowerLetter:
        return u"lowerLetter"_s;
    case NumberFormat::UpperLetter:
        return u"upperLetter"_s;
    case NumberFormat::LowerRoman:
        return u"lowerRoman"_s;
    case NumberFormat::UpperRoman:
        return u"upperRoman"_s;
    case NumberFormat::Ordinal:
        return u"ordinal"_s;
    }
    return u"decimal"_s;
}

// Writes the pattern most numbering elements use: an element whose only content is a w:val
// attribute.
static void value(XmlWriter &w, const QString &name, const QString &v)
{
    w.writeEmptyElement(name);
    w.writeAttribute(u"w:val"_s, v);
}

// Picture bullets by image id, numbered as the file names them.
using PictureBullets = QHash<QString, int>;

// Writes one w:lvl, shared by abstract list levels and level overrides; `pictures` maps image ids
// to the ids writePictureBullets gave out.
static void writeLevel(XmlWriter &w, int index, const ListLevel &l, const PictureBullets &pictures)
{
    w.writeStartElement(u"w:lvl"_s);
    w.writeAttribute(u"w:ilvl"_s, QString::number(index));
    value(w, u"w:start"_s, QString::number(l.start));
    value(w, u"w:numFmt"_s, DocxNumberingWriter::formatName(l.format));
    // The model counts levels from 0 and the file counts from 1: restartAfterLevel 0 becomes
    // w:lvlRestart 1, and a negative value writes no element.
    if (l.restartAfterLevel >= 0)
        value(w, u"w:lvlRestart"_s, QString::number(l.restartAfterLevel + 1));
    if (l.legal)
        w.writeEmptyElement(u"w:isLgl"_s);
    // A tab suffix is left out. A space writes "space", and any other character writes "nothing".
    if (l.suffix != QLatin1Char('\t'))
        value(w, u"w:suff"_s, l.suffix == QLatin1Char(' ') ? u"space"_s : u"nothing"_s);
    // Only bullet text goes through SymbolFontText::toFont, with the label format's first family;
    // if that format has no family, an empty name is passed.
    value(w, u"w:lvlText"_s,
          l.format == NumberFormat::Bullet
              ? SymbolFontText::toFont(l.labelFormat.fontFamilies().toStringList().value(0), l.text)
              : l.text);
    // Only a picture that writePictureBullets wrote has an entry, so a bullet whose image got no
    // relationship keeps its text bullet.
    if (l.format == NumberFormat::Bullet && pictures.contains(l.picture))
        value(w, u"w:lvlPicBulletId"_s, QString::number(pictures.value(l.picture)));
    // Centre is tested before right, so a value with both flags gives "center". Justify and every
    // other value give "left".
    value(w, u"w:lvlJc"_s,
          l.alignment & Qt::AlignHCenter ? u"center"_s
          : l.alignment & Qt::AlignRight ? u"right"_s
                                         : u"left"_s);
    w.writeStartElement(u"w:pPr"_s);
    w.writeEmptyElement(u"w:ind"_s);
    w.writeAttribute(u"w:left"_s, QString::number(l.indent));
    w.writeAttribute(u"w:hanging"_s, QString::number(l.hanging));
    w.writeEndElement();
    DocxPropertiesWriter::writeRun(w, l.labelFormat, QTextCharFormat());
    w.writeEndElement();
}

// Hash iteration order is unspecified; sorting the int keys makes the ids come out ascending in
// the file.
template<typename Hash> static QList<int> sortedKeys(const Hash &hash)
{
    QList<int> keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Each picture the levels show as their bullet, once, as the VML shape
// Word writes for it.
static PictureBullets
writePictureBullets(XmlWriter &w, const ListTable &lists,
                    const std::function<QString(const QString &)> &imageRelationship)
{
    // The abstract lists' levels are collected first and the override levels after them, so
    // picture ids follow that order.
    PictureBullets pictures;
    QList<const ListLevel *> levels;
    for (const AbstractList &list : lists.abstracts())
        for (const ListLevel &l : list.levels)
            levels.append(&l);
    for (const ListInstance &instance : lists.instances())
        for (const LevelOverride &o : instance.overrides)
            if (o.level)
                levels.append(&*o.level);
    for (const ListLevel *l : std::as_const(levels)) {
        // Each picture is written once, for its first bullet level; levels that are not bullets,
        // or have no picture, are passed over.
        if (l->format != NumberFormat::Bullet || l->picture.isEmpty() ||
            pictures.contains(l->picture))
            continue;
        const QString relationship = imageRelationship(l->picture);
        // A picture without a relationship is skipped before an id is taken, so the ids stay
        // contiguous: 0, 1, 2, …
        if (relationship.isEmpty())
            continue;
        const int id = int(pictures.size());
        pictures.insert(l->picture, id);
        // The size is divided by 20 for points. The fallback 225 gives 11.25 pt, and a size of
        // 240×240 writes "width:12pt;height:12pt".
        const QSize size = l->pictureSize.isEmpty() ? QSize(225, 225) : l->pictureSize;
        w.writeStartElement(u"w:numPicBullet"_s);
        w.writeAttribute(u"w:numPicBulletId"_s, QString::number(id));
        w.writeStartElement(u"w:pict"_s);
        // The shapetype goes out once, with the first picture, and each later shape refers back to
        // it through "#_x0000_t75".
        if (id == 0) {
            // The picture frame type the shapes name, without outline or fill.
            w.writeEmptyElement(u"v:shapetype"_s);
            w.writeAttribute(u"id"_s, u"_x0000_t75"_s);
            w.writeAttribute(u"coordsize"_s, u"21600,21600"_s);
            w.writeAttribute(u"o:spt"_s, u"75"_s);
            w.writeAttribute(u"o:preferrelative"_s, u"t"_s);
            w.writeAttribute(u"filled"_s, u"f"_s);
            w.writeAttribute(u"stroked"_s, u"f"_s);
        }
        w.writeStartElement(u"v:shape"_s);
        // Shape ids count up from 1025 by picture id: id 0 gives "_x0000_i1025", and id 1 gives
        // "_x0000_i1026".
        w.writeAttribute(u"id"_s, u"_x0000_i"_s + QString::number(1025 + id));
        w.writeAttribute(u"type"_s, u"#_x0000_t75"_s);
        w.writeAttribute(
            u"style"_s,
            u"width:%1pt;height:%2pt"_s.arg(size.width() / 20.0).arg(size.height() / 20.0));
        w.writeAttribute(u"o:bullet"_s, u"t"_s);
        w.writeEmptyElement(u"v:imagedata"_s);
        w.writeAttribute(u"r:id"_s, relationship);
        // These three ends close v:shape, w:pict and w:numPicBullet, in that order.
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    return pictures;
}

QByteArray
DocxNumberingWriter::write(const ListTable &lists,
                           const std::function<QString(const QString &)> &imageRelationship)
{
    QByteArray out;
    XmlWriter w(&out);
    w.writeStartDocument(u"1.0"_s, true);
    w.writeStartElement(u"w:numbering"_s);
    w.writeNamespace(u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s, u"w"_s);
    w.writeNamespace(u"urn:schemas-microsoft-com:vml"_s, u"v"_s);
    w.writeNamespace(u"urn:schemas-microsoft-com:office:office"_s, u"o"_s);
    w.writeNamespace(u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"_s,
                     u"r"_s);
    // Called before the first w:abstractNum because writeLevel needs the returned map.
    const PictureBullets pictures = writePictureBullets(w, lists, imageRelationship);
    for (int id : sortedKeys(lists.abstracts())) {
        const AbstractList &list = lists.abstracts().value(id);
        w.writeStartElement(u"w:abstractNum"_s);
        w.writeAttribute(u"w:abstractNumId"_s, QString::number(id));
        value(w, u"w:multiLevelType"_s, list.multiLevel ? u"multilevel"_s : u"singleLevel"_s);
        if (!list.name.isEmpty())
            value(w, u"w:name"_s, list.name);
        // Levels beyond ListTable::LevelCount are not written.
        for (int i = 0; i < list.levels.size() && i < ListTable::LevelCount; ++i)
            writeLevel(w, i, list.levels[i], pictures);
        w.writeEndElement();
    }
    for (int id : sortedKeys(lists.instances())) {
        const ListInstance &instance = lists.instances().value(id);
        w.writeStartElement(u"w:num"_s);
        w.writeAttribute(u"w:numId"_s, QString::number(id));
        value(w, u"w:abstractNumId"_s, QString::number(instance.abstractId));
        // An override with neither a start nor a level still writes an empty w:lvlOverride for its
        // level.
        for (int level : sortedKeys(instance.overrides)) {
            const LevelOverride &o = instance.overrides.value(level);
            w.writeStartElement(u"w:lvlOverride"_s);
            w.writeAttribute(u"w:ilvl"_s, QString::number(level));
            if (o.start)
                value(w, u"w:startOverride"_s, QString::number(*o.start));
            if (o.level)
                writeLevel(w, level, *o.level, pictures);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    return w.finish(out);
}

} // namespace formats
