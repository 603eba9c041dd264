/*
 * Registers the header and footer commands from one table whose parameter is a HeaderFooterAction.
 * Entering and moving go through the control's editHeaderFooter with a page index and a story
 * kind. The odd-and-even and link toggles rewrite settings and section properties between one
 * beginEdit and endEdit. where() reports which kind and page type the caret is in, and those pick
 * a slot in a section's headers or footers arrays, where 0 means the section shows the previous
 * section's story.
 */
#include "CommandRegistry.h"
#include "CommandState.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/view/RichEditControl.h"

#include <QTextDocument>
#include <QTextDocumentFragment>

namespace richedit {

namespace {

enum HeaderFooterAction
{
    EditHeader,
    EditFooter,
    GoToHeader,
    GoToFooter,
    GoToNext,
    GoToPrevious,
    Close,
    DifferentFirstPage,
    DifferentOddEven,
    LinkToPrevious,
    PageNumber,
    PageCount,
};

const CommandRow rows[] = {
    {"EditPageHeader", "Header", "Edit the header of the page.", "insert-text", EditHeader},
    {"EditPageFooter", "Footer", "Edit the footer of the page.", "insert-text", EditFooter},
    {"GoToPageHeader", "Go to Header", "Move to the page's header.", "go-up", GoToHeader},
    {"GoToPageFooter", "Go to Footer", "Move to the page's footer.", "go-down", GoToFooter},
    {"GoToNextPageHeaderFooter", "Next",
     "Move to the next section's or page kind's header or footer.", "go-next", GoToNext},
    {"GoToPreviousPageHeaderFooter", "Previous",
     "Move to the previous section's or page kind's header or footer.", "go-previous",
     GoToPrevious},
    {"ClosePageHeaderFooter", "Close Header and Footer",
     "Go back to the body of the document, where the caret was.", "window-close", Close},
    {"ToggleDifferentFirstPage", "Different First Page",
     "Give the first page of the section a header and footer of its own.", "document-page-setup",
     DifferentFirstPage},
    {"ToggleDifferentOddAndEvenPages", "Different Odd & Even Pages",
     "Give odd and even pages headers and footers of their own.", "document-page-setup",
     DifferentOddEven},
    {"ToggleHeaderFooterLinkToPrevious", "Link to Previous",
     "Show the previous section's header or footer in this section.", "insert-link",
     LinkToPrevious},
    {"InsertPageNumberField", "Page Number", "Insert the number of the page.", "insert-text",
     PageNumber},
    {"InsertPageCountField", "Page Count", "Insert the number of pages in the document.",
     "insert-text", PageCount},
};

// Headers and footers: entering them from the body, moving between them,
// their page kinds and links, and the page number fields.
class HeaderFooterCommand : public RichEditCommand
{
public:
    HeaderFooterCommand(const CommandRow &row, QObject *parent) : RichEditCommand(row, parent)
    {
        // Only the page-kind and link toggles show a checked state.
        setCheckable(parameter() == DifferentFirstPage || parameter() == DifferentOddEven ||
                     parameter() == LinkToPrevious);
    }

    void update(const CommandState &state) override
    {
        RichEditControl *c = state.control;
        // Entering a header or footer needs the print layout view, where pages exist; the field
        // commands work in any view.
        const bool pages = c && c->activeViewType() == ViewType::PrintLayout;
        // With no control, default section properties are used so the checks below still have
        // values.
        const SectionProperties p =
            c ? c->document()->sectionProperties(state.section) : SectionProperties();
        switch (parameter()) {
        case EditHeader:
        case EditFooter:
            setEnabled(pages && state.canEdit());
            break;
        case PageNumber:
        case PageCount:
            setEnabled(state.canEdit());
            break;
        case DifferentFirstPage:
            setEnabled(state.inHeaderOrFooter && state.canEdit());
            setChecked(c && p.differentFirstPage);
            break;
        case DifferentOddEven:
            setEnabled(state.inHeaderOrFooter && state.canEdit());
            // Checked when either the document-wide setting or the section's own flag is on, the
            // same test toggleOddEven inverts.
            setChecked(c && (c->document()->settings().evenAndOddHeaders || p.differentOddEven));
            break;
        case LinkToPrevious: {
            // The first section has nothing to link to.
            const auto [kind, type] = where(c);
            setEnabled(state.inHeaderOrFooter && state.canEdit() && state.section > 0);
            // Checked when this section's slot for the caret's kind and page type is 0, meaning it
            // shows the previous section's story.
            setChecked(state.inHeaderOrFooter &&
                       (kind == StoryKind::Header ? p.headers[int(type)] == 0
                                                  : p.footers[int(type)] == 0));
            break;
        }
        default:
            // The Go To, Next, Previous and Close commands are enabled only while a header or
            // footer is being edited.
            setEnabled(state.inHeaderOrFooter);
            break;
        }
    }

