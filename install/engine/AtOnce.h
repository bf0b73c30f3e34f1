#pragma once

#include <cstddef>
#include <functional>

namespace rq {

// Calls work(i) for each i below n, a few at a time: deleting is the file system's work, and a few
// bundles at once keep more of it going. workers 0 is as the machine has cores, up to four; never
// more than one for each 16 items, and one alone where few descriptors may be opened (each deletion
// takes a few a level). A thread that cannot be started leaves fewer at a time.
void forEachAtOnce(std::size_t n, unsigned workers, const std::function<void(std::size_t)>& work);

}  // namespace rq
