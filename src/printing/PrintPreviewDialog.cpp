/*
 * Builds the modal preview around a PreviewPages view of the link's editor layout, with a toolbar
 * whose actions and widgets drive that view. The navigation, zoom and pages-per-row controls call
 * into PreviewPages. Its currentPageChanged, pageCountChanged and zoomChanged signals flow back to
 * update the spin box, count label and zoom box, so the controls follow the view and keep no state
 * of their own. Printing and page setup go through the report link, and after a page setup the
 * view's grey shading is read again from the link's settings.
 */
#include "PrintPreviewDialog.h"

#include "ComponentPrinter.h"
#include "PreviewPages.h"
#include "PrinterPageDialog.h"
#include "RichEditReportLink.h"
#include "platform/UiHost.h"
#include "richedit/view/RichEditControl.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace printing {

namespace {

// The zoom list: fits first, then percentages.
enum ZoomChoice
{
    FitWidth,
    WholePage,
    // FirstPercent is the combo index of Percents[0], so the items added in the constructor must
    // keep this order for zoomChosen's index arithmetic to hold.
    FirstPercent
};
// These follow the two fit entries in the combo, so index 5 is Percents[3], which is 100 %.
const int Percents[] = {500, 200, 150, 100, 75, 50, 25, 10};

// Adds an action with a theme icon to the bar; the default empty key sequence leaves the action
// without a shortcut.
QAction *toolAction(QToolBar *bar, const char *name, const QString &text, const char *icon,
                    const QKeySequence &key = {})
{
    QAction *action = bar->addAction(QIcon::fromTheme(QLatin1String(icon)), text);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    // Its button answers to the same name, so that scripts can press it.
    bar->widgetForAction(action)->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// PreviewPages is built from the layout of the link's editor, so the link must have a component
// when the dialog is made.
PrintPreviewDialog::PrintPreviewDialog(RichEditReportLink *link, QWidget *parent)
    : QDialog(parent), m_link(link), m_pages(new PreviewPages(link->component()->layout(), this)),
      m_page(new QSpinBox(this)), m_count(new QLabel(this)), m_zoom(new QComboBox(this)),
      m_perRow(new QComboBox(this))
{
    setObjectName(QStringLiteral("PrintPreviewDialog"));
    setWindowTitle(link->componentPrinter()->previewCaption());
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Shading follows the link's settings at start; pageSetup sets it again after a change.
    m_pages->setGrayShading(link->printerPage().grayShading);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *print =
        toolAction(bar, "print", tr("&Print..."), "document-print", QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { m_link->print(this); });
    QAction *setup = toolAction(bar, "pageSetup", tr("Page &Setup..."), "document-page-setup");
    connect(setup, &QAction::triggered, this, &PrintPreviewDialog::pageSetup);
    bar->addSeparator();

    QAction *first = toolAction(bar, "firstPage", tr("First Page"), "go-first", Qt::Key_Home);
    QAction *previous =
        toolAction(bar, "previousPage", tr("Previous Page"), "go-previous", Qt::Key_PageUp);
    m_page->setObjectName(QStringLiteral("page"));
    // This is a placeholder range until showPageCount sets the real one at the end of the
    // constructor and on each pageCountChanged.
    m_page->setRange(1, 1);
    // Without keyboard tracking, a typed page number is reported only when editing finishes, not
    // at each digit.
    m_page->setKeyboardTracking(false);
    bar->addWidget(m_page);
    bar->addWidget(m_count);
    QAction *next = toolAction(bar, "nextPage", tr("Next Page"), "go-next", Qt::Key_PageDown);
    QAction *last = toolAction(bar, "lastPage", tr("Last Page"), "go-last", Qt::Key_End);
    for (QAction *a : {first, previous, next, last})
        a->setPriority(QAction::LowPriority); // icons only beside the text buttons
    connect(first, &QAction::triggered, this, [this] { m_pages->goToPage(0); });
    connect(previous, &QAction::triggered, this, [this] {
        // Previous and Next step by a whole row, so with three pages per row, Previous from index
        // 3 goes to index 0; the bounds keep each step within 0 to pageCount - 1.
        m_pages->goToPage(std::max(0, m_pages->currentPage() - m_pages->pagesPerRow()));
    });
    connect(next, &QAction::triggered, this, [this] {
        m_pages->goToPage(
            std::min(m_pages->pageCount() - 1, m_pages->currentPage() + m_pages->pagesPerRow()));
    });
    connect(last, &QAction::triggered, this,
            [this] { m_pages->goToPage(m_pages->pageCount() - 1); });
    // The spin box counts from 1 and the view from 0; the check skips a page the view is already
    // on.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != m_pages->currentPage())
            m_pages->goToPage(page - 1);
    });
    connect(m_pages, &PreviewPages::currentPageChanged, this, [this](int page) {
        // The blocker stops setting the value from looping back into goToPage through
        // valueChanged.
        const QSignalBlocker block(m_page);
        m_page->setValue(page + 1);
    });
    connect(m_pages, &PreviewPages::pageCountChanged, this, &PrintPreviewDialog::showPageCount);
    bar->addSeparator();

