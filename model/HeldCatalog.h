#pragma once

#include "install/Authorization.h"
#include "install/Logging.h"
#include "install/PluginFolders.h"
#include "install/RemovalReport.h"
#include "install/RemovalWatch.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// One bundle an earlier removal holds.
struct HeldBundleInfo {
    std::string path;    // where it lay, and goes back to
    std::string heldAt;  // where it is held: a holding folder for everyone's, the Trash for the user's own
    Scope scope = Scope::System;
    std::optional<std::uint64_t> size;
};

struct HeldProductInfo {
    std::string name;  // as the held bundles' own files name it
    std::vector<HeldBundleInfo> bundles;
    std::optional<std::uint64_t> size;  // none when any bundle's is unknown
};

// One removal that can still be taken back: when it was, its products, what it takes on disk.
struct HeldRemovalInfo {
    std::string id;
    std::int64_t time = 0;  // seconds since the epoch
    std::vector<HeldProductInfo> products;
    std::optional<std::uint64_t> size;
    std::vector<std::string> gone;  // what its records name that is no longer held as it was left

    bool holdsForEveryone() const;
    std::vector<std::string> paths(Scope scope) const;
};

// Every removal held for the folders' bundles: in the holding folders for everyone's, in the Trash for
// the user's own (userHeld: the user's note of them), those of one removal joined; oldest first. With
// sizes, each bundle is walked as the sizes of a removal are counted; stop (when given) ends the walks
// early, and what was not walked is unknown.
std::vector<HeldRemovalInfo> readHeldCatalog(const PluginFolders& folders, const std::filesystem::path& userHeld,
                                             bool sizes = true, const std::atomic<bool>* stop = nullptr);

// Runs the removal script with options before the paths (--restore ID, --delete-held ID) and reports
// each path's outcome.
using HeldScriptRunner = std::function<RemovalOutcome(
    const std::vector<std::string>& options, const std::vector<std::string>& paths, const RemovalWatch& watch)>;
// Through the authorization backend, as the removal is: everyone's bundles behind the same action.
HeldScriptRunner heldRunner(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath,
                            LogSink log = logToSystem);

// What restoring and deleting for good need: the script for everyone's part, and for the user's own
// the user's note of them, the engine and whose folders they go back to.
struct HeldActions {
    HeldScriptRunner script;
    std::filesystem::path userHeld;
    std::string engine;
    uid_t owner = 0;
};

// Puts a held removal's bundles back (paths: which, by where they lay; none: all of them): everyone's
// through the script, with a password, the user's own from the Trash, without. Nothing already there
// is replaced.
RemovalOutcome restoreHeld(const HeldRemovalInfo& removal, const std::vector<std::string>& paths,
                           const HeldActions& actions, const RemovalWatch& watch = RemovalWatch());
// Deletes them for good, as above.
RemovalOutcome deleteHeld(const HeldRemovalInfo& removal, const std::vector<std::string>& paths,
                          const HeldActions& actions, const RemovalWatch& watch = RemovalWatch());

}  // namespace rq
