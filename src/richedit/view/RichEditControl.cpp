/*
 * Implements the word-processor editing widget: it turns keys, mouse, drag-and-drop, wheel and
 * input-method events into caret moves and edits, and paints the laid-out pages with caret,
 * selections and the story being edited. The caret lives in m_cursor, with more ranges in
 * m_extraRanges, on the story m_story. cursorChanged pushes these into the document's selection,
 * and followDocumentSelection pulls them back when the editor, undo or selectRange changes that
 * selection; m_pushingSelection keeps the two from feeding each other. After each change
 * caretMoved lays out enough pages, rebuilds the page stack and scroll range, scrolls to the
 * caret, updates the rulers and repaints. Controls register in a shared list, and a shared command
 * lookup and state observer tie them to the application's actions, with state notifications
 * coalesced into one queued call.
 */
#include "RichEditControl.h"

#include "richedit/layout/PagePainter.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/layout/PainterCanvas.h"
#include "richedit/layout/StoryBox.h"
#include "richedit/model/ModelProperty.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDrag>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace richedit {

namespace {

// Every live control, added by the constructor and removed by the destructor; focusedOrOnly falls
// back on it when no control has focus.
QList<RichEditControl *> &instances()
{
    static QList<RichEditControl *> list;
    return list;
}

// One observer shared by all controls, called after each queued stateChanged; empty until
// setStateObserver sets it.
std::function<void()> &stateObserver()
{
    static std::function<void()> observer;
    return observer;
}

// Shared lookup from a command class name to its QAction; while it is unset, runCommand finds
// nothing and the context menu gets no command entries.
RichEditControl::CommandLookup &commandLookup()
{
    static RichEditControl::CommandLookup lookup;
    return lookup;
}

// What users of word processors type, and the command each chord runs.
const struct
{
    // Matched whole, modifiers included: Ctrl+Shift+B is not Ctrl+B, so each modifier combination
    // needs its own entry, as Redo and Superscript have.
    QKeyCombination chord;
    // Name handed to the command lookup; the same name may appear under several chords, as the
    // clipboard commands do.
    const char *commandClass;
} keyMap[] = {
    {Qt::ControlModifier | Qt::Key_B, "ToggleFontBold"},
    {Qt::ControlModifier | Qt::Key_I, "ToggleFontItalic"},
    {Qt::ControlModifier | Qt::Key_U, "ToggleFontUnderline"},
    {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_D, "ToggleFontDoubleUnderline"},
    {Qt::ControlModifier | Qt::Key_Equal, "ToggleFontSubscript"},
    {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Equal, "ToggleFontSuperscript"},
    {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Plus, "ToggleFontSuperscript"},
    {Qt::ControlModifier | Qt::Key_L, "ToggleParagraphAlignmentLeft"},
    {Qt::ControlModifier | Qt::Key_E, "ToggleParagraphAlignmentCenter"},
    {Qt::ControlModifier | Qt::Key_R, "ToggleParagraphAlignmentRight"},
    {Qt::ControlModifier | Qt::Key_J, "ToggleParagraphAlignmentJustify"},
    {Qt::ControlModifier | Qt::Key_1, "SetSingleParagraphSpacing"},
    {Qt::ControlModifier | Qt::Key_5, "SetSesquialteralParagraphSpacing"},
    {Qt::ControlModifier | Qt::Key_2, "SetDoubleParagraphSpacing"},
    {Qt::ControlModifier | Qt::Key_BracketRight, "IncreaseFontSize"},
    {Qt::ControlModifier | Qt::Key_BracketLeft, "DecreaseFontSize"},
    {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_L, "ToggleBulletedList"},
    {Qt::ShiftModifier | Qt::Key_F3, "TextUpperCase"},
    {Qt::ControlModifier | Qt::Key_Z, "Undo"},
    {Qt::ControlModifier | Qt::Key_Y, "Redo"},
    {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, "Redo"},
    {Qt::ControlModifier | Qt::Key_A, "SelectAll"},
    {Qt::ControlModifier | Qt::Key_X, "CutSelection"},
    {Qt::ControlModifier | Qt::Key_C, "CopySelection"},
    {Qt::ControlModifier | Qt::Key_V, "PasteSelection"},
    {Qt::ShiftModifier | Qt::Key_Delete, "CutSelection"},
    {Qt::ControlModifier | Qt::Key_Insert, "CopySelection"},
    {Qt::ShiftModifier | Qt::Key_Insert, "PasteSelection"},
    {Qt::ControlModifier | Qt::Key_F, "SearchFind"},
    {Qt::ControlModifier | Qt::Key_H, "SearchReplace"},
    {Qt::Key_F3, "SearchFindNext"},
    {Qt::ControlModifier | Qt::Key_K, "ShowHyperlinkForm"},
    {Qt::ControlModifier | Qt::Key_Return, "InsertPageBreak"},
    {Qt::ControlModifier | Qt::Key_Enter, "InsertPageBreak"},
    {Qt::ControlModifier | Qt::Key_P, "ShowPrintForm"},
    {Qt::Key_F7, "CheckSpelling"},
    {Qt::ControlModifier | Qt::Key_D, "ShowFontForm"},
};

// Fallback blink half-period in milliseconds; resetBlink only starts the timer when the platform
// flash time is positive.
constexpr int BlinkMs = 530;
// Added to or taken from the zoom factor by zoomIn and zoomOut, the result then rounded to tenths.
constexpr float ZoomStep = 0.1f;

} // namespace

// Registers the control, builds the paginated layout over the model and a locator over it, and
// creates one view per view type: simple and draft at zoom 1.0, print layout at 1.1. The layout
// must exist before the locator, and the rulers before the closing refreshGeometry and
// updateRulers calls use them.
RichEditControl::RichEditControl(QWidget *parent) : QAbstractScrollArea(parent), m_locator(nullptr)
{
    instances().append(this);
    m_layout = new PaginatedLayout(&m_document);
    m_locator = LayoutLocator(m_layout);
    // Views are indexed by their type's value; view() and the zoom handlers rely on that.
    m_views[int(ViewType::Simple)] = std::make_unique<RichEditView>(ViewType::Simple, 1.0f);
    m_views[int(ViewType::Draft)] = std::make_unique<RichEditView>(ViewType::Draft, 1.0f);
    m_views[int(ViewType::PrintLayout)] =
        std::make_unique<RichEditView>(ViewType::PrintLayout, 1.1f);
    for (auto &v : m_views) {
        // Any view's zoom change refreshes geometry; only the simple view's change while it is
        // active recomputes the continuous width, because that width is the viewport width divided
        // by the scale.
        connect(v.get(), &RichEditView::zoomFactorChanged, this, [this, view = v.get()] {
            if (view->type() == ViewType::Simple && m_activeView == ViewType::Simple)
                syncContinuousWidth();
            refreshGeometry();
            emit zoomChanged();
            scheduleStateChanged();
        });
    }
    // The document starts with centimetres as its measurement unit; model lengths stay in twips
    // whatever the unit.
    m_document.setMeasurementUnit(MeasurementUnit::Centimeter);
    m_cursor = QTextCursor(m_document.mainStory());

    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // The viewport is not auto-filled: paintEvent fills each exposed rect itself, grey behind
    // pages in print layout and white in the continuous views.
    viewport()->setAutoFillBackground(false);
    // Arrow clicks on the scroll bars move 20 pixels.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);

    // Index 0 is the horizontal ruler and 1 the vertical one, matching m_rulerVisible; a dragged
    // handle reports its place in twips to applyRuler.
    for (int i = 0; i < 2; ++i) {
        const bool horizontal = i == 0;
        m_rulers[i] = new Ruler(horizontal ? Qt::Horizontal : Qt::Vertical, this);
        connect(m_rulers[i], &Ruler::handleMoved, this,
                [this, horizontal](RulerHandle h, qreal t) { applyRuler(h, t, horizontal); });
    }

    // When pages change, a note being edited may have moved, so its page is found again before
    // geometry and rulers are rebuilt from it.
    connect(m_layout, &PaginatedLayout::pagesChanged, this, [this] {
        followEditedNote();
        refreshGeometry();
        updateRulers();
    });
    connect(&m_document, &RichEditDocument::modifiedChanged, this, [this](bool modified) {
        emit modifiedChanged(modified);
        scheduleStateChanged();
    });
    connect(m_document.undoStack(), &QUndoStack::indexChanged, this,
            [this] { scheduleStateChanged(); });
    // Selection changes this control pushed itself are skipped; any other, such as an editor
    // command or undo, moves the caret to the document's selection.
    connect(&m_document, &RichEditDocument::selectionChanged, this, [this] {
        if (!m_pushingSelection)
            followDocumentSelection();
    });
    // A reset document drops the story being edited, the saved body caret and every extra range,
    // since their offsets refer to the old text, and scrolls to the top without scrolling to the
    // caret.
    connect(&m_document, &RichEditDocument::documentReset, this, [this] {
        m_story = MainStoryId;
        m_bodyCaret = -1;
        m_extraRanges.clear();
        m_cursor = QTextCursor(m_document.mainStory());
        if (m_activeView != ViewType::PrintLayout)
            syncContinuousWidth();
        cursorChanged(false);
        verticalScrollBar()->setValue(0);
    });
    // Paste is offered only when the clipboard holds text, HTML or an image, the same kinds
    // dragEnterEvent accepts; called once here so m_canPaste starts right.
    const auto clipboardChanged = [this] {
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        m_canPaste = mime && (mime->hasText() || mime->hasHtml() || mime->hasImage());
        scheduleStateChanged();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();
    refreshGeometry();
    updateRulers();
    resetBlink();
}

// Unregisters, so focusedOrOnly stops returning this control.
RichEditControl::~RichEditControl()
{
    instances().removeAll(this);
}

void RichEditControl::setStateObserver(std::function<void()> observer)
{
    stateObserver() = std::move(observer);
}

void RichEditControl::setCommandLookup(CommandLookup lookup)
{
    commandLookup() = std::move(lookup);
}

// Linear search of keyMap; the first entry whose chord equals the given one wins, and an empty
// string means no command is bound.
QString RichEditControl::commandForChord(QKeyCombination chord)
{
    for (const auto &k : keyMap) {
        if (k.chord == chord)
            return QString::fromLatin1(k.commandClass);
    }
    return QString();
}

// Returns true whenever the lookup yields an action, even a disabled one it does not trigger, so a
// bound key counts as handled; false only when there is no lookup or no action.
bool RichEditControl::runCommand(const QString &commandClass)
{
    QAction *action = commandLookup() ? commandLookup()(commandClass) : nullptr;
    if (!action)
        return false;
    if (action->isEnabled())
        action->trigger();
    return true;
}

// Walks from the focus widget up through its parents, so focus on a child of a control still finds
// it; without one, the single registered control is used, and with zero or several, none.
RichEditControl *RichEditControl::focusedOrOnly()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *c = qobject_cast<RichEditControl *>(w))
            return c;
    }
    return instances().size() == 1 ? instances().first() : nullptr;
}

