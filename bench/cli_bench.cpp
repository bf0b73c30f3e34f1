// The command line beside the floors it is measured against, each timed as a whole process and the
// two alternating pair by pair (the median ratio is reported):
//   --list --json of 1,000 products beside one process that reads every file of the same folders
//   (read_tree), for products in the /Library folders (a VST, AAX and Audio Unit bundle each) and in
//   the Linux folders;
//   --remove-all --yes of 1,000 products beside the removal engine alone on the same paths, on disk
//   and on tmpfs, the tree made afresh before every run. Run as root, the command line runs the
//   removal script directly, as it does for root.

#include "BenchFixtures.h"
#include "app/demo/BundleWriter.h"
#include "app/demo/ScriptTemplate.h"
#include "install/FolderKinds.h"
#include "install/ResourceFolder.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <unistd.h>

using namespace rq;

namespace {

constexpr int kProducts = 1000;
constexpr const char* kTmpfs = "/dev/shm";
// Must stay above the registrations at the end, which take its c_str() during static
// initialisation: objects in one source file are initialised from top to bottom. Being const and
// global, it also keeps that pointer good until the benchmarks have run.
const std::string kDisk = std::filesystem::temp_directory_path().string();

// Takes a copy, so sorting leaves the caller's pairs in their order. An even count gives the upper
// of the two middle values: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Answers the wall time in seconds, with starting the process and waiting for its end included.
// The steady clock can't jump when the system time is set.
double timedRun(const std::vector<std::string>& argv, const std::string& input = {}, int* status = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    const test::ProgramResult r = test::runProgram(argv, nullptr, {}, input);
    const auto end = std::chrono::steady_clock::now();
    if (status)
        *status = r.exitCode;
    return std::chrono::duration<double>(end - start).count();
}

// The order of the members matters: folders and script are built from tree, which must therefore
// be declared, and so initialised, before them.
struct Sandbox {
    test::TempTree tree;
    PluginFolders folders = tree.makeFolders();
    std::filesystem::path script = tree / "removeProduct.sh";

