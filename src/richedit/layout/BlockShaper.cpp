#include "BlockShaper.h"

#include "DisplayFormats.h"
#include "LayoutDevice.h"
#include "richedit/model/ModelProperty.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace richedit {

namespace {

class ShapeData : public QTextBlockUserData
{
public:
    ShapedBlock shape;
    // A paragraph whose first line starts elsewhere than the others counts
    // the later lines' tab stops from their own indent.
    std::optional<QTextOption> firstLine;
    std::optional<QTextOption> laterLines;
};

ShapeData *dataOf(const QTextBlock &block)
{
    return static_cast<ShapeData *>(block.userData());
}

bool isListParagraph(const QTextBlockFormat &f)
{
    return f.intProperty(ModelProperty::ListInstance) > 0;
}

// A font's vertical metrics from its hhea, OS/2 and head tables, in font
// units; null when a table is missing (fonts without OpenType tables).
struct VerticalMetrics
{
    int unitsPerEm = 0;
    int hheaAscent = 0;
    int hheaDescent = 0; // positive below the baseline
    int hheaGap = 0;
    int winAscent = 0;
    int winDescent = 0;
    int typoAscent = 0;
    int typoDescent = 0; // positive below the baseline
    int typoGap = 0;
    bool useTypo = false;
};

std::optional<VerticalMetrics> verticalMetrics(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    auto s16 = [](const QByteArray &t, int at) {
        return t.size() >= at + 2 ? int(qint16(quint16(uchar(t[at])) << 8 | uchar(t[at + 1]))) : 0;
    };
    auto u16 = [](const QByteArray &t, int at) {
        return t.size() >= at + 2 ? int(quint16(uchar(t[at])) << 8 | uchar(t[at + 1])) : 0;
    };
    VerticalMetrics m;
    m.unitsPerEm = u16(head, 18);
    if (m.unitsPerEm <= 0 || hhea.size() < 10 || os2.size() < 78)
        return std::nullopt;
    m.hheaAscent = s16(hhea, 4);
    m.hheaDescent = -s16(hhea, 6);
    m.hheaGap = s16(hhea, 8);
    m.typoAscent = s16(os2, 68);
    m.typoDescent = -s16(os2, 70);
    m.typoGap = s16(os2, 72);
    m.winAscent = u16(os2, 74);
    m.winDescent = u16(os2, 76);
    m.useTypo = u16(os2, 62) & 0x80;
    return m;
}

// The gap word processors add below a font's ascent and descent for single
// spacing: the part of the font's line gap that its Windows ascent and
// descent do not already cover. Read once per font from its tables.
qreal lineGapEm(const QFont &font)
{
    static QHash<QString, qreal> cache;
    const QString key = font.key();
    auto it = cache.constFind(key);
    if (it != cache.cend())
        return *it;
    qreal gap = -1; // unknown: keep the leading the font engine reports
    if (const auto m = verticalMetrics(font)) {
        const int hheaHeight = m->hheaAscent + m->hheaDescent;
        const int winHeight = m->winAscent + m->winDescent;
        gap = std::max(0, m->hheaGap - (winHeight - hheaHeight)) / qreal(m->unitsPerEm);
    }
    cache.insert(key, gap);
    return gap;
}

// The line a font states for itself, in ems: its hhea ascent (with the
// line gap, which goes above the text) and descent, or its OS/2 typographic
// ones when it asks for those; zeros when its tables are missing.
std::pair<qreal, qreal> statedLineEm(const QFont &font)
{
    const auto m = verticalMetrics(font);
    if (!m)
        return {0, 0};
    const int ascent = m->useTypo ? m->typoAscent : m->hheaAscent;
    const int descent = m->useTypo ? m->typoDescent : m->hheaDescent;
    const int gap = std::max(0, m->useTypo ? m->typoGap : m->hheaGap);
    if (ascent <= 0 || descent < 0)
        return {0, 0};
    return {qreal(ascent + gap) / m->unitsPerEm, qreal(descent) / m->unitsPerEm};
}

// The height text of the block's runs takes above and below the baseline,
// by the runs' own fonts: a font standing in for characters a run's font
// lacks (Cyrillic in Cambria's stand-in) does not make the line taller, as
// in word processors. Pictures and raised or lowered text take what Qt
// measures.
class RunMetrics
{
    // Each character format's own font's ascent and descent, per document,
    // measured once: a format index keeps its meaning in its document.
    // Negative for formats whose height Qt's measure must give (pictures,
    // objects, raised or lowered text).
    static std::pair<qreal, qreal> measured(const QTextDocument *document,
                                            const QTextFragment &fragment)
    {
        static QHash<const QTextDocument *, std::vector<std::pair<qreal, qreal>>> cache;
        auto it = cache.find(document);
        if (it == cache.end()) {
            it = cache.insert(document, {});
            QObject::connect(document, &QObject::destroyed, [document] { cache.remove(document); });
        }
        std::vector<std::pair<qreal, qreal>> &known = *it;
        const size_t index = size_t(fragment.charFormatIndex());
        if (index >= known.size())
            known.resize(index + 1, {0, 0});
        if (known[index].first == 0) {
            const QTextCharFormat f = fragment.charFormat();
            if (f.objectType() != QTextFormat::NoObject || f.isImageFormat() ||
                f.verticalAlignment() != QTextCharFormat::AlignNormal) {
                known[index] = {-1, -1};
            } else {
                const QFont font = f.font();
                const QFontMetricsF metrics(font, layoutDevice());
                qreal ascent = metrics.ascent();
                qreal descent = metrics.descent();
                // Some fonts (the URW stand-ins for Times and Helvetica) give
                // Windows metrics far taller than the line they state:
                // LibreOffice lays them out by the stated line.
                const auto [statedAscent, statedDescent] = statedLineEm(font);
                const qreal size = font.pointSizeF() * LayoutDpi / 72.0;
                if (statedAscent > 0 && size > 0 &&
                    (statedAscent + statedDescent) * size < ascent + descent - 0.5) {
                    ascent = statedAscent * size;
                    descent = statedDescent * size;
                }
                known[index] = {std::max<qreal>(ascent, 0.01), descent};
            }
        }
        return known[index];
    }

public:
    RunMetrics(const QTextBlock &block, bool displayFormats)
        : m_block(block), m_qtOnly(displayFormats)
    {
        if (m_qtOnly)
            return;
        // The first run's font: a line no taller than it needs no more.
        const QTextBlock::iterator first = block.begin();
        if (first.atEnd()) {
            m_qtOnly = true;
            return;
        }
        m_first = measured(block.document(), first.fragment());
    }

