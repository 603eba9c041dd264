// The main window's design loaded through RibbonDesignLoader: structure, items, bindings,
// errors, and the design-dump tool's view of the same load.

#include "platform/Exception.h"
#include "platform/ScriptedUiHost.h"
#include "ribbon/Bar.h"
#include "ribbon/BarItem.h"
#include "ribbon/BarManager.h"
#include "ribbon/BarSubItem.h"
#include "ribbon/Ribbon.h"
#include "ribbon/RibbonDesignLoader.h"
#include "ribbon/RibbonTab.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

// Collects each item's name in list order, so a list of items can be compared to a QStringList; an
// empty list gives an empty result.
QStringList names(const QList<BarItem *> &items)
{
    QStringList result;
    for (const BarItem *item : items)
        result << item->name();
    return result;
}

// A design built by the real loader, with commands of two classes built and every handler
// counting its calls.
struct LoadedDesign
{
    // The manager is declared before the ribbon, so it is built before the ribbon that is given
    // its address, and it is destroyed after it.
    BarManager manager;
    Ribbon ribbon{&manager};
    // Counts calls per handler name, one for each call of a closure the handlers lambda handed
    // out; value() reads zero for a name never called.
    QHash<QString, int> handlerCalls;

    // By default this reads the design file named at build time; unknownNamesStopTheLoad passes an
    // edited JSON object instead, to make the load fail.
    explicit LoadedDesign(
        const QJsonObject &design = RibbonDesignLoader::read(QStringLiteral(MARLIX_DESIGN_FILE)))
    {
        // Only ToggleFontBold gets an action here: a checkable one captioned Bold, with a status
        // tip. Every other class yields nullptr, so most items end up bound to a command the
        // loader supplies itself.
        const auto factory = [](const QString &commandClass, const QString &,
                                QObject *parent) -> QAction * {
            if (commandClass == QLatin1String("ToggleFontBold")) {
                auto *bold = new QAction(QStringLiteral("Bold"), parent);
                bold->setStatusTip(QStringLiteral("Make the selected text bold."));
                bold->setCheckable(true);
                return bold;
            }
            return nullptr;
        };
        // Any name starting with Unknown gets an empty Handler, which the handler row of
        // unknownNamesStopTheLoad needs for the load to throw; every other name resolves.
        const auto handlers = [this](const QString &name) -> RibbonDesignLoader::Handler {
            if (name.startsWith(QLatin1String("Unknown")))
                return {};
            // The closure captures this and the name by value and writes handlerCalls, so it must
            // not run after the LoadedDesign is gone.
            return [this, name] { ++handlerCalls[name]; };
        };
        // The tests expect load to throw Exception on an unknown name, so constructing a
        // LoadedDesign can fail partway.
        RibbonDesignLoader(factory, handlers).load(design, &ribbon);
    }

    // Shorthand for the manager lookup, taking a C string.
    BarItem *item(const char *name) const { return manager.item(QLatin1String(name)); }
};

} // namespace

// Every slot except the dump test builds its own LoadedDesign, so no state carries from one test
// into the next.
class TestRibbonDesign : public QObject
{
    Q_OBJECT

private slots:
    void tabsAndGroupsInOrder();
    void items_data();
    void items();
    void sharedCommandObjects();
    void subMenusListTheirEntriesInOrder();
    void cellAlignmentButtonsAreNineRows();
    void boundItemsFollowTheirCommand();
    void handlersRunAndFailuresAreReported();
    void unknownNamesStopTheLoad_data();
    void unknownNamesStopTheLoad();
    void dumpToolPrintsTheLoadedDesign();
};

