#pragma once

#include <QColor>

namespace quendrel {

/// WCAG 2 contrast ratio of two colours, from 1 (none) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

/// Whether white stands out more on \a background than black does.
bool isDark(const QColor &background);

/**
 * \a colour with the same hue and saturation, made lighter on a dark \a background and darker
 * on a light one until its contrast against \a background reaches \a ratio, or as far as the
 * lightness goes. A colour that already reaches \a ratio comes back unchanged.
 */
QColor withContrast(const QColor &colour, const QColor &background, double ratio);

} // namespace quendrel
