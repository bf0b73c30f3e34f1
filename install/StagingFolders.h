#pragma once

#include "PluginFolders.h"

#include <cstddef>
#include <string_view>

namespace rq {

// A removal renames each bundle into a hidden folder of this prefix in the bundle's own plug-in
// folder and deletes it there; one that was interrupted leaves such a folder behind, which the next
// removal finishes.
inline constexpr const char* kStagingPrefix = ".removeProduct-staging.";

bool isStagingName(std::string_view name);

// How many bundles interrupted removals left waiting in the three folders' staging folders.
std::size_t bundlesLeftByInterruptedRemovals(const PluginFolders& folders);

}  // namespace rq
