#pragma once

#include "PluginFolders.h"
#include "RemovalReport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// One of the maker's plug-ins found in a Linux plug-in folder.
struct FoundBundle {
    std::string path;  // the folder (or the maker's folder inside it), "/" and the entry's name
    std::string name;  // its product's name, exact bytes
    std::optional<std::string> version;
    PluginFormat format = PluginFormat::Vst3;
    Scope scope = Scope::System;
    // Why it stays where it is whatever the user ticks (a package installed it, say); none: it may go.
    std::optional<Cause> kept;
};

// A Linux plug-in folder that is not listed, because it is not safe to work in.
struct RefusedFolder {
    std::string folder;
    std::string why;
};

struct LinuxScan {
    std::vector<FoundBundle> bundles;  // folder by folder, each in listing order
    std::vector<RefusedFolder> refused;
    std::size_t leftOut = 0;  // entries past the limit of one folder's listing
};

// Every entry of the Linux plug-in folders that is the maker's: directly inside each folder, or inside
// the maker's own folder directly inside it. Everyone's folders must be safe for folders.owner, the
// user's own for this process's user, as the removal requires; a bundle a package installed is
// listed, and kept.
LinuxScan scanLinuxFolders(const PluginFolders& folders, std::size_t maxEntriesPerFolder = 200000);

// Whether the location's bundles are the user's own, worked in as the user: a folder of the user's, or
// a folder an environment variable adds that the user owns.
bool workedAsUser(const PluginFolders& folders, const PluginLocation& location);

// The same facts of the entries at paths, read afresh (as a removal is planned), in the same order;
// none for an entry that is not (or no longer) the maker's, that lies in no Linux plug-in folder of
// folders, or whose folder is no longer safe to work in.
std::vector<std::optional<FoundBundle>> rescanBundles(const PluginFolders& folders,
                                                      const std::vector<std::string>& paths);

}  // namespace rq