// ---- properties

void RichEditControl::setMeasurementUnit(MeasurementUnit unit)
{
    // Only the rulers' labelling depends on the unit; the model keeps twips.
    m_document.setMeasurementUnit(unit);
    updateRulers();
}

RichEditView *RichEditControl::view(ViewType type) const
{
    return m_views[int(type)].get();
}

void RichEditControl::setActiveViewType(ViewType type)
{
    if (type == m_activeView)
        return;
    m_activeView = type;
    // Switching away from print layout leaves any header, footer, note or text box being edited
    // and puts the caret back in the main text.
    if (type != ViewType::PrintLayout && m_story != MainStoryId)
        returnToMainText();
    // Width first, then geometry: refreshGeometry lays pages out at the width the new view needs
    // before rebuilding the page stack and scroll range.
    syncContinuousWidth();
    refreshGeometry();
    ensureCaretVisible();
    emit activeViewChanged();
    emit zoomChanged();
    scheduleStateChanged();
}

// Chooses the width continuous pages are laid out at, in twips: zero for print layout, the first
// section's text width for draft, and a width derived from the viewport for simple.
void RichEditControl::syncContinuousWidth()
{
    switch (m_activeView) {
    case ViewType::PrintLayout:
        m_layout->setContinuousWidth(0);
        break;
    case ViewType::Draft:
        m_layout->setContinuousWidth(m_document.sectionProperties(0).textWidth());
        break;
    case ViewType::Simple: {
        const qreal s = scale();
        // Viewport pixels to twips, less 4 pixels and 288 twips. At zoom 1.0 and 96 dpi the scale
        // is 96/1440, so a 1000-pixel viewport gives 996 × 15 − 288 = 14652 twips; std::max keeps
        // a tiny window at 1440 twips at least.
        const int width = int((viewport()->width() - 4) / s) - 288;
        m_layout->setContinuousWidth(std::max(1440, width));
        break;
    }
    }
}

// Pixels per twip: zoom times logical dpi over 1440 twips per inch. At 96 dpi and zoom 1.1 that is
// 1.1 × 96 / 1440 ≈ 0.0733, so an inch of 1440 twips draws 105.6 pixels.
qreal RichEditControl::scale() const
{
    return activeView()->zoomFactor() * logicalDpiX() / 1440.0;
}

void RichEditControl::setShowTableGridLines(bool show)
{
    if (show == m_showTableGridLines)
        return;
    m_showTableGridLines = show;
    viewport()->update();
    scheduleStateChanged();
}

void RichEditControl::setShowWhitespace(bool show)
{
    if (show == m_showWhitespace)
        return;
    m_showWhitespace = show;
    // Whitespace marks and hidden text are shown or hidden together.
    m_document.setHiddenTextShown(show);
    viewport()->update();
    scheduleStateChanged();
}

// The repaint matters because the caret's shape differs: a wide translucent block in overwrite
// mode, a thin bar otherwise.
void RichEditControl::setOverwriteMode(bool on)
{
    if (on == m_overwrite)
        return;
    m_overwrite = on;
    emit overwriteModeChanged(on);
    scheduleStateChanged();
    viewport()->update();
}

void RichEditControl::setHorizontalRulerVisible(bool visible)
{
    if (m_rulerVisible[0] == visible)
        return;
    // Index 0 is the horizontal ruler; refreshGeometry changes the viewport margins to make or
    // give back its room.
    m_rulerVisible[0] = visible;
    refreshGeometry();
    emit rulersChanged();
    scheduleStateChanged();
}

void RichEditControl::setVerticalRulerVisible(bool visible)
{
    if (m_rulerVisible[1] == visible)
        return;
    m_rulerVisible[1] = visible;
    refreshGeometry();
    emit rulersChanged();
    scheduleStateChanged();
}

// Only cursors on one of the model's stories are taken; any other cursor is ignored and the caret
// stays. Extra ranges are dropped, so the given cursor becomes the only selection.
void RichEditControl::setTextCursor(const QTextCursor &cursor)
{
    QTextDocument *doc = cursor.document();
    const int id = m_document.storyId(doc);
    if (id < 0)
        return;
    m_story = id;
    m_cursor = cursor;
    m_extraRanges.clear();
    cursorChanged();
}

QList<QTextCursor> RichEditControl::selectionCursors() const
{
    // Extra ranges first and the caret's cursor last; cursorChanged pushes them to the document in
    // this order.
    QList<QTextCursor> all = m_extraRanges;
    all.append(m_cursor);
    return all;
}

int RichEditControl::caretPage() const
{
    // A story other than the main text has no place in the page locator, so its page is the one
    // stored when its editing began.
    return m_story == MainStoryId ? m_locator.caret(m_cursor.position()).page : m_storyPage;
}

void RichEditControl::returnToMainText()
{
    if (m_story == MainStoryId)
        return;
    m_story = MainStoryId;
    m_cursor = QTextCursor(m_document.mainStory());
    // Back to the body caret saved before a header, footer, note or text box was entered, clamped
    // because the body may have shrunk meanwhile; characterCount counts the final paragraph
    // separator, hence minus one.
    if (m_bodyCaret >= 0) {
        m_cursor.setPosition(std::min(m_bodyCaret, m_document.mainStory()->characterCount() - 1));
    } else if (m_layout->laidOutPageCount() > 0) {
        const int page = std::min(m_storyPage, m_layout->laidOutPageCount() - 1);
        m_cursor.setPosition(m_layout->page(page).start.position);
    }
    m_bodyCaret = -1;
    m_extraRanges.clear();
    cursorChanged();
}

void RichEditControl::editHeaderFooter(int page, StoryKind kind)
{
    // The body caret is saved only when leaving the main text, so hopping from one header or text
    // box to another still returns to the first body position.
    if (m_story == MainStoryId)
        m_bodyCaret = m_cursor.position();
    if (page < 0 || page >= m_layout->laidOutPageCount())
        return;
    const LayoutPage &p = m_layout->page(page);
    int story = kind == StoryKind::Header ? p.headerStory : p.footerStory;
    // A page without such a story gets one created for its section, of the header/footer type the
    // layout picks for that page, and the page is laid out again so it shows the new story.
    if (story == 0) {
        story = m_document.ensureHeaderFooter(p.section, kind, m_layout->headerFooterType(p));
        m_layout->ensurePage(page);
    }
    m_story = story;
    m_storyPage = page;
    m_editor.setStorySection(p.section);
    m_cursor = QTextCursor(m_document.story(story));
    // Editing starts at the story's end.
    m_cursor.movePosition(QTextCursor::End);
    m_extraRanges.clear();
    cursorChanged();
}

void RichEditControl::editTextBox(int page, int objectId)
{
    if (m_story == MainStoryId)
        m_bodyCaret = m_cursor.position();
    // Only a text-box object whose story exists is entered; anything else leaves the caret where
    // it was, though the body caret was already saved above.
    const FloatingObject *obj = m_document.floatingObject(objectId);
    if (!obj || obj->kind != FloatingObject::Kind::TextBox || !m_document.story(obj->textBoxStory))
        return;
    m_story = obj->textBoxStory;
    m_storyPage = page;
    // The object id tells activeBox and paintEvent which placed object is the box being edited.
    m_storyObject = objectId;
    m_cursor = QTextCursor(m_document.story(m_story));
    m_cursor.movePosition(QTextCursor::End);
    m_extraRanges.clear();
    cursorChanged();
}

void RichEditControl::editNote(int page, int storyId)
{
    if (m_story == MainStoryId)
        m_bodyCaret = m_cursor.position();
    // Only footnote and endnote stories are entered; the page is where the note was clicked, and
    // followEditedNote keeps it current as the note moves.
    const StoryKind kind = m_document.storyKind(storyId);
    if ((kind != StoryKind::Footnote && kind != StoryKind::Endnote) || !m_document.story(storyId))
        return;
    m_story = storyId;
    m_storyPage = page;
    m_cursor = QTextCursor(m_document.story(storyId));
    m_cursor.movePosition(QTextCursor::End);
    m_extraRanges.clear();
    cursorChanged();
}

