// pasdeps-screenshot FOLDER OUTPUT.png: shows the window as the program does,
// analyses FOLDER as the analyse button would, and saves a picture of the
// window. Used by scripts/screenshot.sh under a virtual X display.
#include "platform/FileRoutines.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/ApplicationSetup.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: pasdeps-screenshot FOLDER OUTPUT.png\n", stderr);
        return 2;
    }
    const pasdeps::ApplicationSetup setup;
    int status = 0;
    {
        pasdeps::TFormServices services;
        services.applicationTitle = pasdeps::ApplicationTitle(pasdeps::ExecutablePath());
        // A modal box would wait for a click that nobody gives here, so the error goes to stderr
        // instead. Setting `status`, which outlives the form, also prevents the picture from being
        // saved.
        services.showMessageBox = [&status](QWidget*, const pasdeps::MessageBoxContent& content) {
            std::fprintf(stderr, "pasdeps-screenshot: %s\n", content.text.toUtf8().constData());
            status = 1;
        };
        pasdeps::TForm1 form(services);
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) {
            std::fputs("pasdeps-screenshot: the window was not shown\n", stderr);
            return 1;
        }
        // The text has to be set before the action is triggered, because the analysis takes its
        // folder from the edit.
        form.DirectoryEdit->setText(QString::fromLocal8Bit(argv[1]));
        form.AnalyzeAction->trigger();
        // Keeps handling events while it waits, for at most 60 seconds.
        QTest::qWaitFor([&form] { return !form.AnalysisRunning(); }, 60'000);
        // Scrolls a long path back to its beginning for the picture.
        form.DirectoryEdit->setCursorPosition(0);
        QApplication::processEvents();
        if (status == 0 && !form.grab().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "pasdeps-screenshot: cannot write %s\n", argv[2]);
            status = 1;
        }
    }
    // Comes after the form's block, because the form's handlers use the settings manager.
    pasdeps::ReleaseSettingsManager();
    return status;
}
