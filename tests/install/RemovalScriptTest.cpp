/*
 * Runs the removal shell script on bundles made in temporary trees and compares the exit code, the
 * kind reported for a path and what is left on disk. Typically a test makes a ScriptTree, writes
 * bundles into its folders, lists the tree, runs the script and reads the report with the same
 * list of paths it passed in. The listing has to come after the writing and before the run, since
 * the result is measured against it. The last suite runs no script: it checks that writing one is
 * refused when a path cannot be used in it.
 */
#include "app/demo/ScriptTemplate.h"
#include "install/RemovalReport.h"
#include "install/ResourceFolder.h"
#include "support/CaseNames.h"
#include "support/RunProgram.h"
#include "support/ScriptTree.h"
#include "support/TempTree.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Each name goes wrong in a different way if the shell does more than pass it on: unquoted spaces
// and tabs split it, $HOME and the asterisk expand, a leading dash reads as an option where a
// command gets the bare name, and command substitution strips a newline at the end.
const char* const kHostileNames[] = {
    "with space.vst",
    "quote'single.vst",
    "quote\"double.vst",
    "$HOME.vst",
    "`touch pwned`.vst",
    "$(touch pwned).vst",
    "new\nline.vst",
    "trailing newline\n",
    "ünïcødé ✓.vst",
    "-rf.vst",
    "--.vst",
    "*.vst",
    "back\\slash.vst",
    " leading space.vst",
    "tab\there.vst",
};

TEST(RemovalScript, RemovesExactlyTheGivenBundlesWhateverTheirNames)
{
    ScriptTree t;
    std::vector<std::string> targets;
    for (const char* name : kHostileNames) {
        writeBundle(t.f.vst / name, name, "1.0");
        // A neighbour whose name begins with the target's whole name, so that a removal by prefix
        // would take it and show as lines missing from the listing.
        writeBundle(t.f.vst / (std::string(name) + " sibling"), "sibling", "1.0");
        targets.push_back((t.f.vst / name).string());
    }
    writeBundle(t.f.aax / "Echo.aaxplugin", "Echo", "1.0");
    targets.push_back((t.f.aax / "Echo.aaxplugin").string());
    const auto before = treeListing(t.tree.root());

    const ProgramResult r = t.run(targets);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const PathOutcome& p : reportOf(r, targets).paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << p.path;

    // Take out exactly the targets' own lines (a target name is a prefix of its sibling's name).
    std::vector<std::string> expected = before;
    for (const std::string& target : targets) {
        // The target is gone by now, which relative() tolerates: it resolves the part of the path
        // that exists and takes the rest as text.
        const std::string rel = std::filesystem::relative(target, t.tree.root()).string();
        // rfind from position 0 is a starts-with test. For "-rf.vst" it drops "-rf.vst/" and what
        // lies below, but keeps "-rf.vst sibling/", because a space follows the name there and not
        // a slash.
        expected.erase(
            std::remove_if(expected.begin(),
                           expected.end(),
                           [&](const std::string& l) { return l == rel + "/" || l.rfind(rel + "/", 0) == 0; }),
            expected.end());
    }
    EXPECT_EQ(treeListing(t.tree.root()), expected);
    // Two of the names hold the command "touch pwned"; a name run as code instead of being taken
    // as text could leave this file.
    EXPECT_FALSE(std::filesystem::exists(t.tree / "pwned"));
}

// A path as the script gets it, made from the VST folder's path.
struct RefusedCase {
    const char* title;
    // A function, not a string, because the table is built before any test has made its tree and
    // so before the folder's path is known.
    std::function<std::string(const ScriptTree&)> path;
};

// Joins as plain text on purpose. With the path operator an absolute right side replaces the left,
// so the folder joined with "/.." would become just "/..", and the spelling under test would be
// lost.
std::string inVst(const ScriptTree& t, const char* rest) { return t.f.vst.string() + rest; }

const RefusedCase kRefusedCases[] = {
    {"A relative path", [](const ScriptTree&) { return std::string("Echo.vst"); }},
    {"A relative path with folders",
     [](const ScriptTree& t) { return std::filesystem::relative(t.f.vst / "Echo.vst", "/").string(); }},
    {"Dot-dot through the folder", [](const ScriptTree& t) { return inVst(t, "/../Quorvane/Echo.vst"); }},
    {"Dot-dot as the name", [](const ScriptTree& t) { return inVst(t, "/.."); }},
    {"Dot as the name", [](const ScriptTree& t) { return inVst(t, "/."); }},
    {"A trailing slash", [](const ScriptTree& t) { return inVst(t, "/Echo.vst/"); }},
    {"The folder itself", [](const ScriptTree& t) { return inVst(t, ""); }},
    {"The folder with a slash", [](const ScriptTree& t) { return inVst(t, "/"); }},
    {"A double slash", [](const ScriptTree& t) { return inVst(t, "//Echo.vst"); }},
    {"Nested below an entry", [](const ScriptTree& t) { return inVst(t, "/Nested/Inner.vst"); }},
    {"Outside every folder", [](const ScriptTree& t) { return (t.tree / "outside/Keep.vst").string(); }},
    {"The root", [](const ScriptTree&) { return std::string("/"); }},
    {"An empty argument", [](const ScriptTree&) { return std::string(); }},
};

