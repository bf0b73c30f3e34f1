/*
 * Makes, recognises and finishes the hidden folders through which a removal takes bundles, and
 * moves entries between folders without replacing what is there. A StagingFolder is created on
 * demand through ensure(), under a random name, and its descriptor and name are then kept for the
 * later calls. Folders left by an earlier run are found by listing a plug-in folder for the
 * staging prefix; stagingLeftIn() opens those that pass ownedHere(), while the count for waiting
 * bundles only lists them. The moves try the kernel's no-replace rename first and fall back to
 * taking the target name beforehand.
 */
#include "StagingFolders.h"

#include "FolderKinds.h"
#include "FolderNames.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rq {
namespace {

// A folder of a hundred thousand bundles is listed here at every start: only the few names with the
// staging prefix need more than their name.
bool isStagingFolder(int folder, const dirent* e)
{
    if (!isStagingName(e->d_name))
        return false;
    if (e->d_type == DT_DIR)
        return true;
    // Some file systems report no entry type, and only those cost a status call. It does not
    // follow links, so a link to a folder is not counted as one.
    if (e->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool isStagingName(std::string_view name) { return name.starts_with(kStagingPrefix); }

bool isStuckName(std::string_view name) { return name.starts_with(kStuckPrefix); }

bool isRemovalsOwnName(std::string_view name)
{
    // The shared beginning covers both the staging and the stuck prefix, so a new prefix must
    // begin the same way to be recognised here.
    return name.starts_with(".removeProduct-") || name == ".remove-quorvane.lock";
}

bool ownedHere(int fd, const struct stat& folder)
{
    struct stat st {};
    // The same device matters because a rename cannot cross file systems.
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == folder.st_dev && st.st_uid == ::geteuid();
}

bool StagingFolder::ensure(int folder, const struct stat& st)
{
    // Callers on several threads wait here: the first makes the folder, and the others then find
    // either its descriptor or the remembered error.
    const std::lock_guard<std::mutex> hold(mutex_);
    if (fd_.valid())
        return true;
    if (error_)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = randomName(kStagingPrefix);
        if (::mkdirat(folder, name.c_str(), 0755) != 0) {
            // Only a taken name is worth another draw; any other error would come again and is
            // remembered at once.
            if (errno == EEXIST)
                continue;
            error_ = errno;
            return false;
        }
        // O_PATH gives a handle for calls relative to the folder, not for listing it. O_NOFOLLOW
        // refuses a link put in the name's place since mkdirat, and ownedHere() then checks what
        // was opened.
        UniqueFd fd(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid() || !ownedHere(fd.get(), st)) {
            error_ = fd.valid() ? EPERM : errno;
            return false;
        }
        fd_ = std::move(fd);
        name_ = name;
        return true;
    }
    error_ = EEXIST;
    return false;
}

void StagingFolder::removeIfEmpty(int folder) const
{
    // AT_REMOVEDIR fails on a folder that still holds something, so its contents stay for a later
    // removal to find.
    if (fd_.valid())
        ::unlinkat(folder, name_.c_str(), AT_REMOVEDIR);
}

std::vector<LeftStaging> stagingLeftIn(int folder, const struct stat& st)
{
    std::vector<LeftStaging> left;
    FolderNames entries(folder, ".", 0);
    while (const dirent* e = entries.next()) {
        if (!isStagingFolder(entries.fd(), e))
            continue;
        UniqueFd staging(::openat(folder, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (staging.valid() && ownedHere(staging.get(), st))
            left.push_back({e->d_name, std::move(staging)});
    }
    return left;
}

std::string randomName(const char* prefix)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8] = {};
    // Without system randomness the name comes from the process id, the time and a counter. The
    // counter enters from bit 40 up, which reaches the last three bytes, so calls within one
    // second still get different seeds.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned long> counter{0};
        const unsigned long seed = static_cast<unsigned long>(::getpid()) * 1000003UL ^
                                   static_cast<unsigned long>(::time(nullptr)) ^ (counter++ << 40);
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 7));
    }
    std::string s = prefix;
    // The terminating NUL is left out of the 62 letters: byte 200 gives 200 % 62 = 14, the letter
    // O.
    for (const unsigned char b : bytes)
        s.push_back(kLetters[b % (sizeof kLetters - 1)]);
    return s;
}

int moveWithoutReplacing(int fromFolder, const std::string& name, int toFolder)
{
    return moveWithoutReplacing(fromFolder, name, toFolder, name);
}

int moveWithoutReplacing(int fromFolder, const std::string& name, int toFolder, const std::string& newName)
{
    if (::renameat2(fromFolder, name.c_str(), toFolder, newName.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL is how a file system without RENAME_NOREPLACE answers; every other error, EEXIST
    // included, goes back unchanged.
    return errno == EINVAL ? moveByTakingTheName(fromFolder, name, toFolder, newName) : errno;
}

int moveByTakingTheName(int fromFolder, const std::string& name, int toFolder)
{
    return moveByTakingTheName(fromFolder, name, toFolder, name);
}

int moveByTakingTheName(int fromFolder, const std::string& name, int toFolder, const std::string& newName)
{
    struct stat st {};
    if (::fstatat(fromFolder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    // Folders cannot be hard-linked, so files and folders take the name in different ways.
    if (!S_ISDIR(st.st_mode)) {
        // A second name for the file, which fails where the name is taken; then the first goes.
        if (::linkat(fromFolder, name.c_str(), toFolder, newName.c_str(), 0) != 0)
            return errno;
        return ::unlinkat(fromFolder, name.c_str(), 0) == 0 ? 0 : errno;
    }
    // An empty folder of the name, made here and so taken; renaming a folder replaces only an
    // empty one, and something put into it meanwhile makes the rename fail.
    if (::mkdirat(toFolder, newName.c_str(), 0700) != 0)
        return errno;
    if (::renameat(fromFolder, name.c_str(), toFolder, newName.c_str()) == 0)
        return 0;
    // The error is saved before the cleanup can overwrite errno. A filled placeholder is reported
    // as a taken name, and the cleanup leaves it, as it removes only an empty folder.
    const int error = errno == ENOTEMPTY ? EEXIST : errno;
    ::unlinkat(toFolder, newName.c_str(), AT_REMOVEDIR);
    return error;
}

std::size_t bundlesLeftByInterruptedRemovals(const PluginFolders& folders)
{
    std::size_t waiting = 0;
    std::vector<std::filesystem::path> all;
    for (const EngineFolder& f : engineFoldersOf(folders))
        all.emplace_back(f.path);
    for (const PluginLocation& location : folders.locations)
        if (location.scope == Scope::User)
            for (const EngineFolder& f : engineFoldersOf(location))
                all.emplace_back(f.path);
    for (const auto& folder : all) {
        FolderNames entries(AT_FDCWD, folder.c_str(), 0);
        while (const dirent* e = entries.next()) {
            if (!isStagingFolder(entries.fd(), e))
                continue;
            // Each entry listed in a staging folder counts as one bundle: two folders with 3 and 1
            // entries give 4.
            FolderNames staged(entries.fd(), e->d_name, O_NOFOLLOW);
            while (staged.next())
                ++waiting;
        }
    }
    return waiting;
}

}  // namespace rq
