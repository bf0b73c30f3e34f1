// The Info.plist reader on any bytes: XML or binary, up to several MiB.

#include "install/InfoPlist.h"

#include <cstddef>
#include <cstdint>
#include <plist/plist.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto dict = rq::PlistDict::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (dict) {
        (void)dict->text("CFBundleName");
        (void)dict->text("CFBundleVersion");
        if (const plist_t list = static_cast<plist_t>(dict->node("AudioComponents")))
            (void)plist_get_node_type(list);
    }
    return 0;
}
