/*
 * Places the pages of a print preview as rectangles in rows, paints them from a cache of rendered
 * images, and asks the layout for more pages when the end of what is laid out comes into view.
 * relayout derives the page rectangles, the content size and the scroll ranges from the current
 * scale and pages per row. applyFit works out a zoom from the window and page sizes, and
 * changeZoom applies it. updateCurrent and goToPage keep the current page in step with scrolling.
 * The cache is emptied when the zoom or the shading changes, and partly dropped when pages are
 * laid out anew.
 */
#include "PreviewPages.h"

#include "richedit/layout/PagePainter.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/layout/PainterCanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace printing {

namespace {

// Gap separates the pages from each other and from the edges of the content.
constexpr qreal Gap = 16; // pixels round and between pages
constexpr qreal MinZoom = 0.05;
constexpr qreal MaxZoom = 5.0;
// Rendered pages kept for repainting; more are rendered again.
constexpr int CachedImages = 32;

} // namespace

PreviewPages::PreviewPages(richedit::PaginatedLayout *layout, QWidget *parent)
    : QAbstractScrollArea(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("previewPages"));
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    // Pages laid out while the preview is open (the rest of a long document)
    // join it; pages laid out anew are painted anew.
    connect(layout, &richedit::PaginatedLayout::pagesChanged, this, [this](int first) {
        // Cached images from the first changed page on are dropped; images of earlier pages stay
        // valid.
        for (auto it = m_images.begin(); it != m_images.end();)
            it = it.key() >= first ? m_images.erase(it) : std::next(it);
        relayout();
        applyFit();
    });
    connect(layout, &richedit::PaginatedLayout::layoutCompleted, this, [this] {
        relayout();
        applyFit();
    });
    m_layout->ensurePage(1);
    relayout();
}

int PreviewPages::pageCount() const
{
    return int(m_rects.size());
}

qreal PreviewPages::scale() const
{
    // Zoom times screen dots per inch, divided by 1440 twips per inch: at zoom 1 and 96 dpi, one
    // twip is 1/15 pixel.
    return m_zoom * logicalDpiX() / 1440.0;
}

void PreviewPages::setZoom(qreal zoom)
{
    m_fit = Fit::None;
    changeZoom(zoom);
}

void PreviewPages::changeZoom(qreal zoom)
{
    // The pages are drawn again at the new size, the current one kept in view.
    zoom = qBound(MinZoom, zoom, MaxZoom);
    // The zoom is clamped to 0.05..5. An unchanged zoom returns early, so a fit that gives the
    // same zoom neither clears the cache nor lays the pages out again.
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // The current page is saved first because relayout calls updateCurrent, which may move it.
    const int keep = m_current;
    m_zoom = zoom;
    // Cached images were rendered at the old size, so they are all dropped.
    m_images.clear();
    relayout();
    goToPage(keep);
    emit zoomChanged(m_zoom);
}

void PreviewPages::setFit(Fit fit)
{
    m_fit = fit;
    applyFit();
}

void PreviewPages::setPagesPerRow(int count)
{
    // Counts below 1 are treated as 1.
    count = std::max(1, count);
    if (count == m_perRow)
        return;
    const int keep = m_current;
    m_perRow = count;
    relayout();
    applyFit();
    goToPage(keep);
}

void PreviewPages::setGrayShading(bool gray)
{
    if (gray == m_gray)
        return;
    m_gray = gray;
    m_images.clear();
    viewport()->update();
}

void PreviewPages::applyFit()
{
    // With no pages laid out, there is nothing to measure and the zoom stays as it is.
    if (m_fit == Fit::None || m_layout->laidOutPageCount() == 0)
        return;
    // The widest row and the tallest page decide, so that no row of pages
    // of mixed sizes needs scrolling sideways (twips, at zoom 1).
    const int count = m_layout->laidOutPageCount();
    qreal width = 0;
    qreal height = 0;
    int widestRowPages = 1;
    // Rows are grouped exactly as relayout groups them, so the widest row here is the widest row
    // on screen.
    for (int first = 0; first < count; first += m_perRow) {
        const int last = std::min(first + m_perRow, count);
        qreal row = 0;
        for (int i = first; i < last; ++i) {
            const QSizeF size = m_layout->page(i).size();
            row += size.width();
            height = std::max(height, size.height());
        }
        if (row > width) {
            width = row;
            widestRowPages = last - first;
        }
    }
    const qreal perTwip = logicalDpiX() / 1440.0;
    // The room left after the gaps: with 1 page per row and an 800-pixel viewport, 800 - 32 = 768.
    // A 12240-twip page is 816 pixels at 96 dpi, so the zoom is about 0.94.
    const qreal room = viewport()->width() - Gap * (widestRowPages + 1);
    qreal zoom = room / (width * perTwip);
    if (m_fit == Fit::WholePage)
        zoom = std::min(zoom, (viewport()->height() - 2 * Gap) / (height * perTwip));
    changeZoom(zoom);
}

