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
    // Why it is not: a code (one of kTrust...), the path on the way it concerns, the user who owns
    // that, the system's error; the same in every language, as the removal engine reports them.
    const char* problem = nullptr;
    std::string at;
    long uid = -1;
    int error = 0;
    std::string why;  // the same in plain words (checkFolderTrust alone makes them)
};

inline constexpr const char* kTrustNotAbsolute = "not-absolute";
inline constexpr const char* kTrustRootUnreadable = "root-unreadable";
inline constexpr const char* kTrustMissing = "missing";
inline constexpr const char* kTrustUnreachable = "unreachable";
inline constexpr const char* kTrustOthersWrite = "others-write";
inline constexpr const char* kTrustOwner = "owner";
inline constexpr const char* kTrustTooManyLinks = "too-many-links";
inline constexpr const char* kTrustLinkUnreadable = "link-unreadable";
inline constexpr const char* kTrustNotAFolder = "not-a-folder";

// A trust problem in plain words ("other users can change /x").
std::string trustWords(const std::string& problem, const std::string& at, long uid, int error);

// The folder reached by walking from / one component at a time, each step opened without following
// links and checked on the descriptor that the next step starts from, so that nothing can be
// swapped between the check and the use. folder is an O_PATH descriptor of the folder, when trusted.
struct OpenedFolder {
    FolderTrust trust;
    UniqueFd folder;
};

// The problem, when there is one, is given as its fields alone (no words).
OpenedFolder openTrustedFolder(const std::filesystem::path& folder, uid_t owner);

FolderTrust checkFolderTrust(const std::filesystem::path& folder, uid_t owner);

}  // namespace rq
