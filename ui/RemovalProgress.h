#pragma once

#include "install/RemovalPlan.h"
#include "install/RemovalReport.h"

#include <QDialog>
#include <string>
#include <unordered_map>

class QLabel;
class QProgressBar;

namespace rq {

// Shown while a removal is under way (or held bundles are put back or deleted for good), the
// authentication dialog included: "Waiting for
// authorization..." until the removal has started, then a bar, "Removed N of M bundles" and how
// many of the products are done count the plan's bundles as the removal settles them, over the name
// of the product whose bundle was settled last (the first product's until one is). A removal runs to its end, so
// nothing here stops it: asked to close, the dialog says so and stays; it goes when the removal is over.
class RemovalProgress : public QDialog {
    Q_OBJECT

public:
    // What is under way: a removal, held bundles put back, or deleted for good; each says so in its words.
    enum class Work { Remove, Restore, DeleteHeld };

    RemovalProgress(QWidget* parent, const RemovalPlan& plan, Work work = Work::Remove);

    void reject() override {}
    // The removal has started: the authorization is over.
    void began();
    // One more of the plan's paths is settled.
    void pathSettled(const PathOutcome& settled);
    std::size_t settledCount() const { return settled_; }
    // Says that the removal goes on; windowCloses: and that the window closes once it is over.
    void sayItGoesOn(bool windowCloses);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showProductOf(const std::string& path);
    void showCounts();

    const RemovalPlan& plan_;
    Work work_;
    std::unordered_map<std::string, const ProductPlan*> productOf_;  // path -> its product
    QProgressBar* bar_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* product_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* products_ = nullptr;
    std::unordered_map<const ProductPlan*, std::size_t> unsettledOf_;  // products with bundles -> unsettled paths
    std::size_t settled_ = 0;
    std::size_t productsDone_ = 0;
    bool began_ = false;
    bool windowCloses_ = false;
};

// Waits until fd can be read while the event loop runs; false when the application is quitting.
bool waitWithEventLoop(int fd);

}  // namespace rq
