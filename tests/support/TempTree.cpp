/*
 * Makes throwaway folder trees for tests and describes a tree as sorted lines of text, so that its
 * states before and after an action can be compared as plain lists. treeListing covers paths, link
 * targets and contents; treeDigest adds mode, owner, modification time and extended attributes,
 * and withoutTimesOf then takes out the times of folders that are expected to change.
 */
#include "TempTree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace rq::test {

TempTree::TempTree() : TempTree(std::filesystem::temp_directory_path()) {}

TempTree::TempTree(const std::filesystem::path& base)
{
    // mkdtemp replaces the six X's in place, so pattern holds the real folder's path afterwards.
    std::string pattern = (base / "rq-test.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

TempTree::~TempTree()
{
    // Failures go into ec, since an exception leaving a destructor ends the program.
    std::error_code ec;
    // Entries a test made unreadable must be opened again before they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        // Changing permissions follows links, so links are left out: the mode of a target outside
        // the tree could change. A folder gets its rights before the iterator steps into it, which
        // is what lets the walk go on inside.
        if (!it->is_symlink(ec))
            std::filesystem::permissions(
                it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
}

PluginFolders TempTree::makeFolders() const
{
    PluginFolders folders = PluginFolders::under(root_);
    for (const auto& f : {folders.vst, folders.aax, folders.components})
        std::filesystem::create_directories(f);
    return folders;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    // Opening a stream creates a file but no folders, so the parents come first. A file already
    // there is emptied.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> treeListing(const std::filesystem::path& root)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const auto& p = it->path();
        std::string line = std::filesystem::relative(p, root).string();
        // Links are tested first, because the other two tests follow a link and would describe its
        // target.
        if (it->is_symlink(ec)) {
            line += " -> " + std::filesystem::read_symlink(p, ec).string();
        } else if (it->is_regular_file(ec)) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            // std::hash promises equal results only within one run of a program, so these lines
            // are for comparing there, not for storing.
            line += " #" + std::to_string(std::hash<std::string>{}(bytes.str()));
        } else if (it->is_directory(ec)) {
            line += "/";
        }
        lines.push_back(line);
    }
    // Directory iteration has no fixed order; sorting makes equal trees give equal lists.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> treeDigest(const std::filesystem::path& root, const std::vector<std::string>& skip)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = std::filesystem::relative(it->path(), root).string();
        bool skipped = false;
        // The added slash keeps neighbours apart: skipping "a" drops "a" and "a/b" but not "ab".
        for (const std::string& s : skip)
            skipped = skipped || path == s || path.rfind(s + "/", 0) == 0;
        if (skipped) {
            // Keeps the walk out of a skipped folder, whose contents would be dropped one by one
            // anyway.
            if (it->is_directory(ec) && !it->is_symlink(ec))
                it.disable_recursion_pending();
            continue;
        }
        const std::filesystem::path& full = it->path();
        std::string line = path;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            line += " -> " + std::filesystem::read_symlink(full, ec).string();
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(full, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            line += " #" + std::to_string(std::hash<std::string>{}(bytes.str()));
        }
        // The mode includes the file type and is in decimal: a regular file with 0644 shows 33188.
        // Nanoseconds aren't padded, so 5 s and 7 ns read 5.7.
        line += " mode=" + std::to_string(st.st_mode) + " uid=" + std::to_string(st.st_uid) +
                " gid=" + std::to_string(st.st_gid) + " mtime=" + std::to_string(st.st_mtim.tv_sec) + "." +
                std::to_string(st.st_mtim.tv_nsec);
        char names[4096];
        const ssize_t n = ::llistxattr(full.c_str(), names, sizeof names);
        // The names lie one after another, each ended by a null: after "user.a" at 0 the next
        // starts at 7. An empty list or a failed call skips the loop.
        for (ssize_t at = 0; n > 0 && at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
            char value[4096];
            const ssize_t v = ::lgetxattr(full.c_str(), names + at, value, sizeof value);
            // The length is passed because a value may hold null bytes.
            line += std::string(" xattr:") + (names + at) + "=" +
                    std::string(value, v > 0 ? static_cast<std::size_t>(v) : 0);
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> withoutTimesOf(std::vector<std::string> digest, const std::vector<std::string>& folders)
{
    for (std::string& line : digest) {
        for (const std::string& folder : folders) {
            // The text after the name makes the match exact: "a" fits neither "a/b" nor a file,
            // whose line has its hash there.
            if (line.rfind(folder + " mode=", 0) != 0)
                continue;
            const std::size_t at = line.find(" mtime=");
            // Without a later space the count runs past the end, and erase stops at the line's
            // end.
            if (at != std::string::npos)
                line.erase(at, line.find(' ', at + 1) - at);
        }
    }
    return digest;
}

std::vector<std::string> rawListing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // Top level only, in the order the system gives, unsorted; a folder that can't be opened
    // throws.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

}  // namespace rq::test
