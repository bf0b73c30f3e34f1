#include "PackageOwners.h"

#include "BeneathReading.h"
#include "FolderNames.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace rq {
namespace {

// dpkg's diversions file is a few KiB on any system.
constexpr std::size_t kMaxDiversionsBytes = 16 * 1024 * 1024;
constexpr std::size_t kBlockBytes = 256 * 1024;
// No path is longer; a longer line is nobody's path.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

struct Diversion {
    std::string from, to, by;  // by is ":" for a local diversion
};

// The lines of a list that matter: those below a folder, and those that a diversion takes elsewhere.
class Wanted {
public:
    explicit Wanted(const std::vector<std::filesystem::path>& folders)
    {
        for (const auto& folder : folders) {
            std::string f = folder.string();
            while (f.size() > 1 && f.back() == '/')
                f.pop_back();
            if (f.empty() || f.front() != '/')
                continue;
            prefixes_.push_back(f == "/" ? f : f + "/");
        }
        // Sorted, and without a folder inside another given one, at most one prefix can match a path:
        // the last not after it.
        std::sort(prefixes_.begin(), prefixes_.end());
        prefixes_.erase(std::unique(prefixes_.begin(), prefixes_.end()), prefixes_.end());
        std::vector<std::string> outer;
        for (std::string& p : prefixes_) {
            if (outer.empty() || !p.starts_with(outer.back()))
                outer.push_back(std::move(p));
        }
        prefixes_ = std::move(outer);
        if (!prefixes_.empty()) {
            common_ = prefixes_.front();
            for (const std::string& p : prefixes_)
                common_.resize(std::mismatch(common_.begin(), common_.end(), p.begin(), p.end()).first -
                               common_.begin());
        }
    }

    bool below(std::string_view path) const
    {
        // Most lines of a list differ from every folder early: one comparison passes them over.
        if (prefixes_.empty() || !path.starts_with(common_))
            return false;
        const auto after = std::upper_bound(prefixes_.begin(),
                                            prefixes_.end(),
                                            path,
                                            [](std::string_view p, const std::string& prefix) { return p < prefix; });
        return after != prefixes_.begin() && path.size() > (after - 1)->size() && path.starts_with(*(after - 1));
    }

    void alsoKeep(const std::string& path) { exact_.insert(path); }

    bool wanted(std::string_view line) const
    {
        return below(line) || (!exact_.empty() && exact_.count(std::string(line)) != 0);
    }

private:
    std::vector<std::string> prefixes_;  // each folder with a "/" after it
    std::string common_;                 // what all of them begin with
    std::unordered_set<std::string> exact_;
};

std::string packageOf(std::string_view listName)
{
    listName.remove_suffix(std::string_view(".list").size());
    return std::string(listName.substr(0, listName.find(':')));
}

// Calls take(line) for each line of the open file, read a block at a time; false on a read error. A
// line longer than any path is passed over, so that the block never grows.
template <class Take>
bool forEachLine(int fd, std::string& block, Take take)
{
    std::size_t kept = 0;   // the start of a line that the block before ended in
    bool skipping = false;  // within a line too long to be a path
    block.resize(kMaxLineBytes + kBlockBytes);
    while (true) {
        const ssize_t n = ::read(fd, block.data() + kept, kBlockBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        const std::size_t end = kept + static_cast<std::size_t>(n);
        std::size_t at = 0;
        if (skipping) {
            const void* nl = std::memchr(block.data(), '\n', end);
            if (!nl && n > 0)
                continue;
            skipping = false;
            at = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - block.data()) + 1 : end;
        }
        while (at < end) {
            const void* nl = std::memchr(block.data() + at, '\n', end - at);
            if (!nl)
                break;
            const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(nl) - block.data());
            take(std::string_view(block.data() + at, stop - at));
            at = stop + 1;
        }
        if (n == 0) {
            if (at < end)
                take(std::string_view(block.data() + at, end - at));
            return true;
        }
        kept = end - at;
        if (kept > kMaxLineBytes) {
            skipping = true;
            kept = 0;
        }
        std::memmove(block.data(), block.data() + at, kept);
    }
}

