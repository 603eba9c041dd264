/*
 * Builds a ribbon, and a status bar if one is given, from a JSON window design. read opens the
 * file and checks its format; load fills the bar manager and ribbon in a fixed order: commands,
 * items, groups, tabs, then the status bar. Each step looks up by name what the earlier steps
 * added. Commands come from the caller's factory and handlers from a resolver such as the one
 * table builds. A name that does not resolve, or an unknown item kind or view level, throws
 * Exception and leaves in place whatever was added before it.
 */
#include "ribbon/RibbonDesignLoader.h"

#include "platform/Exception.h"
#include "ribbon/Bar.h"
#include "ribbon/BarButton.h"
#include "ribbon/BarEditItem.h"
#include "ribbon/BarLargeButton.h"
#include "ribbon/BarManager.h"
#include "ribbon/BarSubItem.h"
#include "ribbon/Ribbon.h"
#include "ribbon/RibbonColorGalleryItem.h"
#include "ribbon/RibbonStatusBar.h"
#include "ribbon/RibbonTab.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

std::optional<QString> optionalText(const QJsonValue &value)
{
    // A missing or null value gives nullopt. Any other value goes through toString, so a number or
    // bool gives an empty string, not nullopt.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return value.toString();
}

std::optional<ItemPicture> picture(const QJsonValue &value)
{
    // A slot that is absent or not an object means no picture of that size; a missing size is
    // taken as 16.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject slot = value.toObject();
    return ItemPicture{slot.value(QLatin1String("icon")).toString(),
                       slot.value(QLatin1String("size")).toInt(16)};
}

ViewLevel viewLevel(const QString &name)
{
    // Names are matched exactly, case included.
    static const QHash<QString, ViewLevel> levels = {
        {QStringLiteral("ivlLargeIconWithText"), ViewLevel::LargeIconWithText},
        {QStringLiteral("ivlLargeControlOnly"), ViewLevel::LargeControlOnly},
        {QStringLiteral("ivlSmallIconWithText"), ViewLevel::SmallIconWithText},
        {QStringLiteral("ivlSmallIcon"), ViewLevel::SmallIcon},
        {QStringLiteral("ivlControlOnly"), ViewLevel::ControlOnly},
    };
    const auto found = levels.find(name);
    if (found == levels.end())
        throw Exception(QStringLiteral("Unknown view level \"%1\" in the design").arg(name));
    return *found;
}

BarItem *createItem(const QString &name, ItemKind kind)
{
    // Kinds not handled here return nullptr.
    switch (kind) {
    case ItemKind::LargeButton:
    case ItemKind::LargeCheckButton:
        return new BarLargeButton(name, kind == ItemKind::LargeCheckButton);
    case ItemKind::Button:
    case ItemKind::CheckButton:
        return new BarButton(name, kind == ItemKind::CheckButton);
    case ItemKind::SubMenu:
        return new BarSubItem(name);
    case ItemKind::FontNameBox:
    case ItemKind::FontSizeBox:
        return new BarEditItem(name, kind);
    case ItemKind::ColourGallery:
        return new RibbonColorGalleryItem(name);
    }
    return nullptr;
}

QFont designFont(const QJsonObject &font)
{
    QFont result(font.value(QLatin1String("Name")).toString());
    // The sign of Height is dropped: -11, which is also the default when it is missing, gives 11
    // pixels.
    result.setPixelSize(qAbs(font.value(QLatin1String("Height")).toInt(-11)));
    return result;
}

QColor designColour(const QString &name)
{
    // clDefault and the palette colours leave the widget's own colour.
    if (name == QLatin1String("clRed"))
        return Qt::red;
    return {};
}

} // namespace

RibbonDesignLoader::RibbonDesignLoader(CommandFactory commandFactory, HandlerResolver handlers)
    : m_commandFactory(std::move(commandFactory)), m_handlers(std::move(handlers))
{
}

RibbonDesignLoader::HandlerResolver
RibbonDesignLoader::table(const QHash<QString, Handler> &handlers)
{
    // The hash is copied into the resolver. An unknown name yields a default-constructed Handler,
    // which loadItems treats as unknown and throws.
    return [handlers](const QString &name) { return handlers.value(name); };
}

