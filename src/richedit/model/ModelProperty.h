#pragma once

#include <QTextFormat>

namespace richedit {

// User properties of QTextFormat through which the text refers to the
// document's side tables (sections, styles, lists, fields, objects).
namespace ModelProperty {
enum : int
{
    // Block format
    SectionBreak = QTextFormat::UserProperty + 1, // int: SectionProperties id ending here
    ParagraphStyle,                               // QString: paragraph style name
    ListInstance,                                 // int: list instance id (0 = none)
    ListLevel,                                    // int: 0..8
    OutlineLevel,                                 // int: 0..8, direct outline level
    KeepWithNext,                                 // bool
    KeepLinesTogether,                            // bool
    WidowControl,                                 // bool; on unless stated off
    LineSpacingRule,                              // int: LineSpacing (see SectionProperties.h)
    LineSpacingValue,                             // double: twips or fraction of a line
    SuppressLineNumbers,                          // bool
    ContextualSpacing,                            // bool: no spacing between same-style paragraphs
    ColumnBreakBefore,                            // bool: the paragraph starts a new column
                       // Paragraph border edges (BorderLine::toProperty); Between separates
                       // paragraphs in a row that share their borders.
    BorderTop,
    BorderLeft,
    BorderBottom,
    BorderRight,
    BorderBetween,
    SnapToGrid, // bool: lines snap to the section's document grid (unset: they do)
                // bool: the empty paragraph a story must have before a table that
                // starts it (or follows another table); while empty it takes no room
                // and is not written.
    TableLead,
    // bool: the space before or after is word processors' automatic 14 pt,
    // which a table cell's first and last paragraphs and the items of a
    // list do without between them.
    AutoSpaceBefore,
    AutoSpaceAfter,
    // QVariantList of int (TabLeader), one per entry of tabPositions(): what
    // fills the space a tab leaves. Missing: no leaders.
    TabLeaders,

    // Character format
    CharacterStyle = QTextFormat::UserProperty + 100, // QString: character style name
    FieldId,                                          // int: the run is (part of) a field's result
    FloatingObjectId,                                 // int: anchor character of a floating object
    ImageId,                                          // QString: image in the ImageStore
    Hidden,                                           // bool: hidden text (kept; takes no room)
    NoteStory,      // int: the run is the mark of this footnote or endnote story
    NoteCustomMark, // bool: the mark is the author's own text, not the note's number
    Revision,       // int: the run is a tracked insertion or deletion (RichEditDocument::revision)
    Language,       // QString: the text's language ("cs-CZ"), for spelling
    ComplexScriptLanguage, // QString: the language of its right-to-left or complex text ("ar-SA")
    FallbackFontsOnly,     // bool, shown text only: the format but names fonts to fall back on
    NoProof,               // bool: spelling is not checked
    KerningFrom,           // int: half-points; text this large or larger is kerned
                           // QString: the fonts for East Asian and for complex-script text; the
                           // font families list them after the Latin font, as its fallbacks.
    EastAsianFont,
    ComplexScriptFont,
    // What complex-script text (Arabic, Hebrew, Thai, Indic...) shows in
    // where it differs from the Latin text's: its size (double, points) and
    // weight and slant (bool); unset, the Latin value holds. Formatting
    // commands set them along with the Latin ones, as word processors do.
    ComplexScriptSize,
    ComplexScriptBold,
    ComplexScriptItalic,
    // bool: the underline or the strikeout (set as well) is drawn as two lines.
    DoubleUnderline,
    DoubleStrikeOut,

    // Table format
    TableStyleName = QTextFormat::UserProperty + 200, // QString
    TableAutoFit,                                     // int: TableAutoFit
    TableIndent,                                      // int: twips
    TableAlignment,                                   // int: Qt::Alignment of the table
    TableRowHeights,                                  // QVariantList of int twips (0 = auto)
    TableHeaderRows,                                  // int: rows repeated on each page
    TableRowCantSplit,                                // QVariantList of bool per row
    TableLook, // int: which parts of the table style apply (TableLookPart bits)

    // Cell format
    CellVerticalMerge = QTextFormat::UserProperty + 300, // int: VerticalMerge (kept for writers)
};
} // namespace ModelProperty

// The object type of a floating object's anchor character.
constexpr int FloatingObjectTextFormat = QTextFormat::UserObject + 1;

// The parts of a table style a table shows: its heading row, total row,
// first and last columns, and banded rows and columns.
namespace TableLookPart {
enum : int
{
    FirstRow = 0x20,
    LastRow = 0x40,
    FirstColumn = 0x80,
    LastColumn = 0x100,
    NoRowBands = 0x200,
    NoColumnBands = 0x400,
    // What a table that does not say shows, as word processors make tables.
    Default = FirstRow | FirstColumn | NoColumnBands
};
} // namespace TableLookPart

enum class TableAutoFit
{
    Fixed,
    Contents,
    Window
};

// What fills the space a tab stop leaves before the text.
enum class TabLeader
{
    None,
    Dots,
    Dashes,
    Line
};

// Paragraph line spacing; Multiple takes a factor, AtLeast and Exactly twips.
enum class LineSpacing
{
    Multiple,
    AtLeast,
    Exactly
};

// Whether the paragraph keeps two lines together on each side of a page
// break: word processors do unless told not to.
inline bool hasWidowControl(const QTextBlockFormat &format)
{
    return !format.hasProperty(ModelProperty::WidowControl) ||
           format.boolProperty(ModelProperty::WidowControl);
}

} // namespace richedit
