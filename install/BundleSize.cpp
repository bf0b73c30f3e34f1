#include "BundleSize.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rq {
namespace {

// The folders on the way down, each read through a descriptor of its own opened without following a
// link; the walk keeps its own stack, so a deep tree cannot exhaust the program's.
class Walk {
public:
    Walk() = default;
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { closeAll(); }

    // Adds what the entry at path takes; false when part of it cannot be read.
    bool add(const std::string& path)
    {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;
        device_ = st.st_dev;
        if (!count(st))
            return true;
        if (!S_ISDIR(st.st_mode))
            return true;
        const bool whole = enter(AT_FDCWD, path.c_str()) && walk();
        closeAll();  // what a walk that stopped short left open
        return whole;
    }

    std::uint64_t bytes() const { return bytes_; }

private:
    void closeAll()
    {
        for (DIR* d : open_)
            ::closedir(d);
        open_.clear();
    }

    // Counts an entry once; false for one not to be entered (another file system, or counted already).
    bool count(const struct stat& st)
    {
        if (st.st_dev != device_)
            return false;
        if (!S_ISDIR(st.st_mode) && st.st_nlink > 1 && !seen_.emplace(st.st_dev, st.st_ino).second)
            return false;
        bytes_ += static_cast<std::uint64_t>(st.st_blocks) * 512U;
        return true;
    }

    bool enter(int at, const char* name)
    {
        const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return false;
        }
        open_.push_back(dir);
        return true;
    }

    bool walk()
    {
        while (!open_.empty()) {
            DIR* dir = open_.back();
            errno = 0;
            const dirent* e = ::readdir(dir);
            if (!e) {
                const bool read = errno == 0;
                ::closedir(dir);
                open_.pop_back();
                if (!read)
                    return false;
                continue;
            }
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue;
                return false;
            }
            if (count(st) && S_ISDIR(st.st_mode) && !enter(::dirfd(dir), e->d_name))
                return false;
        }
        return true;
    }

    dev_t device_ = 0;
    std::vector<DIR*> open_;
    std::set<std::pair<dev_t, ino_t>> seen_;
    std::uint64_t bytes_ = 0;
};

}  // namespace

std::optional<std::uint64_t> diskUsage(const std::vector<std::string>& paths)
{
    Walk walk;
    for (const std::string& p : paths)
        if (!walk.add(p))
            return std::nullopt;
    return walk.bytes();
}

std::vector<std::optional<std::uint64_t>> diskUsageEach(const std::vector<std::string>& paths,
                                                        const std::atomic<bool>* stop)
{
    std::vector<std::optional<std::uint64_t>> each(paths.size());
    Walk walk;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (stop && stop->load())
            break;
        const std::uint64_t before = walk.bytes();
        if (walk.add(paths[i]))
            each[i] = walk.bytes() - before;
    }
    return each;
}

}  // namespace rq
