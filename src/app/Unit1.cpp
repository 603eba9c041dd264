/*
 * Builds and runs the main window. The constructor reads one compiled-in design and makes from it
 * the printer, the ribbon with its commands and handlers, and the spell checker with the editor's
 * marks and context menu. It then runs FormCreate, which translates captions and sets the margins.
 * The first show activates the home tab and starts loading the dictionaries. File commands from
 * the ribbon or the editor's keys go through the window's handlers: these ask before discarding
 * changes, run the named action from the bar manager, and keep OpenDocumentPath and the title in
 * step. SaveChangesQuestion, which opens those prompts, is filled by the translation pass.
 */
#include "Unit1.h"

#include "fDatumACas.h"
#include "platform/Application.h"
#include "platform/DateTimeFormat.h"
#include "platform/ErrorReport.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Localizer.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"
#include "printing/ComponentPrinter.h"
#include "printing/PrintCommands.h"
#include "printing/RichEditReportLink.h"
#include "ribbon/Bar.h"
#include "ribbon/BarItem.h"
#include "ribbon/BarManager.h"
#include "ribbon/KeyboardStatePanel.h"
#include "ribbon/Ribbon.h"
#include "ribbon/RibbonDesignLoader.h"
#include "ribbon/RibbonStatusBar.h"
#include "ribbon/RibbonTab.h"
#include "ribbon/SkinController.h"
#include "richedit/commands/CommandRegistry.h"
#include "richedit/view/RichEditControl.h"
#include "spelling/LiveSpelling.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellingCommands.h"
#include "spelling/SpellingMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QMenu>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

// The window designs are compiled into the program as resources.
static void initResources()
{
    Q_INIT_RESOURCE(app);
}

// Path of the document in the editor. Empty means untitled, and then the title shows the
// application name alone. It is read from the editor's save options after open and save, and
// cleared by New.
QString OpenDocumentPath;
// Text that opens every save-changes prompt; LoadTranslations sets it.
QString SaveChangesQuestion;
// Points to the window while it lives: set first in the constructor, and cleared in the destructor
// only if it still points to that window.
TForm1 *Form1 = nullptr;

using richedit::RichEditControl;

