#pragma once

#include <string>
#include <sys/types.h>

/// An Xvfb server on a free display number, running for the object's lifetime.
class VirtualDisplay
{
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    /// The value for DISPLAY, such as ":7"; empty when the server did not start.
    const std::string &name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};
