// The ribbon as the user meets it: laid-out groups, narrowing and widening, lists, boxes and
// galleries, customization, key tips, minimizing, and the status bar.

#include "ribbon/Bar.h"
#include "ribbon/BarEditItem.h"
#include "ribbon/BarItem.h"
#include "ribbon/BarManager.h"
#include "ribbon/BarSubItem.h"
#include "ribbon/KeyTipController.h"
#include "ribbon/KeyboardStatePanel.h"
#include "ribbon/Ribbon.h"
#include "ribbon/RibbonColorGalleryItem.h"
#include "ribbon/RibbonCustomizeDialog.h"
#include "ribbon/RibbonDesignLoader.h"
#include "ribbon/RibbonGroupWidget.h"
#include "ribbon/RibbonPage.h"
#include "ribbon/RibbonStatusBar.h"
#include "ribbon/RibbonTab.h"
#include "ribbon/SkinController.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The main window's design in a window, every command class built as an enabled action that
// counts its runs, and every handler counting its calls.
struct Window
{
    // Parent of the ribbon and the status bar, which are deleted along with it.
    QWidget window;
    BarManager manager;
    // Member initializers run in declaration order, so window and manager exist before this line.
    Ribbon *ribbon = new Ribbon(&manager, &window);
    RibbonStatusBar *statusBar = new RibbonStatusBar(&window);
    // Counts runs under the command object's name for actions and under the handler's name for
    // handlers.
    QHash<QString, int> runs;

    // At the default width of 1920 every ZalozkaDomu group shows at stage 0, as the layout tests
    // expect.
    explicit Window(int width = 1920)
    {
        // The ribbon sits at the top and the status bar at the bottom, with a stretch between;
        // zero margins and spacing make the window's width the ribbon's.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(ribbon);
        layout->addStretch(1);
        layout->addWidget(statusBar);
        const auto factory = [this](const QString &commandClass, const QString &name,
                                    QObject *parent) {
            // Every class gets an enabled action captioned by captionFromClass, unlike
            // LoadedDesign, where most classes come back null.
            auto *action = new QAction(RibbonDesignLoader::captionFromClass(commandClass), parent);
            // Classes whose names begin with Toggle become checkable.
            action->setCheckable(commandClass.startsWith(QLatin1String("Toggle")));
            // What the highlight command tells its gallery.
            if (commandClass == QLatin1String("TextHighlight"))
                action->setProperty("automaticCaption", QStringLiteral("No Color"));
            // The connection has no context object, so it lasts as long as the action and counts
            // every trigger under its object name.
            QObject::connect(action, &QAction::triggered, [this, name] { ++runs[name]; });
            return action;
        };
        // Every handler name resolves here, so this load never fails on a handler.
        const auto handlers = [this](const QString &name) -> RibbonDesignLoader::Handler {
            return [this, name] { ++runs[name]; };
        };
        // The status bar is handed to the loader as well.
        RibbonDesignLoader(factory, handlers)
            .load(RibbonDesignLoader::read(QStringLiteral(MARLIX_DESIGN_FILE)), ribbon, statusBar);
        // A load leaves the first tab active; these tests start on ZalozkaDomu.
        ribbon->tab(QStringLiteral("ZalozkaDomu"))->setActive(true);
        window.resize(width, 400);
        window.show();
        // If the window is never exposed, QVERIFY fails the test and returns from the constructor.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void setWidth(int width)
    {
        // The height stays at 400, and processEvents lets the relayout run before callers measure
        // anything.
        window.resize(width, 400);
        QCoreApplication::processEvents();
    }
    void activate(const char *tab) { ribbon->tab(QLatin1String(tab))->setActive(true); }
    BarItem *item(const char *name) const { return manager.item(QLatin1String(name)); }
    RibbonGroupWidget *group(const char *name) const
    {
        return ribbon->groupWidget(QLatin1String(name));
    }
    // Maps the item's widget into group coordinates so items inside nested frames compare on one
    // axis; an item with no widget gives an invalid QRect.
    QRect geometryOf(const char *groupName, const char *itemName) const
    {
        RibbonGroupWidget *g = group(groupName);
        QWidget *w = g->widgetFor(QLatin1String(itemName));
        return w ? QRect(w->mapTo(g, QPoint(0, 0)), w->size()) : QRect();
    }
};

} // namespace

class TestRibbonWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fontAndParagraphGroupsShowTwoRows();
    void cellAlignmentGroupIsAThreeByThreeGrid();
    void narrowingReducesAndCollapsesGroupsAndWideningRestores();
    void everyPictureSlotHoldsAPicture();
    void subMenusOpenTheirLists();
    void fontBoxesAndColourGalleries();
    void customizationPlacesAnItemOfNoGroup();
    void keyTipsReachAnItem();
    void minimizedRibbonShowsPagesAsPopups();
    void hidingTheActiveTabGoesBack();
    void statusBarPanels();
    void screenshots();
};

// Applies the skin once, before any test builds a window.
void TestRibbonWidgets::initTestCase()
{
    SkinController().apply(qApp);
}

void TestRibbonWidgets::fontAndParagraphGroupsShowTwoRows()
{
    Window w;
    // Stage 0 means the group is shown without any reduction.
    QCOMPARE(w.group("ZalozkaDomuPismo")->stage(), 0);
    const QRect name = w.geometryOf("ZalozkaDomuPismo", "bePismo");
    const QRect size = w.geometryOf("ZalozkaDomuPismo", "beVelikostPisma");
    const QRect shrink = w.geometryOf("ZalozkaDomuPismo", "bDomuZmensitPismo");
    const QRect bold = w.geometryOf("ZalozkaDomuPismo", "bDomuTucne");
    const QRect colour = w.geometryOf("ZalozkaDomuPismo", "bDomuBarvaPisma");
    const QRect dialog = w.geometryOf("ZalozkaDomuPismo", "bDomuPismoDialog");
    // Row one: the boxes, grow and shrink side by side; row two below, from the same left edge.
    QCOMPARE(size.center().y(), name.center().y());
    QCOMPARE(shrink.center().y(), name.center().y());
    // The size box starts at or after the font box's right edge, and shrink lies strictly right of
    // size, so row one runs left to right.
    QVERIFY(size.left() >= name.right() && shrink.left() > size.right());
    // Bold is on row two: its top is at or below the font box's bottom.
    QVERIFY(bold.top() >= name.bottom());
    QCOMPARE(colour.center().y(), bold.center().y());
    // Row two starts within 90 pixels of row one's left edge.
    QVERIFY(qAbs(bold.left() - w.geometryOf("ZalozkaDomuPismo", "bePismo").left()) < 90);
    // The large dialog button stands in its own column to the right, over the full height.
    QVERIFY(dialog.left() > qMax(shrink.right(), colour.right()));
    // Taller than two small rows together.
    QVERIFY(dialog.height() > 2 * bold.height());
    // Both sides subtract from name.width(), so this reduces to the combo box inside bePismo being
    // 229 wide, the width the link gives.
    QCOMPARE(
        name.width() -
            (w.group("ZalozkaDomuPismo")->widgetFor("bePismo")->findChild<QComboBox *>()->width()),
        name.width() - 229);

    const QRect bullets = w.geometryOf("ZalozkaDomuOdstavec", "bDomuOdrazky");
    const QRect whitespace = w.geometryOf("ZalozkaDomuOdstavec", "bDomuNestisknuteZnaky");
    const QRect left = w.geometryOf("ZalozkaDomuOdstavec", "bDomuVlevo");
    const QRect textCase = w.geometryOf("ZalozkaDomuOdstavec", "bDomuPrevodVelikosti");
    QCOMPARE(whitespace.center().y(), bullets.center().y());
    QCOMPARE(textCase.center().y(), left.center().y());
    QVERIFY(left.top() >= bullets.bottom());
    // In the paragraph group, row two starts at the same x as row one.
    QCOMPARE(left.left(), bullets.left());
    // Icons only: the design's view levels leave out small text.
    QCOMPARE(qobject_cast<QToolButton *>(w.group("ZalozkaDomuOdstavec")->widgetFor("bDomuVlevo"))
                 ->toolButtonStyle(),
             Qt::ToolButtonIconOnly);
    // A button group start joins the following buttons in a frame of their own.
    QVERIFY(w.group("ZalozkaDomuPismo")->widgetFor("bDomuDolniIndex")->parentWidget() !=
            w.group("ZalozkaDomuPismo")->widgetFor("bDomuPreskrtnute")->parentWidget());
    // bDomuDolniIndex starts a button group, so it shares its frame with bDomuHorniIndex and not
    // with bDomuPreskrtnute.
    QCOMPARE(w.group("ZalozkaDomuPismo")->widgetFor("bDomuHorniIndex")->parentWidget(),
             w.group("ZalozkaDomuPismo")->widgetFor("bDomuDolniIndex")->parentWidget());
}