void TestRibbonDesign::tabsAndGroupsInOrder()
{
    LoadedDesign design;
    // Tab name and caption pairs, in the order the ribbon must hold them; the dump test expects
    // the same count of 11.
    const QList<QPair<QString, QString>> tabs = {
        {"ZalozkaSoubor", "Soubor"},
        {"ZalozkaDomu", "Domů"},
        {"ZalozkaVlozit", "Vložení"},
        {"ZalozkaRozlozeniStranky", "Rozložení stránky"},
        {"ZalozkaReference", "Reference"},
        {"ZalozkaRevize", "Revize"},
        {"ZalozkaZobrazeni", "Zobrazení"},
        {"ZalozkaZahlaviZapati", "Záhlaví a zápatí"},
        {"ZalozkaNavrhTabulky", "Návrh Tabulky"},
        {"ZalozkaRozlozeniTabulky", "Rozložení tabulky"},
        {"ZalozkaNapoveda", "Nápověda"},
    };
    // The tab count is checked first, so the at(i) calls below stay in range.
    QCOMPARE(design.ribbon.tabs().size(), tabs.size());
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        QCOMPARE(design.ribbon.tabs().at(i)->name(), tabs.at(i).first);
        QCOMPARE(design.ribbon.tabs().at(i)->caption(), tabs.at(i).second);
        QVERIFY(design.ribbon.tabs().at(i)->isVisible());
    }
    // After a plain load the first tab is active; the widgets tests switch to ZalozkaDomu
    // themselves.
    QCOMPARE(design.ribbon.activeTab()->name(), QStringLiteral("ZalozkaSoubor"));

    // Each group is written as name=caption, so one list comparison checks both the order and the
    // captions.
    QStringList homeGroups;
    for (const Bar *bar : design.ribbon.tab(QStringLiteral("ZalozkaDomu"))->groups())
        homeGroups << bar->name() + QLatin1Char('=') + bar->caption();
    QCOMPARE(homeGroups, QStringList({"ZalozkaDomuSchranka=Schránka", "ZalozkaDomuPismo=Písmo",
                                      "ZalozkaDomuOdstavec=Odstavec", "ZalozkaDomuStyly=Styly",
                                      "ZalozkaDomuUpravy=Úpravy"}));
    // 36 bars in the manager, and the group counts summed over all tabs must come to the same 36.
    QCOMPARE(design.manager.bars().size(), 36);
    qsizetype placed = 0;
    for (const RibbonTab *tab : design.ribbon.tabs())
        placed += tab->groups().size();
    QCOMPARE(placed, 36);
    QCOMPARE(design.manager.bar(QStringLiteral("ZalozkaRozlozeniStrankyBarva"))->caption(),
             QStringLiteral("Barva"));
    // 200 items against 171 commands: some items share one command object and some are bound to a
    // handler or to nothing.
    QCOMPARE(design.manager.items().size(), 200);
    QCOMPARE(design.manager.commands().size(), 171);
}

