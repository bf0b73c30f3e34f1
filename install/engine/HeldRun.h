#pragma once

#include "ReportOut.h"
#include "install/FolderKinds.h"
#include "install/RemovalReport.h"
#include "install/TreeRemoval.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rq {

// What a held removal becomes: its bundles put back where they lay, or deleted for good. Each bundle
// named is settled and reported at once, by the path it lay at. A bundle goes back only to an entry
// directly inside one of the engine's folders, into a folder that is safe to work in, and never
// replaces what lies there now: a bundle of that name that came back meanwhile keeps its place, and
// the held one stays held. The record is rewritten to name what is still held; a removal with nothing
// left held goes. An interrupted run leaves the rest held, for the next to finish.
class HeldRun {
public:
    enum class Mode { Restore, Delete };
    struct Settings {
        Mode mode = Mode::Restore;
        std::string id;
        std::vector<EngineFolder> folders;
        std::vector<std::filesystem::path> holdings;  // where held removals may lie
        uid_t owner = 0;
        std::chrono::milliseconds lockWait{30000};
        std::vector<std::string> deletedLast = deletedLastByDefault();
        TreeRemovalBounds bounds;
    };

    HeldRun(Settings settings, ReportOut& out);
    // paths: the bundles to settle, by where they lay; none: all the removal holds. 0 when each went
    // as asked, 1 when anything stays.
    int run(const std::vector<std::string>& paths);

private:
    Settings settings_;
    ReportOut& out_;
};

}  // namespace rq
