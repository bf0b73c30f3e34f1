#pragma once

#include "NoCopy.h"

#include "app/demo/BundleWriter.h"
#include "install/PluginFolders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rq::test {

// A temporary folder, removed with everything below it when the object goes.
class TempTree : NoCopy {  // NOLINT(cppcoreguidelines-special-member-functions): NoCopy deletes the copy
public:
    TempTree();
    // Below base instead of the system's temporary folder (say, a tmpfs such as /dev/shm).
    explicit TempTree(const std::filesystem::path& base);
    ~TempTree();

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }

    // The three plug-in folders below the root, made on disk.
    PluginFolders makeFolders() const;

private:
    std::filesystem::path root_;
};

// Writes bytes to a file, making its folder.
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// Every path below root with a digest of each file's bytes and each link's target: equal listings
// mean nothing below root changed.
std::vector<std::string> treeListing(const std::filesystem::path& root);

// The same with every entry's mode, owner, group, modification time and extended attributes: equal
// digests mean everything below root is as it was (but the times of last change and last access, which
// reading it, and any move, set). Entries below a path of skip (relative to root) are left out.
std::vector<std::string> treeDigest(const std::filesystem::path& root, const std::vector<std::string>& skip = {});

// A digest as treeDigest makes it, but for the modification times of the folders named (relative to its
// root): a folder's own time changes as entries leave it and come back.
std::vector<std::string> withoutTimesOf(std::vector<std::string> digest, const std::vector<std::string>& folders);

// The names of a folder's entries in the order the file system lists them (hidden ones too).
std::vector<std::string> rawListing(const std::filesystem::path& folder);

}  // namespace rq::test
