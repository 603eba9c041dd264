#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>

#include <vector>

namespace richedit {
class PaginatedLayout;
}

namespace printing {

// The pages of a print preview: each at its own size, in rows of one or
// more, scaled to a zoom or fitted to the window. Only the pages in view
// are laid out and painted, so a long document shows its first page at
// once; pages laid out later join as they come.
class PreviewPages : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Fit
    {
        None,      // the zoom factor as set
        Width,     // a row as wide as the window
        WholePage, // a whole row in the window
    };

    explicit PreviewPages(richedit::PaginatedLayout *layout, QWidget *parent = nullptr);

    int pageCount() const;
    // The page at the top of the view, from 0.
    int currentPage() const { return m_current; }
    void goToPage(int page);

    // 1.0 shows pages at their real size on the screen.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);
    int pagesPerRow() const { return m_perRow; }
    void setPagesPerRow(int count);
    void setGrayShading(bool gray);

    // Painted pages, counted for tests and benchmarks.
    int paintedPages() const { return m_painted; }

signals:
    void currentPageChanged(int page);
    void pageCountChanged(int count);
    void zoomChanged(qreal zoom);
    // A page was painted on the screen.
    void pagePainted(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Pixels per twip at the current zoom.
    qreal scale() const;
    void relayout();
    void applyFit();
    void changeZoom(qreal zoom);
    void updateCurrent();
    QImage pageImage(int page, const QSize &size);

    richedit::PaginatedLayout *m_layout;
    std::vector<QRectF> m_rects; // each page's place, in pixels
    QSizeF m_contents;
    qreal m_zoom = 1.0;
    Fit m_fit = Fit::WholePage;
    int m_perRow = 1;
    int m_current = 0;
    bool m_gray = false;
    bool m_scrolling = false; // goToPage sets the current page itself
    int m_painted = 0;
    QHash<int, QImage> m_images; // rendered at the current zoom
};

} // namespace printing
