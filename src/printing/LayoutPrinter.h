#pragma once

#include <QList>

#include <functional>

class QPrinter;

namespace richedit {
class PaginatedLayout;
struct LayoutPage;
} // namespace richedit

namespace printing {

// Prints laid-out pages on a printer through the page painter: each page
// on paper of its own section's size and orientation, at the printer's
// resolution, unscaled, so the document prints as it is laid out.
class LayoutPrinter
{
public:
    // Told after each page with how many are done; false cancels.
    using Progress = std::function<bool(int done, int total)>;

    explicit LayoutPrinter(richedit::PaginatedLayout *layout) : m_layout(layout) {}

    // The page indexes (from 0) the printer's print range asks for: all,
    // the current page, the pages the selection covers, or its page
    // ranges (numbered from 1). The layout is completed first.
    QList<int> pagesToPrint(const QPrinter &printer, int currentPage, int selectionFirst,
                            int selectionLast) const;

    // Prints `pages`, as many copies as the printer asks for and the
    // printer cannot make itself, collated when it says so. False when
    // cancelled; a printer that fails throws Exception.
    bool print(QPrinter *printer, const QList<int> &pages, const Progress &progress = {}) const;

    // The paper a page needs, with the printer's margins kept where they fit.
    static void setPaper(QPrinter *printer, const richedit::LayoutPage &page);

private:
    richedit::PaginatedLayout *m_layout;
};

} // namespace printing