class RefusedPaths : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedPaths, AreRefusedAndNothingChanges)
{
    ScriptTree t;
    // Both bundles are really there, so rows such as the trailing slash, the double slash and the
    // nested entry must be refused for how the path is written; an answer of Absent would be
    // wrong.
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    writeBundle(t.f.vst / "Nested/Inner.vst", "Inner", "1.0");
    const std::string path = GetParam().path(t);
    const auto before = treeListing(t.tree.root());
    const ProgramResult r = t.run({path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(kindOf(r, path), PathOutcome::Kind::Refused) << r.out;
    // The whole root is compared, not just the VST folder, so damage to the parent folder or to
    // the outside folder would show as well.
    EXPECT_EQ(treeListing(t.tree.root()), before);
}

INSTANTIATE_TEST_SUITE_P(RemovalScript, RefusedPaths, ::testing::ValuesIn(kRefusedCases), ByTitle());

TEST(RemovalScript, GoesOnAfterARefusalAndReportsIt)
{
    ScriptTree t;
    writeBundle(t.f.vst / "A.vst", "A", "1");
    writeBundle(t.f.vst / "B.vst", "B", "1");  // the component's product
    writeBundle(t.f.components / "B.component", "B", "1");
    // The refused path stands second, so the component after it is removed only if the script
    // carries on. The exit code is still 1, although two of the four were removed.
    const std::vector<std::string> paths{(t.f.vst / "A.vst").string(),
                                         "relative.vst",
                                         (t.f.components / "B.component").string(),
                                         (t.f.vst / "Missing.vst").string()};
    const ProgramResult r = t.run(paths);
    EXPECT_EQ(r.exitCode, 1);
    std::vector<PathOutcome::Kind> kinds;
    for (const PathOutcome& p : reportOf(r, paths).paths)
        kinds.push_back(p.kind);
    // Compared as a whole vector, so the outcomes must also come in the order in which the paths
    // were given.
    EXPECT_EQ(kinds,
              (std::vector<PathOutcome::Kind>{PathOutcome::Kind::Removed,
                                              PathOutcome::Kind::Refused,
                                              PathOutcome::Kind::Removed,
                                              PathOutcome::Kind::Absent}));
    EXPECT_FALSE(std::filesystem::exists(t.f.vst / "A.vst"));
    EXPECT_FALSE(std::filesystem::exists(t.f.components / "B.component"));
    EXPECT_TRUE(std::filesystem::exists(t.f.components / "Other Maker.component"));
}

TEST(RemovalScript, RemovesALinkedBundleAsALinkAndLeavesItsTarget)
{
    ScriptTree t;
    std::filesystem::create_directory_symlink(t.tree / "outside/Keep.vst", t.f.vst / "Linked.vst");
    std::filesystem::create_directory_symlink(t.tree / "outside", t.f.vst / "LinkedFolder.vst");
    const auto outsideBefore = treeListing(t.tree / "outside");
    // With a slash at the end the system follows the link, and the path would mean the folder
    // outside. The refusal leaves the link in place for the next run.
    const ProgramResult refusedSlash = t.run({(t.f.vst / "Linked.vst").string() + "/"});
    EXPECT_EQ(refusedSlash.exitCode, 1);
    const ProgramResult r = t.run({(t.f.vst / "Linked.vst").string(), (t.f.vst / "LinkedFolder.vst").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // is_symlink looks at the entry itself. exists() follows links, so it would also answer false
    // for a link left behind after its target was deleted.
    EXPECT_FALSE(std::filesystem::is_symlink(t.f.vst / "Linked.vst"));
    EXPECT_FALSE(std::filesystem::is_symlink(t.f.vst / "LinkedFolder.vst"));
    EXPECT_EQ(treeListing(t.tree / "outside"), outsideBefore);
}

TEST(RemovalScript, HostileEnvironmentAndManyArgumentsChangeNothing)
{
    ScriptTree t;
    const std::vector<std::string> targets = emptyBundles(t.f.vst, "B", 10000);
    // This rm reports success and deletes nothing. A script that found it through PATH would leave
    // the bundles in place, and the check for an empty folder would fail.
    writeFile(t.tree / "bin/rm", "#!/bin/sh\necho fake rm >&2\nexit 0\n");
    std::filesystem::permissions(t.tree / "bin/rm", std::filesystem::perms::owner_all);
    // With this IFS an unquoted /a/B.vst falls apart into pieces such as a, B and vst; CDPATH can
    // send a relative cd elsewhere, and PATH looks in the current folder first.
    const std::vector<std::string> env{
        "IFS=/ .", "PATH=.:" + (t.tree / "bin").string(), "LD_PRELOAD=/nonexistent.so", "CDPATH=/", "ENV=/nonexistent"};
    const auto keepBefore = treeListing(t.tree / "outside");
    const ProgramResult r = t.run(targets, &env, (t.tree / "bin").string());
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 500);
    // ASSERT stops at the first wrong path, where EXPECT could print ten thousand failures.
    for (const PathOutcome& p : reportOf(r, targets).paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << p.path;
    // Hidden entries count too, so the script may not leave a working folder of its own here.
    EXPECT_TRUE(std::filesystem::is_empty(t.f.vst));
    EXPECT_EQ(treeListing(t.tree / "outside"), keepBefore);
    const ProgramResult none = t.run({}, &env);
    EXPECT_EQ(none.exitCode, 0);
}

TEST(RemovalScript, TheBuiltScriptAdmitsOnlyTheFixedFolders)
{
    TempTree tree;
    writeBundle(tree / "Echo.vst", "Echo", "1");
    const std::string echo = (tree / "Echo.vst").string();
    // The test does not choose this script's folders as it does with a ScriptTree, so it passes
    // only a path in its own temporary tree.
    const ProgramResult r = runProgram({"/bin/sh", removalScriptPath().string(), echo});
    EXPECT_EQ(r.exitCode, 1);
    const RemovalOutcome o = reportOf(r, {echo});
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Refused);
    EXPECT_EQ(o.paths[0].cause.reason, reason::kNotInFolder);
    EXPECT_TRUE(std::filesystem::exists(tree / "Echo.vst"));
}

// The script names its folders and its engine inside single quotes: a path that cannot stand there,
// or one that is not absolute, is refused with its reason and no script is written.
struct UnusablePathCase {
    const char* title;
    // Gets folders and an engine path that are usable and changes what the row is about, in place.
    std::function<void(const std::filesystem::path& root, PluginFolders&, std::filesystem::path& engine)> spoil;
    const char* named;  // what the error names
};

// The first two rows spoil all the folders at once; the others spoil a single path, so a check
// that looked at one folder only would miss them.
const UnusablePathCase kUnusablePathCases[] = {
    {"A quote in every folder's path",
     [](const std::filesystem::path& root, PluginFolders& f, std::filesystem::path&) {
         f = PluginFolders::under(root / "it's");
     },
     "it's"},
    {"A newline in every folder's path",
     [](const std::filesystem::path& root, PluginFolders& f, std::filesystem::path&) {
         f = PluginFolders::under(root / "new\nline");
     },
     "new\nline"},
    {"A quote in the AAX folder's path alone",
     [](const std::filesystem::path& root, PluginFolders& f, std::filesystem::path&) { f.aax = root / "Avid's"; },
     "Avid's"},
    {"A quote in the engine's path",
     [](const std::filesystem::path& root, PluginFolders&, std::filesystem::path& engine) {
         engine = root / "it's/removal-engine";
     },
     "it's/removal-engine"},
    {"A quote in the holding folder's path",
     [](const std::filesystem::path& root, PluginFolders& f, std::filesystem::path&) { f.holding = root / "held's"; },
     "held's"},
    {"A quote in the package database's path",
     [](const std::filesystem::path& root, PluginFolders& f, std::filesystem::path&) {
         f.packageDatabase = root / "dpkg's";
     },
     "dpkg's"},
    {"A relative VST folder",
     [](const std::filesystem::path&, PluginFolders& f, std::filesystem::path&) { f.vst = "Library/VST"; },
     "Library/VST"},
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the struct; without it
// a failing case is printed as raw bytes.
void PrintTo(const UnusablePathCase& c, std::ostream* os) { *os << c.title; }

class UnusablePath : public ::testing::TestWithParam<UnusablePathCase> {};

TEST_P(UnusablePath, IsRefusedAndNoScriptIsWritten)
{
    TempTree tree;
    PluginFolders folders = PluginFolders::under(tree / "root");
    std::filesystem::path engine = removalEnginePath();
    GetParam().spoil(tree.root(), folders, engine);
    // Nothing has this name in the fresh tree, so a file found here afterwards can only come from
    // the call.
    const auto out = tree / "removeProduct.sh";
    std::string error;
    EXPECT_FALSE(writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, engine, out, error));
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(out)) << "no script is written";
}

INSTANTIATE_TEST_SUITE_P(ScriptTemplate, UnusablePath, ::testing::ValuesIn(kUnusablePathCases), ByTitle());

}  // namespace
