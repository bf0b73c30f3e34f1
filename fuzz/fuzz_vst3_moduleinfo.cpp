// The moduleinfo.json reader on any bytes: it must end on every input without deep recursion, and an
// answer must not change when the same text ends in more white space or starts with a byte-order mark.

#include "install/Vst3ModuleInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool same(const rq::Vst3ModuleInfo& a, const rq::Vst3ModuleInfo& b)
{
    return a.name == b.name && a.version == b.version && a.vendor == b.vendor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto info = rq::parseVst3ModuleInfo(text);
    if (!info || size + 3 > rq::kMaxModuleInfoBytes || text.starts_with("\xEF\xBB\xBF"))
        return 0;
    const auto spaced = rq::parseVst3ModuleInfo(text + "\n \t");
    const auto marked = rq::parseVst3ModuleInfo("\xEF\xBB\xBF" + text);
    if (!spaced || !same(*info, *spaced) || !marked || !same(*info, *marked))
        std::abort();  // the same document read another way
    return 0;
}
