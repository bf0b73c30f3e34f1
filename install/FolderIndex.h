#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rq {

// Finds bundles of one folder by CFBundleName, listing the folder once and reading each entry's
// Info.plist at most once, however many names are asked for. Answers are those of a fresh search
// in listing order: the first entry carrying the name.
class FolderIndex {
public:
    explicit FolderIndex(std::filesystem::path folder);

    std::optional<std::filesystem::path> find(const std::string& name);

    std::size_t plistReads() const { return reads_; }

private:
    std::filesystem::path folder_;
    bool listed_ = false;
    std::vector<std::filesystem::path> entries_;
    std::size_t next_ = 0;  // entries before this one have been read into firstByName_
    std::unordered_map<std::string, std::size_t> firstByName_;
    std::size_t reads_ = 0;
};

// The first entry of folder, in listing order, whose CFBundleName equals name exactly.
std::optional<std::filesystem::path> searchFolder(const std::filesystem::path& folder, const std::string& name);

}  // namespace rq