namespace {

// Every window title starts with it.
const QString ApplicationName = QStringLiteral("Marlix Editor");

// The captions a translation pass replaces, in the order it reads them:
// the key, the component that takes the text, and where the default comes
// from when that is not the component itself.
struct TranslationRow
{
    // key is read from the ini file and target is the component whose caption is set. When
    // defaultFrom is not null, it names the component whose current caption is the fallback;
    // otherwise target's own caption is.
    const char16_t *key;
    const char16_t *target;
    const char16_t *defaultFrom;
};

// Order matters here. The ZalozkaSoubor row reads ZalozkaSouborSoubor's caption as its fallback
// two rows before that component's own row replaces it, so ZalozkaSoubor falls back to the
// untranslated caption. Both rows use the key ZalozkaSouborSoubor, so both get the same ini text
// when that key exists.
const TranslationRow translationRows[] = {
    {u"BSouborNovy", u"BSouborNovy", nullptr},
    {u"BSouborOtevrit", u"BSouborOtevrit", nullptr},
    {u"BSouborUlozit", u"BSouborUlozit", nullptr},
    {u"BSouborUlozitJako", u"BSouborUlozitJako", nullptr},
    {u"ZalozkaDomu", u"ZalozkaDomu", nullptr},
    {u"ZalozkaSouborSoubor", u"ZalozkaSoubor", u"ZalozkaSouborSoubor"},
    {u"ZalozkaSouborTisk", u"ZalozkaSouborTisk", nullptr},
    {u"ZalozkaSouborSoubor", u"ZalozkaSouborSoubor", nullptr},
    {u"ZalozkaDomuSchranka", u"ZalozkaDomuSchranka", nullptr},
    {u"ZalozkaDomuPismo", u"ZalozkaDomuPismo", nullptr},
    {u"ZalozkaDomuOdstavec", u"ZalozkaDomuOdstavec", nullptr},
    {u"ZalozkaDomuStyly", u"ZalozkaDomuStyly", nullptr},
    {u"ZalozkaDomuUpravy", u"ZalozkaDomuUpravy", nullptr},
    {u"ZalozkaVlozit", u"ZalozkaVlozit", nullptr},
    {u"ZalozkaVlozitZahlaviZapati", u"ZalozkaVlozitZahlaviZapati", nullptr},
    {u"ZalozkaVlozitStranky", u"ZalozkaVlozitStranky", nullptr},
    {u"ZalozkaVlozitIlustrace", u"ZalozkaVlozitIlustrace", nullptr},
    {u"ZalozkaVlozitOdkazy", u"ZalozkaVlozitOdkazy", nullptr},
    {u"ZalozkaVlozitSymboly", u"ZalozkaVlozitSymboly", nullptr},
    {u"ZalozkaVlozitTabulka", u"ZalozkaVlozitTabulka", nullptr},
    {u"ZalozkaVlozitText", u"ZalozkaVlozitText", nullptr},
    {u"bVlozitDatum", u"bVlozitDatum", nullptr},
    {u"bVlozitCas", u"bVlozitCas", nullptr},
    {u"bVlozitDatumCas", u"bVlozitDatumCas", nullptr},
    {u"fDatumCas", u"fDatumCas", nullptr},
    {u"ZalozkaRozlozeniStranky", u"ZalozkaRozlozeniStranky", nullptr},
    {u"ZalozkaRozlozeniStrankyVzhledStranky", u"ZalozkaRozlozeniStrankyVzhledStranky", nullptr},
    {u"bRozlozeniStrankyOrientace", u"bRozlozeniStrankyOrientace", nullptr},
    {u"bRozlozeniStrankySloupce", u"bRozlozeniStrankySloupce", nullptr},
    {u"bRozlozeniStrankyVzhledStrankyKonce", u"bRozlozeniStrankyVzhledStrankyKonce", nullptr},
    {u"bRozlozeniStrankyCislovaniRadku", u"bRozlozeniStrankyCislovaniRadku", nullptr},
    {u"ZalozkaUsporadat", u"ZalozkaUsporadat", nullptr},
    {u"bRozlozeniStrankyUsporadatZalomovatText", u"bRozlozeniStrankyUsporadatZalomovatText",
     nullptr},
    {u"bRozlozeniStrankyVolbaPozice", u"bRozlozeniStrankyVolbaPozice", nullptr},
    {u"bRozlozeníStrankyPrenestBliz", u"bRozlozeníStrankyPrenestBliz", nullptr},
    {u"bRozlozeniStrankyPrenestDal", u"bRozlozeniStrankyPrenestDal", nullptr},
    {u"ZalozkaReference", u"ZalozkaReference", nullptr},
    {u"ZalozkaReferenceObsah", u"ZalozkaReferenceObsah", nullptr},
    {u"ZalozkaReferenceTitulky", u"ZalozkaReferenceTitulky", nullptr},
    {u"bReferenceTitullkyVlozitTitulek", u"bReferenceTitullkyVlozitTitulek", nullptr},
    {u"bReferenceTitulkyVlozitSeznam", u"bReferenceTitulkyVlozitSeznam", nullptr},
    {u"bReferenceObsahPridatText", u"bReferenceObsahPridatText", nullptr},
    {u"ZalozkaRevize", u"ZalozkaRevize", nullptr},
    {u"ZalozkaRevizePravopis", u"ZalozkaRevizePravopis", nullptr},
    {u"ZalozkaRevizeZabezpeceni", u"ZalozkaRevizeZabezpeceni", nullptr},
    {u"ZalozkaZobrazeni", u"ZalozkaZobrazeni", nullptr},
    {u"ZalozkaZobrazeniPravopis", u"ZalozkaZobrazeniPravopis", nullptr},
    {u"bZobrazeniPravopis", u"bZobrazeniPravopis", nullptr},
    {u"ZalozkaZobrazeniZobrazeni", u"ZalozkaZobrazeniZobrazeni", nullptr},
    {u"ZalozkaZobrazeniPravitka", u"ZalozkaZobrazeniPravitka", nullptr},
    {u"ZalozkaZobrazeniLupa", u"ZalozkaZobrazeniLupa", nullptr},
    {u"ZalozkaZahlaviZapati", u"ZalozkaZahlaviZapati", nullptr},
    {u"ZalozkaZahlaviZapatiNastaveni", u"ZalozkaZahlaviZapatiNastaveni", nullptr},
    {u"ZalozkaZahlaviZapatiNavigace", u"ZalozkaZahlaviZapatiNavigace", nullptr},
    {u"ZalozkaVlozitZahlaviZapatiZavrit", u"ZalozkaVlozitZahlaviZapatiZavrit", nullptr},
    {u"ZalozkaNavrhTabulky", u"ZalozkaNavrhTabulky", nullptr},
    {u"ZalozkaNavrhTabulkuOhraniceni", u"ZalozkaNavrhTabulkuOhraniceni", nullptr},
    {u"bNavrhDolniOhraniceni", u"bNavrhDolniOhraniceni", nullptr},
    {u"ZalozkaNavrhTabulkyStyl", u"ZalozkaNavrhTabulkyStyl", nullptr},
    {u"ZalozkaRozlozeniTabulky", u"ZalozkaRozlozeniTabulky", nullptr},
    {u"ZalozkaRozlozeniTabulkyTabulka", u"ZalozkaRozlozeniTabulkyTabulka", nullptr},
    {u"ZalozkaRozlozeniTabulkyRadkyASloupce", u"ZalozkaRozlozeniTabulkyRadkyASloupce", nullptr},
    {u"bRozlozeniTabulkyOdstranitTabulku", u"bRozlozeniTabulkyOdstranitTabulku", nullptr},
    {u"bRozlozeniTabulkyDialog", u"bRozlozeniTabulkyDialog", nullptr},
    {u"ZalozkaRozlozeniTabulkySloucit", u"ZalozkaRozlozeniTabulkySloucit", nullptr},
    {u"ZalozkaRozlozeniTabulkyZarovnani", u"ZalozkaRozlozeniTabulkyZarovnani", nullptr},
    {u"ZalozkaRozlozeniStrankyVelikostBunky", u"ZalozkaRozlozeniStrankyVelikostBunky", nullptr},
    {u"bRozlozeniTabulkyPrispusobit", u"bRozlozeniTabulkyPrispusobit", nullptr},
    {u"ZalozkaNapoveda", u"ZalozkaNapoveda", nullptr},
    {u"ZalozkaNapovedaNapoveda", u"ZalozkaNapovedaNapoveda", nullptr},
    {u"bNapovedaPrejitNaWeb", u"bNapovedaPrejitNaWeb", nullptr},
    {u"BNapovedaCoJeNoveho", u"BNapovedaCoJeNoveho", nullptr},
};

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    // The program-wide reference exists before any component does.
    Form1 = this;
    // Registers the compiled-in designs before RibbonDesignLoader::read opens one of them.
    initResources();
    setWindowTitle(ApplicationName);
    resize(1250, 751);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    setFont(font);

