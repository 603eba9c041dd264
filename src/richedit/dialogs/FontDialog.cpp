/*
 * Edits a character format whose fields may be unknown (an empty optional) and hands back only
 * what changed. The constructor fills each widget from the starting Values, leaving unknown values
 * as a blank entry or a half-checked box. current() reads the widgets back, changes() drops
 * whatever matches the start, and the static apply() writes the remaining values into a
 * QTextCharFormat, leaving unset fields alone. accept() checks the family and size before closing,
 * and updatePreview() redraws the sample label as fields change.
 */
#include "FontDialog.h"

#include "ColorButton.h"
#include "DialogValues.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/Units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace richedit {

using namespace DialogValues;

namespace {

// The style box's entries, from bold and italic.
enum Style
{
    // The order matches the style box entries, so an entry's index is bold × 2 + italic, from
    // Regular 0 to BoldItalic 3. current() decodes it the same way.
    Regular,
    Italic,
    Bold,
    BoldItalic
};

} // namespace

FontDialog::FontDialog(const Values &values, QWidget *parent)
    : QDialog(parent), m_start(values), m_family(new QFontComboBox(this)),
      m_style(new QComboBox(this)), m_size(new QComboBox(this)),
      m_color(new ColorButton(tr("Automatic"), this)), m_underline(new QComboBox(this)),
      m_underlineColor(new ColorButton(tr("Automatic"), this)),
      m_strikeOut(checkBox(tr("Stri&kethrough"), "strikeOut", values.strikeOut, this)),
      m_doubleStrikeOut(
          checkBox(tr("&Double strikethrough"), "doubleStrikeOut", values.doubleStrikeOut, this)),
      m_superscript(checkBox(tr("Su&perscript"), "superscript", values.superscript, this)),
      m_subscript(checkBox(tr("Su&bscript"), "subscript", values.subscript, this)),
      m_smallCaps(checkBox(tr("S&mall caps"), "smallCaps", values.smallCaps, this)),
      m_allCaps(checkBox(tr("&All caps"), "allCaps", values.allCaps, this)),
      m_hidden(checkBox(tr("&Hidden"), "hidden", values.hidden, this)),
      m_spacing(new QDoubleSpinBox(this)), m_preview(new QLabel(this))
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(tr("Font"));
    m_family->setObjectName(QStringLiteral("family"));
    m_family->setEditable(true);
    m_family->setCurrentText(values.family.value_or(QString()));
    m_style->setObjectName(QStringLiteral("fontStyle"));
    m_style->addItems({tr("Regular"), tr("Italic"), tr("Bold"), tr("Bold Italic")});
    // An entry is selected only when both are known. For example, bold true and italic false gives
    // 2 + 0, Bold. If either is unknown the box stays blank at -1.
    if (values.bold && values.italic)
        m_style->setCurrentIndex((*values.bold ? Bold : Regular) + (*values.italic ? 1 : 0));
    else
        m_style->setCurrentIndex(-1);
    m_size->setObjectName(QStringLiteral("size"));
    m_size->setEditable(true);
    for (const int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_size->addItem(QString::number(s));
    // Other sizes can be typed, but typed sizes are not added to the list.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    // Formatted with the locale so that current(), which parses with the same locale, reads it
    // back. For example, 10.5 round-trips where the comma is the decimal separator.
    m_size->setCurrentText(values.size ? QLocale().toString(*values.size) : QString());
    m_color->setObjectName(QStringLiteral("color"));
    m_color->setColor(values.color.value_or(QColor()));
    m_underline->setObjectName(QStringLiteral("underline"));
    m_underline->addItems({tr("(none)"), tr("Single"), tr("Double")});
    // The Underline values None, Single and Double map to entries 0, 1 and 2.
    m_underline->setCurrentIndex(values.underline ? int(*values.underline) : -1);
    m_underlineColor->setObjectName(QStringLiteral("underlineColor"));
    m_underlineColor->setColor(values.underlineColor.value_or(QColor()));
    m_spacing->setObjectName(QStringLiteral("spacing"));
    m_spacing->setRange(-100, 1584);
    m_spacing->setDecimals(1);
    m_spacing->setSuffix(tr(" pt"));
    // Unknown spacing shows as 0, and changes() compares against 0 for that reason.
    m_spacing->setValue(values.spacing.value_or(0));
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setMinimumSize(360, 60);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);

    auto *font = new QGridLayout;
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    font->addWidget(label(tr("&Font:"), m_family), 0, 0);
    font->addWidget(label(tr("Font st&yle:"), m_style), 0, 1);
    font->addWidget(label(tr("&Size:"), m_size), 0, 2);
    font->addWidget(m_family, 1, 0);
    font->addWidget(m_style, 1, 1);
    font->addWidget(m_size, 1, 2);
    font->addWidget(label(tr("Font &color:"), m_color), 2, 0);
    font->addWidget(label(tr("&Underline style:"), m_underline), 2, 1);
    font->addWidget(label(tr("Underline c&olor:"), m_underlineColor), 2, 2);
    font->addWidget(m_color, 3, 0);
    font->addWidget(m_underline, 3, 1);
    font->addWidget(m_underlineColor, 3, 2);

    auto *effects = new QGroupBox(tr("Effects"), this);
    auto *grid = new QGridLayout(effects);
    grid->addWidget(m_strikeOut, 0, 0);
    grid->addWidget(m_doubleStrikeOut, 1, 0);
    grid->addWidget(m_superscript, 2, 0);
    grid->addWidget(m_subscript, 3, 0);
    grid->addWidget(m_smallCaps, 0, 1);
    grid->addWidget(m_allCaps, 1, 1);
    grid->addWidget(m_hidden, 2, 1);
    auto *spacing = new QFormLayout;
    spacing->addRow(label(tr("Character s&pacing:"), m_spacing), m_spacing);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FontDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(font);
    layout->addWidget(effects);
    layout->addLayout(spacing);
    layout->addWidget(new QLabel(tr("Preview"), this));
    layout->addWidget(m_preview);
    layout->addWidget(buttons);

    // Sub- and superscript, and single and double strikethrough, exclude each other.
    connect(m_superscript, &QCheckBox::toggled, this,
            [this](bool on) { on ? m_subscript->setChecked(false) : void(); });
    // Unchecking one box leaves the other as it is, so both can be cleared.
    connect(m_subscript, &QCheckBox::toggled, this,
            [this](bool on) { on ? m_superscript->setChecked(false) : void(); });
    connect(m_strikeOut, &QCheckBox::toggled, this,
            [this](bool on) { on ? m_doubleStrikeOut->setChecked(false) : void(); });
    connect(m_doubleStrikeOut, &QCheckBox::toggled, this,
            [this](bool on) { on ? m_strikeOut->setChecked(false) : void(); });
    for (QCheckBox *box : {m_strikeOut, m_doubleStrikeOut, m_superscript, m_subscript, m_smallCaps,
                           m_allCaps, m_hidden})
        connect(box, &QCheckBox::stateChanged, this, &FontDialog::updatePreview);
    connect(m_family, &QComboBox::currentTextChanged, this, &FontDialog::updatePreview);
    connect(m_style, &QComboBox::currentIndexChanged, this, &FontDialog::updatePreview);
    connect(m_size, &QComboBox::currentTextChanged, this, &FontDialog::updatePreview);
    connect(m_underline, &QComboBox::currentIndexChanged, this, &FontDialog::updatePreview);
    // Connected after the starting colour was set, so only the user's choice, including choosing
    // automatic again, sets the flag that changes() reads.
    connect(m_color, &ColorButton::colorChanged, this, [this] {
        m_colorChosen = true;
        updatePreview();
    });
    connect(m_underlineColor, &ColorButton::colorChanged, this,
            [this] { m_underlineColorChosen = true; });
    // Draws the preview once for the starting values, before any field has changed.
    updatePreview();
    m_family->setFocus();
}

