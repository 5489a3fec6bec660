#include "ui/WindowProgram.h"

#include "platform/FileRoutines.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/BranchLinesStyle.h"
#include "ui/CloseOnSignal.h"
#include "ui/LeakReport.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

// Resources of a static library are only linked in when referenced.
static void InitResources() { Q_INIT_RESOURCE(pasdeps); }

namespace pasdeps {

int RunWindowProgram(int argc, char** argv) {
    InitResources();
    QApplication application(argc, argv);
    QApplication::setStyle(new BranchLinesStyle);  // the application owns it
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pasdeps/pasdeps.png")));
    // The window speaks Russian; so do the toolkit's dialogs and boxes.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);

    TFormServices services;
    services.applicationTitle = ApplicationTitle(ExecutablePath());
    {
        TForm1 form(services);
        CloseOnSignal closeOnSignal(&form);
        form.show();
        QApplication::exec();
    }  // FormDestroy runs here, before the settings are saved
    ReleaseSettingsManager();
    ReportLeaksAtExit(services.showMessageBox);
    return 0;
}

}  // namespace pasdeps
