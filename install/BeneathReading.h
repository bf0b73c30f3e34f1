#pragma once

#include "UniqueFd.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rq {

// Opens the relative path below the open folder dirFd one name at a time, each name opened without
// following a link, every name but the last a folder. A path with "." or ".." in it, an empty one,
// an absolute one and one that ends in "/" open nothing. flags are the last name's open flags (O_NOFOLLOW and O_CLOEXEC
// are added). The descriptor is invalid when any step fails; errno tells why.
UniqueFd openBeneath(int dirFd, std::string_view relative, int flags);
// The same a name at a time: what openBeneath does where the system cannot open the whole way in
// one call without links.
UniqueFd openBeneathOneByOne(int dirFd, std::string_view relative, int flags);

// A small regular file read below a folder.
struct SmallFile {
    enum class Status { Read, Missing, TooLarge, NotRegular, Unreadable };
    Status status = Status::Missing;
    std::string bytes;  // when Read
};

// Reads the regular file at relative below dirFd (as openBeneath opens it), at most maxBytes: one
// byte more is read to tell a larger file, which is TooLarge. A link anywhere on the way, a FIFO
// (never waited on), a device or a folder is NotRegular or Missing, never read.
SmallFile readSmallFileBeneath(int dirFd, std::string_view relative, std::size_t maxBytes);

// The same for a file already open.
SmallFile readSmallFile(int fd, std::size_t maxBytes);

}  // namespace rq
