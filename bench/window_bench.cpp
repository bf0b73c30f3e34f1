// The window with many products.
//
// Start-up: whole processes, from fork to the first paint of the window, through the application's
// own start (delegate, window, main view), with none, 1,000 and 10,000 products and 3,000 other
// makers' components beside, the 1,000 and 10,000 also read by the property-list library alone, without
// the quick readers in front of it; an empty Qt window runs in turn with them as the floor. Each figure is the
// median of the runs, each ratio the median of the pairwise ratios; peak memory is the child's own.
//
// In process: the start, tick-all (and the repaint that follows), and the removal of all or half of
// n products with the reload that follows it, over n from 1,000 to 16,000, with the growth fitted.

#include "BenchFixtures.h"
#include "app/Application.h"
#include "install/PlistTexts.h"
#include "support/TempTree.h"
#include "ui/RemoveQuorvaneViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rq;
using namespace rq::bench;

namespace {

constexpr int kOtherComponents = 3000;

// Every alert answered "OK".
struct ConfirmAll : AlertRunner {
    int runModal(const Alert&, QWidget*) override { return kAlertSecondButtonReturn; }
};

// A removal that moves the bundles aside, as the script does, so that the window's read-back of
// the VST folder finds them gone; put back afterwards, for the next run. Its own time is kept apart.
struct SetAside {
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    std::int64_t nanoseconds = 0;

    RemovalOutcome remove(const std::vector<std::string>& paths)
    {
        QElapsedTimer clock;
        clock.start();
        for (const std::string& p : paths) {
            const std::filesystem::path from(p);
            const std::filesystem::path to = from.parent_path() / ("." + from.filename().string() + ".aside");
            std::filesystem::rename(from, to);
            moved.emplace_back(from, to);
        }
        nanoseconds += clock.nsecsElapsed();
        return RemovalOutcome::allRemoved(paths);
    }
    void putBack()
    {
        for (const auto& [from, to] : moved)
            std::filesystem::rename(to, from);
        moved.clear();
        nanoseconds = 0;
    }
};

SetAside& setAside()
{
    static SetAside aside;
    return aside;
}

MainViewServices servicesFor(const PluginFolders& folders)
{
    MainViewServices s = servicesOn(
        folders, [](const std::vector<std::string>& paths, const RemovalWatch&) { return setAside().remove(paths); });
    s.alerts = std::make_shared<ConfirmAll>();
    return s;
}

// What every fixture's Info.plist holds: --as-built gives them the keys a plug-in's build writes.
ListKeys fixtureKeys = ListKeys::NameAndVersion;

void writeFixture(const std::filesystem::path& root, int products)
{
    const PluginFolders f = PluginFolders::under(root);
    writeBundles(f.vst, "Product", products, fixtureKeys);
    writeBundles(f.components, "OtherMaker", kOtherComponents, fixtureKeys);
}

// The root of the folders of n products, made once per n for the whole run.
const std::filesystem::path& rootWith(int n)
{
    static test::TempTree scratch;
    static std::map<int, std::filesystem::path> made;
    auto it = made.find(n);
    if (it == made.end()) {
        const auto root = scratch.root() / std::to_string(n);
        writeFixture(root, n);
        it = made.emplace(n, root).first;
    }
    return it->second;
}

PluginFolders foldersWith(int n) { return PluginFolders::under(rootWith(n)); }

// The root of n products installed the Linux way, made once per n for the whole run.
const std::filesystem::path& linuxRootWith(int n)
{
    static test::TempTree scratch;
    static std::map<int, std::filesystem::path> made;
    auto it = made.find(n);
    if (it == made.end()) {
        const auto root = scratch.root() / std::to_string(n);
        PluginFolders::under(root);
        writeLinuxBundles(root, "Product", n);
        it = made.emplace(n, root).first;
    }
    return it->second;
}

// Ends the process right after the first paint of a window has been flushed: what follows is not
// start-up.
class ExitOnFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return false;
    }
};

// The child: the application's start on root's folders, or an empty Qt window when root is empty.
int firstPaint(int argc, char** argv, const char* root)
{
    if (!root || !*root) {
        QApplication app(argc, argv);
        app.installEventFilter(new ExitOnFirstPaint(&app));
        QWidget empty;
        empty.resize(510, 800);
        empty.show();
        return QApplication::exec();
    }
    const PluginFolders folders = PluginFolders::under(root);
    return applicationMain(argc, argv, [&folders] {
        qApp->installEventFilter(new ExitOnFirstPaint(qApp));
        return servicesFor(folders);
    });
}

