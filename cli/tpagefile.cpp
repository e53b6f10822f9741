/*
 * Holds the members of TPageFile that are the same on every system.
 */
#include "tpagefile.h"

#include "folderstate.h"

#include <utility>

namespace quendrel {

TPageFile::TPageFile(std::shared_ptr<const TFolderState> folder, std::string name, std::string path,
                     std::unique_ptr<Native> file, std::string bytes)
    : m_folder(std::move(folder))
    , m_name(std::move(name))
    , m_path(std::move(path))
    , m_file(std::move(file))
    , m_bytes(std::move(bytes))
{}

// Defaulted here rather than in the header, where Native is incomplete and its unique_ptr could
// not destroy it.
TPageFile::TPageFile(TPageFile &&other) noexcept = default;
TPageFile &TPageFile::operator=(TPageFile &&other) noexcept = default;

TPageFile::~TPageFile() = default;

void TPageFile::releaseBytes()
{
    std::string().swap(m_bytes);
}

} // namespace quendrel
