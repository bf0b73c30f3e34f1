// Taking a removal back from the command line: what --held lists, --restore puts back (all of a removal
// or the products named) exactly as it was, and --delete-held, asked first, deletes for good.

#include "CliFixture.h"
#include "app/demo/BundleWriter.h"
#include "app/demo/LinuxBundleWriter.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <set>

using namespace rq;
using namespace rq::test;

namespace {

// Where the held bundles and the notes of them lie; all else below the root is the machine's folders.
const std::vector<std::string> kHeldPlaces{"var/lib/remove-quorvane-held", "home/.local/share"};

// Two products, each with a bundle for everyone and one of the user's own.
void twoProducts(const Cli& c)
{
    // Each product has one bundle in the machine's folders and one in the home folder, so a
    // removal has to hold, join and put back both kinds. The file names matter too, since
    // bundlesDigest picks its lines by them.
    c.vstBundle("Echo.vst", "Echo Chamber");
    writeVst3Bundle(c.at("home/.vst3/Quorvane/Echo.vst3"), "Echo Chamber", "1.0", "Quorvane");
    c.vstBundle("Tape.vst", "Tape Drift");
    writePluginFile(c.at("home/.clap/Quorvane/Tape Drift.clap"));
}

// Every entry of the bundles below root, with its bytes, mode, owner and times; the folders they lie in
// change as anything is taken out of them and put back.
std::vector<std::string> bundlesDigest(const TempTree& tree)
{
    std::vector<std::string> kept;
    // The held places are left out, so copies kept there never count as bundles in place.
    // "/Echo.vst" also matches Echo.vst3, so three patterns cover all four bundles. A bundle added
    // to twoProducts under another name needs a pattern here.
    for (const std::string& line : treeDigest(tree.root(), kHeldPlaces))
        if (line.find("/Echo.vst") != std::string::npos || line.find("/Tape.vst") != std::string::npos ||
            line.find("/Tape Drift.clap") != std::string::npos)
            kept.push_back(line);
    return kept;
}

QJsonArray heldRemovals(const Cli& c)
{
    const CliResult r = c.run({"--held", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(admittedBySchema(r.out));
    return jsonOf(r.out).value("held").toArray();
}

std::set<std::string> productNames(const QJsonObject& removal)
{
    std::set<std::string> names;
    for (const QJsonValue p : removal.value("products").toArray())
        names.insert(p.toObject().value("name").toString().toStdString());
    return names;
}

// A removal of everything, held; its id.
std::string removeAll(const Cli& c)
{
    // The checks are EXPECT because ASSERT returns without a value and cannot be used in a
    // function that returns one. If nothing is held the id is empty, and callers stop on that
    // themselves. The count of one assumes a tree in which nothing was held before.
    const CliResult r = c.run({"--remove-all", "--yes"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const QJsonArray held = heldRemovals(c);
    EXPECT_EQ(held.size(), 1);
    return held.isEmpty() ? std::string() : held[0].toObject().value("id").toString().toStdString();
}

TEST(HeldCommand, ARemovalIsListedWithItsProductsAndRestoredExactlyAsItWas)
{
    TempTree tree;
    Cli cli(tree);
    twoProducts(cli);
    const std::vector<std::string> before = bundlesDigest(tree);
    // Makes sure that the digest has caught the bundles' entries. With a filter that matched
    // nothing, the comparison after the restore would be between two empty lists and would pass.
    // The number changes with what twoProducts writes.
    ASSERT_EQ(before.size(), 15U);
    const std::string id = removeAll(cli);
    ASSERT_FALSE(id.empty());
    EXPECT_FALSE(std::filesystem::exists(cli.folders().vst / "Echo.vst"));
    EXPECT_FALSE(std::filesystem::exists(cli.at("home/.vst3/Quorvane/Echo.vst3")));

    const QJsonObject removal = heldRemovals(cli)[0].toObject();
    EXPECT_EQ(productNames(removal), (std::set<std::string>{"Echo Chamber", "Tape Drift"}));
    EXPECT_GT(removal.value("size").toInteger(), 0);
    // Scopes are gathered over all products, so the set shows that one removal holds bundles from
    // both kinds of folder under a single id.
    std::set<std::string> scopes;
    for (const QJsonValue p : removal.value("products").toArray())
        for (const QJsonValue b : p.toObject().value("bundles").toArray())
            scopes.insert(b.toObject().value("scope").toString().toStdString());
    EXPECT_EQ(scopes, (std::set<std::string>{"system", "user"})) << "everyone's and the user's own, joined";

    const CliResult text = cli.run({"--held"});
    EXPECT_NE(text.out.find(id + ", removed "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  Echo Chamber ("), std::string::npos) << text.out;

    const CliResult restored = cli.run({"--restore", id, "--json"});
    EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
    EXPECT_TRUE(admittedBySchema(restored.out));
    // The digest covers bytes, mode, owner and times, so copying the bundles back with new times
    // would fail here even if their contents were right.
    EXPECT_EQ(bundlesDigest(tree), before) << "every bundle back, as it was";
    EXPECT_TRUE(heldRemovals(cli).isEmpty());
    EXPECT_EQ(cli.run({"--held"}).out, "No removal is held.\n");
}

TEST(HeldCommand, TheProductsNamedAreRestoredAndTheRestStaysHeld)
{
    TempTree tree;
    Cli cli(tree);
    twoProducts(cli);
    const std::string id = removeAll(cli);
    ASSERT_FALSE(id.empty());

    // This comes before the valid restore, while everything is still held. Echo Chamber does
    // match, so its bundle staying away shows that the names are checked before anything is put
    // back.
    const CliResult unknown = cli.run({"--restore", id, "Echo Chamber", "Reverb"});
    EXPECT_EQ(unknown.status, 4);
    EXPECT_NE(unknown.err.find("\"Reverb\""), std::string::npos) << unknown.err;
    EXPECT_FALSE(std::filesystem::exists(cli.folders().vst / "Echo.vst")) << "a name that matches nothing stops all";

    const CliResult r = cli.run({"--restore", id, "Echo Chamber"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(std::filesystem::exists(cli.folders().vst / "Echo.vst"));
    EXPECT_TRUE(std::filesystem::exists(cli.at("home/.vst3/Quorvane/Echo.vst3")));
    EXPECT_FALSE(std::filesystem::exists(cli.folders().vst / "Tape.vst"));
    const QJsonArray held = heldRemovals(cli);
    ASSERT_EQ(held.size(), 1);
    // A partial restore takes its products out of the held removal. The removal stays in the list
    // with what is left, so Tape Drift can still be restored or deleted.
    EXPECT_EQ(productNames(held[0].toObject()), std::set<std::string>{"Tape Drift"});
}

TEST(HeldCommand, DeletingForGoodIsAskedAndThenLeavesNothingHeld)
{
    TempTree tree;
    Cli cli(tree);
    twoProducts(cli);
    const std::string id = removeAll(cli);
    ASSERT_FALSE(id.empty());

    const CliResult noTerminal = cli.run({"--delete-held", id});
    EXPECT_EQ(noTerminal.status, 2) << "without a terminal to ask on it needs --yes";
    // The values are given by position, so they must follow the order in which CliRun declares its
    // fields. This run has a terminal, waits for the question and answers no.
    CliRun declined{cli.argv({"--delete-held", id}), {}, {}, false, true, "[y/N] ", "n\n", {}};
    EXPECT_EQ(runCli(declined).status, 3);
    EXPECT_EQ(heldRemovals(cli).size(), 1) << "nothing deleted unless confirmed";

    // The copy keeps the arguments, the terminal and the prompt, so the answer is the only
    // difference between the run that keeps the removal and the run that deletes it.
    CliRun confirmed = declined;
    confirmed.answer = "y\n";
    const CliResult r = runCli(confirmed);
    EXPECT_EQ(r.status, 0) << r.terminal;
    EXPECT_TRUE(heldRemovals(cli).isEmpty());
    // Looks at the disk as well as at what --held reports, so bundles left behind without a record
    // would be noticed. is_empty throws on a missing path, so the folder itself has to remain.
    EXPECT_TRUE(std::filesystem::is_empty(cli.at("var/lib/remove-quorvane-held")));
    EXPECT_FALSE(std::filesystem::exists(cli.folders().vst / "Echo.vst")) << "deleted, not put back";
    EXPECT_EQ(cli.run({"--restore", id}).status, 4) << "nothing is left to restore";
}

}  // namespace
