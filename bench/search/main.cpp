// Search on the generated 1000-page document: Find Next from page 1 to a
// word only the last page holds, and Replace All of a word with 10 000
// occurrences until the layout is current again.
#include "../common/BenchDocument.h"
#include "richedit/edit/Editor.h"
#include "richedit/edit/TextSearch.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/model/RichEditDocument.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace richedit;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    RichEditDocument doc;
    bench::generateDocument(&doc, 1000);
    QTextDocument *story = doc.mainStory();
    story->setUndoRedoEnabled(false);
    // 10 000 of a word the text has nowhere else, spread over the paragraphs.
    const int blocks = story->blockCount();
    const int every = std::max(1, blocks * 2 / 10000);
    int placed = 0;
    for (QTextBlock b = story->begin(); b.isValid() && placed < 10000; b = b.next()) {
        if (b.blockNumber() % every != 0 || b.length() < 2)
            continue;
        QTextCursor c(b);
        c.movePosition(QTextCursor::EndOfBlock);
        for (int i = 0; i < 2 && placed < 10000; ++i, ++placed)
            c.insertText(QStringLiteral(" quokka"));
    }
    QTextCursor end(story);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral(" zanzibar"));
    story->setUndoRedoEnabled(true);
    PaginatedLayout layout(&doc);
    layout.layoutAll();

    const TextSearch search(&doc);
    SearchOptions find;
    find.text = QStringLiteral("zanzibar");
    find.wholeWords = true;
    QElapsedTimer timer;
    timer.start();
    const auto match = search.findNext(find, {MainStoryId, 0});
    bench::report("search.find_next_last_page_ms", double(timer.nsecsElapsed()) / 1e6, "ms");
    if (!match)
        return 1;

    Editor editor(&doc);
    SearchOptions replace;
    replace.text = QStringLiteral("quokka");
    replace.replacement = QStringLiteral("wallaby");
    timer.restart();
    const int count = search.replaceAll(replace, editor);
    layout.layoutAll();
    bench::report("search.replace_all_ms", double(timer.nsecsElapsed()) / 1e6, "ms");
    bench::report("search.replace_all_count", count, "replacements");
    return count == placed ? 0 : 1;
}