    m_zoom->setObjectName(QStringLiteral("zoom"));
    // The box is editable so that a percentage can be typed, and NoInsert keeps typed values out
    // of the list, so the indices still match ZoomChoice and Percents.
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItem(tr("Fit Width"));
    m_zoom->addItem(tr("Whole Page"));
    for (int percent : Percents)
        m_zoom->addItem(QStringLiteral("%1 %").arg(percent));
    m_zoom->setMinimumContentsLength(10);
    bar->addWidget(m_zoom);
    // activated fires only on a user's choice, not on setCurrentIndex from showZoom, so showing a
    // zoom does not apply it again.
    connect(m_zoom, &QComboBox::activated, this, &PrintPreviewDialog::zoomChosen);
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // A typed percentage, with or without its sign.
        QString text = m_zoom->currentText();
        text.remove(QLatin1Char('%'));
        bool ok = false;
        // For example, "150 %" becomes "150 ", which trims to 150 and gives a zoom of 1.5; text
        // that does not parse, or is not positive, leaves the zoom unchanged.
        const double percent = text.trimmed().toDouble(&ok);
        if (ok && percent > 0)
            m_pages->setZoom(percent / 100.0);
        // This runs either way, so a rejected entry is replaced by the current zoom or fit.
        showZoom(m_pages->zoom());
    });
    connect(m_pages, &PreviewPages::zoomChanged, this, &PrintPreviewDialog::showZoom);

    m_perRow->setObjectName(QStringLiteral("pagesPerRow"));
    for (int n : {1, 2, 3, 4, 6})
        m_perRow->addItem(n == 1 ? tr("One Page") : tr("%1 Pages").arg(n), n);
    bar->addWidget(m_perRow);
    connect(m_perRow, &QComboBox::currentIndexChanged, this,
            [this] { m_pages->setPagesPerRow(m_perRow->currentData().toInt()); });
    bar->addSeparator();
    QAction *close = toolAction(bar, "closePreview", tr("&Close"), "window-close");
    connect(close, &QAction::triggered, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pages, 1);

    const QRect screen =
        (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // The dialog takes 85 % of the available area of the parent's screen, or of the primary screen
    // when there is no parent.
    resize(screen.size() * 0.85);
    // setCurrentIndex does not emit activated, so this only shows Whole Page and does not call
    // zoomChosen.
    m_zoom->setCurrentIndex(WholePage);
    // Sets the range and label for the pages the view already has; later changes arrive through
    // pageCountChanged.
    showPageCount(m_pages->pageCount());
    m_pages->setFocus();
}

void PrintPreviewDialog::showPageCount(int count)
{
    // The range's top is at least 1 so that it stays valid with no pages, while the label still
    // shows the real count, as in " of 0 ".
    m_page->setRange(1, std::max(1, count));
    m_count->setText(tr(" of %1 ").arg(count));
}

void PrintPreviewDialog::showZoom(qreal zoom)
{
    // A fit mode shows its own entry whatever zoom it works out; otherwise the percentage is
    // rounded, so a zoom of 0.333 shows "33 %".
    if (m_pages->fit() == PreviewPages::Fit::Width)
        m_zoom->setCurrentIndex(FitWidth);
    else if (m_pages->fit() == PreviewPages::Fit::WholePage)
        m_zoom->setCurrentIndex(WholePage);
    else
        m_zoom->setEditText(QStringLiteral("%1 %").arg(qRound(zoom * 100)));
}

void PrintPreviewDialog::zoomChosen(int index)
{
    // Indexes 0 and 1 choose a fit, and from FirstPercent on the matching Percents entry applies,
    // so index 2 gives 500 %, a zoom of 5.0.
    if (index == FitWidth)
        m_pages->setFit(PreviewPages::Fit::Width);
    else if (index == WholePage)
        m_pages->setFit(PreviewPages::Fit::WholePage);
    else if (index >= FirstPercent)
        m_pages->setZoom(Percents[index - FirstPercent] / 100.0);
}

// The dialog edits a copy of the link's settings, and a cancel changes nothing; setPrinterPage
// signals only when the result differs.
void PrintPreviewDialog::pageSetup()
{
    PrinterPageDialog dialog(m_link->printerPage(), this);
    if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
        return;
    m_link->setPrinterPage(dialog.page());
    m_pages->setGrayShading(m_link->printerPage().grayShading);
}

} // namespace printing
