/*
 * A tool button whose drop-down menu offers an automatic entry meaning no colour, a fixed palette,
 * and a colour dialog. Every choice goes through setColor, which stores the colour, redraws the
 * button with showColor and emits colorChanged, but only when the colour differs from the stored
 * one. An invalid QColor stands for automatic throughout.
 */
#include "ColorButton.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace richedit {

ColorButton::ColorButton(const QString &automaticCaption, QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *menu = new QMenu(this);
    // QColor() is invalid, which this button shows and reports as the automatic choice.
    menu->addAction(automaticCaption, this, [this] { setColor(QColor()); });
    menu->addSeparator();
    const struct
    {
        const char *name;
        QRgb rgb;
    } colors[] = {{QT_TR_NOOP("Black"), 0x000000},  {QT_TR_NOOP("Dark Red"), 0xC00000},
                  {QT_TR_NOOP("Red"), 0xFF0000},    {QT_TR_NOOP("Orange"), 0xFFC000},
                  {QT_TR_NOOP("Yellow"), 0xFFFF00}, {QT_TR_NOOP("Green"), 0x00B050},
                  {QT_TR_NOOP("Blue"), 0x0070C0},   {QT_TR_NOOP("Dark Blue"), 0x002060},
                  {QT_TR_NOOP("Purple"), 0x7030A0}, {QT_TR_NOOP("Gray"), 0x808080}};
    for (const auto &c : colors) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor(c.rgb));
        const QColor color(c.rgb);
        // The QT_TR_NOOP names are translated here, when the menu is built. Each action captures
        // its own colour by value.
        menu->addAction(QIcon(swatch), tr(c.name), this, [this, color] { setColor(color); });
    }
    menu->addSeparator();
    menu->addAction(tr("&More Colors..."), this, [this] {
        // The dialog opens at the current colour, or at black when automatic. A cancelled dialog
        // returns an invalid colour, which is ignored so that cancelling does not switch to
        // automatic.
        const QColor chosen =
            QColorDialog::getColor(m_color.isValid() ? m_color : Qt::black, this, tr("Colors"));
        if (chosen.isValid())
            setColor(chosen);
    });
    setMenu(menu);
    // Must be set before showColor, which uses it as the caption while no valid colour is held.
    m_automatic = automaticCaption;
    showColor();
}

void ColorButton::setColor(const QColor &color)
{
    // Choosing the colour already held emits nothing, so picking automatic twice signals only
    // once.
    if (color == m_color)
        return;
    m_color = color;
    showColor();
    emit colorChanged(color);
}

void ColorButton::showColor()
{
    QPixmap swatch(24, 12);
    swatch.fill(m_color.isValid() ? m_color : QColor(Qt::transparent));
    // A transparent swatch would be invisible, so the automatic state draws an outline instead.
    if (!m_color.isValid()) {
        QPainter p(&swatch);
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    }
    setIcon(QIcon(swatch));
    // A colour shows its uppercased hex name in the form "#RRGGBB". Automatic shows its caption.
    setText(m_color.isValid() ? m_color.name().toUpper() : m_automatic);
}

} // namespace richedit
