// A removal that can be taken back: each bundle is held, in one step on its own file system, where no
// host finds it as a plug-in, and goes back exactly as it was; or it is deleted for good. Nothing is ever
// lost between the holding folder and its plug-in folder, whatever kills the engine or stands in its way.

#include "app/demo/LinuxBundleWriter.h"
#include "app/demo/ScriptTemplate.h"
#include "install/HeldRemovals.h"
#include "install/MountTable.h"
#include "install/ResourceFolder.h"
#include "install/StagingFolders.h"
#include "support/AsRoot.h"
#include "support/CaseNames.h"
#include "support/LinuxTree.h"
#include "support/ScriptTree.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

// The tree, a removal script made for it that holds what it removes, and a way to run it.
struct Held : LinuxTree {
    // The base LinuxTree is built first, so tree and folders are ready when these two initialisers
    // use them.
    std::filesystem::path script = tree / "removeProduct.sh";
    std::filesystem::path holding = folders.holding;

    // Puts a VST bundle and its script in place for each case. The last argument, true, asks for a
    // script that holds what it removes. ASSERT macros cannot be used in a constructor, so a
    // script that could not be written is noted with ADD_FAILURE and the case goes on.
    Held()
    {
        std::string error;
        if (!writeRemovalScript(
                resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), script, error, true))
            ADD_FAILURE() << error;
        writeBundle(folders.vst / "TapeDrift.vst", "Tape Drift", "1.3");
        writeFile(folders.vst / "TapeDrift.vst/Contents/MacOS/Tape Drift", std::string(5000, 't'));
    }

    // The script with what precedes the paths (--restore ID, say), the paths on its standard input.
    RemovalOutcome run(const std::vector<std::string>& before, const std::vector<std::string>& paths,
                       int* exitCode = nullptr)
    {
        // Each path ends with a NUL, the one byte a path cannot contain, so spaces and line breaks
        // in names do no harm. Appending the literal "\0" would add nothing, since it reads as an
        // empty C string; hence the one-character std::string.
        std::string input;
        for (const std::string& p : paths)
            input += p + std::string(1, '\0');
        // The file lies inside the tree and is written anew by each run, so a case that compares
        // listings of the whole tree has to allow for it.
        writeFile(tree / "input", input);
        std::vector<std::string> argv{"/bin/sh", script.string()};
        argv.insert(argv.end(), before.begin(), before.end());
        argv.push_back("--paths-on-stdin");
        const ProgramResult r = runProgram(argv, nullptr, {}, (tree / "input").string());
        if (exitCode)
            *exitCode = r.exitCode;
        // An empty list given with --restore or --delete-held stands for everything the removal
        // holds; the outcomes then have no paths to be matched with.
        return reportOf(r, paths);
    }

    // Reads the holding folder from disk at each call, so a result kept in a variable shows the
    // state before any later run.
    std::vector<HeldRemoval> heldNow() const { return readHeldRemovals({holding}); }
};

// The cases pick from this list by position: 0 is the VST bundle the constructor writes, 1 the
// VST3 bundle and 2 the CLAP one.
std::vector<std::string> tapeDrift(const Held& t)
{
    return {(t.folders.vst / "TapeDrift.vst").string(),
            t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string(),
            t.at("home/.clap/Quorvane/Tape Drift.clap").string()};
}

