// The command line's answers: its exit status for every kind of outcome, the JSON every run writes
// (each document checked against the shipped schema), the listing, names as the window shows them,
// and a dry run that changes nothing.

#include "CliFixture.h"
#include "app/demo/BundleWriter.h"
#include "app/demo/LinuxBundleWriter.h"
#include "support/CaseNames.h"
#include "support/RunProgram.h"

#include <QJsonArray>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace rq;
using namespace rq::test;

namespace {

// One row of the exit status table. SaysWhatHappened runs it as text and, where json is set, a
// second time with --json, and expects the same status from both.
struct StatusCase {
    const char* title;
    std::function<void(Cli&)> arrange;
    std::vector<std::string> args;
    // Across the table, 0 means done, 1 that something asked for remains or would remain, 2 bad
    // usage, 3 that the removal could not start, and 4 that nothing matched what was named or
    // asked for.
    int status;
    bool json;     // the same with --json, whose document is checked too
    bool changes;  // the tree may change
};

void twoProducts(Cli& c)
{
    // Echo Chamber has bundles in two folders and Tape Drift has one, which makes two products
    // from three bundles. A row can thus remove one product and leave the other.
    c.vstBundle("Echo.vst", "Echo Chamber");
    writeBundle(c.folders().aax / "Echo.aaxplugin", "Echo Chamber", "1.0");
    c.vstBundle("Tape.vst", "Tape Drift");
}

// A product for everyone whose only bundle a distribution package installed.
void packaged(Cli& c)
{
    // The package's list file holds the bundle's full path inside the tree, one path to a line,
    // and the file's name without ".list" is the package. That entry is what makes Noir Compressor
    // a bundle to be kept, while the two other products can go.
    twoProducts(c);
    writeVst3Bundle(c.at("usr/lib/vst3/Quorvane/Noir.vst3"), "Noir Compressor", "0.3", "Quorvane");
    writeFile(c.at("var/lib/dpkg/info/quorvane-noir.list"), c.at("usr/lib/vst3/Quorvane/Noir.vst3").string() + "\n");
}

// Rows that differ in one detail belong together. A removal without --yes is refused with 2, while
// the same kind of request with --dry-run needs no --yes. A dry run over a packaged bundle gives
// 1, just as the real removal of everything does.
const StatusCase kStatusCases[] = {
    {"Listing is done", twoProducts, {"--list"}, 0, true, false},
    {"Listing nothing installed is done too", [](Cli&) {}, {"--list"}, 0, true, false},
    {"An unknown option is bad usage", twoProducts, {"--frobnicate"}, 2, true, false},
    {"No action is bad usage", twoProducts, {}, 2, true, false},
    {"Two actions are bad usage", twoProducts, {"--list", "--remove-all"}, 2, true, false},
    {"Remove without a name is bad usage", twoProducts, {"--remove"}, 2, true, false},
    {"A name without remove is bad usage", twoProducts, {"--list", "Echo Chamber"}, 2, true, false},
    {"A dry run of a listing is bad usage", twoProducts, {"--list", "--dry-run"}, 2, true, false},
    {"A removal without yes and without a terminal is refused as bad usage",
     twoProducts,
     {"--remove", "Echo Chamber"},
     2,
     true,
     false},
    {"A name that matches no product matches nothing and nothing goes",
     twoProducts,
     {"--remove", "Echo Chamber", "Reverb", "--yes"},
     4,
     true,
     false},
    {"Removing all with nothing installed matches nothing", [](Cli&) {}, {"--remove-all", "--yes"}, 4, true, false},
    {"A dry run of what can all go is done", twoProducts, {"--remove-all", "--dry-run"}, 0, true, false},
    {"A dry run where a package keeps a bundle says some would remain",
     packaged,
     {"--remove", "Noir Compressor", "--dry-run"},
     1,
     true,
     false},
    {"Everything asked for goes", twoProducts, {"--remove", "Echo Chamber", "--yes"}, 0, true, true},
    {"Removing all takes everything", twoProducts, {"--remove-all", "--yes"}, 0, true, true},
    {"A bundle a package installed remains and is named", packaged, {"--remove-all", "--yes"}, 1, true, true},
    {"A removal whose script is missing cannot start",
     [](Cli& c) {
         // Tape Drift is installed, so the name matches and 4 is ruled out. The status of 3 can
         // then come only from the missing script.
         twoProducts(c);
         c.loseScript();
     },
     {"--remove", "Tape Drift", "--yes"},
     3,
     true,
     false},
    {"Nothing is held", twoProducts, {"--held"}, 0, true, false},
    {"Restoring what no removal holds matches nothing", twoProducts, {"--restore", "20261226-1"}, 4, true, false},
    {"Deleting what no removal holds matches nothing", twoProducts, {"--delete-held", "x"}, 4, true, false},
    {"Help is done", twoProducts, {"--help"}, 0, false, false},
    {"The version is done", twoProducts, {"--version"}, 0, false, false},
};

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, SaysWhatHappened)
{
    const StatusCase& row = GetParam();
    for (const bool json : {false, true}) {
        if (json && !row.json)
            continue;
        SCOPED_TRACE(json ? "with --json" : "as text");
        // Each pass gets a new tree, since a row that removes bundles would leave the second pass
        // with nothing to remove and so with another status.
        TempTree tree;
        Cli cli(tree);
        row.arrange(cli);
        // Taken after arrange, so that the setup itself does not count as a change.
        const std::vector<std::string> before = treeListing(tree.root());
        std::vector<std::string> args = row.args;
        if (json)
            args.push_back("--json");
        const CliResult r = cli.run(args);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        if (json) {
            EXPECT_TRUE(admittedBySchema(r.out));
            // The default of -1 is a status that no row expects. Without it a document lacking
            // exitStatus would read as 0 and pass for every row that expects 0.
            EXPECT_EQ(jsonOf(r.out).value("exitStatus").toInt(-1), row.status);
        }
        if (!row.changes) {
            EXPECT_EQ(treeListing(tree.root()), before) << "nothing may change";
        }
        if (row.status == 2) {
            EXPECT_NE(r.err.find("remove-quorvane: "), std::string::npos) << "a usage error says why";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ExitStatus, ::testing::ValuesIn(kStatusCases), ByTitle());

std::set<std::string> pathsIn(const QJsonArray& bundles)
{
    // A set makes the comparison independent of the order in which bundles are listed. A path
    // listed twice would be merged into one.
    std::set<std::string> paths;
    for (const QJsonValue b : bundles)
        paths.insert(b.toObject().value("path").toString().toStdString());
    return paths;
}

QJsonObject productNamed(const QJsonObject& document, const char* name)
{
    // Gives the first product whose name is exactly this one. If there is none, the empty object
    // reads as empty strings and arrays, so the caller's checks fail on their values and nothing
    // crashes.
    for (const QJsonValue p : document.value("products").toArray())
        if (p.toObject().value("name").toString() == QString::fromUtf8(name))
            return p.toObject();
    return {};
}

std::uint64_t duBytes(const std::vector<std::string>& paths)
{
    // The options give bytes on disk (-B1), one line for each path (-s), no crossing into other
    // file systems (-x) and a grand total as the last line (-c). Files hard-linked between the
    // paths are counted once in that total.
    std::vector<std::string> argv{"/usr/bin/du", "-B1", "-s", "-x", "-c"};
    argv.insert(argv.end(), paths.begin(), paths.end());
    const ProgramResult r = runProgram(argv);
    // The output ends in a newline, so the search starts one character before it and finds the end
    // of the line above the total. In "4096\t/a\n4096\ttotal\n" it starts at index 17 and finds 7,
    // and stoull reads 4096 from index 8 up to the tab. With no output at all stoull throws, which
    // fails the test.
    const std::size_t last = r.out.rfind('\n', r.out.size() - 2);
    return std::stoull(r.out.substr(last == std::string::npos ? 0 : last + 1));
}

TEST(CommandLine, ListsEveryProductWithItsVersionFormatsScopeSizeBundlesAndWhatIsKept)
{
    TempTree tree;
    Cli cli(tree);
    const auto at = [&](const char* p) { return cli.at(p).string(); };
    // Five bundles share the name Tape Drift across four formats, two scopes and three versions,
    // so the listing has to join them into one product and settle on one version. Noir Compressor
    // and Other Thing then cover a bundle owned by a package and one from another maker.
    writeBundle(cli.folders().vst / "TapeDrift.vst", "Tape Drift", "1.3.0");
    writeBundle(cli.folders().components / "Tape Drift.component", "Tape Drift", "1.3.0");
    writeVst3Bundle(cli.at("home/.vst3/Quorvane/TapeDrift.vst3"), "Tape Drift", "1.2.0", "Quorvane");
    writeVst3Bundle(cli.at("usr/lib/vst3/Quorvane/TapeDrift.vst3"), "Tape Drift", "1.1.0", "Quorvane");
    writePluginFile(cli.at("home/.clap/Quorvane/Tape Drift.clap"));
    writeVst3Bundle(cli.at("usr/lib/vst3/Noir.vst3"), "Noir Compressor", "0.3", "Quorvane");
    writeFile(cli.at("var/lib/dpkg/info/quorvane-noir.list"), at("usr/lib/vst3/Noir.vst3") + "\n");
    writeVst3Bundle(cli.at("usr/lib/vst3/Other.vst3"), "Other Thing", "1.0", "Otherware");

    const CliResult r = cli.run({"--list", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(admittedBySchema(r.out));
    const QJsonObject doc = jsonOf(r.out);
    EXPECT_EQ(doc.value("products").toArray().size(), 2) << "no other maker's product is listed";

    const QJsonObject tape = productNamed(doc, "Tape Drift");
    EXPECT_EQ(tape.value("version").toString(), "1.3.0") << "the VST bundle's, as the window lists it";
    // VST3 appears once although there are two such bundles, one for everyone and one in the home
    // folder. QJsonArray compares in order, so the order of the formats is checked too.
    EXPECT_EQ(tape.value("formats").toArray(), (QJsonArray{"VST", "VST3", "CLAP", "AU"}));
    EXPECT_EQ(tape.value("scope").toString(), "both");
    const std::vector<std::string> tapePaths{at("Library/Audio/Plug-Ins/VST/Quorvane/TapeDrift.vst"),
                                             at("Library/Audio/Plug-Ins/Components/Tape Drift.component"),
                                             at("usr/lib/vst3/Quorvane/TapeDrift.vst3"),
                                             at("home/.vst3/Quorvane/TapeDrift.vst3"),
                                             at("home/.clap/Quorvane/Tape Drift.clap")};
    EXPECT_EQ(pathsIn(tape.value("bundles").toArray()), std::set<std::string>(tapePaths.begin(), tapePaths.end()));
    // The expected size is measured by du on the same files and not written down, because the
    // space a file takes on disk depends on the file system the test runs on.
    EXPECT_EQ(static_cast<std::uint64_t>(tape.value("size").toInteger()), duBytes(tapePaths));
    std::uint64_t shares = 0;
    for (const QJsonValue b : tape.value("bundles").toArray()) {
        const QJsonObject bundle = b.toObject();
        const std::string path = bundle.value("path").toString().toStdString();
        EXPECT_EQ(static_cast<std::uint64_t>(bundle.value("size").toInteger()), duBytes({path})) << path;
        shares += static_cast<std::uint64_t>(bundle.value("size").toInteger());
        EXPECT_EQ(bundle.value("scope").toString(), path.find("/home/") != std::string::npos ? "user" : "system")
            << path;
    }
    EXPECT_EQ(shares, duBytes(tapePaths)) << "the bundles' shares add up to the product's size";

    const QJsonObject noir = productNamed(doc, "Noir Compressor");
    // A product whose only bundle is kept is still listed, with no bundles that can go. The path
    // and the reason move to "kept", and its format is still reported from there.
    EXPECT_EQ(noir.value("bundles").toArray().size(), 0);
    ASSERT_EQ(noir.value("kept").toArray().size(), 1);
    const QJsonObject kept = noir.value("kept").toArray()[0].toObject();
    EXPECT_EQ(kept.value("path").toString().toStdString(), at("usr/lib/vst3/Noir.vst3"));
    EXPECT_EQ(kept.value("why").toString(),
              "installed by the package quorvane-noir; remove it with your package manager");
    EXPECT_EQ(noir.value("formats").toArray(), QJsonArray{"VST3"});

    const CliResult text = cli.run({"--list"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The text stops at the two spaces after the scope, so what follows on that line is left
    // unchecked here.
    EXPECT_NE(text.out.find("Tape Drift  1.3.0  VST · VST3 · CLAP · AU · for you & all  "), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("    " + at("home/.clap/Quorvane/Tape Drift.clap") + "\n"), std::string::npos);
    EXPECT_NE(text.out.find("    kept: " + at("usr/lib/vst3/Noir.vst3") +
                            " (installed by the package quorvane-noir; remove it with your package manager)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("2 Installed Products Found\n"), std::string::npos);

    const CliResult names = cli.run({"--list", "--names"});
    // The whole output is compared, so --names must print bare names in this order and nothing
    // else. Noir Compressor is among them although its only bundle is kept.
    EXPECT_EQ(names.out, "Noir Compressor\nTape Drift\n");
}

TEST(CommandLine, AFolderThatIsNotSafeToWorkInIsNamedWithWhyAndNothingInItIsListed)
{
    TempTree tree;
    Cli cli(tree);
    cli.vstBundle("Echo.vst", "Echo Chamber");
    // The add option leaves the other permission bits as they are. Without it the mode would
    // become write for others alone, and the folder could be refused simply because it cannot be
    // read.
    std::filesystem::permissions(
        cli.folders().vst, std::filesystem::perms::others_write, std::filesystem::perm_options::add);
    const CliResult json = cli.run({"--list", "--json"});
    // Refusing a folder does not make a listing fail. The status stays 0, and the refusal is told
    // in refusedFolders and notices, or on standard error in the text form.
    EXPECT_EQ(json.status, 0);
    ASSERT_TRUE(admittedBySchema(json.out));
    const QJsonObject doc = jsonOf(json.out);
    EXPECT_TRUE(doc.value("products").toArray().isEmpty());
    ASSERT_EQ(doc.value("refusedFolders").toArray().size(), 1);
    const QJsonObject refused = doc.value("refusedFolders").toArray()[0].toObject();
    EXPECT_EQ(refused.value("folder").toString().toStdString(), cli.folders().vst.string());
    EXPECT_FALSE(refused.value("why").toString().isEmpty());
    EXPECT_EQ(doc.value("notices").toArray()[0].toObject().value("kind").toString(), "unsafe-folder");
    const CliResult text = cli.run({"--list"});
    EXPECT_NE(text.err.find("remove-quorvane: The VST folder is not listed: The plug-ins in " +
                            cli.folders().vst.string() + " are not listed"),
              std::string::npos)
        << "the window's words: " << text.err;
    EXPECT_EQ(text.out, "No Installed Products Found\n");
}

TEST(CommandLine, WithNothingListedRemovingAllFinishesWhatAnInterruptedRemovalLeft)
{
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "with --json" : "as text");
        TempTree tree;
        Cli cli(tree);
        // A bundle in a staging folder inside the VST folder is what a removal leaves when it is
        // cut off. It is not listed as a product, so --remove-all has no product to work on and
        // only this to finish.
        const auto staging = cli.folders().vst / ".removeProduct-staging.a1";
        writeBundle(staging / "Echo.vst", "Echo Chamber", "1.0");
        const CliResult listed = cli.run({"--list"});
        EXPECT_NE(listed.err.find("An earlier removal was interrupted"), std::string::npos) << listed.err;
        EXPECT_NE(listed.err.find("--remove-all finishes them even when nothing is listed"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(staging)) << "a listing finishes nothing";

        std::vector<std::string> args{"--remove-all", "--yes"};
        if (json)
            args.push_back("--json");
        const CliResult r = cli.run(args);
        // Removing all with nothing installed gives 4 in the status table. Here the leftover
        // counts as work done, so the status has to be 0.
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_FALSE(std::filesystem::exists(staging / "Echo.vst"));
        if (json) {
            ASSERT_TRUE(admittedBySchema(r.out));
            const QJsonArray earlier = jsonOf(r.out).value("earlier").toArray();
            ASSERT_EQ(earlier.size(), 1);
            EXPECT_EQ(earlier[0].toObject().value("result").toString(), "removed");
        } else {
            EXPECT_NE(r.out.find("The interrupted removal is finished"), std::string::npos) << r.out;
        }
    }
}

TEST(CommandLine, NamesAreShownAsTheWindowShowsThemAndMatchedByTheirExactBytes)
{
    TempTree tree;
    Cli cli(tree);
    // NOLINTNEXTLINE(misc-misleading-bidirectional): a newline and a right-to-left override
    const std::string turned = "Tape\nDrift \xE2\x80\xAE"
                               "evil";
    // Byte E9 is e-acute in Latin-1. In UTF-8 it opens a sequence of three bytes, so at the end of
    // a string it is invalid. The name above has its literal split in two because the "e" of
    // "evil" would otherwise be read as another hexadecimal digit of the escape before it.
    const std::string latin1 = "Caf\xE9";  // not UTF-8
    const auto turnedBundle = cli.vstBundle("Turned.vst", turned);
    const auto latinBundle = cli.vstBundle("Cafe.vst", latin1);

    const CliResult text = cli.run({"--list"});
    EXPECT_NE(text.out.find("Tape\\u000ADrift \\u202Eevil  1.0"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\xE2'), std::string::npos) << "no override reaches the terminal";

    const CliResult json = cli.run({"--list", "--json"});
    ASSERT_TRUE(admittedBySchema(json.out));
    // The name field keeps the real characters, which is why the lookup by the raw name succeeds.
    // The escaped form is in shownName alone.
    const QJsonObject shown = productNamed(jsonOf(json.out), turned.c_str());
    EXPECT_EQ(shown.value("shownName").toString(), QString::fromUtf8("Tape\\u000ADrift \\u202Eevil"));
    bool latinListed = false;
    // A JSON string cannot carry the lone E9, so this product is looked for by nameBytes, the
    // name's bytes in lower-case hexadecimal: C, a, f and E9 give 43, 61, 66 and e9.
    for (const QJsonValue p : jsonOf(json.out).value("products").toArray())
        latinListed = latinListed || p.toObject().value("nameBytes").toString() == "436166e9";
    EXPECT_TRUE(latinListed) << "a name that is not UTF-8 carries its bytes";

    // ESC [2J clears the screen on a common terminal. A name given as an argument and repeated in
    // an error must therefore be escaped just as an installed name is.
    const std::string escape = "Bad\x1b[2JName";
    const CliResult unmatched = cli.run({"--remove", "--dry-run", escape});
    EXPECT_EQ(unmatched.status, 4);
    EXPECT_NE(unmatched.err.find("No installed product is named \"Bad\\u001B[2JName\"."), std::string::npos)
        << unmatched.err;
    EXPECT_EQ(unmatched.err.find('\x1b'), std::string::npos);

    // The double dash ends the options, so everything after it is taken as a name whatever it
    // begins with. The raw bytes are passed here, not the escaped forms shown in the listing.
    const CliResult removed = cli.run({"--remove", "--yes", "--", turned, latin1});
    EXPECT_EQ(removed.status, 0) << removed.out << removed.err;
    EXPECT_FALSE(std::filesystem::exists(turnedBundle));
    EXPECT_FALSE(std::filesystem::exists(latinBundle));
}

TEST(CommandLine, ANameThatMatchesNothingIsNamedAndNothingIsRemoved)
{
    TempTree tree;
    Cli cli(tree);
    // One tree serves both passes, because neither may remove anything. If the text run did delete
    // the bundle, the second run would fail as well.
    const auto echo = cli.vstBundle("Echo.vst", "Echo Chamber");
    for (const bool json : {false, true}) {
        // The first name matches. "Echo" is only the start of it and "echo chamber" differs only
        // in case, so matching by prefix or without regard to case would show up here.
        std::vector<std::string> args{"--remove", "--yes", "Echo Chamber", "Echo", "echo chamber"};
        if (json)
            args.push_back("--json");
        const CliResult r = cli.run(args);
        EXPECT_EQ(r.status, 4);
        EXPECT_TRUE(std::filesystem::exists(echo / "Contents/Info.plist")) << "nothing is removed";
        EXPECT_NE(r.err.find("No installed product is named \"Echo\"."), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("No installed product is named \"echo chamber\"."), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("named \"Echo Chamber\""), std::string::npos) << "only the names that match nothing";
        if (json) {
            ASSERT_TRUE(admittedBySchema(r.out));
            const QJsonArray names = jsonOf(r.out).value("error").toObject().value("names").toArray();
            // The unmatched names come in the order they were given, and the one that matched is
            // not among them.
            ASSERT_EQ(names.size(), 2);
            EXPECT_EQ(names[0].toObject().value("name").toString(), "Echo");
            EXPECT_EQ(names[1].toObject().value("name").toString(), "echo chamber");
        }
    }
}

// The calls that make, rename or delete an entry.
constexpr const char* kChangingCalls =
    "rename,renameat,renameat2,unlink,unlinkat,rmdir,mkdir,mkdirat,link,linkat,symlink,symlinkat";

std::size_t changingCalls(const Cli& cli, const std::vector<std::string>& args, const TempTree& scratch)
{
    const std::filesystem::path log = scratch / "strace.log";
    // strace follows child processes (-f), records just the listed calls and no signals, and
    // writes to a log in scratch, outside the tree whose listing is compared. It starts the log
    // afresh on each run, so counts from separate runs do not add up.
    std::vector<std::string> argv{"/usr/bin/strace",
                                  "-f",
                                  "-qq",
                                  "-e",
                                  std::string("trace=") + kChangingCalls,
                                  "-e",
                                  "signal=none",
                                  "-o",
                                  log.string()};
    for (const std::string& a : cli.argv(args))
        argv.push_back(a);
    const ProgramResult r = runProgram(argv);
    EXPECT_NE(r.exitCode, 121) << "strace could not run";
    std::ifstream in(log);
    std::size_t calls = 0;
    // A traced call has an opening parenthesis, while the line for a process's end is marked with
    // +++ and skipped. A call that failed still counts, since even an attempt is one too many for
    // a dry run. Callers only ask whether the count is zero.
    for (std::string line; std::getline(in, line);)
        if (line.find('(') != std::string::npos && line.find("+++") == std::string::npos)
            ++calls;
    return calls;
}

TEST(CommandLine, ADryRunChangesNothingAndMakesNoCallThatWouldChangeAnything)
{
    if (!std::filesystem::exists("/usr/bin/strace"))
        GTEST_SKIP() << "strace is not installed";
    TempTree tree, scratch;
    Cli cli(tree);
    cli.vstBundle("Echo.vst", "Echo Chamber");
    writeBundle(cli.folders().aax / "Echo.aaxplugin", "Echo Chamber", "1.0");
    writeBundle(cli.folders().components / "Echo.component", "Echo Chamber", "1.0");
    writePluginFile(cli.at("home/.clap/Quorvane/Echo Chamber.clap"));
    const std::vector<std::string> before = treeListing(tree.root());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--remove-all", "--dry-run"}, {"--remove", "Echo Chamber", "--dry-run", "--json"}}) {
        EXPECT_EQ(changingCalls(cli, args, scratch), 0U) << args.back();
        // The listing backs up the traced calls: it would also show an entry that appeared by
        // other means, such as a file created by open.
        EXPECT_EQ(treeListing(tree.root()), before);
    }
    // This guards the zeros above. If the trace filter or the log reading stopped working, the dry
    // runs would still count 0, and only this line would fail.
    EXPECT_GT(changingCalls(cli, {"--remove-all", "--yes"}, scratch), 0U) << "the same count sees a real removal";
    EXPECT_FALSE(std::filesystem::exists(cli.folders().vst / "Echo.vst"));
}

TEST(CommandLine, TenThousandNamesAreEachMatchedAndOneThatMatchesNothingStopsThemAll)
{
    TempTree tree;
    Cli cli(tree);
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i) {
        names.push_back("Product " + std::to_string(i));
        writeBundle(cli.folders().vst / (std::to_string(i) + ".vst"), names.back(), "1.0");
    }
    // The options have to come before the double dash, since anything after it is a name. Names
    // are then added and taken off at the end without touching them.
    std::vector<std::string> args{"--remove", "--yes", "--json", "--"};
    args.insert(args.end(), names.begin(), names.end());
    // The products are numbered 0 to 9999, so this name is one past the last and differs from real
    // ones only in its number.
    args.push_back("Product 10000");
    const CliResult unmatched = cli.run(args);
    EXPECT_EQ(unmatched.status, 4);
    EXPECT_TRUE(admittedBySchema(unmatched.out));
    const QJsonArray named = jsonOf(unmatched.out).value("error").toObject().value("names").toArray();
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0].toObject().value("name").toString(), "Product 10000");
    // Counts the entries left in the folder. All 10000 are still there, although 10000 of the
    // 10001 names matched.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cli.folders().vst), {}), 10000);

    // Dropping the one unmatched name leaves the same arguments otherwise, so the two runs differ
    // in nothing else.
    args.pop_back();
    const CliResult all = cli.run(args);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_TRUE(admittedBySchema(all.out));
    EXPECT_EQ(jsonOf(all.out).value("paths").toArray().size(), 10000);
    EXPECT_TRUE(std::filesystem::is_empty(cli.folders().vst));
}

TEST(AsRoot, ABundleTheSystemWillNotLetGoIsNamedWithWhyAndTheStatusSaysSomeRemain)
{
    // Setting the immutable flag needs root. The flag is used because root passes ordinary
    // permission checks, so taking away write permission would not hold the bundle in place.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the immutable flag needs root";
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "with --json" : "as text");
        TempTree tree;
        Cli cli(tree);
        const auto stuck = cli.vstBundle("Stuck.vst", "Stuck");
        cli.vstBundle("Echo.vst", "Echo Chamber");
        // The bundle itself locked: it can be neither held nor deleted.
        const std::string locked = stuck.string();
        // Setting the flag doubles as the test for whether the file system knows it. While it is
        // set, the bundle's folder can be neither renamed nor deleted, and no entry in it can be
        // removed.
        if (runProgram({"/usr/bin/chattr", "+i", locked}).exitCode != 0)
            GTEST_SKIP() << "this file system has no immutable flag";
        std::vector<std::string> args{"--remove-all", "--yes"};
        if (json)
            args.push_back("--json");
        const CliResult r = cli.run(args);
        // Cleared before the checks, because a failing ASSERT returns from the test at once and
        // the temporary tree could then not be deleted.
        runProgram({"/usr/bin/chattr", "-i", locked});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(std::filesystem::exists(stuck));
        EXPECT_FALSE(std::filesystem::exists(cli.folders().vst / "Echo.vst"));
        if (!json) {
            EXPECT_NE(r.out.find("Not removed: " + stuck.string() + " ("), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Stuck was not removed completely:\n"), std::string::npos) << r.out;
            // The text form is finished here; the checks that follow read the JSON document.
            continue;
        }
        ASSERT_TRUE(admittedBySchema(r.out));
        const QJsonArray remains = jsonOf(r.out).value("remains").toArray();
        ASSERT_EQ(remains.size(), 1);
        EXPECT_EQ(remains[0].toObject().value("path").toString().toStdString(), stuck.string());
        EXPECT_FALSE(remains[0].toObject().value("why").toString().isEmpty());
    }
}

}  // namespace
