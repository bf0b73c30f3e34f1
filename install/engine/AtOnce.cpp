/*
 * Shares the indexes below n among the calling thread and up to workers - 1 helpers through one
 * atomic counter, and returns once all are done.
 */
#include "AtOnce.h"

#include <algorithm>
#include <atomic>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <vector>

namespace rq {

void forEachAtOnce(std::size_t n, unsigned workers, const std::function<void(std::size_t)>& work)
{
    if (workers == 0)
        workers = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    // 40 items with four workers give min(4, 40 / 16) = 2; fewer than 32 items give one, so no
    // helper starts.
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, std::max<std::size_t>(1, n / 16)));
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 256)
        workers = 1;
    std::atomic<std::size_t> next{0};
    const auto each = [&] {
        // work must let no exception out: on a helper it would end the process.
        for (std::size_t i = next++; i < n; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (unsigned w = 1; w < workers; ++w) {
        try {
            helpers.emplace_back(each);
        } catch (const std::system_error&) {
            break;  // fewer at a time, then
        }
    }
    each();
    for (std::thread& t : helpers)
        t.join();
}

}  // namespace rq