QJsonObject RibbonDesignLoader::read(const QString &fileName)
{
    QFile file(fileName);
    // Every failure here throws with the file name; a failed open adds Qt's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // fromJson returns a null document on a parse error; the offset counts bytes into the file.
    if (document.isNull())
        throw Exception(QStringLiteral("The design \"%1\" is not valid JSON: %2 at offset %3")
                            .arg(fileName, error.errorString())
                            .arg(error.offset));
    // A top-level array gives an empty object, which then fails the format check.
    const QJsonObject design = document.object();
    if (design.value(QLatin1String("format")).toString() != QLatin1String("marlix-window-design"))
        throw Exception(QStringLiteral("The file \"%1\" is not a window design").arg(fileName));
    return design;
}

QString RibbonDesignLoader::captionFromClass(const QString &commandClass)
{
    QString caption;
    // A space goes before a capital that follows a non-capital, so runs of capitals stay together:
    // "FileSaveAs" gives "File Save As", "ExportHTML" gives "Export HTML", "Page2Setup" gives
    // "Page2 Setup".
    for (qsizetype i = 0; i < commandClass.size(); ++i) {
        const QChar c = commandClass.at(i);
        if (i > 0 && c.isUpper() && !commandClass.at(i - 1).isUpper())
            caption += QLatin1Char(' ');
        caption += c;
    }
    return caption;
}

void RibbonDesignLoader::load(const QJsonObject &design, Ribbon *ribbon,
                              RibbonStatusBar *statusBar) const
{
    BarManager *manager = ribbon->barManager();
    // Items bind to commands, groups link items, and tabs name groups, so these calls cannot be
    // reordered.
    loadCommands(design, manager);
    loadItems(design, manager);
    loadGroups(design, manager);
    loadTabs(design, ribbon);
    if (statusBar)
        loadStatusBar(design, statusBar);
    // addTab already queued a rebuild. This direct one runs now and turns the queued one into a
    // no-op.
    ribbon->rebuild();
}

void RibbonDesignLoader::loadCommands(const QJsonObject &design, BarManager *manager) const
{
    for (const QJsonValue &value : design.value(QLatin1String("actions")).toArray()) {
        const QJsonObject object = value.toObject();
        BarManager::Command command;
        command.name = object.value(QLatin1String("name")).toString();
        command.className = object.value(QLatin1String("class")).toString();
        command.category = object.value(QLatin1String("category")).toString();
        // With no factory, or a null result, a disabled placeholder QAction owned by the manager
        // stands in, captioned from the class name. Items bound to it show but cannot run.
        command.action =
            m_commandFactory ? m_commandFactory(command.className, command.name, manager) : nullptr;
        if (!command.action) {
            command.action = new QAction(captionFromClass(command.className), manager);
            command.action->setEnabled(false);
        }
        // The object name is set to the command name on factory actions too, replacing any name
        // they had.
        command.action->setObjectName(command.name);
        manager->addCommand(command);
    }
}

