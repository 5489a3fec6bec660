#pragma once

#include <QTranslator>

namespace pasdeps {

// What the window program sets up on the application object before its
// window is made: the style with connecting lines in trees, the icon, and
// the toolkit's Russian texts for its dialogs and boxes. Lives as long as the
// application object.
class ApplicationSetup {
public:
    ApplicationSetup();
    ~ApplicationSetup();
    ApplicationSetup(const ApplicationSetup&) = delete;
    ApplicationSetup& operator=(const ApplicationSetup&) = delete;

private:
    QTranslator toolkitTexts_;
    bool translatorInstalled_ = false;
};

}  // namespace pasdeps
