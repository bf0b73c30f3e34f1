/*
 * Runs the removal shell script as a real program on temporary plug-in folders and compares the
 * tree before and after. ScriptTree supplies the folders and the run, and reportOf and kindOf turn
 * the script's output into an outcome for each path. The tests cover odd names, paths that must be
 * refused, links, a misleading environment and long argument lists. The last two look at the built
 * script's fixed folders and at the template writer that puts folders into it.
 */
#include "PluginFolderPaths.h"
#include "install/RemovalReport.h"
#include "install/ResourceFolder.h"
#include "install/ScriptTemplate.h"
#include "support/RunProgram.h"
#include "support/ScriptTree.h"
#include "support/TempTree.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Names that change meaning if the shell expands, splits or evaluates them: quotes, command
// substitution, newlines, a pattern, leading dashes that look like options, and spaces at the
// edge.
const char* const kHostileNames[] = {
    "with space.vst", "quote'single.vst", "quote\"double.vst", "$HOME.vst", "`touch pwned`.vst", "$(touch pwned).vst",
    "new\nline.vst", "trailing newline\n", "ünïcødé ✓.vst", "-rf.vst", "--.vst", "*.vst", "back\\slash.vst",
    " leading space.vst", "tab\there.vst",
};

TEST(RemovalScript, RemovesExactlyTheGivenBundlesWhateverTheirNames)
{
    ScriptTree t;
    std::vector<std::string> targets;
    for (const char* name : kHostileNames) {
        writeBundle(t.f.vst / name, name, "1.0");
        // The sibling has the target's name as its beginning. Were "with space.vst" split or
        // matched as a pattern, the damage would show in the listing.
        writeBundle(t.f.vst / (std::string(name) + " sibling"), "sibling", "1.0");
        targets.push_back((t.f.vst / name).string());
    }
    writeBundle(t.f.aax / "Echo.aaxplugin", "Echo", "1.0");
    targets.push_back((t.f.aax / "Echo.aaxplugin").string());
    const auto before = treeListing(t.tree.root());

    const ProgramResult r = t.run(targets);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The report has to survive the names as well: a newline inside a path must not break the
    // pairing of outcomes with targets.
    for (const PathOutcome& p : reportOf(r, targets).paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << p.path;

    // Take out exactly the targets' own lines (a target name is a prefix of its sibling's name).
    std::vector<std::string> expected = before;
    for (const std::string& target : targets) {
        const std::string rel = std::filesystem::relative(target, t.tree.root()).string();
        // The slash after the name ends the match: for "*.vst" the lines "*.vst/" and those below
        // it go, while "*.vst sibling/" stays in the expected listing.
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](const std::string& l) { return l == rel + "/" || l.rfind(rel + "/", 0) == 0; }),
                       expected.end());
    }
    EXPECT_EQ(treeListing(t.tree.root()), expected);
    // This file is what the two touch names would leave if one were run as a command.
    EXPECT_FALSE(std::filesystem::exists(t.tree / "pwned"));
}

TEST(RemovalScript, RefusesEverythingButEntriesDirectlyInsideThePluginFolders)
{
    ScriptTree t;
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    writeBundle(t.f.vst / "Nested/Inner.vst", "Inner", "1.0");
    const std::string vst = t.f.vst.string();
    // Several of these would reach the existing Echo.vst or Inner.vst if they were resolved, so
    // they must be refused for how they are written, not because nothing lies there. The path
    // taken relative to "/" is the right one but for its leading slash.
    const struct {
        const char* title;
        std::string path;
    } refused[] = {
        {"relative path", "Echo.vst"},
        {"relative with folders", std::filesystem::relative(t.f.vst / "Echo.vst", "/").string()},
        {"dot-dot through the folder", vst + "/../Quorvane/Echo.vst"},
        {"dot-dot as the name", vst + "/.."},
        {"dot as the name", vst + "/."},
        {"trailing slash", vst + "/Echo.vst/"},
        {"the folder itself", vst},
        {"the folder with a slash", vst + "/"},
        {"a double slash", vst + "//Echo.vst"},
        {"nested below an entry", vst + "/Nested/Inner.vst"},
        {"outside every folder", (t.tree / "outside/Keep.vst").string()},
        {"the root", "/"},
        {"an empty argument", ""},
    };
    // One listing serves all cases, since no refused path may change the tree.
    const auto before = treeListing(t.tree.root());
    for (const auto& c : refused) {
        const ProgramResult r = t.run({c.path});
        EXPECT_EQ(r.exitCode, 1) << c.title;
        EXPECT_EQ(kindOf(r, c.path), PathOutcome::Kind::Refused) << c.title << ": " << r.out;
        EXPECT_EQ(treeListing(t.tree.root()), before) << c.title;
    }
}