void TestRibbonWidgets::cellAlignmentGroupIsAThreeByThreeGrid()
{
    Window w;
    w.activate("ZalozkaRozlozeniTabulky");
    // Lets the newly active page lay out before geometry is read.
    QCoreApplication::processEvents();
    const Bar *bar = w.manager.bar(QStringLiteral("ZalozkaRozlozeniTabulkyZarovnani"));
    QList<int> xs;
    QList<int> ys;
    for (const BarItemLink &link : bar->links()) {
        const QRect r =
            w.geometryOf("ZalozkaRozlozeniTabulkyZarovnani", qPrintable(link.item->name()));
        // Fails if any link has no widget in the group.
        QVERIFY(r.isValid());
        xs << r.left();
        ys << r.top();
    }
    // Worked example: for i = 5, x is checked against xs[3], the top of its column, and y against
    // ys[2], the same row in column one.
    for (int i = 0; i < 9; ++i) {
        // Filled from the top, column by column.
        QCOMPARE(xs.at(i), xs.at(i / 3 * 3));
        QCOMPARE(ys.at(i), ys.at(i % 3));
    }
    // Columns run left to right and rows run top to bottom.
    QVERIFY(xs.at(0) < xs.at(3) && xs.at(3) < xs.at(6));
    QVERIFY(ys.at(0) < ys.at(1) && ys.at(1) < ys.at(2));
}

void TestRibbonWidgets::narrowingReducesAndCollapsesGroupsAndWideningRestores()
{
    Window w;
    RibbonPage *home = w.ribbon->page(w.ribbon->tab(QStringLiteral("ZalozkaDomu")));
    // The stage of each group in page order, or -1 for a collapsed group.
    const auto stages = [home] {
        QList<int> result;
        for (RibbonGroupWidget *group : home->groups())
            result << (group->isCollapsed() ? -1 : group->stage());
        return result;
    };
    // The right-most group edge, checked against the page width so nothing runs past the page.
    const auto contentRight = [home] {
        int right = 0;
        for (RibbonGroupWidget *group : home->groups())
            right = qMax(right, group->geometry().right());
        return right;
    };
    QCOMPARE(stages(), QList<int>({0, 0, 0, 0, 0}));

    // At 800 at least one group must leave stage 0.
    w.setWidth(800);
    QList<int> narrow = stages();
    QVERIFY(narrow != QList<int>({0, 0, 0, 0, 0}));
    QVERIFY(contentRight() < home->width());

    // At 330 at least one group collapses into a single button.
    w.setWidth(330);
    QVERIFY(stages().contains(-1));
    QVERIFY(contentRight() < home->width());
    RibbonGroupWidget *collapsed = nullptr;
    // Keeps the last collapsed group found.
    for (RibbonGroupWidget *group : home->groups()) {
        if (group->isCollapsed())
            collapsed = group;
    }
    QVERIFY(collapsed->collapsedButton());
    // A collapsed group shows no widget for its items on the page.
    QCOMPARE(collapsed->widgetFor(collapsed->bar()->links().first().item->name()), nullptr);
    collapsed->collapsedButton()->click();
    QVERIFY(collapsed->popup() && collapsed->popup()->isVisible());
    // The pop-up shows the whole group, and running an item closes it.
    auto *whole = collapsed->popup()->findChild<RibbonGroupWidget *>();
    // The pop-up's copy of the group is at stage 0, even though the page is narrow.
    QCOMPARE(whole->stage(), 0);
    // Takes the widget of the last pair in itemWidgets(), which must be a QToolButton.
    auto *first = qobject_cast<QToolButton *>(whole->itemWidgets().last().second);
    QVERIFY(first);
    first->click();
    // QTRY_VERIFY polls, since the pop-up may close through queued events; a pop-up that is gone
    // passes too.
    QTRY_VERIFY(!collapsed->popup() || !collapsed->popup()->isVisible());

    // Widening again brings every group back to stage 0.
    w.setWidth(1920);
    QCOMPARE(stages(), QList<int>({0, 0, 0, 0, 0}));
}

