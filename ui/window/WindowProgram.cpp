#include "ui/window/WindowProgram.h"

#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/FileRoutines.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/window/ApplicationSetup.h"
#include "ui/window/CloseOnSignal.h"
#include "ui/window/ErrorDisplay.h"
#include "ui/window/LeakReport.h"
#include "ui/window/MainForm.h"

namespace pasdeps {

int RunWindowProgram(int argc, char** argv) {
    QApplication application(argc, argv);
    const ApplicationSetup setup;
    TFormServices services;
    services.applicationTitle = ApplicationTitle(ExecutablePath());
    // The program's last boundary: the window shows the errors of its own
    // handlers and goes on; whatever escapes it, or the making of it, is
    // shown in the same box, and the program then ends as after a close.
    const ErrorDisplay errors(services.applicationTitle, services.showMessageBox);
    errors.Run(nullptr, [&] {
        TForm1 form(services);
        CloseOnSignal closeOnSignal(&form);
        form.show();
        // The application object has taken its own options out of argc and argv.
        if (argc == 2) {
            form.OpenFolder(argv[1]);
        } else if (argc > 2) {
            std::fputs("usage: pasdeps [FOLDER]\n", stderr);
        }
        QApplication::exec();
    });  // FormDestroy runs here, before the settings are saved
    ReleaseSettingsManager();
    errors.Run(nullptr, [&] { ReportLeaksAtExit(services.showMessageBox); });
    return 0;
}

}  // namespace pasdeps
