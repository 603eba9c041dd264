#pragma once

#include "richedit/model/DocumentPosition.h"

#include <QColor>
#include <QList>
#include <QRectF>

namespace richedit {

class PageCanvas;
class TextMarks;
class PaginatedLayout;
struct LayoutPage;
struct PlacedLines;

// Paints one laid-out page in page coordinates (twips) on any canvas: the
// screen, the print preview, a printer or a PDF file. A QPainter's caller
// sets its transform from twips to its device.
class PagePainter
{
public:
    struct Options
    {
        QList<DocumentRange> selections;
        QColor selectionColor{153, 201, 239};
        // The story being edited: the others are drawn faded, as when a
        // header is edited over the dimmed body.
        int activeStory = MainStoryId;
        // Page area to paint (page coordinates); empty for the whole page.
        QRectF area;
        // Marks for paragraph ends, spaces, tabs and line breaks (screen only).
        bool showWhitespace = false;
        // Light dotted lines round table cells, where their borders are (screen only).
        bool showTableGridLines = false;
        // Ranges of the main text underlined with a red wave (screen only).
        const TextMarks *wavyMarks = nullptr;
    };

    explicit PagePainter(const PaginatedLayout *layout) : m_layout(layout) {}
    void paint(PageCanvas *canvas, const LayoutPage &page, const Options &options) const;

private:
    void paintObjects(PageCanvas *canvas, const LayoutPage &page, bool behindText) const;
    void paintCells(PageCanvas *canvas, const LayoutPage &page) const;
    void paintLines(PageCanvas *canvas, const LayoutPage &page, const Options &options) const;
    void paintHeaderFooter(PageCanvas *canvas, const LayoutPage &page,
                           const Options &options) const;
    void paintLineNumbers(PageCanvas *canvas, const LayoutPage &page) const;
    void paintWhitespace(PageCanvas *canvas, const PlacedLines &lines) const;
    // Dots, dashes or a line across the space tabs leave, where their stops ask.
    static void paintTabLeaders(PageCanvas *canvas, const PlacedLines &lines);
    static void paintWavyMarks(PageCanvas *canvas, const PlacedLines &lines,
                               const TextMarks &marks);
    static void paintPageBorders(PageCanvas *canvas, const LayoutPage &page);
    // Footnotes at the foot of the page, endnotes below the end of the text.
    void paintNotes(PageCanvas *canvas, const LayoutPage &page, const Options &options) const;

    const PaginatedLayout *m_layout;
};

} // namespace richedit
