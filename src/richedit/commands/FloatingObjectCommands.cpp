/*
 * Registers three families of commands for the selected floating object: wrap type, a
 * three-by-three position on the page, and stacking order. update looks up the object by the id in
 * the command state to enable and check each command. execute instead finds the object again from
 * the document's single one-character selection, edits a copy, and writes the copy back between
 * one beginEdit and endEdit. Objects that are paragraph frames or floating tables leave every
 * command disabled.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/view/RichEditControl.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace richedit {

namespace {

// The floating object whose anchor is the selected character, or null.
const FloatingObject *selectedObject(const RichEditDocument &document)
{
    const QList<DocumentRange> ranges = document.selections();
    // Only a selection of exactly one range covering one character can be an anchor; several
    // ranges or any other length give null.
    if (ranges.size() != 1 || ranges.first().length != 1)
        return nullptr;
    QTextCursor c(document.story(ranges.first().story));
    // The cursor is placed at the range's end because QTextCursor::charFormat reports the
    // character just before the cursor, which here is the selected one.
    c.setPosition(ranges.first().end());
    const int id = c.charFormat().intProperty(ModelProperty::FloatingObjectId);
    // Id 0 means the character carries no floating object.
    return id ? document.floatingObject(id) : nullptr;
}

enum Family
{
    Wrap,
    Position,
    Order
};

// Each row's parameter is the WrapType value itself, which execute casts back.
const CommandRow wrapRows[] = {
    {"SetFloatingObjectSquareTextWrapType", "Square", "Wrap the text around the object's square.",
     "transform-move", int(WrapType::Square)},
    {"SetFloatingObjectTightTextWrapType", "Tight", "Wrap the text tightly around the object.",
     "transform-move", int(WrapType::Tight)},
    {"SetFloatingObjectTopAndBottomTextWrapType", "Top and Bottom",
     "Keep the text above and below the object.", "transform-move", int(WrapType::TopAndBottom)},
    {"SetFloatingObjectBehindTextWrapType", "Behind Text", "Put the object behind the text.",
     "transform-move", int(WrapType::BehindText)},
    {"SetFloatingObjectThroughTextWrapType", "Through", "Wrap the text through the object.",
     "transform-move", int(WrapType::Through)},
    {"SetFloatingObjectInFrontOfTextWrapType", "In Front of Text",
     "Put the object in front of the text.", "transform-move", int(WrapType::InFrontOfText)},
};

// Positions: vertical * 3 + horizontal, each 0 for start, 1 middle, 2 end.
const CommandRow positionRows[] = {
    {"SetFloatingObjectTopLeftAlignment", "Top Left",
     "Place the object at the top left of the page, with square text wrapping.", "transform-move",
     0},
    {"SetFloatingObjectTopCenterAlignment", "Top Center",
     "Place the object at the top center of the page, with square text wrapping.", "transform-move",
     1},
    {"SetFloatingObjectTopRightAlignment", "Top Right",
     "Place the object at the top right of the page, with square text wrapping.", "transform-move",
     2},
    {"SetFloatingObjectMiddleLeftAlignment", "Middle Left",
     "Place the object at the middle left of the page, with square text wrapping.",
     "transform-move", 3},
    {"SetFloatingObjectMiddleCenterAlignment", "Middle Center",
     "Place the object in the middle of the page, with square text wrapping.", "transform-move", 4},
    {"SetFloatingObjectMiddleRightAlignment", "Middle Right",
     "Place the object at the middle right of the page, with square text wrapping.",
     "transform-move", 5},
    {"SetFloatingObjectBottomLeftAlignment", "Bottom Left",
     "Place the object at the bottom left of the page, with square text wrapping.",
     "transform-move", 6},
    {"SetFloatingObjectBottomCenterAlignment", "Bottom Center",
     "Place the object at the bottom center of the page, with square text wrapping.",
     "transform-move", 7},
    {"SetFloatingObjectBottomRightAlignment", "Bottom Right",
     "Place the object at the bottom right of the page, with square text wrapping.",
     "transform-move", 8},
};

// InFrontOfText and BehindText change the wrap type rather than the z-order, though they belong to
// the Order family.
enum OrderAction
{
    Forward,
    ToFront,
    InFrontOfText,
    Backward,
    ToBack,
    BehindText
};

const CommandRow orderRows[] = {
    {"FloatingObjectBringForward", "Bring Forward", "Bring the object forward one level.",
     "object-order-raise", Forward},
    {"FloatingObjectBringToFront", "Bring to Front", "Bring the object in front of all others.",
     "object-order-front", ToFront},
    {"FloatingObjectBringInFrontOfText", "Bring in Front of Text",
     "Put the object in front of the text.", "object-order-front", InFrontOfText},
    {"FloatingObjectSendBackward", "Send Backward", "Send the object back one level.",
     "object-order-lower", Backward},
    {"FloatingObjectSendToBack", "Send to Back", "Send the object behind all others.",
     "object-order-back", ToBack},
    {"FloatingObjectSendBehindText", "Send Behind Text", "Put the object behind the text.",
     "object-order-back", BehindText},
};

// Indexed by parameter % 3 and by parameter / 3; for Middle Right, 5 % 3 = 2 selects Right and 5 /
// 3 = 1 selects Center.
constexpr HorizontalAlignment horizontal[] = {
    HorizontalAlignment::Left, HorizontalAlignment::Center, HorizontalAlignment::Right};
constexpr VerticalAlignment vertical[] = {VerticalAlignment::Top, VerticalAlignment::Center,
                                          VerticalAlignment::Bottom};

// How the selected floating object wraps, where it stands on the page and
// in front of or behind which others; each change one undo step.
class FloatingObjectCommand : public RichEditCommand
{
public:
    FloatingObjectCommand(const CommandRow &row, Family family, QObject *parent)
        : RichEditCommand(row, parent), m_family(family)
    {
        // Wrap and position commands show the object's current setting; order commands are
        // one-shot actions with no checked state.
        setCheckable(family != Order);
    }

    void update(const CommandState &state) override
    {
        // A zero id in the state means no object, which leaves the command disabled and unchecked.
        const FloatingObject *o = state.floatingObject
                                      ? state.control->document()->floatingObject(state.floatingObject)
                                      : nullptr;
        setEnabled(state.canEdit() && o && !o->paragraphFrame && !o->floatingTable);
        if (m_family == Wrap)
            setChecked(o && int(o->wrap) == parameter());
        else if (m_family == Position)
            setChecked(o && o->horizontalRelativeTo == HorizontalRelativeTo::Margin &&
                       o->verticalRelativeTo == VerticalRelativeTo::Margin &&
                       o->horizontalAlignment == horizontal[parameter() % 3] &&
                       o->verticalAlignment == vertical[parameter() / 3]);
    }

    void execute() override
    {
        RichEditDocument *doc = control()->document();
        // The object is found again from the selection rather than from the last state, and when
        // none is found the command does nothing.
        const FloatingObject *selected = selectedObject(*doc);
        if (!selected)
            return;
        // Edits go to a copy, so the stored object changes only through setFloatingObject within
        // the undo step.
        FloatingObject o = *selected;
        if (m_family == Wrap) {
            o.wrap = WrapType(parameter());
        } else if (m_family == Position) {
            // Choosing a position also sets square wrapping, as each position row's description
            // says.
            o.wrap = WrapType::Square;
            o.horizontalRelativeTo = HorizontalRelativeTo::Margin;
            o.verticalRelativeTo = VerticalRelativeTo::Margin;
            o.horizontalAlignment = horizontal[parameter() % 3];
            o.verticalAlignment = vertical[parameter() / 3];
        } else {
            order(*doc, o);
        }
        // The command's text labels the edit.
        doc->beginEdit(text());
        doc->setFloatingObject(o);
        doc->endEdit();
    }

private:
    void order(const RichEditDocument &doc, FloatingObject &o) const
    {
        // Collects the z-orders of every other object and sorts them, so the nearest ones above
        // and below can be found by binary search.
        QList<int> others;
        for (const FloatingObject &x : doc.floatingObjects()) {
            if (x.id != o.id)
                others.append(x.zOrder);
        }
        std::sort(others.begin(), others.end());
        switch (parameter()) {
        case Forward: {
            // Past the next object above it.
            const auto above = std::upper_bound(others.begin(), others.end(), o.zOrder);
            // For example, with others at 1, 3 and 5 and the object at 3, upper_bound finds 5 and
            // the object becomes 6; with nothing above, it keeps its value.
            if (above != others.end())
                o.zOrder = *above + 1;
            break;
        }
        case ToFront:
            // Moves only when some other object is at or above it, to one past the highest, so a
            // tie also counts as being above.
            if (!others.isEmpty() && others.last() >= o.zOrder)
                o.zOrder = others.last() + 1;
            break;
        case Backward: {
            // lower_bound finds the first other object at or above it, and the one before that is
            // the nearest strictly below; with others at 1, 3 and 5 and the object at 4, that is
            // 3, so the object becomes 2.
            const auto below = std::lower_bound(others.begin(), others.end(), o.zOrder);
            if (below != others.begin())
                o.zOrder = *(below - 1) - 1;
            break;
        }
        case ToBack:
            // Mirrors ToFront: moves only when another object is at or below it, to one under the
            // lowest.
            if (!others.isEmpty() && others.first() <= o.zOrder)
                o.zOrder = others.first() - 1;
            break;
        case InFrontOfText:
            o.wrap = WrapType::InFrontOfText;
            break;
        case BehindText:
            o.wrap = WrapType::BehindText;
            break;
        }
    }

    Family m_family;
};

} // namespace

void addFloatingObjectCommands(CommandRegistry &registry)
{
    // Each family gets a factory lambda that captures the family, so every command knows which
    // behaviour its parameter selects.
    for (const auto &[rows, family] :
         {std::pair{std::span<const CommandRow>(wrapRows), Wrap},
          std::pair{std::span<const CommandRow>(positionRows), Position},
          std::pair{std::span<const CommandRow>(orderRows), Order}}) {
        registry.add(rows, [family](const CommandRow &row, QObject *parent) -> RichEditCommand * {
            return new FloatingObjectCommand(row, family, parent);
        });
    }
}

} // namespace richedit
