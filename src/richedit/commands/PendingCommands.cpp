/*
 * Registers commands known only by their rows: a class name, a caption, a description and an icon,
 * with no command class to run them. None of the rows sets a parameter, so each keeps the default
 * of zero.
 */
#include "CommandRegistry.h"

namespace richedit {

namespace {

// Commands whose families are not built yet: they show their caption and
// description and stay disabled until their family takes them over.
const CommandRow rows[] = {
    {"ShowPrintForm", "Print...",
     "Choose a printer, the pages and the number of copies, and print.", "document-print"},
    {"ShowPrintPreviewForm", "Print Preview", "Show how the pages will print.",
     "document-print-preview"},
    {"ShowLineNumberingForm", "Line Numbering Options...", "Set how the lines are numbered.",
     "format-list-ordered"},
    {"InsertTableOfContents", "Table of Contents",
     "Insert a table of contents built from the headings.", "insert-table-of-contents"},
    {"UpdateTableOfContents", "Update Table",
     "Update the table of contents so that all entries refer to the correct page numbers.",
     "view-refresh"},
    {"InsertTableOfFigures", "Table of Figures", "Insert a list of the figures.",
     "insert-table-of-contents"},
    {"InsertTableOfEquations", "Table of Equations", "Insert a list of the equations.",
     "insert-table-of-contents"},
    {"UpdateTableOfFigures", "Update Table",
     "Update the table of figures so that all entries refer to the correct page numbers.",
     "view-refresh"},
    {"CheckSpelling", "Spelling", "Check the spelling of the text in the document.",
     "tools-check-spelling"},
    {"ProtectDocument", "Restrict Editing", "Restrict how others may change the document.",
     "object-locked"},
    {"UnprotectDocument", "Stop Protection", "Lift the document's protection.", "object-unlocked"},
    {"ShowRangeEditingPermissions", "Range Editing Permissions",
     "Choose who may change parts of a protected document.", "object-locked"},
    {"EncryptDocument", "Encrypt with Password", "Require a password to open the document.",
     "document-encrypt"},
    {"TableStylesGallery", "Table Styles", "Choose a style for the table.", "table"},
    {"ShowTablePropertiesForm", "Properties",
     "Change the table's size, alignment, borders and shading.", "table"},
    {"ShowDeleteTableCellsForm", "Delete Cells...", "Delete cells, rows or columns.",
     "edit-table-delete-row"},
    {"ShowSplitTableCellsForm", "Split Cells...", "Split the selected cells into several.",
     "edit-table-cell-split"},
    {"SplitTable", "Split Table at Row", "Split the table in two at the selected row.",
     "edit-table-cell-split"},
};

} // namespace

void addPendingCommands(CommandRegistry &registry)
{
    // The null maker is passed in place of a constructor, so no RichEditCommand subclass is named
    // for any of these rows.
    registry.add(rows, nullptr);
}

} // namespace richedit
