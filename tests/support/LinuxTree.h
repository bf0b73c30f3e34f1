#pragma once

#include "RunProgram.h"
#include "TempTree.h"

#include <filesystem>
#include <string>
#include <vector>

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

// The same tree and a removal script made for its folders, with a copy of the engine beside it, as a
// build tree has them (the start through pkexec looks for the engine there).
struct LinuxScript : LinuxTree {
    std::filesystem::path script = tree / "removeProduct.sh";
    std::filesystem::path engine = tree / "removal-engine";

    LinuxScript();
    // The script run directly on paths.
    ProgramResult run(const std::vector<std::string>& paths) const;
};

// pkexec stood in for by a script in folder that counts its starts and runs what it is given.
struct CountingPkexec {
    std::filesystem::path program, count;

    explicit CountingPkexec(const std::filesystem::path& folder);
    int starts() const;
};

}  // namespace rq::test
