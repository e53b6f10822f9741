#include "addressmode.h"

#include "address_check.h"
#include "anchor_builder.h"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace quendrel {

namespace {

// Writes the anchor of a valid address, or says which one was refused and why.
bool encodeOne(std::string_view address, bool addressAsText, std::string_view source,
               std::size_t number, std::ostream &out, std::ostream &diagnostics)
{
    const TAddressVerdict verdict = CheckAddress(address, false);
    if (!verdict.valid) {
        diagnostics << EncodeProgram << ": " << source << ' ' << number << ": " << verdict.message
                    << '\n';
        return false;
    }
    const std::string anchor = BuildAnchor(address, addressAsText);
    out.write(anchor.data(), static_cast<std::streamsize>(anchor.size()));
    out.put('\n');
    return true;
}

// The output waits in its buffer only while more input is at hand, so that someone typing
// addresses sees each anchor when its line is read, and a pipe gets large writes.
bool nextLine(std::istream &in, std::ostream &out, std::string &line)
{
    if (in.rdbuf()->in_avail() <= 0)
        out.flush();
    if (!std::getline(in, line))
        return false;
    if (line.ends_with('\r'))
        line.pop_back();
    return true;
}

} // namespace

int EncodeAddresses(const TEncodeOptions &options, std::istream &in, std::ostream &out,
                    std::ostream &diagnostics)
{
    bool refused = false;
    std::size_t number = 0;
    if (!options.operands.empty()) {
        for (const std::string &address : options.operands) {
            if (!out)
                break;
            refused |= !encodeOne(address, options.addressAsText, "argument", ++number, out,
                                  diagnostics);
        }
    } else {
        std::string line;
        while (out && nextLine(in, out, line))
            refused |= !encodeOne(line, options.addressAsText, "line", ++number, out, diagnostics);
    }
    return refused ? EncodeStatus::Refused : EncodeStatus::Success;
}

} // namespace quendrel
