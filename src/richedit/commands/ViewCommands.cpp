/*
 * Builds one command class, ViewCommand, for every row here, covering the view type, both rulers,
 * zoom, whitespace marks and table grid lines. update asks the RichEditControl for its current
 * state and either presses the command or, for the two zoom actions, enables it within the view's
 * zoom limits. execute sets the view type, zooms, or flips the matching flag on the control.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/view/RichEditControl.h"

namespace richedit {

namespace {

enum ViewAction
{
    // These three must stay first and in this order, because their values index viewTypes.
    SimpleView,
    DraftView,
    PrintLayoutView,
    HorizontalRuler,
    VerticalRuler,
    ZoomInView,
    ZoomOutView,
    Whitespace,
    GridLines
};

const CommandRow rows[] = {
    {"SwitchToSimpleView", "Simple View", "Show the document wrapped to the window, as a web page.",
     "view-list-text", SimpleView},
    {"SwitchToDraftView", "Draft View", "Show the document as continuous text without page layout.",
     "view-list-details", DraftView},
    {"SwitchToPrintLayoutView", "Print Layout", "Show the document as it prints, page by page.",
     "document-preview", PrintLayoutView},
    {"ToggleShowHorizontalRuler", "Horizontal Ruler", "Show or hide the horizontal ruler.",
     "show-ruler", HorizontalRuler},
    {"ToggleShowVerticalRuler", "Vertical Ruler", "Show or hide the vertical ruler.", "show-ruler",
     VerticalRuler},
    {"ZoomIn", "Zoom In", "Make the document look larger.", "zoom-in", ZoomInView},
    {"ZoomOut", "Zoom Out", "Make the document look smaller.", "zoom-out", ZoomOutView},
    {"ToggleShowWhitespace", "Show/Hide ¶",
     "Show paragraph marks, spaces, tabs and line breaks (they never print).",
     "format-show-whitespace", Whitespace},
    {"ToggleShowTableGridLines", "View Gridlines",
     "Show or hide dotted lines round table cells; they never print.", "table", GridLines},
};

// Indexed by the view action: 0 Simple, 1 Draft, 2 PrintLayout.
constexpr ViewType viewTypes[] = {ViewType::Simple, ViewType::Draft, ViewType::PrintLayout};

// How the editor shows the document: the view, rulers, zoom and marks.
class ViewCommand : public RichEditCommand
{
public:
    ViewCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        // Zoom In and Zoom Out are plain buttons. All other actions show a pressed state.
        setCheckable(parameter() != ZoomInView && parameter() != ZoomOutView);
    }

    void update(const CommandState &state) override
    {
        // The base update runs first. The zoom cases below then set the enabled state themselves.
        RichEditCommand::update(state);
        RichEditControl *c = state.control;
        // Without a control, nothing can be read, so the command stays unpressed.
        if (!c) {
            setChecked(false);
            return;
        }
        switch (parameter()) {
        case SimpleView:
        case DraftView:
        case PrintLayoutView:
            // For example, DraftView is 1, so the command is pressed when the active type is
            // viewTypes[1], Draft.
            setChecked(c->activeViewType() == viewTypes[parameter()]);
            break;
        case HorizontalRuler:
            setChecked(c->isHorizontalRulerVisible());
            break;
        case VerticalRuler:
            setChecked(c->isVerticalRulerVisible());
            break;
        case ZoomInView:
            // Disabled once the active view's zoom reaches its maximum. Zoom Out does the same at
            // the minimum.
            setEnabled(c->activeView()->zoomFactor() < RichEditView::MaximumZoom);
            break;
        case ZoomOutView:
            setEnabled(c->activeView()->zoomFactor() > RichEditView::MinimumZoom);
            break;
        case Whitespace:
            setChecked(c->showsWhitespace());
            break;
        case GridLines:
            setChecked(c->showsTableGridLines());
            break;
        }
    }

    void execute() override
    {
        RichEditControl *c = control();
        switch (parameter()) {
        case SimpleView:
        case DraftView:
        case PrintLayoutView:
            c->setActiveViewType(viewTypes[parameter()]);
            break;
        case HorizontalRuler:
            // Each toggle reads the current flag from the control, not from the state snapshot,
            // and sets the opposite.
            c->setHorizontalRulerVisible(!c->isHorizontalRulerVisible());
            break;
        case VerticalRuler:
            c->setVerticalRulerVisible(!c->isVerticalRulerVisible());
            break;
        case ZoomInView:
            c->zoomIn();
            break;
        case ZoomOutView:
            c->zoomOut();
            break;
        case Whitespace:
            c->setShowWhitespace(!c->showsWhitespace());
            break;
        case GridLines:
            c->setShowTableGridLines(!c->showsTableGridLines());
            break;
        }
    }
};

} // namespace

void addViewCommands(CommandRegistry &registry)
{
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new ViewCommand(row, parent);
    });
}

} // namespace richedit
