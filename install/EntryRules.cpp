/*
 * Works out ahead of removal which folder entries may go, and answers from the stored verdicts.
 * decide fills packaged_ with the entries a distribution package owns and decided_ with the
 * verdicts for shared Linux folders and components folders; refusal only looks them up. In
 * decided_ an empty cause is permission, while an absent key is a refusal. An entry must go
 * through decide before refusal is asked about it, because package ownership is known only from
 * there, even for own folders.
 */
#include "EntryRules.h"

#include "FolderIndex.h"
#include "FolderNames.h"
#include "InfoPlist.h"
#include "LinuxBundles.h"
#include "MakerRule.h"
#include "PackageOwners.h"
#include "StagingFolders.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <memory>

namespace rq {

EntryRules::EntryRules(std::vector<EngineFolder> folders, std::filesystem::path packageDatabase)
    : folders_(std::move(folders)), packageDatabase_(std::move(packageDatabase))
{
}

namespace {

// The kinds judged by a bundle's own files; none makes decide skip the folder in that pass.
std::optional<PluginFormat> sharedFormat(FolderKind kind)
{
    switch (kind) {
    case FolderKind::Vst3:
        return PluginFormat::Vst3;
    case FolderKind::Lv2:
        return PluginFormat::Lv2;
    default:
        return std::nullopt;
    }
}

}  // namespace

void EntryRules::decide(const std::vector<std::pair<std::size_t, std::string>>& entries)
{
    if (!packageDatabase_.empty() && !entries.empty()) {
        std::vector<std::filesystem::path> paths;
        paths.reserve(folders_.size());
        for (const EngineFolder& f : folders_)
            paths.emplace_back(f.path);
        const PackageOwners owners = PackageOwners::read(packageDatabase_, paths);
        for (const auto& entry : entries) {
            // An index out of range gets no verdict here; refusal answers it by itself.
            if (entry.first >= folders_.size())
                continue;
            if (const std::optional<std::string> package =
                    owners.ownerOf(folders_[entry.first].path + "/" + entry.second)) {
                Cause cause = because(reason::kPackage);
                cause.detail = *package;
                packaged_[entry] = std::move(cause);
            }
        }
    }
    // A shared Linux folder's entry goes when its own files name the maker; nothing of it is loaded.
    for (const auto& entry : entries) {
        if (entry.first >= folders_.size())
            continue;
        const std::optional<PluginFormat> format = sharedFormat(folders_[entry.first].kind);
        if (!format)
            continue;
        // The handle only serves to resolve names beneath it. If the folder cannot be opened, or
        // its last path component is a symbolic link, the handle is invalid and the entry is
        // refused as not the maker's.
        const UniqueFd folder(
            ::open(folders_[entry.first].path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const bool makers = folder.valid() && makersBundle(folder.get(), entry.second, *format, false);
        decided_[entry] = makers ? std::nullopt : std::optional<Cause>(because(reason::kNotMakers));
    }

    struct Component {
        std::pair<std::size_t, std::string> key;
        EntryFacts facts;
    };
    std::vector<Component> components;
    std::vector<std::string> products;
    for (const auto& entry : entries) {
        if (entry.first >= folders_.size() || folders_[entry.first].kind != FolderKind::Components)
            continue;
        const std::string path = folders_[entry.first].path + "/" + entry.second;
        EntryFacts facts;
        // The full parse is used because the maker check below needs the manufacturer codes at
        // once. An unreadable property list leaves the facts empty, and a component without a name
        // ends as having no product.
        if (const std::optional<std::string> bytes = readInfoPlistBytes(AT_FDCWD, path))
            facts = entryFactsWithComponents(*bytes);
        if (facts.name)
            products.push_back(*facts.name);
        components.push_back({entry, std::move(facts)});
    }
    if (components.empty())
        return;

    // Each own folder is read once, as far as the products' names need, and so are its staging
    // folders: a product whose removal was interrupted has its bundle there until it is finished.
    std::vector<std::unique_ptr<FolderIndex>> own;
    // The order of own is the order of search: each folder, then its staging folders, then the
    // next folder.
    for (const EngineFolder& f : folders_) {
        if (f.kind != FolderKind::Own)
            continue;
        own.push_back(std::make_unique<FolderIndex>(f.path));
        FolderNames entries(AT_FDCWD, f.path.c_str(), O_NOFOLLOW);
        while (const dirent* e = entries.next())
            if (isStagingName(e->d_name))
                own.push_back(std::make_unique<FolderIndex>(f.path + "/" + e->d_name));
    }
    // Asking for all names together gives one pass over each folder. A name found nowhere costs a
    // read to the folder's end, after which firstWith answers from memory.
    for (const auto& index : own)
        index->readFor(products);
    std::map<std::size_t, std::unique_ptr<FolderIndex>> shared;  // by folder, read when a rule needs it
    // Components with the same folder and organisation, or the same lack of one, share a check.
    // Declared after shared, the checks are destroyed before the indexes they were built from.
    std::map<std::pair<std::size_t, std::optional<std::string>>, std::unique_ptr<MakerCheck>> checks;
    for (Component& c : components) {
        // This creates the verdict empty, which reads as permission, so every path through the
        // loop body has to assign it.
        std::optional<Cause>& verdict = decided_[c.key];
        const EntryFacts* product = nullptr;
        for (const auto& index : own) {
            if (!c.facts.name)
                break;
            if (const std::optional<std::size_t> at = index->firstWith(*c.facts.name)) {
                product = &index->facts(*at);
                break;
            }
        }
        if (!product) {
            verdict = because(reason::kNoProduct);
            continue;
        }
        const std::optional<std::string> organisation = organisationOf(product->identifier);
        std::unique_ptr<FolderIndex>& folder = shared[c.key.first];
        if (!folder)
            folder = std::make_unique<FolderIndex>(folders_[c.key.first].path);
        std::unique_ptr<MakerCheck>& check = checks[{c.key.first, organisation}];
        if (!check)
            check = std::make_unique<MakerCheck>(*folder, organisation);
        verdict =
            check->otherMaker(c.facts, [&]() -> const std::vector<std::uint32_t>& { return c.facts.manufacturers; });
    }
}

std::optional<Cause> EntryRules::refusal(std::size_t folder, const std::string& name) const
{
    if (folder >= folders_.size())
        return because(reason::kNotInFolder);
    // This comes before the test for own folders, which would otherwise let a packaged entry go.
    if (const auto packaged = packaged_.find({folder, name}); packaged != packaged_.end())
        return packaged->second;
    if (folders_[folder].kind == FolderKind::Own)
        return std::nullopt;
    const auto it = decided_.find({folder, name});
    // An entry without a verdict is refused with this cause whatever the kind of its folder.
    return it == decided_.end() ? std::optional<Cause>(because(reason::kNoProduct)) : it->second;
}

}  // namespace rq
