/*
 * Opens the root folder of a tree and keeps the path that messages put before a name. Both ways in
 * get a state from OpenNamedFolder() and set its prefix before the TPageFolder takes it, since
 * from then on the state is shared as const.
 */
#include "tpagefolder.h"

#include "folderstate.h"
#include "pageerror.h"

#include <algorithm>
#include <utility>

namespace quendrel {

namespace {

// "site" gains a separator, "site/" stays as it is, and an empty path stays empty.
std::string withSeparator(std::string path)
{
    if (!path.empty() && PathSeparators.find(path.back()) == std::string_view::npos)
        path += PathSeparators.front();
    return path;
}

} // namespace

// After an error the names found so far are dropped, so that a partly read folder is never taken
// for a whole one.
std::vector<TFolderEntry> ListedEntries(std::vector<TFolderEntry> found,
                                        const std::error_code &error)
{
    if (error)
        return {};
    std::sort(found.begin(), found.end(),
              [](const TFolderEntry &a, const TFolderEntry &b) { return a.name < b.name; });
    return found;
}

TPageFolder::TPageFolder(std::shared_ptr<const TFolderState> state)
    : m_state(std::move(state))
{}

std::optional<TPageFolder> TPageFolder::OpenTree(const std::string &path, std::error_code &error)
{
    error.clear();
    if (path.empty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    std::shared_ptr<TFolderState> state = OpenNamedFolder(path, error);
    if (!state)
        return std::nullopt;
    state->prefix = withSeparator(path);
    return TPageFolder(std::move(state));
}

std::optional<TPageFolder> TPageFolder::OpenTreeOfFile(const std::string &path, std::string &name,
                                                       std::error_code &error)
{
    error.clear();
    // "site/a.html" splits into "site/" and "a.html"; "a.html" has no folder part, so "." is
    // opened while the prefix stays empty and messages show the bare name.
    const std::size_t separator = path.find_last_of(PathSeparators);
    name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (name.empty() || name == "." || name == "..") {
        error = PageError::NotRegularFile;
        return std::nullopt;
    }
    const std::string folder =
        separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    std::shared_ptr<TFolderState> state = OpenNamedFolder(folder.empty() ? "." : folder, error);
    if (!state)
        return std::nullopt;
    state->prefix = folder;
    return TPageFolder(std::move(state));
}

const std::string &TPageFolder::path() const
{
    return m_state->prefix;
}

} // namespace quendrel
