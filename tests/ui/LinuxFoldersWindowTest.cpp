// The window on plug-ins installed the Linux way: a row per product with its formats and scope, a
// removal that takes every copy with one password for everyone's and none for the user's own, and a
// notice for a folder that is not safe to list.

#include "app/demo/LinuxBundleWriter.h"
#include "support/MainViewFixture.h"
#include "ui/toolkit/TextView.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

// Writes four bundles for three products: Tape twice, once in the user's home and once for
// everyone, Glass in the home, and Air for everyone.
void linuxLayout(const PluginFolders& f)
{
    // Climbs five levels from the VST folder to the root of the fixture's folders. If the depth of
    // f.vst changes, this must change with it, or the bundles land where nothing looks for them.
    const std::filesystem::path root = f.vst.parent_path().parent_path().parent_path().parent_path().parent_path();
    writeVst3Bundle(root / "home/.vst3/Quorvane/Tape.vst3", "Tape", "1.2", "Quorvane");
    writeVst3Bundle(root / "usr/lib/vst3/Quorvane/Tape.vst3", "Tape", "1.1", "Quorvane");
    writePluginFile(root / "home/.clap/Quorvane/Glass.clap");
    writePluginFile(root / "usr/lib/vst/Quorvane/Air.so");
}

TEST(LinuxWindow, EachProductIsOneRowWithItsFormatsAndWhoItIsFor)
{
    // Echo and the three products of the layout make four rows, because Tape's two bundles share
    // one. The layout is handed to the constructor so that the files are there when the products
    // are listed.
    MainViewFixture f({"Echo"}, false, linuxLayout);
    EXPECT_EQ(f.table()->numberOfRows(), 4);
    EXPECT_EQ(f.counter(), "4 Installed Products Found");
    const std::vector<std::pair<QString, QString>> expected{
        {"Air", QString::fromUtf8("VST2 · for all")},
        {"Echo", QString()},
        {"Glass", QString::fromUtf8("CLAP · for you")},
        {"Tape", QString::fromUtf8("VST3 · for you & all")},
    };
    for (qint64 r = 0; r < 4; ++r) {
        Product* row = f.row(r);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->getName(), expected[static_cast<std::size_t>(r)].first);
        const auto* formats = row->findChild<TextView*>("formatsText");
        // A row without a formats text compares as an empty string, which is what Echo expects.
        // The checks of place below apply just to rows that have one.
        EXPECT_EQ(formats ? formats->string() : QString(), expected[static_cast<std::size_t>(r)].second);
        if (formats) {
            // The test does not show the window itself, so this asks whether the text would be
            // visible once the window is.
            EXPECT_TRUE(formats->isVisibleTo(f.window.window())) << "placed rows show their formats";
            const auto* name = row->findChild<TextView*>("nameText");
            EXPECT_LE(formats->geometry().right(), row->findChild<TextView*>("versionText")->x())
                << "the formats end before the version column";
            EXPECT_LT(name->x(), formats->x());
        }
    }
}

TEST(LinuxWindow, RemovingTakesEveryCopyEveryonesOnceAndTheUsersOwnWithoutAPassword)
{
    MainViewFixture f({}, false, linuxLayout);
    f.alerts->answer = kAlertSecondButtonReturn;
    QTest::mouseClick(f.selectAll(), Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    ASSERT_EQ(f.removals.size(), 1U) << "one start with administrator rights for everyone's bundles";
    ASSERT_EQ(f.ownRemovals.size(), 1U);
    // The four bundles split evenly: Tape and Air under usr/lib need administrator rights, while
    // Tape and Glass in the home folder go by the user's own removal.
    EXPECT_EQ(f.removals[0].size(), 2U);
    EXPECT_EQ(f.ownRemovals[0].size(), 2U);
    EXPECT_EQ(f.table()->numberOfRows(), 0);
    ASSERT_FALSE(f.alerts->asked.empty());
    const Alert& confirmation = f.alerts->asked.front();
    EXPECT_NE(confirmation.detailedText.indexOf("installed for you and for everyone"), -1)
        << confirmation.detailedText.toStdString();
}

TEST(LinuxWindow, TheDetailsNameTheCopyAPackageInstalledAndKeepIt)
{
    // The layout comes first, so the bundle exists when a package claims it. The claim is a list
    // file of installed paths, one to a line, in the info folder of the package database, as dpkg
    // keeps them.
    MainViewFixture f({}, false, [](const PluginFolders& folders) {
        linuxLayout(folders);
        const std::filesystem::path bundle = folders.locations.front().folder / "Quorvane/Tape.vst3";
        writeFile(folders.packageDatabase / "info/quorvane-tape-drift.list", bundle.string() + "\n");
    });
    f.alerts->answer = kAlertSecondButtonReturn;
    QTest::mouseClick(f.selectAll(), Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    ASSERT_FALSE(f.alerts->asked.empty());
    const QString details = f.alerts->asked.front().detailedText;
    const QString bundle = QString::fromStdString((f.folders.locations.front().folder / "Quorvane/Tape.vst3").string());
    EXPECT_NE(details.indexOf(QStringLiteral("kept: %1 (installed by the package quorvane-tape-drift; remove it with "
                                             "your package manager)")
                                  .arg(bundle)),
              -1)
        << details.toStdString();
    EXPECT_TRUE(std::filesystem::exists(bundle.toStdString()));
    // Air, also installed for everyone, still calls for a start with administrator rights, so
    // there is one removal to look into. The packaged copy of Tape must not be among its paths.
    ASSERT_EQ(f.removals.size(), 1U);
    EXPECT_EQ(std::count(f.removals[0].begin(), f.removals[0].end(), bundle.toStdString()), 0);
}

TEST(LinuxWindow, AFolderThatIsNotSafeIsNamedAndItsPlugInsAreNotListed)
{
    // Mode 0777 lets any user write to the folder, and that is what keeps it from being listed.
    // The layout is written first, so the chmod finds the folder in place.
    MainViewFixture f({"Echo"}, false, [](const PluginFolders& folders) {
        linuxLayout(folders);
        ::chmod(folders.locations.front().folder.c_str(), 0777);  // /usr/lib/vst3
    });
    QTRY_VERIFY(!f.alerts->asked.empty());
    const Alert& notice = f.alerts->asked.back();
    EXPECT_EQ(notice.messageText, "A plug-in folder is not listed");
    EXPECT_NE(notice.informativeText.indexOf(QString::fromStdString(f.folders.locations.front().folder.string())), -1);
    // Tape stays listed by its copy in the user's own folder.
    ASSERT_TRUE(f.view->products().productFor("Tape"));
    // Tape has two bundles on disk; a count of 2 here would mean the refused folder was read after
    // all.
    EXPECT_EQ(f.view->products().productFor("Tape")->getLinuxBundles().size(), 1U);
}

}  // namespace
