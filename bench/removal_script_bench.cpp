// The removal script beside `rm -rf` of the same bundles (three small files each), on disk and on
// tmpfs: the same tree is made afresh before every timed run, the two alternate pair by pair, and
// both are timed as whole processes. 3,000 bundles go as arguments beside one `rm -rf --`; 30,000 go
// on standard input, as the program hands them over, beside `xargs -0 rm -rf --`. And one bundle
// 10,000 folders deep, beside `rm -rf` of it, with the engine's peak memory. Then a removal that can be
// taken back, beside `rm -rf` of the same 3,000 bundles: holding them, putting them back and deleting
// them for good later. And the sizes of 1,000 products, as the window works them out, beside one `du -s`
// of the same bundles.

#include "app/demo/ScriptTemplate.h"
#include "install/HeldRemovals.h"
#include "install/PrivilegedRemoval.h"
#include "install/ProcessAuthorization.h"
#include "install/RemovalPlan.h"
#include "install/ResourceFolder.h"
#include "model/InstallerUtilityFunctions.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rq;

namespace {

constexpr const char* kTmpfs = "/dev/shm";

struct Tree {
    test::TempTree scratch;
    PluginFolders folders = scratch.makeFolders();
    std::filesystem::path script = scratch / "removeProduct.sh";
    std::filesystem::path list = scratch / "paths";
    std::vector<std::string> paths;

    Tree(const std::filesystem::path& base, int bundles) : scratch(base)
    {
        std::string error;
        if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), script, error))
            std::abort();
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < bundles; ++i) {
            paths.push_back((folders.vst / ("Product " + std::to_string(i) + ".vst")).string());
            out << paths.back() << '\0';
        }
    }

    void make()
    {
        for (const std::string& p : paths) {
            std::filesystem::create_directories(p + "/Contents");
            for (const char* file : {"Info.plist", "binary", "resource"})
                std::ofstream(p + "/Contents/" + file) << file;
        }
        ::sync();  // each run starts from a tree on disk, not from the other run's writes
    }

    // Seconds one command takes on a freshly made tree; negative when it left a bundle behind.
    double timed(const std::vector<std::string>& argv, bool fromList)
    {
        make();
        const auto start = std::chrono::steady_clock::now();
        const test::ProgramResult r = test::runProgram(argv, nullptr, {}, fromList ? list.string() : std::string());
        const auto end = std::chrono::steady_clock::now();
        if (r.exitCode != 0 || !std::filesystem::is_empty(folders.vst))
            return -1;
        return std::chrono::duration<double>(end - start).count();
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The two alternate, pair by pair, so that a drift of the disk's speed touches both alike; the
// ratio is taken in each pair and its median reported.
void besideRmRf(benchmark::State& state, const char* base, int bundles)
{
    if (!std::filesystem::is_directory(base)) {
        state.SkipWithError("no such folder to work in");
        return;
    }
    Tree t(base, bundles);
    const bool many = bundles > 10000;
    std::vector<std::string> rm{"/bin/rm", "-rf", "--"};
    std::vector<std::string> script{"/bin/sh", t.script.string()};
    if (many) {
        rm = {"/usr/bin/xargs", "-0", "/bin/rm", "-rf", "--"};
        script.push_back("--paths-on-stdin");
    } else {
        rm.insert(rm.end(), t.paths.begin(), t.paths.end());
        script.insert(script.end(), t.paths.begin(), t.paths.end());
    }
    std::vector<double> rmSeconds, scriptSeconds, ratios;
    for ([[maybe_unused]] auto _ : state) {
        const double floor = t.timed(rm, many);
        const double ours = t.timed(script, many);
        if (floor <= 0 || ours <= 0) {
            state.SkipWithError("not every bundle went");
            return;
        }
        rmSeconds.push_back(floor);
        scriptSeconds.push_back(ours);
        ratios.push_back(ours / floor);
        state.SetIterationTime(ours);
    }
    state.counters["bundles"] = bundles;
    state.counters["rm_rf_ms"] = median(rmSeconds) * 1e3;
    state.counters["script_ms"] = median(scriptSeconds) * 1e3;
    state.counters["ratio"] = median(ratios);
}

// What the user waits for on "remove all" of 10,000 products with a bundle in each of the three
// folders: the planning and the whole removal through the script, as the window runs them.
void BM_RemoveAllOfTenThousandProducts(benchmark::State& state)
{
    constexpr int kProducts = 10000;
    test::TempTree scratch(kTmpfs);
    const PluginFolders folders = scratch.makeFolders();
    const auto script = scratch / "removeProduct.sh";
    std::string error;
    if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), script, error))
        std::abort();
    std::vector<std::string> names;
    names.reserve(kProducts);
    for (int i = 0; i < kProducts; ++i)
        names.push_back("Product " + std::to_string(i));
    UnprivilegedAuthorization backend;
    std::vector<double> planning, removing;
    for ([[maybe_unused]] auto _ : state) {
        for (const std::string& n : names) {
            writeBundle(folders.vst / (n + ".vst"), n, "1.0");
            writeBundle(folders.aax / (n + ".aaxplugin"), n, "1.0");
            writeBundle(folders.components / (n + ".component"), n, "1.0");
        }
        const auto start = std::chrono::steady_clock::now();
        const RemovalPlan plan = planRemoval(names, folders);
        const auto planned = std::chrono::steady_clock::now();
        const RemovalOutcome outcome = removeAndReport(plan.paths, backend, script.string(), [](const std::string&) {});
        const auto end = std::chrono::steady_clock::now();
        if (plan.paths.size() != 3 * names.size() || !outcome.finished || !std::filesystem::is_empty(folders.vst)) {
            state.SkipWithError("not every bundle went");
            return;
        }
        planning.push_back(std::chrono::duration<double>(planned - start).count());
        removing.push_back(std::chrono::duration<double>(end - planned).count());
        state.SetIterationTime(planning.back() + removing.back());
    }
    state.counters["paths"] = 3 * kProducts;
    state.counters["planning_ms"] = median(planning) * 1e3;
    state.counters["removal_ms"] = median(removing) * 1e3;
}

