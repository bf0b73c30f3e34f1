// A whole bundle entry: the input becomes Contents/Info.plist of a bundle in each plug-in folder,
// which is then scanned, searched for, planned for removal and read as a component registry.

#include "install/BundleWriter.h"
#include "install/ComponentRegistry.h"
#include "install/FolderIndex.h"
#include "install/InfoPlist.h"
#include "install/RemovalPlan.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const rq::PluginFolders& folders()
{
    static const rq::PluginFolders f = [] {
        std::string pattern = "/tmp/rq-fuzz-bundle.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        rq::PluginFolders made = rq::PluginFolders::under(pattern);
        for (const auto& folder : {made.vst, made.aax, made.components})
            rq::writeBundle(folder / "Neighbour.bundle", "Neighbour", "1.0");
        return made;
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const rq::PluginFolders& f = folders();
    for (const auto& folder : {f.vst, f.aax, f.components}) {
        const auto plist = folder / "Fuzzed.bundle" / "Contents" / "Info.plist";
        std::filesystem::create_directories(plist.parent_path());
        std::ofstream(plist, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto info = rq::readBundleInfo(f.vst / "Fuzzed.bundle");
    std::vector<std::string> names{"Neighbour"};
    if (info && info->name)
        names.push_back(*info->name);
    const rq::RemovalPlan plan = rq::planRemoval(names, f);
    for (const std::string& p : plan.paths) {
        const std::filesystem::path path(p);
        const auto parent = path.parent_path();
        if (parent != f.vst && parent != f.aax && parent != f.components)
            std::abort();  // planning must never leave the folders
    }
    const auto registry = rq::AudioComponentRegistry::fromFolder(f.components);
    rq::ScanByManufacturer("Qrvn", registry);
    return 0;
}