    dxSkinController = new SkinController(this);
    cxLocalizer1 = new Localizer(this);
    dxBarManager1 = new BarManager(this);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The ribbon is created over the bar manager, which later holds the commands and items that
    // action, caption and the multilevel lookup search.
    dxRibbon = new Ribbon(dxBarManager1, central);
    dxRichEditControl1 = new RichEditControl(central);
    dxRichEditControl1->setObjectName(QStringLiteral("dxRichEditControl1"));
    QFont editorFont(QStringLiteral("Times New Roman"));
    editorFont.setPointSize(12);
    dxRichEditControl1->setFont(editorFont);
    // PrelozDoAnglictiny overrides these centimeters during FormCreate by switching to inches.
    dxRichEditControl1->setMeasurementUnit(richedit::MeasurementUnit::Centimeter);
    dxRichEditControl1->documentSaveOptions().currentFormat = QStringLiteral("OpenXml");
    dxRichEditControl1->documentSaveOptions().defaultFormat = QStringLiteral("OpenXml");
    // Only the print layout view gets this zoom.
    dxRichEditControl1->view(richedit::ViewType::PrintLayout)->setZoomFactor(1.1f);
    layout->addWidget(dxRibbon);
    layout->addWidget(dxRichEditControl1, 1);
    setCentralWidget(central);
    dxRibbonStatusBar = new RibbonStatusBar(this);
    setStatusBar(dxRibbonStatusBar);

