#pragma once

#include "TempTree.h"

#include <filesystem>
#include <string>

namespace rq::test {

// A temporary tree laid out as a machine is (the /Library folders, the Linux folders for everyone, a
// home folder at home/) with the maker's plug-ins in every Linux folder, in both scopes, and other
// makers' look-alikes beside them:
//   Tape Drift: VST3 for the user (1.2.0) and for everyone (1.1.0), CLAP for the user;
//   Bass Anchor: CLAP for everyone; Glass Reverb: LV2 for the user (2.1); Air Shelf: VST2 for everyone;
//   Echo Chamber: VST3 directly in /usr/local/lib/vst3, its vendor the maker (2.4.1);
//   Noir Compressor: LV2 directly in /usr/lib/lv2, its maintainer the maker (0.3).
struct LinuxTree {
    TempTree tree;
    PluginFolders folders = tree.makeFolders();

    LinuxTree();
    std::filesystem::path at(const std::string& relative) const { return tree / relative; }
};

}  // namespace rq::test
