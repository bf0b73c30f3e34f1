#pragma once

#include <filesystem>

namespace rq {

// The folder table: where the maker's bundles live. The application uses fixed(); tests and the
// demo hand in folders of their own.
struct PluginFolders {
    std::filesystem::path vst;
    std::filesystem::path aax;
    std::filesystem::path components;

    static PluginFolders fixed();
    // vst, aax and components below one root, laid out as fixed() is below "/".
    static PluginFolders under(const std::filesystem::path& root);
};

}  // namespace rq