// Selects a range of any story. For the main text any other story is left first; for another story
// the first page showing it as header, footer or text box is entered. The document's selection is
// then set with the caret at the range's end, and its selectionChanged signal moves this control's
// cursor through followDocumentSelection.
void RichEditControl::selectRange(const DocumentRange &range)
{
    const StoryKind kind = m_document.storyKind(range.story);
    if (range.story == MainStoryId) {
        returnToMainText();
    } else if (range.story != m_story) {
        // Every page, because the story may first appear past the pages laid out so far.
        m_layout->layoutAll();
        for (int page = 0; page < m_layout->laidOutPageCount(); ++page) {
            const LayoutPage &p = m_layout->page(page);
            if ((kind == StoryKind::Header && p.headerStory == range.story) ||
                (kind == StoryKind::Footer && p.footerStory == range.story)) {
                editHeaderFooter(page, kind);
                break;
            }
            for (const PlacedObject &o : p.objects) {
                const FloatingObject *object = m_document.floatingObject(o.objectId);
                if (object && object->textBoxStory == range.story) {
                    editTextBox(page, o.objectId);
                    break;
                }
            }
            // The inner break only leaves the object loop; this check ends the page search once
            // the story was entered.
            if (m_story == range.story)
                break;
        }
    }
    m_document.setSelections({range}, DocumentPosition{range.story, range.end()});
}

void RichEditControl::followLink(const QString &href)
{
    // A link starting with # names a bookmark, whose tracked range is selected; an unknown
    // bookmark does nothing. Any other link is opened by the desktop.
    if (href.startsWith(u'#')) {
        if (const Bookmark *b = m_document.bookmark(href.mid(1)))
            selectRange(b->range.range());
        return;
    }
    QDesktopServices::openUrl(QUrl(href));
}

void RichEditControl::followEditedNote()
{
    // A note that grows or shrinks may move its reference, and itself, to
    // another page.
    const StoryKind kind = m_document.storyKind(m_story);
    if (kind != StoryKind::Footnote && kind != StoryKind::Endnote)
        return;
    const int pages = m_layout->laidOutPageCount();
    // Checks the stored page, then pages one and two away on either side; with d = 0 the same page
    // is checked twice. If none of them holds the note, the stored page stays.
    for (int d = 0; d <= 2; ++d) {
        for (const int page : {m_storyPage + d, m_storyPage - d}) {
            if (page < 0 || page >= pages)
                continue;
            for (const PaginatedLayout::NotePlace &note :
                 m_layout->notePlaces(m_layout->page(page)))
                if (note.story == m_story) {
                    m_storyPage = page;
                    return;
                }
        }
    }
}

// Returns the story id of the note whose area, the page's text width by the note's height from its
// origin, contains the point; 0 for none or a page out of range.
int RichEditControl::noteAt(int page, const QPointF &pagePoint) const
{
    if (page < 0 || page >= m_layout->laidOutPageCount())
        return 0;
    for (const PaginatedLayout::NotePlace &note : m_layout->notePlaces(m_layout->page(page))) {
        const QRectF box(note.origin,
                         QSizeF(m_layout->page(page).setup.textWidth(), note.box->height()));
        if (box.contains(pagePoint))
            return note.story;
    }
    return 0;
}

// Returns the first text-box object in the page's list order whose rect contains the point, and
// its page-coordinate rect through `rect` when given; 0 means none.
int RichEditControl::textBoxAt(int page, const QPointF &pagePoint, QRectF *rect) const
{
    if (page < 0 || page >= m_layout->laidOutPageCount())
        return 0;
    for (const PlacedObject &o : m_layout->page(page).objects) {
        const FloatingObject *obj = m_document.floatingObject(o.objectId);
        if (obj && obj->kind == FloatingObject::Kind::TextBox && o.rect.contains(pagePoint)) {
            if (rect)
                *rect = o.rect;
            return o.objectId;
        }
    }
    return 0;
}

// ---- geometry

void RichEditControl::refreshGeometry()
{
    // Horizontal ruler height above the viewport; the vertical ruler appears only in print layout,
    // even when asked for elsewhere.
    const int rulerH = m_rulerVisible[0] ? Ruler::Thickness : 0;
    const int rulerV =
        m_rulerVisible[1] && m_activeView == ViewType::PrintLayout ? Ruler::Thickness : 0;
    // Viewport margins leave a strip on the left for the vertical ruler and on top for the
    // horizontal one; the rulers are then placed in those strips, just outside the viewport's
    // rect.
    setViewportMargins(rulerV, rulerH, 0, 0);
    const QRect vp = viewport()->geometry();
    m_rulers[0]->setVisible(rulerH > 0);
    m_rulers[1]->setVisible(rulerV > 0);
    m_rulers[0]->setGeometry(vp.left(), vp.top() - rulerH, vp.width(), rulerH);
    m_rulers[1]->setGeometry(vp.left() - rulerV, vp.top(), rulerV, vp.height());
    // Lay out enough pages to fill the visible part.
    const qreal s = scale();
    // Rough page height in pixels, 15840 twips scaled plus the page gap, at least 1 so the
    // division holds. With about 1100 pixels a page, a scroll of 3000 and a viewport of 800 ask
    // for 3800 / 1100 + 2 = 5 pages.
    const int approxPage = std::max(1, int(15840 * s + PageStack::Gap));
    const int needed = (verticalScrollBar()->value() + viewport()->height()) / approxPage + 2;
    m_layout->ensurePage(needed);
    // The stack is rebuilt from the pages laid out so far, given the scale, whether pages show as
    // pages, and the viewport width.
    m_stack.rebuild(m_layout, s, m_activeView == ViewType::PrintLayout, viewport()->width());
    updateScrollBars();
    updateRulers();
    viewport()->update();
}

void RichEditControl::updateScrollBars()
{
    // Scroll ranges are content size less the viewport, never negative, so content smaller than
    // the viewport does not scroll.
    const QSizeF size = m_stack.contentSize();
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, int(size.height()) - viewport()->height()));
    horizontalScrollBar()->setRange(0, std::max(0, int(size.width()) - viewport()->width()));
}

void RichEditControl::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only the simple view's width follows the window; draft uses the section's text width, which
    // a resize leaves as it is.
    if (m_activeView == ViewType::Simple)
        syncContinuousWidth();
    refreshGeometry();
}

// The deltas are unused: painting and hit tests read the scroll bars' values directly. Scrolling
// down lays out pages ahead, and geometry is rebuilt only when the laid-out count no longer
// matches the stack, which also grows the scroll range.
void RichEditControl::scrollContentsBy(int, int)
{
    const int before = m_stack.count();
    const qreal s = scale();
    const int approxPage = std::max(1, int(15840 * s + PageStack::Gap));
    m_layout->ensurePage((verticalScrollBar()->value() + viewport()->height()) / approxPage + 2);
    if (m_layout->laidOutPageCount() != before)
        refreshGeometry();
    updateRulers();
    viewport()->update();
}

// Handles tool tips only: over body text it lists each main-text comment whose range covers the
// character under the mouse, author in bold and the comment story's plain text, both HTML-escaped.
// Returning true keeps the base class from showing another tip.
bool RichEditControl::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const Hit hit = hitAt(help->pos());
    QStringList shown;
    if (hit.page >= 0 && hit.area == Hit::Body && !m_document.comments().isEmpty()) {
        const int position = m_locator.hitTest(hit.page, hit.pagePoint);
        for (const Comment &c : m_document.comments()) {
            const DocumentRange r = c.range.range();
            const QTextDocument *story = m_document.story(c.story);
            // Ranges are half open: a comment on 10..15 shows for positions 10 to 14.
            if (story && r.story == MainStoryId && position >= r.start && position < r.end())
                shown.append(
                    QStringLiteral("<b>%1</b>: %2")
                        .arg(c.author.toHtmlEscaped(), story->toPlainText().toHtmlEscaped()));
        }
    }
    if (shown.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), shown.join(QStringLiteral("<br>")), viewport());
    return true;
}

// Viewport point to content by adding the scroll offsets, then to page twips. In print layout,
// points above the body's top are Header and below its bottom Footer; otherwise the area keeps its
// default. page stays -1 when the point is on no page.
RichEditControl::Hit RichEditControl::hitAt(const QPointF &vp) const
{
    Hit hit;
    const QPointF content =
        vp + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    hit.page = m_stack.pageAt(content);
    if (hit.page < 0)
        return hit;
    hit.pagePoint = m_stack.toPage(hit.page, content);
    if (m_activeView == ViewType::PrintLayout) {
        const LayoutPage &p = m_layout->page(hit.page);
        if (hit.pagePoint.y() < p.bodyRect.top())
            hit.area = Hit::Header;
        else if (hit.pagePoint.y() > p.bodyRect.bottom())
            hit.area = Hit::Footer;
    }
    return hit;
}