    // Ascent and descent of the line's text.
    std::pair<qreal, qreal> of(const QTextLine &line) const
    {
        const std::pair<qreal, qreal> qt{line.ascent(), line.descent()};
        // A line of anchors alone (objects placed elsewhere take no room
        // in it) is as tall as an empty paragraph, by its mark's font.
        if (qt.first + qt.second <= 0) {
            const QFontMetricsF mark(m_block.charFormat().font(), layoutDevice());
            return {mark.ascent(), mark.descent()};
        }
        constexpr qreal Slack = 0.5; // twips
        if (m_qtOnly ||
            (m_first.first >= 0 && qt.first + qt.second <= m_first.first + m_first.second + Slack))
            return qt;
        if (m_boxes.empty())
            measureRuns();
        const int from = line.textStart();
        const int to = from + line.textLength();
        std::pair<qreal, qreal> own{0, 0};
        bool any = false;
        for (const Box &b : m_boxes) {
            if (b.end <= from || b.start >= to)
                continue;
            if (!b.own)
                return qt;
            own.first = std::max(own.first, b.metrics.first);
            own.second = std::max(own.second, b.metrics.second);
            any = true;
        }
        // Never taller than Qt's: only stand-in fonts and overstated
        // metrics are left out.
        if (!any || own.first + own.second > qt.first + qt.second)
            return qt;
        return own;
    }