void TestRibbonDesign::items_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("kind");
    // Flags of the link: C continues the row, B starts a button group, S separator before.
    QTest::addColumn<QString>("flags");
    // 0 means the link sets no width, because items() compares width.value_or(0).
    QTest::addColumn<int>("width");
    // An int bit set, compared with allowedViewLevels() of the link.
    QTest::addColumn<int>("viewLevels");
    // Either "action <objectName>", "handler <name>" or empty, built the same way in items().
    QTest::addColumn<QString>("binding");

    const int all = int(BarItemLink::allViewLevels);
    // withoutText is withoutSmallText minus LargeIconWithText; both are compared as plain ints.
    const int withoutSmallText = int(ViewLevel::LargeIconWithText | ViewLevel::LargeControlOnly |
                                     ViewLevel::SmallIcon | ViewLevel::ControlOnly);
    const int withoutText =
        int(ViewLevel::LargeControlOnly | ViewLevel::SmallIcon | ViewLevel::ControlOnly);
    // Only the two boxes set a width; the widgets test also checks the 229 against the font combo
    // box.
    QTest::newRow("font-name box")
        << "bePismo"
        << "ZalozkaDomuPismo"
        << "font-name box"
        << "" << 229 << withoutSmallText << "action acDomuPismoZmenaPisma";
    QTest::newRow("font-size box")
        << "beVelikostPisma"
        << "ZalozkaDomuPismo"
        << "font-size box"
        << "C" << 72 << withoutSmallText << "action acDomuPismoVelikostPisma";
    // No C flag, so continuesRow is false and this link opens the group's second row.
    QTest::newRow("bold starts row two")
        << "bDomuTucne"
        << "ZalozkaDomuPismo"
        << "check button"
        << "" << 0 << withoutSmallText << "action acDomuPismoTucne";
    // CB: this link continues the row and starts a button group, the frame the widgets test checks
    // for bDomuDolniIndex.
    QTest::newRow("subscript, all levels") << "bDomuDolniIndex"
                                           << "ZalozkaDomuPismo"
                                           << "check button"
                                           << "CB" << 0 << all << "action acDomuPismoDolniIndex";
    QTest::newRow("highlight gallery")
        << "bDomuBarvaPismaPozadi"
        << "ZalozkaDomuPismo"
        << "colour gallery"
        << "CB" << 0 << withoutText << "action acDomuPismoBarvaPozadi";
    QTest::newRow("font dialog") << "bDomuPismoDialog"
                                 << "ZalozkaDomuPismo"
                                 << "large button"
                                 << "S" << 0 << all << "action acDomuPismoDialog";
    // The binding is empty (no command and no handler name), yet the item still sits in a group.
    QTest::newRow("multilevel, bound to nothing") << "bDomuViceUrovni"
                                                  << "ZalozkaDomuOdstavec"
                                                  << "check button"
                                                  << "C" << 0 << withoutSmallText << "";
    QTest::newRow("line spacing sub-menu") << "bSouborRadkovani"
                                           << "ZalozkaDomuOdstavec"
                                           << "sub-menu"
                                           << "C" << 0 << withoutText << "";
    // Allowed at the LargeIconWithText level alone.
    QTest::newRow("find next, large with text only")
        << "bDomuUpravyHledatDalsi"
        << "ZalozkaDomuUpravy"
        << "large button"
        << "" << 0 << int(ViewLevel::LargeIconWithText) << "action acDomuUpravyHledatDalsi";
    // Bound by handler name: command() is null, so items() takes the handlerName branch.
    QTest::newRow("date handler") << "bVlozitDatum"
                                  << "ZalozkaVlozitText"
                                  << "large button"
                                  << "S" << 0 << all << "handler bVlozitDatumClick";
    QTest::newRow("spelling toggle") << "bZobrazeniPravopis"
                                     << "ZalozkaZobrazeniPravopis"
                                     << "large check button"
                                     << "" << 0 << all << "handler bZobrazeniPravopisClick";
    QTest::newRow("page colour") << "bRozlozeniStrankyBarvaStranky"
                                 << "ZalozkaRozlozeniStrankyBarva"
                                 << "colour gallery"
                                 << "" << 0 << all << "action acRozlozeniStrankyBarvaStranky";
    // With an empty group, items() only checks that isInGroup is false and returns, so flags,
    // width and view levels go unread.
    QTest::newRow("plain-text paste, in no group") << "bVlozit"
                                                   << ""
                                                   << "sub-menu"
                                                   << "" << 0 << all << "";
}

void TestRibbonDesign::items()
{
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, kind);
    QFETCH(QString, flags);
    QFETCH(int, width);
    QFETCH(int, viewLevels);
    QFETCH(QString, binding);

    LoadedDesign design;
    BarItem *item = design.manager.item(name);
    QVERIFY(item);
    // itemKindWord turns the kind enum into the phrase used in the kind column.
    QCOMPARE(itemKindWord(item->kind()), kind);
    // A command wins over a handler name, because the handler branch is only tried when command()
    // is null.
    QString bound;
    if (item->command())
        bound = QLatin1String("action ") + item->command()->objectName();
    else if (!item->handlerName().isEmpty())
        bound = QLatin1String("handler ") + item->handlerName();
    QCOMPARE(bound, binding);
    // isInGroup must match whether the row names a group, so an item of no group is checked to be
    // outside every group.
    QCOMPARE(design.manager.isInGroup(item), !group.isEmpty());
    if (group.isEmpty())
        return;

    const Bar *bar = design.manager.bar(group);
    QVERIFY(bar);
    // Takes the first link in the bar whose item is this one.
    const auto link = std::find_if(bar->links().begin(), bar->links().end(),
                                   [item](const BarItemLink &l) { return l.item == item; });
    QVERIFY(link != bar->links().end());
    // The flags are rebuilt in the fixed order C, B, S, so data rows must write the letters in
    // that order: "BC" would never match.
    QString actual;
    if (link->continuesRow)
        actual += QLatin1Char('C');
    if (link->buttonGroupStart)
        actual += QLatin1Char('B');
    if (link->separatorBefore)
        actual += QLatin1Char('S');
    QCOMPARE(actual, flags);
    // An unset optional width reads 0 and matches rows that give 0.
    QCOMPARE(link->width.value_or(0), width);
    QCOMPARE(int(link->allowedViewLevels()), viewLevels);
}

