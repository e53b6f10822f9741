#include "webbuffers.h"

#include <emscripten/emscripten.h>

#include <cstddef>

namespace quendrel {

std::string &WebInput()
{
    static std::string input;
    return input;
}

std::string &WebOutput()
{
    static std::string output;
    return output;
}

} // namespace quendrel

// Bytes cross the boundary in linear memory, each way copied once: a string conversion per
// character would cost more than the whole filter.
extern "C" {

/// Room for \a size bytes of input; valid until the next call.
EMSCRIPTEN_KEEPALIVE char *quendrel_input(std::size_t size)
{
    std::string &input = quendrel::WebInput();
    input.resize(size);
    return input.data();
}

EMSCRIPTEN_KEEPALIVE const char *quendrel_output()
{
    return quendrel::WebOutput().data();
}

EMSCRIPTEN_KEEPALIVE std::size_t quendrel_output_size()
{
    return quendrel::WebOutput().size();
}

} // extern "C"