// Every entry below the plug-in folders that a host scanning them in depth would take for a plug-in.
std::vector<std::string> pluginsFoundInDepth(const Held& t)
{
    std::vector<std::string> found;
    std::vector<std::filesystem::path> roots{t.folders.vst, t.folders.aax, t.folders.components};
    for (const PluginLocation& l : t.folders.locations)
        roots.push_back(l.folder);
    for (const auto& root : roots) {
        std::error_code ec;
        // A root that does not exist sets ec at once and is passed over, and an error on the way
        // ends the walk of that root without throwing. Symbolic links to folders are not followed.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            for (const char* suffix : {".vst", ".vst3", ".clap", ".lv2", ".so", ".component", ".aaxplugin"})
                if (name.size() > std::string(suffix).size() && name.ends_with(suffix))
                    found.push_back(it->path().string());
        }
    }
    // Directory order is not fixed, so the list is sorted before two of them are compared with ==.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(HeldRemoval, ABundleHeldAndPutBackIsExactlyAsItWas)
{
    Held t;
    const std::vector<std::string> paths = tapeDrift(t);
    // An owner, a mode, an extended attribute and old times that a copy would lose.
    const std::filesystem::path binary =
        t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3/Contents/x86_64-linux/TapeDrift.so");
    ASSERT_EQ(::chown(binary.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(binary.c_str(), 0751), 0);
    ASSERT_EQ(::setxattr(binary.c_str(), "user.rq-test", "kept", 4, 0), 0);
    // The first entry is the access time and the second the modification time. The 5 and 7
    // nanoseconds are what a copy keeping whole seconds would drop.
    const timespec old[2] = {{1000000, 5}, {2000000, 7}};
    ASSERT_EQ(::utimensat(AT_FDCWD, paths[1].c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
    // The bundles themselves, the root of each included: their folders' own times change as entries
    // leave and come back.
    const auto digest = [&] {
        std::vector<std::string> all;
        for (const std::string& p : {paths[0], paths[1]}) {
            const std::filesystem::path bundle(p);
            // The parent folder is digested so that the bundle's own root has a line as well; then
            // every line that does not begin with the bundle's name is thrown out. rfind with
            // position 0 can match only at the start, so any other result, npos included, means a
            // line about something else.
            std::vector<std::string> d = treeDigest(bundle.parent_path(), {});
            std::erase_if(d, [&](const std::string& line) { return line.rfind(bundle.filename().string(), 0) != 0; });
            all.insert(all.end(), d.begin(), d.end());
        }
        return all;
    };
    // Taken after the owner, mode, attribute and times are set, so these are part of what must
    // come back.
    const std::vector<std::string> before = digest();
    const std::vector<std::string> pluginsBefore = pluginsFoundInDepth(t);

    const RemovalOutcome held = t.run({}, {paths[0], paths[1]});
    for (const PathOutcome& p : held.paths) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Held) << said(p);
        EXPECT_FALSE(std::filesystem::exists(p.path));
        // The slash added to the holding folder keeps a sibling whose name merely begins the same
        // way from passing as a place inside it.
        EXPECT_EQ(p.where.rfind(t.holding.string() + "/", 0), 0U) << p.where;
    }
    const std::vector<HeldRemoval> removals = t.heldNow();
    // Stops the case here if the count is wrong, as the next lines index into the vectors.
    ASSERT_EQ(removals.size(), 1U);
    ASSERT_EQ(removals[0].bundles.size(), 2U);
    EXPECT_EQ(removals[0].bundles[0].path, paths[0]);
    EXPECT_TRUE(isRemovalId(removals[0].id));
    std::vector<std::string> pluginsHeld = pluginsBefore;
    // Dropping by prefix takes out each held bundle together with the entries found inside it,
    // such as TapeDrift.so. What remains must match exactly, so a plug-in that was not asked for
    // may not vanish either.
    std::erase_if(pluginsHeld,
                  [&](const std::string& p) { return p.rfind(paths[0], 0) == 0 || p.rfind(paths[1], 0) == 0; });
    EXPECT_EQ(pluginsFoundInDepth(t), pluginsHeld) << "a host finds no held bundle as a plug-in";

    // No paths are given, so the whole removal goes back.
    const RemovalOutcome back = t.run({"--restore", removals[0].id}, {});
    EXPECT_EQ(digest(), before);
    // Guards the comparison above: if the digest did not list extended attributes, both sides
    // would be equal and a lost attribute would go unnoticed.
    EXPECT_NE(std::find_if(before.begin(),
                           before.end(),
                           [](const std::string& l) { return l.find("xattr:user.rq-test=kept") != std::string::npos; }),
              before.end());
    EXPECT_TRUE(t.heldNow().empty()) << "nothing is left held";
}

TEST(HeldRemoval, RestoreNeverReplacesABundleThatCameBack)
{
    Held t;
    const std::vector<std::string> paths = tapeDrift(t);
    t.run({}, {paths[1]});
    // at(0) throws when nothing was held, which fails the case here and not later with an id that
    // means nothing.
    const std::string id = t.heldNow().at(0).id;
    writeVst3Bundle(paths[1], "Tape Drift", "1.2.5", "Quorvane");  // the maker's installer, run again
    const std::vector<std::string> reinstalled = treeListing(paths[1]);
    int code = 0;
    const RemovalOutcome back = t.run({"--restore", id}, {paths[1]}, &code);
    ASSERT_EQ(back.paths.size(), 1U);
    EXPECT_EQ(back.paths[0].kind, PathOutcome::Kind::Refused) << said(back.paths[0]);
    EXPECT_EQ(back.paths[0].cause.reason, reason::kTaken);
    // Exit code 1 tells of a path that was not put back; an id that is refused outright gives 2,
    // as a later case checks.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(treeListing(paths[1]), reinstalled) << "what came back is untouched";
    ASSERT_EQ(t.heldNow().size(), 1U);
    EXPECT_EQ(t.heldNow()[0].bundles.size(), 1U) << "the held one stays held";
}

TEST(HeldRemoval, PartOfARemovalGoesBackAndTheRestStaysHeld)
{
    Held t;
    const std::vector<std::string> paths = tapeDrift(t);
    t.run({}, {paths[0], paths[1]});
    const std::string id = t.heldNow().at(0).id;
    // Both bundles are held under one id; the list on standard input narrows the restore to the
    // first.
    const RemovalOutcome back = t.run({"--restore", id}, {paths[0]});
    EXPECT_EQ(back.paths.at(0).kind, PathOutcome::Kind::Restored) << said(back.paths[0]);
    EXPECT_TRUE(std::filesystem::exists(paths[0]));
    EXPECT_FALSE(std::filesystem::exists(paths[1]));
    // Still one removal, its record now naming one bundle: the part that went back is neither
    // listed as held nor left as a removal of its own.
    ASSERT_EQ(t.heldNow().size(), 1U);
    ASSERT_EQ(t.heldNow()[0].bundles.size(), 1U);
    EXPECT_EQ(t.heldNow()[0].bundles[0].path, paths[1]);
}

TEST(HeldRemoval, DeletedForGoodItIsGoneAndSoIsTheRemoval)
{
    Held t;
    const std::vector<std::string> paths = tapeDrift(t);
    t.run({}, {paths[0], paths[1]});
    const std::string id = t.heldNow().at(0).id;
    const RemovalOutcome gone = t.run({"--delete-held", id}, {});
    EXPECT_TRUE(t.heldNow().empty());
    // Each removal has a folder of its own, named by its id, and that folder must go with the last
    // bundle in it.
    EXPECT_FALSE(std::filesystem::exists(t.holding / id));
    EXPECT_FALSE(std::filesystem::exists(paths[0]));
    EXPECT_FALSE(std::filesystem::exists(paths[1]));
}

struct ChangedCase {
    const char* title;
    // Called with the removal's own folder, the holding folder joined with the id, after a bundle
    // has been held there.
    std::function<void(const std::filesystem::path& removal)> change;
};

const ChangedCase kChangedCases[] = {
    {"A removal folder others can change is not taken for one",
     [](const std::filesystem::path& removal) { ::chmod(removal.c_str(), 0777); }},
    {"A removal folder of another user is not taken for one",
     [](const std::filesystem::path& removal) { ASSERT_EQ(::chown(removal.c_str(), 65534, 65534), 0); }},
    {"A record that is a link is not read",
     [](const std::filesystem::path& removal) {
         // The record keeps its content and can still be read through the link, so the link itself
         // is the only ground for turning it down.
         std::filesystem::rename(removal / "record", removal / "elsewhere");
         std::filesystem::create_symlink(removal / "elsewhere", removal / "record");
     }},
};

class ChangedHolding : public ::testing::TestWithParam<ChangedCase> {};

TEST_P(ChangedHolding, NothingMovesFromAHoldingFolderSomeoneChanged)
{
    Held t;
    const std::vector<std::string> paths = tapeDrift(t);
    t.run({}, {paths[1]});
    const std::string id = t.heldNow().at(0).id;
    GetParam().change(t.holding / id);
    // Listed after the change, so the comparison shows what the restore did and not what the case
    // did.
    const std::vector<std::string> before = treeListing(t.tree.root());
    // The same path as in the first run, so the input file, which is part of the listed tree, is
    // written again with the same bytes.
    const RemovalOutcome back = t.run({"--restore", id}, {paths[1]});
    ASSERT_EQ(back.paths.size(), 1U);
    // Absent is also the answer for a bundle the removal does not hold: a folder that fails the
    // checks counts as holding nothing, and its bundle stays where it is.
    EXPECT_EQ(back.paths[0].kind, PathOutcome::Kind::Absent) << said(back.paths[0]);
    EXPECT_EQ(treeListing(t.tree.root()), before);
}

INSTANTIATE_TEST_SUITE_P(HeldRemoval, ChangedHolding, ::testing::ValuesIn(kChangedCases), ByTitle());

TEST(HeldRemoval, ARecordNamingABundleNotThereSaysSoAndRestoresTheRest)
{
    Held t;
    const std::vector<std::string> paths = tapeDrift(t);
    t.run({}, {paths[0], paths[1]});
    HeldRemoval removal = t.heldNow().at(0);
    // Here name is the bundle's entry inside the removal folder, while path is where it came from.
    // Only the entry goes; the record still names it.
    std::filesystem::remove_all(removal.folder / removal.bundles[0].name);
    // Read again, the removal sorts what its record names by what is on disk: the first bundle
    // moves from bundles to missing.
    removal = t.heldNow().at(0);
    ASSERT_EQ(removal.bundles.size(), 1U);
    ASSERT_EQ(removal.missing.size(), 1U);
    EXPECT_EQ(removal.missing[0].path, paths[0]);
    // The missing one comes first in the list, so this also shows that it does not stop the one
    // after it.
    const RemovalOutcome back = t.run({"--restore", removal.id}, {paths[0], paths[1]});
    EXPECT_EQ(back.paths.at(0).kind, PathOutcome::Kind::Absent) << said(back.paths[0]);
    EXPECT_EQ(back.paths.at(1).kind, PathOutcome::Kind::Restored) << said(back.paths[1]);
}

TEST(HeldRemoval, AnIdThatIsNoIdIsRefusedBeforeAnythingMoves)
{
    Held t;
    const std::vector<std::string> before = treeListing(t.tree.root());
    for (const char* id : {"../../etc", "20261226-055512-Ab3xQ9 --folder own /", "", "x"}) {
        // The id is a single argument, so the spaces in the second one reach the script unsplit
        // and must not be taken there for further options.
        std::vector<std::string> argv{"/bin/sh", t.script.string(), "--restore", id};
        // Started directly and not through run(), which would write its input file into the tree
        // and make the listing differ.
        const ProgramResult r = runProgram(argv);
        EXPECT_EQ(r.exitCode, 2) << id;
        EXPECT_EQ(treeListing(t.tree.root()), before) << id;
    }
}

// A disk with no room left: a removal that cannot note what it holds moves nothing and deletes nothing
// in its stead, and what is held still goes back, whole, though its record cannot be written afresh.
TEST(HeldRemoval, AFullDiskLosesNothingWhenHoldingOrPuttingBack)
{
    if (!isRoot())
        GTEST_SKIP() << "mounting a small file system needs root";
    // This case's own process (each case runs alone): the mount is seen by it and what it starts alone.
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    // A new mount namespace may still share mount events with the one it was copied from. Making
    // every mount private, from the root down, keeps the small file system below from showing up
    // outside.
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    TempTree base;
    const std::filesystem::path small = base / "small";
    std::filesystem::create_directories(small);
    // The mode is given because the root of a tmpfs is otherwise 1777, writable by everyone.
    ASSERT_EQ(::mount("rq-full", small.c_str(), "tmpfs", 0, "size=2m,mode=0755"), 0);
    // Declared after base and so destroyed before it: the mount is gone by the time base is torn
    // down, also when an ASSERT leaves the case early. MNT_DETACH lets the unmount succeed even if
    // something still uses the mount.
    struct Unmount {  // NOLINT(cppcoreguidelines-special-member-functions): one, on this stack only
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    // The plug-in folders and the holding folder on the small file system; the script beside it.
    const PluginFolders folders = PluginFolders::under(small);
    std::filesystem::create_directories(folders.vst);
    const std::filesystem::path script = base / "removeProduct.sh";
    std::string error;
    ASSERT_TRUE(
        writeRemovalScript(resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), script, error, true))
        << error;
    std::vector<std::string> paths;
    for (const char* name : {"Echo", "Tape", "Glass"}) {
        writeBundle(folders.vst / (std::string(name) + ".vst"), name, "1.0");
        paths.push_back((folders.vst / (std::string(name) + ".vst")).string());
    }
    const std::vector<std::string> before = treeDigest(folders.vst);
    const auto run = [&](const std::vector<std::string>& options) {
        std::string input;
        for (const std::string& p : paths)
            input += p + std::string(1, '\0');
        // Written beside the small file system and not on it, as the input must still be written
        // while that one is full.
        writeFile(base / "input", input);
        std::vector<std::string> argv{"/bin/sh", script.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("--paths-on-stdin");
        return reportOf(runProgram(argv, nullptr, {}, (base / "input").string()), paths);
    };
    const std::filesystem::path filler = small / "filler";
    const auto fill = [&] {
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        // A short write still returns more than 0 and the loop goes on until not one byte fits.
        // With 2 MiB in blocks of 4096 bytes that is at most 512 rounds.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    };

    fill();
    const RemovalOutcome notHeld = run({});
    for (const PathOutcome& p : notHeld.paths) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Failed) << said(p);
        EXPECT_EQ(p.cause.reason, reason::kNotHeld) << said(p);
    }
    EXPECT_EQ(treeDigest(folders.vst), before) << "nothing moved, nothing deleted";
    EXPECT_TRUE(readHeldRemovals({folders.holding}).empty());

    std::filesystem::remove(filler);
    // The same call with room again: it succeeds, so the failure before came from the full disk
    // alone.
    const RemovalOutcome held = run({});
    for (const PathOutcome& p : held.paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Held) << said(p);
    const std::vector<HeldRemoval> removals = readHeldRemovals({folders.holding});
    ASSERT_EQ(removals.size(), 1U);
    ASSERT_EQ(removals[0].bundles.size(), paths.size());

    fill();
    const RemovalOutcome back = run({"--restore", removals[0].id});
    for (const PathOutcome& p : back.paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Restored) << said(p);
    EXPECT_EQ(treeDigest(folders.vst), before) << "every bundle back as it was";
    // The old record may still be there, naming bundles that have left the removal folder. Such
    // names must not appear among bundles, or they would seem to be in two places.
    for (const HeldRemoval& r : readHeldRemovals({folders.holding}))
        EXPECT_TRUE(r.bundles.empty()) << "a record not written afresh names nothing still held";
    std::filesystem::remove(filler);
    // A second restore from whatever record is left finds nothing to move, and must not disturb
    // the bundles already back.
    const RemovalOutcome again = run({"--restore", removals[0].id});
    for (const PathOutcome& p : again.paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Absent) << said(p);
    EXPECT_EQ(treeDigest(folders.vst), before);
}

// Deleted for good several at a time: one that cannot go stays held, named by the record alone, and
// goes once it can; the rest are gone.
TEST(HeldRemoval, ABundleThatCannotBeDeletedForGoodStaysHeldAndTheRestGo)
{
    if (!isRoot())
        GTEST_SKIP() << "a file the system will not let go needs root";
    Held t;
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        const auto bundle = t.folders.vst / ("Many" + std::to_string(i) + ".vst");
        writeBundle(bundle, "Many" + std::to_string(i), "1.0");
        paths.push_back(bundle.string());
    }
    t.run({}, paths);
    const HeldRemoval held = t.heldNow().at(0);
    // Looked up by its original path, since the entry's name in the holding folder is known only
    // from the record and its position is not taken for granted.
    const auto stuck =
        std::find_if(held.bundles.begin(), held.bundles.end(), [&](const HeldBundle& b) { return b.path == paths[7]; });
    ASSERT_NE(stuck, held.bundles.end());
    ImmutableFiles locks;
    // An immutable file cannot be unlinked, not even by root, so the folders above it cannot be
    // removed either and this one bundle has to stay.
    if (!locks.lock(held.folder / stuck->name / "Contents/Info.plist"))
        GTEST_SKIP() << "no immutable files on this file system";
    const RemovalOutcome first = t.run({"--delete-held", held.id}, paths);
    // Outcomes stand in the order of the paths given, so index 7 is the locked bundle and the
    // other 39 must be gone.
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(first.paths.at(i).kind, i == 7 ? PathOutcome::Kind::Failed : PathOutcome::Kind::Removed)
            << said(first.paths[i]);
    ASSERT_EQ(t.heldNow().size(), 1U);
    ASSERT_EQ(t.heldNow()[0].bundles.size(), 1U);
    EXPECT_EQ(t.heldNow()[0].bundles[0].path, paths[7]);
    EXPECT_TRUE(t.heldNow()[0].missing.empty()) << "the record names what is still held, and nothing else";
    // Lifts the lock, so that the next run can delete what the first could not.
    runProgram({"/usr/bin/chattr", "-i", (held.folder / stuck->name / "Contents/Info.plist").string()});
    const RemovalOutcome second = t.run({"--delete-held", held.id}, {});
    EXPECT_TRUE(t.heldNow().empty());
    for (const std::string& p : paths)
        EXPECT_FALSE(std::filesystem::exists(p)) << p;
}