struct ChildRun {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// How the child reads the Info.plist texts: the quick readers in front of the library, or the library alone.
enum class Readers { Quick, LibraryAlone };

ChildRun runChild(const std::string& self, const std::string& root, Readers readers = Readers::Quick)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const char* alone = readers == Readers::LibraryAlone ? "--libplist-alone" : nullptr;
        const char* args[] = {self.c_str(), "--first-paint", root.c_str(), alone, nullptr};
        ::execv(self.c_str(), const_cast<char* const*>(args));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    ChildRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void reportWholeProcessStart(const std::string& self, int runs)
{
    std::printf("Whole-process start-up to the first paint (%s, %s), median of %d paired runs\n",
                qEnvironmentVariable("QT_QPA_PLATFORM").toUtf8().constData(),
                fixtureKeys == ListKeys::AsBuilt ? "Info.plist as built" : "Info.plist of name and version",
                runs);
    std::printf("%-30s %10s %8s %10s %12s %10s\n", "window", "ms", "ratio", "peak MiB", "+MiB", "KiB/prod");
    std::vector<double> emptyMs, emptyPeak;
    struct Start {
        int n;
        bool linux;
        Readers readers;
    };
    const Start windows[] = {
        {0, false, Readers::Quick},
        {1000, false, Readers::Quick},
        {1000, false, Readers::LibraryAlone},
        {10000, false, Readers::Quick},
        {10000, false, Readers::LibraryAlone},
        {1000, true, Readers::Quick},
    };
    for (const auto& [n, linux, readers] : windows) {
        const std::string root = (linux ? linuxRootWith(n) : rootWith(n)).string();
        std::vector<double> ms, peak, ratio, extra;
        for (int i = 0; i < runs; ++i) {
            const ChildRun e = runChild(self, "");
            const ChildRun w = runChild(self, root, readers);
            if (!e.ok || !w.ok) {
                std::printf("a child failed\n");
                return;
            }
            emptyMs.push_back(e.seconds * 1e3);
            emptyPeak.push_back(e.peakMiB);
            ms.push_back(w.seconds * 1e3);
            peak.push_back(w.peakMiB);
            ratio.push_back(w.seconds / e.seconds);
            extra.push_back(w.peakMiB - e.peakMiB);
        }
        const std::string what = std::to_string(n) + (linux ? " Linux" : " products") +
                                 (readers == Readers::LibraryAlone ? ", libplist alone" : "");
        std::printf("%-30s %10.1f %7.2fx %10.1f %12.1f %10.2f\n",
                    what.c_str(),
                    median(ms),
                    median(ratio),
                    median(peak),
                    median(extra),
                    n > 0 ? median(extra) * 1024.0 / n : 0.0);
    }
    std::printf("%-30s %10.1f %8s %10.1f\n\n", "empty Qt window", median(emptyMs), "1.00x", median(emptyPeak));
    std::fflush(stdout);
}

// A folder of 100,000 bundles that all carry one name, beside the folder of 100,000 names.
const std::filesystem::path& rootOfOneName(int n)
{
    static test::TempTree scratch;
    static bool made = false;
    const PluginFolders f = PluginFolders::under(scratch.root());
    if (!made) {
        std::filesystem::create_directories(f.vst);
        for (int i = 0; i < n; ++i)
            writeBundle(f.vst / ("Same " + std::to_string(i) + ".vst"), "Same", std::to_string(i));
        made = true;
    }
    return scratch.root();
}

// Hostile folders: 100,000 bundles of distinct names, and 100,000 of one name. The scan's budget
// bounds the start; one name must start no slower than many.
void reportHostileStart(const std::string& self)
{
    constexpr int kHostile = 100000;
    const std::pair<const char*, std::string> folders[] = {
        {"distinct names", rootWith(kHostile).string()},
        {"one name", rootOfOneName(kHostile).string()},
    };
    for (const auto& [what, root] : folders) {
        const ChildRun run = runChild(self, root);
        std::printf("%d VST entries of %s: %s, first paint after %.1f ms, peak %.1f MiB\n",
                    kHostile,
                    what,
                    run.ok ? "window shown" : "no window",
                    run.seconds * 1e3,
                    run.peakMiB);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// A shown window on n products, its first paint done.
struct Shown {
    std::unique_ptr<Window> window = std::make_unique<Window>();
    RemoveQuorvane* view;
    explicit Shown(int n) : view(new RemoveQuorvane(window.get(), servicesFor(foldersWith(n))))
    {
        window->show();
        QApplication::processEvents();
    }
};

// The start inside one process, from the main view's creation to the window's first paint done,
// for the growth with n.
void BM_StartInProcess(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    foldersWith(n);
    for ([[maybe_unused]] auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto shown = std::make_unique<Shown>(n);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (shown->view->products().getProductCount() != n)
            state.SkipWithError("not every product was listed");
        shown.reset();  // the teardown is not part of the start
    }
    state.SetComplexityN(n);
}

void BM_TickAll(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    foldersWith(n);
    double tickMs = 0, repaintMs = 0;
    for ([[maybe_unused]] auto _ : state) {
        Shown shown(n);
        QElapsedTimer clock;
        clock.start();
        shown.view->selectAll();
        const qint64 ticked = clock.nsecsElapsed();
        QApplication::processEvents();  // the repaint of what changed
        const qint64 total = clock.nsecsElapsed();
        if (shown.view->products().getSelectedCount() != n)
            state.SkipWithError("not every product was ticked");
        state.SetIterationTime(static_cast<double>(ticked) / 1e9);
        tickMs = static_cast<double>(ticked) / 1e6;
        repaintMs = static_cast<double>(total - ticked) / 1e6;
    }
    state.counters["repaint_ms"] = repaintMs;
    state.counters["tick_ms"] = tickMs;
    state.SetComplexityN(n);
}

void reloadAfterRemoving(benchmark::State& state, bool all)
{
    const int n = static_cast<int>(state.range(0));
    foldersWith(n);
    for ([[maybe_unused]] auto _ : state) {
        Shown shown(n);
        int i = 0;
        for (const QString& key : shown.view->products().allKeys())
            if (all || i++ % 2 == 0)
                shown.view->products().productFor(key)->makeSelected(1);
        QElapsedTimer clock;
        clock.start();
        shown.view->removeSelected();  // plans, takes them out, reads the VST folder back and reloads
        QApplication::processEvents();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed() - setAside().nanoseconds) / 1e9);
        if (shown.view->products().getProductCount() != (all ? 0 : n / 2))
            state.SkipWithError("the wrong products remain");
        setAside().putBack();
    }
    state.SetComplexityN(n);
}

void BM_ReloadAfterRemovingAll(benchmark::State& state) { reloadAfterRemoving(state, true); }
void BM_ReloadAfterRemovingHalf(benchmark::State& state) { reloadAfterRemoving(state, false); }

void sizes(benchmark::internal::Benchmark* b)
{
    for (const int n : {1000, 2000, 4000, 8000, 10000, 16000})
        b->Arg(n);
}

BENCHMARK(BM_StartInProcess)->Apply(sizes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_TickAll)->Apply(sizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReloadAfterRemovingAll)
    ->Apply(sizes)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ReloadAfterRemovingHalf)
    ->Apply(sizes)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

