// Checks the HTML filter against parse5, the WHATWG-conformant parser: the filtered page parses
// to the same tree as the page and spells every mailto link parse5 sees with no legible "@" or
// "mailto"; gumbo, a parser of its own, checks the tree of the pages parse5 leaves to Chromium
// where gumbo reads them as browsers do; and filtering the output again changes nothing.

#include "anchor_oracle.h"
#include "mailtoprotector.h"
#include "parse5judge.h"
#include "utf8.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace quendrel;
using fuzzoracle::require;

std::string asciiLower(std::string_view text)
{
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// Gumbo reads control characters and noncharacters standing in the page as U+FFFD, where
// browsers keep them; it parses noscript as browsers without scripts do, and its rules for
// leaving SVG and MathML are older than theirs; a numeric reference past 32 bits wraps around
// in it. The trees of such pages are left to the other oracles.
bool overflowsGumbo(std::string_view page)
{
    for (std::size_t at = page.find("&#"); at != std::string_view::npos;
         at = page.find("&#", at + 1)) {
        std::size_t digits = at + 2;
        const bool hex = digits < page.size() && (page[digits] == 'x' || page[digits] == 'X');
        digits += hex;
        while (digits < page.size() && page[digits] == '0')
            ++digits;
        const std::size_t first = digits;
        while (digits < page.size() && std::isxdigit(static_cast<unsigned char>(page[digits])) &&
               (hex || std::isdigit(static_cast<unsigned char>(page[digits]))))
            ++digits;
        if (digits - first >= (hex ? 8U : 10U))
            return true;
    }
    return false;
}

bool gumboReadsAsBrowsers(std::string_view page)
{
    if (overflowsGumbo(page))
        return false;
    const std::string lower = asciiLower(page);
    for (const std::string_view differing : {"noscript", "<svg", "<math"}) {
        if (lower.find(differing) != std::string::npos)
            return false;
    }
    for (std::size_t at = 0; at < page.size();) {
        const char32_t code = ReadUtf8(page, at);
        const bool control = (code < 0x20 && code != 0 && code != '\t' && code != '\n' &&
                              code != '\f' && code != '\r') ||
                             (code >= 0x7F && code <= 0x9F);
        const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
        if (control || noncharacter)
            return false;
    }
    return true;
}

std::string elementName(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return asciiLower(std::string_view(name.data, name.length));
}

// One line a node, children indented below their parent.
void dump(const GumboNode &node, int depth, std::string &out)
{
    out.append(static_cast<std::size_t>(depth), ' ');
    switch (node.type) {
    case GUMBO_NODE_DOCUMENT:
        out += "#document ";
        out += node.v.document.name;
        out += '|';
        out += node.v.document.public_identifier;
        out += '|';
        out += node.v.document.system_identifier;
        out += '\n';
        for (unsigned i = 0; i < node.v.document.children.length; ++i)
            dump(*static_cast<const GumboNode *>(node.v.document.children.data[i]), depth + 1, out);
        return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: {
        const GumboElement &element = node.v.element;
        out += std::to_string(element.tag_namespace) + ':' + elementName(element);
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            out += ' ' + std::to_string(attribute->attr_namespace) + ':' + attribute->name + "=\"" +
                   attribute->value + '"';
        }
        out += '\n';
        for (unsigned i = 0; i < element.children.length; ++i)
            dump(*static_cast<const GumboNode *>(element.children.data[i]), depth + 1, out);
        return;
    }
    case GUMBO_NODE_CDATA:
        out += "#cdata ";
        break;
    case GUMBO_NODE_COMMENT:
        out += "#comment ";
        break;
    default:
        out += "#text ";
        break;
    }
    out += node.v.text.text;
    out += '\n';
}

std::string parsedTree(std::string_view html)
{
    const auto destroy = [](GumboOutput *output) {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    };
    const std::unique_ptr<GumboOutput, decltype(destroy)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()), destroy);
    std::string tree;
    dump(*output->document, 0, tree);
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char *>(data), size);
    const auto filtered = ProtectMailtoLinks(page);
    if (!filtered)
        return 0;
    static Parse5Judge parse5;
    const std::string judgement = parse5.judge(page, filtered->html);
    if (judgement != "ok" && judgement != "skip") {
        std::fprintf(stderr, "parse5: %s\n", judgement.c_str());
        require(false, "parse5 reads the filtered page as the page, its links illegible");
    }
    if (judgement == "skip" && gumboReadsAsBrowsers(page))
        require(parsedTree(filtered->html) == parsedTree(page),
                "the filtered page parses the same in gumbo");
    const auto again = ProtectMailtoLinks(filtered->html);
    require(again && again->html == filtered->html, "filtering again changes nothing");
    require(again->links == filtered->links, "filtering again finds the same links");
    return 0;
}
