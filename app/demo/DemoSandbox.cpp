#include "app/demo/DemoSandbox.h"

#include "app/demo/BundleWriter.h"
#include "app/demo/ScriptTemplate.h"

#include <cstdlib>
#include <system_error>

namespace rq {
namespace {

struct Sample {
    const char* name;
    const char* version;
    bool vst, aax, components;
};

constexpr Sample kSamples[] = {
    {"Quorvane Echo Chamber", "2.4.1", true, true, true},
    {"Quorvane Tape Drift", "1.9.0", true, true, true},
    {"Quorvane Bass Anchor", "3.0.2", true, false, true},
    {"Quorvane Glass Reverb", "1.2.7", true, true, false},
    {"Quorvane Air Shelf", "4.1.0", true, false, false},
    {"Quorvane Noir Compressor", "2.0.0", true, true, true},
};

}  // namespace

bool makeDemoSandbox(const std::filesystem::path& baseFolder, const std::filesystem::path& scriptTemplate,
                     const std::filesystem::path& engine, DemoSandbox& sandbox, std::string& error)
{
    std::string pattern = (baseFolder / "remove-quorvane-demo.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + baseFolder.string();
        return false;
    }
    sandbox.root = pattern;
    sandbox.folders = PluginFolders::under(sandbox.root);
    std::error_code ec;
    for (const auto& folder : {sandbox.folders.vst, sandbox.folders.aax, sandbox.folders.components})
        std::filesystem::create_directories(folder, ec);
    for (const Sample& s : kSamples) {
        const std::string file = std::string(s.name);
        bool ok = true;
        if (s.vst)
            ok &= writeBundle(sandbox.folders.vst / (file + ".vst"), s.name, s.version, PlistFormat::Xml);
        if (s.aax)
            ok &= writeBundle(sandbox.folders.aax / (file + ".aaxplugin"), s.name, s.version, PlistFormat::Binary);
        if (s.components)
            ok &= writeBundle(sandbox.folders.components / (file + ".component"), s.name, s.version, PlistFormat::Xml);
        if (!ok) {
            error = "cannot write the sample plug-in " + file;
            return false;
        }
    }
    // Another maker's component shares the Components folder and must survive every removal.
    writeBundle(sandbox.folders.components / "Other Maker Synth.component", "Other Maker Synth", "5.0");
    sandbox.script = sandbox.root / "removeProduct.sh";
    return writeRemovalScript(scriptTemplate, sandbox.folders, engine, sandbox.script, error);
}

}  // namespace rq
