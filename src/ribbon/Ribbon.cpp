/*
 * Hosts a tab bar over a stacked widget that holds one page per tab, in the same order as the tab
 * list, and keeps the bar, the stack and the active tab in step. Changes to tabs, groups or bars
 * are gathered by scheduleRebuild into one rebuild on the next event-loop turn, and that rebuild
 * recreates every page. While the code itself moves the bar's current index it sets
 * m_updatingTabBar, so the bar's own signal does not feed back into setActiveTab. When minimized,
 * the stack is hidden; a tab click moves it into a pop-up frame, and it returns to the ribbon when
 * that frame hides or is closed.
 */
#include "ribbon/Ribbon.h"

#include "platform/Localizer.h"
#include "ribbon/BarManager.h"
#include "ribbon/KeyTipController.h"
#include "ribbon/RibbonCustomizeDialog.h"
#include "ribbon/RibbonGroupWidget.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonTab.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

Ribbon::Ribbon(BarManager *barManager, QWidget *parent)
    : QWidget(parent), m_barManager(barManager), m_layout(new QVBoxLayout(this)),
      m_tabBar(new QTabBar(this)), m_pages(new QStackedWidget(this)),
      m_keyTips(new KeyTipController(this))
{
    setObjectName(QStringLiteral("dxRibbon"));
    setProperty("ribbon", true);
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tabBar->setObjectName(QStringLiteral("ribbonTabBar"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);
    m_pages->setObjectName(QStringLiteral("ribbonPages"));
    m_pages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_layout->addWidget(m_tabBar);
    m_layout->addWidget(m_pages);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // m_updatingTabBar is set while updateTabBar or showPage move the current index
        // themselves. Index -1 comes when the bar has no current tab.
        if (m_updatingTabBar || index < 0)
            return;
        setActiveTab(m_tabs.value(index));
    });
    // Only a minimized ribbon reacts here. Clicking the tab that is already active still opens its
    // pop-up, because setActiveTab returning early does not skip showPagePopup.
    connect(m_tabBar, &QTabBar::tabBarClicked, this, [this](int index) {
        if (m_minimized && index >= 0) {
            setActiveTab(m_tabs.value(index));
            showPagePopup();
        }
    });
    connect(m_barManager, &BarManager::barsChanged, this, &Ribbon::scheduleRebuild);
}

Ribbon::~Ribbon() = default;

RibbonTab *Ribbon::addTab(const QString &name, const QString &caption)
{
    // The ribbon is the tab's parent, so the tab goes with the ribbon unless setTabOrder deletes
    // it sooner.
    auto *tab = new RibbonTab(name, caption, this);
    m_tabs << tab;
    connect(tab, &RibbonTab::changed, this, [this, tab] { tabChanged(tab); });
    connect(tab, &RibbonTab::groupsChanged, this, &Ribbon::scheduleRebuild);
    // The first tab added becomes active; later additions leave the active tab as it is.
    if (!m_active)
        m_active = tab;
    scheduleRebuild();
    return tab;
}

RibbonTab *Ribbon::tab(const QString &name) const
{
    const auto found = std::find_if(m_tabs.begin(), m_tabs.end(),
                                    [&name](const RibbonTab *tab) { return tab->name() == name; });
    return found == m_tabs.end() ? nullptr : *found;
}

void Ribbon::removeTab(RibbonTab *tab)
{
    // Removal is a new order without the tab, so setTabOrder does the deletion, picks a new active
    // tab and rebuilds.
    QList<RibbonTab *> rest = m_tabs;
    rest.removeOne(tab);
    setTabOrder(rest);
}

void Ribbon::setTabOrder(const QList<RibbonTab *> &tabs)
{
    // Dropped tabs are deleted with deleteLater, so the deletion waits until control returns to
    // the event loop. The active one is forgotten first so that a new one is chosen below.
    for (RibbonTab *tab : m_tabs) {
        if (!tabs.contains(tab)) {
            if (tab == m_active)
                m_active = nullptr;
            tab->deleteLater();
        }
    }
    m_tabs = tabs;
    // With no active tab left, the first visible tab in the new order becomes active; if none is
    // visible, none is active.
    if (!m_active) {
        const auto visible = std::find_if(m_tabs.begin(), m_tabs.end(),
                                          [](const RibbonTab *tab) { return tab->isVisible(); });
        m_active = visible == m_tabs.end() ? nullptr : *visible;
    }
    rebuild();
    // Emitted on every call, even when the active tab did not change.
    emit activeTabChanged(m_active);
}

QString Ribbon::unusedTabName(const QString &stem) const
{
    // Numbering starts at 1 and the bare stem is never returned: with "Tab1" and "Tab2" present,
    // stem "Tab" gives "Tab3"; with only "Tab2", it gives "Tab1".
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!tab(name))
            return name;
    }
}

