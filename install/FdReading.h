#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// Everything fd gives until its end. None on a read error, with errno set, and when fd gives more
// than limit bytes, with errno EFBIG.
std::optional<std::string> readToEnd(int fd, std::size_t limit = SIZE_MAX);

// The pieces of text between separators; a last piece without a separator after it counts too.
std::vector<std::string> piecesOf(const std::string& text, char separator);

}  // namespace rq
