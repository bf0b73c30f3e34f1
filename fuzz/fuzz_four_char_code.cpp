// Four-character codes: text to integer and back, for any bytes.

#include "install/FourCharCode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated by c_str()
    const std::int32_t code = rq::CharCodeToInt(text.c_str());
    // Counted up to the first NUL, as the conversion is given a C string: input bytes after it
    // play no part.
    const std::size_t n = std::strlen(text.c_str());
    char buffer[6];
    // A guard byte just past the five that may be written.
    buffer[5] = 0x5A;
    rq::IntToCharCode(static_cast<unsigned>(code), buffer);
    if (buffer[5] != 0x5A || buffer[4] != '\0')
        std::abort();  // exactly five bytes, the last a NUL
    // More than four characters must give 0; fewer come back padded with spaces, so "ab" returns
    // as "ab" and two spaces.
    if (n > 4) {
        if (code != 0)
            std::abort();
    } else {
        std::string padded(text.c_str(), n);
        padded.resize(4, ' ');
        if (std::memcmp(buffer, padded.data(), 4) != 0)
            std::abort();
    }
    if (size >= 4) {
        unsigned value = 0;
        std::memcpy(&value, data, 4);
        rq::IntToCharCode(value, buffer);
        // The highest byte comes first: 0x41424344 must give "ABCD".
        for (int i = 0; i < 4; ++i)
            if (static_cast<unsigned char>(buffer[i]) != ((value >> (8 * (3 - i))) & 0xFF))
                std::abort();
    }
    return 0;
}
