#include "LinuxTree.h"

#include "app/demo/LinuxBundleWriter.h"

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

}  // namespace rq::test
