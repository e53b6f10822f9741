/*
 * Picks how a file is read from its name and content, hands it to the protector for that kind, and
 * accounts for the addresses found. The protectors record their changes in one AddressRewriter,
 * whose finish() yields the new bytes and the occurrences. Those occurrences are then turned into
 * lines and columns of the original bytes. A file that cannot be protected goes through the same
 * rewriter, with a reason that covers it whole.
 */
#include "fileprotector.h"

#include "addressrewriter.h"
#include "htmlprotector.h"
#include "jsonprotector.h"
#include "utf8.h"
#include "xmlprotector.h"

#include <algorithm>

namespace quendrel {

namespace {

// The extension of the last part of \a name, with its dot, in small letters; empty for none.
std::string extensionOf(std::string_view name)
{
    // Without a separator, npos + 1 wraps to 0 and the whole name is kept.
    name = name.substr(name.find_last_of("/\\") + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot starts a hidden file's name, not an extension: ".json" alone yields none.
    if (dot == std::string_view::npos || dot == 0)
        return {};
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return extension;
}

bool isOneOf(std::string_view extension, std::initializer_list<std::string_view> extensions)
{
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::string checkedOnly(std::string_view extension)
{
    return extension.empty() ? "in a file that is only checked"
                             : "in a " + std::string(extension) + " file";
}

// Turns offsets, in order, into lines and columns; CR LF, LF and CR end a line.
std::vector<AddressPlace> placesOf(std::string_view bytes,
                                   const std::vector<AddressOccurrence> &occurrences, bool utf8)
{
    std::vector<AddressPlace> places;
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t at = 0;
    for (const AddressOccurrence &occurrence : occurrences) {
        // The position carries over from one occurrence to the next, so the bytes are walked once;
        // this relies on ascending offsets.
        for (; at < occurrence.offset; ++at) {
            const char c = bytes[at];
            // The CR of a CR LF changes nothing here, and its LF ends the line, so the pair counts
            // once.
            if (c == '\n' || (c == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'))) {
                ++line;
                // UTF-8 continuation bytes add no column: 0xC3 0xA9 is one character and moves the
                // column by one, or by two when the file is not UTF-8.
                column = 1;
            } else if (c != '\r' && (!utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80)) {
                ++column;
            }
        }
        places.push_back({line, column, std::string(occurrence.why)});
    }
    return places;
}

} // namespace

std::size_t FileProtection::protectedCount() const
{
    return static_cast<std::size_t>(std::count_if(
        places.begin(), places.end(), [](const AddressPlace &place) { return place.why.empty(); }));
}

FileKind KindOfFile(std::string_view name, std::string_view bytes)
{
    const std::string extension = extensionOf(name);
    if (isOneOf(extension, {".html", ".htm", ".xhtml"}))
        return FileKind::Html;
    // The content test comes before the JSON extensions, so a feed named ".json" is read as XML,
    // while an HTML extension has already won.
    if (isOneOf(extension, {".xml", ".rss", ".atom"}) || IsFeedOrSitemap(bytes))
        return FileKind::Xml;
    if (isOneOf(extension, {".json", ".webmanifest"}))
        return FileKind::Json;
    return FileKind::Other;
}

FileProtection ProtectFile(std::string_view name, std::string_view bytes)
{
    return ProtectFileOfKind(KindOfFile(name, bytes), name, bytes);
}

FileProtection ProtectFileOfKind(FileKind kind, std::string_view name, std::string_view bytes)
{
    const bool utf8 = IsValidUtf8(bytes);
    AddressRewriter rewriter(bytes);
    std::string reason;
    std::size_t links = 0;
    // Tested first, so no protector is given bytes that are not valid UTF-8.
    if (!utf8) {
        reason = "in a file that is not UTF-8";
    } else if (kind == FileKind::Html) {
        links = ProtectHtmlPage(rewriter, bytes);
    } else if (kind == FileKind::Xml && !ProtectXmlDocument(rewriter, bytes)) {
        // The protector runs inside the condition; when it succeeds, the later branches fail on
        // the kind and the reason stays empty.
        reason = "in a file that is not well-formed XML";
    } else if (kind == FileKind::Json && !ProtectJsonText(rewriter, bytes, 0, bytes.size())) {
        reason = "in a file that is not valid JSON";
    } else if (kind == FileKind::Other) {
        reason = checkedOnly(extensionOf(name));
    }
    if (!reason.empty())
        rewriter.leaveWritten(0, bytes.size(), utf8, reason);
    ProtectionResult result = rewriter.finish(utf8);
    return {std::move(result.bytes), placesOf(bytes, result.occurrences, utf8), links};
}

} // namespace quendrel
