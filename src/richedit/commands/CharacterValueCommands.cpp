/*
 * Provides the four value-carrying character commands (font name, font size, font colour and
 * highlight colour) as one CharacterValueCommand, told apart by the ValueKind in its row's
 * parameter. update copies the selection's family and size from CommandState into the command's
 * value and leaves the colours alone. execute reads the value back and applies it to the selection
 * through the editor. fontSize turns whatever the box holds into a checked half-point size. A
 * refused entry throws an Exception after scheduling a refresh.
 */
#include "CommandRefresher.h"
#include "CommandRegistry.h"
#include "CommandState.h"
#include "ValueCommand.h"
#include "platform/Exception.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/view/RichEditControl.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace richedit {

namespace {

// Puts these messages under the CharacterValueCommand translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("CharacterValueCommand", text);
}

enum ValueKind
{
    FontName,
    FontSize,
    FontColor,
    Highlight
};

// The last field is the ValueKind that the command switches on.
const CommandRow rows[] = {
    {"ChangeFontName", "Font", "Change the font face.", "preferences-desktop-font", FontName},
    {"ChangeFontSize", "Font Size", "Change the font size.", "format-font-size-more", FontSize},
    {"ChangeFontColor", "Font Color", "Change the font color.", "format-text-color", FontColor},
    {"TextHighlight", "Text Highlight Color",
     "Make text look like it was marked with a highlighter pen.", "format-fill-color", Highlight},
};

// The largest size word processors store: 1638 points in half points.
constexpr double MaximumFontSize = 1638;

// The font size a user typed or chose: a number of points from 1 to 1638,
// rounded to half points.
double fontSize(const QVariant &value)
{
    // Numbers from a spin box pass straight through. Anything else is parsed as trimmed text,
    // first in the user's locale and then in the C locale, so a number written with either
    // locale's separators is accepted.
    bool ok = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int;
    double size = value.toDouble();
    if (!ok) {
        const QString text = value.toString().trimmed();
        size = QLocale().toDouble(text, &ok);
        if (!ok)
            size = QLocale::c().toDouble(text, &ok);
    }
    // NaN and infinity fail isfinite. The range check comes before rounding, so 1637.9 passes and
    // rounds to 1638.
    if (!ok || !std::isfinite(size) || size < 1 || size > MaximumFontSize)
        throw Exception(tr("The font size must be a number from 1 to 1638. “%1” is not.")
                            .arg(value.toString()));
    // Rounds to the nearest half point: 12.3 gives 24.6, which rounds to 25, so the size is 12.5.
    return std::round(size * 2) / 2;
}

// Font name and size follow the selection (blank where it varies); the two
// colours keep the colour last chosen, which their galleries apply.
class CharacterValueCommand : public ValueCommand
{
public:
    CharacterValueCommand(const CommandRow &row, QObject *parent) : ValueCommand(row, parent)
    {
        // The colour commands start with red and yellow, which are applied until the user picks
        // another colour. Name and size get their values from update.
        if (parameter() == FontColor)
            setValue(QColor(Qt::red));
        else if (parameter() == Highlight)
            setValue(QColor(Qt::yellow));
    }

    QString automaticCaption() const override
    {
        // The caption for the gallery's empty choice: "No Color" for highlight and "Automatic" for
        // the font colour.
        return parameter() == Highlight ? tr("No Color") : tr("Automatic");
    }

    void update(const CommandState &state) override
    {
        setEnabled(state.canEdit());
        const SelectionFormat &f = state.format;
        if (parameter() == FontName)
            setValue(f.isMixed(SelectionFormat::FontFamily) ? QString()
                                                            : f.value(SelectionFormat::FontFamily));
        else if (parameter() == FontSize)
            setValue(f.isMixed(SelectionFormat::FontSize) ? 0.0 : f.charFormat.fontPointSize());
    }

    void execute() override
    {
        Editor *editor = control()->editor();
        switch (parameter()) {
        case FontName: {
            const QString name = value().toString().trimmed();
            // A name made only of whitespace counts as empty once it is trimmed.
            if (name.isEmpty())
                throw Exception(tr("Type the name of a font."));
            // A name that is not installed is kept, as word processors do,
            // and shown in a substitute until the font is there.
            editor->changeCharFormat(text(), [&name](QTextCharFormat &f) {
                // Only the first family is replaced, which keeps any fallbacks listed after it. A
                // format with no families gets the name alone.
                QStringList families = f.fontFamilies().toStringList();
                if (families.isEmpty())
                    families.append(name);
                else
                    families.first() = name;
                f.setFontFamilies(families);
            });
            break;
        }
        case FontSize: {
            double size = 0;
            try {
                size = fontSize(value());
            } catch (const Exception &) {
                // The box shows the selection's size again.
                CommandRefresher::instance()->schedule();
                throw;
            }
            // The complex-script size is set along with the point size, so both kinds of text
            // change together.
            QTextCharFormat f;
            f.setFontPointSize(size);
            f.setProperty(ModelProperty::ComplexScriptSize, size);
            editor->mergeCharFormat(f, text());
            // Stores the rounded size, so typing 12.3 leaves 12.5 in the box.
            setValue(size);
            break;
        }
        case FontColor:
        case Highlight: {
            const QColor color = value().value<QColor>();
            const bool highlight = parameter() == Highlight;
            // A valid colour is merged as the background for highlight and as the foreground
            // otherwise. An invalid one removes the brush instead.
            if (color.isValid()) {
                QTextCharFormat f;
                if (highlight)
                    f.setBackground(color);
                else
                    f.setForeground(color);
                editor->mergeCharFormat(f, text());
            } else {
                // Each format in the selection has its background or foreground brush removed, so
                // the text falls back to having none set.
                editor->changeCharFormat(text(), [highlight](QTextCharFormat &f) {
                    if (highlight)
                        f.clearBackground();
                    else
                        f.clearForeground();
                });
            }
            break;
        }
        }
    }
};

} // namespace

void addCharacterValueCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new CharacterValueCommand(row, parent);
    });
}

} // namespace richedit
