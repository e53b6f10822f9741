// Checks the protectors of a site's files on any bytes, read as each kind of file in turn: a
// second run changes nothing and protects nothing, and what a harvester finds in the raw bytes
// of the result is exactly what the report calls legible.

#include "addressfinder.h"
#include "anchor_oracle.h"
#include "decodedtext.h"
#include "fileprotector.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace quendrel;
using fuzzoracle::require;

std::size_t harvested(std::string_view bytes)
{
    return FindAddresses(DecodeWritten(bytes, 0, bytes.size(), IsValidUtf8(bytes)).codes()).size();
}

void check(FileKind kind, std::string_view bytes)
{
    const FileProtection result = ProtectFileOfKind(kind, "fuzzed", bytes);
    const FileProtection again = ProtectFileOfKind(kind, "fuzzed", result.bytes);
    require(again.bytes == result.bytes, "protecting again changes nothing");
    require(again.protectedCount() == 0, "protecting again protects nothing");
    require(again.legibleCount() == result.legibleCount(), "protecting again leaves the same");
    require(harvested(result.bytes) == result.legibleCount(),
            "a harvester finds what the report calls legible");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (const FileKind kind : {FileKind::Html, FileKind::Xml, FileKind::Json, FileKind::Other})
        check(kind, bytes);
    return 0;
}
