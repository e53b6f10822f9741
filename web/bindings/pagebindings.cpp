#include "mailtoprotector.h"
#include "webbuffers.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <utility>

extern "C" {

/// Protects the UTF-8 page in the input; the page is the output. The number of links, or -1
/// for a page that is not UTF-8, which leaves the output empty.
EMSCRIPTEN_KEEPALIVE long quendrel_protect()
{
    std::optional<quendrel::ProtectedPage> page =
        quendrel::ProtectMailtoLinks(quendrel::WebInput());
    if (!page) {
        quendrel::WebOutput().clear();
        return -1;
    }
    quendrel::WebOutput() = std::move(page->html);
    return static_cast<long>(page->links);
}

} // extern "C"
