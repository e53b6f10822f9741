#include "fileprotector.h"
#include "utf8.h"
#include "webbuffers.h"

#include <emscripten/emscripten.h>

#include <string_view>
#include <utility>

extern "C" {

/// Protects the UTF-8 page in the input as quendrel-encode --html does; the page is the
/// output. The number of links, or -1 for a page that is not UTF-8, which leaves the output
/// empty.
EMSCRIPTEN_KEEPALIVE long quendrel_protect()
{
    const std::string_view input = quendrel::WebInput();
    if (!quendrel::IsValidUtf8(input)) {
        quendrel::WebOutput().clear();
        return -1;
    }
    quendrel::FileProtection page =
        quendrel::ProtectFileOfKind(quendrel::FileKind::Html, {}, input);
    quendrel::WebOutput() = std::move(page.bytes);
    return static_cast<long>(page.links);
}

} // extern "C"
