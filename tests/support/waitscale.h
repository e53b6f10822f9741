#pragma once

#include <QtGlobal>

namespace test_wait {

/// How long a test waits for something that takes \a milliseconds at most on a quick machine:
/// times QUENDREL_WAIT_SCALE, which ctest sets from the build (sanitizer builds are slower) and
/// a slow machine raises. For QTRY_*_WITH_TIMEOUT, qWaitForWindow*() and QSignalSpy::wait().
inline int scaledWait(int milliseconds = 5000)
{
    bool valid = false;
    const int scale = qEnvironmentVariableIntValue("QUENDREL_WAIT_SCALE", &valid);
    return valid && scale > 1 ? milliseconds * scale : milliseconds;
}

} // namespace test_wait