// Laid-out box of the story being edited on the given page, with its top-left in page twips
// written to `origin`, which must not be null. A text box uses its text area inside the placed
// object and a note the place the layout gave it. A header sits headerDistance below the page top;
// a footer ends footerDistance above the bottom: page height 15840, distance 720 and a 300-twip
// box give y 14820. Null when the page or story is not found.
std::shared_ptr<const StoryBox> RichEditControl::activeBox(int page, QPointF *origin) const
{
    if (page < 0 || page >= m_layout->laidOutPageCount())
        return nullptr;
    const LayoutPage &p = m_layout->page(page);
    if (m_document.storyKind(m_story) == StoryKind::TextBox) {
        for (const PlacedObject &o : p.objects) {
            const FloatingObject *object = m_document.floatingObject(o.objectId);
            if (o.objectId != m_storyObject || !object)
                continue;
            const QRectF text = object->textArea(o.rect);
            *origin = text.topLeft();
            return m_layout->storyBox(m_story, text.width(), p);
        }
        return nullptr;
    }
    const StoryKind kind = m_document.storyKind(m_story);
    if (kind == StoryKind::Footnote || kind == StoryKind::Endnote) {
        for (const PaginatedLayout::NotePlace &note : m_layout->notePlaces(p)) {
            if (note.story != m_story)
                continue;
            *origin = note.origin;
            return note.box;
        }
        return nullptr;
    }
    auto box = m_layout->storyBox(m_story, p.setup.textWidth(), p);
    if (!box)
        return nullptr;
    const bool header = m_document.storyKind(m_story) == StoryKind::Header;
    *origin = QPointF(p.setup.margins.left,
                      header ? p.setup.headerDistance
                             : p.setup.pageHeight - p.setup.footerDistance - box->height());
    return box;
}

// Positions are clamped to characterCount − 1, the last cursor position, since hit tests can land
// past the end. Another story is hit-tested in its own box on its editing page, relative to the
// box origin, and gives 0 when that box is gone.
int RichEditControl::positionAt(const Hit &hit) const
{
    if (hit.page < 0)
        return 0;
    if (m_story != MainStoryId) {
        QPointF origin;
        if (auto box = activeBox(m_storyPage, &origin))
            return std::clamp(box->hitTest(hit.pagePoint - origin), 0,
                              m_document.story(m_story)->characterCount() - 1);
        return 0;
    }
    return std::clamp(m_locator.hitTest(hit.page, hit.pagePoint), 0,
                      m_document.mainStory()->characterCount() - 1);
}

// Caret rect in page twips, its page written through `page`, which must not be null. For another
// story the rect is empty when its box cannot be found.
QRectF RichEditControl::caretPageRect(int *page) const
{
    if (m_story != MainStoryId) {
        QPointF origin;
        auto box = activeBox(m_storyPage, &origin);
        *page = m_storyPage;
        return box ? box->caretRect(m_cursor.position()).translated(origin) : QRectF();
    }
    const LayoutLocator::Place place = m_locator.caret(m_cursor.position());
    *page = place.page;
    return place.rect;
}

// Page twips to viewport pixels: top-left through the stack less scroll, size times the scale, a
// zero-width caret widened to at least one pixel. Empty when the caret's page is not in the stack
// yet.
QRectF RichEditControl::caretViewportRect() const
{
    int page = -1;
    const QRectF r = caretPageRect(&page);
    if (page < 0 || page >= m_stack.count() || r.isNull())
        return QRectF();
    const QPointF tl = m_stack.fromPage(page, r.topLeft());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return QRectF(tl - scroll,
                  QSizeF(std::max<qreal>(1, r.width() * scale()), r.height() * scale()));
}

// Centre of the caret rect at a main-text position, in viewport pixels; a null point when that
// page is not in the stack.
QPointF RichEditControl::viewportPointOf(int position) const
{
    const LayoutLocator::Place place = m_locator.caret(position);
    if (place.page < 0 || place.page >= m_stack.count())
        return QPointF();
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return m_stack.fromPage(place.page, place.rect.center()) - scroll;
}

QPointF RichEditControl::viewportPointOnPage(int page, const QPointF &pagePoint) const
{
    if (page < 0 || page >= m_stack.count())
        return QPointF();
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return m_stack.fromPage(page, pagePoint) - scroll;
}

// Scrolls as little as needed to bring the caret 8 pixels inside the viewport. A caret page past
// the stack gets one geometry refresh; if it is still missing, nothing scrolls.
void RichEditControl::ensureCaretVisible()
{
    int page = -1;
    const QRectF r = caretPageRect(&page);
    if (page < 0)
        return;
    if (page >= m_stack.count())
        refreshGeometry();
    if (page >= m_stack.count())
        return;
    const QPointF tl = m_stack.fromPage(page, r.topLeft());
    const qreal h = r.height() * scale();
    QScrollBar *v = verticalScrollBar();
    const int margin = 8;
    if (tl.y() < v->value() + margin)
        v->setValue(int(tl.y()) - margin);
    else if (tl.y() + h > v->value() + viewport()->height() - margin)
        v->setValue(int(tl.y() + h) - viewport()->height() + margin);
    QScrollBar *hs = horizontalScrollBar();
    // A caret left of the view is shown with an 8-pixel margin, one past the right edge is brought
    // in with 32 pixels to spare.
    if (tl.x() < hs->value())
        hs->setValue(int(tl.x()) - margin);
    else if (tl.x() > hs->value() + viewport()->width() - margin)
        hs->setValue(int(tl.x()) - viewport()->width() + 4 * margin);
}

// ---- state

QRectF RichEditControl::blockViewportRect(const QTextBlock &block) const
{
    // Union, in viewport pixels, of full-page-width bands over each line run of a main-text block;
    // empty for other stories. Pages from one before the block's page are searched, three at most,
    // since a block can run from one page onto the next.
    QRectF r;
    if (!block.isValid() || block.document() != m_document.mainStory())
        return r;
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int first = std::max(0, m_layout->pageOf(block.position()) - 1);
    for (int p = first; p < std::min(first + 3, m_stack.count()); ++p) {
        for (const PlacedLines &l : m_layout->page(p).lines) {
            if (l.block != block)
                continue;
            const QRectF page(QPointF(0, l.top),
                              QPointF(m_layout->page(p).size().width(), l.bottom));
            r |= QRectF(m_stack.fromPage(p, page.topLeft()) - scroll,
                        m_stack.fromPage(p, page.bottomRight()) - scroll);
        }
    }
    return r;
}

// Pushes the caret and ranges to the document when they differ from its own, ending the typing run
// first, then lets caretMoved scroll and repaint. `visible` asks for scrolling to the caret and
// `repaintAll` for a whole-viewport repaint.
void RichEditControl::cursorChanged(bool visible, bool repaintAll)
{
    QList<DocumentRange> ranges;
    for (const QTextCursor &c : selectionCursors()) {
        ranges.append(
            DocumentRange{m_story, c.selectionStart(), c.selectionEnd() - c.selectionStart()});
    }
    const DocumentPosition caret{m_story, m_cursor.position()};
    // With several ranges the selection is always pushed; with one, only when the caret or that
    // range differs from the document's first.
    if (caret != m_document.caretPosition() || ranges.size() > 1 ||
        ranges.first() != m_document.selections().first()) {
        // The caret moved by other means than typing: the typing's undo step ends.
        m_editor.endTypingRun();
        // Set while pushing so the document's selectionChanged signal does not loop back into
        // followDocumentSelection and rebuild the cursor just pushed.
        m_pushingSelection = true;
        m_document.setSelections(ranges, caret);
        m_pushingSelection = false;
    }
    caretMoved(visible, repaintAll);
}

// Rebuilds the caret and extra ranges from the document's selection. Only ranges on the caret's
// story are kept, and the caret offset is clamped into that story.
void RichEditControl::followDocumentSelection()
{
    const DocumentPosition caret = m_document.caretPosition();
    QTextDocument *story = m_document.story(caret.story);
    if (!story)
        return;
    m_story = caret.story;
    m_cursor = QTextCursor(story);
    m_cursor.setPosition(std::clamp(caret.offset, 0, story->characterCount() - 1));
    m_extraRanges.clear();
    bool found = false;
    for (const DocumentRange &r : m_document.selections()) {
        if (r.story != caret.story)
            continue;
        QTextCursor c(story);
        // The range 10..15 with the caret at 10 gives anchor 15 and position 10, a backwards
        // selection; with the caret at 15 the anchor is 10. Only the first range holding the caret
        // becomes the caret's cursor; the rest become extra ranges.
        if (!found && r.start <= caret.offset && caret.offset <= r.end()) {
            // The range holding the caret: its other end is the anchor.
            found = true;
            c.setPosition(caret.offset == r.start ? r.end() : r.start);
            c.setPosition(caret.offset, QTextCursor::KeepAnchor);
            m_cursor = c;
            continue;
        }
        c.setPosition(r.start);
        c.setPosition(r.end(), QTextCursor::KeepAnchor);
        m_extraRanges.append(c);
    }
    // Input handling repaints what it changed when it is done.
    if (!m_handlingInput)
        caretMoved(true, true);
}

// Restarts the blink so the caret shows at once, lays out one page past the caret's page, and
// rebuilds geometry when the layout gained pages. The whole viewport is repainted when asked or
// when scrolling to the caret moved the view; otherwise the caller repaints what it changed.
void RichEditControl::caretMoved(bool visible, bool repaintAll)
{
    resetBlink();
    m_layout->ensurePage(m_layout->pageOf(m_cursor.position()) + 1);
    if (m_layout->laidOutPageCount() != m_stack.count())
        refreshGeometry();
    const int scrollBefore = verticalScrollBar()->value();
    if (visible)
        ensureCaretVisible();
    updateRulers();
    if (repaintAll || scrollBefore != verticalScrollBar()->value())
        viewport()->update();
    emit selectionChanged();
    scheduleStateChanged();
}

