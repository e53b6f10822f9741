/*
 * Feeds short pages to HtmlTokenizer and compares its tokens with expectations written as text.
 * tokenStream pulls tokens with nextToken until it returns null, checks the order of their spans,
 * and joins what describe makes of each; every row of the table passes through it as a test of its
 * own. Two more tests cover what that text form leaves out: the attributes reachable from a raw
 * text run, and next(), which skips everything but start tags.
 */
#include "htmltokenizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace quendrel {
namespace {

// The switch has no default, so a compiler can warn when a new state is not handled; the "?" after
// it covers a value outside the enumeration.
std::string_view stateName(TextState state)
{
    switch (state) {
    case TextState::Data:
        return "data";
    case TextState::Rcdata:
        return "rcdata";
    case TextState::Rawtext:
        return "rawtext";
    case TextState::ScriptData:
        return "script";
    case TextState::Plaintext:
        return "plaintext";
    case TextState::CdataSection:
        return "cdata";
    }
    return "?";
}

// HTML gets no prefix, so ordinary tags read just as in the source. Only start tags use it: the
// end of an svg element appears as [</svg>].
std::string_view namespaceSuffix(Namespace ns)
{
    return ns == Namespace::Svg ? "svg:" : ns == Namespace::MathMl ? "math:" : "";
}

// One token as its kind and the source it spans, so that the positions are checked too:
// [svg:<b>] a start tag, [</b>] an end tag, data"x" / rcdata(title)"x" a text run,
// comment"x" / doctype"x" their data.
std::string describe(std::string_view source, const Token &token)
{
    // Offsets are half-open, while substr takes a length, hence the subtraction.
    const auto span = [&](std::size_t begin, std::size_t end) {
        return std::string(source.substr(begin, end - begin));
    };
    // The content leaves out the delimiters: for <!--a--> it is just a, whereas begin and end span
    // the whole token.
    const std::string content = '"' + span(token.contentBegin, token.contentEnd) + '"';
    switch (token.kind) {
    case TokenKind::StartTag:
        return '[' + std::string(namespaceSuffix(token.tag->ns)) + span(token.begin, token.end) +
               ']';
    case TokenKind::EndTag:
        return '[' + span(token.begin, token.end) + ']';
    case TokenKind::Comment:
        return "comment" + content;
    case TokenKind::Doctype:
        return "doctype" + content;
    case TokenKind::Text:
        // The element is the start tag whose content the run is, named as the source spells it, so
        // <TEXTAREA>x gives rcdata(TEXTAREA)"x". Runs without one, such as plain data, show the
        // state alone.
        if (token.element != nullptr)
            return std::string(stateName(token.state)) + '(' + std::string(token.element->name) +
                   ')' + content;
        return std::string(stateName(token.state)) + content;
    }
    return "?";
}

std::string tokenStream(std::string_view source)
{
    HtmlTokenizer tokenizer(source);
    std::string stream;
    std::size_t previousEnd = 0;
    while (const Token *token = tokenizer.nextToken()) {
        // Tokens may leave gaps but must not overlap or run backwards: in a</>b the runs span 0 to
        // 1 and 4 to 5, and the three dropped bytes belong to neither. The message replaces the
        // stream, so the comparison fails and shows the offset.
        if (token->begin < previousEnd || token->end < token->begin)
            return "overlapping token at " + std::to_string(token->begin);
        previousEnd = token->end;
        stream += (stream.empty() ? "" : " ") + describe(source, *token);
    }
    return stream;
}

// One page and its expected stream. The name becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct StreamCase {
    const char *name;
    std::string_view source;
    std::string_view tokens;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's bytes.
void PrintTo(const StreamCase &row, std::ostream *out)
{
    *out << row.name;
}

class TokenStream : public testing::TestWithParam<StreamCase>
{
};

TEST_P(TokenStream, GivesEveryTokenWithItsStateAndSource)
{
    EXPECT_EQ(tokenStream(GetParam().source), GetParam().tokens);
}

// The raw strings use ~ as delimiter because expectations such as rcdata(title)"a" contain )",
// which would end a plain raw string early. Rows that stop in the middle of a construct fix what
// happens at the end of input: an open comment or raw text run is still given, an unfinished tag
// is dropped.
const StreamCase streamCases[] = {
    {"text_between_tags", "a<b class=x>c</b >d",
     R"~(data"a" [<b class=x>] data"c" [</b >] data"d")~"},
    {"less_than_as_text", "a < b <", R"~(data"a < b <")~"},
    {"rcdata_with_its_element", "<title>a&amp;<b></title>x",
     R"~([<title>] rcdata(title)"a&amp;<b>" [</title>] data"x")~"},
    {"rcdata_textarea", "<TEXTAREA>x</textarea>",
     R"~([<TEXTAREA>] rcdata(TEXTAREA)"x" [</textarea>])~"},
    {"rawtext_elements", "<style>a</style><noscript><b></noscript><xmp>&lt;</xmp>",
     R"~([<style>] rawtext(style)"a" [</style>] [<noscript>] rawtext(noscript)"<b>" )~"
     R"~([</noscript>] [<xmp>] rawtext(xmp)"&lt;" [</xmp>])~"},
    {"script_with_escapes", "<script><!--<script></script>--></script>",
     R"~([<script>] script(script)"<!--<script></script>-->" [</script>])~"},
    {"empty_raw_content", "<style></style>", R"~([<style>] [</style>])~"},
    {"raw_content_to_the_end", "<script>a</scrip", R"~([<script>] script(script)"a</scrip")~"},
    {"plaintext_to_the_end", "<plaintext>a</plaintext>b",
     R"~([<plaintext>] plaintext(plaintext)"a</plaintext>b")~"},
    {"comments", "<!--a--!>b<!---->c<!-->d<!--->e<!--x---->",
     R"~(comment"a" data"b" comment"" data"c" comment"" data"d" comment"" data"e" comment"x--")~"},
    {"comment_to_the_end", "<!-- a -", R"~(comment" a -")~"},
    {"bogus_comments", "<?x>a</1>b<!x>", R"~(comment"?x" data"a" comment"1" data"b" comment"x")~"},
    {"doctype", "<!DOCTYPE html>x", R"~(doctype" html" data"x")~"},
    {"cdata_in_foreign_content", "<svg><![CDATA[a<b]]></svg><![CDATA[x]]>",
     R"~([svg:<svg>] cdata"a<b" [</svg>] comment"[CDATA[x]]")~"},
    {"dropped_bytes_split_text", "a</>b", R"~(data"a" data"b")~"},
    {"unfinished_tag_dropped", "x<a href=y", R"~(data"x")~"},
    {"unfinished_end_tag_in_raw_content", "<title>a</title x", R"~([<title>] rcdata(title)"a")~"},
};

INSTANTIATE_TEST_SUITE_P(HtmlTokenizer, TokenStream, testing::ValuesIn(streamCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HtmlTokenizer, RawTextRunCarriesItsStartTagsAttributes)
{
    constexpr std::string_view Source = R"(<script type="application/ld+json">{}</script>)";
    HtmlTokenizer tokenizer(Source);
    const Token *token = tokenizer.nextToken();
    // The ASSERT forms leave the test at once, so a missing token or element is never
    // dereferenced.
    ASSERT_NE(token, nullptr);
    ASSERT_EQ(token->kind, TokenKind::StartTag);
    // The text run is the second token; its element must still lead back to the script tag's
    // attributes.
    token = tokenizer.nextToken();
    ASSERT_NE(token, nullptr);
    ASSERT_NE(token->element, nullptr) << describe(Source, *token);
    EXPECT_EQ(token->element->id, TagId::Script);
    const TagAttribute *type = token->element->attribute("type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->value, "application/ld+json");
}

// The <i> inside the comment and the <u> inside the style content are text, not tags, so neither
// may appear among the names.
TEST(HtmlTokenizer, NextGivesTheStartTagsOnly)
{
    HtmlTokenizer tokenizer("a<!--<i>--><b>c</b><style><u></style><p>");
    std::string names;
    while (const StartTag *tag = tokenizer.next())
        names += std::string(tag->name) + ' ';
    EXPECT_EQ(names, "b style p ");
}

} // namespace
} // namespace quendrel