// What an interrupted removal left in a staging folder is finished by the next removal as before,
// deleted and not held; a held removal is not taken for it, and stays held as it was.
TEST(HeldRemoval, AStagingFolderAndAHeldRemovalAreNeverTakenForEachOther)
{
    Held t;
    const std::vector<std::string> paths = tapeDrift(t);
    t.run({}, {paths[0]});
    const std::string id = t.heldNow().at(0).id;
    // A staging folder sits inside the plug-in folder itself, whereas held bundles lie in the
    // holding folder outside it.
    const std::filesystem::path left = t.folders.vst / ".removeProduct-staging.AbC123/Left.vst";
    writeBundle(left, "Left", "1.0");
    EXPECT_EQ(bundlesLeftByInterruptedRemovals(t.folders), 1U) << "what is held is not left by an interrupted one";
    ASSERT_EQ(t.heldNow().size(), 1U) << "what is left is not held";

    const RemovalOutcome next = t.run({}, {paths[1]});
    ASSERT_EQ(next.earlier.size(), 1U);
    // The earlier bundle is reported under the path it had in the plug-in folder, not under the
    // staging folder it was found in.
    EXPECT_EQ(next.earlier[0].path, (t.folders.vst / "Left.vst").string());
    EXPECT_EQ(next.earlier[0].kind, PathOutcome::Kind::Removed) << said(next.earlier[0]);
    EXPECT_FALSE(std::filesystem::exists(left.parent_path()));
    const std::vector<HeldRemoval> held = t.heldNow();
    ASSERT_EQ(held.size(), 2U) << "the earlier one and this one";
    for (const HeldRemoval& r : held)
        EXPECT_EQ(r.bundles.size(), 1U) << r.id;
    // Chosen by the id noted before the second removal, as there are now two and their order is
    // not relied on.
    const RemovalOutcome back = t.run({"--restore", id}, {paths[0]});
    ASSERT_EQ(back.paths.size(), 1U);
    EXPECT_EQ(back.paths[0].kind, PathOutcome::Kind::Restored) << said(back.paths[0]);
    EXPECT_TRUE(std::filesystem::exists(paths[0]));
}

