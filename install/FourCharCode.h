#pragma once

#include <cstdint>

namespace rq {

// Four 8-bit characters packed most significant first; a shorter text is padded with spaces and a
// text longer than four characters gives 0.
std::int32_t CharCodeToInt(const char* text);

// Writes the four bytes of code, most significant first, and a NUL: five bytes into buffer.
void IntToCharCode(unsigned int code, char* buffer);

}  // namespace rq
