// Planning the removal of 100 ticked products against 1,000 VST, 1,000 AAX and 3,000 Components
// bundles, beside reading the files it must read once, on one thread: by name alone (every VST
// bundle is looked up, so all 5,000 files), and as the window plans, from the entries the products
// were listed from (their 100 VST files, the AAX and the Components files).

#include "BenchFixtures.h"
#include "install/RemovalPlan.h"
#include "support/TempTree.h"

#include <benchmark/benchmark.h>

using namespace rq;
using namespace rq::bench;

namespace {

struct PlanFixture {
    test::TempTree scratch;
    PluginFolders folders = PluginFolders::under(scratch.root());
    std::vector<std::string> ticked;
    std::vector<PlannedProduct> listed;
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> listedFiles;
    PlanFixture()
    {
        const auto names = writeBundles(folders.vst, "Product", 1000);
        writeBundles(folders.aax, "Product", 1000);
        writeBundles(folders.components, "Component", 2000);
        writeBundles(folders.components, "Product", 1000);  // the ticked ones are among them
        for (int i = 0; i < 100; ++i) {
            const std::string& name = names[static_cast<std::size_t>(i) * 10 + 3];
            ticked.push_back(name);
            const std::filesystem::path entry = folders.vst / (name + ".bundle");
            listed.push_back({name, entry.string()});
            listedFiles.push_back(entry / "Contents" / "Info.plist");
        }
        for (const auto& f : {folders.vst, folders.aax, folders.components})
            for (auto& p : plistFiles(f)) {
                if (f != folders.vst)
                    listedFiles.push_back(p);
                files.push_back(std::move(p));
            }
    }
};

PlanFixture& fixture()
{
    static PlanFixture f;
    return f;
}

void BM_ReadFilesBaseline(benchmark::State& state) { readBytesBaseline(state, fixture().files); }
void BM_ReadListedFilesBaseline(benchmark::State& state) { readBytesBaseline(state, fixture().listedFiles); }

template <class Products>
void plan(benchmark::State& state, const Products& products)
{
    auto& f = fixture();
    std::size_t reads = 0, paths = 0;
    for ([[maybe_unused]] auto _ : state) {
        const RemovalPlan plan = planRemoval(products, f.folders);
        reads = plan.plistReads;
        paths = plan.paths.size();
    }
    state.counters["plist_reads"] = static_cast<double>(reads);
    state.counters["paths"] = static_cast<double>(paths);
}

void BM_PlanRemovalByName(benchmark::State& state) { plan(state, fixture().ticked); }
void BM_PlanRemovalOfListed(benchmark::State& state) { plan(state, fixture().listed); }

BENCHMARK(BM_ReadFilesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanRemovalByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadListedFilesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanRemovalOfListed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
