/*
 * Tests opening, listing and replacing pages through TPageFolder and TPageFile on real files and
 * symbolic links. The fixture builds a new folder for each test and removes it afterwards, so the
 * tests may change files freely. Results on disk are checked with plain streams and
 * std::filesystem, not through the classes under test.
 */
#include "pageerror.h"
#include "tpagefolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace quendrel {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own on the real file system, removed again at the end:
//   tree/a.html, tree/sub/b.html, tree/sub/up.html -> ../a.html, tree/sub/out.html -> the
//   outside page, tree/sub/via.html -> ../link/b.html, tree/link -> sub; outside/c.html.
class PageFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so it needs a string it may change, and the
        // string then holds the real path.
        std::string pattern = (fs::temp_directory_path() / "tst_tpagefolder.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "tree" / "sub");
        fs::create_directories(m_root / "outside");
        write("tree/a.html", "a");
        write("tree/sub/b.html", "b");
        write("outside/c.html", "c");
        // A relative target counts from the link's own folder, tree/sub, so this leads to
        // tree/a.html.
        fs::create_symlink("../a.html", m_root / "tree/sub/up.html");
        fs::create_symlink(m_root / "outside/c.html", m_root / "tree/sub/out.html");
        fs::create_directory_symlink("sub", m_root / "tree/link");
        // This ends at tree/sub/b.html, inside the tree, but passes through the link tree/link on
        // the way.
        fs::create_symlink("../link/b.html", m_root / "tree/sub/via.html");
    }
    // remove_all removes the links themselves and does not follow them.
    void TearDown() override { fs::remove_all(m_root); }

    void write(const std::string &name, const std::string &bytes) const
    {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the next step.
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as empty.
    std::string read(const std::string &name) const
    {
        std::ifstream file(m_root / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    TPageFolder tree() const
    {
        std::error_code error;
        std::optional<TPageFolder> folder =
            TPageFolder::OpenTree((m_root / "tree").string(), error);
        // ASSERT_TRUE does not compile in a function that returns a value.
        EXPECT_TRUE(folder) << error.message();
        return *folder;
    }
    TPageFolder sub() const
    {
        std::error_code error;
        // The parent folder is a temporary, so these tests also need a subfolder to work after its
        // parent object is gone.
        std::optional<TPageFolder> folder = tree().openFolder("sub", error);
        EXPECT_TRUE(folder) << error.message();
        return *folder;
    }

    fs::path m_root;
};

TEST_F(PageFolder, ListsEntriesSortedWithLinksAsLinks)
{
    std::error_code error;
    const std::vector<TFolderEntry> entries = tree().entries(error);
    ASSERT_FALSE(error) << error.message();
    using Seen = std::pair<std::string, TFolderEntry::Kind>;
    std::vector<Seen> seen;
    std::transform(entries.begin(), entries.end(), std::back_inserter(seen),
                   [](const TFolderEntry &entry) { return Seen(entry.name, entry.kind); });
    // The link is not reported as the folder it leads to, and the contents of sub do not appear.
    const std::vector<Seen> expected = {
        {"a.html", TFolderEntry::Kind::File},
        {"link", TFolderEntry::Kind::Link},
        {"sub", TFolderEntry::Kind::Folder},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(PageFolder, OpensAFolderButNoLinkToOne)
{
    std::error_code error;
    EXPECT_TRUE(tree().openFolder("sub", error)) << error.message();
    EXPECT_FALSE(tree().openFolder("link", error));
    // This is ELOOP, the system's answer when a link stands where none may be followed.
    EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels) << error.message();
    // The path ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(sub().path(), (m_root / "tree").string() + "/sub/");
}

TEST_F(PageFolder, FollowsALinkOnlyInsideTheTree)
{
    std::error_code error;
    std::optional<TPageFile> page = sub().openPage("up.html", error);
    ASSERT_TRUE(page) << error.message();
    EXPECT_EQ(page->bytes(), "a");
    // The page bears the path of the link's target, not that of the link.
    EXPECT_EQ(page->path(), (m_root / "tree").string() + "/a.html");
    EXPECT_FALSE(sub().openPage("out.html", error));
    EXPECT_EQ(error, PageError::LinkOutsideTree) << error.message();
    // The target is inside the tree, yet the page is refused, because a second link lies on the
    // way.
    EXPECT_FALSE(sub().openPage("via.html", error));
    EXPECT_EQ(error, PageError::LinkToLink) << error.message();
    EXPECT_FALSE(tree().openPage("sub", error));
    EXPECT_EQ(error, PageError::NotRegularFile) << error.message();
}

TEST_F(PageFolder, ReplacesThePageThroughALinkAndKeepsTheLink)
{
    std::error_code error;
    std::optional<TPageFile> page = sub().openPage("up.html", error);
    ASSERT_TRUE(page) << error.message();
    ASSERT_FALSE(page->replace("new")) << error.message();
    EXPECT_EQ(read("tree/a.html"), "new");
    // Had the new file been put under the link's own name, a regular file would stand here now.
    EXPECT_TRUE(fs::is_symlink(m_root / "tree/sub/up.html"));
}

TEST_F(PageFolder, ReplacesPagesWhoseFolderIsSyncedOnceAfterThem)
{
    std::error_code error;
    const TPageFolder folder = sub();
    // The two pages lie in different folders: b.html in sub itself, and the target of up.html in
    // tree. Each is given its own name as content, so that a mix-up would show.
    for (const char *name : {"b.html", "up.html"}) {
        std::optional<TPageFile> page = folder.openPage(name, error);
        ASSERT_TRUE(page) << name << ": " << error.message();
        // The result is an error code, so false means success.
        EXPECT_FALSE(page->replace(name, TFolderSync::Later)) << name;
    }
    EXPECT_FALSE(folder.sync());
    EXPECT_EQ(read("tree/sub/b.html"), "b.html");
    EXPECT_EQ(read("tree/a.html"), "up.html");
}

TEST_F(PageFolder, RefusesToReplaceAPageRenamedMeanwhile)
{
    std::error_code error;
    std::optional<TPageFile> page = tree().openPage("a.html", error);
    ASSERT_TRUE(page) << error.message();
    write("tree/other.html", "other");
    // The rename puts another file under the same name while the page opened before still refers
    // to the first one.
    fs::rename(m_root / "tree/other.html", m_root / "tree/a.html");
    EXPECT_EQ(page->replace("new"), PageError::ChangedMeanwhile);
    // The bytes of the newcomer must survive the refused replacement.
    EXPECT_EQ(read("tree/a.html"), "other");
}

TEST_F(PageFolder, OpensTheFolderOfAFileNamedOnTheCommandLine)
{
    std::error_code error;
    std::string name;
    const std::string file = (m_root / "tree/sub/b.html").string();
    std::optional<TPageFolder> folder = TPageFolder::OpenTreeOfFile(file, name, error);
    ASSERT_TRUE(folder) << error.message();
    EXPECT_EQ(name, "b.html");
    // Folder and name together must give back the argument exactly.
    EXPECT_EQ(folder->path() + name, file);
    // None of these ends in a file name: an empty path, the root, and the two dot entries.
    for (const char *noFile : {"", "/", "tree/.", "tree/.."}) {
        EXPECT_FALSE(TPageFolder::OpenTreeOfFile(noFile, name, error)) << noFile;
        EXPECT_EQ(error, PageError::NotRegularFile) << noFile;
    }
}

} // namespace
} // namespace quendrel
