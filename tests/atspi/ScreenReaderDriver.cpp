// The application's own start on a temporary VST folder, taken through what a user does while a
// screen reader reads it: scrolling to the end and back, ticking all, removing all (one bundle may
// fail once), and the alerts. After each step it writes "ready STEP" and goes on when a line comes
// on standard input; meanwhile its event loop runs, so the reader's questions are answered at once.
//
// screen_reader_driver PRODUCTS [FAILING]: PRODUCTS products; the bundle of FAILING, when given,
// cannot be removed the first time. screen_reader_driver --keyboard PRODUCTS: what a keyboard user
// does instead (see keyboardScenario), for a real screen reader to speak.

#include "app/Application.h"
#include "support/MainViewFixture.h"
#include "support/TempTree.h"
#include "ui/toolkit/AlertDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "screen_reader_driver: %s\n", what);
    std::fflush(stderr);
    std::_Exit(2);
}

// Runs the event loop until done() holds; gives up after four minutes (a reader walking a large
// tree on a busy machine takes its time).
void runUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 240000)
            fail("timed out");
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The reader's side of each step: "ready STEP" out, then a line in.
class Reader : public QObject {
public:
    explicit Reader(QObject* parent) : QObject(parent), notifier_(STDIN_FILENO, QSocketNotifier::Read, this)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0)
                fail("the reader went away");
            for (ssize_t i = 0; i < n; ++i)
                lines_ += buf[i] == '\n' ? 1 : 0;
        });
    }

    void ready(const char* step)
    {
        std::printf("ready %s\n", step);
        std::fflush(stdout);
        const int wanted = ++asked_;
        runUntil([&] { return lines_ >= wanted; });
    }

private:
    QSocketNotifier notifier_;
    int asked_ = 0;
    int lines_ = 0;
};

// Settles the paths one by one, each after a short wait in the event loop, as the removal script
// reports them; a path of the failing product fails the first time. Halfway, the reader looks.
RemovalOutcome removeSlowly(const std::vector<std::string>& paths, const RemovalWatch& watch, std::string& failing,
                            Reader& reader)
{
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    watch.began();
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    for (const std::string& path : paths) {
        if (&path == &paths[paths.size() / 2])
            reader.ready("removing");
        itimerspec soon{};
        soon.it_value.tv_nsec = 1000000;
        ::timerfd_settime(timer, 0, &soon, nullptr);
        if (!watch.wait(timer))
            break;
        std::uint64_t expirations = 0;
        (void)!::read(timer, &expirations, sizeof expirations);
        PathOutcome settled{path, PathOutcome::Kind::Removed, {}, {}};
        if (!failing.empty() && std::filesystem::path(path).filename().string().rfind(failing, 0) == 0) {
            settled.kind = PathOutcome::Kind::Failed;
            settled.cause.error = "EPERM";
        } else {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        outcome.paths.push_back(settled);
        watch.settled(settled);
    }
    ::close(timer);
    failing.clear();
    outcome.finished = outcome.paths.size() == paths.size();
    return outcome;
}

QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("mainWindow"))
            return w;
    return nullptr;
}

template <typename T>
T* part(const char* name)
{
    T* found = mainWindow()->findChild<T*>(QLatin1String(name));
    if (!found)
        fail(name);
    return found;
}

// Answers each alert once the reader has read it: OK.
void answerAlerts(Reader& reader)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, &reader] {
        auto* box = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        timer->stop();
        const bool confirmation = box->findChild<QPushButton*>(QStringLiteral("alertButton1")) != nullptr;
        reader.ready(confirmation ? "confirmation" : "report");
        box->findChild<QPushButton*>(confirmation ? QStringLiteral("alertButton1") : QStringLiteral("alertButton0"))
            ->click();
        timer->start();
    });
    timer->start(20);
}

void scenario(Reader& reader)
{
    runUntil([] { return mainWindow() && mainWindow()->isVisible(); });
    mainWindow()->activateWindow();  // no window manager does it here
    runUntil([] { return mainWindow()->isActiveWindow(); });
    reader.ready("start");

    QScrollBar* bar = part<QScrollArea>("tableContainer")->verticalScrollBar();
    for (int step = 0; step <= 8; ++step) {
        bar->setValue(bar->maximum() * step / 8);
        QApplication::processEvents();
    }
    reader.ready("end");
    bar->setValue(0);
    reader.ready("top");

    auto* selectAll = part<QCheckBox>("selectAllButton");
    for (int i = 0; i < 3; ++i) {
        selectAll->click();
        QApplication::processEvents();
    }
    reader.ready("ticked");

    answerAlerts(reader);
    auto* remove = part<QPushButton>("removeSelectedButton");
    remove->click();
    reader.ready("removed");
    if (remove->isEnabled() || !selectAll->isChecked()) {
        // What could not be removed is listed again: tick it and remove it.
        if (!selectAll->isChecked())
            selectAll->click();
        remove->click();
        reader.ready("removed");
    }
    mainWindow()->close();
}

// A key pressed and released on the focused widget, as the keyboard sends it.
void press(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        fail("nothing has the focus");
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &down);
    QApplication::sendEvent(focus, &up);
    QApplication::processEvents();
}

// What a keyboard user does with a screen reader listening: Tab into the list, Down to the next
// product, Space to tick it, then on the remove button Space for the confirmation, which Escape
// dismisses.
void keyboardScenario(Reader& reader)
{
    runUntil([] { return mainWindow() && mainWindow()->isVisible(); });
    mainWindow()->activateWindow();
    runUntil([] { return mainWindow()->isActiveWindow(); });
    part<QCheckBox>("selectAllButton")->setFocus(Qt::OtherFocusReason);
    reader.ready("start");
    press(Qt::Key_Tab);
    reader.ready("list");
    press(Qt::Key_Down);
    reader.ready("next row");
    press(Qt::Key_Space);
    reader.ready("ticked");
    part<QPushButton>("removeSelectedButton")->setFocus(Qt::TabFocusReason);
    QTimer::singleShot(0, [&reader] {
        runUntil([] { return qobject_cast<AlertDialog*>(QApplication::activeModalWidget()) != nullptr; });
        reader.ready("confirmation");
        press(Qt::Key_Escape);
    });
    press(Qt::Key_Space);
    reader.ready("done");
    mainWindow()->close();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        fail("usage: screen_reader_driver [--keyboard] PRODUCTS [FAILING]");
    const bool keyboard = std::strcmp(argv[1], "--keyboard") == 0;
    if (keyboard && argc < 3)
        fail("usage: screen_reader_driver --keyboard PRODUCTS");
    const int products = static_cast<int>(std::strtol(argv[keyboard ? 2 : 1], nullptr, 10));
    std::string failing = !keyboard && argc >= 3 ? argv[2] : "";

    TempTree tree;
    const PluginFolders folders = tree.makeFolders();
    for (const std::string& name : productNames(products))
        writeBundle(folders.vst / (name + ".vst"), name, "1." + name.substr(name.rfind(' ') + 1));

    int appArgc = 1;
    return applicationMain(appArgc, argv, [&] {
        auto* reader = new Reader(qApp);  // owned by the application
        QTimer::singleShot(0, reader, [reader, keyboard] { keyboard ? keyboardScenario(*reader) : scenario(*reader); });
        return servicesOn(folders,
                          [&failing, reader](const std::vector<std::string>& paths, const RemovalWatch& watch) {
                              return removeSlowly(paths, watch, failing, *reader);
                          });
    });
}
