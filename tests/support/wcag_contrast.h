#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

/// WCAG 2's contrast ratio of two sRGB colours, from 1 to 21, worked out here from the
/// standard's definition so that the tests do not judge the program by its own arithmetic.
inline double wcagContrast(const QColor &a, const QColor &b)
{
    // sRGB's transfer function: linear below 0.04045, a power of 2.4 above it.
    const auto linear = [](int channel8) {
        const double c = channel8 / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor &colour) {
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) +
               0.0722 * linear(rgb.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
