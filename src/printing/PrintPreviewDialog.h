#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

namespace printing {

class PreviewPages;
class RichEditReportLink;

// A report link's print preview: the pages as they print, with zoom, fit
// to width, whole page, several pages in a row, page navigation, printing,
// and the link's page setup. Titled with the component printer's preview
// caption.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintPreviewDialog(RichEditReportLink *link, QWidget *parent = nullptr);

    PreviewPages *pages() const { return m_pages; }

private:
    void showPageCount(int count);
    void showZoom(qreal zoom);
    void zoomChosen(int index);
    void pageSetup();

    RichEditReportLink *m_link;
    PreviewPages *m_pages;
    QSpinBox *m_page;
    QLabel *m_count;
    QComboBox *m_zoom;
    QComboBox *m_perRow;
};

} // namespace printing
