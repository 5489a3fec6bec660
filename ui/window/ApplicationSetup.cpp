#include "ui/window/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>

#include "ui/tree/BranchLinesStyle.h"

// Resources of a static library are only linked in when referenced.
static void InitResources() { Q_INIT_RESOURCE(pasdeps); }

namespace pasdeps {

ApplicationSetup::ApplicationSetup() {
    InitResources();
    QApplication::setStyle(new BranchLinesStyle);  // the application owns it
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pasdeps/pasdeps.png")));
    if (toolkitTexts_.load(QStringLiteral("qtbase_ru"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        translatorInstalled_ = QApplication::installTranslator(&toolkitTexts_);
}

ApplicationSetup::~ApplicationSetup() {
    if (translatorInstalled_) QApplication::removeTranslator(&toolkitTexts_);
}

}  // namespace pasdeps
