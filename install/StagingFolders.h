#pragma once

#include "PluginFolders.h"
#include "UniqueFd.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace rq {

// A removal renames each bundle into a hidden folder of this prefix in the bundle's own plug-in
// folder and deletes it there; one that was interrupted leaves such a folder behind, which the next
// removal finishes.
inline constexpr const char* kStagingPrefix = ".removeProduct-staging.";
// A bundle that could be neither deleted nor put back (its name was taken meanwhile) waits in a
// folder of its own of this prefix, beside a record of what stopped it: it is named once, and again
// only when what stops it changes; each removal tries it again.
inline constexpr const char* kStuckPrefix = ".removeProduct-stuck.";
inline constexpr const char* kStuckRecord = ".removeProduct-record";

bool isStagingName(std::string_view name);
bool isStuckName(std::string_view name);
// Whether a plug-in folder's entry is the removal's own (a staging or stuck folder, a lock), never a bundle.
bool isRemovalsOwnName(std::string_view name);

// How many bundles interrupted removals left waiting in the plug-in folders' staging folders.
std::size_t bundlesLeftByInterruptedRemovals(const PluginFolders& folders);

// Whether fd is a folder this process owns on the file system of the folder whose status is given:
// what the removal made there itself, and so may empty and delete.
bool ownedHere(int fd, const struct stat& folder);

// The staging folder one removal makes in one plug-in folder: made once, by whichever bundle needs it
// first, and deleted at the end if empty.
class StagingFolder {
public:
    StagingFolder() = default;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    ~StagingFolder() = default;

    // Makes it in folder (of status st) if it is not there yet: false, with error() set, when it
    // cannot be made; a failure is not tried again.
    bool ensure(int folder, const struct stat& st);
    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }
    int error() const { return error_; }
    // Deletes it from folder if it was made and nothing is left in it.
    void removeIfEmpty(int folder) const;

private:
    std::mutex mutex_;
    UniqueFd fd_;
    std::string name_;
    int error_ = 0;
};

// A staging folder an interrupted removal left in a plug-in folder, opened.
struct LeftStaging {
    std::string name;
    UniqueFd fd;
};
// Those in folder (of status st) that this process may finish: its own, on the folder's file system.
std::vector<LeftStaging> stagingLeftIn(int folder, const struct stat& st);

// A fresh name of prefix followed by random letters.
std::string randomName(const char* prefix);

// Moves the entry name from one folder to another under the same name, never replacing what is
// there: 0, or the system's error (EEXIST when the name is taken).
int moveWithoutReplacing(int fromFolder, const std::string& name, int toFolder);
// The same under another name in the other folder.
int moveWithoutReplacing(int fromFolder, const std::string& name, int toFolder, const std::string& newName);
// The same for a file system that cannot rename without replacing (no RENAME_NOREPLACE): the name
// is taken first (a folder made in its place, or a hard link to the file), so that what another
// process put there meanwhile is never replaced.
int moveByTakingTheName(int fromFolder, const std::string& name, int toFolder);
int moveByTakingTheName(int fromFolder, const std::string& name, int toFolder, const std::string& newName);

}  // namespace rq
