#pragma once

#include "RemovalPlan.h"
#include "RemovalReport.h"

#include <functional>
#include <string>
#include <vector>

namespace rq {

// One bundle a removal left on disk, or that it cannot say where it is, and why.
struct Remaining {
    enum class Place {
        ListedAgain,  // still at its path, and its product is listed again
        NotListed,    // still at its path, though its product is no longer listed
        Hidden,       // in a hidden staging folder (where), to be finished by the next removal
        Unknown,      // the removal stopped before it said, and it is no longer at its path
        SameName,     // the product's own bundles went, but another VST bundle of its name remains
    };
    Place place = Place::NotListed;
    std::string product;  // exact bytes of its name
    std::string path;
    Cause cause;
    std::string where;     // for Hidden
    bool earlier = false;  // left by an interrupted removal, not asked for now
};

// Every bundle the plan and the removal's outcome say is left, placed by what the VST folder lists
// now (outcome.installedAfter) and by whether it is still at its path (exists, which never follows
// a final link). In the plan's order, then what an interrupted removal left.
std::vector<Remaining> whatRemains(const RemovalPlan& plan, const RemovalOutcome& outcome,
                                   const std::function<bool(const std::string& path)>& exists);

// Whether path names an entry on disk, without following a final link.
bool entryExists(const std::string& path);

}  // namespace rq
