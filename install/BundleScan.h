#pragma once

#include "InfoPlist.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rq {

// What the scan of one folder may spend. A real folder of a few thousand bundles needs a small part
// of it, and a hundred thousand ordinary bundles fit; a hostile one (lists that fan out, files near
// the size limit) ends here with a usable window. Entries past the first that would overrun it are
// passed over, and counted.
struct ScanBudget {
    std::size_t entries = 200000;                // folder entries looked at
    std::size_t bytes = std::size_t{512} << 20;  // Info.plist bytes read
    std::size_t nodes = std::size_t{1} << 24;    // property-list nodes parsed
};

struct ScannedBundle {
    std::string entry;  // the folder's path, "/" and the entry's name
    BundleInfo info;
};

struct BundleScan {
    std::vector<ScannedBundle> bundles;
    // Visible entries that a limit left out: past the budget, or an Info.plist over a reader's limit.
    std::size_t leftOut = 0;
};

// The Info.plist of every visible entry of folder that can be read as a dictionary, in listing
// order, read on up to threads threads (0: a few, as the machine has them) while the folder is
// listed, within budget.
BundleScan scanBundles(const std::filesystem::path& folder, const ScanBudget& budget = {}, unsigned threads = 0);
// The same, handing found each bundle, in listing order, as soon as it and every entry before it
// have been read, so that the caller works on them while the rest are read; answers how many
// visible entries a limit left out.
std::size_t scanBundles(const std::filesystem::path& folder, const ScanBudget& budget, unsigned threads,
                        const std::function<void(ScannedBundle&)>& found);

}  // namespace rq
