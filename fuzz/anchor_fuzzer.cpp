// Checks every input against a short re-statement of the address rules and the anchor format.

#include "address_chars.h"
#include "addresscheck.h"
#include "anchor_oracle.h"
#include "anchorbuilder.h"
#include "resourcestrings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>

namespace {

using namespace quendrel;
using fuzzoracle::require;
using fuzzoracle::requireAnchorOf;

// Local part, first at-sign, a run without full stop, a full stop, at least one more character.
bool structureComplete(std::string_view address)
{
    enum State { Start, Local, AfterAt, Label, AfterDot, Done, Fail };
    State state = Start;
    for (char c : address) {
        switch (state) {
        case Start:
            state = c == '@' ? Fail : Local;
            break;
        case Local:
            state = c == '@' ? AfterAt : Local;
            break;
        case AfterAt:
            state = c == '.' ? Fail : Label;
            break;
        case Label:
            // A further at-sign counts as an ordinary character here, as it does in CheckAddress,
            // which splits at the first one only.
            state = c == '.' ? AfterDot : Label;
            break;
        case AfterDot:
        case Done:
            state = Done;
            break;
        case Fail:
            // Reached only when a character follows the failing one; a failure on the last
            // character is caught by the comparison after the loop.
            return false;
        }
    }
    return state == Done;
}

void checkVerdict(std::string_view address, bool resultShown)
{
    const TAddressVerdict verdict = CheckAddress(address, resultShown);
    // Stands unless a branch below replaces it, which leaves a non-empty address of allowed
    // characters with a broken structure.
    std::string_view expected = SAddressIncomplete;
    bool valid = false;
    if (address.empty()) {
        expected = SAddressMissing;
    } else {
        // Characters are judged before structure, so "#" must be reported as a bad character and
        // not as incomplete.
        if (!std::all_of(address.begin(), address.end(), isAddressChar)) {
            expected = SAddressBadChars;
        } else if (structureComplete(address)) {
            valid = true;
            expected = resultShown ? std::string_view{} : SAddressValid;
        }
    }
    require(verdict.valid == valid, "verdict follows the rules");
    require(verdict.message == expected, "message follows the rules");
}

std::size_t referenceLength(unsigned char code)
{
    const std::size_t digits = code < 10 ? 1 : code < 100 ? 2 : 3;
    return 3 + digits;
}

// Runs for refused addresses too, since BuildAnchor does not check its input and must encode any
// byte.
void checkAnchor(std::string_view address, bool addressAsText)
{
    const std::string anchor = BuildAnchor(address, addressAsText);

    const std::size_t encoded = std::accumulate(
        address.begin(), address.end(), std::size_t{0}, [](std::size_t sum, char c) {
            return sum + referenceLength(static_cast<unsigned char>(c));
        });
    // 55 is the fixed part: 49 characters of MailtoPrefix, 2 that close the attribute and tag, and
    // 4 of "</A>"; 9 is the length of "LINK-TEXT". An empty address thus gives 55 or 64.
    require(anchor.size() == 55 + encoded + (addressAsText ? encoded : 9), "length formula");

    requireAnchorOf(anchor, address, addressAsText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view address(reinterpret_cast<const char *>(data), size);
    // The flag serves as resultShown in one check and as addressAsText in the other, so two rounds
    // cover both values of each.
    for (const bool flag : {false, true}) {
        checkVerdict(address, flag);
        checkAnchor(address, flag);
    }
    return 0;
}