// --as-built (first, if given): every fixture's Info.plist holds the keys a plug-in's build writes.
// --first-paint ROOT [--libplist-alone]: one start-up, ended at its first paint (ROOT empty: the empty
// Qt window); with --libplist-alone every Info.plist is read by the library, without the quick readers.
// --write-fixture ROOT N: N products and the other makers' components under ROOT, then exit.
// --starts K: K paired runs of the whole-process start (default 5); 0 leaves it out.
// --hostile (after --starts, if given): also a start on a folder of 100,000 bundles of distinct names,
// and one on 100,000 bundles of one name.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strcmp(argv[1], "--as-built") == 0) {
        fixtureKeys = ListKeys::AsBuilt;
        for (int i = 2; i < argc; ++i)
            argv[i - 1] = argv[i];
        argc -= 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--first-paint") == 0) {
        if (argc >= 4 && std::strcmp(argv[3], "--libplist-alone") == 0)
            useQuickReaders(false);
        int childArgc = 1;
        return firstPaint(childArgc, argv, argc >= 3 ? argv[2] : "");
    }
    if (argc >= 4 && std::strcmp(argv[1], "--write-fixture") == 0) {
        writeFixture(argv[2], static_cast<int>(std::strtol(argv[3], nullptr, 10)));
        return 0;
    }
    int starts = 5;
    if (argc >= 3 && std::strcmp(argv[1], "--starts") == 0) {
        starts = static_cast<int>(std::strtol(argv[2], nullptr, 10));
        for (int i = 3; i < argc; ++i)
            argv[i - 2] = argv[i];
        argc -= 2;
    }
    bool hostile = false;
    if (argc >= 2 && std::strcmp(argv[1], "--hostile") == 0) {
        hostile = true;
        for (int i = 2; i < argc; ++i)
            argv[i - 1] = argv[i];
        argc -= 1;
    }
    if (starts > 0)
        reportWholeProcessStart("/proc/self/exe", starts);
    if (hostile)
        reportHostileStart("/proc/self/exe");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
