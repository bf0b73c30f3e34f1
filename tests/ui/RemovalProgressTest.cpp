// A removal you can watch: the bar and the count follow each path as the removal settles it, with
// the product whose bundles go now; nothing stops it, and closing the window says that it goes on.

#include "ui/RemovalProgress.h"
#include "support/MainViewFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// A removal that settles the paths one by one, in the order given (by default the plan's), looking
// at the window before and after each.
struct WatchedRemoval : MainViewFixture {
    // Gets n, the position in the order of settling, which is also the number of paths already
    // settled.
    std::function<void(RemovalProgress&, std::size_t)> beforePath;
    // Gets i, the path's index in the plan, not its turn: with the order {2, 0, 1} the first round
    // passes 0 to beforePath and 2 here.
    std::function<void(RemovalProgress&, std::size_t)> afterPath;
    std::function<void(RemovalProgress&)> beforeStart;  // while the password is asked for
    // Needs every index of the plan once, or nothing at all: a turn past its end falls back to its
    // own number, so a partial order could repeat one path and skip another.
    std::vector<std::size_t> order;

    explicit WatchedRemoval(const std::vector<std::string>& names) : MainViewFixture(names)
    {
        // A second bundle for Echo, so that a product can be partly removed while the count of
        // products stands still.
        writeBundle(folders.aax / "Echo.aaxplugin", "Echo", "vEcho");
        removeWith = [this](const std::vector<std::string>& paths, const RemovalWatch& watch) {
            RemovalOutcome outcome;
            outcome.start.kind = RemovalStart::Kind::Started;
            if (auto* progress = window.findChild<RemovalProgress*>("removalProgress"); progress && beforeStart)
                beforeStart(*progress);
            // Ends the wait for the password: before this call the bar has no range, and by the
            // first beforePath it runs to the number of paths.
            watch.began();
            for (std::size_t n = 0; n < paths.size(); ++n) {
                const std::size_t i = n < order.size() ? order[n] : n;
                // Looked up afresh for each path; if it is missing the test fails, but the removal
                // still runs to its end.
                auto* progress = window.findChild<RemovalProgress*>("removalProgress");
                if (!progress)
                    ADD_FAILURE() << "no progress while the removal runs";
                else if (beforePath)
                    beforePath(*progress, n);
                std::error_code ec;
                std::filesystem::remove_all(paths[i], ec);
                outcome.paths.push_back({paths[i], PathOutcome::Kind::Removed, {}, {}});
                // The labels must be up to date when this returns, since afterPath reads them
                // straight away.
                watch.settled(outcome.paths.back());
                if (progress && afterPath)
                    afterPath(*progress, i);
            }
            outcome.finished = true;
            return outcome;
        };
        window.show();
    }
    // The answer to the confirmation has to be set before removeSelected asks for it. The tests
    // check the end state as soon as this returns.
    void removeAll()
    {
        selectAll()->click();
        alerts->answer = kAlertSecondButtonReturn;
        view->removeSelected();
    }
};

// The label must exist under that name, as the pointer found is used without a check.
QString textOf(const RemovalProgress& p, const char* name) { return p.findChild<QLabel*>(name)->text(); }

