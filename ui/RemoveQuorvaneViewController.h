#pragma once

#include "ProductSizing.h"
#include "RemovalProgress.h"
#include "install/ResourceFolder.h"
#include "model/HeldCatalog.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "model/UserTrash.h"
#include "toolkit/Alert.h"
#include "toolkit/Window.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QScrollArea;

namespace rq {

class HeldReading;
class HeldRemovalsDialog;
struct HeldChoice;
struct HeldWorkDone;
class WindowRemoval;
class TextView;

// Seconds since the epoch: what time it is now.
using Clock = std::function<std::int64_t()>;
std::int64_t systemClock();

// What the main view works on, made ready where the application chooses its services: the plug-in
// folders it lists, what a removal would take, how it is carried out, how the window waits while it
// runs (so that it keeps painting), how alerts are asked, and where the log goes; and how the
// removals held since are read, put back and deleted for good, and how long they have been held.
struct MainViewServices {
    PluginFolders folders = PluginFolders::fixed();
    RemovalPlanner planner;               // required
    PlanRemover remover;                  // required
    Waiter wait;                          // required
    std::shared_ptr<AlertRunner> alerts;  // null: the real dialogs
    LogSink log = logToSystem;            // where what a removal left is logged
    ProductSizer sizer{};                 // null: no sizes are shown
    // The user's note of their own held bundles (in the desktop's Trash).
    std::filesystem::path userHeld = userHeldFolder();
    // Everyone's held bundles put back or deleted for good through the removal script; null: none can be.
    HeldScriptRunner heldScript{};
    // The engine that deletes the user's own held bundles for good, run as the user.
    std::string engine = removalEnginePath().string();
    Clock now = systemClock;
};

// The window's one content view: tick-all box, column headers, the product table, the counter and
// the remove button, all placed by bottom-left frames; also the window's delegate.
class RemoveQuorvane : public QWidget, public WindowDelegate, public SelectionListener {
    Q_OBJECT

public:
    RemoveQuorvane(Window* window, MainViewServices services);
    ~RemoveQuorvane() override;
    Q_DISABLE_COPY_MOVE(RemoveQuorvane)

    int getRequiredHeight() const;
    void selectAll();
    void numSelectedChanged() override;
    void updateProductCount();
    // The counter's text for count products: "%1 Installed Products Found", its thousands separated.
    static QString productCountText(qint64 count);
    void removeSelected();
    // Finishes what interrupted removals left waiting in hidden folders, with nothing listed to remove.
    void finishInterruptedRemoval();
    void reloadTable();
    QSizeF windowWillResize(Window* window, QSizeF proposed) override;
    // Not while a removal runs: the window says the removal goes on, and closes once it is over.
    bool windowShouldClose(Window* window) override;

    // Puts back every bundle a held removal still holds (the report's Undo), and says what went back.
    void undoRemoval(const std::string& id);
    // Opens the list of earlier removals (the held control's action), to restore them or delete them
    // for good; it stays open until the user closes it.
    HeldRemovalsDialog* showHeldRemovals();
    // The removals held since, as last read.
    const HeldReading& heldReading() const { return *heldReading_; }

    InstalledProducts& products() { return *productDictionary; }
    // What the products' bundles take on disk, as far as it has been worked out.
    const ProductSizing& sizing() const { return *sizing_; }
    bool isAllSelected() const { return allSelected; }

    static constexpr int kWidth = 510;
    // Below this the top row would meet the bottom row.
    static constexpr int kSmallestHeight = 160;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<Window> ourWindow;
    QScrollArea* tableContainer = nullptr;
    ProductTable* tableView = nullptr;
    std::unique_ptr<InstalledProducts> productDictionary;  // destroyed before the table it fills
    QPushButton* removeSelectedButton = nullptr;
    QCheckBox* selectAllButton = nullptr;
    TextView* productCount = nullptr;
    TextView* allProductsHeader = nullptr;
    TextView* versionHeader = nullptr;
    TextView* emptyNote_ = nullptr;  // over the empty table: where the window looked
    QString whereItLooked_;
    AlertRunner& alertRunner();

    void retitleRemoveButton(qint64 ticked);
    void showTickAllState();
    void showWhereItLooked();
    // What the plan's bundles take, as the rows' walk found them; those it has not walked yet, walked now.
    PlanSizes sizesOf(const RemovalPlan& plan) const;
    // The held control: shown once anything is held, with how much, and after 30 days the suggestion.
    void showHeldState();
    HeldActions heldActions() const;
    // Puts back, or deletes for good, the chosen held bundles with the progress shown, then says what
    // became of them, lists what came back, and reads what is held afresh.
    void restoreChosen(const std::vector<HeldChoice>& chosen);
    void deleteChosen(const std::vector<HeldChoice>& chosen);
    std::vector<HeldWorkDone> runHeld(const std::vector<HeldChoice>& chosen, RemovalProgress::Work work);
    // Says what a removal did, its sizes as confirmed; what it holds can be taken back from there (Undo).
    void reportRemoval(const RemovalPlan& plan, const RemovalOutcome& outcome, const PlanSizes& sizes);
    QWidget* heldParent();

    bool allSelected = false;
    bool titleStyled_ = false;   // the remove button's title has its colour and font
    bool titleLater_ = false;    // while tick-all walks the products: re-title once, after the last
    bool titlePending_ = false;  // a notice came meanwhile
    int rowHeight = 28;
    int minHeight = 420;
    int maxHeight = 800;
    MainViewServices services_;
    DialogAlertRunner dialogs_;
    bool closeAsked_ = false;  // the window was asked to close while a removal ran
    std::unique_ptr<WindowRemoval> removal_;
    ProductSizing* sizing_ = nullptr;     // a child; begins once the window has been painted
    HeldReading* heldReading_ = nullptr;  // a child; begins once the window has been painted
    QPushButton* heldButton_ = nullptr;
    bool heldLong_ = false;  // the held control suggests deleting what is held
    QPointer<HeldRemovalsDialog> heldDialog_;
    bool painted_ = false;
};

}  // namespace rq