    // The height of the line's text alone, when it holds pictures or
    // raised text besides (line spacing scales that part only); -1 when
    // the whole line is text.
    qreal textPart(const QTextLine &line) const
    {
        if (m_qtOnly || m_boxes.empty())
            return -1;
        const int from = line.textStart();
        const int to = from + line.textLength();
        qreal text = 0;
        bool other = false;
        for (const Box &b : m_boxes) {
            if (b.end <= from || b.start >= to)
                continue;
            if (b.own)
                text = std::max(text, b.metrics.first + b.metrics.second);
            else
                other = true;
        }
        if (!other)
            return -1;
        return text > 0 ? text : std::max<qreal>(0, m_first.first + m_first.second);
    }

private:
    struct Box
    {
        int start = 0;
        int end = 0;
        std::pair<qreal, qreal> metrics{0, 0}; // ascent, descent
        bool own = true;
    };
    void measureRuns() const
    {
        for (QTextBlock::iterator it = m_block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            Box box;
            box.metrics = measured(m_block.document(), fragment);
            box.own = box.metrics.first >= 0;
            box.start = fragment.position() - m_block.position();
            box.end = box.start + fragment.length();
            m_boxes.push_back(box);
        }
    }

    QTextBlock m_block;
    bool m_qtOnly = false;
    std::pair<qreal, qreal> m_first{0, 0};
    mutable std::vector<Box> m_boxes;
};

// The line's single-spaced height; on a document grid, as many grid lines
// as that takes. `fontGap` is the paragraph font's gap in twips, < 0 when
// unknown; `text` the line's ascent plus descent.
qreal naturalHeight(const QTextLine &line, qreal text, qreal fontGap, qreal pitch)
{
    const qreal leading = std::max<qreal>(0, line.leading());
    const qreal gap = fontGap < 0 ? leading : std::min(leading, fontGap);
    const qreal natural = text + gap;
    return pitch > 0 ? std::max<qreal>(1, std::ceil(natural / pitch - 0.01)) * pitch : natural;
}

// The line box: its natural height scaled, at least or exactly.
qreal lineBoxHeight(const QTextLine &line, qreal text, const QTextBlockFormat &f, qreal fontGap,
                    qreal pitch, qreal textPart = -1)
{
    const qreal natural = naturalHeight(line, text, fontGap, pitch);
    const auto rule = LineSpacing(f.intProperty(ModelProperty::LineSpacingRule));
    const qreal value = f.doubleProperty(ModelProperty::LineSpacingValue);
    switch (rule) {
    case LineSpacing::Multiple:
        // A picture in the line is not stretched with the text's spacing.
        if (value > 0 && textPart >= 0)
            return natural + textPart * (value - 1);
        return value > 0 ? natural * value : natural;
    case LineSpacing::AtLeast:
        return std::max(natural, value);
    case LineSpacing::Exactly:
        return value > 0 ? value : natural;
    }
    return natural;
}

} // namespace

qreal BlockShaper::lineHeight(const QTextLine &line, qreal text, const QTextBlockFormat &format,
                              const QFont &font)
{
    const qreal gapEm = lineGapEm(font);
    const qreal fontGap = gapEm < 0 ? -1 : gapEm * font.pointSizeF() * LayoutDpi / 72.0;
    return lineBoxHeight(line, text, format, fontGap, 0);
}

// Whether the line ends at a tab with more of the paragraph after it.
static bool breaksAtTab(const QTextLine &line, const QString &text)
{
    const int end = line.textStart() + line.textLength();
    return end > 0 && end < text.size() && text[end - 1] == u'\t';
}

Qt::Alignment BlockShaper::shownAlignment(const QTextBlockFormat &format)
{
    // Left and right mean start and end: a right-to-left paragraph mirrors them.
    const Qt::Alignment a = format.alignment();
    if (format.layoutDirection() != Qt::RightToLeft || (a & Qt::AlignAbsolute))
        return a;
    if (a & Qt::AlignLeft)
        return (a & ~Qt::AlignLeft) | Qt::AlignRight;
    if (a & Qt::AlignRight)
        return (a & ~Qt::AlignRight) | Qt::AlignLeft;
    return a;
}

