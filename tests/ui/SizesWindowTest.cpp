// What a removal would free, as the window shows it: worked out after the window has been painted, never
// shown before it is known, true to what du says, and "size unknown" where a folder cannot be read.

#include "app/demo/LinuxBundleWriter.h"
#include "install/BundleSize.h"
#include "support/MainViewFixture.h"
#include "ui/toolkit/TextView.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

// Null while the row has no size label, and also for a missing row, so the tests can poll it until
// the sizes arrive.
const TextView* sizeOf(const Product* row) { return row ? row->findChild<TextView*>("sizeText") : nullptr; }

TEST(SizesWindow, EachRowShowsWhatItsRemovalFreesOnceTheWindowIsUp)
{
    // Echo lies in two folders, vst and aax, and Tape in two, vst and the first location, so each
    // row's size has to cover both of its bundles.
    MainViewFixture f({"Echo", "Tape"}, false, [](const PluginFolders& folders) {
        writeFile(folders.vst / "Echo.vst/Contents/binary", std::string(300000, 'e'));
        writeFile(folders.aax / "Echo.aaxplugin/Contents/binary", std::string(70000, 'a'));
        writeBundle(folders.aax / "Echo.aaxplugin", "Echo", "1.0");
        writeVst3Bundle(folders.locations.front().folder / "Quorvane/Tape.vst3", "Tape", "2.0", "Quorvane");
    });
    EXPECT_FALSE(sizeOf(f.row(0))) << "nothing is shown before the window is painted";
    f.window.show();
    QTRY_VERIFY(sizeOf(f.row(0)) && sizeOf(f.row(1)));
    // Dereferences the optional, so it may be called only after the assertion that both sizes are
    // known. SI units count in thousands: 380000 bytes reads 380.0 kB in an English locale.
    const auto shown = [](const std::optional<std::uint64_t>& bytes) {
        return QLocale().formattedDataSize(static_cast<qint64>(*bytes), 1, QLocale::DataSizeSIFormat);
    };
    const std::optional<std::uint64_t> echo =
        diskUsage({(f.folders.vst / "Echo.vst").string(), (f.folders.aax / "Echo.aaxplugin").string()});
    const std::optional<std::uint64_t> tape = diskUsage(
        {(f.folders.vst / "Tape.vst").string(), (f.folders.locations.front().folder / "Quorvane/Tape.vst3").string()});
    ASSERT_TRUE(echo && tape);
    EXPECT_EQ(f.row(0)->getSize(), echo);
    EXPECT_EQ(sizeOf(f.row(0))->string(), shown(echo));
    EXPECT_EQ(f.row(1)->getSize(), tape);
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(f.row(0));
    ASSERT_TRUE(row);
    bool heard = false;
    for (int i = 0; i < row->childCount(); ++i)
        heard = heard || row->child(i)->text(QAccessible::Name) == shown(echo);
    EXPECT_TRUE(heard) << "a reader finds the size among the row's parts";
    const auto* version = f.row(0)->findChild<TextView*>("versionText");
    EXPECT_LE(version->x(), sizeOf(f.row(0))->x()) << "the version stays where it stands";
}

// Root reads every folder: the window runs as an ordinary user (nobody) in a process of its own.
TEST(SizesWindow, AFolderThatCannotBeReadSaysSizeUnknown)
{
    // Dropping root with setuid cannot be undone, so it happens in a child and the test's own
    // process keeps its rights. The child reports by exit code: 0 for a pass, 1 for a failed
    // check, 3 when the user could not be changed.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        bool ok = false;
        {
            // Lives in an inner block because _exit runs no destructors: the fixture has to be
            // torn down before it.
            MainViewFixture f({"Echo"}, false, [](const PluginFolders& folders) {
                std::filesystem::create_directories(folders.vst / "Echo.vst/Contents/Locked");
                ::chmod((folders.vst / "Echo.vst/Contents/Locked").c_str(), 0);
            });
            f.window.show();
            ok = QTest::qWaitFor([&] { return sizeOf(f.row(0)) != nullptr; }, 5000) &&
                 sizeOf(f.row(0))->string() == "size unknown" && !f.row(0)->getSize();
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so this must hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