TEST(RemovalScript, GoesOnAfterARefusalAndReportsIt)
{
    ScriptTree t;
    writeBundle(t.f.vst / "A.vst", "A", "1");
    writeBundle(t.f.components / "B.component", "B", "1");
    const std::vector<std::string> paths{(t.f.vst / "A.vst").string(), "relative.vst", (t.f.components / "B.component").string(),
                                         (t.f.vst / "Missing.vst").string()};
    const ProgramResult r = t.run(paths);
    EXPECT_EQ(r.exitCode, 1);
    std::vector<PathOutcome::Kind> kinds;
    for (const PathOutcome& p : reportOf(r, paths).paths)
        kinds.push_back(p.kind);
    // One outcome for each argument, in argument order. The refusal in second place turns the exit
    // code to 1 but does not stop the third path from being removed, and a path with nothing there
    // is Absent, not a failure of its own kind.
    EXPECT_EQ(kinds, (std::vector<PathOutcome::Kind>{PathOutcome::Kind::Removed, PathOutcome::Kind::Refused,
                                                     PathOutcome::Kind::Removed, PathOutcome::Kind::Absent}));
    EXPECT_FALSE(std::filesystem::exists(t.f.vst / "A.vst"));
    EXPECT_FALSE(std::filesystem::exists(t.f.components / "B.component"));
    EXPECT_TRUE(std::filesystem::exists(t.f.components / "Other Maker.component"));
}

TEST(RemovalScript, RemovesALinkedBundleAsALinkAndLeavesItsTarget)
{
    ScriptTree t;
    // Both links lie directly inside the plug-in folder and point outside it, one at a bundle and
    // one at a whole folder, so following either would delete what the user keeps elsewhere.
    std::filesystem::create_directory_symlink(t.tree / "outside/Keep.vst", t.f.vst / "Linked.vst");
    std::filesystem::create_directory_symlink(t.tree / "outside", t.f.vst / "LinkedFolder.vst");
    const auto outsideBefore = treeListing(t.tree / "outside");
    // A trailing slash makes the system resolve the link to its target, so this form is refused
    // before the plain names are tried.
    const ProgramResult refusedSlash = t.run({(t.f.vst / "Linked.vst").string() + "/"});
    EXPECT_EQ(refusedSlash.exitCode, 1);
    const ProgramResult r = t.run({(t.f.vst / "Linked.vst").string(), (t.f.vst / "LinkedFolder.vst").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // is_symlink looks at the entry itself, where exists would follow the link.
    EXPECT_FALSE(std::filesystem::is_symlink(t.f.vst / "Linked.vst"));
    EXPECT_FALSE(std::filesystem::is_symlink(t.f.vst / "LinkedFolder.vst"));
    EXPECT_EQ(treeListing(t.tree / "outside"), outsideBefore);
}

TEST(RemovalScript, HostileEnvironmentAndManyArgumentsChangeNothing)
{
    ScriptTree t;
    std::vector<std::string> targets;
    for (int i = 0; i < 10000; ++i) {
        const auto p = t.f.vst / ("B" + std::to_string(i) + ".vst");
        std::filesystem::create_directories(p);
        targets.push_back(p.string());
    }
    // A false rm that succeeds without deleting. If the script found its tools through the
    // caller's PATH, the bundles would still be there afterwards.
    writeFile(t.tree / "bin/rm", "#!/bin/sh\necho fake rm >&2\nexit 0\n");
    std::filesystem::permissions(t.tree / "bin/rm", std::filesystem::perms::owner_all);
    // This IFS would cut paths at slashes, spaces and dots, and the PATH puts the current folder
    // and the false rm first.
    const std::vector<std::string> env{"IFS=/ .", "PATH=.:" + (t.tree / "bin").string(), "LD_PRELOAD=/nonexistent.so",
                                       "CDPATH=/", "ENV=/nonexistent"};
    const auto keepBefore = treeListing(t.tree / "outside");
    const ProgramResult r = t.run(targets, &env, (t.tree / "bin").string());
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 500);
    // ASSERT stops at the first wrong path instead of printing up to 10000 messages.
    for (const PathOutcome& p : reportOf(r, targets).paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << p.path;
    // The folder itself must outlive its contents: is_empty throws when the folder is missing.
    EXPECT_TRUE(std::filesystem::is_empty(t.f.vst));
    EXPECT_EQ(treeListing(t.tree / "outside"), keepBefore);
    // No paths is a valid request: nothing to do, and success.
    const ProgramResult none = t.run({}, &env);
    EXPECT_EQ(none.exitCode, 0);
}

TEST(RemovalScript, TheBuiltScriptAdmitsOnlyTheFixedFolders)
{
    TempTree tree;
    writeBundle(tree / "Echo.vst", "Echo", "1");
    // Uses the script as the build made it, not one written for a test tree, so a bundle in a
    // temporary folder is outside the places it admits.
    const ProgramResult r = runProgram({"/bin/sh", removalScriptPath().string(), (tree / "Echo.vst").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(std::filesystem::exists(tree / "Echo.vst"));
    const std::string script = [] {
        std::ifstream in(removalScriptPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Each folder must stand in the script between single quotes, where the shell takes it
    // literally, spaces included.
    for (const char* folder : {generated::kVstFolder, generated::kAaxFolder, generated::kComponentsFolder})
        EXPECT_NE(script.find(std::string("'") + folder + "'"), std::string::npos) << folder;
}

TEST(ScriptTemplate, RefusesFoldersThatCannotStandInQuotes)
{
    TempTree tree;
    std::string error;
    // The apostrophe would end the single-quoted string early and leave the rest of the path to be
    // read as shell text.
    PluginFolders bad = PluginFolders::under(tree / "it's");
    EXPECT_FALSE(writeRemovalScript(resourceFolder() / "removeProduct.sh.in", bad, tree / "s.sh", error));
    // The second set is turned down for its first folder, which is relative and would depend on
    // where the script is run.
    EXPECT_FALSE(writeRemovalScript(resourceFolder() / "removeProduct.sh.in", PluginFolders{"rel", "/a", "/b"}, tree / "s.sh", error));
}

}  // namespace
