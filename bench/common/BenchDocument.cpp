/*
 * Helpers shared by the benchmarks: a document generator, a percentile over timing samples, the
 * process's peak memory, and a one-line JSON reporter. generateDocument builds its text and
 * formatting from a fixed-seed pseudo-random sequence, so every run gets the same document. The
 * benchmarks time their operations on that document, reduce repeated samples with percentile and
 * print each figure with report.
 */
#include "BenchDocument.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cstdio>

namespace bench {

double percentile(std::vector<double> samples, double p)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(double(samples.size()) * p))];
}

using namespace richedit;

void generateDocument(RichEditDocument *doc, int pages, Words words)
{
    static const char *english[] = {
        "the",     "layout",  "engine",  "places",    "every",    "line",     "of",     "text",
        "on",      "its",     "page",    "paragraph", "tables",   "continue", "across", "breaks",
        "while",   "lists",   "number",  "their",     "items",    "document", "fields", "editor",
        "columns", "section", "margins", "header",    "footnote", "quickly"};
    static const char *czech[] = {"příliš",  "žluťoučký", "kůň",       "úpěl",     "ďábelské",
                                  "ódy",     "dokument",  "stránka",   "odstavec", "tabulka",
                                  "sloupec", "písmo",     "řádek",     "text",     "editor",
                                  "každý",   "rychle",    "pokračuje", "okraje",   "záhlaví",
                                  "zápatí",  "poznámka",  "seznam",    "číslo",    "oddíl",
                                  "krásný",  "večer",     "město",     "škola",    "přítel"};
    const bool mixed = words == Words::CzechAndEnglishWithTypos;
    // Maps one random number to a word: r % 30 picks the index in the 30-word lists. In mixed
    // mode, (r / 30) % 2 chooses between the Czech and the English list.
    const auto pool = [&](unsigned r) -> QString {
        const unsigned i = r % 30;
        QString w = QString::fromUtf8(mixed && (r / 30) % 2 ? czech[i] : english[i]);
        // One word in a hundred with two letters swapped or one doubled.
        if (mixed && (r / 60) % 100 == 0 && w.size() > 3) {
            // at runs from 1 to size − 2, so at + 1 stays inside the word; a six-letter word is
            // changed at positions 1 to 4. The length check above keeps size − 2 at least 2.
            const qsizetype at = (r / 6000) % (w.size() - 2) + 1;
            if ((r / 7) % 2)
                std::swap(w[at], w[at + 1]);
            else
                w.insert(at, w[at]);
        }
        return w;
    };
    QTextDocument *story = doc->mainStory();
    // Undo recording is off while the thousands of edits are made, so they leave no undo history;
    // it comes back on at the end.
    story->setUndoRedoEnabled(false);
    const int bullets = doc->lists().createList(NumberFormat::Bullet);
    const int numbers = doc->lists().createList(NumberFormat::Decimal);

    QTextCursor c(story);
    const QTextBlockFormat normal = c.blockFormat();
    QTextCharFormat plain = c.charFormat();
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    QTextCharFormat serif = plain;
    serif.setFontFamilies({QStringLiteral("Liberation Serif")});
    serif.setFontPointSize(12);
    QTextBlockFormat heading = normal;
    heading.setProperty(ModelProperty::ParagraphStyle, StyleSheet::headingStyleName(1));
    heading.setProperty(ModelProperty::KeepWithNext, true);
    heading.setTopMargin(480);
    QTextCharFormat headingChar = doc->styles().resolvedCharFormat(StyleSheet::headingStyleName(1));

    // About 9.25 paragraphs (body text, headings, list items) fill a page.
    const int paragraphsPerPage = 9;
    // 1000 pages give 9250 paragraphs; paragraphsPerPage only spaces the tables.
    const int total = pages * 37 / 4;
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed, yielding 15 bits (0 to 32767) per call.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    bool first = true;
    for (int p = 0; p < total; ++p) {
        // At 1000 pages this is paragraph 4625: the block just written ends the first section, and
        // the final section's wider margins apply to the rest.
        if (p == total / 2) {
            // The second half is its own section with other margins.
            doc->setSectionBreakBlock(c.block(), doc->sectionProperties(0));
            SectionProperties second = doc->sectionProperties(0);
            second.margins.left = second.margins.right = 1440;
            doc->setFinalSectionProperties(second);
        }
        // Paragraphs 5, 95, 185 and so on get an 8 × 4 table first, after which the cursor returns
        // to the story's end.
        if (p % (paragraphsPerPage * 10) == 5) {
            QTextTableFormat tf;
            c.insertBlock(normal, plain);
            QTextTable *t = c.insertTable(8, 4, tf);
            for (int r = 0; r < 8; ++r) {
                for (int col = 0; col < 4; ++col)
                    t->cellAt(r, col).firstCursorPosition().insertText(
                        QStringLiteral("Cell %1.%2").arg(r + 1).arg(col + 1), plain);
            }
            c.movePosition(QTextCursor::End);
            first = false;
        }
        QTextBlockFormat bf = normal;
        // Each cycle of 23 paragraphs has a heading at 0, bullets at 14 and 15, numbered items at
        // 16 and 17, and body text elsewhere; for p = 46 the heading reads Chapter 3.
        const int kind = p % 23;
        if (kind == 0) {
            bf = heading;
        } else if (kind >= 14 && kind <= 17) {
            bf.setProperty(ModelProperty::ListInstance, kind <= 15 ? bullets : numbers);
            bf.setLeftMargin(720);
            bf.setTextIndent(-360);
        }
        // The story starts with one empty block, which the first paragraph reuses instead of
        // leaving it empty in front.
        if (first)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf, plain);
        first = false;
        if (kind == 0) {
            c.insertText(QStringLiteral("Chapter %1").arg(p / 23 + 1), headingChar);
            continue;
        }
        const int count = kind >= 14 && kind <= 17 ? 12 : 55 + int(next() % 20);
        QString run;
        const QTextCharFormat *runFormat = &plain;
        for (int w = 0; w < count; ++w) {
            const unsigned r = next();
            // Bold wins over italic and serif when r is divisible by several of these: r = 323 (17
            // × 19) is bold, and r = 38 is italic.
            const QTextCharFormat *f = r % 17 == 0   ? &bold
                                       : r % 19 == 0 ? &italic
                                       : r % 23 == 0 ? &serif
                                                     : &plain;
            // Words of one format collect into a run, written with one insertText when the format
            // changes and once more after the loop.
            if (f != runFormat && !run.isEmpty()) {
                c.insertText(run, *runFormat);
                run.clear();
            }
            runFormat = f;
            run += pool(r);
            run += u' ';
        }
        c.insertText(run, *runFormat);
    }
    story->setUndoRedoEnabled(true);
    doc->notifyReset();
}

double peakRssMb()
{
    // Peak resident size from Linux's VmHWM line, in kilobytes, so 204800 kB becomes 200 MB; 0
    // when the file or the line is missing.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void report(const char *name, double value, const char *unit)
{
    // The name is printed as given, without JSON escaping. Flushing at once keeps each figure in
    // order with the stderr lines, even if the process dies later.
    std::printf("{\"name\": \"%s\", \"value\": %.3f, \"unit\": \"%s\"}\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace bench
