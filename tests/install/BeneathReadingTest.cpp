// Opening a path below a folder without following any link, in one call where the system has it and
// a name at a time where it has not: both ways must open the same files and refuse the same paths.

#include "install/BeneathReading.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

// Both functions share one signature (a folder's descriptor, a path below it, open flags), so one
// test body can run either of them and hold both to the same expectations.
struct Way {
    const char* title;
    UniqueFd (*open)(int, std::string_view, int);
};

const Way kWays[] = {{"In one call", openBeneath}, {"A name at a time", openBeneathOneByOne}};

struct OpenCase {
    const char* title;
    const char* relative;
    int flags;
    const char* opens;  // the path below the root it must open, or null: nothing
};

// The rows with links, dot steps or a trailing slash name paths that a plain open would resolve in
// this tree, so they come back invalid only if the function itself refuses them.
const OpenCase kCases[] = {
    {"A file in a subfolder opens", "Bundle/Contents/file", O_RDONLY, "Bundle/Contents/file"},
    {"A folder opens as a folder", "Bundle/Contents", O_RDONLY | O_DIRECTORY, "Bundle/Contents"},
    {"Doubled slashes between names are one", "Bundle//Contents///file", O_RDONLY, "Bundle/Contents/file"},
    {"A link as the last name is not followed", "Bundle/Contents/link-to-file", O_RDONLY, nullptr},
    {"A link as a folder on the way is not followed", "Bundle/linked-contents/file", O_RDONLY, nullptr},
    {"A link as the first name is not followed", "Linked/Contents/file", O_RDONLY, nullptr},
    {"A link that leads outside is not followed", "Bundle/Contents/outside", O_RDONLY, nullptr},
    {"A file where a folder should be opens nothing", "Bundle/Contents/file/more", O_RDONLY, nullptr},
    {"A missing name opens nothing", "Bundle/Contents/none", O_RDONLY, nullptr},
    {"A step up opens nothing, even back inside", "Bundle/../Bundle/Contents/file", O_RDONLY, nullptr},
    {"A step up at the end opens nothing", "Bundle/Contents/..", O_RDONLY | O_DIRECTORY, nullptr},
    {"A dot step opens nothing", "Bundle/./Contents/file", O_RDONLY, nullptr},
    {"An absolute path opens nothing", "/etc/passwd", O_RDONLY, nullptr},
    {"An empty path opens nothing", "", O_RDONLY | O_DIRECTORY, nullptr},
    {"A path ending in a slash opens nothing", "Bundle/Contents/", O_RDONLY | O_DIRECTORY, nullptr},
};

class OpensBeneath : public ::testing::TestWithParam<std::tuple<Way, OpenCase>> {};

TEST_P(OpensBeneath, OpensOnlyWhatLiesBelowWithoutLinks)
{
    const auto& [way, c] = GetParam();
    TempTree tree;
    writeFile(tree / "Root/Bundle/Contents/file", "inside");
    writeFile(tree / "Outside/secret", "outside");
    // The target is relative to the link's own folder, so this link stays inside the root: it must
    // be refused for being a link, not for leading out.
    std::filesystem::create_symlink("file", tree / "Root/Bundle/Contents/link-to-file");
    std::filesystem::create_symlink(tree / "Outside/secret", tree / "Root/Bundle/Contents/outside");
    std::filesystem::create_directory_symlink("Contents", tree / "Root/Bundle/linked-contents");
    std::filesystem::create_directory_symlink("Bundle", tree / "Root/Linked");
    const UniqueFd root(::open((tree / "Root").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root.valid());

    const UniqueFd fd = way.open(root.get(), c.relative, c.flags);
    // Stops here on a mismatch, so that fstat below is reached only with a valid descriptor.
    ASSERT_EQ(fd.valid(), c.opens != nullptr);
    if (c.opens) {
        struct stat opened {
        }, expected{};
        ASSERT_EQ(::fstat(fd.get(), &opened), 0);
        ASSERT_EQ(::stat((tree / "Root" / c.opens).c_str(), &expected), 0);
        // An inode number is unique only within one file system, so inode and device together
        // prove that the very same file was opened, which comparing contents would not.
        EXPECT_EQ(opened.st_ino, expected.st_ino);
        EXPECT_EQ(opened.st_dev, expected.st_dev);
    }
}

// Combine pairs each of the 2 ways with each of the 15 paths, giving 30 tests; a row added to
// kCases is run both ways without further change.
INSTANTIATE_TEST_SUITE_P(Paths, OpensBeneath,
                         ::testing::Combine(::testing::ValuesIn(kWays), ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             // Each path's title occurs once per way, so the way's title has to be
                             // part of the name to keep the names distinct, as GoogleTest
                             // requires.
                             return rowName(std::get<0>(info.param).title) + "_" +
                                    rowName(std::get<1>(info.param).title);
                         });

}  // namespace