    void execute() override
    {
        RichEditControl *c = control();
        // caretPage can be negative; clamping it makes the first page the target in that case.
        const int page = std::max(0, c->caretPage());
        switch (parameter()) {
        case EditHeader:
            c->editHeaderFooter(page, StoryKind::Header);
            break;
        case EditFooter:
            c->editHeaderFooter(page, StoryKind::Footer);
            break;
        case GoToHeader:
            // Same action as EditHeader and EditFooter; the two pairs differ only in when update
            // enables them.
            c->editHeaderFooter(page, StoryKind::Header);
            break;
        case GoToFooter:
            c->editHeaderFooter(page, StoryKind::Footer);
            break;
        case GoToNext:
        case GoToPrevious:
            goToNeighbour(c, page, parameter() == GoToNext ? 1 : -1);
            break;
        case Close:
            c->returnToMainText();
            break;
        case DifferentFirstPage:
            c->editor()->changeSections(
                text(), [](SectionProperties &p) { p.differentFirstPage = !p.differentFirstPage; });
            break;
        case DifferentOddEven:
            toggleOddEven(c);
            break;
        case LinkToPrevious:
            toggleLink(c);
            break;
        case PageNumber:
            // The second argument is the field's text at insertion: 1 for PAGE, and for NUMPAGES
            // the number of pages laid out so far, at least 1.
            c->editor()->insertField(QStringLiteral("PAGE"), QStringLiteral("1"));
            break;
        case PageCount:
            c->editor()->insertField(QStringLiteral("NUMPAGES"),
                                     QString::number(std::max(1, c->layout()->laidOutPageCount())));
            break;
        }
    }

private:
    // The kind and page type of the header or footer being edited.
    static std::pair<StoryKind, HeaderFooterType> where(RichEditControl *c)
    {
        // Without a control, it reports the odd header.
        if (!c)
            return {StoryKind::Header, HeaderFooterType::Odd};
        const RichEditDocument *doc = c->document();
        const StoryKind kind = doc->storyKind(c->activeStory());
        const int page = c->caretPage();
        // When the caret's page lies outside the laid-out pages, the page type is taken as Odd.
        const HeaderFooterType type = page >= 0 && page < c->layout()->laidOutPageCount()
                                          ? c->layout()->headerFooterType(c->layout()->page(page))
                                          : HeaderFooterType::Odd;
        // Any story kind other than Footer, body text included, is reported as Header.
        return {kind == StoryKind::Footer ? StoryKind::Footer : StoryKind::Header, type};
    }

    // The nearest page on that side whose header or footer is another one:
    // another section, or another kind of page.
    static void goToNeighbour(RichEditControl *c, int page, int direction)
    {
        PaginatedLayout *layout = c->layout();
        const StoryKind kind = where(c).first;
        const LayoutPage &here = layout->page(page);
        // Two pages share a header or footer when they share a section and a page type, so the
        // search stops at the first page whose pair differs.
        const auto key = [layout](const LayoutPage &p) {
            return std::pair(p.section, int(layout->headerFooterType(p)));
        };
        // Going back, the loop ends before page 0. Going forward, ensurePage runs before the count
        // is read, so pages not yet laid out can be reached; past the last page the command does
        // nothing.
        for (int p = page + direction; p >= 0; p += direction) {
            layout->ensurePage(p);
            if (p >= layout->laidOutPageCount())
                return;
            if (key(layout->page(p)) != key(here)) {
                c->editHeaderFooter(p, kind);
                return;
            }
        }
    }

    void toggleOddEven(RichEditControl *c) const
    {
        // Word keeps this for the whole document.
        RichEditDocument *doc = c->document();
        // The new value is the opposite of what update shows as checked, so the button and the
        // result agree.
        const bool on = !(doc->settings().evenAndOddHeaders ||
                          doc->sectionProperties(c->editor()->sectionAtCaret()).differentOddEven);
        doc->beginEdit(text());
        // The setting change and the section updates below are grouped by the surrounding
        // beginEdit and endEdit.
        c->editor()->changeSettings(text(),
                                    [on](DocumentSettings &s) { s.evenAndOddHeaders = on; });
        for (int i = 0; i < doc->sectionCount(); ++i) {
            SectionProperties p = doc->sectionProperties(i);
            // Only sections whose flag differs are rewritten.
            if (p.differentOddEven != on) {
                p.differentOddEven = on;
                doc->setSectionProperties(i, p);
            }
        }
        doc->endEdit();
    }

    void toggleLink(RichEditControl *c) const
    {
        RichEditDocument *doc = c->document();
        const auto [kind, type] = where(c);
        const int section = c->editor()->sectionAtCaret();
        const int page = c->caretPage();
        SectionProperties p = doc->sectionProperties(section);
        // slot and linked refer into the copy p, so the changes below take effect only when p is
        // written back by setSectionProperties.
        int &slot = kind == StoryKind::Header ? p.headers[int(type)] : p.footers[int(type)];
        bool &linked = kind == StoryKind::Header ? p.headerLinkedToPrevious[int(type)]
                                                 : p.footerLinkedToPrevious[int(type)];
        doc->beginEdit(text());
        if (slot == 0) {
            // Unlinked, the section starts from a copy of what it showed.
            const int shown = doc->headerFooterStory(section, kind, type);
            slot = doc->createStory(kind);
            if (shown != 0) {
                QTextCursor from(doc->story(shown));
                from.select(QTextCursor::Document);
                QTextCursor(doc->story(slot)).insertFragment(QTextDocumentFragment(from));
            }
            linked = false;
        } else {
            // Relinking clears the section's own story id, so the section shows the previous
            // section's story again.
            slot = 0;
            linked = true;
        }
        doc->setSectionProperties(section, p);
        doc->endEdit();
        // Re-entering at the same page puts the caret in whichever story the page now shows.
        c->editHeaderFooter(page, kind);
    }
};

} // namespace

void addHeaderFooterCommands(CommandRegistry &registry)
{
    // One HeaderFooterCommand is created for each row.
    registry.add(rows, [](const CommandRow &row, QObject *parent) -> RichEditCommand * {
        return new HeaderFooterCommand(row, parent);
    });
}

} // namespace richedit