qreal BlockShaper::leftIndent(const QTextBlock &block)
{
    return block.blockFormat().leftMargin();
}

qreal BlockShaper::firstLineIndent(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    // A list paragraph's label sits in the hanging indent and a tab takes
    // the text to the paragraph's left edge.
    if (isListParagraph(f))
        return f.leftMargin();
    return f.leftMargin() + f.textIndent();
}

qreal BlockShaper::rightIndent(const QTextBlock &block)
{
    return block.blockFormat().rightMargin();
}

const ShapedBlock *BlockShaper::cached(const QTextBlock &block, qreal width, qreal gridPitch)
{
    const ShapeData *data = dataOf(block);
    if (!data || data->shape.aroundObjects || data->shape.width != width ||
        data->shape.gridPitch != gridPitch || data->shape.revision != block.revision() ||
        data->shape.blockFormat != block.blockFormatIndex() || block.layout()->lineCount() == 0)
        return nullptr;
    return &data->shape;
}

QTextLine BlockShaper::line(const QTextBlock &block, int index)
{
    QTextLayout *layout = block.layout();
    if (const ShapeData *data = dataOf(block); data && data->laterLines)
        layout->setTextOption(index == 0 ? *data->firstLine : *data->laterLines);
    return layout->lineAt(index);
}

QTextLine BlockShaper::lineAt(const QTextBlock &block, int offset)
{
    const QTextLine found = block.layout()->lineForTextPosition(offset);
    return found.isValid() ? line(block, found.lineNumber()) : found;
}

const ShapedBlock *BlockShaper::current(const QTextBlock &block)
{
    const ShapeData *data = dataOf(block);
    if (!data || data->shape.revision != block.revision() ||
        data->shape.blockFormat != block.blockFormatIndex() || block.layout()->lineCount() == 0)
        return nullptr;
    return &data->shape;
}

// Whether the paragraph holds a word no line can hold: longer than any
// real word and any line.
static bool hasGiantWord(const QTextBlock &block)
{
    constexpr int GiantWord = 1000;
    if (block.length() <= GiantWord)
        return false;
    const QString text = block.text();
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > GiantWord)
            return true;
    }
    return false;
}

const ShapedBlock &BlockShaper::shape(const RichEditDocument &model, const QTextBlock &block,
                                      qreal width, const SpanFunction &spanAt, qreal gridPitch)
{
    if (!spanAt) {
        if (const ShapedBlock *c = cached(block, width, gridPitch))
            return *c;
    }
    return make(model, block, width, spanAt, gridPitch, {});
}

const ShapedBlock &BlockShaper::continueShape(const RichEditDocument &model,
                                              const QTextBlock &block, int line, qreal width,
                                              qreal gridPitch)
{
    const ShapedBlock *now = current(block);
    if (!now || line <= 0 || line > now->lineCount())
        return shape(model, block, width, {}, gridPitch);
    std::vector<qreal> kept(static_cast<size_t>(line));
    for (int i = 0; i < line; ++i)
        kept[size_t(i)] = now->widthOfLine(i);
    return make(model, block, width, {}, gridPitch, kept);
}

