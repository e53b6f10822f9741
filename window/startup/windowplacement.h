#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWindow;

namespace quendrel {

/**
 * The frame that the window manager will draw around \a window, in device-independent
 * pixels, known before the window is mapped: from Qt where the platform computes it from
 * the window's style (Windows), from the window manager through _NET_REQUEST_FRAME_EXTENTS
 * on X11. Empty where neither can tell (Wayland, no window manager, no answer in time).
 * Creates the native window if it does not exist yet.
 */
QMargins frameMarginsBeforeMapping(QWindow *window);

/**
 * The client rectangle of a window of \a clientSize whose \a frame, title bar included, is
 * centred on \a available; where the frame does not fit, its top-left corner stays on the
 * area, so the title bar and the controls nearest to it remain in reach.
 */
QRect centredClientRect(QSize clientSize, QMargins frame, QRect available);

} // namespace quendrel
