// The count of bundles that interrupted removals left in the plug-in folders' staging folders, which
// the window names when it starts; the moves into a staging folder and back.

#include "install/StagingFolders.h"
#include "install/UniqueFd.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

enum class Where { Vst, Aax, Components };

struct StagingCase {
    const char* title;
    std::vector<std::pair<Where, std::string>> files;  // relative to a plug-in folder; "/" at the end: a folder
    std::vector<std::pair<Where, std::string>> links;  // a link of this name to a folder of two bundles
    std::size_t waiting;
};

const std::filesystem::path& folderOf(const PluginFolders& f, Where w)
{
    return w == Where::Vst ? f.vst : w == Where::Aax ? f.aax : f.components;
}

class StagingCount : public ::testing::TestWithParam<StagingCase> {};

TEST_P(StagingCount, CountsTheEntriesOfEveryStagingFolder)
{
    TempTree t;
    const PluginFolders f = t.makeFolders();
    for (const auto& [where, file] : GetParam().files) {
        if (file.back() == '/')
            std::filesystem::create_directories(folderOf(f, where) / file);
        else
            writeFile(folderOf(f, where) / file, "x");
    }
    const auto target = t / "elsewhere";
    writeFile(target / "A.vst/Contents/Info.plist", "x");
    writeFile(target / "B.vst/Contents/Info.plist", "x");
    for (const auto& [where, link] : GetParam().links)
        std::filesystem::create_directory_symlink(target, folderOf(f, where) / link);
    EXPECT_EQ(bundlesLeftByInterruptedRemovals(f), GetParam().waiting);
}

const StagingCase kCases[] = {
    {"No staging folder: nothing waits", {{Where::Vst, "Echo.vst/Contents/Info.plist"}}, {}, 0},
    {"Each entry of a staging folder waits, hidden ones too",
     {{Where::Vst, ".removeProduct-staging.a1/Echo.vst/Contents/Info.plist"},
      {Where::Vst, ".removeProduct-staging.a1/.Tape.vst/Contents/Info.plist"},
      {Where::Vst, ".removeProduct-staging.a1/loose-file"}},
     {},
     3},
    {"Staging folders of all three folders add up",
     {{Where::Vst, ".removeProduct-staging.a1/Echo.vst/x"},
      {Where::Aax, ".removeProduct-staging.b2/Echo.aaxplugin/x"},
      {Where::Components, ".removeProduct-staging.c3/Echo.component/x"},
      {Where::Components, ".removeProduct-staging.c4/Tape.component/x"}},
     {},
     4},
    {"An empty staging folder leaves nothing waiting", {{Where::Vst, ".removeProduct-staging.e/"}}, {}, 0},
    {"A file with the staging prefix is no staging folder", {{Where::Aax, ".removeProduct-staging.f"}}, {}, 0},
    {"A name that only contains the prefix is no staging folder",
     {{Where::Vst, "x.removeProduct-staging.a1/Echo.vst/x"}},
     {},
     0},
    {"A link with the staging prefix is not followed", {}, {{Where::Components, ".removeProduct-staging.l"}}, 0},
};

INSTANTIATE_TEST_SUITE_P(Folders, StagingCount, ::testing::ValuesIn(kCases), ByTitle());

}  // namespace

namespace {

// A move between a plug-in folder and its staging folder, either way, on a file system that cannot
// rename without replacing: what already has the name is never replaced, an empty folder included.
struct MoveCase {
    const char* title;
    bool folder;        // the entry moved is a folder (else a file)
    const char* taken;  // what has its name where it goes: "" nothing, "folder", "file"
    int error;          // what the move answers
};

const MoveCase kMoveCases[] = {
    {"A folder to where its name is free", true, "", 0},
    {"A folder to where an empty folder has its name", true, "folder", EEXIST},
    {"A folder to where a file has its name", true, "file", EEXIST},
    {"A file to where its name is free", false, "", 0},
    {"A file to where a file has its name", false, "file", EEXIST},
};

class MovesWithoutReplacing : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MovesWithoutReplacing, NeverReplaceWhatHasTheName)
{
    const MoveCase& c = GetParam();
    for (const bool back : {false, true}) {
        TempTree t;
        const auto plugins = t / "VST";
        const auto staging = plugins / ".removeProduct-staging.ab";
        std::filesystem::create_directories(staging);
        const auto from = back ? staging : plugins;
        const auto to = back ? plugins : staging;
        if (c.folder)
            writeFile(from / "Echo.vst/Contents/Info.plist", "ours");
        else
            writeFile(from / "Echo.vst", "ours");
        if (std::string(c.taken) == "folder")
            std::filesystem::create_directories(to / "Echo.vst");
        else if (std::string(c.taken) == "file")
            writeFile(to / "Echo.vst", "theirs");
        const auto before = treeListing(to);
        const UniqueFd fromFd(::open(from.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const UniqueFd toFd(::open(to.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        EXPECT_EQ(moveByTakingTheName(fromFd.get(), "Echo.vst", toFd.get()), c.error)
            << (back ? "back" : "into staging");
        if (c.error == 0) {
            EXPECT_FALSE(std::filesystem::exists(from / "Echo.vst"));
            EXPECT_TRUE(std::filesystem::exists(to / (c.folder ? "Echo.vst/Contents/Info.plist" : "Echo.vst")));
        } else {
            EXPECT_EQ(treeListing(to), before) << "what had the name is as it was";
            EXPECT_TRUE(std::filesystem::exists(from / "Echo.vst")) << "and ours is where it was";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StagingFolders, MovesWithoutReplacing, ::testing::ValuesIn(kMoveCases), ByTitle());

}  // namespace
