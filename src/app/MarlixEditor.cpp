#include "Unit1.h"
#include "fDatumACas.h"
#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "ribbon/SkinController.h"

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
    app.exec();
    delete mainWindow;
    OpenDocumentPath.clear();
    SaveChangesQuestion.clear();
    return 0;
}
