#pragma once

#include "install/RemovalPlan.h"
#include "model/HeldCatalog.h"
#include "toolkit/Alert.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// Some of a held removal's bundles, chosen to be put back or deleted for good, by where they lay.
struct HeldChoice {
    HeldRemovalInfo removal;
    std::vector<std::string> paths;
};

// The chosen bundles of one removal and what became of them.
struct HeldWorkDone {
    HeldChoice choice;
    RemovalOutcome outcome;
};

// After this long the window suggests deleting a held removal for good.
inline constexpr std::int64_t kSuggestDeletingAfter = std::int64_t{30} * 24 * 60 * 60;

// Whether removal has been held so long that deleting it for good is suggested.
bool heldLong(const HeldRemovalInfo& removal, std::int64_t now);

// What the removals take together; none when any size is unknown.
std::optional<std::uint64_t> heldSize(const std::vector<HeldRemovalInfo>& removals);

// The main window's control for the held removals: how much they take, and after 30 days the
// suggestion; then its words for a screen reader.
QString heldControlText(const std::vector<HeldRemovalInfo>& removals, std::int64_t now);
QString heldControlDescription(const std::vector<HeldRemovalInfo>& removals, std::int64_t now);

// When a removal was, in the user's language, and how long ago.
QString heldWhenText(std::int64_t time);
QString heldAgeText(std::int64_t time, std::int64_t now);

// Asked before the chosen bundles are deleted for good: what goes, what that frees, and whether the
// administrator password will be asked for.
Alert deleteHeldConfirmation(const std::vector<HeldChoice>& chosen);

// What the window says once the chosen bundles were put back: what went back, and each that did
// not and why (a plug-in of its name is installed again: both are kept; its folder is gone or not
// safe: it stays held), product by product. None after the user's own dismissal of the password.
std::optional<Alert> restoreReport(const std::vector<HeldWorkDone>& done);

// What the window says once the chosen bundles were deleted for good: what that freed, and each
// that stays held and why.
std::optional<Alert> deleteHeldReport(const std::vector<HeldWorkDone>& done);

// The chosen bundles as a plan, for the progress to count them product by product.
RemovalPlan heldPlan(const std::vector<HeldChoice>& chosen);

}  // namespace rq