void TestRibbonWidgets::everyPictureSlotHoldsAPicture()
{
    Window w;
    for (RibbonTab *tab : w.ribbon->tabs()) {
        for (RibbonGroupWidget *group : w.ribbon->page(tab)->groups()) {
            // Only tool buttons are checked; boxes and other widgets are skipped.
            for (const auto &[item, widget] : group->itemWidgets()) {
                if (auto *button = qobject_cast<QToolButton *>(widget))
                    QVERIFY2(!button->icon().pixmap(16, 16).isNull(), qPrintable(item->name()));
            }
        }
    }
    // A hot-only picture shows faded at rest and in full under the pointer.
    const QIcon find = w.item("bDomuUpravyHledat")->action()->icon();
    // The Normal and Active modes must render different images for this icon.
    QVERIFY(find.pixmap(32, QIcon::Normal).toImage() != find.pixmap(32, QIcon::Active).toImage());
}

void TestRibbonWidgets::subMenusOpenTheirLists()
{
    Window w;
    w.activate("ZalozkaRozlozeniStranky");
    QCoreApplication::processEvents();
    auto *breaks =
        qobject_cast<QToolButton *>(w.group("ZalozkaRozlozeniStrankyVzhledStranky")
                                        ->widgetFor("bRozlozeniStrankyVzhledStrankyKonce"));
    QMenu *list = breaks->menu();
    QVERIFY(list);
    // Emitting aboutToShow by hand fills the menu as opening it would, without showing it.
    emit list->aboutToShow();
    QStringList entries;
    for (QAction *action : list->actions())
        entries << action->objectName();
    QCOMPARE(entries, QStringList({"bRozlozeniStrankyKonecStranky",
                                   "bRozlozeniStrankyVzhledStrankyKonecOdstavec",
                                   "bRozlozeniStrankyVzhledStrankyKonecDalsiStranka",
                                   "bRozlozeniStrankyVzhledStrankyKonecSudaStranka",
                                   "bRozlozeniStrankyVzhledStrankyKonecLichaStranka"}));
    // Large entries show large pictures.
    QCOMPARE(list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list), 32);
    // The second entry runs its command once, and the count is kept under the command's name, not
    // the item's.
    list->actions().at(1)->trigger();
    QCOMPARE(w.runs.value(QStringLiteral("acRozlozeniStrankyVzhledStrankyKonecOdstavec")), 1);

    w.activate("ZalozkaDomu");
    QCoreApplication::processEvents();
    QMenu *spacing =
        qobject_cast<QToolButton *>(w.group("ZalozkaDomuOdstavec")->widgetFor("bSouborRadkovani"))
            ->menu();
    emit spacing->aboutToShow();
    // Line spacing holds four entries with icons smaller than 32 pixels, and its first entry has
    // no icon.
    QCOMPARE(spacing->actions().size(), 4);
    QVERIFY(spacing->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, spacing) < 32);
    QVERIFY(spacing->actions().at(0)->icon().isNull());
}

