#pragma once

#include <filesystem>

namespace rq {

// The application's data folder: <prefix>/share/remove-quorvane beside the bin/ folder that holds
// the running executable. The build tree has the same layout, so a build runs its own copy.
// Never the current folder, never a setting from the environment.
std::filesystem::path resourceFolder();

// The folder of the programs the application runs with administrator rights:
// <prefix>/libexec/remove-quorvane beside the bin/ folder, as the data folder is.
std::filesystem::path helperFolder();

// The removal script, and the engine it runs, inside helperFolder().
std::filesystem::path removalScriptPath();
std::filesystem::path removalEnginePath();

}  // namespace rq
