#pragma once

#include <vector>

namespace richedit {
class RichEditDocument;
}

namespace bench {

enum class Words
{
    English,
    // Czech and English words alike, one word in a hundred misspelled.
    CzechAndEnglishWithTypos
};

// Fills a document with about `pages` pages of generated text: paragraphs
// with mixed character formatting, headings, bulleted and numbered lists, a
// table about every ten pages, and a second section halfway.
void generateDocument(richedit::RichEditDocument *doc, int pages, Words words = Words::English);

// Peak resident memory of this process, in megabytes.
double peakRssMb();

// The value below which a share `p` (0.99 for p99) of the samples lie.
double percentile(std::vector<double> samples, double p);

// Prints one benchmark figure as a JSON line.
void report(const char *name, double value, const char *unit);

} // namespace bench
