// Runs the window's tests inside one application object, without a display.
#include <gtest/gtest.h>

#include <QApplication>

// Read by LeakSanitizer when the tests run under it; ignored otherwise.
// Graphviz 2.42 (Debian 12) loses one block of about 3.6 KB in every
// gvContext()/gvFreeContext() pair, inside libgvc itself (a C program that
// makes and frees one context shows it), and every layout worker makes one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgvc.so\n"; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery at build time runs this too, outside ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
