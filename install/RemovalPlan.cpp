#include "RemovalPlan.h"

#include "EntryReads.h"
#include "FolderTrust.h"
#include "FourCharCode.h"
#include "InfoPlist.h"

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
    std::transform(
        org.begin(), org.end(), org.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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
            if (organisationOf(components.facts(i).identifier) == organisation_) {
                const std::vector<std::uint32_t>& codes = components.manufacturers(i);
                codes_.insert(codes.begin(), codes.end());
            }
        }
    }

    // Why the entry is another maker's, or empty when it may be the product's own.
    std::string otherMaker(FolderIndex& components, std::size_t at) const
    {
        if (!organisation_)
            return {};
        const EntryFacts& entry = components.facts(at);
        const std::optional<std::string> org = organisationOf(entry.identifier);
        if (org && *org != *organisation_)
            return "another maker's component: " + *entry.identifier;
        if (org || codes_.empty())
            return {};
        const std::vector<std::uint32_t>& codes = components.manufacturers(at);
        if (codes.empty())
            return {};
        for (const std::uint32_t code : codes)
            if (codes_.count(code))
                return {};
        return "another maker's component: manufacturer code '" + codeText(codes.front()) + "'";
    }

private:
    std::optional<std::string> organisation_;
    std::set<std::uint32_t> codes_;  // what the maker's own components carry
};

}  // namespace

RemovalPlan planRemoval(const std::vector<std::string>& names, const std::vector<std::optional<ListedEntry>>& listed,
                        PlanSources& sources)
{
    FolderIndex& vst = *sources.folders[0];
    FolderIndex& aax = *sources.folders[1];
    FolderIndex& components = *sources.folders[2];
    const auto listedAt = [&](std::size_t i) { return i < listed.size() && listed[i]; };

    // Each folder is read once, in parallel, as far as the names need: the first match of each,
    // or all of Components where another maker's component may have to be looked past.
    std::vector<std::string> unlisted;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!listedAt(i))
            unlisted.push_back(names[i]);
    vst.readFor(unlisted);
    aax.readFor(names);
    std::vector<std::optional<std::string>> organisations(names.size());
    bool anyOrganisation = false;
    std::vector<std::optional<std::size_t>> ownVst(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const EntryFacts* own = nullptr;
        if (listedAt(i)) {
            own = &listed[i]->facts;
        } else if ((ownVst[i] = vst.firstWith(names[i]))) {
            own = &vst.facts(*ownVst[i]);
        }
        organisations[i] = own ? organisationOf(own->identifier) : std::nullopt;
        anyOrganisation = anyOrganisation || organisations[i];
    }
    if (anyOrganisation)
        components.readAll();
    else
        components.readFor(names);

    std::map<std::string, MakerCheck> makers;  // by the maker's organisation, made when first needed
    const MakerCheck unknownMaker(components, std::nullopt);
    RemovalPlan plan;
    plan.products.reserve(names.size());
    const auto take = [&](ProductPlan& product, std::size_t folder, const std::filesystem::path& found) {
        if (sources.unsafe[folder].empty())
            product.paths.push_back(found.string());
        else
            product.kept.push_back({found.string(), sources.unsafe[folder], true});
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        ProductPlan product{name, {}, {}};
        if (listedAt(i))
            take(product, 0, listed[i]->entry);
        else if (ownVst[i])
            take(product, 0, vst.entry(*ownVst[i]));
        if (const auto found = aax.find(name))
            take(product, 1, *found);
        if (const std::optional<std::size_t> first = components.firstWith(name)) {
            const std::optional<std::string>& org = organisations[i];
            const MakerCheck& maker = org ? makers.try_emplace(*org, components, org).first->second : unknownMaker;
            // Looks on past another maker's component for the product's own, in listing order; with
            // the maker unknown nothing is dropped, so the first match is read and no more.
            for (const std::size_t at : org ? components.allWith(name) : std::vector<std::size_t>{*first}) {
                const std::string why = maker.otherMaker(components, at);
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
    for (const FolderIndex* index : sources.folders)
        plan.plistReads += index->plistReads();
    return plan;
}

RemovalPlan planRemoval(const std::vector<PlannedProduct>& products, const PluginFolders& folders)
{
    std::array<FolderIndex, 3> indexes{
        FolderIndex(folders.vst), FolderIndex(folders.aax), FolderIndex(folders.components)};
    PlanSources sources;
    const std::array<const std::filesystem::path*, 3> paths{&folders.vst, &folders.aax, &folders.components};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        sources.folders[i] = &indexes[i];
        const FolderTrust trust = checkFolderTrust(*paths[i], folders.owner);
        if (!trust.trusted && !trust.missing)
            sources.unsafe[i] = "the folder is not safe to work in: " + trust.why;
    }

    // The entries the products were listed from, read afresh on the scan's threads; one that no
    // longer carries its product's name (or lies elsewhere) leaves that product to the lookup.
    std::vector<std::string> entryNames;
    std::vector<std::size_t> whose;
    for (std::size_t i = 0; i < products.size(); ++i) {
        const std::filesystem::path entry(products[i].listedEntry);
        if (!products[i].listedEntry.empty() && entry.parent_path() == folders.vst) {
            entryNames.push_back(entry.filename().string());
            whose.push_back(i);
        }
    }
    EntryReads<EntryFacts> reads;
    reads.readNamed(
        folders.vst,
        entryNames.data(),
        entryNames.size(),
        0,
        [](int folderFd, EntryReads<EntryFacts>::Entry& e) {
            if (const std::optional<std::string> bytes = readInfoPlistBytes(folderFd, e.name))
                e.facts = entryFacts(*bytes);
        },
        [] { return false; });
    std::vector<std::string> names;
    names.reserve(products.size());
    for (const PlannedProduct& p : products)
        names.push_back(p.name);
    std::vector<std::optional<ListedEntry>> listed(products.size());
    for (std::size_t k = 0; k < reads.readCount(); ++k)
        if (reads[k].facts.name == products[whose[k]].name)
            listed[whose[k]] = ListedEntry{products[whose[k]].listedEntry, std::move(reads[k].facts)};

    RemovalPlan plan = planRemoval(names, listed, sources);
    plan.plistReads += reads.readCount();
    return plan;
}

RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders)
{
    std::vector<PlannedProduct> products;
    products.reserve(names.size());
    for (const std::string& n : names)
        products.push_back({n, {}});
    return planRemoval(products, folders);
}

}  // namespace rq
