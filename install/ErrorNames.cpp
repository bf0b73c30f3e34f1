/*
 * Translates error numbers through glibc's lookups, falling back to the number itself where they
 * have no text, and finds a number by trying the names in turn.
 */
#include "ErrorNames.h"

#include <cstring>

namespace rq {
namespace {

// Past the highest number Linux gives an error.
constexpr int kErrorNumbers = 256;

}  // namespace

std::string errorName(int error)
{
    const char* name = error > 0 && error < kErrorNumbers ? ::strerrorname_np(error) : nullptr;
    // 9999 becomes "E9999", which errorNumber does not turn back: it gives 0.
    return name ? std::string(name) : "E" + std::to_string(error);
}

std::string errorDescription(int error)
{
    const char* description = ::strerrordesc_np(error);
    return description ? std::string(description) : "Unknown error " + std::to_string(error);
}

int errorNumber(std::string_view name)
{
    for (int error = 1; error < kErrorNumbers; ++error)
        if (const char* known = ::strerrorname_np(error); known && name == known)
            return error;
    return 0;
}

}  // namespace rq