std::optional<std::vector<Diversion>> readDiversions(const std::filesystem::path& adminDir)
{
    std::vector<Diversion> diversions;
    const UniqueFd fd(::open((adminDir / "diversions").c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return diversions;
        return std::nullopt;
    }
    const SmallFile file = readSmallFile(fd.get(), kMaxDiversionsBytes);
    if (file.status != SmallFile::Status::Read)
        return std::nullopt;
    // Three lines each: the path diverted, where it went, the package that diverted it.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.bytes.size()) {
        const std::size_t nl = file.bytes.find('\n', at);
        const std::size_t stop = nl == std::string::npos ? file.bytes.size() : nl;
        lines.push_back(file.bytes.substr(at, stop - at));
        at = stop + 1;
    }
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3)
        diversions.push_back(Diversion{lines[i], lines[i + 1], lines[i + 2]});
    return diversions;
}

}  // namespace

PackageOwners PackageOwners::read(const std::filesystem::path& adminDir,
                                  const std::vector<std::filesystem::path>& folders)
{
    PackageOwners owners;
    std::optional<std::vector<Diversion>> diversions = readDiversions(adminDir);
    bool complete = diversions.has_value();
    if (!diversions)
        diversions.emplace();

    Wanted wanted(folders);
    std::vector<const Diversion*> diverted;  // those that touch the folders
    for (const Diversion& d : *diversions) {
        if (wanted.below(d.from) || wanted.below(d.to)) {
            diverted.push_back(&d);
            wanted.alsoKeep(d.from);
        }
    }

    FolderNames info(AT_FDCWD, (adminDir / "info").c_str());
    if (info.fd() < 0)
        return owners;
    std::vector<std::pair<std::string, std::string>> lists;  // package, file name
    while (const dirent* e = info.next()) {
        const std::string_view name = e->d_name;
        if (name.size() > 5 && name.ends_with(".list"))
            lists.emplace_back(packageOf(name), name);
    }
    // By package name, so that a path several packages list gets the same first owner every time.
    std::sort(lists.begin(), lists.end());
    std::string block;
    for (const auto& item : lists) {
        const std::string& package = item.first;
        const std::string& list = item.second;
        const UniqueFd fd(::openat(info.fd(), list.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            // A package removed while the database is read has taken its list with it.
            complete = complete && !fd.valid() && errno == ENOENT;
            continue;
        }
        const bool ok = forEachLine(fd.get(), block, [&](std::string_view line) {
            if (!wanted.wanted(line))
                return;
            auto& packages = owners.owners_[std::string(line)];
            if (packages.empty() || packages.back() != package)
                packages.push_back(package);
        });
        complete = complete && ok;
    }
    block = std::string();

    for (const Diversion* d : diverted) {
        const auto it = owners.owners_.find(d->from);
        std::vector<std::string> listers = it == owners.owners_.end() ? std::vector<std::string>{} : it->second;
        std::vector<std::string> atFrom, atTo;
        for (std::string& p : listers)
            (p == d->by ? atFrom : atTo).push_back(std::move(p));
        if (atFrom.empty())
            owners.owners_.erase(d->from);
        else
            owners.owners_[d->from] = std::move(atFrom);
        if (!atTo.empty()) {
            auto& to = owners.owners_[d->to];
            to.insert(to.end(), atTo.begin(), atTo.end());
            std::sort(to.begin(), to.end());
            to.erase(std::unique(to.begin(), to.end()), to.end());
        }
    }
    // Paths outside the folders were kept only for their diversions.
    std::erase_if(owners.owners_, [&](const auto& item) { return !wanted.below(item.first); });
    owners.known_ = complete;
    return owners;
}

std::optional<std::string> PackageOwners::ownerOf(const std::string& path) const
{
    const auto it = owners_.find(path);
    if (it == owners_.end() || it->second.empty())
        return std::nullopt;
    return it->second.front();
}

}  // namespace rq