FontDialog::Values FontDialog::current() const
{
    Values v;
    // A blank family means unknown.
    if (!m_family->currentText().trimmed().isEmpty())
        v.family = m_family->currentText().trimmed();
    if (m_style->currentIndex() >= 0) {
        // For example, index 3 gives bold (3 ≥ 2) and italic (3 % 2 == 1).
        v.bold = m_style->currentIndex() >= Bold;
        v.italic = m_style->currentIndex() % 2 == 1;
    }
    bool ok = false;
    const double size = QLocale().toDouble(m_size->currentText().trimmed(), &ok);
    if (ok)
        v.size = std::round(size * 2) / 2;
    // Both colours and the spacing are always filled in; changes() decides whether they count.
    v.color = m_color->color();
    if (m_underline->currentIndex() >= 0)
        v.underline = Underline(m_underline->currentIndex());
    v.underlineColor = m_underlineColor->color();
    v.strikeOut = stateOf(m_strikeOut);
    v.doubleStrikeOut = stateOf(m_doubleStrikeOut);
    v.superscript = stateOf(m_superscript);
    v.subscript = stateOf(m_subscript);
    v.smallCaps = stateOf(m_smallCaps);
    v.allCaps = stateOf(m_allCaps);
    v.hidden = stateOf(m_hidden);
    v.spacing = m_spacing->value();
    return v;
}

