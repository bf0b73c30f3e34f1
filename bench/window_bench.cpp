// Window start with 1,000 and 10,000 products, offscreen, until the event loop is idle, beside an
// empty Qt window of the same size; each start runs in a child process of its own so that its peak
// memory is its own. Then one reloadData after removing half of n products, for the growth with n.

#include "BenchFixtures.h"
#include "support/TempTree.h"
#include "install/BundleWriter.h"
#include "ui/RemoveQuorvaneViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rq;
using namespace rq::bench;

namespace {

// Folders of n products, made once per n for the whole run.
const PluginFolders& foldersWith(int n)
{
    static test::TempTree scratch;
    static std::map<int, PluginFolders> made;
    auto it = made.find(n);
    if (it == made.end()) {
        PluginFolders f = PluginFolders::under(scratch.root() / std::to_string(n));
        writeBundles(f.vst, "Product", n);
        it = made.emplace(n, f).first;
    }
    return it->second;
}

MainViewServices servicesFor(const PluginFolders& folders)
{
    MainViewServices s;
    s.folders = folders;
    s.remover = [](const std::vector<std::string>& paths, const Waiter&) { return RemovalOutcome::allRemoved(paths); };
    return s;
}

// Runs in the child: start, show, wait until idle; reports the seconds on fd.
int startWindow(int products, int fd)
{
    int argc = 1;
    char name[] = "window_bench";
    char* argv[] = {name, nullptr};
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> empty;
    Window window;
    if (products < 0) {
        empty = std::make_unique<QWidget>();
        empty->resize(510, 800);
        empty->show();
    } else {
        new RemoveQuorvane(&window, servicesFor(foldersWith(products)));
        window.show();
    }
    // Idle: a zero timer fires once everything queued (showing, layout, painting) has been handled.
    QTimer::singleShot(0, &app, [] { QTimer::singleShot(0, qApp, &QApplication::quit); });
    QApplication::exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return ::write(fd, &seconds, sizeof seconds) == sizeof seconds ? 0 : 1;
}

void BM_WindowStart(benchmark::State& state)
{
    const int products = static_cast<int>(state.range(0));
    if (products >= 0)
        foldersWith(products);  // fixtures are not part of the start
    double peakMiB = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            ::_exit(startWindow(products, fds[1]));
        }
        ::close(fds[1]);
        double seconds = 0;
        const bool got = ::read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
        ::close(fds[0]);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(seconds);
        peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.counters["peak_MiB"] = peakMiB;
    state.SetLabel(products < 0 ? "empty Qt window" : std::to_string(products) + " products");
}

void BM_ReloadAfterRemovingHalf(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PluginFolders& folders = foldersWith(n);
    int argc = 1;
    char name[] = "window_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        auto* view = new RemoveQuorvane(window.get(), servicesFor(folders));
        int i = 0;
        for (const QString& key : view->products().allKeys())
            if (i++ % 2 == 0)
                view->products().productFor(key)->makeSelected(1);
        view->products().removeSelectedProducts();
        state.ResumeTiming();
        view->reloadTable();
        state.PauseTiming();
        if (view->products().getProductCount() != n / 2)
            state.SkipWithError("half should remain");
        window.reset();  // tearing the window down is not part of the reload
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}

// The starts fork before this process has an application object; the reloads make their own.
BENCHMARK(BM_WindowStart)->Arg(-1)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadAfterRemovingHalf)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
