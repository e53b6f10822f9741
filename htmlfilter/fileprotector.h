#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quendrel {

/// How a file of a site is read: by its name's extension, checked against its content.
enum class FileKind {
    Html,  ///< .html, .htm, .xhtml
    Xml,   ///< .xml, .rss, .atom, and any file whose root element is a feed's or a sitemap's
    Json,  ///< .json, .webmanifest
    Other, ///< only checked
};

/// The kind of the file named \a name, whose content is \a bytes.
FileKind KindOfFile(std::string_view name, std::string_view bytes);

/// Where a legible address stood, counted from 1 (columns in characters), and why it stays.
struct AddressPlace {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string why; ///< empty for an address that is protected
};

/// A file with its addresses protected, and the account of them.
struct FileProtection {
    std::string bytes;                ///< the file as it is to be; the same bytes when unchanged
    std::vector<AddressPlace> places; ///< every address that stood legible, in file order
    std::size_t links = 0;            ///< of a page: its mailto links (ProtectHtmlPage)

    std::size_t protectedCount() const;
    std::size_t legibleCount() const { return places.size() - protectedCount(); }
};

/**
 * Protects the file named \a name, whose content is \a bytes, by its kind: HTML, XML and JSON
 * with their own references and escapes, so that their parsers read the same document; every
 * other file, and one that is not UTF-8 or not what its name says, is only checked. Touches no
 * file: the name decides the kind and words the reasons.
 */
FileProtection ProtectFile(std::string_view name, std::string_view bytes);

/// Protects \a bytes as ProtectFile() does, read as a file of \a kind whatever its name.
FileProtection ProtectFileOfKind(FileKind kind, std::string_view name, std::string_view bytes);

} // namespace quendrel