void TestRibbonWidgets::fontBoxesAndColourGalleries()
{
    Window w;
    RibbonGroupWidget *font = w.group("ZalozkaDomuPismo");
    QWidget *nameItem = font->widgetFor("bePismo");
    // The box widget holds a label as well as the editable font combo box.
    QCOMPARE(nameItem->findChild<QLabel *>()->text(), QStringLiteral("Change Font Name"));
    auto *names = nameItem->findChild<QFontComboBox *>();
    QVERIFY(names && names->isEditable() && names->count() > 0);

    auto *sizes = font->widgetFor("beVelikostPisma")->findChild<QComboBox *>();
    // Sixteen sizes, with 36 at index 13.
    QCOMPARE(sizes->count(), 16);
    QCOMPARE(sizes->itemText(13), QStringLiteral("36"));
    QAction *sizeCommand = w.item("beVelikostPisma")->command();
    sizes->setFocus();
    sizes->lineEdit()->clear();
    // The typed text followed by Return runs the size command once.
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("13"));
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    // The typed text goes to the command as typed: the command judges it.
    QCOMPARE(sizeCommand->property("value").toString(), QStringLiteral("13"));
    QCOMPARE(w.runs.value(QStringLiteral("acDomuPismoVelikostPisma")), 1);
    // Picking index 2 from the list stores the number 10.0.
    sizes->activated(2);
    QCOMPARE(sizeCommand->property("value").toDouble(), 10.0);

    auto *gallery = qobject_cast<RibbonColorGalleryItem *>(w.item("bDomuBarvaPisma"));
    auto *button = qobject_cast<QToolButton *>(font->widgetFor("bDomuBarvaPisma"));
    QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
    // choose() puts the colour into the command's value and runs it: the first of two runs.
    gallery->choose(QColor(Qt::blue));
    QCOMPARE(gallery->command()->property("value").value<QColor>(), QColor(Qt::blue));
    // With value cleared, clicking the button's main part applies the last chosen colour again:
    // blue comes back and the run count reaches 2.
    gallery->command()->setProperty("value", QVariant());
    button->click();
    QCOMPARE(gallery->command()->property("value").value<QColor>(), QColor(Qt::blue));
    QCOMPARE(w.runs.value(QStringLiteral("acDomuPismoBarvaPisma")), 2);
    // The palette's first entry is automatic, or no colour for highlighting.
    QCOMPARE(button->menu()->findChild<QPushButton *>(QStringLiteral("automatic"))->text(),
             QStringLiteral("Automatic"));
    auto *highlight = qobject_cast<QToolButton *>(font->widgetFor("bDomuBarvaPismaPozadi"));
    // The highlight gallery's automatic entry reads "No Color", the automaticCaption the factory
    // set for TextHighlight.
    QPushButton *none = highlight->menu()->findChild<QPushButton *>(QStringLiteral("automatic"));
    QCOMPARE(none->text(), QStringLiteral("No Color"));
    // Choosing it leaves an invalid QColor in value.
    none->click();
    QVERIFY(
        !w.item("bDomuBarvaPismaPozadi")->command()->property("value").value<QColor>().isValid());
}

