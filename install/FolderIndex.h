#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rq {

// What the removal planning reads of one entry's Info.plist.
struct EntryFacts {
    std::optional<std::string> name;           // CFBundleName
    std::optional<std::string> identifier;     // CFBundleIdentifier
    std::vector<std::uint32_t> manufacturers;  // the manufacturer codes of its AudioComponents
    bool manufacturersPending = false;         // it has AudioComponents not parsed yet (see FolderIndex::facts)
};

// The facts of one Info.plist's bytes, reading only the keys needed where that gives the library's
// answer. The AudioComponents are parsed only where the whole list is parsed anyway; otherwise
// they are left pending. Nothing, when the bytes are no list with a dictionary at its root.
EntryFacts entryFacts(std::string_view data);
// The same, the AudioComponents always parsed.
EntryFacts entryFactsWithComponents(std::string_view data);

// Finds bundles of one folder by CFBundleName, listing the folder once and reading each entry's
// Info.plist at most once, however many names are asked for, on several threads in listing order.
// Answers are those of a fresh search in listing order: the first entry carrying the name.
class FolderIndex {
public:
    explicit FolderIndex(std::filesystem::path folder);
    // A folder whose entries (names in listing order, with their facts) are known already.
    FolderIndex(std::filesystem::path folder, std::vector<std::pair<std::string, EntryFacts>> entries);

    // Reads on until each of names has met its first entry, or the folder has been read.
    void readFor(const std::vector<std::string>& names);
    // Reads every entry not read yet.
    void readAll();

    std::optional<std::filesystem::path> find(const std::string& name);
    // Every entry carrying name, in listing order (the whole folder is read).
    std::vector<std::size_t> allWith(const std::string& name);
    // The first entry carrying name, or none.
    std::optional<std::size_t> firstWith(const std::string& name);

    std::size_t size();
    std::filesystem::path entry(std::size_t at) const { return folder_ / names_[at]; }
    // Facts of an entry that has been read (its manufacturer codes may still be pending).
    const EntryFacts& facts(std::size_t at) const { return facts_[at]; }
    // Its manufacturer codes, parsed when first asked for.
    const std::vector<std::uint32_t>& manufacturers(std::size_t at);

    std::size_t plistReads() const { return reads_; }

private:
    void list();
    // Reads on in listing order until done() holds (asked between entries) or the folder is read.
    template <class Done>
    void readOn(Done& done);

    std::filesystem::path folder_;
    bool listed_ = false;
    std::vector<std::string> names_;
    std::vector<EntryFacts> facts_;  // for the first entries, as far as they have been read
    std::unordered_map<std::string, std::vector<std::size_t>> byName_;
    std::size_t reads_ = 0;
};

// The first entry of folder, in listing order, whose CFBundleName equals name exactly.
std::optional<std::filesystem::path> searchFolder(const std::filesystem::path& folder, const std::string& name);

}  // namespace rq
