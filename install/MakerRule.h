#pragma once

#include "FolderIndex.h"
#include "RemovalReport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rq {

// The organisation a bundle identifier names: its first two dot-separated labels, in lower case.
std::optional<std::string> organisationOf(const std::optional<std::string>& identifier);

// The shared Components folder holds every maker's components: one that carries a product's name
// but is positively another maker's (another identifier organisation than the product's own bundle,
// or manufacturer codes none of which the maker's own components carry) is not the product's. The
// planning and the removal engine both decide by this one rule.
class MakerCheck {
public:
    // The maker is known by makerOrganisation, the organisation of the product's own bundle; none
    // when that bundle has no identifier, and then nothing is positively another maker's.
    MakerCheck(FolderIndex& components, std::optional<std::string> makerOrganisation);

    // Why the component is another maker's, or none when it may be the product's own. Its
    // manufacturer codes are asked for only where they decide.
    std::optional<Cause> otherMaker(const EntryFacts& component,
                                    const std::function<const std::vector<std::uint32_t>&()>& manufacturers) const;
    std::optional<Cause> otherMaker(FolderIndex& components, std::size_t at) const;

private:
    std::optional<std::string> organisation_;
    std::set<std::uint32_t> codes_;  // what the maker's own components carry
};

}  // namespace rq
