// The Info.plist reader on any bytes, XML or binary: the quick reading of a few keys must agree
// with the library's full parse wherever it answers, in values and in nodes counted.

#include "install/ComponentRegistry.h"
#include "install/FolderIndex.h"
#include "install/InfoPlist.h"
#include "install/PlistTexts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rq::ReadCost cost;
    const auto dict = rq::PlistDict::parse(bytes, &cost);
    if (dict)
        (void)rq::componentsOf(*dict);
    const auto quick = rq::readTopLevelTexts(bytes, {"CFBundleName", "CFBundleVersion", "AudioComponents"});
    if (quick) {
        if (!dict || quick->nodes != cost.nodes)
            std::abort();  // a quick answer where the library has none, or another count
        const char* keys[] = {"CFBundleName", "CFBundleVersion", "AudioComponents"};
        for (std::size_t k = 0; k < 3; ++k) {
            const void* node = dict->node(keys[k]);
            if (quick->values[k].present != (node != nullptr) || quick->values[k].text != rq::plistText(node))
                std::abort();  // another value than the library's
        }
        // Where the quick reading answers, the scan takes its answer (else it is the parse above).
        const auto info = rq::bundleInfoFrom(bytes);
        if (!info || info->name != quick->values[0].text || info->version != quick->values[1].text)
            std::abort();
    }
    return 0;
}
