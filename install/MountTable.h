#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rq {

// The mount points this process sees, as the kernel lists them in /proc/self/mountinfo.
class MountTable {
public:
    // None when the kernel's table cannot be read (no /proc).
    static std::optional<MountTable> read();
    explicit MountTable(std::vector<std::string> mountPoints) : points_(std::move(mountPoints)) {}

    // The names of folder's entries at or below which another file system is mounted; folder is a
    // real path (no links, no dots).
    std::set<std::string> entriesWithMounts(const std::string& folder) const;

private:
    std::vector<std::string> points_;
};

}  // namespace rq