    // Maps the handler names the design refers to onto this window's methods; each lambda captures
    // this.
    const QHash<QString, RibbonDesignLoader::Handler> handlers{
        {QStringLiteral("BSouborNovyClick"), [this] { BSouborNovyClick(); }},
        {QStringLiteral("acOtevritExecute"), [this] { acOtevritExecute(); }},
        {QStringLiteral("BSouborUlozitClick"), [this] { BSouborUlozitClick(); }},
        {QStringLiteral("BSouborUlozitJakoClick"), [this] { BSouborUlozitJakoClick(); }},
        {QStringLiteral("bVlozitDatumClick"), [this] { bVlozitDatumClick(); }},
        {QStringLiteral("bVlozitCasClick"), [this] { bVlozitCasClick(); }},
        {QStringLiteral("bVlozitDatumCasClick"), [this] { bVlozitDatumCasClick(); }},
        {QStringLiteral("bDomuSchrankaVLozitProstyTextClick"),
         [this] { bDomuSchrankaVLozitProstyTextClick(); }},
        {QStringLiteral("bZobrazeni1Click"), [this] { bZobrazeni1Click(); }},
        {QStringLiteral("bZobrazeniPravopisClick"), [this] { bZobrazeniPravopisClick(); }},
        {QStringLiteral("BNapovedaCoJeNovehoClick"), [this] { BNapovedaCoJeNovehoClick(); }},
        {QStringLiteral("bNapovedaPrejitNaWebClick"), [this] { bNapovedaPrejitNaWebClick(); }},
    };
    // The printer and its link come before the ribbon's commands, which
    // look for the editor's link.
    const QJsonObject design =
        RibbonDesignLoader::read(QStringLiteral(":/designs/Unit1.design.json"));
    printing::registerPrintCommands();
    dxComponentPrinter =
        printing::ComponentPrinter::fromDesign(design, QStringLiteral("dxComponentPrinter"), this);
    dxComponentPrinterLink = dxComponentPrinter->link(QStringLiteral("dxComponentPrinterLink"));

    spelling::addSpellingCommands();
    const RibbonDesignLoader loader(
        [](const QString &commandClass, const QString &name, QObject *owner) {
            // Creates an action by its class name from the registry and names it as the design
            // does. A class the registry does not know gives null, and the loader receives that
            // null.
            QAction *a = richedit::CommandRegistry::instance().create(commandClass, owner);
            if (a)
                a->setObjectName(name);
            return a;
        },
        RibbonDesignLoader::table(handlers));
    // Builds the ribbon and status bar from the design, using the factory and the handler table
    // above.
    loader.load(design, dxRibbon, dxRibbonStatusBar);
    // The spell checker, with the settings of the design; the editor's marks
    // and context menu use it.
    SPPravopis = new spelling::SpellChecker(this);
    SPPravopis->loadDesign(design, QStringLiteral("SPPravopis"));
    // LiveSpelling takes the editor and the checker; the destructor resets it before anything
    // else.
    liveSpelling = std::make_unique<spelling::LiveSpelling>(dxRichEditControl1, SPPravopis);
    // The lambda owns a SpellingMenu made with the editor, the live marks and the checker. Each
    // context menu the editor opens is passed to its extend together with the caret.
    dxRichEditControl1->setContextMenuExtender(
        [menu = spelling::SpellingMenu(dxRichEditControl1, liveSpelling.get(), SPPravopis)](
            QMenu *m, const QTextCursor &caret) { menu.extend(m, caret); });
    // The multilevel-list button is bound to nothing in the design; it runs
    // the multilevel-list toggle, and its pressed state follows the selection.
    if (BarItem *multiLevel = dxBarManager1->item(QStringLiteral("bDomuViceUrovni")))
        multiLevel->setCommand(richedit::CommandRegistry::instance().create(
            QStringLiteral("ToggleMultiLevelList"), dxBarManager1));

