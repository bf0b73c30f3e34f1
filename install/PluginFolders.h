#pragma once

#include "PluginLocations.h"

#include <filesystem>
#include <sys/types.h>
#include <vector>

namespace rq {

// The folder table: where the maker's bundles live, and who besides root may own the way there (the
// user the removal script runs as). The application uses fixed(); tests and the demo hand in
// folders of their own.
struct PluginFolders {
    std::filesystem::path vst;
    std::filesystem::path aax;
    std::filesystem::path components;
    uid_t owner = 0;
    // The Linux plug-in folders, everyone's and the user's own (worked in as the user, with no password).
    std::vector<PluginLocation> locations{};
    // dpkg's database, which tells the bundles a package installed; empty: there is none.
    std::filesystem::path packageDatabase{};
    // Where a removal holds the bundles for everyone until they are put back or deleted for good
    // (on a mount of its own, a folder there is used; see HeldRemovals.h).
    std::filesystem::path holding{};

    // The fixed folders, worked in by a script that runs as root, and this user's own.
    static PluginFolders fixed();
    // All of them below one root, laid out as fixed() is below "/" with the home folder at
    // root/home, and no environment variables: worked in by a script that runs as the calling user.
    static PluginFolders under(const std::filesystem::path& root);
};

}  // namespace rq
