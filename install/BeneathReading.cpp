#include "BeneathReading.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rq {
namespace {

bool hasDotStep(std::string_view relative)
{
    std::size_t at = 0;
    while (at <= relative.size()) {
        const std::size_t slash = std::min(relative.find('/', at), relative.size());
        const std::string_view step = relative.substr(at, slash - at);
        if (step == "." || step == "..")
            return true;
        at = slash + 1;
    }
    return false;
}

// Where the system has it, one call opens the whole way and refuses any link on it.
std::atomic<bool> noOpenat2{false};

UniqueFd openWithoutLinks(int dirFd, const std::string& relative, int flags)
{
    open_how how{};
    how.flags = static_cast<unsigned long long>(flags | O_NOFOLLOW | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
    const long fd = ::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
        // Not there (an old kernel, or a filter that forbids it): the way is walked a name at a time.
        noOpenat2.store(true, std::memory_order_relaxed);
        return UniqueFd();
    }
    return UniqueFd(static_cast<int>(fd));
}

}  // namespace

UniqueFd openBeneath(int dirFd, std::string_view relative, int flags)
{
    if (relative.empty() || relative.front() == '/' || relative.back() == '/' || hasDotStep(relative)) {
        errno = EINVAL;
        return UniqueFd();
    }
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        UniqueFd fd = openWithoutLinks(dirFd, std::string(relative), flags);
        if (fd.valid() || !noOpenat2.load(std::memory_order_relaxed))
            return fd;
    }
    return openBeneathOneByOne(dirFd, relative, flags);
}

UniqueFd openBeneathOneByOne(int dirFd, std::string_view relative, int flags)
{
    if (relative.empty() || relative.front() == '/' || relative.back() == '/' || hasDotStep(relative)) {
        errno = EINVAL;
        return UniqueFd();
    }
    UniqueFd here;  // invalid while still at dirFd
    std::size_t at = 0;
    while (true) {
        const std::size_t slash = relative.find('/', at);
        const std::string name(
            relative.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
        std::size_t next = slash == std::string_view::npos ? relative.size() : slash + 1;
        while (next < relative.size() && relative[next] == '/')
            ++next;
        if (name == "." || name == ".." || name.empty()) {
            errno = EINVAL;
            return UniqueFd();
        }
        const bool last = next >= relative.size();
        const int stepFlags = last ? flags : O_PATH | O_DIRECTORY;
        UniqueFd fd(::openat(here.valid() ? here.get() : dirFd, name.c_str(), stepFlags | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid() || last)
            return fd;
        here = std::move(fd);
        at = next;
    }
}

SmallFile readSmallFile(int fd, std::size_t maxBytes)
{
    SmallFile file;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.status = SmallFile::Status::Unreadable;
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.status = SmallFile::Status::NotRegular;
        return file;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        file.status = SmallFile::Status::TooLarge;
        return file;
    }
    // The size may change while the file is read: read up to one byte past the limit, whatever
    // fstat said, to tell a file that grew too large.
    std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    while (true) {
        if (got == data.size()) {
            if (data.size() > maxBytes)
                break;
            data.resize(std::min(maxBytes + 1, data.size() * 2));
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.status = SmallFile::Status::Unreadable;
            return file;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        file.status = SmallFile::Status::TooLarge;
        return file;
    }
    data.resize(got);
    file.status = SmallFile::Status::Read;
    file.bytes = std::move(data);
    return file;
}

SmallFile readSmallFileBeneath(int dirFd, std::string_view relative, std::size_t maxBytes)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const UniqueFd fd = openBeneath(dirFd, relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!fd.valid()) {
        SmallFile file;
        // A link where a name should be (ELOOP) or a file where a folder should be (ENOTDIR) is
        // not a regular file here.
        file.status = errno == ENOENT                                        ? SmallFile::Status::Missing
                      : errno == ELOOP || errno == ENOTDIR || errno == ENXIO ? SmallFile::Status::NotRegular
                                                                             : SmallFile::Status::Unreadable;
        return file;
    }
    return readSmallFile(fd.get(), maxBytes);
}

}  // namespace rq
