#include "FolderIndex.h"

#include "ComponentRegistry.h"
#include "FolderListing.h"
#include "InfoPlist.h"

namespace rq {

FolderIndex::FolderIndex(std::filesystem::path folder) : folder_(std::move(folder)) {}

void FolderIndex::list()
{
    if (listed_)
        return;
    entries_ = listVisibleEntries(folder_);
    facts_.reserve(entries_.size());
    listed_ = true;
}

void FolderIndex::readNext()
{
    const std::size_t at = next_++;
    ++reads_;
    EntryFacts facts;
    if (const std::optional<PlistDict> dict = readPlistFile(entries_[at] / "Contents" / "Info.plist")) {
        facts.name = dict->text("CFBundleName");
        facts.identifier = dict->text("CFBundleIdentifier");
        for (const RegisteredComponent& c : componentsOf(*dict))
            facts.manufacturers.push_back(c.description.componentManufacturer);
    }
    if (facts.name)
        byName_[*facts.name].push_back(at);
    facts_.push_back(std::move(facts));
}

std::optional<std::size_t> FolderIndex::firstWith(const std::string& name)
{
    list();
    // Read on only as far as the name is first met, so a single search stops at its match.
    for (;;) {
        if (const auto hit = byName_.find(name); hit != byName_.end())
            return hit->second.front();
        if (next_ >= entries_.size())
            return std::nullopt;
        readNext();
    }
}

std::optional<std::filesystem::path> FolderIndex::find(const std::string& name)
{
    const std::optional<std::size_t> at = firstWith(name);
    return at ? std::optional<std::filesystem::path>(entries_[*at]) : std::nullopt;
}

void FolderIndex::readAll()
{
    list();
    while (next_ < entries_.size())
        readNext();
}

std::vector<std::size_t> FolderIndex::allWith(const std::string& name)
{
    readAll();
    const auto hit = byName_.find(name);
    return hit == byName_.end() ? std::vector<std::size_t>{} : hit->second;
}

std::optional<std::filesystem::path> searchFolder(const std::filesystem::path& folder, const std::string& name)
{
    return FolderIndex(folder).find(name);
}

}  // namespace rq