FontDialog::Values FontDialog::changes() const
{
    Values v = current();
    keepChange(v.family, m_start.family);
    keepChange(v.size, m_start.size);
    keepChange(v.bold, m_start.bold);
    keepChange(v.italic, m_start.italic);
    // A colour counts once the user chose one: a blank start shows as automatic.
    if (!m_colorChosen)
        v.color.reset();
    keepChange(v.underline, m_start.underline);
    if (!m_underlineColorChosen)
        v.underlineColor.reset();
    keepChange(v.strikeOut, m_start.strikeOut);
    keepChange(v.doubleStrikeOut, m_start.doubleStrikeOut);
    keepChange(v.superscript, m_start.superscript);
    keepChange(v.subscript, m_start.subscript);
    keepChange(v.smallCaps, m_start.smallCaps);
    keepChange(v.allCaps, m_start.allCaps);
    keepChange(v.hidden, m_start.hidden);
    // An unknown starting spacing is compared as the 0 the spin box showed, so an untouched spin
    // box reports no change.
    keepChange(v.spacing, std::optional<double>(m_start.spacing.value_or(0)));
    return v;
}

void FontDialog::accept()
{
    QString problem;
    bool ok = false;
    const double size = QLocale().toDouble(m_size->currentText().trimmed(), &ok);
    // A family or size may be left blank only if it started unknown.
    if (m_family->currentText().trimmed().isEmpty() && m_start.family)
        problem = tr("Type the name of a font.");
    else if ((!m_size->currentText().trimmed().isEmpty() || m_start.size) &&
             (!ok || size < 1 || size > 1638))
        problem = tr("The font size must be a number from 1 to 1638.");
    if (!problem.isEmpty()) {
        DialogValues::refuse(this, problem);
        return;
    }
    QDialog::accept();
}

