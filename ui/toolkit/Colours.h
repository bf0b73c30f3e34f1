#pragma once

#include <QColor>

namespace rq {

// Colours are given as single-precision components from 0 to 1.
inline QColor colourFrom(float red, float green, float blue, float alpha)
{
    return QColor::fromRgbF(red, green, blue, alpha);
}

inline QColor amber() { return colourFrom(0.9607f, 0.7686f, 0.0f, 1.0f); }
inline QColor darkGrey() { return colourFrom(0.1f, 0.1f, 0.1f, 1.0f); }

}  // namespace rq
