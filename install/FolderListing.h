#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace rq {

// The visible entries of one folder, one level deep, in the order the file system yields them.
// Names beginning with "." are left out. A missing or unreadable folder has no entries.
// At most maxEntries are listed; the rest are passed over.
std::vector<std::filesystem::path> listVisibleEntries(const std::filesystem::path& folder,
                                                      std::size_t maxEntries = SIZE_MAX);

}  // namespace rq
