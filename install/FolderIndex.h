#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rq {

// What the removal planning reads of one entry's Info.plist.
struct EntryFacts {
    std::optional<std::string> name;        // CFBundleName
    std::optional<std::string> identifier;  // CFBundleIdentifier
    std::vector<std::uint32_t> manufacturers;  // the manufacturer codes of its AudioComponents
};

// Finds bundles of one folder by CFBundleName, listing the folder once and reading each entry's
// Info.plist at most once, however many names are asked for. Answers are those of a fresh search
// in listing order: the first entry carrying the name.
class FolderIndex {
public:
    explicit FolderIndex(std::filesystem::path folder);

    std::optional<std::filesystem::path> find(const std::string& name);
    // Every entry carrying name, in listing order (the whole folder is read).
    std::vector<std::size_t> allWith(const std::string& name);
    // The first entry carrying name, or none.
    std::optional<std::size_t> firstWith(const std::string& name);
    // Reads every entry not read yet.
    void readAll();

    std::size_t size() const { return entries_.size(); }
    const std::filesystem::path& entry(std::size_t at) const { return entries_[at]; }
    // Facts of an entry that has been read.
    const EntryFacts& facts(std::size_t at) const { return facts_[at]; }

    std::size_t plistReads() const { return reads_; }

private:
    void list();
    void readNext();

    std::filesystem::path folder_;
    bool listed_ = false;
    std::vector<std::filesystem::path> entries_;
    std::vector<EntryFacts> facts_;  // for the entries before next_
    std::size_t next_ = 0;
    std::unordered_map<std::string, std::vector<std::size_t>> byName_;
    std::size_t reads_ = 0;
};

// The first entry of folder, in listing order, whose CFBundleName equals name exactly.
std::optional<std::filesystem::path> searchFolder(const std::filesystem::path& folder, const std::string& name);

}  // namespace rq
