// Planning the removal of 100 ticked products against 1,000 VST, 1,000 AAX and 3,000 Components
// bundles, beside reading those 5,000 files once.

#include "BenchFixtures.h"
#include "support/TempTree.h"
#include "install/RemovalPlan.h"

#include <benchmark/benchmark.h>

using namespace rq;
using namespace rq::bench;

namespace {

struct PlanFixture {
    test::TempTree scratch;
    PluginFolders folders = PluginFolders::under(scratch.root());
    std::vector<std::string> ticked;
    std::vector<std::filesystem::path> files;
    PlanFixture()
    {
        const auto names = writeBundles(folders.vst, "Product", 1000);
        writeBundles(folders.aax, "Product", 1000);
        writeBundles(folders.components, "Component", 2000);
        writeBundles(folders.components, "Product", 1000);  // the ticked ones are among them
        for (int i = 0; i < 100; ++i)
            ticked.push_back(names[static_cast<std::size_t>(i * 10 + 3)]);
        for (const auto& f : {folders.vst, folders.aax, folders.components})
            for (auto& p : plistFiles(f))
                files.push_back(std::move(p));
    }
};

PlanFixture& fixture()
{
    static PlanFixture f;
    return f;
}

void BM_ReadFilesBaseline(benchmark::State& state) { readBytesBaseline(state, fixture().files); }

void BM_PlanRemoval(benchmark::State& state)
{
    auto& f = fixture();
    std::size_t reads = 0, paths = 0;
    for (auto _ : state) {
        const RemovalPlan plan = planRemoval(f.ticked, f.folders);
        reads = plan.plistReads;
        paths = plan.paths.size();
    }
    state.counters["plist_reads"] = static_cast<double>(reads);
    state.counters["files"] = static_cast<double>(f.files.size());
    state.counters["paths"] = static_cast<double>(paths);
}

BENCHMARK(BM_ReadFilesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanRemoval)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
