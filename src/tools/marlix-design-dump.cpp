// marlix-design-dump DESIGN.json: loads a window design through the ribbon loader and prints
// what was built as canonical JSON on standard output, for checking a design by eye or diff.
// marlix-design-dump --commands DESIGN.json: one JSON object a line for each command object,
// {"name", "class", "built", "caption"}, as the editor's command registry makes it.

#include "OrderedJson.h"

#include "platform/Exception.h"
#include "printing/PrintCommands.h"
#include "ribbon/Bar.h"
#include "ribbon/BarItem.h"
#include "ribbon/BarManager.h"
#include "ribbon/BarSubItem.h"
#include "ribbon/Ribbon.h"
#include "ribbon/RibbonDesignLoader.h"
#include "ribbon/RibbonTab.h"
#include "spelling/SpellingCommands.h"
#include "richedit/commands/CommandRegistry.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

// Maps each view-level flag to the word printed for it. The array's order, not the flags' values,
// sets the order of names in a link's viewLevels list: a link with SmallIcon and LargeIconWithText
// set prints ["ivlLargeIconWithText", "ivlSmallIcon"]. A flag not listed here is never printed.
const std::pair<ViewLevel, const char *> levelNames[] = {
    {ViewLevel::LargeIconWithText, "ivlLargeIconWithText"},
    {ViewLevel::LargeControlOnly, "ivlLargeControlOnly"},
    {ViewLevel::SmallIconWithText, "ivlSmallIconWithText"},
    {ViewLevel::SmallIcon, "ivlSmallIcon"},
    {ViewLevel::ControlOnly, "ivlControlOnly"},
};

// Walks what the loader built in four passes (tabs, the manager's bars as groups, items, commands)
// and returns one object with its keys inserted in that order. Tabs and links refer to groups and
// items only by name, so each object's details appear once, in its own array.
OrderedJson dump(const Ribbon &ribbon)
{
    // Dereferenced without a check, so the ribbon must have a manager; main always builds it over
    // one.
    const BarManager &manager = *ribbon.barManager();

    OrderedJson tabs = OrderedJson::array();
    // A tab records only the names of its groups, in the tab's order; what each group holds is
    // printed in the groups array below.
    for (const RibbonTab *tab : ribbon.tabs()) {
        OrderedJson groups = OrderedJson::array();
        for (const Bar *bar : tab->groups())
            groups.append(OrderedJson::string(bar->name()));
        tabs.append(OrderedJson::object()
                        .insert(QStringLiteral("name"), OrderedJson::string(tab->name()))
                        .insert(QStringLiteral("caption"), OrderedJson::string(tab->caption()))
                        .insert(QStringLiteral("groups"), std::move(groups)));
    }

    OrderedJson groups = OrderedJson::array();
    // The groups array comes from the manager rather than from the tabs, so each bar is listed
    // once with its links in order.
    for (const Bar *bar : manager.bars()) {
        OrderedJson links = OrderedJson::array();
        for (const BarItemLink &link : bar->links()) {
            // viewLevels stays null when the link sets no view levels at all. It becomes an array,
            // possibly empty, when they are set, so "none set" and "set but none of the five
            // listed" stay apart in a diff.
            OrderedJson levels = OrderedJson::null();
            if (link.viewLevels) {
                levels = OrderedJson::array();
                for (const auto &[level, name] : levelNames) {
                    if (link.viewLevels->testFlag(level))
                        levels.append(OrderedJson::string(QString::fromLatin1(name)));
                }
            }
            // width is printed as a number only when the link has one, else null. The three flags
            // are always printed as booleans.
            links.append(
                OrderedJson::object()
                    .insert(QStringLiteral("item"), OrderedJson::string(link.item->name()))
                    .insert(QStringLiteral("continuesRow"), OrderedJson::boolean(link.continuesRow))
                    .insert(QStringLiteral("buttonGroupStart"),
                            OrderedJson::boolean(link.buttonGroupStart))
                    .insert(QStringLiteral("separatorBefore"),
                            OrderedJson::boolean(link.separatorBefore))
                    .insert(QStringLiteral("width"),
                            link.width ? OrderedJson::number(*link.width) : OrderedJson::null())
                    .insert(QStringLiteral("viewLevels"), std::move(levels)));
        }
        groups.append(OrderedJson::object()
                          .insert(QStringLiteral("name"), OrderedJson::string(bar->name()))
                          .insert(QStringLiteral("caption"), OrderedJson::string(bar->caption()))
                          .insert(QStringLiteral("links"), std::move(links)));
    }

    OrderedJson items = OrderedJson::array();
    for (const BarItem *item : manager.items()) {
        // entries stays null for any item that is not a sub-item. A sub-item gets an array of its
        // entries' names, empty if it has none.
        OrderedJson entries = OrderedJson::null();
        if (const auto *sub = qobject_cast<const BarSubItem *>(item)) {
            entries = OrderedJson::array();
            for (const BarItem *entry : sub->entries())
                entries.append(OrderedJson::string(entry->name()));
        }
        // action is the objectName of the item's command object, or null when the item has no
        // command.
        const std::optional<QString> action =
            item->command() ? std::optional(item->command()->objectName()) : std::nullopt;
        // An empty handler name is treated like no handler and printed as null.
        const std::optional<QString> handler =
            item->handlerName().isEmpty() ? std::nullopt : std::optional(item->handlerName());
        items.append(
            OrderedJson::object()
                .insert(QStringLiteral("name"), OrderedJson::string(item->name()))
                .insert(QStringLiteral("kind"), OrderedJson::string(itemKindWord(item->kind())))
                .insert(QStringLiteral("caption"), OrderedJson::optionalString(item->ownCaption()))
                .insert(QStringLiteral("hint"), OrderedJson::optionalString(item->ownHint()))
                .insert(QStringLiteral("action"), OrderedJson::optionalString(action))
                .insert(QStringLiteral("handler"), OrderedJson::optionalString(handler))
                .insert(QStringLiteral("entries"), std::move(entries))
                .insert(QStringLiteral("inGroup"), OrderedJson::boolean(manager.isInGroup(item))));
    }

    OrderedJson actions = OrderedJson::array();
    // One entry per command the manager holds, in the manager's order; an empty category is
    // printed as null rather than as an empty string.
    for (const BarManager::Command &command : manager.commands()) {
        actions.append(
            OrderedJson::object()
                .insert(QStringLiteral("name"), OrderedJson::string(command.name))
                .insert(QStringLiteral("class"), OrderedJson::string(command.className))
                .insert(QStringLiteral("category"), command.category.isEmpty()
                                                        ? OrderedJson::null()
                                                        : OrderedJson::string(command.category)));
    }

    return OrderedJson::object()
        .insert(QStringLiteral("tabs"), std::move(tabs))
        .insert(QStringLiteral("groups"), std::move(groups))
        .insert(QStringLiteral("items"), std::move(items))
        .insert(QStringLiteral("actions"), std::move(actions));
}

} // namespace

