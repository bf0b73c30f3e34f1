#pragma once

#include <filesystem>
#include <vector>

namespace rq {

// The visible entries of one folder, one level deep, in the order the file system yields them.
// Names beginning with "." are left out. A missing or unreadable folder has no entries.
std::vector<std::filesystem::path> listVisibleEntries(const std::filesystem::path& folder);

}  // namespace rq
