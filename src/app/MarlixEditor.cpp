#include "Unit1.h"
#include "fDatumACas.h"
#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "ribbon/SkinController.h"

#include <QIcon>
#include <QTimer>

#include <algorithm>

// Starts the editor: the main window, then the hidden date and time dialog,
// then the event loop. Command-line arguments are not read: the editor
// always starts with a new, untitled document.
int main(int argc, char **argv)
{
    // Qt's own options (-reverse, -style, ...) are arguments too: the
    // application sees the program's name alone.
    static int programNameOnly = std::min(argc, 1);
    Application app(programNameOnly, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationVersion(QStringLiteral(MARLIX_VERSION));
    app.setDesktopFileName(QStringLiteral("org.example.MarlixEditor"));
    Q_INIT_RESOURCE(app);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 72, 96, 128})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    app.setWindowIcon(icon);
    SkinController().apply(&app);
    TForm1 *mainWindow = nullptr;
    try {
        mainWindow = new TForm1;
    } catch (const std::exception &e) {
        // Without its window design the program cannot start.
        ErrorReport::show(e);
        return 1;
    }
    auto *dialog = new TfDatumCas(mainWindow);
    dialog->hide();
    // Restored, the window has its designed size again.
    mainWindow->showMaximized();
    // For checking an installation: the program ends by itself once it has
    // started and shown its window.
    if (qEnvironmentVariableIsSet("MARLIX_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    delete mainWindow;
    OpenDocumentPath.clear();
    SaveChangesQuestion.clear();
    return 0;
}
