// The table of mounts as libmount reads it: the kernel's escapes in a mount point undone (the AAX
// folder's spaces are \040), every mount found below a plug-in folder, and a table that cannot be
// read in full taken for none at all.

#include "install/MountTable.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

const std::string kAax = "/Library/Application Support/Avid/Audio/Plug-Ins/Quorvane";

// A line of /proc/self/mountinfo with this mount point, written as the kernel writes it.
std::string line(int id, const std::string& point)
{
    return std::to_string(id) + " 1 0:" + std::to_string(id) + " / " + point + " rw,relatime - tmpfs none rw\n";
}

struct EntriesCase {
    const char* title;
    std::string table;
    std::string folder;
    std::set<std::string> entries;
};

const EntriesCase kEntriesCases[] = {
    {"Spaces written as \\040",
     line(30, "/") +
         line(31, "/Library/Application\\040Support/Avid/Audio/Plug-Ins/Quorvane/Echo\\040Chamber.aaxplugin"),
     kAax,
     {"Echo Chamber.aaxplugin"}},
    {"A tab, a newline and a backslash in a name",
     line(30, "/") + line(31, "/L/VST/Tab\\011Line\\012Slash\\134.vst/Contents"),
     "/L/VST",
     {"Tab\tLine\nSlash\\.vst"}},
    {"A mount deep inside, and one at the entry itself",
     line(30, "/") + line(31, "/L/VST/Deep.vst/Contents/Resources") + line(32, "/L/VST/Bound.vst"),
     "/L/VST",
     {"Bound.vst", "Deep.vst"}},
    {"Mounts beside the folder and above it are none of its entries",
     line(30, "/") + line(31, "/L/VST") + line(32, "/L/VSTx/Echo.vst") + line(33, "/L/Other/Echo.vst"),
     "/L/VST",
     {}},
};

class MountEntries : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(MountEntries, AreTheEntriesWithAMountAtOrBelowThem)
{
    TempTree tree;
    writeFile(tree / "mountinfo", GetParam().table);
    int error = 0;
    const std::optional<MountTable> table = MountTable::readFile((tree / "mountinfo").string(), error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->entriesWithMounts(GetParam().folder), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(MountTable, MountEntries, ::testing::ValuesIn(kEntriesCases), ByTitle());

TEST(MountTable, ATableThatCannotBeReadInFullIsNone)
{
    TempTree tree;
    writeFile(tree / "mountinfo", line(30, "/") + "this is no line of a mount table\n" + line(31, "/L/VST/Echo.vst"));
    int error = 0;
    EXPECT_FALSE(MountTable::readFile((tree / "mountinfo").string(), error))
        << "a mount left out could be inside a bundle";
    EXPECT_NE(error, 0);
    EXPECT_FALSE(MountTable::readFile((tree / "missing").string(), error));
    EXPECT_EQ(error, ENOENT);
}

TEST(MountTable, TheKernelsOwnTableIsRead)
{
    int error = 0;
    const std::optional<MountTable> table = MountTable::read(error);
    ASSERT_TRUE(table) << error;
    EXPECT_NE(std::find(table->mountPoints().begin(), table->mountPoints().end(), "/"), table->mountPoints().end());
}

}  // namespace
