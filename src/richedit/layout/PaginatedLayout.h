#pragma once

#include "InlinePictureSize.h"
#include "LayoutPage.h"
#include "ListNumbering.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTextBlock>
#include <QTimer>

#include <memory>
#include <vector>

namespace richedit {

class RichEditDocument;
class StoryBox;
class PageObjects;

// Lays the main story out into pages. A page provider step decides each
// page's setup (section, size, first/odd/even header, blank pages for even-
// and odd-page breaks) and the area filler fills its columns from where the
// previous page stopped. After an edit, layout restarts at the page holding
// the change and stops as soon as a page starts where it started before;
// pages that nobody asked for yet are laid out when the event loop is idle.
// It belongs to the model and follows it when an open replaces the main
// story's QTextDocument.
class PaginatedLayout : public QObject
{
    Q_OBJECT
public:
    explicit PaginatedLayout(RichEditDocument *model);
    ~PaginatedLayout() override;

    const RichEditDocument *model() const { return m_model; }

    // Continuous flow for the draft and simple views: text `width` twips
    // wide in tall strips without page setup, headers or page breaks; 0
    // returns to pages.
    void setContinuousWidth(int width);
    int continuousWidth() const { return m_continuousWidth; }
    // Height of one strip in continuous flow.
    static constexpr int StripHeight = 28800;

    // Pages laid out so far; all of them once isComplete().
    int laidOutPageCount() const { return int(m_pages.size()); }
    bool isComplete() const { return m_complete && m_dirtyFrom < 0; }
    // Lays out pending changes and the pages up to `index`.
    void ensurePage(int index);
    void layoutAll();
    const LayoutPage &page(int index) const { return m_pages.at(size_t(index)); }
    // Index of the page showing a main-story position (its first line).
    int pageOf(int position) const;

    // Which of its section's headers and footers a page shows.
    HeaderFooterType headerFooterType(const LayoutPage &page) const;

    // The header, footer or text box laid out for a page, with the page's
    // number as its section shows page numbers.
    std::shared_ptr<const StoryBox> storyBox(int storyId, qreal width,
                                             const LayoutPage &page) const;
    // The notes a page shows, each laid out and where its box starts.
    struct NotePlace
    {
        int story = 0;
        QPointF origin;
        std::shared_ptr<const StoryBox> box;
    };
    std::vector<NotePlace> notePlaces(const LayoutPage &page) const;

    // Pages stacked one below another, as Qt's cursor helpers see them.
    QSizeF documentSize() const;
    QRectF blockBoundingRect(const QTextBlock &block) const;

signals:
    // Pages from `firstPage` on were laid out anew (or removed).
    void pagesChanged(int firstPage);
    void layoutCompleted();

private:
    class StoryHook;
    // Installs a StoryHook on the model's current main story.
    void attachToMainStory();
    // Whether the main story is shaped, from all its text; lays it all out anew.
    void chooseShaping();
    void documentChanged(int from, int charsRemoved, int charsAdded);
    struct PageState
    {
        FlowPosition position;
        int section = 0;
        int pageNumber = 1;
        bool sectionStart = true;
        bool parityCheck = false;
        int lineNumber = 1;
        int endnote = 0; // endnotes placed on earlier pages
    };
    // Drops the objects whose anchors did not start on the page after all.
    void keepAnchoredObjects(LayoutPage *page, PageObjects *objects,
                             const QSet<int> &headerObjects) const;
    // Places the objects anchored in the page's header and footer; returns their ids.
    QSet<int> placeHeaderFooterObjects(const LayoutPage &page, PageObjects *objects) const;
    PageState initialState() const;
    // Whether nothing is left to lay out after a page ending in that state.
    bool isEnd(const PageState &state);
    // The endnote stories in the order the main text refers to them.
    const std::vector<int> &endnotes();
    // The main-story position a note belongs to: its reference, or the end
    // of the text for an endnote.
    int noteReference(int storyId) const;
    // Marks the layout from a main-story position as out of date.
    void relayoutFrom(int position);
    // Whether text inserted at [from, from + length) holds a note mark.
    bool addsNoteMark(int from, int length) const;
    // Places endnotes from `state->endnote` on the page from `top` down.
    void placeEndnotes(LayoutPage *page, qreal top, qreal bottom, PageState *state);
    static PageState stateOf(const LayoutPage &page);
    bool sameStart(const LayoutPage &page, const PageState &state) const;
    LayoutPage buildPage(const PageState &in, PageState *out);
    SectionProperties setupOf(int section) const;
    void appendPage();
    void relayoutDirty();
    void invalidateAll();
    void layoutWhileIdle();
    void watchStory(int storyId);
    int headerFooterFor(const LayoutPage &page, bool header) const;

    RichEditDocument *m_model;
    QPointer<StoryHook> m_hook; // owned by the main story
    ListNumbering m_lists;
    std::vector<LayoutPage> m_pages;
    PageState m_next;
    bool m_complete = false;
    int m_dirtyFrom = -1;
    int m_dirtyTo = -1;
    int m_blockCount = 0;
    int m_continuousWidth = 0;
    QTimer m_idle;
    struct BoxKey
    {
        int story;
        qreal width;
        int pageNumber; // -1: the box shows no page numbers
        int pageNumberFormat;
        int pageCount;
        bool operator==(const BoxKey &) const = default;
        friend size_t qHash(const BoxKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.story, k.width, k.pageNumber, k.pageNumberFormat,
                              k.pageCount);
        }
    };
    mutable QHash<BoxKey, std::shared_ptr<StoryBox>> m_boxes;
    mutable QHash<int, bool> m_pageDependent; // by story
    QSet<const QTextDocument *> m_watched;
    InlinePictureSize m_pictureSize;
    std::vector<int> m_endnotes;
    bool m_endnotesKnown = false;
    bool m_shaped = true; // the main story's text goes through OpenType shaping
};

} // namespace richedit
