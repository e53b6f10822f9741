#include "mailtoprotector.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace quendrel {
namespace {

struct HrefCase {
    const char *name;
    std::string_view href; ///< as written between double quotes
    bool mailto;           ///< a browser follows it as a mailto link
};

void PrintTo(const HrefCase &row, std::ostream *out)
{
    *out << row.name;
}

class LinkScheme : public testing::TestWithParam<HrefCase>
{
};

// The URL parser strips leading and trailing C0 controls and spaces and removes every tab and
// newline before it reads the scheme; Chromium follows each of these as mailto.
TEST_P(LinkScheme, IsReadAsTheUrlParserReadsIt)
{
    const std::string page = "<a href=\"" + std::string(GetParam().href) + "\">x</a>";
    const auto filtered = ProtectMailtoLinks(page);
    ASSERT_TRUE(filtered);
    EXPECT_EQ(filtered->links, GetParam().mailto ? 1U : 0U) << filtered->html;
    EXPECT_EQ(filtered->html.find('@') == std::string::npos, GetParam().mailto) << filtered->html;
}

const HrefCase hrefCases[] = {
    {"plain", "mailto:kim@mail.de", true},
    {"tab_reference_in_scheme", "mai&#9;lto:kim@mail.de", true},
    {"newline_reference_before_colon", "mailto&#10;:kim@mail.de", true},
    {"carriage_return_raw", "ma\ril\tto:kim@mail.de", true},
    {"raw_newline_in_scheme", "mai\nlto:kim@mail.de", true},
    {"leading_control", "&#1;mailto:kim@mail.de", true},
    {"leading_and_trailing_controls_and_spaces", " \x1f mailto:kim@mail.de&#31; ", true},
    {"form_feed_inside_is_kept", "mai&#12;lto:kim@mail.de", false},
    {"control_inside_is_kept", "mai&#1;lto:kim@mail.de", false},
    {"other_scheme", "http://kim@mail.de", false},
};

INSTANTIATE_TEST_SUITE_P(MailtoProtector, LinkScheme, testing::ValuesIn(hrefCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quendrel
