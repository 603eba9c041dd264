/*
 * A date and time picker dialog whose list shows the current moment in each of the patterns()
 * formats; Ok inserts the selected line at the caret of Form1's editor, and Storno rejects the
 * dialog. The constructor builds the widgets and calls FormCreate, which fills the list and
 * expects Form1 to be set already. showEvent rewrites the texts and centres the dialog each time
 * it opens. The program-wide fDatumCas refers to the dialog from construction until destruction.
 */
#include "fDatumACas.h"

#include "Unit1.h"
#include "platform/DateTimeFormat.h"
#include "platform/ErrorReport.h"
#include "platform/Exception.h"
#include "richedit/view/RichEditControl.h"

#include <QDateTime>
#include <QListWidget>
#include <QPushButton>

TfDatumCas *fDatumCas = nullptr;

TfDatumCas::TfDatumCas(QWidget *parent) : QDialog(parent)
{
    // The program-wide reference exists before any component does.
    fDatumCas = this;
    setWindowTitle(QStringLiteral("Datum a čas"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(258, 308);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    setFont(font);

    // Created in tab order: Ok, Storno, the list.
    bVlozit = new QPushButton(QStringLiteral("Ok"), this);
    bVlozit->setGeometry(174, 272, 75, 25);
    bVlozit->setDefault(true);
    bVlozit->setAutoDefault(true);
    bStorno = new QPushButton(QStringLiteral("Storno"), this);
    bStorno->setGeometry(8, 272, 75, 25);
    lbCas = new QListWidget(this);
    lbCas->setGeometry(8, 8, 241, 241);
    lbCas->setSelectionMode(QAbstractItemView::SingleSelection);
    lbCas->setSortingEnabled(false);
    setTabOrder(bVlozit, bStorno);
    setTabOrder(bStorno, lbCas);
    // An exception from bVlozitClick, such as the one for no selection, is shown by ErrorReport
    // and does not leave the slot, so the dialog stays open.
    connect(bVlozit, &QPushButton::clicked, this, [this] {
        try {
            bVlozitClick();
        } catch (const std::exception &e) {
            ErrorReport::show(e);
        }
    });
    connect(bStorno, &QPushButton::clicked, this, &TfDatumCas::bStornoClick);

    try {
        FormCreate();
    } catch (const std::exception &e) {
        ErrorReport::show(e);
    }
}

TfDatumCas::~TfDatumCas()
{
    // Cleared only while it still refers to this dialog, so a newer dialog that took the reference
    // keeps it.
    if (fDatumCas == this)
        fDatumCas = nullptr;
}

// Built once, on the first call; row i of lbCas shows pattern i, which showEvent depends on.
const QStringList &TfDatumCas::patterns()
{
    static const QStringList list{
        QStringLiteral("yyyy-mm-dd"),
        QStringLiteral("yyyy-m-d"),
        QStringLiteral("yyyy \"rok\" mm \"měsíc\" dd \"den\""),
        QStringLiteral("yyyy \"rok\" mm \"měsíc\" dd \"den\" ddd"),
        QStringLiteral("yyyy \"rok\" mm \"měsíc\" dd \"den\" dddd"),
        QStringLiteral("yyyy, mmm, dd, ddd"),
        QStringLiteral("hh-mm-ss"),
        QStringLiteral("yyyy, mmm, dd, dddd"),
        QStringLiteral("yyyy-mm-dd h:n:s a/p"),
        QStringLiteral("mm-dd-yyyy"),
        QStringLiteral("m-d-yyyy"),
        QStringLiteral("mmm, dd, yyyy"),
        QStringLiteral("mmmm, d, yyyy"),
    };
    return list;
}

void TfDatumCas::FormCreate()
{
    Form1->PrelozDoAnglictiny();
    for (const QString &pattern : patterns())
        lbCas->addItem(DateTimeFormat::format(pattern, QDateTime::currentDateTime()));
}

void TfDatumCas::bVlozitClick()
{
    // The line the user selected: the list may have a current row without
    // one (focused by Tab), which is no choice.
    const QList<QListWidgetItem *> selected = lbCas->selectedItems();
    // When nothing is selected, index is -1 and the check below throws "List index out of bounds
    // (-1)".
    const int index = selected.isEmpty() ? -1 : lbCas->row(selected.first());
    if (index < 0 || index >= lbCas->count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    const QString text = lbCas->item(index)->text();
    richedit::RichEditDocument *doc = Form1->dxRichEditControl1->document();
    doc->insertText(doc->caretPosition(), text);
    hide();
    setResult(QDialog::Accepted);
    Form1->dxRichEditControl1->setFocus();
}

void TfDatumCas::bStornoClick()
{
    reject();
}

void TfDatumCas::showEvent(QShowEvent *event)
{
    // The texts tell the moment the dialog opens, not the moment the
    // program started; the selected line stays selected.
    const QDateTime now = QDateTime::currentDateTime();
    // Bounded by both counts, so a list and pattern set of different lengths cannot index past
    // either one.
    for (int i = 0; i < lbCas->count() && i < patterns().size(); ++i)
        lbCas->item(i)->setText(DateTimeFormat::format(patterns().at(i), now));
    // Centred over the main window each time it opens.
    if (Form1) {
        const QRect main = Form1->frameGeometry();
        // For a main frame at (100,100) of size 800x600, the centre is (499,399), so a 258x308
        // dialog moves to (370,245).
        move(main.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}
