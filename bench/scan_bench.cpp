// The start-up scan of 1,000 bundles (a third with binary Info.plist) beside reading the same
// files' bytes, in the scan's listing order; the reading on one thread and on a few.

#include "BenchFixtures.h"
#include "support/TempTree.h"
#include "install/BundleScan.h"
#include "install/FolderListing.h"
#include "install/InfoPlist.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace rq;
using namespace rq::bench;

namespace {

struct ScanFixture {
    test::TempTree scratch;
    PluginFolders folders = PluginFolders::under(scratch.root());
    std::vector<std::filesystem::path> files;
    ScanFixture()
    {
        writeBundles(folders.vst, "Product", 1000);
        files = plistFiles(folders.vst);
    }
};

ScanFixture& fixture()
{
    static ScanFixture f;
    return f;
}

void BM_ReadBytesBaseline(benchmark::State& state) { readBytesBaseline(state, fixture().files); }

void BM_ScanReading(benchmark::State& state)
{
    const auto& folders = fixture().folders;
    for (auto _ : state) {
        std::size_t named = 0;
        for (const auto& entry : listVisibleEntries(folders.vst)) {
            const auto info = readBundleInfo(entry);
            named += info && info->name && info->version ? 1 : 0;
        }
        if (named != 1000)
            state.SkipWithError("not every bundle was read");
        benchmark::DoNotOptimize(named);
    }
}

void BM_ScanBundles(benchmark::State& state)
{
    const auto& folders = fixture().folders;
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const auto found = scanBundles(folders.vst, ScanBudget{}, threads);
        if (found.bundles.size() != 1000)
            state.SkipWithError("not every bundle was read");
    }
    state.SetLabel(std::to_string(threads) + " threads");
}

void BM_PopulateProductDictionary(benchmark::State& state)
{
    const auto& folders = fixture().folders;
    for (auto _ : state) {
        ProductTable table;
        InstalledProducts products(&table, nullptr, nullptr);
        PopulateProductDictionary(&products, folders);
        if (products.getProductCount() != 1000)
            state.SkipWithError("not every product was made");
    }
}

BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBundles)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulateProductDictionary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
