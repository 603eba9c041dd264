/*
 * Builds a component printer from a JSON window design in a single pass over its "components"
 * array. The entry named like the printer supplies its own settings, and each RichEditReportLink
 * entry whose parent is the printer becomes a child link. The current link is kept by name during
 * the pass and is only resolved once every link exists, so the order of entries in the array does
 * not matter. The current link is held through a QPointer, so a link that is deleted later reads
 * as null.
 */
#include "ComponentPrinter.h"

#include "RichEditReportLink.h"
#include "richedit/view/RichEditControl.h"

#include <QJsonArray>

namespace printing {

ComponentPrinter::ComponentPrinter(QObject *parent) : QObject(parent) {}

ComponentPrinter *ComponentPrinter::fromDesign(const QJsonObject &design, const QString &name,
                                               QObject *owner)
{
    auto *printer = new ComponentPrinter(owner);
    printer->setObjectName(name);
    QString current;
    // A design without "components" yields a printer that keeps all its defaults and has no links.
    for (const QJsonValue &value : design.value(QLatin1String("components")).toArray()) {
        const QJsonObject component = value.toObject();
        const QJsonObject properties = component.value(QLatin1String("properties")).toObject();
        const QString componentName = component.value(QLatin1String("name")).toString();
        if (componentName == name) {
            const QJsonObject preview =
                properties.value(QLatin1String("PreviewOptions")).toObject();
            printer->m_previewCaption = preview.value(QLatin1String("Caption")).toString();
            printer->m_version = properties.value(QLatin1String("Version")).toInt();
            // PixelsPerInch falls back to 96 when it is absent or not a number.
            printer->m_pixelsPerInch = properties.value(QLatin1String("PixelsPerInch")).toInt(96);
            current = properties.value(QLatin1String("CurrentLink")).toString();
        } else if (component.value(QLatin1String("parent")).toString() == name &&
                   component.value(QLatin1String("class")).toString() ==
                       QLatin1String("RichEditReportLink")) {
            auto *link = new RichEditReportLink(printer);
            link->setObjectName(componentName);
            // The link reads its own properties and looks up its component among owner's children.
            link->loadDesign(properties, owner);
        }
    }
    // An empty or unknown CurrentLink name leaves the current link null.
    printer->setCurrentLink(printer->link(current));
    return printer;
}

RichEditReportLink *ComponentPrinter::currentLink() const
{
    return m_currentLink;
}

void ComponentPrinter::setCurrentLink(RichEditReportLink *link)
{
    m_currentLink = link;
}

RichEditReportLink *ComponentPrinter::link(const QString &name) const
{
    // An empty name is refused because findChild with an empty name would match any link. Only
    // direct children count.
    return name.isEmpty() ? nullptr
                          : findChild<RichEditReportLink *>(name, Qt::FindDirectChildrenOnly);
}

} // namespace printing
