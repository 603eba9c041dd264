/*
 * Works out how the selected text looks by walking every selected range of the document, paragraph
 * by paragraph and run by run. The first paragraph's block format and list kind, and the first
 * selected run's character format, become the reference. Each later paragraph or run whose format
 * index has not been seen yet is compared with it aspect by aspect, and each aspect that differs
 * sets its bit in mixed. charValue and blockValue reduce a format to one comparable QVariant per
 * aspect, and value picks between them or the stored list kind. When no run was scanned, the
 * typing format stands in as the character format.
 */
#include "SelectionFormat.h"

#include "Editor.h"
#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"
#include "richedit/model/SectionProperties.h"

#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace richedit {

namespace {

// Adds the format index; true when it was seen before.
bool seenBefore(QSet<int> &seen, int formatIndex)
{
    // Insertion happens only on the first sighting, so a second call with the same index returns
    // true and the caller skips it.
    if (seen.contains(formatIndex))
        return true;
    seen.insert(formatIndex);
    return false;
}

// The character aspects compared run by run, in bit order; together they are exactly the bits of
// CharAspects, bits 0 to 11.
constexpr SelectionFormat::Aspect charAspects[] = {
    SelectionFormat::FontFamily, SelectionFormat::FontSize,
    SelectionFormat::Bold,       SelectionFormat::Italic,
    SelectionFormat::Underline,  SelectionFormat::DoubleUnderline,
    SelectionFormat::StrikeOut,  SelectionFormat::DoubleStrikeOut,
    SelectionFormat::Subscript,  SelectionFormat::Superscript,
    SelectionFormat::FontColor,  SelectionFormat::Highlight};

// A brush with Qt::NoBrush yields an invalid QColor, so every format without a colour gives the
// same QColor() and they compare equal.
QColor brushColor(const QBrush &brush)
{
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

// Editor::listKind returns an optional; no list becomes -1, the same as
// SelectionFormat::listKind's default.
int listKindOf(const RichEditDocument &document, const QTextBlockFormat &format)
{
    const auto kind = Editor::listKind(document, format);
    return kind ? int(*kind) : -1;
}

} // namespace

QVariant SelectionFormat::charValue(const QTextCharFormat &f, Aspect aspect)
{
    switch (aspect) {
    case FontFamily: {
        // Only the first family counts; a format with no families gives an empty string.
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? QString() : families.first();
    }
    case FontSize:
        return f.fontPointSize();
    case Bold:
        // Any weight from Bold upward reads as bold, so a heavier weight also gives true.
        return f.fontWeight() >= QFont::Bold;
    case Italic:
        return f.fontItalic();
    case Underline:
        // Single and double underline exclude each other: both need the underline flag, and the
        // DoubleUnderline property decides which of the two is true.
        return f.fontUnderline() && !f.boolProperty(ModelProperty::DoubleUnderline);
    case DoubleUnderline:
        return f.fontUnderline() && f.boolProperty(ModelProperty::DoubleUnderline);
    case StrikeOut:
        return f.fontStrikeOut() && !f.boolProperty(ModelProperty::DoubleStrikeOut);
    case DoubleStrikeOut:
        return f.fontStrikeOut() && f.boolProperty(ModelProperty::DoubleStrikeOut);
    case Subscript:
        // Subscript and Superscript read the same vertical alignment, so at most one of them is
        // true for a format.
        return f.verticalAlignment() == QTextCharFormat::AlignSubScript;
    case Superscript:
        return f.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    case FontColor:
        return brushColor(f.foreground());
    case Highlight:
        return brushColor(f.background());
    default:
        return QVariant();
    }
}

QVariant SelectionFormat::blockValue(const QTextBlockFormat &f, Aspect aspect)
{
    switch (aspect) {
    case Alignment:
        // Only the horizontal bits count and AlignAbsolute is stripped, so AlignLeft|AlignAbsolute
        // and AlignLeft compare equal.
        return int(f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute);
    case LineSpacing:
        // Any explicit rule other than Multiple yields 0.0; a Multiple rule or no rule yields the
        // stored factor, or 1.0 when none is stored.
        if (f.hasProperty(ModelProperty::LineSpacingRule) &&
            richedit::LineSpacing(f.intProperty(ModelProperty::LineSpacingRule)) !=
                richedit::LineSpacing::Multiple)
            return 0.0;
        return f.hasProperty(ModelProperty::LineSpacingValue)
                   ? f.doubleProperty(ModelProperty::LineSpacingValue)
                   : 1.0;
    default:
        return QVariant();
    }
}

QVariant SelectionFormat::value(Aspect aspect) const
{
    // List is tested first because it is also a BlockAspects bit, and blockValue has no case for
    // it.
    if (aspect == List)
        return listKind;
    if (aspect & BlockAspects)
        return blockValue(blockFormat, aspect);
    return charValue(charFormat, aspect);
}

SelectionFormat SelectionFormat::capture(const RichEditDocument &document,
                                         const QTextCharFormat &typingFormat)
{
    SelectionFormat s;
    const QList<DocumentRange> ranges = document.selections();
    bool firstRun = true;
    bool firstBlock = true;
    // Runs and paragraphs share a handful of formats: each is compared once.
    QSet<int> seenChar;
    QSet<int> seenBlock;
    for (const DocumentRange &r : ranges) {
        // A range whose story id resolves to no document is skipped.
        const QTextDocument *story = document.story(r.story);
        if (!story)
            continue;
        // end is never before start; it clips the fragments below and picks the last block to
        // scan.
        const int end = std::max(r.start, r.end());
        const QTextBlock last = story->findBlock(end);
        for (QTextBlock b = story->findBlock(r.start); b.isValid(); b = b.next()) {
            // A block whose format index was already seen gets an empty format, but then
            // newBlockFormat is false and it is not compared; the first block is always new, so
            // the reference is never empty.
            const bool newBlockFormat = !seenBefore(seenBlock, b.blockFormatIndex());
            const QTextBlockFormat bf = newBlockFormat ? b.blockFormat() : QTextBlockFormat();
            if (firstBlock) {
                s.blockFormat = bf;
                s.listKind = listKindOf(document, bf);
                firstBlock = false;
            } else if (newBlockFormat && (s.mixed & BlockAspects) != BlockAspects) {
                for (const Aspect a : {Alignment, LineSpacing}) {
                    if (!(s.mixed & a) && blockValue(bf, a) != blockValue(s.blockFormat, a))
                        s.mixed |= a;
                }
                if (!(s.mixed & List) && listKindOf(document, bf) != s.listKind)
                    s.mixed |= List;
            }
            // A caret (length 0) compares no runs and leaves firstRun set; the scan also stops
            // once all twelve character aspects are mixed.
            if (r.length > 0 && (s.mixed & CharAspects) != CharAspects) {
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextFragment f = it.fragment();
                    // Fragments wholly outside [start, end) are skipped: with start 10 and end 20,
                    // a fragment at 5 of length 5 ends at 10 and is out, and so is one starting at
                    // 20.
                    if (f.position() + f.length() <= r.start || f.position() >= end ||
                        seenBefore(seenChar, f.charFormatIndex()))
                        continue;
                    const QTextCharFormat cf = f.charFormat();
                    // The first run met becomes the reference that later runs are compared
                    // against.
                    if (firstRun) {
                        s.charFormat = cf;
                        firstRun = false;
                        continue;
                    }
                    // Equal formats under another index cannot differ in any aspect, so the
                    // per-aspect comparison is skipped.
                    if (cf == s.charFormat)
                        continue;
                    // Example: reference bold, this run plain and otherwise alike: only
                    // charValue(Bold) differs, so mixed gains Bold and every later run skips that
                    // aspect.
                    for (const Aspect a : charAspects) {
                        if (!(s.mixed & a) && charValue(cf, a) != charValue(s.charFormat, a))
                            s.mixed |= a;
                    }
                }
            }
            // The block holding end is the last one scanned, even when end falls on its first
            // position.
            if (b == last)
                break;
        }
    }
    // A caret alone, or a range over empty paragraphs: the text typed next.
    if (firstRun)
        s.charFormat = typingFormat;
    return s;
}

} // namespace richedit
