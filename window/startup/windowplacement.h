#pragma once

#include <QMargins>

#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

/**
 * Places a top-level window before it is mapped, so it appears where it stays: its frame,
 * title bar included, centred on the screen's available area; where it does not fit, its
 * top-left corner on the area, so the title bar stays in reach. On X11 it asks the window
 * manager for the frame (_NET_REQUEST_FRAME_EXTENTS) as soon as it is made, so the answer
 * arrives while the caller builds the rest of the window; a window manager that cannot tell
 * places the frame itself by the window's gravity.
 */
class WindowPlacement
{
public:
    /** Creates the native window of the top-level \a window if it does not exist yet. */
    explicit WindowPlacement(QWidget *window);

    /** Centres the window at its present size on its screen, then calls \a show to map it. */
    void showCentred(const std::function<void()> &show);

private:
    /**
     * The frame that the window manager will draw, in device pixels: from Qt where the
     * platform knows it (Windows), else from the window manager's answer, waited for briefly.
     * Empty where neither can tell (Wayland, no window manager, no answer).
     */
    QMargins nativeFrame();

    QWidget *m_window;
    std::uint32_t m_extentsAtom = 0;
    std::chrono::steady_clock::time_point m_asked;
    bool m_waiting = false;
    QMargins m_frame;
};
