#pragma once

#include "UniqueFd.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace rq {

// Whether a plug-in folder may be worked in: the folder and every directory and link on the way to
// it from / belong to root or to owner (the user the removal runs as), and nobody else can write to
// them; in a sticky folder such as /tmp an entry of root or owner is safe all the same. Then no one
// else can swap anything on the way, and the folder's real location can be used. The scan, the
// planning and the removal engine all apply this one rule.
struct FolderTrust {
    bool trusted = false;
    bool missing = false;        // the folder does not exist (nothing to list, nothing to remove)
    std::filesystem::path real;  // its real location, when trusted
    std::string why;             // why it is not, in plain words
};

// The folder reached by walking from / one component at a time, each step opened without following
// links and checked on the descriptor that the next step starts from, so that nothing can be
// swapped between the check and the use. folder is an O_PATH descriptor of the folder, when trusted.
struct OpenedFolder {
    FolderTrust trust;
    UniqueFd folder;
};

OpenedFolder openTrustedFolder(const std::filesystem::path& folder, uid_t owner);

FolderTrust checkFolderTrust(const std::filesystem::path& folder, uid_t owner);

}  // namespace rq
