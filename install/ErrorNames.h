#pragma once

#include <string>
#include <string_view>

namespace rq {

// The system's error numbers by their names ("EPERM"), the same in every language: what the
// removal engine reports, and what the window turns back into words.
std::string errorName(int error);
// The number of a name errorName gives; 0 for a name it does not know.
int errorNumber(std::string_view name);
// The system's words for an error, as strerror gives them, without the buffer it shares between threads.
std::string errorDescription(int error);

}  // namespace rq
