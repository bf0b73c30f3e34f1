#pragma once

#include "InfoPlist.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace rq {

// What the scan of one folder may spend. A real folder of a few thousand bundles needs a small part
// of it; a hostile one (a hundred thousand entries, lists that fan out) ends here with a usable
// window. Entries past the first that would overrun it are passed over.
struct ScanBudget {
    std::size_t entries = 20000;               // folder entries looked at
    std::size_t bytes = std::size_t{64} << 20;  // Info.plist bytes read
    std::size_t nodes = std::size_t{1} << 21;   // property-list nodes parsed
};

struct ScannedBundle {
    std::filesystem::path entry;
    BundleInfo info;
};

// The Info.plist of every visible entry of folder that can be read as a dictionary, in listing
// order, read on up to threads threads (0: a few, as the machine has them), within budget.
std::vector<ScannedBundle> scanBundles(const std::filesystem::path& folder, const ScanBudget& budget = {},
                                       unsigned threads = 0);

}  // namespace rq
