/*
 * Registers two command families: ten checkable outline-level commands and three caption commands.
 * Outline levels are stored on the paragraph's block format, 0 to 8 for the shown levels 1 to 9
 * and BodyText for none; outlineLevelOf reads them back for the check mark. A caption command
 * counts the existing SEQ fields of its kind up to the caret's paragraph. Then, inside one
 * beginEdit/endEdit bracket, it adds a Caption-style paragraph after that paragraph holding the
 * translated label, a SEQ field showing the next number and a trailing space.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/view/RichEditControl.h"

#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

namespace richedit {

namespace {

// Level 9 stands for body text, which tables of contents leave out.
constexpr int BodyText = 9;

const CommandRow levelRows[] = {
    {"TableOfContentsSetParagraphBodyTextLevel", "Do Not Show in Table of Contents",
     "Leave the paragraph out of the table of contents.", "format-list-unordered", BodyText},
    {"TableOfContentsSetParagraphHeading1Level", "Level 1",
     "Show the paragraph in the table of contents at level 1.", "format-list-ordered", 0},
    {"TableOfContentsSetParagraphHeading2Level", "Level 2",
     "Show the paragraph in the table of contents at level 2.", "format-list-ordered", 1},
    {"TableOfContentsSetParagraphHeading3Level", "Level 3",
     "Show the paragraph in the table of contents at level 3.", "format-list-ordered", 2},
    {"TableOfContentsSetParagraphHeading4Level", "Level 4",
     "Show the paragraph in the table of contents at level 4.", "format-list-ordered", 3},
    {"TableOfContentsSetParagraphHeading5Level", "Level 5",
     "Show the paragraph in the table of contents at level 5.", "format-list-ordered", 4},
    {"TableOfContentsSetParagraphHeading6Level", "Level 6",
     "Show the paragraph in the table of contents at level 6.", "format-list-ordered", 5},
    {"TableOfContentsSetParagraphHeading7Level", "Level 7",
     "Show the paragraph in the table of contents at level 7.", "format-list-ordered", 6},
    {"TableOfContentsSetParagraphHeading8Level", "Level 8",
     "Show the paragraph in the table of contents at level 8.", "format-list-ordered", 7},
    {"TableOfContentsSetParagraphHeading9Level", "Level 9",
     "Show the paragraph in the table of contents at level 9.", "format-list-ordered", 8},
};

// The outline level a paragraph has: its own, else its style's.
int outlineLevelOf(const RichEditDocument &document, const QTextBlockFormat &f)
{
    // A level set on the paragraph itself is returned as it is; only a level from the style is
    // range-checked.
    if (f.hasProperty(ModelProperty::OutlineLevel))
        return f.intProperty(ModelProperty::OutlineLevel);
    const int level =
        document.styles().resolvedOutlineLevel(f.stringProperty(ModelProperty::ParagraphStyle));
    // A style level outside 0 to 8, e.g. -1 or 12, counts as body text, so such paragraphs tick Do
    // Not Show in Table of Contents.
    return level >= 0 && level < BodyText ? level : BodyText;
}

// The level at which the paragraphs show in a table of contents.
class OutlineLevelCommand : public RichEditCommand
{
public:
    OutlineLevelCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        setCheckable(true);
    }

    void update(const CommandState &state) override
    {
        setEnabled(state.canEdit());
        // The check compares the snapshot's block format. A paragraph whose style gives level 2
        // therefore ticks Level 3 even with no level of its own.
        setChecked(state.control && outlineLevelOf(*state.control->document(),
                                                   state.format.blockFormat) == parameter());
    }

    void execute() override
    {
        const int level = parameter();
        control()->editor()->changeBlockFormat(text(), [level](QTextBlockFormat &f) {
            // An explicit level is written even for BodyText, and it then overrides whatever the
            // paragraph style says.
            f.setProperty(ModelProperty::OutlineLevel, level);
        });
    }
};

const CommandRow captionRows[] = {
    {"InsertFigureCaption", "Figure Caption", "Add a numbered caption for a figure.", "insert-text",
     0},
    {"InsertTableCaption", "Table Caption", "Add a numbered caption for a table.", "insert-text",
     1},
    {"InsertEquationCaption", "Equation Caption", "Add a numbered caption for an equation.",
     "insert-text", 2},
};

// A new paragraph in the Caption style after the caret's, numbered by a
// SEQ field that counts the captions of its kind before it.
class CaptionCommand : public RichEditCommand
{
public:
    using RichEditCommand::RichEditCommand;

    void update(const CommandState &state) override { setEnabled(state.canEdit()); }

    void execute() override
    {
        // Labels are translated for the caption text. The identifiers stay English because they
        // are the SEQ argument compared below, so captions are counted the same way in every
        // language.
        static const char *labels[] = {QT_TR_NOOP("Figure"), QT_TR_NOOP("Table"),
                                       QT_TR_NOOP("Equation")};
        static const char *identifiers[] = {"Figure", "Table", "Equation"};
        RichEditControl *c = control();
        RichEditDocument *doc = c->document();
        Editor *editor = c->editor();
        // parameter() indexes both arrays, so the rows use 0 to 2.
        const QString identifier = QLatin1String(identifiers[parameter()]);
        const DocumentPosition caret = doc->caretPosition();
        QTextDocument *story = doc->story(caret.story);
        // The number: one more than the captions of this kind before the caret.
        const QTextBlock here = story->findBlock(caret.offset);
        // E.g. two Figure captions before the caret give the number 3.
        int number = 1;
        // A field whose text spans several fragments carries its id in each one; the set makes
        // sure it is counted once.
        QSet<int> counted;
        for (QTextBlock b = story->begin(); b.isValid() && b.position() <= here.position();
             b = b.next()) {
            // The whole caret block is scanned, including fields after the caret, because the new
            // caption goes after that block.
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const int id = it.fragment().charFormat().intProperty(ModelProperty::FieldId);
                // An id of 0 marks a fragment outside any field, so no lookup is made for it.
                const Field *field = id ? doc->field(id) : nullptr;
                if (field && field->type == FieldType::Seq && field->argument() == identifier &&
                    !counted.contains(id)) {
                    counted.insert(id);
                    ++number;
                }
            }
        }
        doc->beginEdit(text());
        // length() includes the block separator, so subtracting one gives the block's last
        // position. E.g. a block at 10 of length 6 puts the caret at 15, before the separator, and
        // the new paragraph follows it.
        doc->setCaretPosition({caret.story, here.position() + here.length() - 1});
        editor->insertParagraph();
        const QString caption = QStringLiteral("Caption");
        // The block format is replaced whole by the Caption style's resolved format rather than
        // merged, then tagged with the style name.
        editor->changeBlockFormat(text(), [doc, caption](QTextBlockFormat &f) {
            f = doc->styles().resolvedBlockFormat(caption);
            f.setProperty(ModelProperty::ParagraphStyle, caption);
        });
        // Merged so the label and number typed next take the style's character format.
        editor->mergeCharFormat(doc->styles().resolvedCharFormat(caption), text());
        editor->typeText(tr(labels[parameter()]) + u' ');
        // The field code names the identifier with arabic numbering, and its shown result is the
        // number counted above.
        editor->insertField(QStringLiteral("SEQ %1 \\* ARABIC").arg(identifier),
                            QString::number(number));
        editor->typeText(QStringLiteral(" "));
        doc->endEdit();
    }
};

template<class Command> CommandRegistry::Maker maker()
{
    return [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new Command(row, parent);
    };
}

} // namespace

void addReferenceCommands(CommandRegistry &registry)
{
    registry.add(levelRows, maker<OutlineLevelCommand>());
    registry.add(captionRows, maker<CaptionCommand>());
}

} // namespace richedit