void PreviewPages::relayout()
{
    const int count = m_layout->laidOutPageCount();
    const qreal s = scale();
    m_rects.assign(size_t(count), QRectF());
    std::vector<qreal> rowWidths;
    qreal top = Gap;
    qreal widest = 0;
    for (int first = 0; first < count; first += m_perRow) {
        const int last = std::min(first + m_perRow, count);
        qreal x = Gap;
        qreal height = 0;
        for (int i = first; i < last; ++i) {
            const QSizeF size = m_layout->page(i).size() * s;
            m_rects[size_t(i)] = QRectF(QPointF(x, top), size);
            x += size.width() + Gap;
            height = std::max(height, size.height());
        }
        // x already includes the gap after the last page, so each row width counts a gap at both
        // ends.
        rowWidths.push_back(x);
        widest = std::max(widest, x);
        top += height + Gap;
    }
    // Rows are centred in the widest one, and the widest in the window.
    const qreal contentWidth = std::max<qreal>(widest, viewport()->width());
    for (int i = 0; i < count; ++i)
        m_rects[size_t(i)].translate((contentWidth - rowWidths[size_t(i / m_perRow)]) / 2, 0);
    m_contents = QSizeF(contentWidth, top);
    // Content smaller than the viewport gives a scroll range of 0.
    horizontalScrollBar()->setRange(0, std::max(0, qCeil(contentWidth) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, qCeil(top) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    emit pageCountChanged(count);
    // The current page is worked out again because the page positions may have moved.
    updateCurrent();
    viewport()->update();
}

void PreviewPages::goToPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    // m_scrolling stops scrollContentsBy from recomputing the current page while the value is set
    // here.
    m_scrolling = true;
    // Scrolling leaves one gap above the page.
    verticalScrollBar()->setValue(qFloor(m_rects[size_t(page)].top() - Gap));
    m_scrolling = false;
    // The last pages cannot scroll to the top: the asked page is current.
    if (m_current != page) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

void PreviewPages::updateCurrent()
{
    if (m_rects.empty())
        return;
    // The first page reaching below the top third of the window.
    const qreal line = verticalScrollBar()->value() + viewport()->height() / 3.0;
    // Finds the first page whose bottom is at or below the line. With the scroll at 0 and a
    // 600-pixel window the line is at 200; if no page reaches it, the last page is current.
    const auto it = std::lower_bound(m_rects.begin(), m_rects.end(), line,
                                     [](const QRectF &r, qreal y) { return r.bottom() < y; });
    const int page = int(std::min<ptrdiff_t>(it - m_rects.begin(), ptrdiff_t(m_rects.size()) - 1));
    if (page != m_current) {
        m_current = page;
        emit currentPageChanged(page);
    }
}

QImage PreviewPages::pageImage(int page, const QSize &size)
{
    const auto it = m_images.constFind(page);
    // A cached image is used only when its logical size matches; any other size is rendered again.
    if (it != m_images.cend() && it->deviceIndependentSize().toSize() == size)
        return *it;
    // The image is rendered in device pixels for sharp high-DPI output, while its size stays in
    // logical pixels.
    const qreal ratio = devicePixelRatioF();
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const richedit::LayoutPage &p = m_layout->page(page);
        // The painter maps the page's twips onto the image's logical size.
        painter.scale(size.width() / p.size().width(), size.height() / p.size().height());
        richedit::PainterCanvas canvas(&painter);
        richedit::PagePainter(m_layout).paint(&canvas, p, richedit::PagePainter::Options{});
    }
    if (m_gray)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    // When the cache is full it is emptied entirely, not trimmed one image at a time.
    if (m_images.size() >= CachedImages)
        m_images.clear();
    m_images.insert(page, image);
    return image;
}

void PreviewPages::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), QColor(0x80, 0x86, 0x8C));
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The event rectangle is in viewport coordinates; adding the scroll offset gives content
    // coordinates.
    const QRectF visible = QRectF(event->rect()).translated(scroll);
    const auto first = std::lower_bound(m_rects.begin(), m_rects.end(), visible.top(),
                                        [](const QRectF &r, qreal y) { return r.bottom() < y; });
    // Back to the row's start: pages of one row may differ in height.
    int i = int(first - m_rects.begin()) / m_perRow * m_perRow;
    for (; i < pageCount(); ++i) {
        const QRectF r = m_rects[size_t(i)];
        // Rows run downward, so a page starting below the visible area ends the loop.
        if (r.top() > visible.bottom())
            break;
        if (!r.intersects(visible))
            continue;
        const QRectF onScreen = r.translated(-scroll);
        // The page's shadow is offset 3 pixels down and to the right.
        painter.fillRect(onScreen.translated(3, 3), QColor(0, 0, 0, 60));
        const QRect target = onScreen.toRect();
        painter.drawImage(target.topLeft(), pageImage(i, target.size()));
        ++m_painted;
        emit pagePainted(i);
    }
    // The end of what is laid out is in view: lay out more.
    if (i >= pageCount() && !m_layout->isComplete())
        QTimer::singleShot(0, this, [this] { m_layout->ensurePage(pageCount() + 2 * m_perRow); });
}

void PreviewPages::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes the centring and the scroll ranges, and also the fitted zoom.
    relayout();
    applyFit();
}

void PreviewPages::scrollContentsBy(int, int)
{
    // Only user scrolling recomputes the current page here; goToPage sets it itself.
    if (!m_scrolling)
        updateCurrent();
    viewport()->update();
}

void PreviewPages::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel zooms by 10% per step, and going through setZoom turns fitting off.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace printing
