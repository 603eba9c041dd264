/*
 * Lets the user pick a style from a style sheet and edit a working copy of it, m_style, which
 * choose() reloads from the sheet whenever the style box changes. The Font and Paragraph buttons
 * seed their dialogs from what the working copy resolves to inside a throwaway copy of the sheet,
 * then write the dialogs' changes back into the working copy's own formats. The caller reads
 * originalName() and edited() once the dialog is accepted. The sheet is only read here, and since
 * it is held by reference it must outlive the dialog.
 */
#include "EditStyleDialog.h"

#include "FontDialog.h"
#include "ParagraphDialog.h"
#include "DialogValues.h"
#include "platform/UiHost.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace richedit {

EditStyleDialog::EditStyleDialog(const StyleSheet &styles, const QString &current,
                                 MeasurementUnit unit, QWidget *parent)
    : QDialog(parent), m_styles(styles), m_unit(unit), m_choice(new QComboBox(this)),
      m_name(new QLineEdit(this)), m_basedOn(new QComboBox(this)), m_next(new QComboBox(this)),
      m_description(new QLabel(this))
{
    setObjectName(QStringLiteral("EditStyleDialog"));
    setWindowTitle(tr("Modify Style"));
    m_choice->setObjectName(QStringLiteral("style"));
    m_name->setObjectName(QStringLiteral("styleName"));
    m_basedOn->setObjectName(QStringLiteral("basedOn"));
    m_next->setObjectName(QStringLiteral("nextStyle"));
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setWordWrap(true);
    // Table styles and styles flagged neverShown cannot be chosen here; the rest keep the sheet's
    // order.
    for (const Style &s : styles.styles()) {
        if (s.type != StyleType::Table && !s.neverShown)
            m_choice->addItem(s.name);
    }
    // Connected after the list is filled, so adding the first item does not call choose().
    connect(m_choice, &QComboBox::currentTextChanged, this, &EditStyleDialog::choose);

    auto *font = new QPushButton(tr("&Font..."), this);
    font->setObjectName(QStringLiteral("formatFont"));
    connect(font, &QPushButton::clicked, this, &EditStyleDialog::editFont);
    auto *paragraph = new QPushButton(tr("&Paragraph..."), this);
    paragraph->setObjectName(QStringLiteral("formatParagraph"));
    connect(paragraph, &QPushButton::clicked, this, &EditStyleDialog::editParagraph);

    auto *form = new QFormLayout;
    form->addRow(tr("&Style:"), m_choice);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("Style &based on:"), m_basedOn);
    form->addRow(tr("Style for f&ollowing paragraph:"), m_next);
    auto *formatting = new QHBoxLayout;
    formatting->addWidget(font);
    formatting->addWidget(paragraph);
    formatting->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &EditStyleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(formatting);
    layout->addWidget(m_description);
    layout->addWidget(buttons);
    setMinimumWidth(440);
    m_choice->setCurrentText(current);
    // setCurrentText emits nothing when `current` is already the first item or is not in the list,
    // so choose() is called here as well. Running it twice is harmless because it rebuilds
    // everything from the sheet.
    choose(m_choice->currentText());
}

// An unknown name leaves the dialog as it was. Otherwise m_style is replaced from the sheet, which
// drops any font or paragraph edits made to the previously chosen style.
void EditStyleDialog::choose(const QString &name)
{
    const Style *style = m_styles.find(name);
    if (!style)
        return;
    m_original = name;
    m_style = *style;
    m_name->setText(style->name);
    // Entry 0 of the based-on list is always "(no style)", and edited() relies on that position.
    m_basedOn->clear();
    m_basedOn->addItem(tr("(no style)"));
    m_next->clear();
    for (const Style &s : m_styles.styles()) {
        // A style can rest only on one of its kind that does not rest on it.
        bool descends = s.name == name;
        // Walks up the candidate's basedOn chain and stops at a style with no base or at a base
        // the sheet cannot find. For example, with A chosen, B based on A and C based on B,
        // walking C reaches B and then A, so C is excluded.
        for (const Style *p = &s; p && !descends && !p->basedOn.isEmpty();
             p = m_styles.find(p->basedOn))
            descends = p->basedOn == name;
        if (s.type == style->type && !descends && !s.neverShown)
            m_basedOn->addItem(s.name);
        // The following-style list offers every shown paragraph style, including the chosen style
        // itself.
        if (s.type == StyleType::Paragraph && !s.neverShown)
            m_next->addItem(s.name);
    }
    // When the base is not among the listed entries, the list stays on entry 0, "(no style)".
    m_basedOn->setCurrentText(style->basedOn.isEmpty() ? tr("(no style)") : style->basedOn);
    // An empty next means the style is followed by itself, so its own name is selected.
    m_next->setCurrentText(style->next.isEmpty() ? name : style->next);
    // Only paragraph styles have a following style. For other kinds the list is disabled and
    // edited() leaves next untouched.
    m_next->setEnabled(style->type == StyleType::Paragraph);
    describe();
}

