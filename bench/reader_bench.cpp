// The readers of the Linux plug-in folders: 10,000 VST3 bundles' moduleinfo.json and 10,000 LV2
// bundles' Turtle, each beside reading the same files' bytes once (open, read, close: the floor), and
// dpkg's lists of a desktop's size (3,000 packages, 40 MB) and of 10,000 packages, beside reading their
// bytes alone, and this machine's own database. Everything else is written once in a temporary folder;
// the reading is from the page cache.

#include "install/Lv2Bundle.h"
#include "install/PackageOwners.h"
#include "install/UniqueFd.h"
#include "install/Vst3ModuleInfo.h"
#include "support/TempTree.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <unistd.h>

using namespace rq;

namespace {

// Made on first use, so a run of the machine's own database alone creates no temporary tree.
test::TempTree& scratch()
{
    static test::TempTree tree;
    return tree;
}

// Pads to five digits: 42 gives 00042. The min keeps the unsigned subtraction from wrapping when
// there are more than five: 123456 gets no zeros and stays whole.
std::string number(int i)
{
    std::string s = std::to_string(i);
    return std::string(5 - std::min<std::size_t>(5, s.size()), '0') + s;
}

// A moduleinfo.json as the SDK's tool writes it: a module of two classes, about 2 KiB.
std::string moduleInfo(int i)
{
    // Both classes carry this same name. Their identifiers differ in the last digit alone, 0 for
    // the audio class and 1 for the controller.
    const std::string name = "Product " + number(i);
    std::string classes;
    for (int c = 0; c < 2; ++c) {
        classes += R"(
    {
      "CID": "5E4F0DB8E5944D51A27C5A3D6E7D8F0)" +
                   std::to_string(c) + R"(",
      "Category": ")" +
                   (c ? "Component Controller Class" : "Audio Module Class") + R"(",
      "Name": ")" + name +
                   R"(",
      "Vendor": "Quorvane",
      "Version": "1.2.)" +
                   std::to_string(i % 10) + R"(",
      "SDKVersion": "VST 3.7.9",
      "Sub Categories": [
        "Fx",
        "Delay",
      ],
      "Class Flags": 1,
      "Cardinality": 2147483647,
      "Snapshots": [
      ],
    },)";
    }
    // The factory's vendor goes by whether i is odd, while the classes above always name the maker
    // looked for. A reader that took the vendor from a class would therefore count all 10,000
    // bundles instead of 5,000. The commas after last items are kept on purpose: strict JSON
    // forbids them, so the reader has to accept them.
    return R"({
  "Name": ")" +
           name +
           R"(",
  "Version": "1.2.)" +
           std::to_string(i % 10) + R"(",
  "Factory Info": {
    "Vendor": ")" +
           (i % 2 ? "Quorvane" : "Other Maker") + R"(",
    "URL": "https://quorvane.example",
    "E-Mail": "mailto:support@quorvane.example",
    "Flags": {
      "Unicode": true,
      "Classes Discardable": false,
      "Component Non Discardable": false,
    },
  },
  "Compatibility": [
  ],
  "Classes": [)" +
           classes + R"(
  ],
}
)";
}

// Put at the head of both files of a bundle, because a Turtle prefix holds only within the
// document that declares it.
const std::string kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";