    // A status bar without a keyboard-state panel simply gets no overwrite indicator.
    if (KeyboardStatePanel *keys = dxRibbonStatusBar->keyboardStatePanel()) {
        connect(dxRichEditControl1, &RichEditControl::overwriteModeChanged, keys,
                &KeyboardStatePanel::setOverwriteMode);
    }
    // Every change of the modified flag rewrites the title, adding or dropping the trailing
    // asterisk.
    connect(dxRichEditControl1, &RichEditControl::modifiedChanged, this,
            [this] { dxRichEditControl1ModifiedChanged(); });
    connect(dxRichEditControl1, &RichEditControl::selectionChanged, this,
            [this] { dxRichEditControl1SelectionChanged(); });

    // The editor's own keys for the document commands go through the
    // window's handlers, so they ask before discarding and keep the title.
    dxRichEditControl1->setFileKeyHandler([this](RichEditControl::FileKey key) {
        // Exceptions, such as a missing command from runCommand, are reported here so they never
        // leave the key handling.
        try {
            switch (key) {
            case RichEditControl::FileKey::New:
                BSouborNovyClick();
                break;
            case RichEditControl::FileKey::Open:
                acOtevritExecute();
                break;
            case RichEditControl::FileKey::Save:
                BSouborUlozitClick();
                break;
            case RichEditControl::FileKey::SaveAs:
                BSouborUlozitJakoClick();
                break;
            }
        } catch (const std::exception &e) {
            ErrorReport::show(e);
        }
    });
    // Focus given to the window goes on to the editor.
    setFocusProxy(dxRichEditControl1);
    dxRichEditControl1->setFocus();

    // The creation handler: a failure ends it and is reported, and the
    // window is still made.
    try {
        FormCreate();
    } catch (const std::exception &e) {
        ErrorReport::show(e);
    }
}

TForm1::~TForm1()
{
    // The marks go while their editor is still whole.
    liveSpelling.reset();
    // Cleared only if it still refers to this window, so destroying some other TForm1 leaves the
    // reference alone.
    if (Form1 == this)
        Form1 = nullptr;
}

// Looks the command up by name in the bar manager; the result is null when there is none of that
// name.
QAction *TForm1::action(const QString &name) const
{
    const BarManager::Command *c = dxBarManager1->command(name);
    return c ? c->action : nullptr;
}

// Unlike action, a missing command is an error here. The Exception names it and reaches the
// caller's catch, such as the one in closeEvent or in the file key handler.
void TForm1::runCommand(const QString &name)
{
    QAction *a = action(name);
    if (!a)
        throw Exception(QStringLiteral("The command %1 is missing").arg(name));
    a->trigger();
}

QString TForm1::homePage()
{
    return QStringLiteral("https://marlix-editor.example.org/");
}

// ---- creation and showing

void TForm1::FormCreate()
{
    // Translation runs first and switches the unit to inches, so nastavitokraje then sets 1.0-inch
    // margins rather than 2.5 cm. An exception in it skips the margins, and the constructor
    // reports it.
    PrelozDoAnglictiny();
    nastavitokraje();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow and the dictionary load run on the first show event only; later show events, after
    // the window was hidden, go straight to the focus.
    if (m_shown)
        return;
    m_shown = true;
    try {
        FormShow();
    } catch (const std::exception &e) {
        ErrorReport::show(e);
    }
    // The dictionaries load on their own threads once the window shows, so
    // the first paint does not wait for them.
    if (SPPravopis->autoLoadDictionaries())
        SPPravopis->loadDictionaries();
    // Every show ends with the editor focused.
    dxRichEditControl1->setFocus();
}

