#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rq {

// The mount points this process sees, as libmount reads them from the kernel's table
// (/proc/self/mountinfo), with the table's escapes (a space is \040) undone.
class MountTable {
public:
    // None, with the system's error in error, when the table cannot be read.
    static std::optional<MountTable> read(int& error);
    // The same from a table in a file of that format.
    static std::optional<MountTable> readFile(const std::string& file, int& error);
    explicit MountTable(std::vector<std::string> mountPoints) : points_(std::move(mountPoints)) {}

    const std::vector<std::string>& mountPoints() const { return points_; }
    // The names of folder's entries at or below which another file system is mounted; folder is a
    // real path (no links, no dots).
    std::set<std::string> entriesWithMounts(const std::string& folder) const;

private:
    std::vector<std::string> points_;
};

}  // namespace rq
