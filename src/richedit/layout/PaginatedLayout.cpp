/*
 * Lays out the main story into pages and keeps those pages current as the document is edited. A
 * StoryHook, installed as the main story's document layout, passes Qt's edit notices and geometry
 * queries on to PaginatedLayout. buildPage makes one page from a PageState (flow position,
 * section, page number, parity check, line number, endnote index), and the state it returns seeds
 * the next page. An edit only marks a dirty range. relayoutDirty rebuilds from the page before the
 * change until a new page starts where an old one did, then splices the old tail back on; further
 * pages are built in short slices while the event loop is idle. Header, footer, note and text-box
 * stories are measured through cached StoryBox objects.
 */
#include "PaginatedLayout.h"

#include "FlowFiller.h"
#include "LayoutDevice.h"
#include "PageObjects.h"
#include "StoryBox.h"
#include "TextShaping.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>

namespace richedit {

namespace {

// Padding in twips round the text of the continuous strip, on its left and top; setupOf adds it on
// both sides of the strip's width.
constexpr int ContinuousPadding = 144;
// Pages laid out at once after an edit before the rest is left to idle time.
constexpr int MaxPagesPerEdit = 40;
// Time budget in milliseconds for one idle slice; a page that has been started is always finished,
// so a slice can run past it.
constexpr int IdleSliceMs = 12;
} // namespace

// The main story's QAbstractTextDocumentLayout: Qt's text classes report
// edits to it and ask it for inline object sizes and block rectangles; it
// passes all of that to the PaginatedLayout while that is attached.
class PaginatedLayout::StoryHook : public QAbstractTextDocumentLayout
{
public:
    // Parented to the story, so the story owns the hook; Qt measures text on the same layout
    // device the pages use.
    StoryHook(PaginatedLayout *owner, QTextDocument *story)
        : QAbstractTextDocumentLayout(story), m_owner(owner)
    {
        setPaintDevice(layoutDevice());
    }
    // After detach, every query gets an empty answer and edits are no longer passed on; used when
    // the owner goes away or moves to another main story.
    void detach() { m_owner = nullptr; }

    void draw(QPainter *, const PaintContext &) override
    {
        // Pages are painted by PagePainter, one page at a time.
    }
    // Always reports no hit, so positions are never found through this layout.
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    // Counts only the pages laid out so far, which can be fewer than the document will finally
    // have.
    int pageCount() const override { return m_owner ? m_owner->laidOutPageCount() : 0; }
    QSizeF documentSize() const override { return m_owner ? m_owner->documentSize() : QSizeF(); }
    // Every frame reports the size of all pages stacked, as documentSize gives it.
    QRectF frameBoundingRect(QTextFrame *) const override
    {
        return QRectF(QPointF(0, 0), documentSize());
    }
    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        return m_owner ? m_owner->blockBoundingRect(block) : QRectF();
    }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        if (m_owner)
            m_owner->documentChanged(from, charsRemoved, charsAdded);
    }
    void resizeInlineObject(QTextInlineObject item, int, const QTextFormat &format) override
    {
        // Pictures take their size; floating objects' anchors take no room.
        const bool picture = format.toCharFormat().objectType() == QTextFormat::ImageObject;
        const QTextImageFormat image = format.toImageFormat();
        item.setWidth(picture ? image.width() : 0);
        item.setAscent(picture ? image.height() : 0);
        item.setDescent(0);
    }
    void positionInlineObject(QTextInlineObject, int, const QTextFormat &) override {}

private:
    // A QPointer also reads as null once the owner is destroyed, not only after detach.
    QPointer<PaginatedLayout> m_owner;
};

// Section, floating-object and settings changes throw all pages away. Existing stories are watched
// and the hook is installed before shaping is chosen; both attachToMainStory and chooseShaping end
// with invalidateAll.
PaginatedLayout::PaginatedLayout(RichEditDocument *model)
    : QObject(model), m_model(model), m_lists(model)
{
    // Single-shot with a zero interval, so layoutWhileIdle runs once the event loop is idle; each
    // unfinished slice starts the timer again.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &PaginatedLayout::layoutWhileIdle);
    connect(model, &RichEditDocument::sectionsChanged, this, &PaginatedLayout::invalidateAll);
    connect(model, &RichEditDocument::objectsChanged, this, &PaginatedLayout::invalidateAll);
    connect(model, &RichEditDocument::settingsChanged, this, &PaginatedLayout::invalidateAll);
    connect(model, &RichEditDocument::hiddenTextShownChanged, this, [this] {
        // Hidden text takes room now, or none: every line is made again.
        for (const int id : m_model->storyIds()) {
            // Clearing each block's Qt layout forces its lines to be rebuilt with or without the
            // hidden text.
            for (QTextBlock b = m_model->story(id)->begin(); b.isValid(); b = b.next()) {
                if (b.layout())
                    b.layout()->clearLayout();
            }
        }
        invalidateAll();
    });
    connect(model, &RichEditDocument::documentReset, this, [this] {
        // A reader may have brought in stories of its own.
        for (int id : m_model->storyIds())
            watchStory(id);
        chooseShaping();
    });
    connect(model, &RichEditDocument::storyCreated, this, &PaginatedLayout::watchStory);
    connect(model, &RichEditDocument::mainStoryReplaced, this, &PaginatedLayout::attachToMainStory);
    for (int id : m_model->storyIds())
        watchStory(id);
    attachToMainStory();
    chooseShaping();
}

