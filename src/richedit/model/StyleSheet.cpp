/*
 * Keeps the styles in a list, with a hash from each name to its position in that list, and works
 * out a style's effective formatting by walking its basedOn chain. chain() returns the ancestors
 * root first. The resolved methods lay each style's own formats over the document defaults in that
 * order, so the nearest style wins. setStyle and remove keep the hash in step with the list. The
 * constructor sets the defaults, and addBuiltInStyles adds each built-in style only where its name
 * is still free.
 */
#include "StyleSheet.h"

#include "ModelProperty.h"

#include <QColor>

namespace richedit {

// These defaults lie beneath every style in resolvedCharFormat and resolvedBlockFormat. Line
// spacing is kept as a rule plus a value in model properties, not in Qt's own line height.
StyleSheet::StyleSheet()
{
    m_defaultChar.setFontFamilies({QStringLiteral("Calibri")});
    m_defaultChar.setFontPointSize(11);
    m_defaultBlock.setBottomMargin(160);
    m_defaultBlock.setProperty(ModelProperty::LineSpacingRule, int(LineSpacing::Multiple));
    m_defaultBlock.setProperty(ModelProperty::LineSpacingValue, 1.08);
}

void StyleSheet::addBuiltInStyles()
{
    // A name already present is left alone, so a style read earlier keeps its settings. The index
    // is taken before the append, so it is the new style's position.
    auto add = [this](Style s) {
        s.builtIn = true;
        if (!find(s.name)) {
            m_index.insert(s.name, m_styles.size());
            m_styles.append(s);
        }
    };
    // The list places are the ones word processors give these styles.
    Style normal;
    normal.name = normalStyleName();
    normal.priority = 0;
    normal.quick = true;
    add(normal);

    // Heading N gets outline level N-1, so Heading 1 is level 0. Only Heading 1 is listed before
    // it is used, because unhideWhenUsed is set only for levels above 1.
    for (int level = 1; level <= 9; ++level) {
        Style h;
        h.name = headingStyleName(level);
        h.basedOn = normalStyleName();
        h.next = normalStyleName();
        h.outlineLevel = level - 1;
        h.priority = 9;
        h.quick = true;
        h.unhideWhenUsed = level > 1;
        h.blockFormat.setTopMargin(level == 1 ? 480 : 200);
        h.blockFormat.setBottomMargin(0);
        h.blockFormat.setProperty(ModelProperty::KeepWithNext, true);
        h.blockFormat.setProperty(ModelProperty::KeepLinesTogether, true);
        h.charFormat.setFontFamilies({QStringLiteral("Calibri Light")});
        // The sizes are indexed by level - 1 and are in points.
        static const double sizes[] = {16, 13, 12, 11, 11, 11, 11, 10.5, 10.5};
        h.charFormat.setFontPointSize(sizes[level - 1]);
        h.charFormat.setForeground(QColor(level <= 2 ? 0x2F5496 : 0x1F3763));
        // From level 4 on, italic is set explicitly, true for 4 and 7 and false for the rest.
        // Levels 1 to 3 leave it unset and inherit it.
        if (level >= 4)
            h.charFormat.setFontItalic(level == 4 || level == 7);
        add(h);
    }
    Style caption;
    caption.name = QStringLiteral("Caption");
    caption.basedOn = normalStyleName();
    caption.next = normalStyleName();
    caption.charFormat.setFontItalic(true);
    caption.charFormat.setFontPointSize(9);
    caption.charFormat.setForeground(QColor(0x44546A));
    caption.priority = 35;
    caption.quick = true;
    caption.unhideWhenUsed = true;
    add(caption);

    for (int level = 1; level <= 9; ++level) {
        Style toc;
        toc.name = tocStyleName(level);
        toc.basedOn = normalStyleName();
        toc.next = normalStyleName();
        // The indent grows by 220 per level: TOC 1 is at 0, TOC 3 is at 440.
        toc.blockFormat.setLeftMargin((level - 1) * 220);
        toc.blockFormat.setBottomMargin(100);
        toc.priority = 39;
        toc.unhideWhenUsed = true;
        add(toc);
    }
    Style tof;
    tof.name = QStringLiteral("Table of Figures");
    tof.basedOn = normalStyleName();
    tof.next = normalStyleName();
    tof.blockFormat.setBottomMargin(0);
    tof.priority = 99;
    tof.unhideWhenUsed = true;
    add(tof);

    Style dpf;
    dpf.name = QStringLiteral("Default Paragraph Font");
    dpf.type = StyleType::Character;
    dpf.priority = 1;
    dpf.hidden = true;
    dpf.unhideWhenUsed = true;
    add(dpf);

    Style link;
    link.name = QStringLiteral("Hyperlink");
    link.type = StyleType::Character;
    // Default Paragraph Font is added before this style, so the basedOn name resolves.
    link.basedOn = dpf.name;
    link.charFormat.setForeground(QColor(0x0563C1));
    link.charFormat.setFontUnderline(true);
    link.priority = 99;
    link.unhideWhenUsed = true;
    add(link);

    Style table;
    table.name = QStringLiteral("Normal Table");
    table.type = StyleType::Table;
    table.priority = 99;
    table.hidden = true;
    table.unhideWhenUsed = true;
    add(table);
}

// The pointer points into m_styles. It is good only until setStyle appends or remove shifts the
// list.
const Style *StyleSheet::find(const QString &name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? nullptr : &m_styles[*it];
}

// An existing name is replaced in place, so its position and index entry stay the same.
void StyleSheet::setStyle(const Style &style)
{
    const auto it = m_index.constFind(style.name);
    if (it != m_index.cend()) {
        m_styles[*it] = style;
        return;
    }
    m_index.insert(style.name, m_styles.size());
    m_styles.append(style);
}

bool StyleSheet::remove(const QString &name)
{
    const auto it = m_index.constFind(name);
    if (it == m_index.cend())
        return false;
    const qsizetype removed = *it;
    m_styles.removeAt(removed);
    m_index.erase(it);
    // Positions after the removed one move down by one. Removing index 2 of 5 turns entries 3 and
    // 4 into 2 and 3.
    for (auto i = m_index.begin(); i != m_index.end(); ++i) {
        if (*i > removed)
            --*i;
    }
    return true;
}

// The built-in styles go too, while the default formats stay.
void StyleSheet::clear()
{
    m_styles.clear();
    m_index.clear();
}

QList<const Style *> StyleSheet::chain(const QString &name) const
{
    // Root first; a cycle in basedOn (damaged files have them) ends the walk.
    QList<const Style *> result;
    const Style *s = find(name);
    // The walk ends at a name that is not found, at a style already seen, or at 64 styles. An
    // unknown name gives an empty chain, which resolves to the defaults alone. prepend puts the
    // root first.
    while (s && !result.contains(s) && result.size() < 64) {
        result.prepend(s);
        s = s->basedOn.isEmpty() ? nullptr : find(s->basedOn);
    }
    return result;
}

QTextCharFormat StyleSheet::resolvedCharFormat(const QString &name) const
{
    // merge lets each later style override what earlier ones set.
    QTextCharFormat f = m_defaultChar;
    for (const Style *s : chain(name))
        f.merge(s->charFormat);
    return f;
}

QTextBlockFormat StyleSheet::resolvedBlockFormat(const QString &name) const
{
    QTextBlockFormat f = m_defaultBlock;
    for (const Style *s : chain(name))
        f.merge(s->blockFormat);
    return f;
}

QTextBlockFormat StyleSheet::resolvedBlockFormat(const QString &name,
                                                 const QTextBlockFormat &beneath) const
{
    QTextBlockFormat f = m_defaultBlock;
    // `beneath` is merged after the defaults and before the chain, so the style's own settings
    // still override it.
    f.merge(beneath);
    for (const Style *s : chain(name))
        f.merge(s->blockFormat);
    return f;
}

TableStyle StyleSheet::resolvedTableStyle(const QString &name) const
{
    // There are no document defaults for tables. Anything no style in the chain sets stays unset.
    TableStyle resolved;
    for (const Style *s : chain(name))
        resolved.overlay(s->table);
    return resolved;
}

int StyleSheet::resolvedOutlineLevel(const QString &name) const
{
    const QList<const Style *> c = chain(name);
    // The walk runs from the style back toward the root. The first level that is set wins: a style
    // based on Heading 2 with no level of its own gives 1.
    for (qsizetype i = c.size() - 1; i >= 0; --i) {
        if (c[i]->outlineLevel >= 0)
            return c[i]->outlineLevel;
    }
    return -1;
}

QString StyleSheet::headingStyleName(int level)
{
    return QStringLiteral("Heading %1").arg(level);
}

QString StyleSheet::tocStyleName(int level)
{
    return QStringLiteral("TOC %1").arg(level);
}

} // namespace richedit
