#include "EntryReads.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace rq {

namespace {
constexpr unsigned kMaxThreads = 8;
}

unsigned readingThreads()
{
    // The processors this process may run on, which a pinned or confined process has fewer of.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int usable = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    return std::clamp(
        usable > 0 ? static_cast<unsigned>(usable) : std::thread::hardware_concurrency(), 1U, kMaxThreads);
}

namespace detail {

ListedFolder openListing(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    return {fd, dir};
}

void closeListing(ListedFolder folder)
{
    if (folder.dir)
        ::closedir(static_cast<DIR*>(folder.dir));  // closes fd too
}

bool nextVisibleName(void* dir, std::string& name)
{
    if (!dir)
        return false;
    // An entry that cannot be read ends the listing; what was read stands.
    while (const dirent* e = ::readdir(static_cast<DIR*>(dir))) {
        if (e->d_name[0] != '.' && e->d_name[0] != '\0') {
            name = e->d_name;
            return true;
        }
    }
    return false;
}

}  // namespace detail
}  // namespace rq
