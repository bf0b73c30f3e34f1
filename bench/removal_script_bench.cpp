// The removal script on 3,000 bundles of three small files each, beside one `rm -rf --` of the same
// paths: the same tree is made afresh before every timed run, and the two alternate.

#include "support/RunProgram.h"
#include "support/TempTree.h"
#include "install/ResourceFolder.h"
#include "install/ScriptTemplate.h"

#include <benchmark/benchmark.h>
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
        if (!writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, script, error))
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

void timed(benchmark::State& state, const std::vector<std::string>& argv)
{
    Tree& t = tree();
    for (auto _ : state) {
        t.make();
        const auto start = std::chrono::steady_clock::now();
        const test::ProgramResult r = test::runProgram(argv);
        const auto end = std::chrono::steady_clock::now();
        if (r.exitCode != 0 || !std::filesystem::is_empty(t.folders.vst))
            state.SkipWithError("not every bundle went");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["bundles"] = kBundles;
}

void BM_RmRfBaseline(benchmark::State& state)
{
    std::vector<std::string> argv{"/bin/rm", "-rf", "--"};
    argv.insert(argv.end(), tree().paths.begin(), tree().paths.end());
    timed(state, argv);
}

void BM_RemovalScript(benchmark::State& state)
{
    std::vector<std::string> argv{"/bin/sh", tree().script.string()};
    argv.insert(argv.end(), tree().paths.begin(), tree().paths.end());
    timed(state, argv);
}

BENCHMARK(BM_RmRfBaseline)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemovalScript)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