// The story owns the hook and can outlive this object, so the hook is detached here rather than
// deleted.
PaginatedLayout::~PaginatedLayout()
{
    if (m_hook)
        m_hook->detach();
}

void PaginatedLayout::attachToMainStory()
{
    // The old story keeps its hook, detached, until it goes.
    if (m_hook)
        m_hook->detach();
    QTextDocument *story = m_model->mainStory();
    // A new hook for each main story; the story becomes its parent, and setDocumentLayout makes Qt
    // report that story's edits to it.
    m_hook = new StoryHook(this, story);
    story->setDocumentLayout(m_hook);
    invalidateAll();
}

void PaginatedLayout::chooseShaping()
{
    const QTextDocument *story = m_model->mainStory();
    // Checks every character except the story's final paragraph separator. The result is kept in
    // m_shaped, and relayoutDirty can later switch it on.
    m_shaped = TextShaping::isNeeded(story, 0, story->characterCount() - 1);
    TextShaping::apply(m_model->mainStory(), m_shaped);
    invalidateAll();
}

// The main story is skipped because the hook serves it, and a story already in m_watched is
// skipped so its signals are not connected twice.
void PaginatedLayout::watchStory(int storyId)
{
    if (storyId == MainStoryId)
        return;
    QTextDocument *story = m_model->story(storyId);
    if (!story || m_watched.contains(story))
        return;
    m_watched.insert(story);
    // Forgets the story when it is destroyed, so a later story at the same address is watched
    // again.
    connect(story, &QObject::destroyed, this, [this, story] { m_watched.remove(story); });
    story->documentLayout()->setPaintDevice(layoutDevice());
    // Pictures in headers, footers and notes are sized by the same handler.
    story->documentLayout()->registerHandler(QTextFormat::ImageObject, &m_pictureSize);
    // A header or footer edit changes its boxes; the body moves only when
    // the box height changes, which a full pass settles. A note's height
    // decides what else fits on the pages from its reference on.
    connect(story, &QTextDocument::contentsChanged, this, [this, storyId] {
        // Drops the cached page-number dependence and every box of this story, at any width and
        // for any page.
        m_pageDependent.remove(storyId);
        for (auto it = m_boxes.begin(); it != m_boxes.end();)
            it = it.key().story == storyId ? m_boxes.erase(it) : std::next(it);
        const StoryKind kind = m_model->storyKind(storyId);
        if (kind == StoryKind::Footnote || kind == StoryKind::Endnote)
            relayoutFrom(noteReference(storyId));
        // Headers and footers can appear on any page, so views repaint from the first page.
        emit pagesChanged(0);
    });
}

// ---- states

PaginatedLayout::PageState PaginatedLayout::initialState() const
{
    PageState s;
    const SectionProperties first = m_model->sectionProperties(0);
    // A negative start means the numbering is not set and begins at 1.
    s.pageNumber = first.pageNumberStart >= 0 ? first.pageNumberStart : 1;
    s.lineNumber = first.lineNumbering.start;
    return s;
}

bool PaginatedLayout::isEnd(const PageState &state)
{
    // Layout ends only when the text flow is finished, no even/odd blank page is pending and every
    // endnote has been placed.
    return state.position.finished && !state.parityCheck && state.endnote >= int(endnotes().size());
}

const std::vector<int> &PaginatedLayout::endnotes()
{
    // The endnote order is computed lazily; documentChanged and invalidateAll clear
    // m_endnotesKnown when references may have changed.
    if (m_endnotesKnown)
        return m_endnotes;
    m_endnotesKnown = true;
    m_endnotes.clear();
    const QList<int> stories = m_model->storyIds();
    // With no endnote story at all, the main story is not scanned.
    if (std::none_of(stories.cbegin(), stories.cend(),
                     [this](int id) { return m_model->storyKind(id) == StoryKind::Endnote; }))
        return m_endnotes;
    const QTextDocument *main = m_model->mainStory();
    for (QTextBlock b = main->begin(); b.isValid(); b = b.next()) {
        int last = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // Endnotes are ordered by their first reference in the main story. `last` skips
            // neighbouring fragments of the same reference, and the find keeps a second reference
            // to the same note from adding it twice.
            const int story = it.fragment().charFormat().intProperty(ModelProperty::NoteStory);
            if (story && story != last && m_model->storyKind(story) == StoryKind::Endnote &&
                std::find(m_endnotes.cbegin(), m_endnotes.cend(), story) == m_endnotes.cend())
                m_endnotes.push_back(story);
            last = story;
        }
    }
    return m_endnotes;
}

