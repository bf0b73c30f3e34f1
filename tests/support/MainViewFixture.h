#pragma once

#include "TempTree.h"
#include "ui/RemoveQuorvaneViewController.h"
#include "ui/toolkit/Alert.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

namespace rq::test {

// Deletes the paths at once, as a removal that succeeds does, and says so.
RemovalOutcome removeForTest(const std::vector<std::string>& paths);

// The main view's services on folders, its removals handed to remove (the user's own bundles to
// removeOwn), as the application makes them; the log goes to log (none: nowhere).
MainViewServices viewServices(const PluginFolders& folders, PathRemover remove, std::shared_ptr<AlertRunner> alerts,
                              LogSink log = {}, OwnRemover removeOwn = {});

// Answers alerts without a person and remembers what they asked.
struct ScriptedAlerts : AlertRunner {
    int answer = kAlertFirstButtonReturn;
    std::vector<Alert> asked;
    int runModal(const Alert& alert, QWidget*) override
    {
        asked.push_back(alert);
        return answer;
    }
};

// A main window on a temporary VST folder of named products, with a recording removal.
struct MainViewFixture {
    TempTree tree;
    PluginFolders folders = tree.makeFolders();
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::vector<std::vector<std::string>> removals;
    std::vector<std::vector<std::string>> ownRemovals;  // of the user's own bundles, which ask for no password
    bool removalStarts = true;
    PathRemover removeWith;  // when set, removes in place of removeForTest
    Window window;
    RemoveQuorvane* view = nullptr;

    // arrange, when given, adds to the folders before the window reads them.
    explicit MainViewFixture(const std::vector<std::string>& names, bool realAlerts = false,
                             const std::function<void(const PluginFolders&)>& arrange = {})
    {
        for (const std::string& n : names)
            writeBundle(folders.vst / (n + ".vst"), n, "v" + n);
        if (arrange)
            arrange(folders);
        const PathRemover recording = [this](const std::vector<std::string>& paths, const RemovalWatch& watch) {
            removals.push_back(paths);
            if (removeWith)
                return removeWith(paths, watch);
            return removalStarts ? removeForTest(paths) : RemovalOutcome::notStarted(RemovalStart::Kind::Dismissed);
        };
        const OwnRemover recordingOwn =
            [this](const std::vector<std::string>& paths, const std::string&, const RemovalWatch&) {
                ownRemovals.push_back(paths);
                return removeForTest(paths);
            };
        view = new RemoveQuorvane(&window,
                                  viewServices(folders, recording, realAlerts ? nullptr : alerts, {}, recordingOwn));
    }

    template <typename T>
    T* find(const char* name) const
    {
        return view->findChild<T*>(QLatin1String(name));
    }
    QCheckBox* selectAll() const { return find<QCheckBox>("selectAllButton"); }
    QPushButton* removeButton() const { return find<QPushButton>("removeSelectedButton"); }
    ProductTable* table() const { return find<ProductTable>("tableView"); }
    Product* row(qint64 r) const { return static_cast<Product*>(table()->rowView(r)); }
    QString counter() const;
};

std::vector<std::string> productNames(int count);

}  // namespace rq::test
