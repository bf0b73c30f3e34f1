#pragma once

#include "install/FolderTrust.h"
#include "install/LinuxScan.h"
#include "install/PlanSizes.h"
#include "install/RemovalPlan.h"
#include "install/RemovalReport.h"
#include "toolkit/Alert.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// The confirmation's details: every path that will go, grouped by product in the order the removal
// script receives them, each path found but kept with its reason, and each product with no bundle.
// With sizes, each product's size beside its name and the size of them all ("size unknown" where a
// folder inside could not be read, or was not walked).
QString describePlan(const RemovalPlan& plan, const PlanSizes* sizes = nullptr);

// Why a path stays, in words: the one table of the reasons the removal engine reports by code,
// the system's errors in plain words, where inside the bundle it stopped, and what became of the
// rest of it (partly deleted, put back). earlier: an interrupted removal deleted part of it.
QString causeText(const Cause& cause, bool earlier = false);

// What the window says once a removal is over, when it did not do all it was asked: each path that
// remains and why, product by product, or why it could not start. None after a full success or the
// user's own dismissal. With sizes (the bundles' as they were before), what went takes: held until it
// is deleted for good, or freed.
std::optional<Alert> removalReport(const RemovalPlan& plan, const RemovalOutcome& outcome,
                                   const PlanSizes* sizes = nullptr);

// What the window says once a removal did everything it was asked (or found nothing to remove): a
// short word, closed at once. None when there is a report to give instead, or nothing was asked.
// With sizes, as removalReport.
std::optional<Alert> removalDone(const RemovalPlan& plan, const RemovalOutcome& outcome,
                                 const PlanSizes* sizes = nullptr);

// The system log's lines for what a removal left: "Not removed: PATH (WHY)", one a path, written with
// the rows' escapes, so that no name can forge a line of its own.
std::vector<std::string> notRemovedLogLines(const RemovalPlan& plan, const RemovalOutcome& outcome);

// What the window says when the VST folder is not safe to list: where the fault lies, whose it is,
// and the command that mends it.
Alert unsafeFolderNotice(const std::filesystem::path& folder, const FolderTrust& trust);

// What the window says when Linux plug-in folders are not safe to list: each folder and why.
Alert unsafeLinuxFoldersNotice(const std::vector<RefusedFolder>& refused);

// What the window says at start when an interrupted removal left bundles waiting to be deleted:
// "Later" (the first button) or "Finish now".
Alert interruptedRemovalNotice(std::size_t waiting);

// What the window says once "Finish now" has finished them all (or did not start).
Alert interruptedRemovalFinished(const RemovalOutcome& outcome);

// What the window says when limits left count entries of the VST folder out of the list.
Alert leftOutNotice(const QString& folder, std::size_t count);

// The kind of plug-in a bundle is, by its name, as a musician calls it ("VST3", "Audio Unit").
QString formatName(const std::string& path);

// Why a path stays, in the few words of a summary ("a file inside is locked").
QString plainCauseText(const Cause& cause);

// Products' names for a sentence: the first few of a long list, and how many more.
QString productNamesText(const QStringList& names);

}  // namespace rq