// Coalesces: however many changes happen in one pass of the event loop, stateChanged and the
// shared observer run once, from a zero-delay timer tied to this object, so it does not fire after
// the control is destroyed.
void RichEditControl::scheduleStateChanged()
{
    if (m_stateQueued)
        return;
    m_stateQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_stateQueued = false;
        emit stateChanged();
        if (stateObserver())
            stateObserver()();
    });
}

void RichEditControl::resetBlink()
{
    // The caret shows on each reset; the timer runs only while focused with a positive platform
    // flash time, toggling every half period: 1060 ms gives 530 ms.
    m_caretOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash > 0 ? flash / 2 : BlinkMs, this);
    else
        m_blink.stop();
}

void RichEditControl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_blink.timerId()) {
        m_caretOn = !m_caretOn;
        // Each blink repaints only the caret rect, grown two pixels on each side.
        viewport()->update(caretViewportRect().toAlignedRect().adjusted(-2, -2, 2, 2));
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void RichEditControl::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    resetBlink();
    viewport()->update();
    scheduleStateChanged();
}

void RichEditControl::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Stops the blink; the repaint clears the caret, which paintEvent draws only with focus.
    m_blink.stop();
    viewport()->update();
}

// Builds the ruler models for the caret's page: page length and margins in twips, origin in
// viewport pixels, and for the horizontal ruler the caret paragraph's indents and tab stops. A
// page outside the stack gives invalid models; an early call before the rulers exist does nothing.
void RichEditControl::updateRulers()
{
    if (!m_rulers[0])
        return;
    int page = -1;
    if (m_story == MainStoryId)
        page = m_locator.caret(m_cursor.position()).page;
    else
        page = m_storyPage;
    RulerModel h;
    RulerModel v;
    if (page >= 0 && page < m_stack.count()) {
        const LayoutPage &p = m_layout->page(page);
        const QRectF r = m_stack.pageRect(page);
        const qreal s = m_stack.scale();
        h.valid = v.valid = true;
        h.scale = v.scale = s;
        h.unit = v.unit = measurementUnit();
        // Origins are the page's left and top edges in the viewport, so the rulers' zero follows
        // scrolling.
        h.origin = r.left() - horizontalScrollBar()->value();
        v.origin = r.top() - verticalScrollBar()->value();
        h.length = int(p.setup.pageWidth);
        v.length = int(p.setup.pageHeight);
        h.marginStart = p.setup.margins.left;
        h.marginEnd = p.setup.margins.right;
        // Vertical margins come from the laid-out body rect, so they show where body text starts
        // and ends on this page.
        v.marginStart = int(p.bodyRect.top());
        v.marginEnd = int(p.setup.pageHeight - p.bodyRect.bottom());
        const QTextBlockFormat bf = m_cursor.blockFormat();
        const bool list = bf.intProperty(ModelProperty::ListInstance) > 0;
        h.leftIndent = bf.leftMargin();
        // The first-line marker is the left indent plus textIndent: leftMargin 720 and textIndent
        // −360 put it at 360.
        h.firstIndent = bf.leftMargin() + bf.textIndent();
        if (list)
            h.firstIndent = bf.leftMargin() + bf.textIndent();
        h.rightIndent = bf.rightMargin();
        for (const QTextOption::Tab &t : bf.tabPositions())
            h.tabs.append(t.position);
    }
    m_rulers[0]->setModel(h);
    m_rulers[1]->setModel(v);
}

// Applies a ruler drag at `twips` from the page's left or top edge. Margin handles change the
// section of the caret's page; indent handles change the selected paragraphs in one editor step
// named Indent.
void RichEditControl::applyRuler(RulerHandle handle, qreal twips, bool horizontal)
{
    if (handle == RulerHandle::MarginStart || handle == RulerHandle::MarginEnd) {
        int page = m_story == MainStoryId ? m_locator.caret(m_cursor.position()).page : m_storyPage;
        if (page < 0)
            return;
        const int section = m_layout->page(page).section;
        SectionProperties p = m_document.sectionProperties(section);
        const int value = int(std::lround(twips));
        if (horizontal) {
            // Each margin stays at least 720 twips from the opposite one: page width 12240 with a
            // right margin of 1440 lets the left margin reach 10080. The end handle is measured
            // from the page start, so its margin is the page length minus its place.
            if (handle == RulerHandle::MarginStart)
                p.margins.left = std::clamp(value, 0, p.pageWidth - p.margins.right - 720);
            else
                p.margins.right =
                    std::clamp(p.pageWidth - value, 0, p.pageWidth - p.margins.left - 720);
        } else {
            if (handle == RulerHandle::MarginStart)
                p.margins.top = std::clamp(value, 0, p.pageHeight - p.margins.bottom - 720);
            else
                p.margins.bottom =
                    std::clamp(p.pageHeight - value, 0, p.pageHeight - p.margins.top - 720);
        }
        // The margins are stored on the whole section, so every page of it changes.
        m_document.setSectionProperties(section, p);
        return;
    }
    // Text start and end come from the horizontal ruler's model, so indents are relative to the
    // margins it shows.
    const qreal textStart = m_rulers[0]->model().marginStart;
    const qreal textEnd = m_rulers[0]->model().length - m_rulers[0]->model().marginEnd;
    m_editor.changeBlockFormat(tr("Indent"), [=](QTextBlockFormat &f) {
        const qreal first = f.leftMargin() + f.textIndent();
        if (handle == RulerHandle::FirstIndent) {
            // First-line indent relative to the left indent: margin 1440, handle at 2160 and left
            // indent 360 give textIndent 360.
            f.setTextIndent(twips - textStart - f.leftMargin());
        } else if (handle == RulerHandle::LeftIndent) {
            // Moving the left indent keeps the first line in place: left 720 with indent −360 puts
            // it at 360; dragging to 1440 + 1080 makes left 1080 and indent −720. Left and right
            // indents never go below zero.
            f.setLeftMargin(std::max<qreal>(0, twips - textStart));
            f.setTextIndent(first - f.leftMargin());
        } else if (handle == RulerHandle::RightIndent) {
            f.setRightMargin(std::max<qreal>(0, textEnd - twips));
        }
    });
    updateRulers();
}

// ---- painting

void RichEditControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const bool paged = m_activeView == ViewType::PrintLayout;
    // Grey ground between pages in print layout, white in the continuous views; everything below
    // is clipped to the exposed rect.
    painter.fillRect(event->rect(), paged ? QColor(0xE3E5E8) : QColor(Qt::white));
    painter.setClipRect(event->rect());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The exposed rect in content coordinates, the space the page stack works in.
    const QRectF visible = QRectF(event->rect()).translated(scroll);

    PagePainter::Options options;
    options.activeStory = m_story;
    options.showWhitespace = m_showWhitespace;
    options.showTableGridLines = m_showTableGridLines;
    options.wavyMarks = m_textMarks;
    // Only main-text selections go to the page painter; another story's selection is drawn below
    // with its box.
    for (const QTextCursor &c : selectionCursors()) {
        if (c.hasSelection() && m_story == MainStoryId)
            options.selections.append(DocumentRange{MainStoryId, c.selectionStart(),
                                                    c.selectionEnd() - c.selectionStart()});
    }
    const PagePainter pagePainter(m_layout);
    const qreal s = m_stack.scale();
    // Starts at the page under the exposed rect's top; the loop stops at the first page starting
    // below it.
    const int first = std::max(0, m_stack.pageAt(visible.topLeft()));
    for (int i = first; i < m_stack.count(); ++i) {
        const QRectF r = m_stack.pageRect(i);
        if (r.top() > visible.bottom())
            break;
        if (!r.intersects(visible))
            continue;
        const QRectF onScreen = r.translated(-scroll);
        if (paged) {
            // A translucent shadow offset 2 pixels right and down.
            painter.fillRect(onScreen.translated(2, 2), QColor(0, 0, 0, 40));
        }
        painter.save();
        // From here drawing is in page twips, scaled by the stack's scale and clipped to the page.
        painter.translate(onScreen.topLeft());
        painter.scale(s, s);
        painter.setClipRect(QRectF(QPointF(0, 0), m_layout->page(i).size()));
        // The exposed area in page twips, so the painter can skip what lies outside it.
        options.area =
            QRectF(m_stack.toPage(i, visible.topLeft()), m_stack.toPage(i, visible.bottomRight()));
        {
            PainterCanvas canvas(&painter);
            pagePainter.paint(&canvas, m_layout->page(i), options);
            // The story being edited is drawn again, over its ordinary rendering, on the page it
            // is edited on.
            if (m_story != MainStoryId && i == m_storyPage) {
                // The header or footer being edited, with its selection.
                QPointF origin;
                const bool textBox = m_document.storyKind(m_story) == StoryKind::TextBox;
                if (auto box = activeBox(i, &origin); box && textBox) {
                    QList<std::pair<int, int>> ranges;
                    if (m_cursor.hasSelection())
                        ranges.append({m_cursor.selectionStart(), m_cursor.selectionEnd()});
                    // The box being edited: framed, with its selection.
                    for (const PlacedObject &o : m_layout->page(i).objects) {
                        if (o.objectId != m_storyObject)
                            continue;
                        // The text box being edited is blanked white and framed with a 15-twip pen
                        // before its text and selection are drawn over it.
                        painter.fillRect(o.rect, Qt::white);
                        painter.setPen(QPen(QColor(0x2B579A), 15));
                        painter.drawRect(o.rect);
                    }
                    box->draw(&canvas, origin, ranges, options.selectionColor);
                } else if (box) {
                    // Header, footer or note: a dashed line is drawn 120 twips below the story's
                    // box across the whole page, and the box's area is blanked white before the
                    // story and its selection are drawn.
                    const QRectF area(0, origin.y() - 120, m_layout->page(i).size().width(),
                                      box->height() + 240);
                    painter.setPen(QPen(QColor(0x2B579A), 12, Qt::DashLine));
                    painter.drawLine(area.bottomLeft(), area.bottomRight());
                    QList<std::pair<int, int>> ranges;
                    if (m_cursor.hasSelection())
                        ranges.append({m_cursor.selectionStart(), m_cursor.selectionEnd()});
                    painter.fillRect(
                        QRectF(origin, QSizeF(m_layout->page(i).setup.textWidth(), box->height())),
                        Qt::white);
                    box->draw(&canvas, origin, ranges, options.selectionColor);
                }
            }
        }
        painter.restore();
    }

    // The caret is drawn only with focus, in the blink's on phase, and with no selection.
    if (hasFocus() && m_caretOn && !m_cursor.hasSelection()) {
        QRectF caret = caretViewportRect();
        if (!caret.isNull()) {
            // Overwrite: a block 45 % of the line height wide, at least 2 pixels, half
            // transparent. Insert: 20 twips scaled, at least 1.5 pixels.
            caret.setWidth(m_overwrite ? std::max<qreal>(2, caret.height() * 0.45)
                                       : std::max<qreal>(1.5, scale() * 20));
            QColor color = palette().text().color();
            if (m_overwrite)
                color.setAlpha(120);
            // An italic caret leans with the text.
            if (m_cursor.charFormat().fontItalic() && !m_overwrite) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(color, caret.width()));
                // Top shifted right by a fifth of the height: a 20-pixel caret leans 4 pixels.
                const qreal lean = caret.height() * 0.2;
                painter.drawLine(QPointF(caret.left() + lean, caret.top()),
                                 QPointF(caret.left(), caret.bottom()));
            } else {
                painter.fillRect(caret, color);
            }
        }
    }
    // Uncommitted input-method text is drawn at the caret, underlined, at three quarters of the
    // caret height (at least 6 pixels), its baseline 22 % of the height above the caret's bottom.
    if (!m_preedit.isEmpty()) {
        const QRectF caret = caretViewportRect();
        QFont f = m_cursor.charFormat().font();
        f.setPixelSize(std::max(6, int(caret.height() * 0.75)));
        f.setUnderline(true);
        painter.setFont(f);
        painter.setPen(palette().text().color());
        painter.drawText(caret.bottomLeft() - QPointF(0, caret.height() * 0.22), m_preedit);
    }
}

