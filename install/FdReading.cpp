/*
 * Reads a descriptor into memory under a size limit, and splits text at a separator.
 */
#include "FdReading.h"

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace rq {

std::optional<std::string> readToEnd(int fd, std::size_t limit)
{
    // On the heap: the caller's stack may be small (a limit the removal engine inherits).
    constexpr std::size_t kChunk = 64 * 1024;
    const std::unique_ptr<char[]> buf = std::make_unique<char[]>(kChunk);
    std::string text;
    for (;;) {
        const ssize_t n = ::read(fd, buf.get(), kChunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        // text never exceeds limit, so the subtraction cannot wrap, as a sum could with the
        // default limit. With a limit of 100 and 90 bytes held, 11 more fail and 10 pass.
        if (static_cast<std::size_t>(n) > limit - text.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        text.append(buf.get(), static_cast<std::size_t>(n));
    }
}

std::vector<std::string> piecesOf(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // Split at a comma, "a,,b" gives "a", "" and "b", while "a," gives only "a" and an empty text
    // gives nothing.
    while (at < text.size()) {
        std::size_t end = text.find(separator, at);
        if (end == std::string::npos)
            end = text.size();
        pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

}  // namespace rq
