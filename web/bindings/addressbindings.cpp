#include "addresscheck.h"
#include "anchorbuilder.h"
#include "resourcestrings.h"
#include "webbuffers.h"

#include <emscripten/emscripten.h>

// The input is the address as ISO-8859-1 bytes, as the window hands it to the core.
extern "C" {

/// The check's verdict, 1 for a valid address; its message, UTF-8, is the output.
EMSCRIPTEN_KEEPALIVE int quendrel_check(int resultShown)
{
    const quendrel::TAddressVerdict verdict =
        quendrel::CheckAddress(quendrel::WebInput(), resultShown != 0);
    quendrel::WebOutput().assign(verdict.message);
    return verdict.valid ? 1 : 0;
}

/// The anchor, ASCII, is the output.
EMSCRIPTEN_KEEPALIVE void quendrel_anchor(int addressAsText)
{
    quendrel::WebOutput() = quendrel::BuildAnchor(quendrel::WebInput(), addressAsText != 0);
}

/// The message a freshly opened window shows, UTF-8, is the output.
EMSCRIPTEN_KEEPALIVE void quendrel_opening_message()
{
    quendrel::WebOutput().assign(quendrel::SAddressIncomplete);
}

/// The link-text placeholder, for selecting it, is the output.
EMSCRIPTEN_KEEPALIVE void quendrel_link_text()
{
    quendrel::WebOutput().assign(quendrel::SLinkText);
}

} // extern "C"
