#include "BundleScan.h"

#include "EntryReads.h"

#include <optional>

namespace rq {
namespace {

struct Read {
    std::optional<BundleInfo> info;
    ReadCost cost;
};

}  // namespace

BundleScan scanBundles(const std::filesystem::path& folder, const ScanBudget& budget, unsigned threads)
{
    // Entries are taken in listing order and a thread stops taking them once what has been read
    // overruns the budget, so every entry up to the first that overruns it has been read, and the
    // cut below falls where a reading on one thread would put it.
    std::atomic<std::size_t> bytes{0};
    std::atomic<std::size_t> nodes{0};
    EntryReads<Read> reads;
    reads.listAndRead(
        folder, budget.entries, threads,
        [&](int folderFd, EntryReads<Read>::Entry& e) {
            e.facts.info = readBundleInfoAt(folderFd, e.name, &e.facts.cost);
            bytes += e.facts.cost.bytes;
            nodes += e.facts.cost.nodes;
        },
        [&] { return bytes.load() > budget.bytes || nodes.load() > budget.nodes; });

    BundleScan scan;
    scan.bundles.reserve(reads.readCount());
    scan.leftOut = reads.passedOver();
    std::string prefix = folder.string();
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    std::size_t spentBytes = 0;
    std::size_t spentNodes = 0;
    std::size_t i = 0;
    for (; i < reads.readCount(); ++i) {
        Read& r = reads[i].facts;
        spentBytes += r.cost.bytes;
        spentNodes += r.cost.nodes;
        if (spentBytes > budget.bytes || spentNodes > budget.nodes)
            break;
        if (r.info)
            scan.bundles.push_back({prefix + reads[i].name, std::move(*r.info)});
        else if (r.cost.overLimit)
            ++scan.leftOut;
    }
    scan.leftOut += reads.listed() - i;
    return scan;
}

}  // namespace rq
