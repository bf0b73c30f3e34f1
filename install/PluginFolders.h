#pragma once

#include <filesystem>
#include <sys/types.h>

namespace rq {

// The folder table: where the maker's bundles live, and who besides root may own the way there (the
// user the removal script runs as). The application uses fixed(); tests and the demo hand in
// folders of their own.
struct PluginFolders {
    std::filesystem::path vst;
    std::filesystem::path aax;
    std::filesystem::path components;
    uid_t owner = 0;

    // The fixed folders, worked in by a script that runs as root.
    static PluginFolders fixed();
    // vst, aax and components below one root, laid out as fixed() is below "/", worked in by a
    // script that runs as the calling user.
    static PluginFolders under(const std::filesystem::path& root);
};

}  // namespace rq