// The engine killed at a moment the test cannot choose: each bundle is, at every moment, either in its
// folder or held and recorded; a second run finishes the first.
TEST(HeldRemoval, AKilledHoldOrRestoreLosesNoBundle)
{
    Held t;
    std::vector<std::string> paths;
    // So many bundles make it likely that the kill lands while they are being moved. Should it
    // land before the first or after the last, the checks still hold.
    for (int i = 0; i < 400; ++i) {
        const auto bundle = t.folders.vst / ("Many" + std::to_string(i) + ".vst");
        writeBundle(bundle, "Many" + std::to_string(i), "1.0");
        paths.push_back(bundle.string());
    }
    // Feeds the script as Held::run does, but starts the process itself, so that it has a pid to
    // kill after the given number of milliseconds.
    const auto kill = [&](const std::vector<std::string>& before, const std::vector<std::string>& given, int afterMs) {
        std::string input;
        for (const std::string& p : given)
            input += p + std::string(1, '\0');
        writeFile(t.tree / "input", input);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open((t.tree / "input").c_str(), O_RDONLY);
            ::dup2(in, 0);
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            std::vector<std::string> args{"/bin/sh", t.script.string()};
            args.insert(args.end(), before.begin(), before.end());
            args.push_back("--paths-on-stdin");
            // execv wants an array of writable char pointers ending in a null one. They point into
            // args, which must not change or go out of scope before the call.
            std::vector<char*> argv;
            argv.reserve(args.size() + 1);
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv("/bin/sh", argv.data());
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        ::kill(pid, SIGKILL);  // the shell execs the engine: the same process
        // Waiting reaps the child and makes sure it has ended, so nothing is still moving when the
        // bundles are counted.
        int status = 0;
        ::waitpid(pid, &status, 0);
    };
    const auto accounted = [&] {
        std::set<std::string> held;
        for (const HeldRemoval& r : t.heldNow())
            for (const HeldBundle& b : r.bundles)
                held.insert(b.path);
        // A bundle must be in exactly one place. Equal answers mean trouble: true and true is a
        // bundle in its folder and also listed as held, false and false is one that is lost.
        for (const std::string& p : paths)
            if (std::filesystem::exists(p) == (held.count(p) > 0))
                return false;
        return true;
    };
    kill({}, paths, 15);
    EXPECT_TRUE(accounted()) << "every bundle is in its folder or held";
    // Finished: what was not held goes now, then all of it comes back, killed again half-way.
    t.run({}, paths);
    EXPECT_TRUE(accounted());
    // The killed hold and the run that finished it may each have left a removal, so all ids are
    // gathered, and before any restore makes a removal disappear.
    std::vector<std::string> ids;
    for (const HeldRemoval& r : t.heldNow())
        ids.push_back(r.id);
    for (const std::string& id : ids)
        kill({"--restore", id}, {}, 10);
    EXPECT_TRUE(accounted()) << "every bundle is held or back";
    // With no paths, each removal puts back whatever the killed restore had not reached.
    for (const std::string& id : ids)
        t.run({"--restore", id}, {});
    for (const std::string& p : paths)
        EXPECT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_TRUE(t.heldNow().empty());
}

