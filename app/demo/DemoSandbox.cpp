/*
 * Builds a throwaway tree of sample plug-ins and a removal script aimed at it. makeDemoSandbox
 * first makes a uniquely named root, derives the plug-in folders from it, fills them from the two
 * sample tables and generates the script last, when all the folder paths are known. It stops at
 * the first of the maker's samples that cannot be written and puts the reason in error. By then
 * sandbox.root is set, so the tree made so far can be found.
 */
#include "app/demo/DemoSandbox.h"

#include "app/demo/BundleWriter.h"
#include "app/demo/LinuxBundleWriter.h"
#include "app/demo/ScriptTemplate.h"

#include <cstdlib>
#include <system_error>

namespace rq {
namespace {

struct Sample {
    const char* name;
    const char* version;
    // Which of the three plug-in folders get a bundle of this sample.
    bool vst, aax, components;
};

// The flags differ on purpose of variety: six bundles land in the VST folder, four in AAX and four
// in Components, so a product is not always present in each format.
constexpr Sample kSamples[] = {
    {"Quorvane Echo Chamber", "2.4.1", true, true, true},
    {"Quorvane Tape Drift", "1.9.0", true, true, true},
    {"Quorvane Bass Anchor", "3.0.2", true, false, true},
    {"Quorvane Glass Reverb", "1.2.7", true, true, false},
    {"Quorvane Air Shelf", "4.1.0", true, false, false},
    {"Quorvane Noir Compressor", "2.0.0", true, true, true},
};

// The same maker's plug-ins installed the Linux way: in the maker's folder inside each format's folder,
// for the user (below the sandbox's home) or for everyone, and directly in a shared folder.
struct LinuxSample {
    const char* name;
    // Empty for the single-file formats, whose writer takes only a path. An .lv2 entry needs
    // numbers on both sides of a dot, because writeLinuxSample passes them to std::stoi.
    const char* version;
    const char* where;  // below the sandbox
};

constexpr LinuxSample kLinuxSamples[] = {
    {"Quorvane Tape Drift", "1.9.0", "home/.vst3/Quorvane/Tape Drift.vst3"},
    {"Quorvane Tape Drift", "1.9.0", "usr/lib/vst3/Quorvane/Tape Drift.vst3"},
    {"Quorvane Tape Drift", "", "home/.clap/Quorvane/Quorvane Tape Drift.clap"},
    {"Quorvane Spring Room", "1.4", "home/.lv2/Quorvane/spring-room.lv2"},
    {"Quorvane Spring Room", "1.4.0", "usr/local/lib/vst3/Spring Room.vst3"},
    {"Quorvane Grain Cloud", "", "usr/lib/clap/Quorvane/Quorvane Grain Cloud.clap"},
    {"Quorvane Grain Cloud", "", "usr/lib/vst/Quorvane/Quorvane Grain Cloud.so"},
};

// Picks the writer from the suffix of the path, so a new entry in the table needs no format field.
bool writeLinuxSample(const std::filesystem::path& root, const LinuxSample& s)
{
    const std::filesystem::path at = root / s.where;
    const std::string suffix = at.extension().string();
    if (suffix == ".vst3")
        return writeVst3Bundle(at, s.name, s.version, "Quorvane");
    if (suffix == ".lv2") {
        const std::string version = s.version;
        const std::size_t dot = version.find('.');
        // For "1.4" the dot is at index 1, so the minor version is 1 and the micro version is 4.
        return writeLv2Bundle(
            at, s.name, std::stoi(version.substr(0, dot)), std::stoi(version.substr(dot + 1)), "Quorvane");
    }
    // What is left, .clap and .so, is one file; the sample's name shows only in its file name.
    return writePluginFile(at);
}

}  // namespace

bool makeDemoSandbox(const std::filesystem::path& baseFolder, const std::filesystem::path& scriptTemplate,
                     const std::filesystem::path& engine, DemoSandbox& sandbox, std::string& error)
{
    std::string pattern = (baseFolder / "remove-quorvane-demo.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and
    // afterwards pattern holds the real path. baseFolder must already exist.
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
        // The &= below does not short-circuit: each format chosen for the sample is attempted, and
        // one failure is enough to make ok false.
        bool ok = true;
        if (s.vst)
            ok &= writeBundle(sandbox.folders.vst / (file + ".vst"), s.name, s.version, PlistFormat::Xml);
        // AAX bundles get a binary property list and the other two XML, so the sandbox holds both
        // encodings.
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
    for (const LinuxSample& s : kLinuxSamples) {
        if (!writeLinuxSample(sandbox.root, s)) {
            error = std::string("cannot write the sample plug-in ") + s.where;
            return false;
        }
    }
    // Other makers' plug-ins share the Linux folders too, and must survive every removal.
    writeVst3Bundle(sandbox.root / "usr/lib/vst3/Other Maker Synth.vst3", "Other Maker Synth", "5.0", "Other Maker");
    writePluginFile(sandbox.root / "home/.clap/Other Maker Synth.clap");
    sandbox.script = sandbox.root / "removeProduct.sh";
    // Only the path is set here; the folder is not created.
    sandbox.held = sandbox.root / "held";
    return writeRemovalScript(scriptTemplate, sandbox.folders, engine, sandbox.script, error);
}

}  // namespace rq
