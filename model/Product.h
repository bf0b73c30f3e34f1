#pragma once

#include "install/LinuxScan.h"
#include "ui/toolkit/RowView.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QCheckBox;

namespace rq {

class InstalledProducts;

// One installed product: its bundle name, its tick and tick box, and the collection that holds it.
// The same object is the table row that shows it: name, version and the tick box. A product stays
// a bare row until the table first places it; only then are its texts and tick box made.
class Product : public RowView {
    Q_OBJECT

public:
    // parent: the collection that will hold the product (not owned; it owns the product).
    // bundleName: the exact bytes of its CFBundleName, when the name shown cannot carry them.
    Product(const QString& name, const QString& version, InstalledProducts* parent, std::string bundleName = {});
    ~Product() override;
    Q_DISABLE_COPY_MOVE(Product)

    // Pointer handlers of the row. Nothing registers pointer tracking, so rows never call them.
    void mouseEntered();
    void mouseExited();

    const QString& getName() const { return name; }
    // The exact bytes of its CFBundleName: what finds its bundles.
    const std::string& getBundleName() const { return bundleName_; }
    // The VST entry the scan listed it from (empty when it was not listed by a scan): the bundle
    // its removal takes, while that entry still carries its name.
    const std::string& getListedEntry() const { return listedEntry_; }
    void setListedEntry(std::string entry) { listedEntry_ = std::move(entry); }
    // Its bundles in the Linux plug-in folders, every copy in every format, as the scan found them: all go
    // when it is removed.
    const std::vector<FoundBundle>& getLinuxBundles() const { return linuxBundles_; }
    // Adds one, before the row has been placed.
    void addLinuxBundle(FoundBundle bundle);
    // Keeps only those still listed at the given paths (once a removal is over), and shows what is left.
    void keepLinuxBundles(const std::set<std::string>& listedPaths);
    // Adds those it does not have yet (once a removal was taken back), and shows them; its size, which
    // they change, is worked out again.
    void addLinuxBundles(std::vector<FoundBundle> bundles);
    // The formats it is installed in, and for whom ("VST3 · CLAP · for all"); empty for a product that only
    // the /Library folders hold.
    QString formatsText() const;
    // The same in words, for a screen reader and the tooltip.
    QString formatsDescription() const;
    // What removing it frees on disk, once it is known: shown where the row has room, never before.
    // Known but none: a folder inside could not be read, and its size is unknown.
    void setSize(std::optional<std::uint64_t> bytes);
    bool sizeKnown() const { return sizeWorkedOut_; }
    std::optional<std::uint64_t> getSize() const { return size_; }
    bool getSelectedState() const { return isSelected; }
    // The tick box's action: the opposite of the stored tick.
    void select();
    // Any non-zero flag ticks. Stores, sets the box and tells the collection, every time.
    void makeSelected(signed char flag);

    // The row's tick box, made now if the row has not been placed yet.
    QCheckBox* tickBox();
    // Makes the row's texts and tick box, once.
    void makeViews();

    QWidget* keyboardTarget() override;
    // Space, Return, a click anywhere on the row and a reader's action tick or untick it.
    void press() override { select(); }
    void prepareToShow() override { makeViews(); }
    QString accessibleRowName() const override { return name; }
    QString accessibleRowDescription() const override;
    std::optional<bool> accessibleRowChecked() const override { return isSelected; }

    static constexpr int kWidth = 750;
    // Where the formats text ends: just before the version column.
    static constexpr int kFormatsEnd = 348;
    // Where the size ends: the right edge of the table's rows beside its scroll bar.
    static constexpr int kSizeEnd = 462;
    static constexpr int kHeight = 28;

private:
    void showFormats();
    void showSize();

    friend class InstalledProducts;  // keeps inCollection in step with its mapping

    InstalledProducts* parent;
    QString name;
    std::string bundleName_;
    std::string listedEntry_;
    std::vector<FoundBundle> linuxBundles_;
    QString version;     // only until the version text is made
    QCheckBox* aButton;  // owned by this row as a child widget; null until the row is made
    bool isSelected = false;
    bool sizeWorkedOut_ = false;
    std::optional<std::uint64_t> size_;
    bool inCollection = false;  // counted in the collection's ticked count
};

}  // namespace rq
