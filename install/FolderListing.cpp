#include "FolderListing.h"

#include <system_error>

namespace rq {

std::vector<std::filesystem::path> listVisibleEntries(const std::filesystem::path& folder, std::size_t maxEntries)
{
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return entries;
    const std::filesystem::directory_iterator end;
    while (it != end && entries.size() < maxEntries) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.')
            entries.push_back(it->path());
        it.increment(ec);
        if (ec)
            break;  // an entry that cannot be read ends the listing; what was read stands
    }
    return entries;
}

}  // namespace rq