    explicit Sandbox(const std::filesystem::path& base) : tree(base)
    {
        std::string error;
        // The hold argument is left at false, so the script deletes at once and moves nothing to a
        // holding folder. A failure ends the whole process, since no measurement makes sense
        // without the script.
        if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), script, error))
            std::abort();
    }
    // The driver takes the sandbox's root and script first, then the arguments a user would give.
    std::vector<std::string> cli(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv{RQ_CLI_DRIVER, tree.root().string(), script.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
};

void report(benchmark::State& state, const char* ours, const std::vector<double>& mine, const char* floor,
            const std::vector<double>& theirs, const std::vector<double>& ratios)
{
    state.counters["products"] = kProducts;
    state.counters[ours] = median(mine) * 1e3;
    state.counters[floor] = median(theirs) * 1e3;
    state.counters["ratio"] = median(ratios);
}

void listBesideReading(benchmark::State& state, bool linux)
{
    Sandbox s(kDisk);
    if (linux) {
        bench::writeLinuxBundles(s.tree.root(), "Product", kProducts);
    } else {
        for (int i = 0; i < kProducts; ++i) {
            const std::string n = "Product " + std::to_string(i);
            writeBundle(s.folders.vst / (n + ".vst"), n, "1.0");
            writeBundle(s.folders.aax / (n + ".aaxplugin"), n, "1.0");
            writeBundle(s.folders.components / (n + ".component"), n, "1.0");
        }
    }
    // Built after the products are written, because a location is added only if its folder exists
    // by then.
    std::vector<std::string> reader{RQ_READ_TREE, s.tree.root().string() + "/Library"};
    for (const PluginLocation& l : s.folders.locations)
        if (std::filesystem::exists(l.folder))
            reader.push_back(l.folder.string());
    const std::vector<std::string> list = s.cli({"--list", "--json"});
    std::vector<double> mine, theirs, ratios;
    for ([[maybe_unused]] auto _ : state) {
        // Both halves of a pair run back to back in one iteration, so a slow spell of the machine
        // tends to weigh on both and disturbs the ratio less.
        const double floor = timedRun(reader);
        int status = -1;
        const double ours = timedRun(list, {}, &status);
        if (status != 0) {
            state.SkipWithError("the listing failed");
            // SkipWithError only marks the run as failed; the return is what leaves the loop,
            // before a failed run's time joins the medians.
            return;
        }
        mine.push_back(ours);
        theirs.push_back(floor);
        ratios.push_back(ours / floor);
        // With UseManualTime this is the time the library reports, so the reading beside it isn't
        // counted in.
        state.SetIterationTime(ours);
    }
    report(state, "list_ms", mine, "read_ms", theirs, ratios);
}

void removeAllBesideEngine(benchmark::State& state, const char* base)
{
    // Checked before the sandbox is made, as a machine may have no /dev/shm; that run is then
    // skipped and the others go on.
    if (!std::filesystem::is_directory(base)) {
        state.SkipWithError("no such folder to work in");
        return;
    }
    Sandbox s(base);
    std::vector<std::string> paths;
    const std::filesystem::path list = s.tree / "paths";
    {
        // Paths end in a zero byte, which no path can contain. The braces close the stream, so the
        // whole list is in the file before the engine reads it.
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < kProducts; ++i) {
            paths.push_back((s.folders.vst / ("Product " + std::to_string(i) + ".vst")).string());
            out << paths.back() << '\0';
        }
    }
    // writeBundle has to come first, since an ofstream creates no folders and needs Contents to be
    // there. The sync at the end gets the new files written out before the clock starts, so that
    // this work isn't charged to the removal.
    const auto make = [&] {
        for (int i = 0; i < kProducts; ++i) {
            writeBundle(paths[static_cast<std::size_t>(i)], "Product " + std::to_string(i), "1.0");
            std::ofstream(paths[static_cast<std::size_t>(i)] + "/Contents/binary") << "binary";
            std::ofstream(paths[static_cast<std::size_t>(i)] + "/Contents/resource") << "resource";
        }
        ::sync();
    };
    // The engine told the same folders the script tells it.
    std::vector<std::string> engine{removalEnginePath().string()};
    for (const EngineFolder& f : engineFoldersOf(s.folders))
        engine.insert(engine.end(), {"--folder", folderKindName(f.kind), f.path});
    engine.push_back("--paths-on-stdin");
    const std::vector<std::string> removeAll = s.cli({"--remove-all", "--yes"});
    std::vector<double> mine, theirs, ratios;
    for ([[maybe_unused]] auto _ : state) {
        make();
        int engineStatus = -1, ourStatus = -1;
        const double floor = timedRun(engine, list.string(), &engineStatus);
        // Has to be looked at before the next make fills the same folder again.
        const bool engineDone = std::filesystem::is_empty(s.folders.vst);
        make();
        const double ours = timedRun(removeAll, {}, &ourStatus);
        // Exit codes alone don't count as proof: both runs must also have left the folder empty,
        // or a removal that did little would pass as a fast one.
        if (engineStatus != 0 || ourStatus != 0 || !engineDone || !std::filesystem::is_empty(s.folders.vst)) {
            state.SkipWithError("not every bundle went");
            return;
        }
        mine.push_back(ours);
        theirs.push_back(floor);
        ratios.push_back(ours / floor);
        state.SetIterationTime(ours);
    }
    report(state, "remove_all_ms", mine, "engine_ms", theirs, ratios);
}

// A fixed number of iterations means no trial runs to find one, so the 1,000 products are written
// once for 15 pairs. The count is odd, which makes the median a true middle value.
BENCHMARK_CAPTURE(listBesideReading, library_folders, false)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listBesideReading, linux_folders, true)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
// Each of the 9 iterations builds the tree twice, once for either side, so 18 trees are written
// outside the measured time.
BENCHMARK_CAPTURE(removeAllBesideEngine, disk, kDisk.c_str())
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(removeAllBesideEngine, tmpfs, kTmpfs)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