void PaginatedLayout::placeEndnotes(LayoutPage *page, qreal top, qreal bottom, PageState *state)
{
    const std::vector<int> &notes = endnotes();
    qreal y = top;
    // The separator goes only above the first endnote of the document, not above endnotes
    // continued on later pages.
    if (state->endnote == 0 && !notes.empty())
        y += FootnoteSeparatorHeight;
    while (state->endnote < int(notes.size())) {
        const int story = notes[size_t(state->endnote)];
        auto box = storyBox(story, page->setup.textWidth(), *page);
        // A note whose story cannot be boxed takes no height but still counts as placed.
        const qreal h = box ? box->height() : 0;
        // A note goes whole onto the next page unless the page holds no
        // other, where it takes what room there is.
        if (y + h > bottom && !page->endnotes.empty())
            break;
        // With no endnote on the page yet, the note moves on if text ends below the body top. Only
        // on a page with no text does an oversized note stay, so layout always moves forward.
        // Example: top 10000, bottom 14000, notes 3000 and 2000 tall plus separator S: the first
        // note ends at 13000 + S, the second would pass 14000, so state->endnote stops at 1.
        if (y + h > bottom && top > page->bodyRect.top())
            break;
        page->endnotes.emplace_back(story, y);
        y += h;
        ++state->endnote;
    }
}

// Rebuilds the state a page was laid out from, so relayout can restart at that page.
PaginatedLayout::PageState PaginatedLayout::stateOf(const LayoutPage &page)
{
    PageState s;
    s.endnote = page.endnoteStart;
    s.position = page.start;
    s.section = page.section;
    s.pageNumber = page.pageNumber;
    s.sectionStart = page.firstOfSection;
    s.parityCheck = page.parityCheck;
    s.lineNumber = page.lineNumberStart;
    return s;
}

// True when a new state would produce this same page, which makes the old pages from here on
// reusable.
bool PaginatedLayout::sameStart(const LayoutPage &page, const PageState &s) const
{
    if (!(page.start == s.position) || page.endnoteStart != s.endnote ||
        page.section != s.section || page.firstOfSection != s.sectionStart ||
        page.parityCheck != s.parityCheck)
        return false;
    // Line numbers are compared only when the page's numbering restart is not None.
    if (page.setup.lineNumbering.restart != LineNumberRestart::None &&
        page.lineNumberStart != s.lineNumber)
        return false;
    // With even and odd headers, only an even shift in page numbers keeps each page's header: old
    // page 7 against new page 9 is accepted, against new page 8 it is not.
    if (m_model->settings().evenAndOddHeaders && (page.pageNumber - s.pageNumber) % 2 != 0)
        return false;
    return true;
}

HeaderFooterType PaginatedLayout::headerFooterType(const LayoutPage &page) const
{
    // First-page headers apply only on a section's first page; a blank parity page has
    // firstOfSection cleared.
    if (page.firstOfSection && page.setup.differentFirstPage)
        return HeaderFooterType::First;
    if ((m_model->settings().evenAndOddHeaders || page.setup.differentOddEven) &&
        page.pageNumber % 2 == 0)
        return HeaderFooterType::Even;
    return HeaderFooterType::Odd;
}

int PaginatedLayout::headerFooterFor(const LayoutPage &page, bool header) const
{
    return m_model->headerFooterStory(page.section, header ? StoryKind::Header : StoryKind::Footer,
                                      headerFooterType(page));
}

// Returns the measured box of a header, footer, note or text-box story at the given width for this
// page; the main story and ids with no story give null.
std::shared_ptr<const StoryBox> PaginatedLayout::storyBox(int storyId, qreal width,
                                                          const LayoutPage &page) const
{
    const QTextDocument *story = storyId == MainStoryId ? nullptr : m_model->story(storyId);
    if (!story)
        return nullptr;
    // Whether the story shows page numbers is known until it changes; a box
    // that shows none serves every page.
    auto dependent = m_pageDependent.constFind(storyId);
    // Whether a story shows page numbers is worked out once and cached until that story changes.
    if (dependent == m_pageDependent.cend())
        dependent = m_pageDependent.insert(storyId, StoryBox::dependsOnPage(m_model, story));
    const bool perPage = *dependent;
    const int pages = int(m_pages.size());
    const NumberFormat format = page.setup.pageNumberFormat;
    // A box that shows no page number puts -1 in its page fields, so one box serves every page at
    // that width. The page count is the number of pages laid out at the time of the call.
    const BoxKey key{storyId, width, perPage ? page.pageNumber : -1, perPage ? int(format) : -1,
                     perPage ? pages : -1};
    auto it = m_boxes.constFind(key);
    if (it != m_boxes.cend())
        return *it;
    // The cache is emptied whole once it holds more than 512 boxes, which bounds memory without
    // tracking use.
    if (m_boxes.size() > 512)
        m_boxes.clear();
    auto box = std::make_shared<StoryBox>(m_model, story, width, page.pageNumber, format, pages);
    m_boxes.insert(key, box);
    return box;
}