// An LV2 bundle as plug-ins ship them: a manifest, and a description of four ports (about 3 KiB).
std::map<std::string, std::string> lv2Files(int i)
{
    // The same address is the subject in both files, which is what ties the description to the
    // plug-in the manifest declares.
    const std::string uri = "<http://quorvane.example/plugins/product-" + number(i) + ">";
    // The ports form one Turtle object list, so a comma goes before each but the first.
    std::string ports;
    for (int p = 0; p < 4; ++p)
        ports += std::string(p ? " , " : "") + "[\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " +
                 std::to_string(p) + " ;\n        lv2:symbol \"control" + std::to_string(p) +
                 "\" ;\n        lv2:name \"Control " + std::to_string(p) +
                 "\" ;\n        lv2:default 0.5 ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0 ;\n"
                 "        lv2:portProperty <http://lv2plug.in/ns/ext/port-props#logarithmic>\n    ]";
    // The maintainer's name goes by whether i is odd, as the vendor does in moduleInfo, so half of
    // the bundles should match.
    return {
        {"manifest.ttl",
         kPrefixes + uri + "\n    a lv2:Plugin ;\n    lv2:binary <product.so> ;\n    rdfs:seeAlso <product.ttl> .\n"},
        {"product.ttl",
         kPrefixes + uri + "\n    a lv2:Plugin , lv2:DelayPlugin ;\n    doap:name \"Product " + number(i) +
             "\" ;\n    doap:license <http://opensource.org/licenses/isc> ;\n    lv2:minorVersion 2 ;\n"
             "    lv2:microVersion 4 ;\n    doap:maintainer [\n        foaf:name \"" +
             (i % 2 ? "Quorvane" : "Other Maker") +
             "\" ;\n        foaf:homepage <https://quorvane.example>\n    ] ;\n    lv2:port " + ports + " .\n"}};
}

// One made folder seen in two ways: entries are names relative to path, for the readers under
// test, and files are full paths, for reading the bytes alone. The two lists need not be equally
// long: 10,000 LV2 bundles have 20,000 files.
struct Folder {
    std::filesystem::path path;
    std::vector<std::string> entries;
    std::vector<std::filesystem::path> files;
};

// The static is filled by the first call and shared by the baseline and the reader, so both work
// on the same files. Callers fetch it before their timed loop, which keeps the writing out of the
// figures.
const Folder& vst3Folder()
{
    static const Folder folder = [] {
        Folder f{scratch() / "vst3", {}, {}};
        for (int i = 0; i < 10000; ++i) {
            f.entries.push_back("Product " + number(i) + ".vst3");
            // Uses the entry just added, so the two lines can't change places.
            f.files.push_back(f.path / f.entries.back() / "Contents/Resources/moduleinfo.json");
            test::writeFile(f.files.back(), moduleInfo(i));
        }
        return f;
    }();
    return folder;
}

const Folder& lv2Folder()
{
    static const Folder folder = [] {
        Folder f{scratch() / "lv2", {}, {}};
        for (int i = 0; i < 10000; ++i) {
            f.entries.push_back("product-" + number(i) + ".lv2");
            // The map is walked in key order, so manifest.ttl comes before product.ttl for each
            // bundle.
            for (const auto& [name, bytes] : lv2Files(i)) {
                f.files.push_back(f.path / f.entries.back() / name);
                test::writeFile(f.files.back(), bytes);
            }
        }
        return f;
    }();
    return folder;
}

std::size_t readBytes(const std::vector<std::filesystem::path>& files)
{
    std::size_t total = 0;
    // One buffer of 1 MiB serves every file. The longest package list made here, about 14,000
    // lines of some 45 bytes, fits in it, so the floor isn't raised by many small reads.
    std::string buffer(1 << 20, '\0');
    for (const auto& file : files) {
        const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        ssize_t n = 0;
        // An invalid descriptor ends the loop before any read, so a file that can't be opened adds
        // nothing.
        while (fd.valid() && (n = ::read(fd.get(), buffer.data(), buffer.size())) > 0)
            total += static_cast<std::size_t>(n);
    }
    return total;
}

void BM_ModuleInfoBytesBaseline(benchmark::State& state)
{
    const Folder& f = vst3Folder();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(readBytes(f.files));
    state.counters["files"] = static_cast<double>(f.files.size());
}

