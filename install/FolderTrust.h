#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace rq {

// Whether a plug-in folder may be worked in: the folder and every directory and link on the way to
// it from / belong to root or to owner (the user the removal runs as), and nobody else can write to
// them; in a sticky folder such as /tmp an entry of root or owner is safe all the same. Then no one
// else can swap anything on the way, and the folder's real location can be used. The removal
// script applies the same rule.
struct FolderTrust {
    bool trusted = false;
    bool missing = false;             // the folder does not exist (nothing to list, nothing to remove)
    std::filesystem::path real;       // its real location, when trusted
    std::string why;                  // why it is not, in plain words
};

FolderTrust checkFolderTrust(const std::filesystem::path& folder, uid_t owner);

}  // namespace rq
