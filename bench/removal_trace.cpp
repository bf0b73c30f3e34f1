// One removal through the window, from the tick to the report, for a call-graph profiler: the
// application's own services on a temporary tree (the real removal script and engine, run directly),
// two products listed, one ticked and removed: its bundles for everyone and its own of the user's. Only tracedRemoval()
// is meant to be recorded (scripts/crossings.sh runs this under callgrind, collecting inside it alone).
//
//   removal_trace

#include "app/Application.h"
#include "app/demo/BundleWriter.h"
#include "app/demo/LinuxBundleWriter.h"
#include "app/demo/ScriptTemplate.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "support/TempTree.h"
#include "ui/RemoveQuorvaneViewController.h"
#include "ui/toolkit/Alert.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace rq;

namespace {

// Confirms the removal, then closes the report (its other button would undo the removal) as the end of
// the trace.
struct ConfirmThenEnd : AlertRunner {
    int asked = 0;
    int runModal(const Alert&, QWidget*) override
    {
        return ++asked == 1 ? kAlertSecondButtonReturn : kAlertFirstButtonReturn;
    }
};

// Kept out of line: the profiler collects from its entry to its return.
[[gnu::noinline]] bool tracedRemoval(RemoveQuorvane& view, const ConfirmThenEnd& alerts)
{
    Product* row = view.products().getProductCount() > 0 ? view.findChild<Product*>() : nullptr;
    auto* remove = view.findChild<QPushButton*>(QStringLiteral("removeSelectedButton"));
    if (!row || !remove)
        return false;
    QTest::mouseClick(row->tickBox(), Qt::LeftButton);
    remove->click();
    return alerts.asked == 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const test::TempTree tree;
    const PluginFolders folders = tree.makeFolders();
    writeBundle(folders.vst / "Echo.vst", "Echo Chamber", "1.0");
    writeBundle(folders.components / "Echo.component", "Echo Chamber", "1.0");
    writeVst3Bundle(tree.root() / "home/.vst3/Quorvane/Echo.vst3", "Echo Chamber", "1.0", "Quorvane");
    writeBundle(folders.vst / "Tape.vst", "Tape Drift", "1.0");
    const std::filesystem::path script = tree.root() / "removeProduct.sh";
    std::string error;
    if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), script, error)) {
        std::fprintf(stderr, "removal_trace: %s\n", error.c_str());
        return 1;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own bundles go to a Trash and a record of the tree's, never to the machine's.
    qputenv("XDG_DATA_HOME", (tree.root() / "data").c_str());
    QApplication app(argc, argv);
    const auto alerts = std::make_shared<ConfirmThenEnd>();
    MainViewServices services = servicesOn(
        folders,
        privilegedRemover(std::make_shared<UnprivilegedAuthorization>(), script.string(), [](const std::string&) {}));
    services.alerts = alerts;
    services.log = [](const std::string&) {};
    Window window;
    auto* view = new RemoveQuorvane(&window, std::move(services));
    window.show();
    bool removed = false;
    QTimer::singleShot(0, [&] {
        removed = tracedRemoval(*view, *alerts);
        QApplication::quit();
    });
    QApplication::exec();
    if (!removed || std::filesystem::exists(folders.vst / "Echo.vst") ||
        std::filesystem::exists(tree.root() / "home/.vst3/Quorvane/Echo.vst3")) {
        std::fprintf(stderr, "removal_trace: the removal did not go through\n");
        return 1;
    }
    return 0;
}
