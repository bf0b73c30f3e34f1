// The LV2 bundle reader on any bytes, split into the bundle's files at each "#next-file" line: the
// first is manifest.ttl, the others the names the seeds' seeAlso point to. Every input must end, and
// the answer must hold each plug-in once, in URI order, and each name once.

#include "install/Lv2Bundle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const char* const kNames[] = {"manifest.ttl", "plugin.ttl", "sub/presets.ttl", "other.ttl", "sub/deeper/more.ttl"};

bool unique(const std::vector<std::string>& names)
{
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> files;
    std::size_t at = 0;
    for (const char* name : kNames) {
        const std::size_t next = bytes.find("\n#next-file\n", at);
        files[name] =
            std::string(bytes.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos)
            break;
        at = next + 12;
    }
    const auto bundle = rq::parseLv2Bundle(files);
    if (!bundle)
        std::abort();  // there is always a manifest
    for (std::size_t i = 0; i < bundle->plugins.size(); ++i) {
        const auto& p = bundle->plugins[i];
        if (i > 0 && !(bundle->plugins[i - 1].uri < p.uri))
            std::abort();
        if (!unique(p.maintainerNames) || !unique(p.projectNames))
            std::abort();
        if ((p.minorVersion && *p.minorVersion < 0) || (p.microVersion && *p.microVersion < 0))
            std::abort();
    }
    return 0;
}
