#include "FolderIndex.h"

#include "FolderListing.h"
#include "InfoPlist.h"

namespace rq {

FolderIndex::FolderIndex(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::filesystem::path> FolderIndex::find(const std::string& name)
{
    if (const auto hit = firstByName_.find(name); hit != firstByName_.end())
        return entries_[hit->second];
    if (!listed_) {
        entries_ = listVisibleEntries(folder_);
        listed_ = true;
    }
    // Read on only as far as the name is first met, so a single search stops at its match.
    while (next_ < entries_.size()) {
        const std::size_t at = next_++;
        ++reads_;
        const std::optional<BundleInfo> info = readBundleInfo(entries_[at]);
        if (!info || !info->name)
            continue;
        const bool isNew = firstByName_.emplace(*info->name, at).second;
        if (isNew && *info->name == name)
            return entries_[at];
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> searchFolder(const std::filesystem::path& folder, const std::string& name)
{
    return FolderIndex(folder).find(name);
}

}  // namespace rq
