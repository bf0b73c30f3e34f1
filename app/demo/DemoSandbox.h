#pragma once

#include "install/PluginFolders.h"

#include <filesystem>
#include <string>

namespace rq {

// A temporary folder tree of sample plug-ins laid out like the real plug-in folders, with a removal
// script generated for it. Nothing in it needs administrator rights.
struct DemoSandbox {
    std::filesystem::path root;
    PluginFolders folders;
    std::filesystem::path script;
    // Where the demo notes which of its removals the desktop's Trash holds: inside the sandbox, so
    // that the notes go with it.
    std::filesystem::path held;
};

// Makes the sandbox below a new folder in baseFolder, with a removal script that runs engine on its
// folders; false, with a reason, on failure.
bool makeDemoSandbox(const std::filesystem::path& baseFolder, const std::filesystem::path& scriptTemplate,
                     const std::filesystem::path& engine, DemoSandbox& sandbox, std::string& error);

}  // namespace rq