void FontDialog::apply(const Values &v, QTextCharFormat &f)
{
    if (v.family) {
        // Only the first family is replaced; any families after it are kept.
        QStringList families = f.fontFamilies().toStringList();
        if (families.isEmpty())
            families.append(*v.family);
        else
            families.first() = *v.family;
        f.setFontFamilies(families);
    }
    if (v.size) {
        f.setFontPointSize(*v.size);
        // Size, bold and italic are also written to the complex-script properties so both scripts
        // match.
        f.setProperty(ModelProperty::ComplexScriptSize, *v.size);
    }
    if (v.bold) {
        f.setFontWeight(*v.bold ? QFont::Bold : QFont::Normal);
        f.setProperty(ModelProperty::ComplexScriptBold, *v.bold);
    }
    if (v.italic) {
        f.setFontItalic(*v.italic);
        f.setProperty(ModelProperty::ComplexScriptItalic, *v.italic);
    }
    if (v.color) {
        // An invalid colour clears the foreground, leaving the run with no colour of its own.
        if (v.color->isValid())
            f.setForeground(*v.color);
        else
            f.clearForeground();
    }
    if (v.underline) {
        f.setFontUnderline(*v.underline != Underline::None);
        f.setProperty(ModelProperty::DoubleUnderline, *v.underline == Underline::Double);
    }
    if (v.underlineColor)
        f.setUnderlineColor(*v.underlineColor);
    if (v.strikeOut || v.doubleStrikeOut) {
        const bool doubleLine = v.doubleStrikeOut.value_or(false);
        // Double wins over single. An unset single is kept only if the format had single
        // strikethrough and double is not being set. For example, a double-struck run given
        // doubleStrikeOut false gets true && !false && !true, so its strikethrough is turned off.
        const bool single = v.strikeOut.value_or(f.fontStrikeOut() && !doubleLine &&
                                                 !f.boolProperty(ModelProperty::DoubleStrikeOut));
        f.setFontStrikeOut(single || doubleLine);
        f.setProperty(ModelProperty::DoubleStrikeOut, doubleLine);
    }
    // Once either value is set, the alignment is rebuilt from the two alone, an unset one counting
    // as off; superscript wins if both are on.
    if (v.superscript || v.subscript) {
        f.setVerticalAlignment(v.superscript.value_or(false) ? QTextCharFormat::AlignSuperScript
                               : v.subscript.value_or(false) ? QTextCharFormat::AlignSubScript
                                                             : QTextCharFormat::AlignNormal);
    }
    if (v.smallCaps || v.allCaps) {
        // Capitalization is rebuilt the same way, with all caps winning over small caps.
        f.setFontCapitalization(v.allCaps.value_or(false)     ? QFont::AllUppercase
                                : v.smallCaps.value_or(false) ? QFont::SmallCaps
                                                              : QFont::MixedCase);
    }
    if (v.hidden)
        f.setProperty(ModelProperty::Hidden, *v.hidden);
    if (v.spacing) {
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // The spacing in points is converted by letterSpacingFromPoints and applied as absolute
        // spacing.
        f.setFontLetterSpacing(letterSpacingFromPoints(*v.spacing));
    }
}

void FontDialog::updatePreview()
{
    const Values v = current();
    // An unknown family falls back to the starting family, then to a fixed default.
    QFont font(v.family.value_or(m_start.family.value_or(QStringLiteral("Calibri"))));
    // The sample size is clamped to keep the label readable; a typed 200 is drawn at 72 and an
    // unknown size at 11.
    font.setPointSizeF(std::clamp(v.size.value_or(11), 1.0, 72.0));
    font.setBold(v.bold.value_or(false));
    font.setItalic(v.italic.value_or(false));
    font.setUnderline(v.underline.value_or(Underline::None) != Underline::None);
    font.setStrikeOut(v.strikeOut.value_or(false) || v.doubleStrikeOut.value_or(false));
    font.setCapitalization(v.allCaps.value_or(false)     ? QFont::AllUppercase
                           : v.smallCaps.value_or(false) ? QFont::SmallCaps
                                                         : QFont::MixedCase);
    m_preview->setFont(font);
    QPalette p = m_preview->palette();
    // An unknown or automatic colour is drawn black.
    p.setColor(QPalette::WindowText, v.color && v.color->isValid() ? *v.color : QColor(Qt::black));
    m_preview->setPalette(p);
    // The sample shows the family's own name, or a sentence when the family is unknown.
    m_preview->setText(v.family.value_or(tr("The quick brown fox")));
}

} // namespace richedit