// ---- keyboard

bool RichEditControl::moveInTable(bool forward)
{
    // Tab moves between cells and selects the target cell's content; outside a table it returns
    // false so the key types a tab.
    QTextTable *table = m_cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(m_cursor);
    int row = cell.row();
    int col = cell.column();
    if (forward) {
        // Forward skips the cell's whole span and wraps to the first column of the row after the
        // cell's rows; past the last row a row is appended, so Tab in the last cell grows the
        // table.
        col += cell.columnSpan();
        if (col >= table->columns()) {
            col = 0;
            row += cell.rowSpan();
        }
        if (row >= table->rows()) {
            table->appendRows(1);
            row = table->rows() - 1;
            col = 0;
        }
    } else {
        // Backward steps one column and wraps to the previous row's last column; in the first cell
        // it stays put yet reports the key handled, so no tab is typed.
        --col;
        if (col < 0) {
            col = table->columns() - 1;
            --row;
        }
        if (row < 0)
            return true;
    }
    const QTextTableCell target = table->cellAt(row, col);
    m_cursor.setPosition(target.firstCursorPosition().position());
    // Anchor at the cell's first position, caret at its last.
    m_cursor.setPosition(target.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return true;
}

// Moves the caret a line up or down. Other stories use Qt's own line moves; the main text keeps
// the column in m_desiredX across repeated up and down presses, which keyPressEvent resets on any
// other key.
void RichEditControl::moveVertically(int lines, QTextCursor::MoveMode mode)
{
    if (m_story != MainStoryId) {
        m_cursor.movePosition(lines < 0 ? QTextCursor::Up : QTextCursor::Down, mode);
        return;
    }
    int page = -1;
    const QRectF r = caretPageRect(&page);
    if (page < 0)
        return;
    if (m_desiredX < 0)
        m_desiredX = r.left();
    const int direction = lines < 0 ? -1 : 1;
    // lineBeyond gives the position on the next line in `direction` from the caret's edge, or a
    // negative value when the page has no such line.
    int pos =
        m_locator.lineBeyond(page, m_desiredX, direction > 0 ? r.bottom() : r.top(), direction);
    // Off the page's last or first line: the next or previous page.
    for (int next = page + direction; pos < 0 && next >= 0; next += direction) {
        m_layout->ensurePage(next);
        if (next >= m_layout->laidOutPageCount())
            break;
        const LayoutPage &np = m_layout->page(next);
        // Starting just above a page's body top, or just below its bottom, finds its first or last
        // line. The search stops after the page three away from the start, or past the last page.
        pos = m_locator.lineBeyond(next, m_desiredX,
                                   direction > 0 ? np.bodyRect.top() - 1 : np.bodyRect.bottom() + 1,
                                   direction);
        if (std::abs(next - page) > 2)
            break;
    }
    // Nothing found moves to the story's start or end.
    if (pos < 0)
        m_cursor.movePosition(direction < 0 ? QTextCursor::Start : QTextCursor::End, mode);
    else
        m_cursor.setPosition(pos, mode);
}

// Scrolls by the viewport height less 20 pixels and puts the caret at the viewport point where it
// was, clamped into the viewport; without a visible caret, at the middle near the top.
void RichEditControl::movePage(int direction, QTextCursor::MoveMode mode)
{
    // Captured before scrolling, as a place in the viewport.
    const QRectF caret = caretViewportRect();
    const int step = viewport()->height() - 20;
    QScrollBar *v = verticalScrollBar();
    v->setValue(v->value() + direction * step);
    // The scroll may reach pages not laid out yet; refreshing first lets the hit test find them.
    refreshGeometry();
    const QPointF at = caret.isNull() ? QPointF(viewport()->width() / 2.0, direction > 0 ? 20 : 0)
                                      : caret.center();
    const Hit hit = hitAt(QPointF(at.x(), std::clamp<qreal>(at.y(), 0, viewport()->height())));
    if (hit.page >= 0)
        m_cursor.setPosition(positionAt(hit), mode);
}

void RichEditControl::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const bool vertical = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Any key but up or down forgets the remembered column.
    if (!vertical)
        m_desiredX = -1;

    // Only Ctrl, Shift and Alt count; the keypad modifier is dropped, so Ctrl+Enter on the keypad
    // matches the map.
    const QKeyCombination chord(event->modifiers() &
                                    (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier),
                                Qt::Key(event->key()));
    const struct
    {
        QKeyCombination chord;
        FileKey key;
    } fileKeys[] = {{Qt::ControlModifier | Qt::Key_N, FileKey::New},
                    {Qt::ControlModifier | Qt::Key_O, FileKey::Open},
                    {Qt::ControlModifier | Qt::Key_S, FileKey::Save},
                    {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S, FileKey::SaveAs}};
    // File keys go to the host's callback before the key map, and are accepted even when no
    // callback is set.
    for (const auto &k : fileKeys) {
        if (chord == k.chord) {
            event->accept();
            if (m_fileKeys)
                m_fileKeys(k.key);
            return;
        }
    }
    // A chord of the key map runs its command, as the ribbon would.
    if (const QString command = commandForChord(chord); !command.isEmpty()) {
        event->accept();
        // When the lookup has no action for it, the page break is still inserted directly; other
        // unbound commands do nothing.
        if (!runCommand(command) && command == QLatin1String("InsertPageBreak")) {
            // Without commands the key still breaks the page.
            m_editor.insertPageBreak();
        }
        return;
    }

    // Typing that keeps the paragraph's line count repaints that paragraph
    // only; anything else repaints the view.
    const QTextBlock blockBefore = m_cursor.block();
    // Snapshot for choosing the repaint after the edit: the block, its line count, the story's
    // block count and the block's screen area.
    const int linesBefore = blockBefore.layout() ? blockBefore.layout()->lineCount() : -1;
    const int blocksBefore = m_cursor.document()->blockCount();
    const QRectF areaBefore = m_story == MainStoryId ? blockViewportRect(blockBefore) : QRectF();
    const bool hadSelection = m_cursor.hasSelection() || !m_extraRanges.isEmpty();
    // Without Shift the extra ranges go, for moves and typing alike.
    if (!shift)
        m_extraRanges.clear();

    // Set while the key is handled so selection changes the editor pushes into the document do not
    // repaint through followDocumentSelection; cursorChanged below repaints once.
    m_handlingInput = true;
    switch (event->key()) {
    case Qt::Key_Left:
        m_cursor.movePosition(ctrl ? QTextCursor::WordLeft : QTextCursor::Left, mode);
        break;
    case Qt::Key_Right:
        m_cursor.movePosition(ctrl ? QTextCursor::WordRight : QTextCursor::Right, mode);
        break;
    case Qt::Key_Up:
        if (ctrl)
            m_cursor.movePosition(QTextCursor::PreviousBlock, mode);
        else
            moveVertically(-1, mode);
        break;
    case Qt::Key_Down:
        if (ctrl)
            m_cursor.movePosition(QTextCursor::NextBlock, mode);
        else
            moveVertically(1, mode);
        break;
    case Qt::Key_Home:
        m_cursor.movePosition(ctrl ? QTextCursor::Start : QTextCursor::StartOfLine, mode);
        break;
    case Qt::Key_End:
        m_cursor.movePosition(ctrl ? QTextCursor::End : QTextCursor::EndOfLine, mode);
        break;
    case Qt::Key_PageUp:
        movePage(-1, mode);
        break;
    case Qt::Key_PageDown:
        movePage(1, mode);
        break;
    case Qt::Key_Insert:
        // Only a bare Insert toggles overwrite mode.
        if (event->modifiers() == Qt::NoModifier)
            setOverwriteMode(!m_overwrite);
        break;
    case Qt::Key_Backspace:
        m_editor.deleteAtCaret(false, ctrl);
        break;
    case Qt::Key_Delete:
        m_editor.deleteAtCaret(true, ctrl);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Enter inserts a line separator inside the paragraph; plain Enter starts a new
        // paragraph.
        if (shift)
            m_editor.typeText(QString(QChar::LineSeparator), m_overwrite);
        else
            m_editor.insertParagraph();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Shift+Tab and Backtab move back a cell; outside a table both type a tab.
        if (!moveInTable(event->key() == Qt::Key_Tab && !shift))
            m_editor.typeText(QStringLiteral("\t"), m_overwrite);
        break;
    case Qt::Key_Escape:
        // Escape leaves another story; in the main text it is ignored, so a parent widget can use
        // it.
        m_handlingInput = false;
        if (m_story != MainStoryId)
            returnToMainText();
        else
            event->ignore();
        return;
    default: {
        const QString text = event->text();
        // Printable text without Ctrl is typed, overwriting in overwrite mode; other keys are
        // ignored for the parent to handle.
        if (!text.isEmpty() && !ctrl && text.at(0).isPrint()) {
            m_editor.typeText(text, m_overwrite);
            break;
        }
        m_handlingInput = false;
        event->ignore();
        return;
    }
    }
    m_handlingInput = false;
    event->accept();
    const QTextBlock blockAfter = m_cursor.block();
    // Local when typing in the main text stayed in one block with no selection before or after;
    // then only that block's old and new screen area is repainted, down to the viewport bottom
    // when its line count changed, since the lines below moved.
    const bool local = m_story == MainStoryId && !hadSelection && !m_cursor.hasSelection() &&
                       blockAfter == blockBefore && !areaBefore.isNull() &&
                       m_cursor.document()->blockCount() == blocksBefore;
    cursorChanged(true, !local);
    if (local) {
        QRectF dirty = areaBefore | blockViewportRect(blockAfter);
        if (blockAfter.layout()->lineCount() != linesBefore)
            dirty.setBottom(viewport()->height());
        viewport()->update(dirty.toAlignedRect().adjusted(-2, -2, 2, 2));
    }
}

