#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace rq {

class MountTable;

// A removal no longer deletes at once: each bundle for everyone is held, renamed in one step into
// <holding folder>/<removal id>/<number>, where no host looks for plug-ins (the number carries no
// plug-in's suffix, and the holding folder lies outside every plug-in folder), until it is put back or
// deleted for good. Beside the bundles, a record names each one's own path. The holding folder is
// root's and readable by all, so that anyone can see what is held without a password; on the file
// system of the folders it holds for, so that a bundle leaves and comes back in one step.

// A removal's id: its time (UTC) and a few random letters, "20261226-055512-Ab3xQ9".
std::string newRemovalId();
// Whether text is an id of that form, and nothing else: an id names a folder, so it must not name another.
bool isRemovalId(std::string_view text);
// The time an id gives, in seconds since the epoch; none for text that is no id.
std::optional<std::int64_t> timeOfRemovalId(std::string_view id);

// One bundle a removal holds.
struct HeldBundle {
    std::string name;  // its number in the removal's folder
    std::string path;  // where it lay, and goes back to
};

// A held removal's record file: one line a bundle, "held<TAB>NUMBER<TAB>PATH", escaped as the removal's
// report is. The line is written before the bundle moves, so that no bundle is ever held unrecorded.
inline constexpr const char* kHeldRecord = "record";
std::string heldRecordLine(const HeldBundle& bundle);
// The record's bundles, in the order they were held; a line that is not one is passed over.
std::vector<HeldBundle> parseHeldRecord(std::string_view text);

// One held removal as a holding folder has it: the bundles its record names that are there.
struct HeldRemoval {
    std::string id;
    std::filesystem::path folder;  // <holding folder>/<id>
    std::vector<HeldBundle> bundles;
    std::vector<HeldBundle> missing;  // named by the record but not there (put back, or never moved)
};

// Every removal held in the holding folders, oldest first; a folder that is not one is passed over.
std::vector<HeldRemoval> readHeldRemovals(const std::vector<std::filesystem::path>& holdingFolders);

// The holding folder for bundles of the plug-in folder at real (a real path): the fixed one when it is
// on the same mount, else a hidden folder at the top of the plug-in folder's own mount. None (empty)
// when that top is at or inside one of pluginFolders (real paths): a host scanning them would find
// what is held there.
std::filesystem::path holdingFolderFor(const std::filesystem::path& real, const std::filesystem::path& fixedHolding,
                                       const MountTable& mounts, const std::vector<std::string>& pluginFolders);

// Every holding folder the plug-in folders' bundles may be held in: the fixed one, and the top of each
// other mount a folder lies on (folders whose way is not safe for owner are passed over).
std::vector<std::filesystem::path> holdingFolders(const std::vector<std::filesystem::path>& folders, uid_t owner,
                                                  const std::filesystem::path& fixedHolding);

}  // namespace rq
