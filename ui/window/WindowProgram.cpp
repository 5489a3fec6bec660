#include "ui/window/WindowProgram.h"

#include <QApplication>
#include <cstdio>
#include <string>
#include <string_view>

#include "memory/HugePageHeap.h"
#include "platform/FileRoutines.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/window/ApplicationSetup.h"
#include "ui/window/CloseOnSignal.h"
#include "ui/window/ErrorDisplay.h"
#include "ui/window/LeakReport.h"
#include "ui/window/MainForm.h"

namespace pasdeps {

namespace {

constexpr const char* kWindowUsage =
    "Usage: pasdeps [FOLDER]\n"
    "\n"
    "Opens the window that shows which Pascal units of a folder use which: every\n"
    ".pas file below FOLDER, each unit's name and its first two uses clauses, who\n"
    "uses it (\"Used by\") and who uses each other (\"Bidirection\"), as a tree;\n"
    "beside it panels with the cycles, the unused units, the external names and a\n"
    "picture of the selected unit's neighbourhood. With FOLDER the window starts\n"
    "by analysing it.\n"
    "\n"
    "Options:\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n"
    "\n"
    "The last folder chosen is kept in Settings.ini: beside the program in a\n"
    "portable copy (the build tree, an unpacked folder), in\n"
    "$XDG_CONFIG_HOME/pasdeps/ (by default ~/.config/pasdeps/) in an installed one.\n"
    "\n"
    "The same analysis without a window: pasdeps-cli (see 'pasdeps-cli --help').\n";

// --help and --version need no window, so they are answered before the
// application object, which aborts without a display.
bool AnswersWithoutWindow(int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view argument = argv[1];
    if (argument == "--help" || argument == "-h") {
        std::fputs(kWindowUsage, stdout);
        return true;
    }
    if (argument == "--version") {
        std::printf("pasdeps %s\n", PASDEPS_VERSION);
        return true;
    }
    return false;
}

}  // namespace

int RunWindowProgram(int argc, char** argv) {
    if (AnswersWithoutWindow(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    // Before anything is allocated that a restart would lose.
    RestartOnHugePageHeap(argv);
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
