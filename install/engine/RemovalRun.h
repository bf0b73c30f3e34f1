#pragma once

#include "ReportOut.h"
#include "install/EntryRules.h"
#include "install/FolderKinds.h"
#include "install/FolderTrust.h"
#include "install/RemovalLock.h"
#include "install/RemovalReport.h"
#include "install/StagingFolders.h"
#include "install/TreeRemoval.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rq {

// One removal: the given paths, each settled and reported at once, several at a time. Only entries
// directly inside the plug-in folders go, each as its folder's kind allows (EntryRules), each renamed
// into a hidden staging folder in its own folder and deleted from there; whatever an interrupted
// removal left in such a folder is finished first. The lock is held for the file work alone.
class RemovalRun {
public:
    struct Settings {
        std::vector<EngineFolder> folders;
        uid_t owner = 0;  // besides root, who may own the way to them
        std::chrono::milliseconds lockWait{30000};
        unsigned workers = 0;  // bundles deleted at once; 0: as the machine has cores, up to four
        std::vector<std::string> deletedLast = deletedLastByDefault();
        std::filesystem::path packageDatabase;  // dpkg's: a bundle a package installed stays
        // Held, not deleted: each bundle is renamed into the holding folder of its file system under
        // removalId, its record line written first; where it cannot move in one step, it is deleted.
        bool hold = false;
        std::filesystem::path holding;  // every folder's holding folder (a sandbox's); empty: the fixed rule
        std::string removalId;
        TreeRemovalBounds bounds;
    };

    RemovalRun(Settings settings, ReportOut& out);
    // The exit status: 0 when every path is gone, 1 when anything stays. Every path is reported,
    // a path left unsettled by a lack of memory as failed; the lock is let go before it returns.
    int run(const std::vector<std::string>& paths);

private:
    struct Folder {
        EngineFolder given;  // as given: the paths name it so
        OpenedFolder opened;
        struct stat st {};
        std::set<std::string> mounted;  // entries with another file system at or below them
        StagingFolder staging;
        std::string holdingRoot;  // the holding folder for its file system
    };

    // The folder one removal's bundles are held in, inside a holding folder, made when first needed.
    struct Holding {
        std::mutex mutex;
        bool tried = false;
        int error = 0;
        UniqueFd folder;  // <holding folder>/<removal id>
        UniqueFd record;
        std::string path;
        std::size_t held = 0;
    };

    void open(const std::vector<std::string>& paths);
    void finishLeftovers(Folder& folder);
    void finishStuck(Folder& folder, const std::string& stuckName);
    void settle(std::size_t index);
    void removeStaged(std::size_t index, Folder& folder, const std::string& name, const Cause& gone = {});
    void removeInPlace(std::size_t index, Folder& folder, const std::string& name, const Cause& gone = {});
    // Holds the bundle: true when it was settled so (held, or reported failed); false when it cannot
    // be held here and goes the way of a removal.
    bool holdBundle(std::size_t index, Folder& folder, const std::string& name);
    Holding* holdingFor(Folder& folder);
    void closeHoldings();
    // Puts a bundle that could not go back beside a record of why, in a stuck folder of its own:
    // where it lies then, or where it lay when that could not be made.
    std::string setAside(Folder& folder, int from, const std::string& name, const std::string& path,
                         const std::string& reportedAs, const Cause& cause);
    Folder* folderOf(const std::string& parent, std::size_t* at = nullptr);
    void report(std::size_t index, const char* kind, const Cause& cause = {}, const std::string& where = {});
    void reportEarlier(const char* kind, const std::string& path, const Cause& cause = {},
                       const std::string& where = {});
    void failUnsettled(const Cause& cause);

    Settings settings_;
    ReportOut& out_;
    const std::vector<std::string>* paths_ = nullptr;
    std::unique_ptr<std::atomic<bool>[]> settled_;
    std::vector<std::unique_ptr<Folder>> folders_;
    std::optional<EntryRules> rules_;
    std::mutex holdingsMutex_;
    std::map<std::string, std::unique_ptr<Holding>> holdings_;  // by holding folder
    std::atomic<std::size_t> heldNumber_{0};
    std::optional<RemovalLock> lock_;
    std::optional<Cause> refuseAll_;  // why nothing may be removed (the lock, the mount table)
    std::atomic<int> status_{0};
};

}  // namespace rq
