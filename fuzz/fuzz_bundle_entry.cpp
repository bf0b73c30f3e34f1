// A whole bundle entry, in memory: the input is the Info.plist of a bundle in each plug-in folder,
// beside a neighbour of the maker's own, and is scanned, planned for removal (which must never
// plan a path outside the folders) and read as a component registry. The list is parsed once.

#include "install/ComponentRegistry.h"
#include "install/FolderIndex.h"
#include "install/InfoPlist.h"
#include "install/PlistTexts.h"
#include "install/RemovalPlan.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const rq::PluginFolders kFolders = rq::PluginFolders::under("/nonexistent-fuzz-root");

rq::EntryFacts neighbour()
{
    rq::EntryFacts f;
    f.name = "Neighbour";
    f.identifier = "com.quorvane.neighbour";
    f.manufacturers = {0x5172766E};  // 'Qrvn'
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto dict = rq::PlistDict::parse(bytes);
    rq::EntryFacts fuzzed;
    std::vector<rq::RegisteredComponent> components;
    if (dict) {
        fuzzed.name = dict->text("CFBundleName");
        fuzzed.identifier = dict->text("CFBundleIdentifier");
        components = rq::componentsOf(*dict);
        for (const rq::RegisteredComponent& c : components)
            fuzzed.manufacturers.push_back(c.description.componentManufacturer);
    }
    // The scan's quick reading must give what the parse gave.
    if (const auto quick = rq::readTopLevelTexts(bytes, {"CFBundleName", "CFBundleIdentifier"}))
        if (!dict || quick->values[0].text != fuzzed.name || quick->values[1].text != fuzzed.identifier)
            std::abort();

    const auto folder = [&](const std::filesystem::path& path) {
        return rq::FolderIndex(path, {{"Neighbour.bundle", neighbour()}, {"Fuzzed.bundle", fuzzed}});
    };
    rq::FolderIndex vst = folder(kFolders.vst), aax = folder(kFolders.aax), au = folder(kFolders.components);
    rq::PlanSources sources;
    sources.folders = {&vst, &aax, &au};
    std::vector<std::string> names{"Neighbour"};
    std::vector<std::optional<rq::ListedEntry>> listed(1);
    if (fuzzed.name) {
        names.push_back(*fuzzed.name);
        listed.push_back(rq::ListedEntry{kFolders.vst / "Fuzzed.bundle", fuzzed});
    }
    const rq::RemovalPlan plan = rq::planRemoval(names, listed, sources);
    for (const std::string& p : plan.paths) {
        const auto parent = std::filesystem::path(p).parent_path();
        if (parent != kFolders.vst && parent != kFolders.aax && parent != kFolders.components)
            std::abort();  // planning must never leave the folders
    }
    rq::ScanByManufacturer("Qrvn", rq::AudioComponentRegistry::fromComponents(std::move(components)));
    return 0;
}