RibbonTab *Ribbon::successorOf(RibbonTab *tab) const
{
    // A tab not in the list gives index -1, so the first loop scans from the start and returns the
    // first visible tab.
    const qsizetype index = m_tabs.indexOf(tab);
    for (qsizetype i = index + 1; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i)->isVisible())
            return m_tabs.at(i);
    }
    // Left is searched only when nothing to the right is visible: for tabs A, B (hidden), C, the
    // successor of C is A.
    for (qsizetype i = index - 1; i >= 0; --i) {
        if (m_tabs.at(i)->isVisible())
            return m_tabs.at(i);
    }
    return nullptr;
}

void Ribbon::setActiveTab(RibbonTab *tab)
{
    // A hidden tab is shown even when it is already the active one.
    if (tab && !tab->isVisible())
        tab->setVisible(true);
    if (tab == m_active)
        return;
    // m_previous records the tab being left, and tabChanged goes back to it if the new tab hides.
    m_previous = m_active;
    m_active = tab;
    showPage(int(m_tabs.indexOf(tab)));
    emit activeTabChanged(tab);
}

void Ribbon::tabChanged(RibbonTab *tab)
{
    // Only hiding the active tab changes which tab is active; any other change just refreshes the
    // bar's captions and visibility.
    if (tab == m_active && !tab->isVisible()) {
        // A tab that hides gives way to the one that was active before it
        // (a contextual tab to the tab the user worked in), else its successor.
        m_active = m_previous && m_previous != tab && m_previous->isVisible() ? m_previous.data()
                                                                              : successorOf(tab);
        // After this, a second hide falls to successorOf and does not return to an older tab.
        m_previous = nullptr;
        updateTabBar();
        showPage(int(m_tabs.indexOf(m_active)));
        emit activeTabChanged(m_active);
        return;
    }
    updateTabBar();
}

void Ribbon::updateTabBar()
{
    m_updatingTabBar = true;
    // Buttons are reused by position: extra ones are removed from the end and missing ones
    // appended. Afterwards the bar has one button per tab, hidden ones included, so bar index
    // equals tab index.
    while (m_tabBar->count() > m_tabs.size())
        m_tabBar->removeTab(m_tabBar->count() - 1);
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        RibbonTab *tab = m_tabs.at(i);
        if (i >= m_tabBar->count())
            m_tabBar->addTab(QString());
        // An ampersand in a caption is shown, not taken as a mnemonic.
        m_tabBar->setTabText(int(i), QString(tab->caption()).replace(u'&', QLatin1String("&&")));
        m_tabBar->setTabVisible(int(i), tab->isVisible());
    }
    // Index -1 when no tab is active.
    m_tabBar->setCurrentIndex(int(m_tabs.indexOf(m_active)));
    m_updatingTabBar = false;
}

void Ribbon::showPage(int tabIndex)
{
    m_updatingTabBar = true;
    m_tabBar->setCurrentIndex(tabIndex);
    m_updatingTabBar = false;
    // An index out of range, such as -1 with no active tab or a tab added since the last rebuild,
    // leaves the stack's current page unchanged. The page shown is fitted to the stack's current
    // width.
    if (tabIndex >= 0 && tabIndex < m_pages->count()) {
        m_pages->setCurrentIndex(tabIndex);
        if (auto *page = static_cast<RibbonPage *>(m_pages->currentWidget()))
            page->fit(m_pages->width());
    }
}

void Ribbon::scheduleRebuild()
{
    // Any number of changes before the event loop turns cost one rebuild. A direct rebuild in
    // between clears the flag, so the queued call does nothing.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // With this as the context object, the queued call is dropped if the ribbon is deleted first.
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildPending)
            rebuild();
    });
}

void Ribbon::rebuild()
{
    m_rebuildPending = false;
    // The pop-up is closed first so the stack is back in the ribbon and is not destroyed along
    // with the frame.
    closePagePopup();
    // Every page is deleted and one new RibbonPage is made per tab, in tab order. page(),
    // groupWidget and showPage rely on that matching of indices.
    while (m_pages->count() > 0) {
        QWidget *page = m_pages->widget(0);
        m_pages->removeWidget(page);
        delete page;
    }
    for (RibbonTab *tab : m_tabs)
        m_pages->addWidget(new RibbonPage(tab, m_pages));
    updateTabBar();
    showPage(int(m_tabs.indexOf(m_active)));
    // A stack's size hint covers its largest page, so fixing the height to it gives the ribbon,
    // whose vertical policy is Fixed, a height that fits every tab's page.
    m_pages->setFixedHeight(m_pages->sizeHint().height());
    m_pages->setVisible(!m_minimized);
}

