/*
 * Converts between four-character codes and integers with shifts, so the result is the same
 * whatever the machine's byte order.
 */
#include "FourCharCode.h"

#include <cstring>

namespace rq {

std::int32_t CharCodeToInt(const char* text)
{
    std::uint32_t result = 0x20202020U;
    const std::size_t n = std::strlen(text);
    if (n > 4)
        return 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned shift = 8 * (3 - static_cast<unsigned>(i));
        // Each character replaces a space already in place, so its byte is cleared first: "ab"
        // gives 0x61622020.
        result =
            (result & ~(0xFFU << shift)) | (static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << shift);
    }
    return static_cast<std::int32_t>(result);
}

void IntToCharCode(unsigned int code, char* buffer)
{
    for (int i = 0; i < 4; ++i)
        buffer[i] = static_cast<char>((code >> (8 * (3 - i))) & 0xFFU);
    buffer[4] = '\0';
}

}  // namespace rq
