#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rq {

// Everything fd gives until its end; none on a read error.
std::optional<std::string> readToEnd(int fd);

// The pieces of text between separators; a last piece without a separator after it counts too.
std::vector<std::string> piecesOf(const std::string& text, char separator);

}  // namespace rq