void TForm1::FormShow()
{
    // Starts on the home tab with the contextual tabs hidden; selection changes show them again.
    dxRibbon->tab(QStringLiteral("ZalozkaDomu"))->setActive(true);
    dxRibbon->tab(QStringLiteral("ZalozkaNavrhTabulky"))->setVisible(false);
    dxRibbon->tab(QStringLiteral("ZalozkaRozlozeniTabulky"))->setVisible(false);
    dxRibbon->tab(QStringLiteral("ZalozkaZahlaviZapati"))->setVisible(false);
}

// Shows each contextual tab only while the selection is in its kind of content, and activates it
// on entry. When the selection is in both a table and a header or footer, the table layout tab
// ends up active because it is set last.
void TForm1::dxRichEditControl1SelectionChanged()
{
    const bool inHeaderOrFooter = dxRichEditControl1->isSelectionInHeaderOrFooter();
    RibbonTab *headerFooter = dxRibbon->tab(QStringLiteral("ZalozkaZahlaviZapati"));
    headerFooter->setVisible(inHeaderOrFooter);
    if (inHeaderOrFooter)
        headerFooter->setActive(true);
    const bool inTable = dxRichEditControl1->isSelectionInTable();
    dxRibbon->tab(QStringLiteral("ZalozkaNavrhTabulky"))->setVisible(inTable);
    RibbonTab *tableLayout = dxRibbon->tab(QStringLiteral("ZalozkaRozlozeniTabulky"));
    tableLayout->setVisible(inTable);
    if (inTable)
        tableLayout->setActive(true);
}

// ---- document state and title

void TForm1::UpdateCaption()
{
    // Untitled: the name alone, with no modified marker even if the document has changes.
    if (OpenDocumentPath.isEmpty()) {
        setWindowTitle(ApplicationName);
        return;
    }
    // The file name: what follows the last path separator of this platform.
    const QString name = QFileInfo(OpenDocumentPath).fileName();
    // For example, path /home/a/report.docx with the document modified gives the application name
    // followed by " - (report.docx) *". Unmodified, the title ends at the closing parenthesis.
    setWindowTitle(
        ApplicationName + QStringLiteral(" - (") + name +
        (dxRichEditControl1->isModified() ? QStringLiteral(") *") : QStringLiteral(")")));
}

void TForm1::dxRichEditControl1ModifiedChanged()
{
    UpdateCaption();
}

