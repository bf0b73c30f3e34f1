// Products installed the Linux way: one row per product whatever formats and folders hold it, and a
// removal that takes every copy listed, everyone's with administrator rights and the user's own as the
// user.

#include "app/demo/LinuxBundleWriter.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/LinuxTree.h"
#include "ui/toolkit/TextView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace rq;
using namespace rq::test;

namespace {

struct Listed {
    LinuxTree t;
    ProductTable table;
    // Declared after the table because it takes the table's address; members are destroyed in
    // reverse, so the products go before the table and the tree. No listener is attached.
    InstalledProducts products{&table, nullptr};

    explicit Listed(const std::function<void(LinuxTree&)>& arrange = {})
    {
        // An empty std::function would throw when called, so the default is skipped. The arranging
        // has to come before the listing below, which reads the folders as they are at that
        // moment.
        if (arrange)
            arrange(t);
        PopulateProductDictionary(&products, t.folders);
    }
    Product& product(const char* name)
    {
        // A name that is not listed gives null. Throwing instead lets GoogleTest report which
        // product was missing, where a null reference would crash the run.
        Product* p = products.productFor(QString::fromUtf8(name));
        if (!p)
            throw std::runtime_error(std::string("no product ") + name);
        return *p;
    }
};

std::vector<std::string> pathsOf(const Product& p)
{
    std::vector<std::string> paths;
    for (const FoundBundle& b : p.getLinuxBundles())
        paths.push_back(b.path);
    // The order in which copies were found is no part of what the tests expect, so the paths are
    // sorted before they are compared.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(LinuxProducts, OneRowPerProductWhateverFormatsAndFoldersHoldIt)
{
    // This bundle shares its product name with copies in the Linux folders and must join their row
    // rather than add one.
    Listed l([](LinuxTree& t) { writeBundle(t.folders.vst / "TapeDrift.vst", "Tape Drift", "1.3.0"); });
    EXPECT_EQ(
        l.products.allKeys(),
        (QStringList{"Air Shelf", "Bass Anchor", "Echo Chamber", "Glass Reverb", "Noir Compressor", "Tape Drift"}));
    Product& tape = l.product("Tape Drift");
    // Three paths for four copies: the .vst bundle arranged above is not among the Linux bundles.
    EXPECT_EQ(pathsOf(tape),
              (std::vector<std::string>{l.t.at("home/.clap/Quorvane/Tape Drift.clap").string(),
                                        l.t.at("home/.vst3/Quorvane/TapeDrift.vst3").string(),
                                        l.t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string()}));
    // The VST3 format is held both in the home folder and under usr, yet it is named once. Copies
    // in both places give "for you & all".
    EXPECT_EQ(tape.formatsText(), QString::fromUtf8("VST · VST3 · CLAP · for you & all"));
    EXPECT_EQ(l.product("Glass Reverb").formatsText(), QString::fromUtf8("LV2 · for you"));
    EXPECT_EQ(l.product("Air Shelf").formatsText(), QString::fromUtf8("VST2 · for all"));
    // The text views are found by object name below, and findChild gives null for a name no child
    // has, so the views are made first.
    tape.makeViews();
    // The /Library bundle's version stands; a product of the Linux folders alone shows the user's copy's.
    EXPECT_EQ(tape.findChild<TextView*>("versionText")->string(), "1.3.0");
    Product& echo = l.product("Echo Chamber");
    echo.makeViews();
    EXPECT_EQ(echo.findChild<TextView*>("versionText")->string(), "2.4.1");
    EXPECT_EQ(echo.findChild<TextView*>("formatsText")->string(), QString::fromUtf8("VST3 · for all"));
    EXPECT_EQ(echo.accessibleRowDescription(), "2.4.1, VST3, installed for everyone");
}

TEST(LinuxProducts, ARowOfTheLibraryFoldersAloneShowsNoFormats)
{
    Listed l([](LinuxTree& t) { writeBundle(t.folders.vst / "Solo.vst", "Solo", "1.0"); });
    Product& solo = l.product("Solo");
    solo.makeViews();
    EXPECT_EQ(solo.formatsText(), QString());
    // The view is left out altogether, not made with an empty text.
    EXPECT_FALSE(solo.findChild<TextView*>("formatsText"));
}

// Removal as a window carries it out, with removals that delete at once and remember what they were given.
struct Removal {
    // One entry per call, holding the paths of that call, so size() counts how often each remover
    // ran.
    std::vector<std::vector<std::string>> system, own;

    static RemovalOutcome deleting(const std::vector<std::string>& paths)
    {
        // remove_all takes a bundle folder with its contents as well as a single file, and a path
        // that is already gone is no error.
        for (const std::string& p : paths)
            std::filesystem::remove_all(p);
        return RemovalOutcome::allRemoved(paths);
    }
    RemovalOutcome run(Listed& l, const std::vector<const char*>& names)
    {
        // makeSelected sets the tick where select() would flip it, so a test may pass a product it
        // has already ticked, as the package test does.
        for (const char* n : names)
            l.product(n).makeSelected(1);
        const RemovalPlan plan = planProducts(l.products.selectedProducts(), l.t.folders);
        // The lambdas record into this object by pointer; they are called within run, while it is
        // alive.
        const PathRemover remove = [this](const std::vector<std::string>& p, const RemovalWatch&) {
            system.push_back(p);
            return deleting(p);
        };
        const OwnRemover removeOwn =
            [this](const std::vector<std::string>& p, const std::string&, const RemovalWatch&) {
                own.push_back(p);
                return deleting(p);
            };
        RemovalOutcome outcome = removePlanned(plan, l.t.folders, remove, removeOwn);
        // Deleting the files does not change the list. The rows go when the collection gets the
        // plan together with its outcome.
        l.products.removeSelectedProducts(plan, outcome);
        return outcome;
    }
};

TEST(LinuxProducts, RemovingAProductTakesEveryCopyEveryonesAtOnceAndTheUsersOwnApart)
{
    Listed l;
    Removal r;
    r.run(l, {"Tape Drift", "Glass Reverb"});
    // One call with one path: both home copies of the product and the other product's bundle must
    // stay out of it.
    EXPECT_EQ(r.system,
              (std::vector<std::vector<std::string>>{{l.t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string()}}));
    // own[0] is read next, so any other number of runs has to stop the test.
    ASSERT_EQ(r.own.size(), 1U);
    std::vector<std::string> own = r.own[0];
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own,
              (std::vector<std::string>{l.t.at("home/.clap/Quorvane/Tape Drift.clap").string(),
                                        l.t.at("home/.lv2/Quorvane/glass.lv2").string(),
                                        l.t.at("home/.vst3/Quorvane/TapeDrift.vst3").string()}));
    EXPECT_FALSE(l.products.productFor("Tape Drift"));
    EXPECT_FALSE(l.products.productFor("Glass Reverb"));
    // Look-alikes beside them are untouched.
    EXPECT_TRUE(std::filesystem::exists(l.t.at("usr/lib/vst3/QuorvaneTapeDrift.vst3")));
    EXPECT_TRUE(std::filesystem::exists(l.t.at("home/.lv2/drift.lv2")));
    // The folder name begins with the vendor folder's name, so matching on a bare prefix would
    // take this bundle too.
    EXPECT_TRUE(std::filesystem::exists(l.t.at("usr/lib/vst3/Quorvane2/TapeDrift.vst3")));
}

TEST(LinuxProducts, OnlyTheUsersOwnAsksForNothingOnlyEveryonesRunsNothingAsTheUser)
{
    // The numbers are runs, not paths: a product held just in the home folder must cause no system
    // run, and one held just for everyone must cause no run as the user.
    for (const auto& [name, systemRuns, ownRuns] :
         {std::tuple{"Glass Reverb", 0U, 1U}, std::tuple{"Air Shelf", 1U, 0U}}) {
        // A fresh tree and list for each name, so the first removal cannot affect the second.
        Listed l;
        Removal r;
        r.run(l, {name});
        EXPECT_EQ(r.system.size(), systemRuns) << name;
        EXPECT_EQ(r.own.size(), ownRuns) << name;
        EXPECT_FALSE(l.products.productFor(QString::fromUtf8(name))) << name;
    }
}

TEST(LinuxProducts, ADismissedPasswordRemovesNotEvenTheUsersOwnCopies)
{
    Listed l;
    l.product("Tape Drift").makeSelected(1);
    const RemovalPlan plan = planProducts(l.products.selectedProducts(), l.t.folders);
    bool ownRan = false;
    const RemovalOutcome outcome = removePlanned(
        plan,
        l.t.folders,
        [](const std::vector<std::string>&, const RemovalWatch&) {
            // Reports that the removal never began, as when the password prompt is dismissed.
            return RemovalOutcome::notStarted(RemovalStart::Kind::Dismissed);
        },
        [&](const std::vector<std::string>& p, const std::string&, const RemovalWatch&) {
            // Nothing is deleted here; reaching this line at all is what the test forbids.
            ownRan = true;
            return RemovalOutcome::allRemoved(p);
        });
    l.products.removeSelectedProducts(plan, outcome);
    EXPECT_FALSE(ownRan);
    EXPECT_TRUE(l.products.productFor("Tape Drift"));
    EXPECT_TRUE(std::filesystem::exists(l.t.at("home/.vst3/Quorvane/TapeDrift.vst3")));
}

TEST(LinuxProducts, ACopyAPackageInstalledIsKeptAndTheProductStaysListedWithWhatRemains)
{
    Listed l([](LinuxTree& t) {
        // dpkg keeps a .list file per package with one installed path on each line, and the file's
        // name without .list is the package's name. That is where the detail checked below comes
        // from.
        writeFile(t.at("var/lib/dpkg/info/quorvane-tape-drift.list"),
                  t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string() + "\n");
    });
    Removal r;
    const RemovalPlan plan = [&] {
        l.product("Tape Drift").makeSelected(1);
        return planProducts(l.products.selectedProducts(), l.t.folders);
    }();
    // The sizes are asserted because the lines below index into both vectors.
    ASSERT_EQ(plan.products.size(), 1U);
    ASSERT_EQ(plan.products[0].kept.size(), 1U);
    EXPECT_EQ(plan.products[0].kept[0].path, l.t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string());
    EXPECT_EQ(plan.products[0].kept[0].cause.reason, reason::kPackage);
    EXPECT_EQ(plan.products[0].kept[0].cause.detail, "quorvane-tape-drift");
    // The home copies are still due to be removed, as the run below shows, so paths holds just
    // what is taken for everyone.
    EXPECT_TRUE(plan.paths.empty());
    r.run(l, {"Tape Drift"});
    EXPECT_TRUE(r.system.empty()) << "nothing for everyone is left to remove";
    ASSERT_TRUE(l.products.productFor("Tape Drift"));
    EXPECT_TRUE(std::filesystem::exists(l.t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3")));
    // The home copies are gone and the packaged one remains, so the row stays and its text narrows
    // to that copy's format and place.
    EXPECT_EQ(pathsOf(l.product("Tape Drift")),
              std::vector<std::string>{l.t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string()});
    EXPECT_EQ(l.product("Tape Drift").formatsText(), QString::fromUtf8("VST3 · for all"));
}

TEST(LinuxProducts, ABundleThatChangedSinceItWasListedIsKept)
{
    Listed l;
    // Written after the listing, at the listed path: the row still stands for version 2.4.1 while
    // the disk now holds 3.0 from another vendor.
    writeVst3Bundle(l.t.at("usr/local/lib/vst3/EchoChamber.vst3"), "Echo Chamber", "3.0", "Otherware");
    l.product("Echo Chamber").makeSelected(1);
    const RemovalPlan plan = planProducts(l.products.selectedProducts(), l.t.folders);
    ASSERT_EQ(plan.products.size(), 1U);
    // The plan is empty although it has a product entry: the entry carries what was kept and why,
    // and there is nothing to remove.
    EXPECT_TRUE(plan.empty());
    ASSERT_EQ(plan.products[0].kept.size(), 1U);
    EXPECT_EQ(plan.products[0].kept[0].path, l.t.at("usr/local/lib/vst3/EchoChamber.vst3").string());
}

}  // namespace
