// The start-up scan of 1,000 and 10,000 bundles (a third with binary Info.plist) beside reading
// the same files' bytes once on one thread, in the scan's listing order; the reading on one thread
// and on a few; the products made from it. The reading of name and version from the lists' bytes
// alone, by the property-list library alone and with the quick readers in front of it, for lists
// of those two keys and for lists as a plug-in's build writes them. The same for the maker's
// bundles spread over the Linux folders (their moduleinfo.json and Turtle files). --large adds a
// folder of 100,000 bundles.

#include "BenchFixtures.h"
#include "install/BundleScan.h"
#include "install/FolderListing.h"
#include "install/InfoPlist.h"
#include "install/LinuxScan.h"
#include "install/PlistTexts.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/TempTree.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>

using namespace rq;
using namespace rq::bench;

namespace {

struct ScanFixture {
    PluginFolders folders;
    std::vector<std::filesystem::path> files;
};

// The folders of n bundles, made once per n and keys for the whole run.
const ScanFixture& fixture(int n, ListKeys keys = ListKeys::NameAndVersion)
{
    static test::TempTree scratch;
    static std::map<std::pair<int, ListKeys>, ScanFixture> made;
    auto it = made.find({n, keys});
    if (it == made.end()) {
        const std::string under = std::to_string(n) + (keys == ListKeys::AsBuilt ? "-as-built" : "");
        ScanFixture f{PluginFolders::under(scratch.root() / under), {}};
        writeBundles(f.folders.vst, "Product", n, keys);
        f.files = plistFiles(f.folders.vst);
        it = made.emplace(std::make_pair(n, keys), std::move(f)).first;
    }
    return it->second;
}

int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

struct LinuxFixture {
    PluginFolders folders;
    std::vector<std::filesystem::path> files;  // what a scan of them must read
};

// n of the maker's products spread over the Linux folders, made once per n for the whole run.
const LinuxFixture& linuxFixture(int n)
{
    static test::TempTree scratch;
    static std::map<int, LinuxFixture> made;
    auto it = made.find(n);
    if (it == made.end()) {
        const auto root = scratch.root() / std::to_string(n);
        LinuxFixture f{PluginFolders::under(root), writeLinuxBundles(root, "Product", n)};
        it = made.emplace(n, std::move(f)).first;
    }
    return it->second;
}

void BM_LinuxReadBytesBaseline(benchmark::State& state) { readBytesBaseline(state, linuxFixture(sizeOf(state)).files); }

void BM_ScanLinuxFolders(benchmark::State& state)
{
    const auto& f = linuxFixture(sizeOf(state));
    for ([[maybe_unused]] auto _ : state) {
        const LinuxScan scan = scanLinuxFolders(f.folders);
        if (static_cast<int>(scan.bundles.size()) != sizeOf(state))
            state.SkipWithError("not every bundle was found");
    }
}

void BM_ReadBytesBaseline(benchmark::State& state) { readBytesBaseline(state, fixture(sizeOf(state)).files); }

void BM_ScanReadingOneByOne(benchmark::State& state)
{
    const auto& f = fixture(sizeOf(state));
    for ([[maybe_unused]] auto _ : state) {
        int named = 0;
        for (const auto& entry : listVisibleEntries(f.folders.vst)) {
            const auto info = readBundleInfo(entry);
            named += info && info->name && info->version ? 1 : 0;
        }
        if (named != sizeOf(state))
            state.SkipWithError("not every bundle was read");
        benchmark::DoNotOptimize(named);
    }
}

enum Reader { LibraryAlone, WithQuickReaders };

// Name and version from the bytes of n lists, read once beforehand, on one thread.
void BM_ReadNameAndVersion(benchmark::State& state)
{
    const auto keys = state.range(1) ? ListKeys::AsBuilt : ListKeys::NameAndVersion;
    const auto reader = static_cast<Reader>(state.range(2));
    std::vector<std::string> lists;
    std::size_t bytes = 0;
    for (const auto& file : fixture(sizeOf(state), keys).files) {
        std::optional<std::string> data = readInfoPlistBytes(AT_FDCWD, file.parent_path().parent_path().string());
        bytes += data ? data->size() : 0;
        lists.push_back(data.value_or(std::string()));
    }
    useQuickReaders(reader == WithQuickReaders);
    for ([[maybe_unused]] auto _ : state) {
        int named = 0;
        for (const std::string& data : lists) {
            const std::optional<BundleInfo> info = bundleInfoFrom(data);
            named += info && info->name && info->version ? 1 : 0;
        }
        if (named != sizeOf(state))
            state.SkipWithError("not every list was read");
        benchmark::DoNotOptimize(named);
    }
    useQuickReaders(true);
    state.counters["per_list"] = benchmark::Counter(
        static_cast<double>(lists.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["list_bytes"] =
        static_cast<double>(bytes) / static_cast<double>(std::max<std::size_t>(1, lists.size()));
    state.SetLabel(std::string(reader == WithQuickReaders ? "with quick readers" : "libplist alone") +
                   (keys == ListKeys::AsBuilt ? ", lists as built" : ", name and version alone"));
}

void BM_ScanBundles(benchmark::State& state)
{
    const auto& f = fixture(sizeOf(state));
    const auto threads = static_cast<unsigned>(state.range(1));
    for ([[maybe_unused]] auto _ : state) {
        const auto found = scanBundles(f.folders.vst, ScanBudget{}, threads);
        if (static_cast<int>(found.bundles.size()) != sizeOf(state))
            state.SkipWithError("not every bundle was read");
    }
    state.SetLabel(threads ? std::to_string(threads) + " threads" : "default threads");
}

void BM_PopulateProductDictionary(benchmark::State& state)
{
    const auto& f = fixture(sizeOf(state));
    for ([[maybe_unused]] auto _ : state) {
        auto table = std::make_unique<ProductTable>();
        auto products = std::make_unique<InstalledProducts>(table.get(), nullptr);
        const auto start = std::chrono::steady_clock::now();
        PopulateProductDictionary(products.get(), f.folders);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (products->getProductCount() != sizeOf(state))
            state.SkipWithError("not every product was made");
        products.reset();  // the teardown is not part of the start
    }
}

void sizes(benchmark::internal::Benchmark* b, bool large)
{
    b->Unit(benchmark::kMillisecond);
    for (const int n : {1000, 10000})
        b->Arg(n);
    if (large)
        b->Arg(100000);
}

void readersAndSizes(benchmark::internal::Benchmark* b, bool large)
{
    b->Unit(benchmark::kMillisecond);
    for (const int n : {1000, 10000})
        for (const int keys : {0, 1})
            for (const int reader : {LibraryAlone, WithQuickReaders})
                b->Args({n, keys, reader});
    if (large)
        b->Args({100000, 0, LibraryAlone});
}

void threadsAndSizes(benchmark::internal::Benchmark* b, bool large)
{
    b->Unit(benchmark::kMillisecond);
    for (const int t : {1, 2, 4, 8, 0})
        b->Args({1000, t});
    b->Args({10000, 0});
    if (large)
        b->Args({100000, 0});
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bool large = false;
    if (argc >= 2 && std::strcmp(argv[1], "--large") == 0) {
        large = true;
        for (int i = 2; i < argc; ++i)
            argv[i - 1] = argv[i];
        --argc;
    }
    QApplication app(argc, argv);
    sizes(benchmark::RegisterBenchmark("BM_ReadBytesBaseline", BM_ReadBytesBaseline), large);
    sizes(benchmark::RegisterBenchmark("BM_ScanReadingOneByOne", BM_ScanReadingOneByOne), large);
    readersAndSizes(benchmark::RegisterBenchmark("BM_ReadNameAndVersion", BM_ReadNameAndVersion), large);
    threadsAndSizes(benchmark::RegisterBenchmark("BM_ScanBundles", BM_ScanBundles), large);
    sizes(benchmark::RegisterBenchmark("BM_PopulateProductDictionary", BM_PopulateProductDictionary)->UseManualTime(),
          large);
    sizes(benchmark::RegisterBenchmark("BM_LinuxReadBytesBaseline", BM_LinuxReadBytesBaseline), large);
    sizes(benchmark::RegisterBenchmark("BM_ScanLinuxFolders", BM_ScanLinuxFolders), large);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