// Returns whether the caller may drop the current document. The result is true when the document
// is unmodified or the user answers No, and false on Cancel or a closed prompt. On Yes it is true
// only if the save left the document unmodified. runCommand throws if the save command is missing.
bool TForm1::saveChangesFirst()
{
    if (!dxRichEditControl1->isModified())
        return true;
    // The question, two carriage returns, then the path, which is empty for an untitled document.
    const QString text = SaveChangesQuestion + QStringLiteral("\r\r") + OpenDocumentPath;
    switch (MessageBoxes::warningYesNoCancel(this, text)) {
    case QMessageBox::Yes:
        runCommand(QStringLiteral("acUlozitDX"));
        // A save that did not happen (its dialog cancelled) must not let
        // the changes go.
        return !dxRichEditControl1->isModified();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TForm1::BSouborNovyClick()
{
    if (!saveChangesFirst())
        return;
    // Runs the editor's New command, then returns title and path to untitled. The margins go back
    // to this window's values for the current unit.
    runCommand(QStringLiteral("acSouborNovyDX"));
    setWindowTitle(ApplicationName);
    OpenDocumentPath.clear();
    nastavitokraje();
}

void TForm1::acOtevritExecute()
{
    if (!saveChangesFirst())
        return;
    runCommand(QStringLiteral("acOtevritDX"));
    // The path is read back from the editor's save options after the command, and the title
    // follows it.
    OpenDocumentPath = dxRichEditControl1->documentSaveOptions().currentFileName;
    UpdateCaption();
}

void TForm1::BSouborUlozitClick()
{
    runCommand(QStringLiteral("acUlozitDX"));
    OpenDocumentPath = dxRichEditControl1->documentSaveOptions().currentFileName;
    UpdateCaption();
}

void TForm1::BSouborUlozitJakoClick()
{
    runCommand(QStringLiteral("acUlozitJakoDX"));
    OpenDocumentPath = dxRichEditControl1->documentSaveOptions().currentFileName;
    UpdateCaption();
}

// Same prompt as saveChangesFirst, but No quits the application at once without saving, and Yes
// allows closing only if the save left nothing modified.
void TForm1::FormCloseQuery(bool &canClose)
{
    canClose = true;
    if (!dxRichEditControl1->isModified())
        return;
    const QString text = SaveChangesQuestion + QStringLiteral("\r\r") + OpenDocumentPath;
    switch (MessageBoxes::warningYesNoCancel(this, text)) {
    case QMessageBox::Yes:
        runCommand(QStringLiteral("acUlozitDX"));
        canClose = !dxRichEditControl1->isModified();
        break;
    case QMessageBox::No:
        QCoreApplication::quit();
        break;
    default:
        canClose = false;
        break;
    }
}

// canClose starts true, so an unmodified document closes at once. An accepted close also quits the
// application.
void TForm1::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    try {
        FormCloseQuery(canClose);
    } catch (const std::exception &e) {
        // A failed save keeps the window open.
        canClose = false;
        ErrorReport::show(e);
    }
    if (canClose) {
        event->accept();
        QCoreApplication::quit();
    } else {
        event->ignore();
    }
}

// ---- translation and the English profile

QString TForm1::caption(const QString &component) const
{
    // The date and time dialog is matched by name first; while there is no dialog, its caption
    // reads as empty.
    if (component == u"fDatumCas")
        return fDatumCas ? fDatumCas->windowTitle() : QString();
    // Tabs, then bars, then bar items are searched in that order, so a name shared by a tab and an
    // item reaches the tab. An unknown name throws.
    if (RibbonTab *tab = dxRibbon->tab(component))
        return tab->caption();
    if (Bar *bar = dxBarManager1->bar(component))
        return bar->caption();
    if (BarItem *item = dxBarManager1->item(component))
        return item->caption();
    throw Exception(QStringLiteral("No component %1 has a caption").arg(component));
}

void TForm1::setCaption(const QString &component, const QString &text)
{
    // Same lookup order as caption; writing to the dialog while none exists does nothing.
    if (component == u"fDatumCas") {
        if (fDatumCas)
            fDatumCas->setWindowTitle(text);
        return;
    }
    if (RibbonTab *tab = dxRibbon->tab(component))
        return tab->setCaption(text);
    if (Bar *bar = dxBarManager1->bar(component))
        return bar->setCaption(text);
    if (BarItem *item = dxBarManager1->item(component))
        return item->setCaption(text);
    throw Exception(QStringLiteral("No component %1 has a caption").arg(component));
}

void TForm1::LoadTranslations(const QString &language)
{
    // translations.ini sits beside the executable. For each row, the caption currently shown by
    // target, or by defaultFrom, is the fallback when the language section lacks the key, so
    // missing keys keep the design's text. A component that is not found throws and ends the pass
    // at that row.
    const IniFile ini(Application::executableFolder() + QStringLiteral("translations.ini"));
    for (const TranslationRow &row : translationRows) {
        const QString key = QString::fromUtf16(row.key);
        const QString target = QString::fromUtf16(row.target);
        const QString current =
            caption(row.defaultFrom ? QString::fromUtf16(row.defaultFrom) : target);
        setCaption(target, ini.readString(language, key, current));
    }
    // The prompt falls back to the built-in text when the ini has no SaveChanges key for the
    // language.
    SaveChangesQuestion = ini.readString(language, QStringLiteral("SaveChanges"),
                                         QStringLiteral("Chcete uložit změny v souboru?"));
}

void TForm1::PrelozDoAnglictiny()
{
    // Switches to inches before translating; nastavitokraje relies on this unit.
    dxRichEditControl1->setMeasurementUnit(richedit::MeasurementUnit::Inch);
    LoadTranslations(QStringLiteral("en"));
    // The localizer gets its ini from the Lang folder beside the executable and the locale 1033.
    cxLocalizer1->setFileName(Application::executableFolder() + QStringLiteral("Lang/lang_cz.ini"));
    cxLocalizer1->setActive(true);
    cxLocalizer1->setLocale(1033);
}

void TForm1::nastavitokraje()
{
    // The margins depend on the unit: centimeters give 2.5 and inches 1.0. Any other unit leaves
    // the margins untouched, and only the first section changes.
    const richedit::MeasurementUnit unit = dxRichEditControl1->measurementUnit();
    float value = 0;
    if (unit == richedit::MeasurementUnit::Centimeter)
        value = 2.5f;
    else if (dxRichEditControl1->measurementUnit() == richedit::MeasurementUnit::Inch)
        value = 1.0f;
    else
        return;
    // Each margin through its own lookup, left, right, top, bottom.
    dxRichEditControl1->document()->sections().item(0).margins().setLeft(value);
    dxRichEditControl1->document()->sections().item(0).margins().setRight(value);
    dxRichEditControl1->document()->sections().item(0).margins().setTop(value);
    dxRichEditControl1->document()->sections().item(0).margins().setBottom(value);
}

// ---- date and time, plain-text paste, zoom, help

void TForm1::insertAtCaret(const QString &text)
{
    // Inserts at the document's caret, then focuses the editor so typing continues there after a
    // ribbon click.
    richedit::RichEditDocument *doc = dxRichEditControl1->document();
    doc->insertText(doc->caretPosition(), text);
    dxRichEditControl1->setFocus();
}

void TForm1::bVlozitDatumClick()
{
    // The current date, formatted with DateTimeFormat's pattern syntax and inserted at the caret.
    insertAtCaret(DateTimeFormat::format(u"dd.mm.yyyy", QDateTime::currentDateTime()));
}

void TForm1::bVlozitCasClick()
{
    insertAtCaret(DateTimeFormat::format(u"hh:nn:ss", QDateTime::currentDateTime()));
}

void TForm1::bVlozitDatumCasClick()
{
    // Runs the dialog modally. fDatumCas must already exist; main creates it right after the
    // window.
    fDatumCas->exec();
}

void TForm1::bDomuSchrankaVLozitProstyTextClick()
{
    richedit::RichEditDocument *doc = dxRichEditControl1->document();
    const QString text = QGuiApplication::clipboard()->text();
    const QList<richedit::DocumentRange> ranges = doc->selections();
    // Deletes the selections from last to first so the positions stay valid. When the selections
    // come in document order, say 10–15 and 30–35, deleting the first range first would move the
    // second to 25–30.
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        doc->deleteRange(ranges[i]);
    // The clipboard's plain text goes in at the caret; an empty clipboard still removes the
    // selections.
    doc->insertText(doc->caretPosition(), text);
}

void TForm1::bZobrazeni1Click()
{
    // Resets the active view's zoom to 1.0, not to the 1.1 the constructor gave the print layout
    // view.
    dxRichEditControl1->activeView()->setZoomFactor(1.0f);
}

void TForm1::bZobrazeniPravopisClick()
{
    const BarItem *button = dxBarManager1->item(QStringLiteral("bZobrazeniPravopis"));
    // Check-as-you-type follows the button's checked state; without the button it is turned off.
    SPPravopis->setCheckAsYouType(button && button->action()->isChecked());
}

void TForm1::BNapovedaCoJeNovehoClick()
{
    const QString path = Application::executableFolder() + QStringLiteral("novinky.txt");
    // If novinky.txt exists beside the executable, Shell opens it; otherwise a message box
    // appears.
    if (QFileInfo::exists(path))
        Shell::openFile(path);
    else
        MessageBoxes::plain(QStringLiteral("Soubor novinky.txt nebyl nalezen!"));
}

void TForm1::bNapovedaPrejitNaWebClick()
{
    // Opens homePage through Shell.
    Shell::openUrl(QUrl(homePage()));
}
