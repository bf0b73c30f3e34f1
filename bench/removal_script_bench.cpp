// The removal script on 3,000 bundles of three small files each, beside one `rm -rf --` of the same
// paths: the same tree is made afresh before every timed run, and the two alternate.

#include "support/RunProgram.h"
#include "support/TempTree.h"
#include "install/ResourceFolder.h"
#include "install/ScriptTemplate.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <fstream>

using namespace rq;

namespace {

constexpr int kBundles = 3000;

struct Tree {
    test::TempTree scratch;
    PluginFolders folders = scratch.makeFolders();
    std::filesystem::path script = scratch / "removeProduct.sh";
    std::vector<std::string> paths;

    Tree()
    {
        std::string error;
        if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), script, error))
            std::abort();
        for (int i = 0; i < kBundles; ++i)
            paths.push_back((folders.vst / ("Product " + std::to_string(i) + ".vst")).string());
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
};

Tree& tree()
{
    static Tree t;
    return t;
}

// Seconds one command takes on a freshly made tree; negative when it left a bundle behind.
double timedOn(Tree& t, const std::vector<std::string>& argv)
{
    t.make();
    const auto start = std::chrono::steady_clock::now();
    const test::ProgramResult r = test::runProgram(argv);
    const auto end = std::chrono::steady_clock::now();
    if (r.exitCode != 0 || !std::filesystem::is_empty(t.folders.vst))
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The two alternate, pair by pair, so that a drift of the disk's speed touches both alike; the
// ratio is taken in each pair and its median reported.
void BM_RemovalScriptBesideRmRf(benchmark::State& state)
{
    Tree& t = tree();
    std::vector<std::string> rm{"/bin/rm", "-rf", "--"};
    rm.insert(rm.end(), t.paths.begin(), t.paths.end());
    std::vector<std::string> script{"/bin/sh", t.script.string()};
    script.insert(script.end(), t.paths.begin(), t.paths.end());
    std::vector<double> rmSeconds, scriptSeconds, ratios;
    for (auto _ : state) {
        const double floor = timedOn(t, rm);
        const double ours = timedOn(t, script);
        if (floor <= 0 || ours <= 0) {
            state.SkipWithError("not every bundle went");
            return;
        }
        rmSeconds.push_back(floor);
        scriptSeconds.push_back(ours);
        ratios.push_back(ours / floor);
        state.SetIterationTime(ours);
    }
    state.counters["bundles"] = kBundles;
    state.counters["rm_rf_ms"] = median(rmSeconds) * 1e3;
    state.counters["script_ms"] = median(scriptSeconds) * 1e3;
    state.counters["ratio"] = median(ratios);
}

BENCHMARK(BM_RemovalScriptBesideRmRf)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
