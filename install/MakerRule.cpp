/*
 * Decides whether a component positively belongs to another maker, by comparing organisations
 * taken from identifiers and, failing that, manufacturer codes. The constructor collects the codes
 * of the maker's own components once; both otherMaker forms then only read that set. Doubt yields
 * none.
 */
#include "MakerRule.h"

#include "FourCharCode.h"

#include <algorithm>
#include <cctype>

namespace rq {

std::optional<std::string> organisationOf(const std::optional<std::string>& identifier)
{
    if (!identifier)
        return std::nullopt;
    const std::size_t first = identifier->find('.');
    if (first == 0 || first == std::string::npos || first + 1 >= identifier->size())
        return std::nullopt;
    // With no second dot the whole identifier is kept: "com.Acme.Synth" and "com.Acme" both give
    // "com.acme".
    const std::size_t second = identifier->find('.', first + 1);
    std::string org = identifier->substr(0, second);
    // An empty second label, as in "com..x", leaves just "com." and names no organisation.
    if (org.size() == first + 1)
        return std::nullopt;
    std::transform(
        org.begin(), org.end(), org.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return org;
}

MakerCheck::MakerCheck(FolderIndex& components, std::optional<std::string> makerOrganisation)
    : organisation_(std::move(makerOrganisation))
{
    if (!organisation_)
        return;
    components.readAll();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (organisationOf(components.facts(i).identifier) == organisation_) {
            const std::vector<std::uint32_t>& codes = components.manufacturers(i);
            codes_.insert(codes.begin(), codes.end());
        }
    }
}

std::optional<Cause>
MakerCheck::otherMaker(const EntryFacts& component,
                       const std::function<const std::vector<std::uint32_t>&()>& manufacturers) const
{
    if (!organisation_)
        return std::nullopt;
    const std::optional<std::string> org = organisationOf(component.identifier);
    if (org && *org != *organisation_) {
        Cause cause;
        cause.reason = reason::kOtherMaker;
        cause.detail = *component.identifier;
        return cause;
    }
    // An identifier that names the maker's organisation settles it, whatever the codes say.
    // Without known codes there is nothing to compare.
    if (org || codes_.empty())
        return std::nullopt;
    const std::vector<std::uint32_t>& codes = manufacturers();
    if (codes.empty())
        return std::nullopt;
    // One shared code is enough to spare the component.
    for (const std::uint32_t code : codes)
        if (codes_.count(code))
            return std::nullopt;
    char text[5];
    IntToCharCode(codes.front(), text);
    Cause cause;
    cause.reason = reason::kOtherMakerCode;
    cause.detail = text;
    return cause;
}

std::optional<Cause> MakerCheck::otherMaker(FolderIndex& components, std::size_t at) const
{
    // The explicit return type matters: a deduced one would be a vector by value, leaving the
    // std::function's reference dangling.
    return otherMaker(components.facts(at),
                      [&]() -> const std::vector<std::uint32_t>& { return components.manufacturers(at); });
}

}  // namespace rq
