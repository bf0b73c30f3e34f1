#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rq {

// Which paths below the plug-in folders a distribution package owns, from dpkg's database.
class PackageOwners {
public:
    // Reads adminDir/info/*.list (dpkg's default adminDir is /var/lib/dpkg), keeping only the paths that
    // lie below one of folders (real, absolute folder paths), so memory stays small whatever the
    // database holds. Each list is read once, a block at a time, and only its lines below a folder are
    // kept. adminDir/diversions is honoured: a path another package diverted away is owned by the
    // package that diverted it (by nobody for a local diversion), and the place it was diverted to by
    // the packages that list it. A missing or unreadable database gives no owners, and known() says
    // so; it says so too when one of the lists could not be read, whose owners are then missing.
    static PackageOwners read(const std::filesystem::path& adminDir, const std::vector<std::filesystem::path>& folders);

    // The package that lists path exactly (its name without ":architecture"), if any; where several
    // do, the first by name.
    std::optional<std::string> ownerOf(const std::string& path) const;
    bool known() const { return known_; }  // the database could be read

private:
    std::unordered_map<std::string, std::vector<std::string>> owners_;  // path -> packages, by name
    bool known_ = false;
};

}  // namespace rq