// Lists where each note on the page is drawn. Endnotes sit at the y recorded by placeEndnotes.
// Footnotes stack down from the top of the footnote area: with a body bottom of 14000,
// footnoteHeight 1500 and separator S, the first footnote sits at 14000 - 1500 + S.
std::vector<PaginatedLayout::NotePlace> PaginatedLayout::notePlaces(const LayoutPage &page) const
{
    std::vector<NotePlace> places;
    const qreal left = page.setup.margins.left;
    const qreal width = page.setup.textWidth();
    for (const auto &[story, y] : page.endnotes) {
        if (auto box = storyBox(story, width, page))
            places.push_back({story, QPointF(left, y), box});
    }
    qreal y = page.bodyRect.bottom() - page.footnoteHeight + FootnoteSeparatorHeight;
    for (int story : page.footnotes) {
        if (auto box = storyBox(story, width, page)) {
            places.push_back({story, QPointF(left, y), box});
            y += box->height();
        }
    }
    return places;
}

// ---- the page provider

void PaginatedLayout::setContinuousWidth(int width)
{
    // Zero or less means paged layout; any change of width lays everything out again.
    if (width == m_continuousWidth)
        return;
    m_continuousWidth = width;
    invalidateAll();
}

SectionProperties PaginatedLayout::setupOf(int section) const
{
    SectionProperties s = m_model->sectionProperties(section);
    // In continuous mode every section becomes the same strip; only its page number start is kept.
    // Example: a width of 9000 gives a strip 9000 + 2 * 144 = 9288 twips wide.
    if (m_continuousWidth <= 0)
        return s;
    SectionProperties strip;
    strip.pageWidth = m_continuousWidth + 2 * ContinuousPadding;
    strip.pageHeight = StripHeight;
    strip.margins = PageMargins{ContinuousPadding, ContinuousPadding, 0, 0, 0};
    strip.breakType = SectionBreakType::Continuous;
    strip.pageNumberStart = s.pageNumberStart;
    return strip;
}

