#pragma once

#include "FolderKinds.h"
#include "RemovalReport.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rq {

// The one place that says which entries of the removal engine's folders may go, by each folder's
// kind. Every entry of an own folder is the maker's. An entry of a components folder is the
// maker's only when one of the own folders holds a bundle of its CFBundleName (its product; the
// first own folder first) and the maker rule (MakerCheck) does not find it positively another
// maker's: the engine keeps another maker's component whatever its caller says. An entry of a shared
// Linux folder is the maker's only when its own files name the maker. Whatever its folder, an entry
// that a distribution package installed stays: its package removes it.
class EntryRules {
public:
    // Each folder's kind and its real path; the package database (dpkg's admin folder; empty: none).
    explicit EntryRules(std::vector<EngineFolder> folders, std::filesystem::path packageDatabase = {});

    // Decides for the entries (folder index, entry name) before any of them is touched: a
    // component's product may be among them.
    void decide(const std::vector<std::pair<std::size_t, std::string>>& entries);
    // Why the entry may not go, or none when it may. An entry of a components folder that was not
    // decided for may not go.
    std::optional<Cause> refusal(std::size_t folder, const std::string& name) const;

private:
    std::vector<EngineFolder> folders_;
    std::filesystem::path packageDatabase_;
    std::map<std::pair<std::size_t, std::string>, Cause> packaged_;
    std::map<std::pair<std::size_t, std::string>, std::optional<Cause>> decided_;
};

}  // namespace rq
