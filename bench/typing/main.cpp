// Key event to repainted page on the generated 1000-page document: typing and
// Backspace in the middle of page 500, and Page Down; then typing again with
// the whole main window around the editor (ribbon, commands, status bar).
#include "../common/BenchDocument.h"
#include "Unit1.h"
#include "fDatumACas.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/view/RichEditControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

using namespace richedit;

namespace {

double press(RichEditControl &control, int key, const QString &text = QString())
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&control, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&control, &up);
    // Whatever the key left to repaint is painted before the clock stops.
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Places the caret in the middle of a long paragraph in the middle of page 500.
void caretToPage500(RichEditControl &control)
{
    const LayoutPage &page = control.layout()->page(499);
    int position = page.start.position;
    for (const PlacedLines &l : page.lines) {
        if (!l.inTable && l.block.length() > 200 && l.top > page.bodyRect.center().y() - 2000) {
            position = l.block.position() + l.block.length() / 2;
            break;
        }
    }
    QTextCursor c(control.document()->mainStory());
    c.setPosition(position);
    control.setTextCursor(c);
    control.setFocus();
    QApplication::processEvents();
}

std::vector<double> typeLetters(RichEditControl &control, int count)
{
    std::vector<double> keys;
    const QString letters = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    for (int i = 0; i < count; ++i) {
        const QChar ch = letters[i % letters.size()];
        keys.push_back(press(control, ch == u' ' ? Qt::Key_Space : Qt::Key_A + (ch.unicode() - 'a'),
                             QString(ch)));
    }
    return keys;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    {
        RichEditControl control;
        control.resize(1280, 900);
        control.show();
        bench::generateDocument(control.document(), 1000);
        control.layout()->layoutAll();
        QApplication::processEvents();
        caretToPage500(control);

        const std::vector<double> keys = typeLetters(control, 500);
        std::vector<double> backspaces;
        for (int i = 0; i < 500; ++i)
            backspaces.push_back(press(control, Qt::Key_Backspace));
        std::vector<double> pageDowns;
        for (int i = 0; i < 100; ++i)
            pageDowns.push_back(press(control, Qt::Key_PageDown));

        bench::report("typing.key_median_ms", bench::percentile(keys, 0.5), "ms");
        bench::report("typing.key_p99_ms", bench::percentile(keys, 0.99), "ms");
        bench::report("typing.backspace_p99_ms", bench::percentile(backspaces, 0.99), "ms");
        bench::report("typing.pagedown_p99_ms", bench::percentile(pageDowns, 0.99), "ms");
    }

    // The program's window, made as the program makes it, with the document in its editor.
    TForm1 form;
    new TfDatumCas(&form);
    fDatumCas->hide();
    form.resize(1280, 900);
    form.show();
    RichEditControl &editor = *form.dxRichEditControl1;
    bench::generateDocument(editor.document(), 1000);
    editor.layout()->layoutAll();
    QApplication::processEvents();
    caretToPage500(editor);
    const std::vector<double> windowKeys = typeLetters(editor, 500);
    bench::report("typing.window_key_p99_ms", bench::percentile(windowKeys, 0.99), "ms");
    return 0;
}