// Builds the page that starts at `in` and writes the state the following page starts from into
// `out`.
LayoutPage PaginatedLayout::buildPage(const PageState &in, PageState *out)
{
    LayoutPage page;
    page.section = in.section;
    page.setup = setupOf(in.section);
    page.pageNumber = in.pageNumber;
    page.firstOfSection = in.sectionStart;
    page.parityCheck = in.parityCheck;
    page.start = in.position;
    page.lineNumberStart = in.lineNumber;
    *out = in;
    // By default the next page is numbered one higher; a section that restarts numbering overrides
    // this below.
    out->pageNumber = in.pageNumber + 1;

    // An even- or odd-page section break that lands on the wrong parity
    // leaves a blank page first.
    if (in.parityCheck) {
        out->parityCheck = false;
        const SectionBreakType bt = page.setup.breakType;
        // Example: an OddPage break reached on page 4 gives a blank page 4. Its end is its start,
        // so the text begins on page 5, and parityCheck is already cleared in `out`.
        const bool odd = in.pageNumber % 2 == 1;
        if ((bt == SectionBreakType::EvenPage && odd) ||
            (bt == SectionBreakType::OddPage && !odd)) {
            page.blank = true;
            page.firstOfSection = false;
            page.end = in.position;
            page.lineNumberEnd = in.lineNumber;
            page.bodyRect = QRectF(page.setup.margins.left, page.setup.margins.top,
                                   page.setup.textWidth(), page.setup.textHeight());
            return page;
        }
    }

    const SectionProperties &setup = page.setup;
    const bool paged = m_continuousWidth <= 0;
    page.headerStory = paged ? headerFooterFor(page, true) : 0;
    page.footerStory = paged ? headerFooterFor(page, false) : 0;
    qreal bodyTop = setup.margins.top;
    qreal bodyBottom = setup.pageHeight - setup.margins.bottom;
    // Unless the margin is fixed, a tall header pushes the body down to headerDistance plus the
    // header's height; the footer pushes the body bottom up in the same way.
    if (auto box = storyBox(page.headerStory, setup.textWidth(), page))
        bodyTop = setup.margins.fixedTop ? bodyTop
                                         : std::max(bodyTop, setup.headerDistance + box->height());
    if (auto box = storyBox(page.footerStory, setup.textWidth(), page))
        bodyBottom =
            setup.margins.fixedBottom
                ? bodyBottom
                : std::min(bodyBottom, setup.pageHeight - setup.footerDistance - box->height());
    // The body always keeps at least 720 twips of height, however large the header and footer.
    bodyBottom = std::max(bodyBottom, bodyTop + 720);
    // A document grid holds whole grid lines, centred in the text area.
    if (const qreal pitch = setup.grid.snapPitch(); pitch > 0 && paged) {
        const qreal lines = std::max<qreal>(1, std::floor((bodyBottom - bodyTop) / pitch));
        bodyTop += (bodyBottom - bodyTop - lines * pitch) / 2;
        bodyBottom = bodyTop + lines * pitch;
    }
    page.bodyRect = QRectF(setup.margins.left, bodyTop, setup.textWidth(), bodyBottom - bodyTop);
    PageObjects known;
    // Header and footer objects are placed first, so the text can wrap round them and they survive
    // every pass.
    const QSet<int> headerObjects = placeHeaderFooterObjects(page, &known);

    LineCounter counter;
    counter.setup = setup.lineNumbering;
    counter.next = in.lineNumber;
    // Page and section restarts reset the count before the first line; otherwise it continues from
    // the previous page.
    if (setup.lineNumbering.restart == LineNumberRestart::EachPage ||
        (setup.lineNumbering.restart == LineNumberRestart::EachSection && in.sectionStart))
        counter.next = setup.lineNumbering.start;

    PageState result;
    qreal textEnd = bodyTop;
    // A pass places the floating objects anchored in the text it lays out, and those objects can
    // change where text wraps. When the filler asks for a refill, the page is laid out again with
    // the objects found so far, for at most three passes.
    for (int pass = 0; pass < 3; ++pass) {
        page.lines.clear();
        page.cells.clear();
        page.objects.clear();
        page.lineNumbers.clear();
        page.footnotes.clear();
        page.footnoteHeight = 0;
        // Each pass starts from the objects known before it; the copy collects what this pass
        // adds.
        PageObjects objects = known;
        for (const PageObjects::Entry &e : known.entries())
            page.objects.push_back(PlacedObject{e.id, e.rect});
        LineCounter passCounter = counter;
        FlowFiller filler(m_model, &m_lists, &page, &objects, paged);
        // Footnotes sit at the foot of the page's text area, as wide as it.
        // Without footnote stories no paragraph needs looking through.
        const QList<int> stories = m_model->storyIds();
        const bool footnotes = std::any_of(stories.cbegin(), stories.cend(), [this](int id) {
            return m_model->storyKind(id) == StoryKind::Footnote;
        });
        // Footnote heights matter only on real pages and only when the document has footnote
        // stories.
        if (paged && footnotes)
            filler.setNoteHeight([this, &page](int story) {
                auto box = storyBox(story, page.setup.textWidth(), page);
                return box ? box->height() : 0.0;
            });
        // Text-box objects are sized by their story's natural width and height at the width
        // offered.
        filler.setBoxSize([this, &page](int story, qreal width) {
            auto box = storyBox(story, width, page);
            return box ? QSizeF(box->naturalWidth(), box->height()) : QSizeF();
        });

        // The pass's result starts from `out`, which already has the next page number and no
        // parity check.
        result = *out;
        result.sectionStart = false;
        FlowPosition pos = in.position;
        int section = in.section;
        qreal regionTop = bodyTop;
        bool pageTop = true;
        // Each turn lays out one section's region. A following section that continues on this page
        // starts below the region, and the loop ends when the page is full or the next section
        // must start a new page.
        while (true) {
            // Columns come from the region's own section, but column positions are offset by the
            // page setup's left margin.
            const SectionProperties region = section == in.section ? setup : setupOf(section);
            const int columns = std::max(1, region.columns.count);
            // Fills the region's columns down to `bottom`.
            const FlowPosition regionStart = pos;
            const LineCounter counterAtStart = passCounter;
            // Fills the columns left to right, each one continuing where the previous one stopped,
            // and records in `lowest` the deepest y any column reached. Filling stops early on any
            // stop but a full area or a column break, and only the first column at the page top
            // counts as the page top.
            const auto fillColumns = [&](qreal bottom, FlowPosition *at, qreal *lowest) {
                FillResult last;
                *at = regionStart;
                *lowest = regionTop;
                for (int col = 0; col < columns; ++col) {
                    const FillArea area{qreal(setup.margins.left + region.columnLeft(col)),
                                        qreal(region.columnWidth(col)), regionTop, bottom};
                    last = filler.fill(*at, area, pageTop && col == 0, &passCounter);
                    *at = last.next;
                    *lowest = std::max(*lowest, last.y);
                    if (last.stop != FillStop::AreaFull && last.stop != FillStop::ColumnBreak)
                        break;
                }
                return last;
            };
            // Kept so column balancing can run the region again from its start.
            const FlowFiller::Snapshot marks = filler.snapshot();
            qreal regionBottom = regionTop;
            FillResult r = fillColumns(bodyBottom, &pos, &regionBottom);
            // Columns that end at a continuous section break on the page are
            // balanced, as word processors do: the lowest bottom at which
            // the section's text still fits in its columns.
            if (paged && columns > 1 && r.stop == FillStop::SectionEnd &&
                setupOf(section + 1).breakType == SectionBreakType::Continuous &&
                regionBottom > regionTop) {
                qreal fits = regionBottom;
                // The search runs between the current bottom, which fits, and an even share of
                // that height per column. Example: a region from 2000 to 8000 in two columns
                // searches between 5000 and 8000, halving up to ten times or until the gap is 20
                // twips or less.
                qreal low = regionTop + (regionBottom - regionTop) / columns;
                const auto attempt = [&](qreal bottom) {
                    filler.restore(marks);
                    passCounter = counterAtStart;
                    FlowPosition at;
                    qreal lowest = regionTop;
                    return fillColumns(bottom, &at, &lowest).stop == FillStop::SectionEnd;
                };
                for (int step = 0; step < 10 && fits - low > 20; ++step) {
                    const qreal mid = (low + fits) / 2;
                    if (attempt(mid))
                        fits = mid;
                    else
                        low = mid;
                }
                // A failed last attempt leaves the filler in its state, so the region is restored
                // and filled once more at the lowest bottom that fitted.
                filler.restore(marks);
                passCounter = counterAtStart;
                r = fillColumns(fits, &pos, &regionBottom);
            }
            textEnd = regionBottom;
            if (r.stop == FillStop::SectionEnd) {
                const int next = section + 1;
                const SectionProperties ns = setupOf(next);
                const bool samePage =
                    ns.pageWidth == setup.pageWidth && ns.pageHeight == setup.pageHeight;
                // A column break after one column starts the next column: a new page.
                const bool sameFlow = ns.breakType == SectionBreakType::Continuous ||
                                      (ns.breakType == SectionBreakType::Column && columns > 1);
                // Unpaged layout always continues into the next section. Paged layout continues on
                // the page only for a continuous or column break, equal page size and more than
                // 240 twips left below the region.
                if (!paged || (sameFlow && samePage && regionBottom < bodyBottom - 240)) {
                    section = next;
                    regionTop = regionBottom;
                    pageTop = false;
                    if (ns.lineNumbering.restart == LineNumberRestart::EachSection)
                        passCounter.next = ns.lineNumbering.start;
                    continue;
                }
                result.section = next;
                result.sectionStart = true;
                // Even- and odd-page breaks leave the parity check to the next buildPage, which
                // may put in a blank page.
                result.parityCheck = ns.breakType == SectionBreakType::EvenPage ||
                                     ns.breakType == SectionBreakType::OddPage;
                if (ns.pageNumberStart >= 0)
                    result.pageNumber = ns.pageNumberStart;
                if (ns.lineNumbering.restart == LineNumberRestart::EachSection)
                    passCounter.next = ns.lineNumbering.start;
            } else {
                result.section = section;
            }
            break;
        }
        result.position = pos;
        result.lineNumber = passCounter.next;
        // Objects whose anchors left the page in this pass are dropped before deciding whether
        // another pass is needed.
        keepAnchoredObjects(&page, &objects, headerObjects);
        if (!filler.needsRefill())
            break;
        // The next pass starts from the objects this pass found.
        known = objects;
    }
    page.endnoteStart = in.endnote;
    // Endnotes are placed only on real pages, once the text has ended, between the end of the text
    // and the footnotes.
    if (paged && result.position.finished)
        placeEndnotes(&page, textEnd, bodyBottom - page.footnoteHeight, &result);
    page.end = result.position;
    page.lineNumberEnd = result.lineNumber;
    *out = result;
    return page;
}

