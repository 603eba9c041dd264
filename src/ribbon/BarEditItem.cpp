/*
 * Gives a ribbon item an editable combo box, either a font list or a list of sizes, whose choices
 * reach the item's command through its "value" property. Choosing or typing calls commit, which
 * stores the value and clicks the item; prepareRun copies the stored value onto the command. In
 * the other direction, the widget shows value(), read from the command when there is one, each
 * time the item changes. A command whose "value" property has a notify signal is also connected to
 * commandValueChanged.
 */
#include "ribbon/BarEditItem.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>

BarEditItem::BarEditItem(const QString &name, ItemKind kind, QObject *parent)
    : BarItem(name, kind, parent)
{
}

QList<ItemForm> BarEditItem::forms(ViewLevels allowed) const
{
    // Levels with text give the small form with text, and icon or control-only levels give the
    // small icon form; when neither applies, the small form with text is used, so the list is
    // never empty.
    QList<ItemForm> result;
    if (allowed & (ViewLevel::LargeIconWithText | ViewLevel::SmallIconWithText))
        result << ItemForm::SmallWithText;
    if (allowed & (ViewLevel::LargeControlOnly | ViewLevel::SmallIcon | ViewLevel::ControlOnly))
        result << ItemForm::SmallIcon;
    if (result.isEmpty())
        result << ItemForm::SmallWithText;
    return result;
}

QVariant BarEditItem::value() const
{
    // With a command, its "value" property is the source of the value; m_value serves only items
    // that have no command.
    return command() ? command()->property("value") : m_value;
}

void BarEditItem::commit(const QVariant &value)
{
    // The value is stored first, because prepareRun reads m_value to pass it on to the command.
    m_value = value;
    click();
}

void BarEditItem::prepareRun()
{
    if (command())
        command()->setProperty("value", m_value);
}

QWidget *BarEditItem::createWidget(ItemForm form, const BarItemLink &link, QWidget *parent)
{
    auto *container = new QWidget(parent);
    container->setObjectName(name());
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    QLabel *label = nullptr;
    // The caption label is left out in the icon-only form.
    if (m_showCaption && form != ItemForm::SmallIcon) {
        label = new QLabel(container);
        layout->addWidget(label);
    }

    QComboBox *box;
    if (kind() == ItemKind::FontNameBox) {
        auto *fonts = new QFontComboBox(container);
        fonts->setEditable(true);
        fonts->completer()->setCompletionMode(QCompleter::InlineCompletion);
        // A font picked from the list commits its name as a string.
        connect(fonts, &QComboBox::activated, this,
                [this, fonts](int index) { commit(fonts->itemText(index)); });
        // A typed name is applied as typed, installed or not.
        connect(fonts->lineEdit(), &QLineEdit::returnPressed, this, [this, fonts] {
            // isModified is reset after each commit, so a second Return without any typing commits
            // nothing.
            if (!fonts->lineEdit()->isModified())
                return;
            fonts->lineEdit()->setModified(false);
            commit(fonts->currentText());
        });
        box = fonts;
    } else {
        box = new QComboBox(container);
        box->setEditable(m_editable);
        // A typed value is the command's to judge, never a new entry of the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // With no completer, typed text is never replaced by a list entry.
        box->setCompleter(nullptr);
        for (const int size : m_sizes)
            box->addItem(QString::number(size));
        if (m_editable) {
            // The combo box hands Return to its line edit a second time:
            // only an edit since the last commit counts.
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, box] {
                if (!box->lineEdit()->isModified())
                    return;
                box->lineEdit()->setModified(false);
                commit(box->currentText());
            });
        }
        // Sizes picked from the list commit as numbers, while typed sizes commit as text.
        connect(box, &QComboBox::activated, this,
                [this, box](int index) { commit(box->itemText(index).toDouble()); });
    }
    box->setObjectName(name() + QLatin1String("Box"));
    box->setMaxVisibleItems(m_dropDownRows);
    // ClickFocus keeps the box out of the Tab order.
    box->setFocusPolicy(Qt::ClickFocus);
    // The link's width wins when it is set; otherwise it is 160 for fonts or 56 for sizes, and
    // never less than 40.
    box->setFixedWidth(qMax(40, link.width.value_or(kind() == ItemKind::FontNameBox ? 160 : 56)));
    layout->addWidget(box);

    // Refreshes the label, tooltip, enabled state and shown value from the item and its action,
    // with the box's signals blocked while its text is set.
    const auto present = [this, label, box] {
        if (label)
            label->setText(caption());
        box->setToolTip(action()->toolTip());
        box->setEnabled(action()->isEnabled());
        const QVariant current = value();
        if (current.isValid()) {
            const QSignalBlocker blocker(box);
            // A positive number is shown in the locale's number format, and zero or less shows as
            // empty text.
            if (current.typeId() == QMetaType::Double)
                box->setCurrentText(current.toDouble() > 0 ? QLocale().toString(current.toDouble())
                                                           : QString());
            else
                box->setCurrentText(current.toString());
        }
    };
    present();
    // The container is the connection's context, so the connection ends when that widget is
    // destroyed.
    connect(this, &BarItem::changed, container, present);
    if (QAction *c = command()) {
        const QMetaObject *meta = c->metaObject();
        const int index = meta->indexOfProperty("value");
        if (index >= 0 && meta->property(index).hasNotifySignal()) {
            const int slot = metaObject()->indexOfMethod("commandValueChanged()");
            // UniqueConnection keeps a single connection per command, even though a widget is made
            // for each form or link.
            connect(c, meta->property(index).notifySignal(), this, metaObject()->method(slot),
                    Qt::UniqueConnection);
        }
    }
    return container;
}
