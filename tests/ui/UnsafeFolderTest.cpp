// A VST folder that is not safe to work in: its notice says, in words a user can follow, which
// folder or link is at fault, whose it is, and the command that makes it safe; the empty window
// says that folder is not listed.

#include "support/CaseNames.h"
#include "support/MainViewFixture.h"
#include "ui/toolkit/TextView.h"

#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

// One way of spoiling the folders and the phrases the notice must then contain. spoil returns the
// path at fault, which need not be the VST folder itself.
struct UnsafeCase {
    const char* title;
    bool needsRoot;
    // Makes the folders unsafe; answers the folder the fault lies at.
    std::function<std::filesystem::path(const PluginFolders&)> spoil;
    std::vector<QString> says;  // %1: the VST folder, %2: where the fault lies
};

class UnsafeFolder : public ::testing::TestWithParam<UnsafeCase> {};

TEST_P(UnsafeFolder, TheNoticeSaysWhereWhoseAndHowToMendIt)
{
    const UnsafeCase& c = GetParam();
    // Only root may give a file to another user, so without it the case is skipped rather than
    // failed.
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    // Declared before the fixture because the lambda writes to it by reference; it is read only
    // after the notice has come.
    std::filesystem::path at;
    MainViewFixture f({"Echo"}, false, [&](const PluginFolders& folders) { at = c.spoil(folders); });
    EXPECT_EQ(f.counter(), "No Installed Products Found");
    // The notice may arrive later through the event loop, so the test waits up to 5 seconds. It
    // must stop here on failure, since front() needs a notice to be there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.alerts->asked.empty(); }, 5000));
    const Alert& notice = f.alerts->asked.front();
    EXPECT_EQ(notice.messageText, "The VST folder is not listed");
    for (const QString& part : c.says) {
        // Uses replace and not arg, which fills the lowest marker present: in a phrase with only
        // %2, arg would put the VST folder where the faulty path belongs.
        const QString expected = QString(part)
                                     .replace("%1", QString::fromStdString(f.folders.vst.string()))
                                     .replace("%2", QString::fromStdString(at.string()));
        EXPECT_TRUE(notice.informativeText.contains(expected))
            << "missing: " << expected.toStdString() << "\nin: " << notice.informativeText.toStdString();
    }
    QString expected = "Not listed, because it is not safe to work in:\n" +
                       QString::fromStdString(f.folders.vst.string()) + "\nNo Quorvane plug-ins were found in:";
    // The searched folders follow in the order of locations, one to a line.
    for (const PluginLocation& l : f.folders.locations)
        expected += "\n" + QString::fromStdString(l.folder.string());
    EXPECT_EQ(f.find<TextView>("emptyNote")->string(), expected);
}

const UnsafeCase kCases[] = {
    {"A folder others can change names the chmod that mends it",
     false,
     [](const PluginFolders& f) {
         ::chmod(f.vst.c_str(), 0777);
         // Here the fault lies at the VST folder itself, so %1 and %2 become the same path.
         return f.vst;
     },
     {"The plug-ins in %1 are not listed", "Users other than its owner can change %2.", "sudo chmod go-w '%2'"}},
    {"A folder on the way that others can change is the one named",
     false,
     [](const PluginFolders& f) {
         ::chmod(f.vst.parent_path().c_str(), 0777);
         // The VST folder keeps its own mode; only its parent is opened, and the notice must name
         // that parent.
         return f.vst.parent_path();
     },
     {"Users other than its owner can change %2.", "sudo chmod go-w '%2'"}},
    {"A folder of another user names that user and the chown that mends it",
     true,
     [](const PluginFolders& f) {
         (void)!::chown(f.vst.c_str(), 65534, 65534);
         // The expected text calls user 65534 nobody, so the case relies on the system knowing
         // that id by that name.
         return f.vst;
     },
     {"%2 belongs to nobody, not to the administrator (root).", "sudo chown root:root '%2'"}},
    {"A fault where a link leads gets no command to give that place away",
     false,
     [](const PluginFolders& f) {
         auto elsewhere = f.vst.parent_path() / "shared";
         std::filesystem::create_directories(elsewhere / "Quorvane");
         // The plug-in has to move out first: remove deletes a directory only when it is empty,
         // and the link needs the freed path.
         std::filesystem::rename(f.vst / "Echo.vst", elsewhere / "Quorvane/Echo.vst");
         std::filesystem::remove(f.vst);
         std::filesystem::create_directory_symlink(elsewhere / "Quorvane", f.vst);
         ::chmod(elsewhere.c_str(), 0777);
         // The fault is the parent of the link's target, so %2 is a place that the path %1 never
         // mentions. The notice must then suggest moving the plug-ins.
         return elsewhere;
     },
     {"Users other than its owner can change %2.",
      "move the plug-ins to a folder that only root can change, and link %1 there."}},
};

INSTANTIATE_TEST_SUITE_P(Folders, UnsafeFolder, ::testing::ValuesIn(kCases), ByTitle());

}  // namespace