void RibbonDesignLoader::loadItems(const QJsonObject &design, BarManager *manager) const
{
    const QJsonArray items = design.value(QLatin1String("items")).toArray();
    // This first pass creates every item, so the second pass can resolve entries in any order.
    for (const QJsonValue &value : items) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(QLatin1String("name")).toString();
        const QString kindWord = object.value(QLatin1String("kind")).toString();
        const std::optional<ItemKind> kind = itemKindFromWord(kindWord);
        if (!kind)
            throw Exception(
                QStringLiteral("The item %1 has an unknown kind \"%2\"").arg(name, kindWord));
        BarItem *item = createItem(name, *kind);
        // The item is registered with the manager before its properties are set.
        manager->addItem(item);
        item->setCaption(optionalText(object.value(QLatin1String("caption"))));
        item->setHint(optionalText(object.value(QLatin1String("hint"))));
        const QJsonObject pictures = object.value(QLatin1String("pictures")).toObject();
        item->setPictures({picture(pictures.value(QLatin1String("small"))),
                           picture(pictures.value(QLatin1String("large"))),
                           picture(pictures.value(QLatin1String("hot")))});

        // The action must be one of the design's actions that loadCommands registered.
        if (const auto action = optionalText(object.value(QLatin1String("action")))) {
            const BarManager::Command *command = manager->command(*action);
            if (!command)
                throw Exception(
                    QStringLiteral("The item %1 names an unknown action %2").arg(name, *action));
            item->setCommand(command->action);
            // A gallery takes its entry for no colour and its first colour
            // from the command it applies.
            if (auto *gallery = qobject_cast<RibbonColorGalleryItem *>(item)) {
                // Only a non-empty caption replaces the "Automatic" default, and only a valid
                // colour replaces the red default.
                const QString automatic = command->action->property("automaticCaption").toString();
                if (!automatic.isEmpty())
                    gallery->setAutomaticCaption(automatic);
                const QVariant first = command->action->property("value");
                if (first.canConvert<QColor>() && first.value<QColor>().isValid())
                    gallery->setLastColour(first.value<QColor>());
            }
        }
        if (const auto handler = optionalText(object.value(QLatin1String("handler")))) {
            // With no resolver, any named handler throws.
            Handler bound = m_handlers ? m_handlers(*handler) : Handler();
            if (!bound)
                throw Exception(
                    QStringLiteral("The item %1 names an unknown handler %2").arg(name, *handler));
            item->setHandler(*handler, std::move(bound));
        }

        const QJsonObject properties = object.value(QLatin1String("properties")).toObject();
        // Only a present key changes the item's setting; an absent one leaves it alone.
        if (properties.contains(QLatin1String("closeSubMenuOnClick")))
            item->setClosesSubMenuOnClick(
                properties.value(QLatin1String("closeSubMenuOnClick")).toBool());
        // A true "down" checks the item's action; false or absent leaves it as it is.
        if (properties.value(QLatin1String("down")).toBool())
            item->action()->setChecked(true);
        if (auto *edit = qobject_cast<BarEditItem *>(item)) {
            // Defaults: caption hidden, 8 rows, editable, no sizes. Sizes that are not numbers
            // read as 0.
            edit->setShowsCaption(properties.value(QLatin1String("showCaption")).toBool());
            edit->setDropDownRows(properties.value(QLatin1String("dropDownRows")).toInt(8));
            edit->setEditable(properties.value(QLatin1String("editable")).toBool(true));
            QList<int> sizes;
            for (const QJsonValue &size : properties.value(QLatin1String("sizes")).toArray())
                sizes << size.toInt();
            edit->setSizes(sizes);
        }
    }
    // Entries may name items that stand later in the list.
    for (const QJsonValue &value : items) {
        const QJsonObject object = value.toObject();
        const QJsonValue entries = object.value(QLatin1String("entries"));
        // Items without an entries array are skipped. Entries on an item that is not a sub-menu
        // throw.
        if (!entries.isArray())
            continue;
        const QString name = object.value(QLatin1String("name")).toString();
        auto *sub = qobject_cast<BarSubItem *>(manager->item(name));
        if (!sub)
            throw Exception(QStringLiteral("The item %1 has entries but is no sub-menu").arg(name));
        QList<BarItem *> list;
        // Entries keep the listed order; a name listed twice appears twice.
        for (const QJsonValue &entry : entries.toArray()) {
            BarItem *item = manager->item(entry.toString());
            if (!item)
                throw Exception(QStringLiteral("The sub-menu %1 lists an unknown item %2")
                                    .arg(name, entry.toString()));
            list << item;
        }
        sub->setEntries(list);
    }
}

void RibbonDesignLoader::loadGroups(const QJsonObject &design, BarManager *manager) const
{
    for (const QJsonValue &value : design.value(QLatin1String("groups")).toArray()) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(QLatin1String("name")).toString();
        QList<BarItemLink> links;
        for (const QJsonValue &linkValue : object.value(QLatin1String("links")).toArray()) {
            const QJsonObject l = linkValue.toObject();
            BarItemLink link;
            const QString itemName = l.value(QLatin1String("item")).toString();
            link.item = manager->item(itemName);
            if (!link.item)
                throw Exception(
                    QStringLiteral("The group %1 links an unknown item %2").arg(name, itemName));
            link.continuesRow = l.value(QLatin1String("continuesRow")).toBool();
            link.buttonGroupStart = l.value(QLatin1String("buttonGroupStart")).toBool();
            link.separatorBefore = l.value(QLatin1String("separatorBefore")).toBool();
            // The width is set only when it is a number; otherwise the link keeps its default.
            if (l.value(QLatin1String("width")).isDouble())
                link.width = l.value(QLatin1String("width")).toInt();
            // Levels are read only from an array. An empty array gives an empty set, unlike an
            // absent key, which keeps the link's default.
            if (l.value(QLatin1String("viewLevels")).isArray()) {
                ViewLevels levels;
                for (const QJsonValue &level : l.value(QLatin1String("viewLevels")).toArray())
                    levels |= viewLevel(level.toString());
                link.viewLevels = levels;
            }
            links << link;
        }
        manager->addBar(name, object.value(QLatin1String("caption")).toString())->setLinks(links);
    }
}

