#pragma once

#include <thread>

/**
 * Loads fontconfig's configuration and font caches on a thread of its own while Qt connects to
 * the display, which takes longer, so the window's first text finds them ready. The thread is
 * joined by finish() or at destruction.
 */
class TFontWarmUp
{
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp &) = delete;
    TFontWarmUp &operator=(const TFontWarmUp &) = delete;

    /** Waits for the loading to end; at once if it has. */
    void finish();

private:
    std::thread m_thread;
};
