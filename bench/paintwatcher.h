#pragma once

#include <chrono>
#include <string>

struct xcb_connection_t;

/// Watches everything drawn on an X screen, through the DAMAGE extension on the root window,
/// so that a program's first paint is seen without any help from the program.
class PaintWatcher
{
public:
    explicit PaintWatcher(const std::string &display);
    ~PaintWatcher();
    PaintWatcher(const PaintWatcher &) = delete;
    PaintWatcher &operator=(const PaintWatcher &) = delete;

    bool isValid() const { return m_damage != 0; }

    /// Waits until a window is mapped and then something is drawn; false on timeout.
    bool waitForFirstPaint(std::chrono::milliseconds timeout);
    /// When waitForFirstPaint last saw a window mapped.
    std::chrono::steady_clock::time_point mappedAt() const { return m_mappedAt; }
    /// Waits until nothing has been drawn for the given quiet time, at most until timeout.
    void waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

private:
    enum class Seen { Nothing, Map, Paint };
    Seen next(std::chrono::steady_clock::time_point deadline);

    xcb_connection_t *m_connection = nullptr;
    unsigned m_damage = 0;
    std::chrono::steady_clock::time_point m_mappedAt;
    unsigned char m_damageEvent = 0;
};
