#include "PlistTexts.h"

#include "InfoPlist.h"

#include <atomic>

namespace rq {
namespace {

std::atomic<bool> quickReadersOn{true};

}  // namespace

void useQuickReaders(bool on) { quickReadersOn.store(on, std::memory_order_relaxed); }

namespace detail {

int indexOfKey(std::initializer_list<std::string_view> keys, std::string_view key)
{
    int at = 0;
    for (const std::string_view k : keys) {
        if (k == key)
            return at;
        ++at;
    }
    return -1;
}

}  // namespace detail

std::optional<TopLevelTexts> readTopLevelTexts(std::string_view data, std::initializer_list<std::string_view> keys)
{
    if (!quickReadersOn.load(std::memory_order_relaxed) || data.empty() || data.size() > kMaxPlistBytes)
        return std::nullopt;
    // The library takes the binary form by these eight bytes alone, and everything else for XML.
    if (data.substr(0, 8) == "bplist00")
        return detail::binaryTopLevelTexts(data, keys);
    return detail::xmlTopLevelTexts(data, keys);
}

}  // namespace rq