TEST(RemovalProgress, TheBarAndTheCountFollowEachPathWithItsProduct)
{
    WatchedRemoval f({"Echo", "Tape"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // Indexed by the path's place in the plan, unlike the done texts below, which follow the order
    // of settling.
    const QString products[] = {"Echo", "Echo", "Tape"};  // Echo.vst, Echo.aaxplugin, Tape.vst
    // Paths settle several at a time, in no set order: Tape's before Echo's.
    f.order = {2, 0, 1};
    // Tape's only path settles first, giving 1 of 2; Echo.vst leaves Echo.aaxplugin to go, so it
    // stays at 1; the last path makes it 2.
    const QString done[] = {"1 of 2 products done", "1 of 2 products done", "2 of 2 products done"};
    bool waited = false;
    f.beforeStart = [&](RemovalProgress& p) {
        waited = true;
        EXPECT_TRUE(p.isVisible());
        EXPECT_EQ(textOf(p, "removalProgressText"), "Waiting for authorization...");
        auto* bar = p.findChild<QProgressBar*>("removalProgressBar");
        // With minimum and maximum both 0, QProgressBar shows a busy indicator instead of a share
        // done.
        EXPECT_EQ(bar->maximum(), 0) << "a bar that says it waits, not that nothing is done";
        EXPECT_FALSE(p.findChild<QLabel*>("removalProgressProducts")->isVisible());
    };
    std::size_t seen = 0;
    f.beforePath = [&](RemovalProgress& p, std::size_t n) {
        // Counted because the expectations in a hook that never ran would pass unnoticed.
        ++seen;
        EXPECT_TRUE(p.isVisible());
        EXPECT_FALSE(f.view->isEnabled()) << "the window takes no input meanwhile";
        EXPECT_EQ(textOf(p, "removalProgressText"), QString("Removed %1 of 3 bundles").arg(n));
        auto* bar = p.findChild<QProgressBar*>("removalProgressBar");
        EXPECT_EQ(bar->maximum(), 3);
        EXPECT_EQ(bar->value(), static_cast<int>(n));
        EXPECT_TRUE(p.isEnabled()) << "it is no part of the disabled window";
    };
    std::size_t after = 0;
    f.afterPath = [&](RemovalProgress& p, std::size_t i) {
        EXPECT_EQ(textOf(p, "removalProgressProduct"), products[i]) << "the product of path " << i << ", just settled";
        EXPECT_EQ(textOf(p, "removalProgressProducts"), done[after++]) << "Tape is done first, then Echo";
    };
    f.removeAll();
    EXPECT_TRUE(waited);
    EXPECT_EQ(seen, 3u);
    EXPECT_EQ(f.counter(), "No Installed Products Found");
    EXPECT_TRUE(f.view->isEnabled());
    EXPECT_EQ(f.window.findChild<RemovalProgress*>("removalProgress"), nullptr) << "gone once it is over";
}

TEST(RemovalProgress, WritesOutTheControlsOfAProductsName)
{
    // NOLINTNEXTLINE(misc-misleading-bidirectional): a name with a right-to-left override
    WatchedRemoval f({"\xE2\x80\xAE"
                      "ohcE"});
    QString shown;
    // Each call overwrites the text, so what is compared is the label as it stood before the last
    // path settled.
    f.beforePath = [&](RemovalProgress& p, std::size_t) { shown = textOf(p, "removalProgressProduct"); };
    f.removeAll();
    // The bytes E2 80 AE are U+202E in UTF-8; the label must show them as a backslash, a u and
    // four hex digits, so the override cannot reorder the text.
    EXPECT_EQ(shown, "\\u202EohcE");
}

TEST(RemovalProgress, NothingStopsItAndClosingTheWindowSaysItGoesOn)
{
    WatchedRemoval f({"Echo", "Tape"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // The hook runs inside the removal, so the key and both close requests arrive while it is
    // under way. Echo's two bundles and Tape's one give the three rounds needed to reach i == 2.
    f.beforePath = [&](RemovalProgress& p, std::size_t i) {
        auto* note = p.findChild<QLabel*>("removalProgressNote");
        if (i == 1) {
            QTest::keyClick(&p, Qt::Key_Escape);
            p.close();
            EXPECT_TRUE(p.isVisible()) << "neither Escape nor closing stops it";
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), "The removal goes on to its end; it cannot be stopped.");
        }
        if (i == 2) {
            // The request is refused for now but remembered: the note changes at once, and the
            // window is gone after removeAll.
            f.window.close();
            EXPECT_TRUE(f.window.isVisible()) << "not while the removal runs";
            EXPECT_EQ(note->text(),
                      "The removal goes on to its end; it cannot be stopped. The window closes once it is over.");
        }
    };
    f.removeAll();
    EXPECT_EQ(f.removals.size(), 1u);
    EXPECT_EQ(f.counter(), "No Installed Products Found") << "it ran to its end";
    EXPECT_FALSE(f.window.isVisible()) << "and then the window closed, as asked";
}

// Counts the times a widget of this name is shown.
struct ShowCounter : QObject {
    QString name;
    int shown = 0;
    // A filter on the application sees the events of every widget in its thread, even one created
    // and deleted during removeAll, which a findChild afterwards would miss.
    explicit ShowCounter(QString n) : name(std::move(n)) { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(ShowCounter)
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        shown += event->type() == QEvent::Show && watched->objectName() == name ? 1 : 0;
        // Lets the event go on to its widget, so that counting changes nothing.
        return false;
    }
};

TEST(RemovalProgress, AnEmptyPlanShowsNothing)
{
    WatchedRemoval f({"Gone"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // The bundle goes after the fixture has set it up, so the product can still be selected but
    // leaves no path to remove.
    std::filesystem::remove_all(f.folders.vst / "Gone.vst");
    // Has to exist before removeAll, as it counts only what is shown during its lifetime.
    ShowCounter progress("removalProgress");
    f.removeAll();
    EXPECT_EQ(progress.shown, 0);
    EXPECT_TRUE(f.removals.empty()) << "nothing to remove, nothing started";
    EXPECT_EQ(f.counter(), "No Installed Products Found");
}

}  // namespace