// One bundle levels folders deep, beside `rm -rf` of the same tree, each made afresh before its run:
// the time of each and the engine's peak memory (the high-water mark of its resident set, read
// while it runs).
struct Timed {
    double seconds = -1;
    double peakMiB = 0;
};

// The high-water mark of a process's own memory (its last program's), in MiB; 0 once it is gone.
double highWaterMiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

Timed timedWithPeak(const std::vector<std::string>& argv)
{
    Timed t;
    const auto start = std::chrono::steady_clock::now();
    // Spawned, so that it has its own program by the time it is first read: a fork's copy of this
    // process would count as its own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return t;
    // Read while it runs: the peak of the program it ends as.
    int status = 0;
    double peak = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        peak = std::max(peak, highWaterMiB(pid));
        ::usleep(500);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        t.peakMiB = peak;
    }
    return t;
}

void makeDeepBundle(const std::filesystem::path& bundle, int levels)
{
    std::filesystem::create_directories(bundle / "Contents");
    std::ofstream(bundle / "Contents/Info.plist") << "plist";
    int at = ::open((bundle / "Contents").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && at >= 0; ++i) {
        ::mkdirat(at, "level", 0755);
        const int next = ::openat(at, "level", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    if (at >= 0) {
        ::close(::openat(at, "file", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        ::close(at);
    }
    ::sync();
}

void deepBesideRmRf(benchmark::State& state, const char* base, int levels)
{
    if (!std::filesystem::is_directory(base)) {
        state.SkipWithError("no such folder to work in");
        return;
    }
    Tree t(base, 0);
    const std::string bundle = (t.folders.vst / "Deep.vst").string();
    std::vector<double> rmSeconds, engineSeconds, ratios, peaks;
    for ([[maybe_unused]] auto _ : state) {
        makeDeepBundle(bundle, levels);
        const Timed floor = timedWithPeak({"/bin/rm", "-rf", "--", bundle});
        makeDeepBundle(bundle, levels);
        const Timed ours = timedWithPeak({"/bin/sh", t.script.string(), bundle});
        if (floor.seconds <= 0 || ours.seconds <= 0 || std::filesystem::exists(bundle)) {
            state.SkipWithError("the bundle did not go");
            return;
        }
        rmSeconds.push_back(floor.seconds);
        engineSeconds.push_back(ours.seconds);
        ratios.push_back(ours.seconds / floor.seconds);
        peaks.push_back(ours.peakMiB);
        state.SetIterationTime(ours.seconds);
    }
    state.counters["levels"] = levels;
    state.counters["rm_rf_ms"] = median(rmSeconds) * 1e3;
    state.counters["script_ms"] = median(engineSeconds) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.counters["peak_MiB"] = *std::max_element(peaks.begin(), peaks.end());
}

// One step of a removal that can be taken back, timed as the script's whole process on a tree made
// afresh (and held first, untimed, where the step needs a held removal), beside `rm -rf` of the same
// bundles made afresh, pair by pair.
enum class HeldStep { Hold, Restore, DeleteForGood };

void heldBesideRmRf(benchmark::State& state, const char* base, HeldStep step)
{
    if (!std::filesystem::is_directory(base)) {
        state.SkipWithError("no such folder to work in");
        return;
    }
    constexpr int kBundles = 3000;
    Tree t(base, kBundles);
    const std::filesystem::path script = t.scratch / "holdingProduct.sh";
    std::string error;
    if (!writeRemovalScript(
            resourceFolder() / "removeProduct.sh.in", t.folders, removalEnginePath(), script, error, true))
        std::abort();
    std::vector<std::string> rm{"/bin/rm", "-rf", "--"};
    rm.insert(rm.end(), t.paths.begin(), t.paths.end());
    const std::filesystem::path none = t.scratch / "none";
    std::ofstream{none};  // NOLINT(bugprone-unused-raii): made empty, and closed at once
    const auto run = [&](const std::vector<std::string>& options, const std::filesystem::path& input) {
        std::vector<std::string> argv{"/bin/sh", script.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("--paths-on-stdin");
        return test::runProgram(argv, nullptr, {}, input.string()).exitCode == 0;
    };
    const auto heldIds = [&] {
        std::vector<std::string> ids;
        for (const HeldRemoval& r : readHeldRemovals({t.folders.holding}))
            ids.push_back(r.id);
        return ids;
    };
    const auto count = [](const std::filesystem::path& folder) {
        return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    };
    std::vector<double> rmSeconds, ourSeconds, ratios;
    for ([[maybe_unused]] auto _ : state) {
        const double floor = t.timed(rm, false);
        t.make();
        std::vector<std::string> options;
        if (step != HeldStep::Hold) {
            if (!run({}, t.list) || heldIds().size() != 1) {
                state.SkipWithError("the bundles were not held");
                return;
            }
            options = {step == HeldStep::Restore ? "--restore" : "--delete-held", heldIds().front()};
            ::sync();
        }
        const auto start = std::chrono::steady_clock::now();
        const bool ran = run(options, step == HeldStep::Hold ? t.list : none);
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool done = step == HeldStep::Restore
                              ? count(t.folders.vst) == kBundles
                              : count(t.folders.vst) == 0 && (step == HeldStep::Hold) == (heldIds().size() == 1);
        if (floor <= 0 || !ran || !done) {
            state.SkipWithError("not every bundle went where it should");
            return;
        }
        std::filesystem::remove_all(t.folders.holding);
        for (const std::string& p : t.paths)
            std::filesystem::remove_all(p);
        rmSeconds.push_back(floor);
        ourSeconds.push_back(ours);
        ratios.push_back(ours / floor);
        state.SetIterationTime(ours);
    }
    state.counters["bundles"] = kBundles;
    state.counters["rm_rf_ms"] = median(rmSeconds) * 1e3;
    state.counters["script_ms"] = median(ourSeconds) * 1e3;
    state.counters["ratio"] = median(ratios);
}

// The sizes of 1,000 products with a bundle in each of the three folders, as the window works them out
// after its first paint (the plan of each product's bundles, then their walk), beside one
// `du -B1 -s -x -c` of the same bundles.
void BM_SizesOfAThousandProducts(benchmark::State& state)
{
    constexpr int kProducts = 1000;
    test::TempTree scratch;
    const PluginFolders folders = scratch.makeFolders();
    std::vector<PlannedProduct> products;
    std::vector<std::string> du{"/usr/bin/du", "-B1", "-s", "-x", "-c"};
    for (int i = 0; i < kProducts; ++i) {
        const std::string n = "Product " + std::to_string(i);
        writeBundle(folders.vst / (n + ".vst"), n, "1.0");
        writeBundle(folders.aax / (n + ".aaxplugin"), n, "1.0");
        writeBundle(folders.components / (n + ".component"), n, "1.0");
        for (const auto& b :
             {folders.vst / (n + ".vst"), folders.aax / (n + ".aaxplugin"), folders.components / (n + ".component")})
            du.push_back(b.string());
        products.push_back({n, (folders.vst / (n + ".vst")).string(), {}});
    }
    const ProductSizer sizer = sizerOn(folders);
    const std::atomic<bool> stop{false};
    std::vector<double> duSeconds, ourSeconds, ratios;
    for ([[maybe_unused]] auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const test::ProgramResult r = test::runProgram(du);
        const double floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        const SizedProducts sized = sizer(products, stop);
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (r.exitCode != 0 || sized.products.size() != kProducts ||
            std::any_of(sized.products.begin(), sized.products.end(), [](const auto& s) { return !s; })) {
            state.SkipWithError("not every product was sized");
            return;
        }
        duSeconds.push_back(floor);
        ourSeconds.push_back(ours);
        ratios.push_back(ours / floor);
        state.SetIterationTime(ours);
    }
    state.counters["products"] = kProducts;
    state.counters["du_ms"] = median(duSeconds) * 1e3;
    state.counters["sizes_ms"] = median(ourSeconds) * 1e3;
    state.counters["ratio"] = median(ratios);
}

BENCHMARK(BM_RemoveAllOfTenThousandProducts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

const std::string kDisk = std::filesystem::temp_directory_path().string();

BENCHMARK_CAPTURE(besideRmRf, disk_3000, kDisk.c_str(), 3000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(besideRmRf, tmpfs_3000, kTmpfs, 3000)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(besideRmRf, disk_30000, kDisk.c_str(), 30000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(besideRmRf, tmpfs_30000, kTmpfs, 30000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deepBesideRmRf, disk_10000_levels, kDisk.c_str(), 10000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deepBesideRmRf, tmpfs_10000_levels, kTmpfs, 10000)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(heldBesideRmRf, hold_disk_3000, kDisk.c_str(), HeldStep::Hold)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(heldBesideRmRf, restore_disk_3000, kDisk.c_str(), HeldStep::Restore)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(heldBesideRmRf, delete_for_good_disk_3000, kDisk.c_str(), HeldStep::DeleteForGood)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(heldBesideRmRf, hold_tmpfs_3000, kTmpfs, HeldStep::Hold)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(heldBesideRmRf, restore_tmpfs_3000, kTmpfs, HeldStep::Restore)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(heldBesideRmRf, delete_for_good_tmpfs_3000, kTmpfs, HeldStep::DeleteForGood)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SizesOfAThousandProducts)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
