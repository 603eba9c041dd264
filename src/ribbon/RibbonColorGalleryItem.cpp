/*
 * Makes a split-button item whose face runs the bound command with the last chosen colour and
 * whose arrow opens a menu holding a ColorPalette. prepareRun hands the colour to the command
 * through its "value" property just before a run. The item's icon is redrawn with a band of that
 * colour.
 */
#include "ribbon/RibbonColorGalleryItem.h"

#include "ribbon/ColorPalette.h"
#include "ribbon/ItemButton.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

RibbonColorGalleryItem::RibbonColorGalleryItem(const QString &name, QObject *parent)
    : BarItem(name, ItemKind::ColourGallery, parent), m_automaticCaption(tr("Automatic"))
{
}

bool RibbonColorGalleryItem::isLarge() const
{
    // Large only when the design supplies a large picture.
    return pictures().large.has_value();
}

void RibbonColorGalleryItem::setLastColour(const QColor &colour)
{
    m_lastColour = colour;
    synchronize();
}

void RibbonColorGalleryItem::choose(const QColor &colour)
{
    setLastColour(colour);
    // The colour is stored before click, so prepareRun passes the new colour to the command.
    click();
}

void RibbonColorGalleryItem::prepareRun()
{
    if (command())
        command()->setProperty("value", m_lastColour);
}

QIcon RibbonColorGalleryItem::presentedIcon() const
{
    const QIcon base = BarItem::presentedIcon();
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap = base.pixmap(size, size);
        QPainter painter(&pixmap);
        // The band is a fifth of the size along the bottom edge: 3 pixels at 16, 6 at 32. An
        // invalid colour draws only its outline.
        const int strip = size / 5;
        const QRect band(0, size - strip, size, strip);
        if (m_lastColour.isValid())
            painter.fillRect(band, m_lastColour);
        else
            painter.drawRect(band.adjusted(0, 0, -1, -1));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QWidget *RibbonColorGalleryItem::createWidget(ItemForm form, const BarItemLink &link,
                                              QWidget *parent)
{
    auto *button = static_cast<ItemButton *>(BarItem::createWidget(form, link, parent));
    auto *menu = new QMenu(button);
    menu->setObjectName(name() + QLatin1String("Palette"));
    auto *palette = new ColorPalette(m_automaticCaption, menu);
    auto *holder = new QWidgetAction(menu);
    holder->setDefaultWidget(palette);
    menu->addAction(holder);
    // The menu is closed before choose, so the command runs with the palette gone.
    connect(palette, &ColorPalette::colourChosen, this, [this, menu](const QColor &colour) {
        menu->close();
        choose(colour);
    });
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}
