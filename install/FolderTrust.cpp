#include "FolderTrust.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

namespace rq {
namespace {

constexpr int kMaxLinks = 40;

std::deque<std::string> componentsOf(const std::string& path)
{
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = path.find('/', at);
        const std::string part = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return parts;
}

bool writableByOthers(mode_t mode) { return (mode & (S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

FolderTrust checkFolderTrust(const std::filesystem::path& folder, uid_t owner)
{
    FolderTrust t;
    const auto ownerOk = [owner](uid_t uid) { return uid == 0 || uid == owner; };
    if (!folder.is_absolute()) {
        t.why = folder.string() + " is not an absolute path";
        return t;
    }
    struct stat st {};
    if (::lstat("/", &st) != 0 || !ownerOk(st.st_uid)) {
        t.why = "/ belongs to another user";
        return t;
    }
    std::string real = "/";
    mode_t parentMode = st.st_mode;
    std::deque<std::string> todo = componentsOf(folder.string());
    int links = 0;
    while (!todo.empty()) {
        const std::string part = todo.front();
        todo.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            real = std::filesystem::path(real).parent_path().string();
            if (::lstat(real.c_str(), &st) != 0) {
                t.why = real + " cannot be read";
                return t;
            }
            parentMode = st.st_mode;
            continue;
        }
        const std::string next = (real == "/" ? "" : real) + "/" + part;
        if (::lstat(next.c_str(), &st) != 0) {
            t.missing = true;
            t.why = next + " does not exist";
            return t;
        }
        if (writableByOthers(parentMode) && (!(parentMode & S_ISVTX) || !ownerOk(st.st_uid))) {
            t.why = "other users can change " + real;
            return t;
        }
        if (!ownerOk(st.st_uid)) {
            t.why = next + " belongs to user " + std::to_string(st.st_uid);
            return t;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) {
                t.why = "too many links on the way to " + folder.string();
                return t;
            }
            std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
            const ssize_t n = ::readlink(next.c_str(), target.data(), target.size() - 1);
            if (n < 0) {
                t.why = next + " cannot be read";
                return t;
            }
            const std::string to(target.data(), static_cast<std::size_t>(n));
            std::deque<std::string> parts = componentsOf(to);
            todo.insert(todo.begin(), parts.begin(), parts.end());
            if (!to.empty() && to.front() == '/') {
                real = "/";
                if (::lstat("/", &st) != 0)
                    return t;
                parentMode = st.st_mode;
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            t.why = next + " is not a folder";
            return t;
        }
        real = next;
        parentMode = st.st_mode;
    }
    if (writableByOthers(parentMode)) {
        t.why = "other users can change " + real;
        return t;
    }
    t.trusted = true;
    t.real = real;
    return t;
}

}  // namespace rq
