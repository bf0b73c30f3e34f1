#pragma once

#include <cstdint>

namespace rq {

// The application's icon at one size: size x size premultiplied ARGB pixels (0xAARRGGBB), row by row.
struct IconPixels {
    int size;
    const std::uint32_t* argb;
};

// The icon rendered from its SVG when the program was built, at each size a window icon is given.
extern const IconPixels kWindowIconPixels[];
extern const int kWindowIconSizes;

}  // namespace rq
