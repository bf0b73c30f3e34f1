#include "LinuxTree.h"

#include "app/demo/LinuxBundleWriter.h"
#include "app/demo/ScriptTemplate.h"
#include "install/ResourceFolder.h"

#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace rq::test {

LinuxTree::LinuxTree()
{
    // The maker's own folder in each format, for the user and for everyone.
    writeVst3Bundle(at("home/.vst3/Quorvane/TapeDrift.vst3"), "Tape Drift", "1.2.0", "Quorvane");
    writeVst3Bundle(at("usr/lib/vst3/Quorvane/TapeDrift.vst3"), "Tape Drift", "1.1.0", "Quorvane");
    writePluginFile(at("home/.clap/Quorvane/Tape Drift.clap"));
    writePluginFile(at("usr/lib/clap/Quorvane/Bass Anchor.clap"));
    writeLv2Bundle(at("home/.lv2/Quorvane/glass.lv2"), "Glass Reverb", 2, 1, "Quorvane");
    writePluginFile(at("usr/local/lib/vst/Quorvane/Air Shelf.so"));
    // Directly in the folders every maker shares: the maker's by what its files say.
    writeVst3Bundle(at("usr/local/lib/vst3/EchoChamber.vst3"), "Echo Chamber", "2.4.1", "quorvane ");
    writeLv2Bundle(at("usr/lib/lv2/noir.lv2"), "Noir Compressor", 0, 3, "Quorvane");
    // Look-alikes: another vendor, a similar vendor, a similar folder, a maker's name in the file's name
    // only, another maintainer, and files without the format's suffix.
    writeVst3Bundle(at("usr/lib/vst3/QuorvaneTapeDrift.vst3"), "Tape Drift", "9.9", "Otherware");
    writeVst3Bundle(at("home/.vst3/Drift.vst3"), "Drift", "1.0", "Quorvane Audio");
    writeVst3Bundle(at("usr/lib/vst3/Quorvane2/TapeDrift.vst3"), "Tape Drift", "1.0", "Quorvane");
    writePluginFile(at("usr/lib/clap/Quorvane Tape Drift.clap"));
    writePluginFile(at("home/.vst/Quorvane Air Shelf.so"));
    writeLv2Bundle(at("home/.lv2/drift.lv2"), "Tape Drift", 1, 0, "Someone Else");
    writePluginFile(at("home/.clap/Quorvane/readme.txt"));
    writePluginFile(at("usr/lib/vst/Quorvane/notes.txt"));
}

LinuxScript::LinuxScript()
{
    std::filesystem::copy_file(removalEnginePath(), engine);
    std::string error;
    if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, engine, script, error))
        throw std::runtime_error(error);
    writeLv2Bundle(at("usr/lib/lv2/other.lv2"), "Noir Compressor", 1, 0, "Someone Else");
}

ProgramResult LinuxScript::run(const std::vector<std::string>& paths) const
{
    std::vector<std::string> argv{"/bin/sh", script.string()};
    argv.insert(argv.end(), paths.begin(), paths.end());
    return runProgram(argv);
}

CountingPkexec::CountingPkexec(const std::filesystem::path& folder)
    : program(folder / "pkexec"), count(folder / "pkexec-starts")
{
    writeFile(program, "#!/bin/sh\necho started >> '" + count.string() + "'\nexec \"$@\"\n");
    ::chmod(program.c_str(), 0755);
}

int CountingPkexec::starts() const
{
    std::ifstream in(count);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

}  // namespace rq::test
