#include "PdfExport.h"

#include "PagePainter.h"
#include "PaginatedLayout.h"
#include "PdfCanvas.h"
#include "PdfWriter.h"
#include "richedit/model/RichEditDocument.h"

#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace richedit {

bool PdfExport::write(PaginatedLayout *layout, const QString &fileName, QString *error)
{
    // A document not laid out yet is being converted: its lines keep their
    // shaped glyphs, so that painting them does not shape every line again.
    // An open document's layout frees them to stay small.
    if (layout->laidOutPageCount() == 0) {
        const QTextDocument *main = layout->model()->mainStory();
        for (QTextBlock b = main->begin(); b.isValid(); b = b.next())
            b.layout()->setCacheEnabled(true);
    }
    layout->layoutAll();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    PdfWriter pdf(&file);
    const PagePainter pagePainter(layout);
    for (int i = 0; i < layout->laidOutPageCount(); ++i) {
        const LayoutPage &page = layout->page(i);
        PdfCanvas canvas(&pdf, page.size());
        pagePainter.paint(&canvas, page, PagePainter::Options{});
        pdf.addPage(page.size(), canvas.take());
    }
    if (!pdf.finish() || !file.commit()) {
        *error = pdf.errorString().isEmpty() ? file.errorString() : pdf.errorString();
        return false;
    }
    return true;
}

} // namespace richedit
