// Prints, for each page file named on the command line, one JSON line: the start tags that make
// an element of their own, as [byte offset of "<", namespace, lower-case name]: the filter's
// side of the differential test against parse5 (tree_oracle.py).

#include "htmltokenizer.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const char *namespaceName(quendrel::Namespace ns)
{
    switch (ns) {
    case quendrel::Namespace::Svg:
        return "svg";
    case quendrel::Namespace::MathMl:
        return "math";
    case quendrel::Namespace::Html:
        break;
    }
    return "html";
}

std::string lower(std::string_view name)
{
    std::string text(name);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::string page((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        quendrel::HtmlTokenizer tokenizer(page);
        std::string line = "[";
        while (const quendrel::StartTag *tag = tokenizer.next()) {
            if (tag->owner != quendrel::AttributeOwner::NewElement)
                continue;
            line += (line.size() > 1 ? "," : "") + std::string("[") + std::to_string(tag->begin) +
                    ",\"" + namespaceName(tag->ns) + "\",\"" + lower(tag->name) + "\"]";
        }
        std::cout << line << "]\n";
    }
    return 0;
}
