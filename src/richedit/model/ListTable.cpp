/*
 * Keeps the document's abstract lists and list instances in two hashes keyed by id, and turns
 * levels and counters into label text. Lists enter through addAbstract and addInstance, which
 * assign ids and clamp starts into 0..MaxStart. level() joins an instance, its abstract list and
 * any override for one level. formatNumber renders one counter in a number format, and labelText
 * fills a level's placeholders with counters formatted that way.
 */
#include "ListTable.h"

#include <algorithm>

namespace richedit {

int ListTable::addAbstract(AbstractList list)
{
    // An id of 0 means unassigned and becomes one more than the largest id in use, or 1 in an
    // empty table; ids {2, 7} give 8. A nonzero id already present replaces that list.
    if (list.id == 0) {
        list.id = 1;
        for (auto it = m_abstracts.cbegin(); it != m_abstracts.cend(); ++it)
            list.id = std::max(list.id, it.key() + 1);
    }
    // Short lists are padded with default levels up to LevelCount; a list with more levels keeps
    // them all.
    while (list.levels.size() < LevelCount)
        list.levels.append(ListLevel{});
    for (ListLevel &l : list.levels)
        l.start = std::clamp(l.start, 0, MaxStart);
    m_abstracts.insert(list.id, list);
    return list.id;
}

int ListTable::addInstance(ListInstance instance)
{
    if (instance.id == 0) {
        instance.id = 1;
        for (auto it = m_instances.cbegin(); it != m_instances.cend(); ++it)
            instance.id = std::max(instance.id, it.key() + 1);
    }
    // Both ways an override can state a start are clamped, so a start read from a file stays
    // within 0..MaxStart.
    for (LevelOverride &o : instance.overrides) {
        if (o.start)
            o.start = std::clamp(*o.start, 0, MaxStart);
        if (o.level)
            o.level->start = std::clamp(o.level->start, 0, MaxStart);
    }
    m_instances.insert(instance.id, instance);
    return instance.id;
}

int ListTable::createList(NumberFormat format)
{
    AbstractList a;
    a.levels = defaultLevels(format);
    ListInstance i;
    // The abstract list goes in first, so the instance can refer to the id it was given.
    i.abstractId = addAbstract(a);
    return addInstance(i);
}

const AbstractList *ListTable::abstractList(int id) const
{
    auto it = m_abstracts.constFind(id);
    return it == m_abstracts.cend() ? nullptr : &it.value();
}

const ListInstance *ListTable::instance(int id) const
{
    auto it = m_instances.constFind(id);
    return it == m_instances.cend() ? nullptr : &it.value();
}

void ListTable::clear()
{
    m_abstracts.clear();
    m_instances.clear();
}

ListLevel ListTable::level(int instanceId, int levelIndex) const
{
    // Indexes outside 0..8 are clamped, so level 12 reads level 8. A missing instance or abstract
    // list yields a default ListLevel.
    levelIndex = std::clamp(levelIndex, 0, LevelCount - 1);
    const ListInstance *inst = instance(instanceId);
    const AbstractList *abs = inst ? abstractList(inst->abstractId) : nullptr;
    ListLevel result =
        abs && levelIndex < abs->levels.size() ? abs->levels[levelIndex] : ListLevel{};
    if (inst) {
        auto it = inst->overrides.constFind(levelIndex);
        if (it != inst->overrides.cend()) {
            // A whole-level override replaces the abstract level, and a start override applies
            // after it, so it wins over that level's own start.
            if (it->level)
                result = *it->level;
            if (it->start)
                result.start = *it->start;
        }
    }
    result.start = std::clamp(result.start, 0, MaxStart);
    return result;
}

QList<ListLevel> ListTable::defaultLevels(NumberFormat format)
{
    static const QString bullets[] = {QStringLiteral("\u2022"), QStringLiteral("o"),
                                      QStringLiteral("\u25AA")};
    static const NumberFormat cycle[] = {NumberFormat::Decimal, NumberFormat::LowerLetter,
                                         NumberFormat::LowerRoman};
    QList<ListLevel> levels;
    for (int i = 0; i < LevelCount; ++i) {
        ListLevel l;
        // Each level indents 720 twips more than the one above, so i = 2 puts the text at 2160,
        // with the label hanging 360 to its left.
        l.indent = 720 * (i + 1);
        l.hanging = 360;
        if (format == NumberFormat::Bullet) {
            l.format = NumberFormat::Bullet;
            l.text = bullets[i % 3];
        } else {
            // Deeper numbered levels cycle decimal, lower letter, lower roman by i % 3: i = 1 is
            // letters, i = 2 roman, i = 3 decimal again.
            l.format = i == 0 ? format : cycle[i % 3];
            // QString::arg replaces the "%1" after the first '%', so i = 1 gives "%2.": each level
            // shows only its own counter.
            l.text = QStringLiteral("%%1.").arg(i + 1);
            if (l.format == NumberFormat::LowerRoman)
                l.alignment = Qt::AlignRight;
        }
        levels.append(l);
    }
    return levels;
}

static QString roman(int n)
{
    static const struct
    {
        int value;
        const char *text;
    } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                 {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                 {5, "v"},    {4, "iv"},   {1, "i"}};
    // Numbers outside 1..3999 show as digits. The rest are built by greedy subtraction: 1994 gives
    // m, cm, xc, iv, that is "mcmxciv".
    if (n <= 0 || n >= 4000)
        return QString::number(n);
    QString s;
    for (const auto &e : table) {
        while (n >= e.value) {
            s += QLatin1String(e.text);
            n -= e.value;
        }
    }
    return s;
}

static QString letters(int n)
{
    // a..z, then aa..zz, as word processors count letters; a number that
    // would take more than MaxLetters letters shows in digits.
    constexpr int MaxLetters = 32;
    // Each pass through the alphabet adds one letter: 28 gives repeat 2 and letter index 1, so
    // "bb". Numbers above 26 * 32 = 832 show as digits.
    if (n <= 0 || (n - 1) / 26 >= MaxLetters)
        return QString::number(n);
    const int repeat = (n - 1) / 26 + 1;
    return QString(repeat, QChar(u'a' + (n - 1) % 26));
}

QString ListTable::formatNumber(int number, NumberFormat format)
{
    switch (format) {
    case NumberFormat::None:
    case NumberFormat::Bullet:
        return QString();
    case NumberFormat::Decimal:
        return QString::number(number);
    case NumberFormat::DecimalZero:
        // Only 0..9 get a leading zero: 7 gives "07", while 12 and negative numbers show plainly.
        return number < 10 && number >= 0 ? QStringLiteral("0%1").arg(number)
                                          : QString::number(number);
    case NumberFormat::LowerLetter:
        return letters(number);
    case NumberFormat::UpperLetter:
        return letters(number).toUpper();
    case NumberFormat::LowerRoman:
        return roman(number);
    case NumberFormat::UpperRoman:
        return roman(number).toUpper();
    case NumberFormat::Ordinal: {
        const int mod100 = number % 100;
        const int mod10 = number % 10;
        // 11 to 13 are tested on the last two digits first, so 112 gives "112th" and 21 gives
        // "21st".
        const char *suffix = (mod100 >= 11 && mod100 <= 13) ? "th"
                             : mod10 == 1                   ? "st"
                             : mod10 == 2                   ? "nd"
                             : mod10 == 3                   ? "rd"
                                                            : "th";
        return QString::number(number) + QLatin1String(suffix);
    }
    }
    return QString::number(number);
}

QString ListTable::labelText(const ListLevel &level, const QList<int> &counters,
                             const QList<NumberFormat> &formats)
{
    // A bullet label is the level text itself, cut to MaxLabelLength.
    if (level.format == NumberFormat::Bullet)
        return level.text.left(MaxLabelLength);
    QString out;
    out.reserve(level.text.size() + 8);
    for (qsizetype i = 0; i < level.text.size(); ++i) {
        const QChar c = level.text[i];
        // A placeholder takes a single digit, so only %1..%9 name levels. "%0" or a level past the
        // counters emits nothing, and a '%' not followed by a digit is copied. With counters {3,
        // 2} and formats {Decimal, LowerLetter}, "%1.%2." gives "3.b.", or "3.2." when legal.
        if (c == u'%' && i + 1 < level.text.size() && level.text[i + 1].isDigit()) {
            const int index = level.text[i + 1].digitValue() - 1;
            ++i;
            if (index >= 0 && index < counters.size()) {
                // Legal numbering shows every level in Arabic digits; zero
                // padding is already Arabic and stays.
                NumberFormat f = index < formats.size() ? formats[index] : NumberFormat::Decimal;
                if (level.legal && f != NumberFormat::DecimalZero)
                    f = NumberFormat::Decimal;
                out += formatNumber(counters[index], f);
            }
            continue;
        }
        out += c;
        // Only literal characters are checked here, so formatted numbers can overshoot the limit.
        // The truncate below cuts either case back to MaxLabelLength.
        if (out.size() > MaxLabelLength)
            break;
    }
    // A label is a few characters; a damaged level text can make it any
    // length, and the layout shapes it for every paragraph.
    if (out.size() > MaxLabelLength)
        out.truncate(MaxLabelLength);
    return out;
}

} // namespace richedit
