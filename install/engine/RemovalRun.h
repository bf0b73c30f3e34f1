#pragma once

#include "install/FolderTrust.h"
#include "install/RemovalLock.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rq {

// Writes report lines to a descriptor as they come, each at once and whole, from any thread. A
// reader that went away stops nothing: the removal goes on to its end.
class ReportOut {
public:
    explicit ReportOut(int fd) : fd_(fd) {}
    void write(const std::string& line);

private:
    int fd_;
    std::mutex mutex_;
    bool gone_ = false;
};

// One removal: the given paths, each settled and reported at once, several at a time. Only entries
// directly inside the three plug-in folders go, each renamed into a hidden staging folder in its own
// folder and deleted from there; whatever an interrupted removal left in such a folder is finished
// first.
class RemovalRun {
public:
    struct Settings {
        std::array<std::string, 3> folders;  // VST, AAX, Components, as the paths name them
        uid_t owner = 0;                     // besides root, who may own the way to them
        std::chrono::milliseconds lockWait{30000};
        unsigned workers = 0;  // bundles deleted at once; 0: as the machine has cores, up to four
    };

    RemovalRun(Settings settings, ReportOut& out);
    // The exit status: 0 when every path is gone, 1 when anything stays.
    int run(const std::vector<std::string>& paths);

private:
    struct Folder {
        std::string text;
        OpenedFolder opened;
        struct stat st {};
        std::set<std::string> mounted;  // entries with another file system at or below them
        std::mutex stagingMutex;        // the staging folder is made once, by whichever path needs it first
        UniqueFd staging;
        std::string stagingName;
        int stagingError = 0;  // why no staging folder could be made
    };

    void open();
    void finishLeftovers(Folder& folder);
    void settle(const std::string& path);
    bool ensureStaging(Folder& folder);
    void removeStaged(const std::string& path, Folder& folder, const std::string& name);
    void removeInPlace(const std::string& path, Folder& folder, const std::string& name);
    void report(const char* kind, const std::string& path, const std::string& why = {}, const std::string& where = {});

    Settings settings_;
    ReportOut& out_;
    std::array<Folder, 3> folders_;
    std::optional<RemovalLock> lock_;
    std::string lockRefused_;  // why nothing may be removed, when the lock could not be taken
    std::atomic<int> status_{0};
};

}  // namespace rq