void TestRibbonDesign::sharedCommandObjects()
{
    LoadedDesign design;
    // The shared QAction is named after the command object, not after either item.
    QAction *hyperlink = design.item("bVlozitHyperLink")->command();
    QVERIFY(hyperlink);
    // Two items bound to one command name get the very same QAction pointer.
    QCOMPARE(design.item("bVlozitSymbol")->command(), hyperlink);
    QCOMPARE(hyperlink->objectName(), QStringLiteral("acVlozeniSymbolyVlozit"));

    QAction *equations = design.item("bZalozkaReferenceTitulkySeznamRovnic")->command();
    QCOMPARE(design.item("bZalozkaReferenceTitulkySeznamTabulek")->command(), equations);
    // command(name) returns a record whose className is the class the design gives that command
    // object.
    QCOMPARE(
        design.manager.command(QStringLiteral("acZalozkaReferenceTitulkySeznamRovnic"))->className,
        QStringLiteral("InsertTableOfEquations"));

    // Two objects of one class stay two actions.
    QVERIFY(design.item("bVlozitKonecStranky")->command() !=
            design.item("bRozlozeniStrankyKonecStranky")->command());
}

void TestRibbonDesign::subMenusListTheirEntriesInOrder()
{
    LoadedDesign design;
    // qobject_cast gives null for an item that is not a BarSubItem, so every name passed here must
    // be a sub-menu item.
    const auto entries = [&design](const char *name) {
        return names(qobject_cast<BarSubItem *>(design.item(name))->entries());
    };
    QCOMPARE(
        entries("bNavrhDolniOhraniceni"),
        QStringList(
            {"bNavrhTabulkyOhraniceniDolniOhraniceni", "bNavrhTabulkyOhraniceniHorniOhraniceni",
             "bNavrhTabulkyOhraniceniLeveOhraniceni", "bNavrhTabulkyOhraniceniPraveOhraniceni",
             "bNavrhTabulkyOhraniceniZadnaOhraniceni", "bNavrhTabulkyOhraniceniVsechnaOhraniceni",
             "bNavrhTabulkyOhraniceniVnejsiOhraniceni", "bNavrhTabulkyOhraniceniVnitrniOhraniceni",
             "bNavrhTabulkyOhraniceniVnitrniVodorovneOhraniceni",
             "bNavrhTabulkyOhraniceniVnitrniSvisleOhraniceni"}));
    // Entries are compared in order, so a reordered list in the design fails here.
    QCOMPARE(entries("bRozlozeniTabulkyOdstranitTabulku"),
             QStringList({"bRozlozeniStrankyOdstranitBunky", "bRozlozeniTabulkyOdstranitSloupec",
                          "bRozlozeniTabulkyOdstranitRadek", "bRozlozeniTabulkySmazatTabulku"}));
    QCOMPARE(entries("bRozlozeniTabulkyPrispusobit"),
             QStringList({"bRozlozeniTabullkyVelikostTabulkyPrizpusobitObsahu",
                          "bRozlozeniTabulkyVelikostBunkyPrispusobitOknu",
                          "bRozlozeniTabulkyVelikostBunkyPevnaSirkaSloupce"}));
    // bVlozit holds a single entry, and that entry is placed in no group, so it is reached only
    // through this sub-menu.
    QCOMPARE(entries("bVlozit"), QStringList({"bDomuSchrankaVLozitProstyText"}));
    QVERIFY(!design.manager.isInGroup(design.item("bDomuSchrankaVLozitProstyText")));
}