const ShapedBlock &BlockShaper::make(const RichEditDocument &model, const QTextBlock &block,
                                     qreal width, const SpanFunction &spanAt, qreal gridPitch,
                                     const std::vector<qreal> &keptWidths)
{
    ShapeData *data = dataOf(block);
    if (!data) {
        data = new ShapeData;
        QTextBlock(block).setUserData(data);
    }
    ShapedBlock &s = data->shape;
    // The first lines keep the widths they were made for; the rest take
    // `width`.
    const auto areaWidth = [&](int line) {
        return size_t(line) < keptWidths.size() ? keptWidths[size_t(line)] : width;
    };
    s.width = areaWidth(0);
    s.gridPitch = gridPitch;
    s.aroundObjects = bool(spanAt) || !keptWidths.empty();
    s.revision = block.revision();
    s.blockFormat = block.blockFormatIndex();

    const QTextBlockFormat f = block.blockFormat();
    QTextLayout *layout = block.layout();
    QTextOption option = layout->textOption();
    option.setUseDesignMetrics(true);
    // Qt measures a whole word before it breaks one that does not fit, on
    // every line: a word of megabytes takes hours. Such a paragraph breaks
    // anywhere, as word processors break a word longer than the line.
    option.setWrapMode(hasGiantWord(block) ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(shownAlignment(f));
    option.setTextDirection(f.layoutDirection());
    // Tab stops count from the text area's edge, as word processors measure
    // them; Qt measures them from where a line starts, so they are set from
    // the line's indent. A hanging indent is a stop of the first line, also
    // past stops set before it.
    const qreal first = firstLineIndent(block);
    const qreal left = leftIndent(block);
    const qreal right = rightIndent(block);
    // A right-to-left paragraph starts at the right: its start indent
    // (kept as the left one) is on that side.
    const bool rtl = f.layoutDirection() == Qt::RightToLeft;
    const qreal tabOrigin = rtl ? 0 : first != left ? first : left;
    const QString text = block.text();
    const bool tabbed = text.contains(u'\t');
    QTextBlockFormat stops = f;
    if (tabbed && first < left) {
        QList<QTextOption::Tab> tabs = f.tabPositions();
        if (std::none_of(tabs.cbegin(), tabs.cend(),
                         [&](const QTextOption::Tab &t) { return t.position == left; })) {
            tabs.append(QTextOption::Tab(left, QTextOption::LeftTab));
            stops.setTabPositions(tabs);
        }
    }
    // The document's default tab distance travels in its default text option.
    const qreal defaultTab = block.document()->defaultTextOption().tabStopDistance();
    data->firstLine.reset();
    data->laterLines.reset();
    if (tabbed) {
        applyTabStops(&option, stops, defaultTab > 0 ? defaultTab : 720, tabOrigin,
                      std::max<qreal>(width, 1) - tabOrigin);
        if (!rtl && first != left) {
            // Qt measures tabs from each line's start, so the later lines
            // get the stops counted from their indent. The hanging indent's
            // own stop is the first line's only.
            QTextOption later = option;
            applyTabStops(&later, f, defaultTab > 0 ? defaultTab : 720, left,
                          std::max<qreal>(width, 1) - left);
            data->firstLine = option;
            data->laterLines = later;
        }
    }
    layout->setTextOption(option);
    const QList<QTextLayout::FormatRange> shown = DisplayFormats::formats(model, block);
    if (!shown.isEmpty() || !layout->formats().isEmpty())
        layout->setFormats(shown);

    // The font that sets the paragraph's line gap: its first run's.
    QFont font = block.charFormat().font();
    if (QTextBlock::iterator it = block.begin(); !it.atEnd())
        font = it.fragment().charFormat().font();
    const qreal gapEm = lineGapEm(font);
    const qreal fontGap = gapEm < 0 ? -1 : gapEm * font.pointSizeF() * LayoutDpi / 72.0;
    const qreal pitch =
        !f.hasProperty(ModelProperty::SnapToGrid) || f.boolProperty(ModelProperty::SnapToGrid)
            ? gridPitch
            : 0;
    // Shown formats that change sizes leave the measure to Qt; fallback
    // fonts alone do not change the lines' heights.
    const QList<QTextLayout::FormatRange> shownFormats = layout->formats();
    const RunMetrics metrics(block, std::any_of(shownFormats.cbegin(), shownFormats.cend(),
                                                [](const QTextLayout::FormatRange &r) {
                                                    return !r.format.boolProperty(
                                                        ModelProperty::FallbackFontsOnly);
                                                }));
    qreal farthestTab = 0;
    if (tabbed) {
        for (const QTextOption::Tab &t : f.tabPositions())
            farthestTab = std::max(farthestTab, t.position);
    }
    const auto layLines = [&] {
        s.lineTop.clear();
        s.lineHeight.clear();
        s.lineWidth.clear();
        layout->setTextOption(option);
        qreal y = 0;
        layout->beginLayout();
        for (int i = 0;; ++i) {
            if (i == 1 && data->laterLines)
                layout->setTextOption(*data->laterLines);
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            const qreal indent = i == 0 ? first : left;
            const qreal lowest = rtl ? right : indent;
            const qreal highest = areaWidth(i) - (rtl ? indent : right);
            qreal x = lowest;
            qreal w = std::max<qreal>(1, highest - lowest);
            // Filled at the start of the line, where Qt also measures the tabs
            // it paints from; placed after.
            const QPointF filledAt(rtl ? x : 0, y);
            line.setPosition(filledAt);
            line.setLineWidth(w);
            // A tab stop past the right indent still takes the text after its
            // tab, as in word processors: a line that would break at such a
            // tab reaches out to the stop instead.
            if (!rtl && farthestTab > x + w && breaksAtTab(line, text)) {
                w = farthestTab - x;
                line.setLineWidth(w);
            }
            auto [ascent, descent] = metrics.of(line);
            qreal h =
                lineBoxHeight(line, ascent + descent, f, fontGap, pitch, metrics.textPart(line));
            if (spanAt) {
                // Objects may narrow the line or push it below them; the line's
                // height may change with its width, so settle it in a few steps.
                for (int attempt = 0; attempt < 8; ++attempt) {
                    const LineSpan span = spanAt(y, h);
                    if (span.pushDown > 0) {
                        y += span.pushDown;
                        continue;
                    }
                    const qreal spanLeft = std::max(span.x, x);
                    const qreal spanRight = std::min(span.x + span.width, highest);
                    const qreal nw = std::max<qreal>(1, spanRight - spanLeft);
                    if (spanLeft == x && nw == w)
                        break;
                    x = spanLeft;
                    w = nw;
                    line.setPosition(QPointF(rtl ? x : 0, y));
                    line.setLineWidth(w);
                    std::tie(ascent, descent) = metrics.of(line);
                    h = lineBoxHeight(line, ascent + descent, f, fontGap, pitch,
                                      metrics.textPart(line));
                }
            }
            // Extra line spacing goes above the text, as word processors do:
            // the baseline sits the text's descent above the line box's foot.
            // On a document grid the text stands in the middle of the grid
            // lines it takes.
            qreal baseline = y + h - descent;
            if (pitch > 0) {
                const qreal grid = naturalHeight(line, ascent + descent, fontGap, pitch);
                // A picture taller than the text keeps to their top, as
                // LibreOffice places it.
                const qreal part = metrics.textPart(line);
                const bool picture = part >= 0 && part < ascent + descent;
                if (h >= grid)
                    baseline =
                        y + h - grid + (picture ? 0 : (grid - ascent - descent) / 2) + ascent;
            }
            line.setPosition(QPointF(x, baseline - line.ascent()));
            s.lineTop.push_back(y);
            s.lineHeight.push_back(h);
            if (!keptWidths.empty())
                s.lineWidth.push_back(areaWidth(i));
            y += h;
        }
        layout->endLayout();
    };
    layLines();
    // Qt measures a line's tabs from the start of the text item the line
    // begins in, less that item's advances on the line before, which
    // count that line's justification: the tabs of a line after a justified
    // one would land too far right. Lines that begin items of their own are
    // measured from their start. Only paragraphs with a tab past their
    // first line are laid out again.
    const auto tabAfterFirstLine = [&] {
        return layout->lineCount() > 1 && text.indexOf(u'\t', layout->lineAt(1).textStart()) >= 0;
    };
    if (tabbed && (option.alignment() & Qt::AlignJustify) && tabAfterFirstLine()) {
        QList<QTextLayout::FormatRange> bounded = layout->formats();
        for (int i = 1; i < layout->lineCount(); ++i)
            bounded.append({layout->lineAt(i).textStart(), 0, QTextCharFormat()});
        layout->setFormats(bounded);
        layLines();
    }
    return s;
}

} // namespace richedit
