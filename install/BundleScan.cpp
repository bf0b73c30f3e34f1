#include "BundleScan.h"

#include "FolderListing.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace rq {
namespace {

constexpr unsigned kMaxThreads = 4;
constexpr std::size_t kEntriesPerThread = 64;  // fewer are not worth a thread

struct Read {
    bool done = false;
    std::optional<BundleInfo> info;
    ReadCost cost;
};

unsigned threadsFor(std::size_t entries, unsigned asked)
{
    const unsigned machine = std::max(1U, std::thread::hardware_concurrency());
    const unsigned wanted = asked ? asked : std::min(kMaxThreads, machine);
    const auto useful = static_cast<unsigned>(std::max<std::size_t>(1, entries / kEntriesPerThread));
    return std::max(1U, std::min(wanted, useful));
}

}  // namespace

std::vector<ScannedBundle> scanBundles(const std::filesystem::path& folder, const ScanBudget& budget, unsigned threads)
{
    const std::vector<std::filesystem::path> entries = listVisibleEntries(folder, budget.entries);
    std::vector<Read> reads(entries.size());

    // Entries are taken in listing order and a thread stops taking them once what has been read
    // overruns the budget, so every entry up to the first that overruns it has been read, and the
    // cut below falls where a reading on one thread would put it.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> bytes{0};
    std::atomic<std::size_t> nodes{0};
    const auto work = [&] {
        while (bytes.load() <= budget.bytes && nodes.load() <= budget.nodes) {
            const std::size_t i = next.fetch_add(1);
            if (i >= entries.size())
                return;
            Read& r = reads[i];
            r.info = readBundleInfo(entries[i], &r.cost);
            r.done = true;
            bytes += r.cost.bytes;
            nodes += r.cost.nodes;
        }
    };
    std::vector<std::thread> helpers;
    const unsigned count = threadsFor(entries.size(), threads);
    for (unsigned t = 1; t < count; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();

    std::vector<ScannedBundle> found;
    found.reserve(entries.size());
    std::size_t spentBytes = 0;
    std::size_t spentNodes = 0;
    for (std::size_t i = 0; i < entries.size() && reads[i].done; ++i) {
        spentBytes += reads[i].cost.bytes;
        spentNodes += reads[i].cost.nodes;
        if (spentBytes > budget.bytes || spentNodes > budget.nodes)
            break;
        if (reads[i].info)
            found.push_back({entries[i], std::move(*reads[i].info)});
    }
    return found;
}

}  // namespace rq