void TestRibbonWidgets::customizationPlacesAnItemOfNoGroup()
{
    Window w;
    RibbonCustomizeDialog dialog(w.ribbon);
    QListWidget *items = dialog.itemList();
    const QList<QListWidgetItem *> found =
        items->findItems(QStringLiteral("Vložit"), Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    items->setCurrentItem(found.first());
    QTreeWidget *tree = dialog.layoutTree();
    // Top-level index 1 is the second tab, Domů, following the ribbon's order.
    QTreeWidgetItem *home = tree->topLevelItem(1);
    QCOMPARE(home->text(0), QStringLiteral("Domů"));
    QTreeWidgetItem *clipboard = home->child(0);
    QCOMPARE(clipboard->text(0), QStringLiteral("Schránka"));
    tree->setCurrentItem(clipboard);
    // add places the selected list item into the selected tree group, which then has four
    // children.
    dialog.findChild<QPushButton *>(QStringLiteral("add"))->click();
    QCOMPARE(clipboard->childCount(), 4);
    // Rename and reorder a tab on the way.
    tree->topLevelItem(10)->setText(0, QStringLiteral("Help"));
    tree->setCurrentItem(tree->topLevelItem(10));
    // up moves it one place, to index 9.
    dialog.findChild<QPushButton *>(QStringLiteral("up"))->click();
    // apply() writes the tree back to the ribbon: tab order, captions and group contents.
    dialog.apply();

    // Renaming changes only the caption; the tab's name stays the same.
    QCOMPARE(w.ribbon->tabs().at(9)->name(), QStringLiteral("ZalozkaNapoveda"));
    QCOMPARE(w.ribbon->tabs().at(9)->caption(), QStringLiteral("Help"));
    // bVlozit was in no group after the load and now has a place.
    QVERIFY(w.manager.isInGroup(w.item("bVlozit")));
    w.activate("ZalozkaDomu");
    QCoreApplication::processEvents();
    auto *paste = qobject_cast<QToolButton *>(w.group("ZalozkaDomuSchranka")->widgetFor("bVlozit"));
    QVERIFY(paste && paste->isVisible());
    emit paste->menu()->aboutToShow();
    QCOMPARE(paste->menu()->actions().size(), 1);
    paste->menu()->actions().first()->trigger();
    // The single entry runs the handler of bDomuSchrankaVLozitProstyText once.
    QCOMPARE(w.runs.value(QStringLiteral("bDomuSchrankaVLozitProstyTextClick")), 1);
    // The links the group had keep their settings.
    QCOMPARE(w.manager.bar(QStringLiteral("ZalozkaDomuPismo"))->links().at(0).width, 229);
}

void TestRibbonWidgets::keyTipsReachAnItem()
{
    Window w;
    KeyTipController *tips = w.ribbon->keyTips();
    QTest::keyClick(&w.window, Qt::Key_Alt);
    // Alt starts key tips at the tab level.
    QCOMPARE(tips->level(), KeyTipController::Level::Tabs);
    const QStringList tabTips = tips->tips();
    QCOMPARE(tabTips.size(), 11);
    // Eleven tips, all different, one per tab.
    QCOMPARE(QSet<QString>(tabTips.begin(), tabTips.end()).size(), 11);
    // Typing the third tab's tip activates ZalozkaVlozit and moves down to the item level.
    QTest::keyClicks(&w.window, tabTips.at(2));
    QCOMPARE(w.ribbon->activeTab()->name(), QStringLiteral("ZalozkaVlozit"));
    QCOMPARE(tips->level(), KeyTipController::Level::Items);
    const QString date = tips->tipFor(w.group("ZalozkaVlozitText")->widgetFor("bVlozitDatum"));
    QVERIFY(!date.isEmpty());
    // Typing an item's tip runs its handler once and turns key tips off.
    QTest::keyClicks(&w.window, date);
    QCOMPARE(w.runs.value(QStringLiteral("bVlozitDatumClick")), 1);
    QCOMPARE(tips->level(), KeyTipController::Level::Off);

    // Esc steps back to the tabs, and again ends.
    QTest::keyClick(&w.window, Qt::Key_Alt);
    // Opens the second tab's item level, so the Esc that follows has a level to step back from.
    QTest::keyClicks(&w.window, tabTips.at(1));
    QTest::keyClick(&w.window, Qt::Key_Escape);
    QCOMPARE(tips->level(), KeyTipController::Level::Tabs);
    QTest::keyClick(&w.window, Qt::Key_Escape);
    QCOMPARE(tips->level(), KeyTipController::Level::Off);

    const QStringList assigned =
        KeyTipController::assign({"Domů", "Dokument", "Datum", "", "Dokument"});
    // No tip may be a prefix of another, so typing one tip never also completes a different one.
    for (qsizetype i = 0; i < assigned.size(); ++i) {
        for (qsizetype j = 0; j < assigned.size(); ++j)
            QVERIFY(i == j || !assigned.at(j).startsWith(assigned.at(i)));
    }
    // Domů gets the single letter D.
    QCOMPARE(assigned.first(), QStringLiteral("D"));
}

void TestRibbonWidgets::minimizedRibbonShowsPagesAsPopups()
{
    Window w;
    // The menu is parented to the window and deleted by hand at the end.
    QMenu *menu = w.ribbon->createContextMenu(&w.window);
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << action->objectName();
    // The entries are minimize, then customize, by objectName.
    QCOMPARE(entries, QStringList({"minimize", "customize"}));
    const int fullHeight = w.ribbon->height();
    menu->actions().first()->trigger();
    QVERIFY(w.ribbon->isMinimized());
    QCoreApplication::processEvents();
    // The height shrinks once relayout runs; polled.
    QTRY_VERIFY(w.ribbon->height() < fullHeight);

    QTabBar *bar = w.ribbon->tabBar();
    // Clicking the third tab while minimized activates it and opens its page in a pop-up.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(w.ribbon->activeTab()->name(), QStringLiteral("ZalozkaVlozit"));
    QVERIFY(w.ribbon->pagePopup() && w.ribbon->pagePopup()->isVisible());
    QVERIFY(
        w.ribbon->pagePopup()->findChild<RibbonGroupWidget *>(QStringLiteral("ZalozkaVlozitText")));
    // Running an item from the pop-up closes it and counts one handler call.
    w.item("bVlozitCas")->action()->trigger();
    QTRY_VERIFY(!w.ribbon->pagePopup() || !w.ribbon->pagePopup()->isVisible());
    QCOMPARE(w.runs.value(QStringLiteral("bVlozitCasClick")), 1);

    w.ribbon->setMinimized(false);
    QCoreApplication::processEvents();
    // Restoring brings back the height measured before minimizing.
    QTRY_COMPARE(w.ribbon->height(), fullHeight);
    QVERIFY(w.group("ZalozkaVlozitText")->isVisible());
    delete menu;
}

void TestRibbonWidgets::hidingTheActiveTabGoesBack()
{
    Window w;
    // The tab active before the hidden one comes back (the File tab here).
    RibbonTab *home = w.ribbon->tab(QStringLiteral("ZalozkaDomu"));
    // Hiding the tab also hides its entry in the tab bar, at index 1.
    home->setVisible(false);
    QCOMPARE(w.ribbon->activeTab()->name(), QStringLiteral("ZalozkaSoubor"));
    QVERIFY(!w.ribbon->tabBar()->isTabVisible(1));
    // With that one hidden too, the next visible tab.
    RibbonTab *help = w.ribbon->tab(QStringLiteral("ZalozkaNapoveda"));
    // With help active and the tab before it hidden too, hiding help picks the nearest visible tab
    // to its left: index 8, ZalozkaNavrhTabulky.
    help->setActive(true);
    w.ribbon->tab(QStringLiteral("ZalozkaSoubor"))->setVisible(false);
    w.ribbon->tab(QStringLiteral("ZalozkaRozlozeniTabulky"))->setVisible(false);
    help->setVisible(false);
    QCOMPARE(w.ribbon->activeTab()->name(), QStringLiteral("ZalozkaNavrhTabulky"));
    // Making a hidden tab active shows it.
    home->setActive(true);
    QVERIFY(home->isVisible() && w.ribbon->tabBar()->isTabVisible(1));
    // The tab bar's current index goes back to 1.
    QCOMPARE(w.ribbon->tabBar()->currentIndex(), 1);
}

void TestRibbonWidgets::statusBarPanels()
{
    Window w;
    RibbonStatusBar *bar = w.statusBar;
    // Six panels, at a bar height of 33.
    QCOMPARE(bar->panelCount(), 6);
    QCOMPARE(bar->height(), 33);
    auto *text = qobject_cast<QLabel *>(bar->panel(0));
    QVERIFY(text && text->text().isEmpty());
    // Panel 0 is a 100-wide label with red text and, as yet, no text.
    QCOMPARE(text->width(), 100);
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(bar->panel(2)->width(), 50);
    // Panel 2 is 50 wide and laid out right to left.
    QCOMPARE(bar->panel(2)->layoutDirection(), Qt::RightToLeft);
    // A panel given no width gets defaultPanelWidth.
    QCOMPARE(bar->panel(3)->width(), RibbonStatusBar::defaultPanelWidth);
    // The stretching panel takes what the others leave.
    QVERIFY(bar->panel(1)->width() > 1000);
    // At 600 the fixed panel keeps its 100 and the stretching one keeps at least 50.
    w.setWidth(600);
    QCOMPARE(bar->panel(0)->width(), 100);
    QVERIFY(bar->panel(1)->width() >= 50);

    KeyboardStatePanel *keys = bar->keyboardStatePanel();
    // The keyboard panel is the last one, at index 5.
    QCOMPARE(keys, bar->panel(5));
    QCOMPARE(keys->caption(QStringLiteral("CapsLock")), QStringLiteral("CAPS"));
    QCOMPARE(keys->caption(QStringLiteral("NumLock")), QStringLiteral("NUM"));
    QCOMPARE(keys->caption(QStringLiteral("ScrollLock")), QStringLiteral("SCRL"));
    QCOMPARE(keys->caption(QStringLiteral("Insert")), QStringLiteral("INS"));
    // Overwrite mode swaps INS for OVR, and switching it off swaps back.
    keys->setOverwriteMode(true);
    QCOMPARE(keys->caption(QStringLiteral("Insert")), QStringLiteral("OVR"));
    keys->setOverwriteMode(false);
    QCOMPARE(keys->caption(QStringLiteral("Insert")), QStringLiteral("INS"));

    // Off an X server the lock keys are tracked from the key presses: one press, one change.
    const bool capsBefore = keys->isActive(QStringLiteral("CapsLock"));
    // Each CapsLock press flips the state, and the panel's label enabled flag follows it.
    QTest::keyClick(&w.window, Qt::Key_CapsLock);
    QCOMPARE(keys->isActive(QStringLiteral("CapsLock")), !capsBefore);
    QCOMPARE(keys->findChild<QLabel *>(QStringLiteral("CapsLock"))->isEnabled(), !capsBefore);
    QTest::keyClick(&w.window, Qt::Key_CapsLock);
    // A second press restores the starting state, so the test leaves it as it found it.
    QCOMPARE(keys->isActive(QStringLiteral("CapsLock")), capsBefore);
}

void TestRibbonWidgets::screenshots()
{
    // Skipped unless the environment variable names a folder; this test only saves pictures and
    // checks no layout.
    const QString folder = qEnvironmentVariable("MARLIX_RIBBON_SHOTS");
    if (folder.isEmpty())
        QSKIP("MARLIX_RIBBON_SHOTS names no folder for the pictures");
    // mkpath creates nested folders and succeeds when the folder already exists.
    QDir().mkpath(folder);
    // For each width, one picture per tab, cropped to the ribbon's height.
    for (const int width : {1920, 800}) {
        Window w(width);
        for (const char *tab : {"ZalozkaDomu", "ZalozkaVlozit", "ZalozkaRozlozeniStranky",
                                "ZalozkaRozlozeniTabulky"}) {
            w.activate(tab);
            QCoreApplication::processEvents();
            const QImage shot = w.window.grab(QRect(0, 0, width, w.ribbon->height())).toImage();
            // %1 and %2 take the folder and the tab, then %3 the width, for example
            // ZalozkaDomu-1920.png.
            QVERIFY(shot.save(
                QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(tab)).arg(width)));
        }
        w.activate("ZalozkaDomu");
        w.setWidth(1920);
        // Both width passes write this same file, each at 1920, so the later pass replaces the
        // earlier one.
        w.window.grab().save(QStringLiteral("%1/window-statusbar.png").arg(folder));
    }
    // At 420 some groups collapse, so a collapsed group's pop-up can be saved as well.
    Window w(420);
    w.activate("ZalozkaDomu");
    QCoreApplication::processEvents();
    w.window.grab(QRect(0, 0, 420, w.ribbon->height()))
        .save(folder + QLatin1String("/ZalozkaDomu-420.png"));
    // Only the first collapsed group found is saved, and then the loop stops.
    for (RibbonGroupWidget *group : w.ribbon->page(w.ribbon->activeTab())->groups()) {
        if (group->isCollapsed()) {
            group->showPopup();
            group->popup()->grab().save(folder + QLatin1String("/collapsed-") +
                                        group->objectName() + QLatin1String(".png"));
            break;
        }
    }
}

// Generates main(), which runs the private slots in order; the moc include that follows is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestRibbonWidgets)
#include "tst_widgets.moc"
