#include "fileprotector.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quendrel {
namespace {

// Spells the expected output: «text» stands for the decimal references of its characters,
// ‹text› for JSON's \u escapes of them.
std::string spelled(std::string_view pattern)
{
    constexpr std::string_view References[] = {"«", "»"};
    constexpr std::string_view Escapes[] = {"‹", "›"};
    std::string out;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const bool json = pattern.substr(at).starts_with(Escapes[0]);
        if (!json && !pattern.substr(at).starts_with(References[0])) {
            out += pattern[at++];
            continue;
        }
        const std::string_view close = json ? Escapes[1] : References[1];
        at += (json ? Escapes[0] : References[0]).size();
        const std::size_t end = pattern.find(close, at);
        for (std::size_t k = at; k < end;) {
            const char32_t code = ReadUtf8(pattern, k);
            char escaped[16];
            if (!json)
                std::snprintf(escaped, sizeof escaped, "&#%u;", static_cast<unsigned>(code));
            else if (code < 0x10000)
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
            else
                std::snprintf(escaped, sizeof escaped, "\\u%04x\\u%04x",
                              static_cast<unsigned>(0xD800 + ((code - 0x10000) >> 10)),
                              static_cast<unsigned>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            out += escaped;
        }
        at = end + close.size();
    }
    return out;
}

// The places as "line:column" for a protected address, "line:column why" for a legible one.
std::string places(const FileProtection &result)
{
    std::string out;
    for (const AddressPlace &place : result.places) {
        out += (out.empty() ? "" : "; ") + std::to_string(place.line) + ':' +
               std::to_string(place.column) + (place.why.empty() ? "" : " " + place.why);
    }
    return out;
}

struct Case {
    const char *name;
    const char *input;
    const char *output; ///< spelled as spelled() reads it
    const char *places;
};

class FileProtector : public testing::TestWithParam<Case>
{
};

TEST_P(FileProtector, ProtectsWhatItsParserDecodesAndReportsTheRest)
{
    const Case &row = GetParam();
    const FileProtection result = ProtectFile(row.name, row.input);
    EXPECT_EQ(result.bytes, spelled(row.output)) << row.name << ": " << row.input;
    EXPECT_EQ(places(result), row.places) << row.name << ": " << row.input;

    // A second run finds the same legible addresses and changes nothing.
    const FileProtection again = ProtectFile(row.name, result.bytes);
    EXPECT_EQ(again.bytes, result.bytes) << row.name << ": " << row.input;
    EXPECT_EQ(again.protectedCount(), 0u) << row.name << ": " << row.input;
    EXPECT_EQ(again.legibleCount(), result.legibleCount()) << row.name << ": " << row.input;
}

INSTANTIATE_TEST_SUITE_P(
    Html, FileProtector,
    testing::Values(
        Case{"p.html", "<p>Mail kim@example.org</p>", "<p>Mail «kim@example.org»</p>", "1:9"},
        Case{"p.htm", "<title>kim@example.org</title><textarea>t@example.org</textarea>",
             "<title>«kim@example.org»</title><textarea>«t@example.org»</textarea>", "1:8; 1:41"},
        Case{"p.html", "<p>\n <code>k@example.org</code><pre>\np@example.org</pre>",
             "<p>\n <code>«k@example.org»</code><pre>\n«p@example.org»</pre>", "2:8; 3:1"},
        // References in and around an address are read as a browser reads them.
        Case{"p.html", "<p>z&uuml;rich@stra&szlig;e.ch &amp;a@example.org &#107;im@example.org",
             "<p>«zürich@straße.ch» «&a@example.org» «kim@example.org»", "1:4; 1:32; 1:51"},
        Case{"p.html", "<p>kim&#64;example.org k&commat;example.org",
             "<p>kim&#64;example.org k&commat;example.org", ""},
        Case{"p.html", "<p title='a&amp=b@example.org'>", "<p title='«a&amp=b@example.org»'>",
             "1:11"},
        // Every attribute value; a mailto URL whole, scheme and all, in quotes.
        Case{"p.html",
             "<meta name=author content=\"Kim <kim@example.org>\">"
             "<p title=t@example.org aria-label='l@example.org' data-x=\"d@example.org\">",
             "<meta name=author content=\"Kim <«kim@example.org»>\">"
             "<p title=«t@example.org» aria-label='«l@example.org»' data-x=\"«d@example.org»\">",
             "1:33; 1:60; 1:86; 1:109"},
        Case{
            "p.html",
            "<link rel=author href=\"mailto:kim@example.org\">"
            "<form action=MAILTO:f@example.org><button formaction=' mailto:b@example.org'>",
            "<link rel=author href=\"«mailto:kim@example.org»\">"
            "<form action=\"«MAILTO:f@example.org»\"><button formaction='« mailto:b@example.org»'>",
            "1:24; 1:61; 1:102"},
        // A URL as its parser reads it: C0 controls around it, tabs and newlines in it.
        Case{"p.html", "<a href=\"\x01ma\tilto:kim@example.org\">",
             "<a href=\"«\x01ma\tilto:kim@example.org»\">", "1:10"},
        Case{"p.html",
             "<svg><a xlink:href=\"mailto:s@example.org\"><text>s@example.org</text></a></svg>",
             "<svg><a xlink:href=\"«mailto:s@example.org»\"><text>«s@example.org»</text></a></svg>",
             "1:21; 1:49"},
        // Link texts of any shape; the address alone is written whole, even one of no domain.
        Case{
            "p.html",
            "<a href=\"mailto:kim@example.org?subject=Hi\"><strong>kim@example.org</strong></a>"
            "<a href=mailto:x@y> x@y </a><a href=\"mailto:kim@example.org\">Mail an "
            "kim@example.org</a>",
            "<a href=\"«mailto:kim@example.org?subject=Hi»\"><strong>«kim@example.org»</strong></a>"
            "<a href=\"«mailto:x@y»\"> «x@y» </a><a href=\"«mailto:kim@example.org»\">Mail an "
            "«kim@example.org»</a>",
            "1:10; 1:53; 1:89; 1:101; 1:118; 1:150"},
        // JSON scripts get JSON's escapes; other scripts, style, comments and noscript stay.
        Case{"p.html",
             "<script type=\"application/ld+json\">{\"email\": \"kim@example.org\"}</script>"
             "<script type=importmap>{\"imports\":{\"x\":\"./x@example.org.js\"}}</script>",
             "<script type=\"application/ld+json\">{\"email\": \"‹kim@example.org›\"}</script>"
             "<script type=importmap>{\"imports\":{\"x\":\".‹/x@example.org.js›\"}}</script>",
             "1:47; 1:114"},
        Case{"p.html",
             "<script>m = 'js@example.org'</script>\n<script "
             "type=application/json>{x@example.org}</script>\n"
             "<style>/* css@example.org */</style><!-- c@example.org "
             "-->\n<noscript>n@example.org</noscript>",
             "<script>m = 'js@example.org'</script>\n<script "
             "type=application/json>{x@example.org}</script>\n"
             "<style>/* css@example.org */</style><!-- c@example.org "
             "-->\n<noscript>n@example.org</noscript>",
             "1:13 in a script; 2:31 in a script; 3:11 in a style sheet; 3:42 in a comment; 4:11 "
             "in noscript"},
        Case{"p.html", "<!DOCTYPE html SYSTEM \"d@example.org\"><kim@example.org>",
             "<!DOCTYPE html SYSTEM \"d@example.org\"><kim@example.org>",
             "1:24 in the doctype; 1:40 in a tag"},
        Case{"p.html",
             "<svg><![CDATA[c@example.org]]></svg><xmp>x@example.org</xmp>"
             "<plaintext>p@example.org",
             "<svg><![CDATA[c@example.org]]></svg><xmp>x@example.org</xmp>"
             "<plaintext>p@example.org",
             "1:15 in a CDATA section; 1:42 in raw text; 1:72 in plaintext"},
        // What a harvester reads across an attribute's name and its value.
        Case{"p.html", "<p data-to=@example.org>", "<p data-to=@example.org>", "1:4 in markup"},
        // Once an address before it is rewritten, an "@" right after it spells none.
        Case{"p.html", "<p>x@stra&szlig;e.iage@mail.de", "<p>«x@straße.iage»@mail.de", "1:4"},
        Case{"p.html", "<p>k\xE4@example.org</p>", "<p>k\xE4@example.org</p>",
             "1:4 in a file that is not UTF-8"}));

INSTANTIATE_TEST_SUITE_P(
    Xml, FileProtector,
    testing::Values(
        // Text and attributes of a feed; escaped HTML in a description is text as well.
        Case{"index.xml",
             "<?xml version=\"1.0\"?>\n<rss><channel><managingEditor>kim@example.org "
             "(Kim)</managingEditor>\n"
             "<description>&lt;a href=&#34;mailto:kim@example.org&#34;&gt;</description>"
             "<author email='a@example.org'/></channel></rss>",
             "<?xml version=\"1.0\"?>\n<rss><channel><managingEditor>«kim@example.org» "
             "(Kim)</managingEditor>\n"
             "<description>&lt;a href=&#34;mailto:«kim@example.org»&#34;&gt;</description>"
             "<author email='«a@example.org»'/></channel></rss>",
             "2:31; 3:37; 3:90"},
        // A CDATA section is closed around the references; comments stay.
        Case{
            "feed.atom", "<feed><!-- c@example.org --><t><![CDATA[by d@example.org.]]></t></feed>",
            "<feed><!-- c@example.org --><t><![CDATA[by ]]>«d@example.org»<![CDATA[.]]></t></feed>",
            "1:12 in a comment; 1:44"},
        // The root decides for a file of any other name; an ill-formed file is only checked.
        Case{"sitemap", "<urlset><url>kim@example.org</url></urlset>",
             "<urlset><url>«kim@example.org»</url></urlset>", "1:14"},
        Case{"index.xml", "<rss><a>kim@example.org</b></rss>", "<rss><a>kim@example.org</b></rss>",
             "1:9 in a file that is not well-formed XML"},
        Case{"index.xml", "<!DOCTYPE rss [<!ENTITY e \"x\">]><rss>kim@example.org</rss>",
             "<!DOCTYPE rss [<!ENTITY e \"x\">]><rss>kim@example.org</rss>",
             "1:38 in a file that is not well-formed XML"}));

INSTANTIATE_TEST_SUITE_P(
    Json, FileProtector,
    testing::Values(
        // Every string, keys too; an escape already there is read as a reader reads it.
        Case{"index.json",
             "\xEF\xBB\xBF[{\"kim@example.org\": \"Kim <kim@example.org>\"}, "
             "\"\\u006bim@example.org \\ud83d\\ude00\", 1e3, null]",
             "\xEF\xBB\xBF[{\"‹kim@example.org›\": \"Kim <‹kim@example.org›>\"}, "
             "\"‹kim@example.org› \\ud83d\\ude00\", 1e3, null]",
             "1:5; 1:29; 1:50"},
        Case{"site.webmanifest", "{\"x\": \"𝐤@example.org\"}", "{\"x\": \"‹𝐤@example.org›\"}",
             "1:8"},
        Case{"index.json", "{\"a\": \"kim@example.org\",}", "{\"a\": \"kim@example.org\",}",
             "1:8 in a file that is not valid JSON"},
        Case{"index.json", "[\"kim@example.org\"] []", "[\"kim@example.org\"] []",
             "1:3 in a file that is not valid JSON"}));

INSTANTIATE_TEST_SUITE_P(
    Other, FileProtector,
    testing::Values(
        Case{"_sources/index.rst.txt", "Kim\r\nkim@example.org\rx kim@example.org",
             "Kim\r\nkim@example.org\rx kim@example.org", "2:1 in a .txt file; 3:3 in a .txt file"},
        Case{"CNAME", "kim@example.org", "kim@example.org", "1:1 in a file that is only checked"},
        Case{"app.JS", "x=\"kim\\u0040example.org\"", "x=\"kim\\u0040example.org\"", ""}));

} // namespace
} // namespace quendrel
