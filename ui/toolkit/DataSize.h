#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rq {

// A size on disk as people read it, in the user's locale ("12.3 MB"); none: "size unknown".
QString dataSizeText(std::optional<std::uint64_t> bytes);

}  // namespace rq