// Places the floating objects anchored in the page's header and footer, relative to the top of
// each box, and returns their ids so keepAnchoredObjects always keeps them.
QSet<int> PaginatedLayout::placeHeaderFooterObjects(const LayoutPage &page,
                                                    PageObjects *objects) const
{
    QSet<int> ids;
    const SectionProperties &s = page.setup;
    for (const bool header : {true, false}) {
        auto box = storyBox(header ? page.headerStory : page.footerStory, s.textWidth(), page);
        if (!box || box->anchors().empty())
            continue;
        // The header box starts headerDistance below the page top; the footer box ends
        // footerDistance above the page bottom.
        const qreal top =
            header ? s.headerDistance : s.pageHeight - s.footerDistance - box->height();
        for (const StoryBox::Anchor &a : box->anchors()) {
            const FloatingObject *obj = m_model->floatingObject(a.objectId);
            // An id already in `objects` is not placed a second time.
            if (!obj || objects->contains(a.objectId))
                continue;
            objects->add(PageObjects::entryFor(
                a.objectId, *obj, s, page.pageNumber, top + a.paragraphTop,
                s.margins.left + a.areaLeft, a.areaWidth, [&](int story, qreal width) {
                    auto text = storyBox(story, width, page);
                    return text ? QSizeF(text->naturalWidth(), text->height()) : QSizeF();
                }));
            ids.insert(a.objectId);
        }
    }
    return ids;
}

void PaginatedLayout::keepAnchoredObjects(LayoutPage *page, PageObjects *objects,
                                          const QSet<int> &headerObjects) const
{
    // An object known from an earlier pass stays only while its anchor
    // paragraph still starts on the page (or in its header or footer).
    if (page->objects.empty())
        return;
    // Only paragraphs whose first line is on this page count, and a paragraph without an object
    // replacement character cannot hold an anchor.
    QSet<int> anchored = headerObjects;
    for (const PlacedLines &l : page->lines) {
        if (l.firstLine != 0 || !l.block.text().contains(QChar::ObjectReplacementCharacter))
            continue;
        for (auto it = l.block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() == FloatingObjectTextFormat)
                anchored.insert(f.intProperty(ModelProperty::FloatingObjectId));
        }
    }
    std::erase_if(page->objects,
                  [&](const PlacedObject &o) { return !anchored.contains(o.objectId); });
    // The same ids are kept in the collected objects, so the next pass does not place objects
    // whose anchors moved to another page.
    objects->keepOnly(anchored);
}

// ---- incremental layout

