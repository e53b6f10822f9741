#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

/// Whether a pixel is drawn in link blue, the colour of a link in a light scheme.
inline bool isLinkBlue(QColor c)
{
    return c.blue() > 160 && c.red() < 90 && c.green() < 90;
}

/// How many pixels of \a shot within \a area are drawn in link blue.
inline int linkBluePixels(const QImage &shot, QRect area)
{
    area = area.intersected(shot.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isLinkBlue(shot.pixelColor(x, y)) ? 1 : 0;
    return count;
}

/// The smallest rectangle that holds every pixel of \a shot drawn in link blue.
inline QRect linkBlueBounds(const QImage &shot)
{
    QRect blue;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (isLinkBlue(shot.pixelColor(x, y)))
                blue |= QRect(x, y, 1, 1);
    return blue;
}
