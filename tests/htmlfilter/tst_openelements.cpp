#include "htmltokenizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace quendrel {
namespace {

// Each start tag as the tree builder placed it: its namespace before a colon, a "!" when the
// tag is dropped, "^html" / "^body" when its attributes go to that element; and after a tag
// whose content is raw text, the state it is read in, in brackets.
std::string placedTags(std::string_view source)
{
    HtmlTokenizer tokenizer(source);
    std::string placed;
    while (const Token *token = tokenizer.nextToken()) {
        if (token->kind == TokenKind::StartTag) {
            const StartTag &tag = *token->tag;
            placed += placed.empty() ? "" : " ";
            placed += tag.ns == Namespace::Svg      ? "svg:"
                      : tag.ns == Namespace::MathMl ? "math:"
                                                    : "";
            placed += tag.name;
            placed += tag.owner == AttributeOwner::None          ? "!"
                      : tag.owner == AttributeOwner::HtmlElement ? "^html"
                      : tag.owner == AttributeOwner::BodyElement ? "^body"
                                                                 : "";
        } else if (token->kind == TokenKind::Text && token->state != TextState::Data) {
            constexpr std::string_view States[] = {"data",   "rcdata",    "rawtext",
                                                   "script", "plaintext", "cdata"};
            placed += '[';
            placed += States[static_cast<int>(token->state)];
            placed += ']';
        }
    }
    return placed;
}

struct TreeCase {
    const char *name;
    std::string_view source;
    std::string_view placed;
};

void PrintTo(const TreeCase &row, std::ostream *out)
{
    *out << row.name;
}

class TreeRules : public testing::TestWithParam<TreeCase>
{
};

TEST_P(TreeRules, PlaceEachStartTagAsABrowserDoes)
{
    EXPECT_EQ(placedTags(GetParam().source), GetParam().placed) << GetParam().source;
}

// The cases where a guess of the tree goes wrong, each against the rule that decides it.
const TreeCase treeCases[] = {
    // in body: the adoption agency's outer loop runs again after moving the formatting element
    {"adoption_leaves_mathml", R"(<b><div><math></b><a href="mailto:kim@mail.de">)",
     "b div math:math a"},
    {"adoption_leaves_svg_before_style", "<b><p><svg></b><style>x</style>",
     "b p svg:svg style[rawtext]"},
    {"adoption_keeps_foreign_element_past_special", "<b><svg><desc><div></b><a>",
     "b svg:svg svg:desc div a"},
    {"adoption_of_a_start_tag", "<a href=1><p><a href=2><svg></a><style>x",
     "a p a svg:svg style[rawtext]"},
    {"formatting_reconstructed_at_integration_point",
     "<svg><foreignObject><p><b></p>x</foreignObject><a>", "svg:svg svg:foreignObject p b a"},
    // void elements never stay open, whatever came before
    {"area_after_svg", "<svg></svg><area href=x>", "svg:svg area"},
    {"area_in_math_text_integration_point", "<math><mi><area href=x>", "math:math math:mi area"},
    {"area_closes_at_once", "<math><mi><area></mi><a>", "math:math math:mi area math:a"},
    // foreign content and its integration points
    {"annotation_encoding_decoded", R"(<math><annotation-xml encoding="text&#47;HTML"><a>)",
     "math:math math:annotation-xml a"},
    {"annotation_without_html_encoding", "<math><annotation-xml encoding=svg><a>",
     "math:math math:annotation-xml math:a"},
    {"annotation_takes_svg", "<math><annotation-xml><svg><a>",
     "math:math math:annotation-xml svg:svg svg:a"},
    {"mglyph_stays_mathml", "<math><mi><mglyph><b>", "math:math math:mi math:mglyph b"},
    {"svg_html_integration_points", "<svg><foreignObject><style>x</style><title><a>",
     "svg:svg svg:foreignObject style[rawtext] title[rcdata]"},
    {"integration_point_bounds_scope", "<p><svg><foreignObject><p></p></foreignObject><a>",
     "p svg:svg svg:foreignObject p svg:a"},
    {"svg_title_is_not_rcdata", "<svg><title><a>", "svg:svg svg:title a"},
    {"breakout_tags", "<svg><font><font color=red><svg><li><svg><span>",
     "svg:svg svg:font font svg:svg li svg:svg span"},
    {"end_p_leaves_foreign_content", "<svg><g></p><a>", "svg:svg svg:g a"},
    {"foreign_end_tag_closes_to_its_name", "<svg><g><x></G><a>", "svg:svg svg:g svg:x svg:a"},
    {"self_closing_foreign", "<svg/><a><math/><b>", "svg:svg a math:math b"},
    {"image_only_renamed_in_html", "<image><svg><image>", "image svg:svg svg:image"},
    // in table, in row, in cell, in caption, in column group, with foster parenting
    {"foster_parented_link", "<table><a href=x><tr><td>", "table a tr td"},
    {"table_end_closes_svg", "<table><td><svg><g></table><a>", "table td svg:svg svg:g a"},
    {"svg_td_is_foreign", "<table><td><svg><td><a>", "table td svg:svg svg:td svg:a"},
    {"caption_end_closes_svg", "<table><caption><svg></caption><style>x",
     "table caption svg:svg style[rawtext]"},
    {"column_group_style", "<table><colgroup><style>x", "table colgroup style[rawtext]"},
    {"svg_tr_is_foreign", "<table><td><svg><tr>", "table td svg:svg svg:tr"},
    {"stray_table_parts_dropped", "<caption><td><tr><a>", "caption! td! tr! a"},
    // in template: its first tag decides how the rest is read
    {"template_column_group_drops_the_rest", "<template><col><style>x<a>",
     "template col style! a!"},
    {"template_end_closes_svg", "<template><svg></template><a>", "template svg:svg a"},
    {"template_rows", "<template><tr><td><svg></td><a>", "template tr td svg:svg a"},
    // frameset: only frames and noframes count
    {"frameset_drops_links", "<frameset><a href=x><textarea><frame><noframes>x",
     "frameset a! textarea! frame noframes[rawtext]"},
    {"frameset_after_text_dropped", "<p>x<frameset><a>", "p frameset! a"},
    {"frameset_after_whitespace", "<p> </p><frameset>", "p frameset"},
    {"frameset_after_body_tag", "<body><frameset>", "body frameset!"},
    {"after_frameset", "<frameset></frameset><a><noframes>x", "frameset a! noframes[rawtext]"},
    // after body and after after body: tags are read in body again
    {"after_body", "</body><svg></body><style>", "svg:svg svg:style"},
    {"after_after_body", "</html><a><style>x", "a style[rawtext]"},
    // the html and body start tags that come late give their attributes to the first ones
    {"html_and_body_merge", "<html><body><p><html x><body y>", "html body p html^html body^body"},
    {"body_in_template_dropped", "<template><body><html>", "template body! html!"},
    // select content is read through in body as the current standard does
    {"select_style_is_raw_text", "<select><style>x</style><a>", "select style[rawtext] a"},
    {"select_keeps_svg", "<select><svg><a>", "select svg:svg svg:a"},
    {"nested_select_closes", "<select><select><a>", "select select! a"},
    {"textarea_closes_select", "<select><textarea>x", "select textarea[rcdata]"},
    {"input_closes_select", "<select><input><select><a>", "select input select a"},
    // raw text states
    {"raw_text_elements", "<noscript><a></noscript><xmp><a></xmp><plaintext><a>",
     "noscript[rawtext] xmp[rawtext] plaintext[plaintext]"},
    {"head_elements", "<head><title>x</title><script>y</script><noframes>z</noframes><a>",
     "head title[rcdata] script[script] noframes[rawtext] a"},
};

INSTANTIATE_TEST_SUITE_P(OpenElements, TreeRules, testing::ValuesIn(treeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quendrel