// Parses the arguments and loads the design with handlers that refuse to run, plus a registry
// factory only with --commands. It then writes either the full dump or one line per command. Exit
// code 2 means bad usage, 1 a load failure or unopenable standard output, and 0 success.
int main(int argc, char **argv)
{
    // Building the ribbon needs widgets but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    // The flag counts only as the first of exactly two arguments. "--commands d.json" gives three
    // entries (program, flag, file); the flag is dropped and two remain. "d.json --commands" keeps
    // three and fails the check below.
    const bool commands = arguments.size() == 3 && arguments.at(1) == QLatin1String("--commands");
    if (commands)
        arguments.removeAt(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: marlix-design-dump [--commands] DESIGN.json\n");
        return 2;
    }
    try {
        // Nothing runs here: every handler the design names is accepted, and refuses to run.
        const auto handlers = [](const QString &name) -> RibbonDesignLoader::Handler {
            // Each handler captures its own name by value, so the thrown message names the handler
            // that was asked to run.
            return [name] {
                throw Exception(name + QLatin1String(" does not run in marlix-design-dump"));
            };
        };
        // Declared before the ribbon, which is given its address, so the ribbon is destroyed
        // first.
        BarManager manager;
        Ribbon ribbon(&manager);
        // The program's command set: the editor's and the printing system's.
        printing::registerPrintCommands();
        // Both run before the loader, so whatever they add is in place when the factory asks the
        // registry for a class.
        spelling::addSpellingCommands();
        richedit::CommandRegistry &registry = richedit::CommandRegistry::instance();
        // The factory ignores its middle argument and hands the loader's owner straight to the
        // registry.
        const auto factory = [&registry](const QString &commandClass, const QString &,
                                         QObject *owner) -> QAction * {
            return registry.create(commandClass, owner);
        };
        // Without --commands the loader gets no factory. The loader is a temporary that lives only
        // for this statement, and read's result goes straight to load.
        RibbonDesignLoader(commands ? RibbonDesignLoader::CommandFactory(factory) : nullptr,
                           handlers)
            .load(RibbonDesignLoader::read(arguments.at(1)), &ribbon);
        // Output goes through a QFile over stdout. If that cannot be opened, the tool exits with 1
        // having written nothing.
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return 1;
        if (!commands) {
            // The whole dump is written at once as UTF-8.
            out.write(dump(ribbon).toText().toUtf8());
            return 0;
        }
        // built asks the registry about the command's class, and caption is read from the
        // command's action, which must therefore be set for every command here.
        for (const BarManager::Command &command : manager.commands()) {
            const QJsonObject line{{QStringLiteral("name"), command.name},
                                   {QStringLiteral("class"), command.className},
                                   {QStringLiteral("built"), registry.isBuilt(command.className)},
                                   {QStringLiteral("caption"), command.action->text()}};
            // The compact form keeps each object on one line, newline-ended, so the output can be
            // read line by line.
            out.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        }
    } catch (const Exception &failure) {
        // The exception's text goes to stderr after the tool's name, and nothing more is written
        // to stdout.
        std::fprintf(stderr, "marlix-design-dump: %s\n", failure.what());
        return 1;
    }
    // Reached only after the --commands lines are written.
    return 0;
}