// ---- mouse

void RichEditControl::mousePressEvent(QMouseEvent *event)
{
    // Only the left button places the caret; other buttons go to the base class.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A press counts as the next click of a run when it comes within the double-click interval and
    // less than 5 pixels from the previous press; a third selects the paragraph.
    const bool quick = m_lastClick.isValid() &&
                       m_lastClick.elapsed() < QApplication::doubleClickInterval() &&
                       (event->position().toPoint() - m_pressPoint).manhattanLength() < 5;
    m_clickCount = quick ? m_clickCount + 1 : 1;
    m_lastClick.start();
    m_pressPoint = event->position().toPoint();
    const Hit hit = hitAt(event->position());
    if (hit.page < 0)
        return;
    const bool editingBox = m_document.storyKind(m_story) == StoryKind::TextBox;
    // Whether the press falls in the story being edited: for the main text, the body away from
    // text boxes; for a text box, that same box on its page; for a header, footer or note, outside
    // the body on its page.
    const bool inStory =
        m_story == MainStoryId ? hit.area == Hit::Body && !textBoxAt(hit.page, hit.pagePoint)
        : editingBox
            ? textBoxAt(hit.page, hit.pagePoint) == m_storyObject && hit.page == m_storyPage
            : hit.area != Hit::Body && hit.page == m_storyPage;
    // A click on a floating picture selects it: its anchor character, which
    // the object commands act on.
    if (m_story == MainStoryId && m_activeView == ViewType::PrintLayout && hit.area == Hit::Body) {
        // The one on top first: the page lists them in drawing order.
        const auto &objects = m_layout->page(hit.page).objects;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            const PlacedObject &o = *it;
            const FloatingObject *object = m_document.floatingObject(o.objectId);
            if (!object || object->kind != FloatingObject::Kind::Picture ||
                !o.rect.contains(hit.pagePoint))
                continue;
            // Only pictures anchored in the main text are selected this way; the one-character
            // selection of the anchor is what mimeForSelection treats as a picture.
            if (const auto anchor = m_document.anchorOf(o.objectId);
                anchor && anchor->story == MainStoryId) {
                m_extraRanges.clear();
                m_cursor.setPosition(anchor->offset);
                m_cursor.setPosition(anchor->offset + 1, QTextCursor::KeepAnchor);
                cursorChanged(false);
                return;
            }
        }
    }
    // A press outside the story leaves the caret; double-clicks switch stories.
    if (!inStory)
        return;
    const int pos = positionAt(hit);
    if (m_clickCount >= 3) {
        m_cursor.movePosition(QTextCursor::StartOfBlock);
        m_cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursorChanged(false);
        return;
    }
    // A press inside the selection without Shift or Ctrl may start a drag; if none starts, the
    // release moves the caret.
    const bool insideSelection = m_cursor.hasSelection() && pos >= m_cursor.selectionStart() &&
                                 pos < m_cursor.selectionEnd();
    if (insideSelection && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        m_mayDrag = true;
        return;
    }
    // Ctrl+click follows a link, as word processors do.
    if (event->modifiers() & Qt::ControlModifier) {
        // A cursor's char format is that of the character before it, so pos + 1, clamped to the
        // last position, reads the character at pos.
        QTextCursor probe(m_cursor.document());
        probe.setPosition(std::min(pos + 1, probe.document()->characterCount() - 1));
        const QString href = probe.charFormat().anchorHref();
        if (!href.isEmpty() && probe.charFormat().isAnchor()) {
            followLink(href);
            return;
        }
    }
    // Ctrl+click in the main text adds a range: a current selection is kept as an extra range and
    // a new caret starts at the click.
    if (event->modifiers() & Qt::ControlModifier && m_story == MainStoryId) {
        if (m_cursor.hasSelection())
            m_extraRanges.append(m_cursor);
        m_cursor = QTextCursor(m_document.mainStory());
        m_cursor.setPosition(pos);
    } else if (event->modifiers() & Qt::ShiftModifier) {
        m_cursor.setPosition(pos, QTextCursor::KeepAnchor);
    } else {
        m_extraRanges.clear();
        m_cursor.setPosition(pos);
    }
    // Moving with the button held extends the selection from here.
    m_selecting = true;
    m_desiredX = -1;
    cursorChanged(false);
}

void RichEditControl::mouseMoveEvent(QMouseEvent *event)
{
    // The drag starts once the pointer has moved the platform's drag distance from the press.
    if (m_mayDrag && (event->position().toPoint() - m_pressPoint).manhattanLength() >=
                         QApplication::startDragDistance()) {
        m_mayDrag = false;
        auto *drag = new QDrag(this);
        drag->setMimeData(mimeForSelection());
        // The selection as it was, removed after a move to another widget; a move inside this
        // control is done by dropEvent, which reports a copy back so the text is not removed
        // twice.
        const QTextCursor source = m_cursor;
        if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction &&
            drag->target() != viewport()) {
            QTextCursor(source).removeSelectedText();
        }
        cursorChanged();
        return;
    }
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    const Hit hit = hitAt(event->position());
    if (hit.page < 0)
        return;
    m_cursor.setPosition(positionAt(hit), QTextCursor::KeepAnchor);
    // After a double-click the moving end snaps to a word end when extending forward, or a word
    // start when backward.
    if (m_clickCount == 2) {
        // Word-by-word extension after a double-click.
        m_cursor.movePosition(m_cursor.position() >= m_cursor.anchor() ? QTextCursor::EndOfWord
                                                                       : QTextCursor::StartOfWord,
                              QTextCursor::KeepAnchor);
    }
    cursorChanged();
}

void RichEditControl::mouseReleaseEvent(QMouseEvent *event)
{
    // A press inside the selection that never became a drag is a plain click: the caret moves to
    // the release point.
    if (m_mayDrag) {
        m_mayDrag = false;
        const Hit hit = hitAt(event->position());
        if (hit.page >= 0) {
            m_cursor.setPosition(positionAt(hit));
            cursorChanged(false);
        }
    }
    m_selecting = false;
}