RibbonPage *Ribbon::page(const RibbonTab *tab) const
{
    const qsizetype index = m_tabs.indexOf(tab);
    // The static_cast relies on every widget in the stack being a RibbonPage, as rebuild makes it.
    // A tab not in the ribbon gives nullptr.
    return index < 0 ? nullptr : static_cast<RibbonPage *>(m_pages->widget(int(index)));
}

RibbonGroupWidget *Ribbon::groupWidget(const QString &barName) const
{
    // Pages are searched in tab order, and the first group with that bar name is returned.
    for (int i = 0; i < m_pages->count(); ++i) {
        if (RibbonGroupWidget *group =
                static_cast<RibbonPage *>(m_pages->widget(i))->group(barName))
            return group;
    }
    return nullptr;
}

void Ribbon::setMinimized(bool minimized)
{
    if (minimized == m_minimized)
        return;
    // Either way an open pop-up is closed, which first returns the stack, and then the stack is
    // shown or hidden in place.
    m_minimized = minimized;
    closePagePopup();
    m_pages->setVisible(!minimized);
}

void Ribbon::showPagePopup()
{
    // A pop-up already open is closed first, so only one exists and the stack has a single parent.
    closePagePopup();
    m_pagePopup = new QFrame(this, Qt::Popup);
    m_pagePopup->setObjectName(QStringLiteral("ribbonPagePopup"));
    auto *layout = new QVBoxLayout(m_pagePopup);
    layout->setContentsMargins(0, 0, 0, 0);
    // Reparenting moves the whole stack, every page, out of the ribbon's layout into the frame.
    m_pages->setParent(m_pagePopup);
    layout->addWidget(m_pages);
    m_pages->show();
    // The filter lets eventFilter take the stack back when the frame hides, for example when a
    // click outside closes it.
    m_pagePopup->installEventFilter(this);
    // The frame takes the ribbon's width and the stack's fixed height, and it sits just below the
    // tab bar.
    m_pagePopup->setFixedSize(width(), m_pages->height());
    m_pagePopup->move(mapToGlobal(QPoint(0, m_tabBar->height())));
    // Running an item of the pop-up page closes it, as a menu closes.
    if (RibbonPage *current = static_cast<RibbonPage *>(m_pages->currentWidget())) {
        for (RibbonGroupWidget *group : current->groups())
            connect(group, &RibbonGroupWidget::itemActivated, m_pagePopup, &QWidget::close);
    }
    // The frame deletes itself when closed; m_pagePopup, a QPointer, then reads null.
    m_pagePopup->setAttribute(Qt::WA_DeleteOnClose);
    m_pagePopup->show();
    if (auto *page = static_cast<RibbonPage *>(m_pages->currentWidget()))
        page->fit(width());
}

void Ribbon::takePagesBack()
{
    // Does nothing if the stack is already home, since both the hide event and closePagePopup call
    // this.
    if (m_pages->parent() == this)
        return;
    m_pages->setParent(this);
    // Added at the end of the layout, so the stack sits below the tab bar again.
    m_layout->addWidget(m_pages);
    m_pages->setVisible(!m_minimized);
}

void Ribbon::closePagePopup()
{
    if (!m_pagePopup)
        return;
    // The pages go back before the pop-up goes, so they are not deleted with it.
    takePagesBack();
    delete m_pagePopup;
}

bool Ribbon::eventFilter(QObject *watched, QEvent *event)
{
    // The frame is hidden before WA_DeleteOnClose deletes it, so the stack is out in time.
    if (watched == m_pagePopup && event->type() == QEvent::Hide)
        takePagesBack();
    return QWidget::eventFilter(watched, event);
}

QMenu *Ribbon::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ribbonContextMenu"));
    QAction *minimize = menu->addAction(Localizer::translate(
        QStringLiteral("Ribbon.Minimize"), QStringLiteral("Minimize the Ribbon")));
    minimize->setObjectName(QStringLiteral("minimize"));
    minimize->setCheckable(true);
    // The check mark mirrors the current state, and toggling it calls setMinimized directly.
    minimize->setChecked(m_minimized);
    connect(minimize, &QAction::toggled, this, &Ribbon::setMinimized);
    QAction *customizeAction = menu->addAction(Localizer::translate(
        QStringLiteral("Ribbon.Customize"), QStringLiteral("Customize the Ribbon...")));
    customizeAction->setObjectName(QStringLiteral("customize"));
    // Queued, so the menu finishes closing before the modal dialog starts its own event loop.
    connect(customizeAction, &QAction::triggered, this, &Ribbon::customize, Qt::QueuedConnection);
    return menu;
}

void Ribbon::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu(this);
    // The menu deletes itself once closed; popup does not block.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void Ribbon::customize()
{
    RibbonCustomizeDialog dialog(this, window());
    // The dialog lives on the stack; only an accepted dialog applies its changes, and a rejected
    // one changes nothing.
    if (dialog.exec() == QDialog::Accepted)
        dialog.apply();
}
