#pragma once

#include <cstdio>
#include <cstdlib>

/// Stops the fuzz target with the property's name when \a condition does not hold.
inline void require(bool condition, const char *property)
{
    if (condition)
        return;
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}