void BM_ReadModuleInfo(benchmark::State& state)
{
    const Folder& f = vst3Folder();
    // Opened once, outside the timed loop; the reader gets this descriptor and a name for each
    // bundle.
    const UniqueFd folder(::open(f.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for ([[maybe_unused]] auto _ : state) {
        std::size_t makers = 0;
        for (const std::string& entry : f.entries) {
            const auto info = readVst3ModuleInfo(folder.get(), entry);
            makers += info && info->vendor == "Quorvane" ? 1 : 0;
        }
        // Odd numbers carry the maker's name, so 5,000 of 10,000 must match. An entry without an
        // answer counts as 0, so a reader that fails early shows as an error and not as a good
        // time.
        if (makers != f.entries.size() / 2)
            state.SkipWithError("not every moduleinfo.json was read");
    }
    state.counters["bundles"] = static_cast<double>(f.entries.size());
}

void BM_Lv2BytesBaseline(benchmark::State& state)
{
    const Folder& f = lv2Folder();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(readBytes(f.files));
    state.counters["files"] = static_cast<double>(f.files.size());
}

void BM_ReadLv2Bundles(benchmark::State& state)
{
    const Folder& f = lv2Folder();
    const UniqueFd folder(::open(f.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for ([[maybe_unused]] auto _ : state) {
        std::size_t makers = 0;
        for (const std::string& entry : f.entries) {
            const auto bundle = readLv2Bundle(folder.get(), entry);
            // The sizes are tested before the elements are used, so a bundle without a plug-in or
            // a maintainer counts as 0 and is never indexed.
            makers += bundle && bundle->plugins.size() == 1 && bundle->plugins[0].maintainerNames.size() == 1 &&
                              bundle->plugins[0].maintainerNames[0] == "Quorvane"
                          ? 1
                          : 0;
        }
        if (makers != f.entries.size() / 2)
            state.SkipWithError("not every bundle was read");
    }
    state.counters["bundles"] = static_cast<double>(f.entries.size());
}

// A dpkg admin folder of packages lists: most of a few KiB, one in fifty of 100 KiB to 1 MiB, as a
// desktop's are; one package in a hundred installs an LV2 bundle and a VST3 bundle.
struct Database {
    // bytes sums the lists alone, which are also all that the baseline reads; bundles counts what
    // the packages install, two for each package that has some.
    std::filesystem::path admin;
    std::vector<std::filesystem::path> lists;
    std::size_t bytes = 0;
    std::size_t bundles = 0;
};

// Makes a database once for each number of packages and keeps it. The reference stays good when
// another size is added later, since inserting into a std::map doesn't move its elements.
const Database& database(int packages)
{
    static std::map<int, Database> made;
    auto it = made.find(packages);
    if (it != made.end())
        return it->second;
    Database db{scratch() / ("dpkg-" + std::to_string(packages)), {}, 0, 0};
    for (int p = 0; p < packages; ++p) {
        const std::string name = "package-" + number(p);
        std::string list = "/.\n/usr\n/usr/lib\n/usr/share\n/usr/share/doc\n/usr/share/doc/" + name + "\n";
        // Spreads the sizes without a random source, so each run has the same lists. Package 50
        // gets 2000 + 395950 % 12000 = 13950 files and package 1 gets 10 + 31 = 41; the ranges are
        // 2000 to 13999 and 10 to 69.
        const int files = p % 50 == 0 ? 2000 + (p * 7919) % 12000 : 10 + (p * 31) % 60;
        // Every third line is a library and the others are data files, so nearly all lines lie
        // outside the plug-in folders.
        for (int f = 0; f < files; ++f)
            list += "/usr/" +
                    std::string(f % 3 ? "share/" + name + "/data/file-" : "lib/x86_64-linux-gnu/lib" + name + ".so.") +
                    std::to_string(f) + "\n";
        // Packages 7, 107, 207 and so on: 30 of 3,000, which makes 60 bundles, or 100 of 10,000,
        // which makes 200. Package 7 is in both sizes, and BM_ReadPackageOwners asks for its
        // bundle.
        if (p % 100 == 7) {
            list += "/usr/lib/lv2\n/usr/lib/lv2/" + name + ".lv2\n/usr/lib/lv2/" + name + ".lv2/manifest.ttl\n";
            list += "/usr/lib/vst3\n/usr/lib/vst3/" + name + ".vst3\n/usr/lib/vst3/" + name + ".vst3/Contents\n";
            db.bundles += 2;
        }
        // Two in three lists have the architecture in their file name, as dpkg writes it for some
        // packages. Package 7 is one of them: its list is package-00007:amd64.list, yet the owner
        // expected is package-00007, so the reader has to drop that part.
        db.lists.push_back(db.admin / "info" / (name + (p % 3 ? ":amd64" : "") + ".list"));
        db.bytes += list.size();
        test::writeFile(db.lists.back(), list);
        // Puts a file of another kind beside each list, so the folder holds twice as many names as
        // there are lists. Its bytes aren't counted.
        test::writeFile(db.admin / "info" / (name + ".md5sums"), "d41d8cd98f00b204e9800998ecf8427e  usr/share/doc/x\n");
    }
    return made.emplace(packages, std::move(db)).first->second;
}

// Given to both owner benchmarks. The made packages put bundles only in /usr/lib/lv2 and
// /usr/lib/vst3.
const std::vector<std::filesystem::path> kSystemFolders = {"/usr/lib/vst3",
                                                           "/usr/local/lib/vst3",
                                                           "/usr/lib/lv2",
                                                           "/usr/local/lib/lv2",
                                                           "/usr/lib/clap",
                                                           "/usr/lib/vst",
                                                           "/usr/local/lib/vst"};

void BM_DpkgBytesBaseline(benchmark::State& state)
{
    const Database& db = database(static_cast<int>(state.range(0)));
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(readBytes(db.lists));
    state.counters["MB"] = static_cast<double>(db.bytes) / 1e6;
}

void BM_ReadPackageOwners(benchmark::State& state)
{
    const Database& db = database(static_cast<int>(state.range(0)));
    std::size_t kept = 0;
    for ([[maybe_unused]] auto _ : state) {
        // The heap in use is taken before the reading and again while owners is still alive, so
        // memory freed during the reading isn't counted. The second figure must come before the
        // string below, which may allocate too. The last iteration's value is the one reported.
        const std::size_t before = ::mallinfo2().uordblks;
        const PackageOwners owners = PackageOwners::read(db.admin, kSystemFolders);
        kept = ::mallinfo2().uordblks - before;
        const std::string bundle = "/usr/lib/lv2/package-00007.lv2";
        // One known bundle is looked up in each iteration, so an answer that is empty or keeps the
        // architecture in the name is reported as an error.
        if (!owners.known() || owners.ownerOf(bundle) != "package-00007")
            state.SkipWithError("the lists were not read");
    }
    state.counters["MB"] = static_cast<double>(db.bytes) / 1e6;
    state.counters["bundles"] = static_cast<double>(db.bundles);
    state.counters["kept_KiB"] = static_cast<double>(kept) / 1024;  // the heap the answer holds
}

// The machine's own database, read only: its size is whatever is installed here.
void BM_ReadThisMachinesPackageOwners(benchmark::State& state)
{
    std::size_t kept = 0;
    for ([[maybe_unused]] auto _ : state) {
        const std::size_t before = ::mallinfo2().uordblks;
        // What is installed here can't be foreseen, so known() is the only check and no owner is
        // looked up.
        const PackageOwners owners = PackageOwners::read("/var/lib/dpkg", kSystemFolders);
        kept = ::mallinfo2().uordblks - before;
        if (!owners.known())
            state.SkipWithError("the database could not be read");
    }
    state.counters["kept_KiB"] = static_cast<double>(kept) / 1024;
}

}  // namespace

BENCHMARK(BM_ModuleInfoBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadModuleInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lv2BytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLv2Bundles)->Unit(benchmark::kMillisecond);
// Each Arg makes a benchmark of its own and reaches the function as range(0). The reader below has
// the same two sizes, so every result has its floor and shares its database.
BENCHMARK(BM_DpkgBytesBaseline)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPackageOwners)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThisMachinesPackageOwners)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
