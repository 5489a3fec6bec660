// pasdeps-screenshot FOLDER OUTPUT.png: shows the window as the program does,
// analyses FOLDER as the analyse button would, shows both graph panels with
// the unit "Document" selected (when FOLDER has one), and saves a picture of
// the window. Used by scripts/screenshot.sh under a virtual X display.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <cstdio>

#include "platform/FileRoutines.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/graph/CyclesPanel.h"
#include "ui/graph/GraphPanel.h"
#include "ui/graph/GraphPanels.h"
#include "ui/window/ApplicationSetup.h"
#include "ui/window/MainForm.h"

namespace {

// Both panels shown (whatever an earlier run left in the settings), the
// first cycle opened, and the picture around "Document" two steps deep.
void ShowPanels(pasdeps::TForm1& form) {
    auto* panels = form.findChild<pasdeps::GraphPanels*>(QStringLiteral("GraphPanels"));
    if (panels == nullptr) return;
    for (QAction* entry : panels->ViewMenu()->actions())
        if (entry->isCheckable() && !entry->isChecked()) entry->trigger();
    form.resize(form.width(), 600);
    QTreeView* cycles = panels->Cycles()->Cycles();
    QApplication::processEvents();
    if (cycles->model()->rowCount() > 0) cycles->expand(cycles->model()->index(0, 0));
    pasdeps::GraphPanel* graph = panels->Graph();
    graph->SetDepth(2);
    const auto analysis = form.CurrentGraph();
    if (!analysis) return;
    for (const pasdeps::GraphNode& node : analysis->graph.nodes) {
        if (node.name != "Document") continue;
        QSignalSpy shown(graph, &pasdeps::GraphPanel::LayoutShown);
        if (form.SelectUnitInTree(node.path)) shown.wait(10'000);
        return;
    }
}

}  // namespace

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
        form.DirectoryEdit->setText(QString::fromLocal8Bit(argv[1]));
        form.AnalyzeAction->trigger();
        if (!QTest::qWaitFor([&form] { return !form.AnalysisRunning(); }, 60'000)) {
            std::fputs("pasdeps-screenshot: the analysis did not end\n", stderr);
            status = 1;
        }
        form.DirectoryEdit->setCursorPosition(0);
        ShowPanels(form);
        QApplication::processEvents();
        if (status == 0 && !form.grab().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "pasdeps-screenshot: cannot write %s\n", argv[2]);
            status = 1;
        }
    }
    pasdeps::ReleaseSettingsManager();
    return status;
}