// Where a plug-in folder's bundles are held, from the mounts: never inside a plug-in folder, where a
// host scanning it would find them.
struct HoldingCase {
    const char* title;
    // The mount points of a made-up system; the one a folder lies on decides where its bundles can
    // be held, as a rename works only within one mount.
    std::vector<std::string> mounts;
    const char* folder;
    const char* holding;  // empty: none
};

// Take /opt/lib/vst3/Quorvane with mounts / and /opt: it lies on /opt, the fixed holding folder on
// /, so the place is at the top of /opt. With /usr/lib/vst3 as a mount, the top is a plug-in
// folder itself, so there is none. In the last case /usr/lib/vst3 begins the name of
// /usr/lib/vst3-extra but is not a folder above it, so paths must be compared by whole parts.
const HoldingCase kHoldingCases[] = {
    {"A folder on the fixed holding folder's file system is held there",
     {"/"},
     "/usr/lib/vst3/Quorvane",
     "/var/lib/remove-quorvane-held"},
    {"A folder on a mount of its own is held at that mount's top",
     {"/", "/opt"},
     "/opt/lib/vst3/Quorvane",
     "/opt/.remove-quorvane-held"},
    {"A plug-in folder that is itself a mount's top has none", {"/", "/usr/lib/vst3"}, "/usr/lib/vst3/Quorvane", ""},
    {"The maker's folder mounted inside a plug-in folder has none",
     {"/", "/usr/lib/vst3/Quorvane"},
     "/usr/lib/vst3/Quorvane",
     ""},
    {"A mount whose name only begins as a plug-in folder's is a mount like any other",
     {"/", "/usr/lib/vst3-extra"},
     "/usr/lib/vst3-extra/Quorvane",
     "/usr/lib/vst3-extra/.remove-quorvane-held"},
};

class HoldingPlace : public ::testing::TestWithParam<HoldingCase> {};

TEST_P(HoldingPlace, IsOutsideEveryPluginFolder)
{
    const HoldingCase& c = GetParam();
    // The case's own folder is added because those under /opt and vst3-extra are not among the two
    // fixed ones; for the others it is a harmless duplicate.
    const std::vector<std::string> pluginFolders{"/usr/lib/vst3", "/usr/lib/vst3/Quorvane", c.folder};
    // An empty holding in the table becomes an empty path, which is how the function says that
    // there is no place.
    EXPECT_EQ(holdingFolderFor(c.folder, "/var/lib/remove-quorvane-held", MountTable(c.mounts), pluginFolders),
              std::filesystem::path(c.holding));
}

INSTANTIATE_TEST_SUITE_P(HeldRemoval, HoldingPlace, ::testing::ValuesIn(kHoldingCases), ByTitle());

}  // namespace
