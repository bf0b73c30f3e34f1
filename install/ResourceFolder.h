#pragma once

#include <filesystem>

namespace rq {

// The application's data folder: <prefix>/share/remove-quorvane beside the bin/ folder that holds
// the running executable. The build tree has the same layout, so a build runs its own copy.
// Never the current folder, never a setting from the environment.
std::filesystem::path resourceFolder();

// The removal script inside resourceFolder().
std::filesystem::path removalScriptPath();

}  // namespace rq