void TestRibbonDesign::cellAlignmentButtonsAreNineRows()
{
    LoadedDesign design;
    const Bar *bar = design.manager.bar(QStringLiteral("ZalozkaRozlozeniTabulkyZarovnani"));
    // Nine links, none of them continuing a row.
    QCOMPARE(bar->links().size(), 9);
    QStringList classes;
    for (const BarItemLink &link : bar->links()) {
        QVERIFY(!link.continuesRow);
        QCOMPARE(link.item->kind(), ItemKind::CheckButton);
        // Goes from each item's command objectName back through manager.command to read the class,
        // so every link here needs a command.
        classes << design.manager.command(link.item->command()->objectName())->className;
    }
    // Three columns of three, filled from the top, make this the grid column by column.
    QCOMPARE(classes,
             QStringList(
                 {"ToggleTableCellsTopLeftAlignment", "ToggleTableCellsMiddleLeftAlignment",
                  "ToggleTableCellsBottomLeftAlignment", "ToggleTableCellsTopCenterAlignment",
                  "ToggleTableCellsMiddleCenterAlignment", "ToggleTableCellsBottomCenterAlignment",
                  "ToggleTableCellsTopRightAlignment", "ToggleTableCellsMiddleRightAlignment",
                  "ToggleTableCellsBottomRightAlignment"}));
}

void TestRibbonDesign::boundItemsFollowTheirCommand()
{
    LoadedDesign design;
    BarItem *bold = design.item("bDomuTucne");
    // command() is the shared QAction from the factory; action() is the item's own action, which
    // mirrors it.
    QAction *command = bold->command();
    QCOMPARE(bold->action()->text(), QStringLiteral("Bold"));
    // The tooltip is the text and the status tip joined by a newline.
    QCOMPARE(bold->action()->toolTip(), QStringLiteral("Bold\nMake the selected text bold."));
    QVERIFY(bold->action()->isEnabled());

    // Text, checked state and enabled state set on the command all show up on the item's action.
    command->setText(QStringLiteral("Tučné"));
    command->setChecked(true);
    command->setEnabled(false);
    QCOMPARE(bold->action()->text(), QStringLiteral("Tučné"));
    QVERIFY(bold->action()->isChecked());
    QVERIFY(!bold->action()->isEnabled());
    command->setEnabled(true);
    command->setVisible(false);
    QVERIFY(!bold->action()->isVisible());
    command->setVisible(true);
    // The command was set checked above, so one click of the item leaves both the command and the
    // item unchecked.
    bold->click();
    QVERIFY(!command->isChecked());
    QVERIFY(!bold->action()->isChecked());

    // A class not built yet: a disabled action with a caption, and the item's own caption wins.
    BarItem *find = design.item("bDomuUpravyHledatDalsi");
    // The loader's own command for a class the factory did not build is disabled, and the item's
    // action follows it.
    QVERIFY(!find->command()->isEnabled());
    QVERIFY(!find->action()->isEnabled());
    QCOMPARE(find->action()->text(), QStringLiteral("Find Next"));
    QCOMPARE(design.item("bDomuUpravyHledat")->action()->text(), QStringLiteral("Search Find"));

    // Bound to nothing: only its own pressed state toggles. The design's "down" starts pressed.
    BarItem *multilevel = design.item("bDomuViceUrovni");
    // The tooltip comes from the design here, since no command supplies one.
    QCOMPARE(multilevel->action()->toolTip(),
             QStringLiteral("Více úrovní\nSpusťte víceúrovňový seznam."));
    // The item starts unchecked, so one click leaves it checked.
    multilevel->click();
    QVERIFY(multilevel->action()->isChecked());
    QVERIFY(design.item("bZobrazeniPravopis")->action()->isChecked());
}

void TestRibbonDesign::handlersRunAndFailuresAreReported()
{
    LoadedDesign design;
    // Two clicks give two calls: each click runs the handler once.
    design.item("bVlozitDatum")->click();
    design.item("bVlozitDatum")->click();
    QCOMPARE(design.handlerCalls.value(QStringLiteral("bVlozitDatumClick")), 2);

    // While this host exists it collects the message the failing click produces, read back through
    // messages().
    ScriptedUiHost host;
    // Swaps in a handler that throws, to show that click() reports the failure rather than letting
    // it out.
    design.item("bVlozitCas")->setHandler(QStringLiteral("bVlozitCasClick"), [] {
        throw Exception(QStringLiteral("clock stopped"));
    });
    int activated = 0;
    connect(design.item("bVlozitCas"), &BarItem::activated, this, [&activated] { ++activated; });
    design.item("bVlozitCas")->click();
    QCOMPARE(host.messages().size(), 1);
    // The message is the exception text with a full stop added: "clock stopped" becomes "clock
    // stopped.".
    QCOMPARE(host.messages().first().text, QStringLiteral("clock stopped."));
    QCOMPARE(host.messages().first().icon, QMessageBox::Critical);
    // activated still fires once, even though the handler threw.
    QCOMPARE(activated, 1);
}

