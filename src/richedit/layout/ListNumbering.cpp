/*
 * Computes list labels for a story's blocks in one pass and caches them by block number,
 * recounting only when the cache is not marked valid or a block of another story is asked about.
 * Counters are shared by every list instance of one abstract list, so instances carry on each
 * other's numbering unless an override with a start value restarts a level.
 */
#include "ListNumbering.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <array>
#include <climits>

namespace richedit {

QString ListNumbering::label(const QTextBlock &block)
{
    if (!m_valid || m_story != block.document())
        recount(block.document());
    // Blocks that are not numbered have no entry and get an empty string.
    return m_labels.value(block.blockNumber());
}

void ListNumbering::recount(const QTextDocument *story)
{
    m_labels.clear();
    m_story = story;
    m_valid = true;
    struct Counters
    {
        std::array<int, ListTable::LevelCount> value{};
        std::array<bool, ListTable::LevelCount> started{};
    };
    QHash<int, Counters> byAbstract; // instances of one abstract list count together
    QHash<int, bool> instanceSeen;
    const ListTable &lists = m_document->lists();
    for (QTextBlock b = story->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        const int inst = f.intProperty(ModelProperty::ListInstance);
        if (inst <= 0)
            continue;
        const ListInstance *instance = lists.instance(inst);
        if (!instance)
            continue;
        const int level =
            std::clamp(f.intProperty(ModelProperty::ListLevel), 0, ListTable::LevelCount - 1);
        Counters &c = byAbstract[instance->abstractId];
        // A level override with a start value restarts the list where the
        // instance is first used.
        if (!instanceSeen.value(inst)) {
            instanceSeen.insert(inst, true);
            for (auto it = instance->overrides.cbegin(); it != instance->overrides.cend(); ++it) {
                if (it->start && it.key() < ListTable::LevelCount)
                    c.started[it.key()] = false;
            }
        }
        const ListLevel lvl = lists.level(inst, level);
        // A level not yet started takes its start value; later items add one and stop at INT_MAX
        // instead of overflowing.
        if (!c.started[level]) {
            c.value[level] = lvl.start;
            c.started[level] = true;
        } else if (c.value[level] < INT_MAX) {
            ++c.value[level];
        }
        // Each deeper level starts over after an item: with start values of 1, items at levels 0,
        // 1, 1, 0, 1 count 1, 1, 2, 2, 1.
        for (int deeper = level + 1; deeper < ListTable::LevelCount; ++deeper)
            c.started[deeper] = false;
        if (lvl.format == NumberFormat::None) {
            // An unnumbered level shows its literal text, cut to the maximum label length, but
            // shows nothing if that text holds a placeholder.
            m_labels.insert(b.blockNumber(), lvl.text.contains(u'%')
                                                 ? QString()
                                                 : lvl.text.left(ListTable::MaxLabelLength));
            continue;
        }
        QList<int> counters;
        QList<NumberFormat> formats;
        for (int i = 0; i <= level; ++i) {
            const ListLevel li = lists.level(inst, i);
            // Upper levels not started yet show their own start value.
            counters.append(c.started[i] ? c.value[i] : li.start);
            formats.append(li.format);
        }
        m_labels.insert(b.blockNumber(), ListTable::labelText(lvl, counters, formats));
    }
}

} // namespace richedit