void RibbonDesignLoader::loadTabs(const QJsonObject &design, Ribbon *ribbon) const
{
    BarManager *manager = ribbon->barManager();
    RibbonTab *active = nullptr;
    for (const QJsonValue &value : design.value(QLatin1String("tabs")).toArray()) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(QLatin1String("name")).toString();
        // Tabs are added in design order, so the first one becomes active through addTab.
        RibbonTab *tab = ribbon->addTab(name, object.value(QLatin1String("caption")).toString());
        QList<Bar *> groups;
        for (const QJsonValue &group : object.value(QLatin1String("groups")).toArray()) {
            Bar *bar = manager->bar(group.toString());
            if (!bar)
                throw Exception(QStringLiteral("The tab %1 names an unknown group %2")
                                    .arg(name, group.toString()));
            groups << bar;
        }
        tab->setGroups(groups);
        // If several tabs are marked, the last wins. If none is marked, the first tab stays
        // active.
        if (object.value(QLatin1String("activeInDesign")).toBool())
            active = tab;
    }
    if (active)
        ribbon->setActiveTab(active);
}

void RibbonDesignLoader::loadStatusBar(const QJsonObject &design, RibbonStatusBar *statusBar)
{
    // A missing statusBar gives empty objects: an empty name, the default font, the height
    // unchanged and no panels.
    const QJsonObject bar = design.value(QLatin1String("statusBar")).toObject();
    const QJsonObject properties = bar.value(QLatin1String("properties")).toObject();
    statusBar->setObjectName(bar.value(QLatin1String("name")).toString());
    statusBar->setFont(designFont(properties.value(QLatin1String("Font")).toObject()));
    // A missing Height keeps the bar's current height.
    statusBar->setFixedHeight(properties.value(QLatin1String("Height")).toInt(statusBar->height()));
    for (const QJsonValue &value : bar.value(QLatin1String("panels")).toArray()) {
        const QJsonObject object = value.toObject();
        RibbonStatusBar::Panel panel;
        const QString kind = object.value(QLatin1String("kind")).toString();
        // Any other kind word, or none, gives a toolbar panel.
        panel.kind = kind == QLatin1String("text")             ? RibbonStatusBar::TextPanel
                     : kind == QLatin1String("keyboard state") ? RibbonStatusBar::KeyboardStatePanel
                                                               : RibbonStatusBar::ToolbarPanel;
        if (object.value(QLatin1String("width")).isDouble())
            panel.width = object.value(QLatin1String("width")).toInt();
        // Panels are fixed unless the design says otherwise, and minWidth defaults to 0.
        panel.fixed = object.value(QLatin1String("fixed")).toBool(true);
        panel.minWidth = object.value(QLatin1String("minWidth")).toInt(0);
        panel.rightToLeft = object.value(QLatin1String("rightToLeft")).toBool();
        panel.text = object.value(QLatin1String("text")).toString();
        // Font and colour are set only when the panel has a font object; otherwise the panel's
        // defaults stay.
        if (object.value(QLatin1String("font")).isObject()) {
            const QJsonObject font = object.value(QLatin1String("font")).toObject();
            panel.font = designFont(font);
            panel.colour = designColour(font.value(QLatin1String("Color")).toString());
        }
        for (const QJsonValue &key : object.value(QLatin1String("keys")).toArray()) {
            const QJsonObject k = key.toObject();
            // Each key keeps its captions for the active and inactive states, in the listed order.
            panel.keys.append({k.value(QLatin1String("key")).toString(),
                               k.value(QLatin1String("activeCaption")).toString(),
                               k.value(QLatin1String("inactiveCaption")).toString()});
        }
        statusBar->addPanel(panel);
    }
}
