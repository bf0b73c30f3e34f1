#pragma once

#include "install/Logging.h"
#include "install/Removal.h"
#include "install/RemovalReport.h"
#include "install/RemovalWatch.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rq {

// The user's own bundles are held as the desktop holds what its user deletes: in the Trash, laid out
// as freedesktop.org's Trash standard says (QFile::moveToTrash), where a file manager can put them
// back too, each moved in one step. The program notes, in a folder of the user's own, which removal
// each belongs to: one file a removal, named by its id, a line a bundle, written once it has moved.

// $XDG_DATA_HOME/remove-quorvane/held (by default ~/.local/share/remove-quorvane/held).
std::filesystem::path userHeldFolder();

// One bundle in the Trash.
struct TrashedBundle {
    std::string path;     // where it lay
    std::string trashed;  // where the Trash holds it
};

// One removal's bundles in the Trash: those still there, and those the Trash no longer holds as the
// removal left them (put back, emptied, or changed from a file manager).
struct TrashedRemoval {
    std::string id;
    std::vector<TrashedBundle> bundles;
    std::vector<TrashedBundle> gone;
};

// Moves each path to the Trash as part of the removal joins (or a new one, when it is none), telling
// watch.settled of each: held (where: its place in the Trash), absent, or failed with the reason.
RemovalOutcome moveToTrash(const std::vector<std::string>& paths, const std::filesystem::path& heldFolder,
                           const std::string& joins = {}, const RemovalWatch& watch = RemovalWatch());
OwnRemover trashRemover(std::filesystem::path heldFolder);

// Every removal the user's held folder notes, oldest first.
std::vector<TrashedRemoval> readTrashedRemovals(const std::filesystem::path& heldFolder);

// Puts removal id's bundles back where they lay (paths: which, by where they lay; none: all), each in
// one step and never over what lies there now: restored, refused (taken, folder-missing, unsafe-folder),
// absent (not in the Trash any more) or failed. owner: who besides root may own the way to them.
RemovalOutcome restoreFromTrash(const std::filesystem::path& heldFolder, const std::string& id,
                                const std::vector<std::string>& paths, uid_t owner);

// Deletes removal id's bundles in the Trash for good (paths as above), through the removal engine run as
// the user; each one's place in the Trash's own list goes with it.
RemovalOutcome deleteFromTrash(const std::filesystem::path& heldFolder, const std::string& id,
                               const std::vector<std::string>& paths, const std::string& engine,
                               const LogSink& log = logToSystem);

}  // namespace rq
