#pragma once

#include <string>
#include <string_view>

namespace rq {

// The system's error numbers by their names ("EPERM"), the same in every language: what the
// removal engine reports, and what the window turns back into words.
std::string errorName(int error);
// The number of a name errorName gives; 0 for a name it does not know.
int errorNumber(std::string_view name);

}  // namespace rq