void TestRibbonDesign::unknownNamesStopTheLoad_data()
{
    // path is a slash-separated walk of keys and array indices into the design, value is put at
    // its end, and named is the text the error message must contain.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");

    QTest::newRow("action") << "items/0/action"
                            << "acNowhere"
                            << "acNowhere";
    QTest::newRow("handler") << "items/0/handler"
                             << "UnknownClick"
                             << "UnknownClick";
    QTest::newRow("linked item") << "groups/0/links/0/item"
                                 << "bNowhere"
                                 << "bNowhere";
    QTest::newRow("group of a tab") << "tabs/0/groups/0"
                                    << "ZalozkaNowhere"
                                    << "ZalozkaNowhere";
    QTest::newRow("kind") << "items/0/kind"
                          << "big button"
                          << "big button";
    // groups/3 is the fourth entry of the groups array; the first view level of its first link is
    // replaced.
    QTest::newRow("view level") << "groups/3/links/0/viewLevels/0"
                                << "ivlHuge"
                                << "ivlHuge";
}

void TestRibbonDesign::unknownNamesStopTheLoad()
{
    QFETCH(QString, path);
    QFETCH(QString, value);
    QFETCH(QString, named);

    // Replaces one value deep in the design.
    const std::function<QJsonValue(QJsonValue, QStringList)> replaced = [&](QJsonValue node,
                                                                            QStringList keys) {
        // With no keys left, this spot takes the test's value.
        if (keys.isEmpty())
            return QJsonValue(value);
        // QJsonValue holds copies, so each level copies its array or object, rebuilds the one
        // child on the path, and returns the copy up to the root.
        const QString key = keys.takeFirst();
        // On an array the key is read as an index, for example the 0 in items/0/action.
        if (node.isArray()) {
            QJsonArray array = node.toArray();
            array[key.toInt()] = replaced(array.at(key.toInt()), keys);
            return QJsonValue(array);
        }
        // Any node that is not an array is treated as an object; a missing key gives an undefined
        // child, which the next level fills in.
        QJsonObject object = node.toObject();
        object[key] = replaced(object.value(key), keys);
        return QJsonValue(object);
    };
    // For items/0/action the split gives items, 0 and action; element 0 of the copied items array
    // gets action set to acNowhere inside the rebuilt root.
    const QJsonObject design =
        replaced(RibbonDesignLoader::read(QStringLiteral(MARLIX_DESIGN_FILE)),
                 path.split(QLatin1Char('/')))
            .toObject();
    // Building LoadedDesign runs the loader, so reaching QFAIL means no Exception came out.
    try {
        LoadedDesign loaded(design);
        QFAIL("the load went through");
    } catch (const Exception &failure) {
        // On a mismatch the actual message is printed to the log.
        QVERIFY2(failure.message().contains(named), qPrintable(failure.message()));
    }
}

