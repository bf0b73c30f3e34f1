#pragma once

#include "PluginFormat.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rq {

// A Linux plug-in folder: where hosts look for one format's plug-ins.
struct PluginLocation {
    PluginFormat format = PluginFormat::Vst3;
    std::filesystem::path folder;
    Scope scope = Scope::System;
    // One of the folders for everyone fixed when the program was built, the only ones the removal
    // engine works in with administrator rights. A folder for everyone that an environment variable
    // adds is not: what lies there is listed, and kept.
    bool fixed = false;

    bool operator==(const PluginLocation&) const = default;
};

// What the Linux folders depend on besides the fixed ones: the home folder (empty: no folders of the
// user's own) and the environment variables that add folders (CLAP_PATH, LV2_PATH, VST_PATH).
struct PluginEnvironment {
    std::filesystem::path home;
    std::map<std::string, std::string> variables;

    // This process's: $HOME when it is an absolute path, else the password database's home folder.
    static PluginEnvironment current();
};

// The Linux plug-in folders: everyone's below root ("/" in use, a test's or the demo's own folder
// otherwise), each user's own below the home folder, then those the variables add, in the order
// they list them. Each folder once; an empty or relative part of a variable is left out, and "~/"
// at its start stands for the home folder. A variable's folder below the home folder is the user's.
std::vector<PluginLocation> linuxLocations(const std::filesystem::path& root, const PluginEnvironment& environment);

// The name of the maker's own folder inside a shared plug-in folder.
const char* makerFolderName();

}  // namespace rq
