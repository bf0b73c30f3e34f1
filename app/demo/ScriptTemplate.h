#pragma once

#include "install/PluginFolders.h"

#include <filesystem>
#include <string>

namespace rq {

// Writes a removal script for other folders from the template the installed script is made from,
// so a sandbox gets the same engine, told its own folders and its own holding folder. With hold, what
// it removes is held there, as the installed script holds; without, deleted at once. Paths holding a
// quote or a newline are refused. False, with a reason, on failure.
bool writeRemovalScript(const std::filesystem::path& templateFile, const PluginFolders& folders,
                        const std::filesystem::path& engine, const std::filesystem::path& out, std::string& error,
                        bool hold = false);

}  // namespace rq
