#pragma once

#include "HeldText.h"

#include <QDialog>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rq {

// The earlier removals that can be taken back: each with its date, its products and its size, the
// newest first, those held for more than 30 days marked and their deletion suggested. The user ticks a
// whole removal or some of its products, then asks to put them back (Restore) or to delete them for
// good; the main view does either and shows the list afresh. Nothing here asks for a password.
class HeldRemovalsDialog : public QDialog {
    Q_OBJECT

public:
    explicit HeldRemovalsDialog(QWidget* parent);

    // Lists removals (as read, oldest first), aged by now; what was ticked is unticked.
    void setRemovals(const std::vector<HeldRemovalInfo>& removals, std::int64_t now);
    // The ticked products, by removal.
    std::vector<HeldChoice> chosen() const;
    // While the main view works on what was chosen, nothing here takes input.
    void setWorking(bool working);

    QTreeWidget* list() const { return list_; }

signals:
    void restoreAsked();
    void deleteAsked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ticksChanged();

    std::vector<HeldRemovalInfo> removals_;  // in the list's order
    QLabel* intro_ = nullptr;
    QLabel* suggestion_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* password_ = nullptr;
};

}  // namespace rq
