/*
 * Writes the bundle trees that benchmarks run on, and reads files raw to give a floor to compare
 * with. Names, versions, formats and kinds all follow from a running index, so the same prefix and
 * count lay out the same tree each time. The Linux writer hands back the paths the raw reader
 * needs. For the other writer the paths come from listing the folder, so it has to run before they
 * are asked for.
 */
#include "BenchFixtures.h"

#include "app/demo/BundleWriter.h"
#include "app/demo/LinuxBundleWriter.h"
#include "install/FolderListing.h"

#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace rq::bench {
namespace {

// Only the name, the version and what is built from them differ between bundles; the other values
// are constant, so the lists stay close to one size. The identifier takes the name in lower case:
// Product00001 ends it with product00001.
std::map<std::string, std::string> keysAsBuilt(const std::string& name, const std::string& version)
{
    std::string id = name;
    // The cast to unsigned char is needed because tolower is undefined for a negative char, which
    // a byte above 127 can be.
    for (char& c : id)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {
        {"BuildMachineOSBuild", "21G217"},
        {"CFBundleDevelopmentRegion", "English"},
        {"CFBundleExecutable", name},
        {"CFBundleGetInfoString", name + " " + version + ", Copyright 2024 Quorvane"},
        {"CFBundleIconFile", ""},
        {"CFBundleIdentifier", "com.quorvane.vst." + id},
        {"CFBundleInfoDictionaryVersion", "6.0"},
        {"CFBundleName", name},
        {"CFBundlePackageType", "BNDL"},
        {"CFBundleShortVersionString", version},
        {"CFBundleSignature", "Qrvn"},
        {"CFBundleSupportedPlatforms", "MacOSX"},
        {"CFBundleVersion", version},
        {"CSResourcesFileMapped", "yes"},
        {"DTCompiler", "org.llvm.compilers.clang.cxx.1_0"},
        {"DTPlatformBuild", "14C18"},
        {"DTPlatformName", "macosx"},
        {"DTPlatformVersion", "13.1"},
        {"DTSDKBuild", "22C55"},
        {"DTSDKName", "macosx13.1"},
        {"DTXcode", "1420"},
        {"DTXcodeBuild", "14C18"},
        {"LSMinimumSystemVersion", "10.13"},
        {"NSHumanReadableCopyright", "Copyright 2024 Quorvane. All rights reserved."},
    };
}

}  // namespace

std::vector<std::string> writeBundles(const std::filesystem::path& folder, const std::string& prefix, int count,
                                      ListKeys keys)
{
    std::vector<std::string> names;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[64];
        // Five digits keep the names in number order when sorted as text, up to 99999: prefix P
        // and index 7 give P00007. The buffer takes 63 characters; a longer prefix would be cut
        // and the digits lost, making names collide.
        std::snprintf(name, sizeof name, "%s%05d", prefix.c_str(), i);  // NOLINT(cert-err33-c): a short prefix fits
        const std::string version = "1.0." + std::to_string(i);
        // Indexes 0, 3, 6 and so on are binary, so 10 bundles hold 4 binary lists and 6 XML ones.
        const PlistFormat format = i % 3 == 0 ? PlistFormat::Binary : PlistFormat::Xml;
        const auto entry = folder / (std::string(name) + ".bundle");
        if (keys == ListKeys::AsBuilt)
            writeBundle(entry, keysAsBuilt(name, version), format);
        else
            writeBundle(entry, name, version, format);
        // The names answered are without the .bundle ending.
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::filesystem::path> writeLinuxBundles(const std::filesystem::path& root, const std::string& prefix,
                                                     int count)
{
    std::vector<std::filesystem::path> read;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%05d", prefix.c_str(), i);  // NOLINT(cert-err33-c): a short prefix fits
        const std::string version = "1.0." + std::to_string(i);
        // The remainder picks the kind and folder. Of 1,000 products, remainders 0 to 3 get 167
        // each and 4 and 5 get 166, so read ends up with 3 × 167 module files and 2 × 167 Turtle
        // files, 835 in all.
        switch (i % 6) {
        case 0:
        case 1: {
            const auto entry =
                root / (i % 6 == 0 ? "home/.vst3/Quorvane" : "usr/lib/vst3/Quorvane") / (std::string(name) + ".vst3");
            writeVst3Bundle(entry, name, version, "Quorvane");
            read.push_back(entry / "Contents/Resources/moduleinfo.json");
            break;
        }
        case 2: {
            const auto entry = root / "usr/local/lib/vst3" / (std::string(name) + ".vst3");
            writeVst3Bundle(entry, name, version, "Quorvane");
            read.push_back(entry / "Contents/Resources/moduleinfo.json");
            break;
        }
        case 3: {
            const auto entry = root / "home/.lv2" / (std::string(name) + ".lv2");
            writeLv2Bundle(entry, name, 1, i % 100, "Quorvane");
            // An LV2 bundle adds two paths, the manifest and the description named after the
            // product, where a VST3 bundle adds one.
            read.push_back(entry / "manifest.ttl");
            read.push_back(entry / (std::string(name) + ".ttl"));
            break;
        }
        case 4:
            // The CLAP and VST2 products are single files and add nothing to read, so the raw
            // reading leaves them out.
            writePluginFile(root / "usr/lib/clap/Quorvane" / (std::string(name) + ".clap"));
            break;
        default:
            writePluginFile(root / "home/.vst/Quorvane" / (std::string(name) + ".so"));
            break;
        }
    }
    return read;
}

std::size_t readAllBytes(const std::vector<std::filesystem::path>& files)
{
    std::size_t total = 0;
    char buffer[16384];
    for (const auto& f : files) {
        // A file that can't be opened is passed over and adds nothing, so the total can be lower
        // than the files' sizes without any error.
        const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
    }
    return total;
}

void readBytesBaseline(benchmark::State& state, const std::vector<std::filesystem::path>& files)
{
    // DoNotOptimize keeps the compiler from dropping a reading whose total nobody uses.
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(readAllBytes(files));
    state.counters["files"] = static_cast<double>(files.size());
}

std::vector<std::filesystem::path> plistFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    // The path is joined without looking whether the file is there; readAllBytes skips those that
    // aren't.
    for (const auto& e : listVisibleEntries(folder))
        files.push_back(e / "Contents" / "Info.plist");
    return files;
}

}  // namespace rq::bench
