#pragma once

#include <QColor>
#include <QToolButton>

namespace richedit {

// A colour to choose: a button showing it whose menu offers automatic (no
// colour of its own), the usual colours and any other through the colour
// dialog. Its user property is the colour, invalid for automatic.
class ColorButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged USER true)
public:
    explicit ColorButton(const QString &automaticCaption, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private:
    void showColor();
    QColor m_color;
    QString m_automatic;
};

} // namespace richedit
