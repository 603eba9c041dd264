#include "PdfExport.h"

#include "LayoutDevice.h"
#include "PagePainter.h"
#include "PaginatedLayout.h"
#include "PainterCanvas.h"
#include "richedit/model/RichEditDocument.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(LayoutDpi); // one device unit per twip
        pdf.setPageMargins(QMarginsF());
        QPainter painter;
        const PagePainter pagePainter(layout);
        for (int i = 0; i < layout->laidOutPageCount(); ++i) {
            const LayoutPage &page = layout->page(i);
            pdf.setPageSize(QPageSize(page.size() / 20.0, QPageSize::Point));
            if (i == 0 ? !painter.begin(&pdf) : !pdf.newPage()) {
                *error = QStringLiteral("cannot write the PDF");
                return false;
            }
            PainterCanvas canvas(&painter);
            pagePainter.paint(&canvas, page, PagePainter::Options{});
        }
        painter.end();
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace richedit