void PaginatedLayout::invalidateAll()
{
    // The main story's default tab stop is brought in line with the document settings before
    // anything is laid out.
    QTextOption option = m_model->mainStory()->defaultTextOption();
    if (option.tabStopDistance() != m_model->settings().defaultTabStop) {
        option.setTabStopDistance(m_model->settings().defaultTabStop);
        m_model->mainStory()->setDefaultTextOption(option);
    }
    m_pages.clear();
    m_endnotesKnown = false;
    m_next = initialState();
    m_complete = false;
    // Nothing stays dirty, because every page will be rebuilt from initialState.
    m_dirtyFrom = m_dirtyTo = -1;
    m_lists.invalidate();
    m_boxes.clear();
    m_pageDependent.clear();
    m_blockCount = m_model->mainStory()->blockCount();
    m_idle.start();
    emit pagesChanged(0);
}

void PaginatedLayout::appendPage()
{
    if (m_complete)
        return;
    // An empty layout always builds at least one page, even for a document that is already at its
    // end.
    if (isEnd(m_next) && !m_pages.empty()) {
        m_complete = true;
        emit layoutCompleted();
        return;
    }
    PageState next;
    m_pages.push_back(buildPage(m_next, &next));
    m_next = next;
    if (isEnd(m_next)) {
        m_complete = true;
        emit layoutCompleted();
    }
}

void PaginatedLayout::ensurePage(int index)
{
    // Pending edits are applied first, so the index refers to pages as they now are.
    relayoutDirty();
    while (!m_complete && int(m_pages.size()) <= index)
        appendPage();
}

void PaginatedLayout::layoutAll()
{
    relayoutDirty();
    while (!m_complete)
        appendPage();
}

void PaginatedLayout::layoutWhileIdle()
{
    relayoutDirty();
    if (m_complete)
        return;
    const int first = int(m_pages.size());
    QElapsedTimer t;
    t.start();
    while (!m_complete && t.elapsed() < IdleSliceMs)
        appendPage();
    // Views repaint from the first page built in this slice.
    emit pagesChanged(first);
    if (!m_complete)
        m_idle.start();
}

// Pages must be in order of start position for upper_bound. Example: with pages starting at 0,
// 1200 and 2500, position 1300 gives upper_bound index 2, so page 1; a position before every page
// gives page 0.
int PaginatedLayout::pageOf(int position) const
{
    // The last page starting at or before the position.
    auto it =
        std::upper_bound(m_pages.cbegin(), m_pages.cend(), position,
                         [](int p, const LayoutPage &page) { return p < page.start.position; });
    int index = std::max(0, int(it - m_pages.cbegin()) - 1);
    // Pages of endnotes alone start past the text's end; the end of the
    // text is on the page before them.
    while (index > 0 && m_pages[size_t(index)].start.finished)
        --index;
    return index;
}

void PaginatedLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // Stored page starts and ends move with the edit, so unchanged pages can still be matched to
    // new ones by relayoutDirty.
    for (LayoutPage &p : m_pages) {
        p.start.shift(from, charsRemoved, charsAdded);
        p.end.shift(from, charsRemoved, charsAdded);
    }
    m_next.position.shift(from, charsRemoved, charsAdded);
    // Typing adds no note references; only removals and inserted marks
    // change the endnotes' order.
    if (m_endnotesKnown && (charsRemoved > 0 || addsNoteMark(from, charsAdded)))
        m_endnotesKnown = false;
    // An existing dirty range is shifted by the edit first, then widened to cover the edited
    // characters.
    if (m_dirtyFrom >= 0) {
        FlowPosition a;
        a.position = m_dirtyFrom;
        a.shift(from, charsRemoved, charsAdded);
        FlowPosition b;
        b.position = m_dirtyTo;
        b.shift(from, charsRemoved, charsAdded);
        m_dirtyFrom = std::min(a.position, from);
        m_dirtyTo = std::max(b.position, from + charsAdded);
    } else {
        m_dirtyFrom = from;
        m_dirtyTo = from + charsAdded;
    }
    const int blocks = m_model->mainStory()->blockCount();
    // List numbering is recomputed when paragraphs were added or removed, or when as many
    // characters were removed as added, as in Qt's format-only changes.
    if (charsRemoved == charsAdded || blocks != m_blockCount)
        m_lists.invalidate();
    m_blockCount = blocks;
    m_idle.start();
}

// Returns the main-story position where relayout must start for a note: the first fragment that
// refers to a footnote, or the end of the text for an endnote or a note with no reference.
int PaginatedLayout::noteReference(int storyId) const
{
    // Endnotes come after the end of the text.
    const QTextDocument *main = m_model->mainStory();
    if (m_model->storyKind(storyId) == StoryKind::Endnote)
        return main->characterCount() - 1;
    for (QTextBlock b = main->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().intProperty(ModelProperty::NoteStory) == storyId)
                return it.fragment().position();
        }
    }
    return main->characterCount() - 1;
}

void PaginatedLayout::relayoutFrom(int position)
{
    // Widens any pending dirty range; an empty range of -1 takes the position as both ends.
    m_dirtyFrom = m_dirtyFrom >= 0 ? std::min(m_dirtyFrom, position) : position;
    m_dirtyTo = std::max(m_dirtyTo, position);
    m_idle.start();
}

