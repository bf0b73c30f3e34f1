#include "RemovalPlan.h"

#include "FolderIndex.h"
#include "FolderTrust.h"
#include "FourCharCode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

namespace rq {
namespace {

// The organisation a bundle identifier names: its first two dot-separated labels, in lower case.
std::optional<std::string> organisationOf(const std::optional<std::string>& identifier)
{
    if (!identifier)
        return std::nullopt;
    const std::size_t first = identifier->find('.');
    if (first == 0 || first == std::string::npos || first + 1 >= identifier->size())
        return std::nullopt;
    const std::size_t second = identifier->find('.', first + 1);
    std::string org = identifier->substr(0, second);
    if (org.size() == first + 1)
        return std::nullopt;
    std::transform(org.begin(), org.end(), org.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return org;
}

std::string codeText(std::uint32_t code)
{
    char text[5];
    IntToCharCode(code, text);
    return text;
}

// The shared Components folder holds every maker's components: a same-named one that is
// positively another maker's is not the product's.
class MakerCheck {
public:
    MakerCheck(FolderIndex& components, std::optional<std::string> makerOrganisation)
        : organisation_(std::move(makerOrganisation))
    {
        if (!organisation_)
            return;
        components.readAll();
        for (std::size_t i = 0; i < components.size(); ++i) {
            const EntryFacts& f = components.facts(i);
            if (organisationOf(f.identifier) == organisation_)
                codes_.insert(f.manufacturers.begin(), f.manufacturers.end());
        }
    }

    // Why the entry is another maker's, or empty when it may be the product's own.
    std::string otherMaker(const EntryFacts& entry) const
    {
        if (!organisation_)
            return {};
        const std::optional<std::string> org = organisationOf(entry.identifier);
        if (org && *org != *organisation_)
            return "another maker's component: " + *entry.identifier;
        if (org || codes_.empty() || entry.manufacturers.empty())
            return {};
        for (const std::uint32_t code : entry.manufacturers)
            if (codes_.count(code))
                return {};
        return "another maker's component: manufacturer code '" + codeText(entry.manufacturers.front()) + "'";
    }

private:
    std::optional<std::string> organisation_;
    std::set<std::uint32_t> codes_;  // what the maker's own components carry
};

}  // namespace

RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders)
{
    const std::array<std::filesystem::path, 3> paths{folders.vst, folders.aax, folders.components};
    std::array<FolderIndex, 3> indexes{FolderIndex(paths[0]), FolderIndex(paths[1]), FolderIndex(paths[2])};
    FolderIndex& vst = indexes[0];
    FolderIndex& components = indexes[2];
    std::array<std::string, 3> unsafe;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const FolderTrust trust = checkFolderTrust(paths[i], folders.owner);
        if (!trust.trusted && !trust.missing)
            unsafe[i] = "the folder is not safe to work in: " + trust.why;
    }
    std::map<std::string, MakerCheck> makers;  // by the maker's organisation, made when first needed
    const MakerCheck unknownMaker(components, std::nullopt);
    RemovalPlan plan;
    plan.products.reserve(names.size());
    const auto take = [&](ProductPlan& product, std::size_t folder, const std::filesystem::path& found) {
        if (unsafe[folder].empty())
            product.paths.push_back(found.string());
        else
            product.kept.push_back({found.string(), unsafe[folder], true});
    };
    for (const std::string& name : names) {
        ProductPlan product{name, {}, {}};
        const std::optional<std::size_t> ownVst = vst.firstWith(name);
        if (ownVst)
            take(product, 0, vst.entry(*ownVst));
        if (const auto found = indexes[1].find(name))
            take(product, 1, *found);
        if (const std::optional<std::size_t> first = components.firstWith(name)) {
            const std::optional<std::string> org = ownVst ? organisationOf(vst.facts(*ownVst).identifier) : std::nullopt;
            const MakerCheck& maker = org ? makers.try_emplace(*org, components, org).first->second : unknownMaker;
            // Looks on past another maker's component for the product's own, in listing order; with
            // the maker unknown nothing is dropped, so the first match is read and no more.
            for (const std::size_t at : org ? components.allWith(name) : std::vector<std::size_t>{*first}) {
                const std::string why = maker.otherMaker(components.facts(at));
                if (why.empty()) {
                    take(product, 2, components.entry(at));
                    break;
                }
                product.kept.push_back({components.entry(at).string(), why, false});
            }
        }
        plan.paths.insert(plan.paths.end(), product.paths.begin(), product.paths.end());
        plan.products.push_back(std::move(product));
    }
    for (const FolderIndex& index : indexes)
        plan.plistReads += index.plistReads();
    return plan;
}

}  // namespace rq