void TestRibbonDesign::dumpToolPrintsTheLoadedDesign()
{
    QProcess tool;
    // The tool's path and the design file are both compiled into the test; the file is the tool's
    // only argument.
    tool.start(QStringLiteral(MARLIX_DESIGN_DUMP), {QStringLiteral(MARLIX_DESIGN_FILE)});
    // waitForFinished returns false on a 60-second timeout or if the process never started.
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    // Standard output is parsed as one JSON document; output that fails to parse gives an empty
    // object, and the size checks below then fail.
    const QJsonObject dump = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    const QJsonObject design = RibbonDesignLoader::read(QStringLiteral(MARLIX_DESIGN_FILE));

    const QJsonArray designItems = design.value(QLatin1String("items")).toArray();
    const QJsonArray dumpItems = dump.value(QLatin1String("items")).toArray();
    // Items are compared by position, so the dump must keep the design's order.
    QCOMPARE(dumpItems.size(), designItems.size());
    for (qsizetype i = 0; i < designItems.size(); ++i) {
        const QJsonObject expected = designItems.at(i).toObject();
        const QJsonObject actual = dumpItems.at(i).toObject();
        // Each dumped item has exactly eight keys, and each must equal the design's value for that
        // key; any other keys in the design go unchecked.
        QCOMPARE(actual.keys().size(), 8);
        for (const QString &key : actual.keys())
            QVERIFY2(actual.value(key) == expected.value(key),
                     qPrintable(expected.value(QLatin1String("name")).toString() +
                                QLatin1Char(' ') + key));
    }
    const QJsonArray designGroups = design.value(QLatin1String("groups")).toArray();
    const QJsonArray dumpGroups = dump.value(QLatin1String("groups")).toArray();
    QCOMPARE(dumpGroups.size(), 36);
    // The loop runs over the design's groups, comparing each group's links as a whole JSON array
    // at the same index.
    for (qsizetype i = 0; i < designGroups.size(); ++i)
        QCOMPARE(dumpGroups.at(i).toObject().value(QLatin1String("links")),
                 designGroups.at(i).toObject().value(QLatin1String("links")));
    // These counts agree with tabsAndGroupsInOrder: 11 tabs and 171 command objects.
    QCOMPARE(dump.value(QLatin1String("tabs")).toArray().size(), 11);
    QCOMPARE(dump.value(QLatin1String("actions")).toArray().size(), 171);

    // --commands: a line per command object, with the registry's word on
    // whether its class works, and the caption a user reads.
    QProcess commands;
    commands.start(QStringLiteral(MARLIX_DESIGN_DUMP),
                   {QStringLiteral("--commands"), QStringLiteral(MARLIX_DESIGN_FILE)});
    QVERIFY(commands.waitForFinished(60000));
    QCOMPARE(commands.exitCode(), 0);
    // The output is trimmed first so the trailing newline adds no empty last line; each line is
    // one JSON object.
    const QList<QByteArray> lines = commands.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 171);
    QHash<QString, QJsonObject> byName;
    for (const QByteArray &line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        // QJsonObject::keys() comes back sorted, so this list is alphabetical whatever order the
        // tool writes.
        QCOMPARE(o.keys(), (QStringList{QStringLiteral("built"), QStringLiteral("caption"),
                                        QStringLiteral("class"), QStringLiteral("name")}));
        // Indexed by command name for the spot checks that follow.
        byName.insert(o.value(QLatin1String("name")).toString(), o);
    }
    const QJsonObject bold = byName.value(QStringLiteral("acDomuPismoTucne"));
    QCOMPARE(bold.value(QLatin1String("class")).toString(), QStringLiteral("ToggleFontBold"));
    QVERIFY(bold.value(QLatin1String("built")).toBool());
    QCOMPARE(bold.value(QLatin1String("caption")).toString(), QStringLiteral("Bold"));
    const QJsonObject spelling = byName.value(QStringLiteral("acRevizePravopis"));
    QVERIFY(spelling.value(QLatin1String("built")).toBool());
    QCOMPARE(spelling.value(QLatin1String("caption")).toString(), QStringLiteral("Spelling"));
    // A class not built yet shows a caption a user can read, not its name.
    const QJsonObject split = byName.value(QStringLiteral("acRozlozeniTabulkyRozdelitTabulku"));
    // Here built is false, yet the caption is still a readable phrase.
    QVERIFY(!split.value(QLatin1String("built")).toBool());
    QCOMPARE(split.value(QLatin1String("caption")).toString(), QStringLiteral("Split Table at Row"));

    QProcess broken;
    // A path that cannot exist: the tool must exit with code 1 and report the open failure on
    // standard error.
    broken.start(QStringLiteral(MARLIX_DESIGN_DUMP), {QStringLiteral("/nonexistent/design.json")});
    QVERIFY(broken.waitForFinished(60000));
    QCOMPARE(broken.exitCode(), 1);
    QVERIFY(broken.readAllStandardError().contains("Cannot open file"));
}

// Generates main(), which runs the private slots in declaration order; the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestRibbonDesign)
#include "tst_design.moc"