// True when any fragment overlapping [from, from + length) in the main story carries a note
// reference.
bool PaginatedLayout::addsNoteMark(int from, int length) const
{
    const QTextDocument *main = m_model->mainStory();
    for (QTextBlock b = main->findBlock(from); b.isValid() && b.position() < from + length;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() > from && f.position() < from + length &&
                f.charFormat().hasProperty(ModelProperty::NoteStory))
                return true;
        }
    }
    return false;
}

void PaginatedLayout::relayoutDirty()
{
    // The range is taken and cleared before any work, so work started from here, such as
    // invalidateAll, starts with nothing dirty.
    if (m_dirtyFrom < 0)
        return;
    const int from = m_dirtyFrom;
    const int to = m_dirtyTo;
    m_dirtyFrom = m_dirtyTo = -1;
    if (!m_shaped && TextShaping::isNeeded(m_model->mainStory(), from, to)) {
        // Text that needs shaping came in: the whole story is shaped from now on.
        m_shaped = true;
        TextShaping::apply(m_model->mainStory(), true);
        invalidateAll();
        return;
    }
    // With no pages yet, nothing can be reused; appendPage builds them from m_next.
    if (m_pages.empty())
        return;

    // Restart one page before the one holding the change: keep-with-next
    // and widow control can pull lines back onto it.
    const int k = std::max(0, pageOf(from) - 1);
    std::vector<LayoutPage> old = std::move(m_pages);
    const bool oldComplete = m_complete;
    const PageState oldNext = m_next;
    // Pages before k are moved back unchanged; old[k] is not moved, so its start state can still
    // be read.
    m_pages.assign(std::make_move_iterator(old.begin()), std::make_move_iterator(old.begin() + k));
    PageState state = stateOf(old[size_t(k)]);
    m_complete = false;
    size_t j = size_t(k);
    int built = 0;
    while (true) {
        // As in appendPage, at least one page is always built.
        if (isEnd(state) && !m_pages.empty()) {
            m_complete = true;
            m_next = state;
            break;
        }
        PageState next;
        m_pages.push_back(buildPage(state, &next));
        state = next;
        ++built;
        // Converged: an old page starts from the same point, past the change.
        while (j < old.size() && old[j].start.position < state.position.position)
            ++j;
        bool spliced = false;
        for (size_t m = j; m < old.size() && old[m].start.position == state.position.position;
             ++m) {
            // A match is taken only from an old page after the restart page, starting past the
            // dirty range, and built from the same state.
            if (m <= size_t(k) || old[m].start.position <= to || !sameStart(old[m], state))
                continue;
            // Example: an edit that removes a page builds page 11 where old page 12 started, so
            // delta is -1 and the kept pages are renumbered down to the next section that sets its
            // own start number.
            const int delta = state.pageNumber - old[m].pageNumber;
            for (size_t i = m; i < old.size(); ++i) {
                LayoutPage &p = old[i];
                if (i > m && p.firstOfSection && p.setup.pageNumberStart >= 0)
                    break;
                p.pageNumber += delta;
            }
            m_pages.insert(m_pages.end(), std::make_move_iterator(old.begin() + long(m)),
                           std::make_move_iterator(old.end()));
            m_complete = oldComplete;
            m_next = oldNext;
            m_next.pageNumber += delta;
            spliced = true;
            break;
        }
        if (spliced)
            break;
        // After MaxPagesPerEdit pages without a match, the old tail is dropped and the rest is
        // left to idle time, continuing from the new state.
        if (built >= MaxPagesPerEdit) {
            m_next = state;
            m_idle.start();
            break;
        }
    }
    emit pagesChanged(k);
}

// ---- geometry for Qt's cursor helpers

QSizeF PaginatedLayout::documentSize() const
{
    // The widest page by the summed heights of the pages laid out so far, as if the pages were
    // stacked.
    qreal w = 0;
    qreal h = 0;
    for (const LayoutPage &p : m_pages) {
        w = std::max<qreal>(w, p.setup.pageWidth);
        h += p.setup.pageHeight;
    }
    return QSizeF(w, h);
}

QRectF PaginatedLayout::blockBoundingRect(const QTextBlock &block) const
{
    // The block's first placed lines, with pages stacked one below another.
    const int index = pageOf(block.position());
    // The y offset is the height of every page before the block's page.
    qreal y = 0;
    for (int i = 0; i < index && i < int(m_pages.size()); ++i)
        y += m_pages[size_t(i)].setup.pageHeight;
    // Only the page found by pageOf and the one after it are searched; a block found in neither
    // gives an empty rectangle.
    for (int i = index; i < int(m_pages.size()) && i <= index + 1; ++i) {
        for (const PlacedLines &l : m_pages[size_t(i)].lines) {
            if (l.block == block)
                return QRectF(l.areaLeft, y + l.top, l.areaWidth, l.bottom - l.top);
        }
        y += m_pages[size_t(i)].setup.pageHeight;
    }
    return QRectF();
}

} // namespace richedit