// In print layout a double-click switches stories, checked in this order: into a text box, into a
// note, out of a text box, from the body into a header or footer, or from another story back to
// the body. Otherwise it selects the word under the mouse and starts word-by-word extension.
void RichEditControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position());
    if (hit.page < 0)
        return;
    if (m_activeView == ViewType::PrintLayout) {
        if (const int box = textBoxAt(hit.page, hit.pagePoint)) {
            if (m_story != m_document.floatingObject(box)->textBoxStory)
                editTextBox(hit.page, box);
            return;
        }
        if (const int note = noteAt(hit.page, hit.pagePoint); note && note != m_story) {
            editNote(hit.page, note);
            return;
        }
        // A double-click outside any text box while one is edited returns to the main text with
        // the caret at the click.
        if (m_document.storyKind(m_story) == StoryKind::TextBox) {
            returnToMainText();
            m_cursor.setPosition(positionAt(hit));
            cursorChanged(false);
            return;
        }
        if (m_story == MainStoryId && hit.area != Hit::Body) {
            editHeaderFooter(hit.page,
                             hit.area == Hit::Header ? StoryKind::Header : StoryKind::Footer);
            return;
        }
        if (m_story != MainStoryId && hit.area == Hit::Body) {
            returnToMainText();
            m_cursor.setPosition(positionAt(hit));
            cursorChanged(false);
            return;
        }
    }
    // Counted as the second click, so mouseMoveEvent extends by words and a quick third press
    // selects the paragraph.
    m_clickCount = 2;
    m_lastClick.start();
    m_pressPoint = event->position().toPoint();
    m_cursor.setPosition(positionAt(hit));
    m_cursor.select(QTextCursor::WordUnderCursor);
    m_selecting = true;
    cursorChanged(false);
}

void RichEditControl::wheelEvent(QWheelEvent *event)
{
    // Ctrl+wheel zooms one step per event, whatever the delta's size; without Ctrl the base class
    // scrolls.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void RichEditControl::zoomIn()
{
    const float z = activeView()->zoomFactor();
    // Rounded to tenths so steps do not drift: 1.0 becomes 1.1, and a float sum such as 1.2000001
    // lands back on 1.2.
    activeView()->setZoomFactor(std::round((z + ZoomStep) * 10.0f) / 10.0f);
}

void RichEditControl::zoomOut()
{
    const float z = activeView()->zoomFactor();
    activeView()->setZoomFactor(std::round((z - ZoomStep) * 10.0f) / 10.0f);
}

// ---- context menu, clipboard, drag and drop

void RichEditControl::setTextMarks(const TextMarks *marks)
{
    // Kept as a pointer and passed to the page painter on every paint for its wavy marks.
    m_textMarks = marks;
    viewport()->update();
}

// Main-text range from the first block start to the last block end among lines on visible pages;
// an empty range at 0 when no line is visible.
DocumentRange RichEditControl::visibleMainRange() const
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRectF visible = QRectF(viewport()->rect()).translated(scroll);
    int from = -1;
    int to = -1;
    for (int i = std::max(0, m_stack.pageAt(visible.topLeft())); i < m_stack.count(); ++i) {
        if (m_stack.pageRect(i).top() > visible.bottom())
            break;
        for (const PlacedLines &l : m_layout->page(i).lines) {
            if (from < 0 || l.block.position() < from)
                from = l.block.position();
            to = std::max(to, l.block.position() + l.block.length());
        }
    }
    if (from < 0)
        return {MainStoryId, 0, 0};
    return {MainStoryId, from, to - from};
}

void RichEditControl::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click outside the selection moves the caret there first, so
    // that the menu is about the word under the mouse.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const Hit hit = hitAt(event->pos());
        if (hit.page >= 0 && hit.area == Hit::Body && m_story == MainStoryId) {
            const int pos = positionAt(hit);
            // The caret stays when the click is inside the selection, its ends included.
            if (pos < m_cursor.selectionStart() || pos > m_cursor.selectionEnd() ||
                !m_cursor.hasSelection()) {
                m_extraRanges.clear();
                m_cursor.setPosition(pos);
                cursorChanged(false);
            }
        }
    }
    QMenu menu(this);
    // The entries are the editor's commands, in their state of this moment.
    const char *entries[] = {"CutSelection", "CopySelection",    "PasteSelection",
                             nullptr,        "ShowFontForm",     "ShowParagraphForm",
                             nullptr,        "ShowHyperlinkForm"};
    // Null entries become separators; commands the lookup does not know are left out, while their
    // separators stay.
    for (const char *entry : entries) {
        if (!entry) {
            menu.addSeparator();
            continue;
        }
        if (QAction *action = commandLookup() ? commandLookup()(QLatin1String(entry)) : nullptr)
            menu.addAction(action);
    }
    // The host may add entries for the caret's place before the menu runs.
    if (m_menuExtender)
        m_menuExtender(&menu, m_cursor);
    menu.exec(event->globalPos());
}

// Clipboard or drag data for the selection: plain text with paragraph and line separators as
// newlines and object characters removed, plus HTML. The caller owns the new object until the
// clipboard or a drag takes it.
QMimeData *RichEditControl::mimeForSelection() const
{
    auto *mime = new QMimeData;
    const QTextDocumentFragment fragment(m_cursor);
    QString text = m_cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    mime->setText(text);
    mime->setHtml(fragment.toHtml());
    // A selected picture goes along as an image too.
    if (m_cursor.selectionEnd() - m_cursor.selectionStart() == 1) {
        QTextCursor c(m_cursor.document());
        c.setPosition(m_cursor.selectionEnd());
        const QTextCharFormat f = c.charFormat();
        if (f.isImageFormat()) {
            const QImage image =
                m_document.images().image(f.stringProperty(ModelProperty::ImageId));
            if (!image.isNull())
                mime->setImageData(image);
        }
    }
    return mime;
}

void RichEditControl::copy()
{
    // Without a selection the clipboard is left as it is.
    if (m_cursor.hasSelection())
        QApplication::clipboard()->setMimeData(mimeForSelection());
}

void RichEditControl::cut()
{
    if (!m_cursor.hasSelection())
        return;
    // Copied first, then deleted with the step name Cut.
    copy();
    m_editor.deleteSelection(tr("Cut"));
}

void RichEditControl::paste()
{
    // Whatever the clipboard holds goes to the editor, with the step name Paste.
    m_editor.insertMime(QApplication::clipboard()->mimeData(), tr("Paste"));
}

void RichEditControl::undo()
{
    // Ending the typing run first makes text typed next start a new undo step.
    m_editor.endTypingRun();
    m_document.undo();
    viewport()->update();
}

void RichEditControl::redo()
{
    m_editor.endTypingRun();
    m_document.redo();
    viewport()->update();
}

// Selects the whole of the story the caret is in.
void RichEditControl::selectAll()
{
    m_extraRanges.clear();
    m_cursor.select(QTextCursor::Document);
    cursorChanged(false);
}

void RichEditControl::newDocument()
{
    // A new document has no file name and the default save format.
    m_document.clear();
    m_saveOptions.currentFileName.clear();
    m_saveOptions.currentFormat = m_saveOptions.defaultFormat;
    cursorChanged(false);
}

void RichEditControl::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *m = event->mimeData();
    // Text, HTML and images are accepted, the same kinds that enable Paste.
    if (m->hasText() || m->hasHtml() || m->hasImage())
        event->acceptProposedAction();
}

void RichEditControl::dragMoveEvent(QDragMoveEvent *event)
{
    // While dragging, the caret follows the pointer in the main text's body as a drop indicator;
    // elsewhere the drop is refused.
    const Hit hit = hitAt(event->position());
    if (hit.page >= 0 && hit.area == Hit::Body && m_story == MainStoryId) {
        m_cursor.setPosition(positionAt(hit));
        viewport()->update();
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void RichEditControl::dropEvent(QDropEvent *event)
{
    const Hit hit = hitAt(event->position());
    if (hit.page < 0)
        return;
    const int target = positionAt(hit);
    // A move from this control takes the selection out in the same edit.
    const bool internalMove = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (internalMove) {
        // Moving inside the document: one undo step takes it back.
        const DocumentRange source{MainStoryId, m_cursor.selectionStart(),
                                   m_cursor.selectionEnd() - m_cursor.selectionStart()};
        // Dropping onto the selection itself, its ends included, does nothing.
        if (target >= source.start && target <= source.end())
            return;
        // Insertion at the target and removal of the source form one edit named Move, so one undo
        // restores both.
        m_document.beginEdit(tr("Move"));
        m_document.setCaretPosition({MainStoryId, target});
        m_editor.insertMime(event->mimeData(), tr("Move"));
        m_document.deleteRange(source);
        m_document.endEdit();
        event->setDropAction(Qt::CopyAction); // the source is already removed
    } else {
        // Drops from elsewhere, and copies, insert at the drop point with the step name Drop.
        m_document.setCaretPosition({MainStoryId, target});
        m_editor.insertMime(event->mimeData(), tr("Drop"));
    }
    event->accept();
}

// ---- input methods

void RichEditControl::inputMethodEvent(QInputMethodEvent *event)
{
    // Committed text is typed like keys; the preedit string is only stored for paintEvent to draw
    // at the caret.
    if (!event->commitString().isEmpty())
        m_editor.typeText(event->commitString(), m_overwrite);
    m_preedit = event->preeditString();
    event->accept();
    cursorChanged();
}

QVariant RichEditControl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        // The caret rect is in viewport pixels; adding the viewport's place in the widget, past
        // the ruler strips, gives the widget coordinates input methods use.
        return caretViewportRect().toAlignedRect().translated(viewport()->pos());
    case Qt::ImFont:
        return m_cursor.charFormat().font();
    case Qt::ImCursorPosition:
        // Position and surrounding text refer to the caret's block, so the position counts from
        // the block's start.
        return m_cursor.positionInBlock();
    case Qt::ImSurroundingText:
        return m_cursor.block().text();
    case Qt::ImCurrentSelection:
        return m_cursor.selectedText();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace richedit
