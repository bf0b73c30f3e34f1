#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// The bytes a set of bundles takes on disk, counted as `du -B1 -s -x` counts them together: every
// entry's allocated blocks, links never followed, no other file system entered, a file with several
// hard links counted once. None when any folder below them cannot be read: a size is never guessed.
// A path that does not exist counts nothing.
std::optional<std::uint64_t> diskUsage(const std::vector<std::string>& paths);

// The same walk, each path's share apart: a file that several of the paths hold counts in the first,
// so that the shares add up to what diskUsage says of them all. stop (when given) ends the walk early,
// leaving the rest none.
std::vector<std::optional<std::uint64_t>> diskUsageEach(const std::vector<std::string>& paths,
                                                        const std::atomic<bool>* stop = nullptr);

}  // namespace rq
