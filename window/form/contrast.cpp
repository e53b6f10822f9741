/*
 * Measures contrast by relative luminance and, on that measure, shifts a colour's lightness until
 * it stands out from its background.
 */
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// As WCAG 2 defines it: 0 for black, 1 for white.
double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

} // namespace

namespace quendrel {

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDark(const QColor &background)
{
    return contrastRatio(Qt::white, background) > contrastRatio(Qt::black, background);
}

QColor withContrast(const QColor &colour, const QColor &background, double ratio)
{
    constexpr float Step = 1.0F / 255;
    const float direction = isDark(background) ? Step : -Step;
    const QColor hsl = colour.toHsl();
    QColor result = colour;
    // The colour is measured before each step, and lightness 0 or 1 ends the loop even if the
    // ratio is not reached.
    for (float lightness = hsl.lightnessF();
         contrastRatio(result, background) < ratio && lightness > 0 && lightness < 1;) {
        lightness = std::clamp(lightness + direction, 0.0F, 1.0F);
        // Each step starts from the original hue and saturation, so rounding does not add up.
        result = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF());
    }
    return result.toRgb();
}

} // namespace quendrel
