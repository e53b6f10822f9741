#include "addressfinder.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quendrel {
namespace {

std::u32string decoded(std::string_view utf8)
{
    std::u32string text;
    for (std::size_t at = 0; at < utf8.size();)
        text += ReadUtf8(utf8, at);
    return text;
}

// The addresses found in \a text, in UTF-8, each in brackets.
std::string found(std::string_view utf8)
{
    const std::u32string text = decoded(utf8);
    std::string out;
    for (const AddressSpan &span : FindAddresses(text)) {
        out += '[';
        for (const char32_t code : text.substr(span.begin, span.end - span.begin))
            AppendUtf8(out, code);
        out += ']';
    }
    return out;
}

struct Case {
    const char *text;
    const char *addresses;
};

class AddressFinder : public testing::TestWithParam<Case>
{
};

TEST_P(AddressFinder, FindsWhatAHarvesterTakes)
{
    EXPECT_EQ(found(GetParam().text), GetParam().addresses) << "in: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AddressFinder,
    testing::Values(
        // The local part: atext and inner dots, less the dots it starts with.
        Case{"Mail kim@example.org now", "[kim@example.org]"},
        Case{"ann.lee+web@Example.COM.", "[ann.lee+web@Example.COM]"},
        Case{"!#$%&'*+/=?^_`{|}~-@example.org", "[!#$%&'*+/=?^_`{|}~-@example.org]"},
        Case{"...kim@example.org", "[kim@example.org]"},
        Case{"mailto:kim@example.org?subject=Hi", "[kim@example.org]"},
        Case{"(kim@example.org)", "[kim@example.org]"}, Case{"\"kim\"@example.org", ""},
        // The domain: two labels at least, the last of letters or an xn-- label.
        Case{"kim@localhost", ""}, Case{"kim@example.o", ""}, Case{"kim@example.org2", ""},
        Case{"kim@192.168.0.1", ""}, Case{"kim@mail.example.org.", "[kim@mail.example.org]"},
        Case{"kim@example..org", ""}, Case{"kim@.example.org", ""}, Case{"@example.org", ""},
        Case{"kim@a-b.example.co.uk:8080", "[kim@a-b.example.co.uk]"},
        Case{"kim@example.org.2", "[kim@example.org]"},
        Case{"kim@xn--bcher-kva.xn--p1ai", "[kim@xn--bcher-kva.xn--p1ai]"},
        // Letters of other scripts, in the domain and the local part.
        Case{"jürgen@müller.de", "[jürgen@müller.de]"}, Case{"李@例子.中国", "[李@例子.中国]"},
        Case{"«kim@example.org»", "[kim@example.org]"},
        Case{"kim@example.org。", "[kim@example.org]"},
        // Several, side by side and overlapping.
        Case{"a@b.org,c@d.org", "[a@b.org][c@d.org]"},
        Case{"a@b.org.c@d.org", "[a@b.org][c@d.org]"}, Case{"a@b@c.org", "[b@c.org]"}));

} // namespace
} // namespace quendrel