// Starts from the working copy, so font and paragraph edits are carried along with the name and
// the two links.
Style EditStyleDialog::edited() const
{
    Style s = m_style;
    s.name = m_name->text().trimmed();
    s.basedOn = m_basedOn->currentIndex() > 0 ? m_basedOn->currentText() : QString();
    if (s.type == StyleType::Paragraph)
        s.next = m_next->currentText() == m_original ? s.name : m_next->currentText();
    return s;
}

// Only the name needs checking, since the base and the following style come from lists. Keeping
// the original name is no clash; taking any other name the sheet already has is refused.
void EditStyleDialog::accept()
{
    const QString name = m_name->text().trimmed();
    QString problem;
    if (name.isEmpty())
        problem = tr("Type a name for the style.");
    else if (name != m_original && m_styles.find(name))
        problem = tr("A style named “%1” exists already.").arg(name);
    if (!problem.isEmpty()) {
        DialogValues::refuse(this, problem);
        // Returning without QDialog::accept() keeps the dialog open with everything as typed.
        return;
    }
    QDialog::accept();
}

void EditStyleDialog::editFont()
{
    // What the style shows: what it sets over what it inherits.
    StyleSheet preview = m_styles;
    // The working copy replaces its sheet entry in the copy, so inherited values resolve against
    // the unsaved edits.
    preview.setStyle(m_style);
    const QTextCharFormat shown = preview.resolvedCharFormat(m_style.name);
    FontDialog::Values v;
    const QStringList families = shown.fontFamilies().toStringList();
    // Only the first family is shown; value(0) gives an empty name when none is set.
    v.family = families.value(0);
    v.size = shown.fontPointSize();
    v.bold = shown.fontWeight() >= QFont::Bold;
    v.italic = shown.fontItalic();
    // A foreground with no brush means no colour of its own, which is passed as an invalid colour
    // (automatic).
    v.color = shown.foreground().style() == Qt::NoBrush ? QColor() : shown.foreground().color();
    v.underline = !shown.fontUnderline() ? FontDialog::Underline::None
                  : shown.boolProperty(ModelProperty::DoubleUnderline)
                      ? FontDialog::Underline::Double
                      : FontDialog::Underline::Single;
    v.strikeOut = shown.fontStrikeOut();
    v.smallCaps = shown.fontCapitalization() == QFont::SmallCaps;
    v.allCaps = shown.fontCapitalization() == QFont::AllUppercase;
    FontDialog dialog(v, this);
    if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
        return;
    // Changes go into the style's own charFormat, not into the resolved one, so values the user
    // did not touch stay inherited.
    FontDialog::apply(dialog.changes(), m_style.charFormat);
    describe();
}

void EditStyleDialog::editParagraph()
{
    StyleSheet preview = m_styles;
    preview.setStyle(m_style);
    ParagraphDialog dialog(ParagraphDialog::valuesOf({preview.resolvedBlockFormat(m_style.name)}),
                           m_unit,
                           /* a letter page's text */ 9360, this);
    if (UiHost::current().dialog(&dialog) != QDialog::Accepted)
        return;
    ParagraphDialog::apply(dialog.changes(), m_style.blockFormat);
    describe();
}

// Resolves the style the same way editFont() does and shows only the first family, the size and
// Bold or Italic. For example, a bold 11-point style reads as its family followed by "11 pt,
// Bold".
void EditStyleDialog::describe()
{
    StyleSheet preview = m_styles;
    preview.setStyle(m_style);
    const QTextCharFormat f = preview.resolvedCharFormat(m_style.name);
    const QStringList families = f.fontFamilies().toStringList();
    QStringList parts{families.value(0), tr("%1 pt").arg(f.fontPointSize())};
    if (f.fontWeight() >= QFont::Bold)
        parts << tr("Bold");
    if (f.fontItalic())
        parts << tr("Italic");
    m_description->setText(parts.join(QStringLiteral(", ")));
}

} // namespace richedit
