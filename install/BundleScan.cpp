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

std::size_t scanBundles(const std::filesystem::path& folder, const ScanBudget& budget, unsigned threads,
                        const std::function<void(ScannedBundle&)>& found)
{
    // Entries are taken in listing order and a thread stops taking them once what has been read
    // overruns the budget, so every entry up to the first that overruns it is read, and the cut
    // below falls where a reading on one thread would put it.
    std::atomic<std::size_t> bytes{0};
    std::atomic<std::size_t> nodes{0};
    std::string prefix = folder.string();
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    std::size_t spentBytes = 0;
    std::size_t spentNodes = 0;
    std::size_t taken = 0;
    std::size_t leftOut = 0;
    EntryReads<Read> reads;
    reads.listReadAndTake(
        folder,
        budget.entries,
        threads,
        [&](int folderFd, EntryReads<Read>::Entry& e) {
            e.facts.info = readBundleInfoAt(folderFd, e.name, &e.facts.cost);
            bytes += e.facts.cost.bytes;
            nodes += e.facts.cost.nodes;
        },
        [&] { return bytes.load() > budget.bytes || nodes.load() > budget.nodes; },
        [&](EntryReads<Read>::Entry& e) {
            Read& r = e.facts;
            spentBytes += r.cost.bytes;
            spentNodes += r.cost.nodes;
            if (spentBytes > budget.bytes || spentNodes > budget.nodes)
                return false;
            ++taken;
            if (r.info) {
                ScannedBundle bundle{prefix + e.name, std::move(*r.info)};
                found(bundle);
            } else if (r.cost.overLimit) {
                ++leftOut;
            }
            return true;
        });
    return leftOut + reads.passedOver() + (reads.listed() - taken);
}

BundleScan scanBundles(const std::filesystem::path& folder, const ScanBudget& budget, unsigned threads)
{
    BundleScan scan;
    scan.leftOut =
        scanBundles(folder, budget, threads, [&](ScannedBundle& b) { scan.bundles.push_back(std::move(b)); });
    return scan;
}

}  // namespace rq
