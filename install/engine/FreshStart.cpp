#include "FreshStart.h"

#include "install/FdReading.h"
#include "install/UniqueFd.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace rq {
namespace {

void raiseLimit(int resource, rlim_t to)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0)
        return;
    const rlimit wanted{to, to};
    // Only root may raise a hard limit; another user gets as far as theirs.
    if (::setrlimit(resource, &wanted) != 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(resource, &limit);
    }
}

// How many files root may open at most: the kernel's own ceiling.
rlim_t openFilesCeiling()
{
    UniqueFd fd(::open("/proc/sys/fs/nr_open", O_RDONLY | O_CLOEXEC));
    const std::optional<std::string> text = fd.valid() ? readToEnd(fd.get(), 64) : std::nullopt;
    const long long n = text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
    return n > 0 ? static_cast<rlim_t>(n) : RLIM_INFINITY;
}

// The I/O priority the kernel gives a process that never set one.
void resetIoPriority()
{
    constexpr int kWhoProcess = 1;  // IOPRIO_WHO_PROCESS
    constexpr int kClassNone = 0;   // IOPRIO_CLASS_NONE: follow the CPU priority
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassNone << 13);
}

}  // namespace

void startAfresh()
{
    // The CPU limit first: it may be close to running out already.
    for (const int resource : {RLIMIT_CPU, RLIMIT_FSIZE, RLIMIT_AS, RLIMIT_DATA, RLIMIT_STACK, RLIMIT_NPROC})
        raiseLimit(resource, RLIM_INFINITY);
    // Deep bundles keep one descriptor per level open.
    raiseLimit(RLIMIT_NOFILE, openFilesCeiling());

    // A removal once started runs to its end: a terminal's Ctrl-C or hang-up, a signal to the
    // starting program's process group, a stop from the terminal, a reader that went away, or a
    // timer the caller left running change nothing.
    for (const int sig : {SIGHUP,
                          SIGINT,
                          SIGQUIT,
                          SIGTERM,
                          SIGPIPE,
                          SIGTSTP,
                          SIGTTIN,
                          SIGTTOU,
                          SIGALRM,
                          SIGVTALRM,
                          SIGPROF,
                          SIGXCPU,
                          SIGXFSZ})
        std::signal(sig, SIG_IGN);  // NOLINT(cert-err33-c): fails only for a signal that does not exist
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    const itimerval stopped{};
    for (const int timer : {ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF})
        ::setitimer(timer, &stopped, nullptr);
    ::setsid();

    ::setpriority(PRIO_PROCESS, 0, 0);
    const sched_param normal{};
    ::sched_setscheduler(0, SCHED_OTHER, &normal);
    cpu_set_t every;
    CPU_ZERO(&every);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        CPU_SET(cpu, &every);
    ::sched_setaffinity(0, sizeof every, &every);
    resetIoPriority();
    ::prctl(PR_SET_TIMERSLACK, 50000UL, 0UL, 0UL, 0UL);  // the kernel's own 50 µs
    ::umask(022);

    // Nothing the caller left open reaches the work; the standard descriptors are always there,
    // else the first folder opened would take one of their numbers.
    ::close_range(3, ~0U, 0);
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd)
            std::_Exit(2);

    // Threads take the stack size the inherited limit gave at the start; they get their own.
    pthread_attr_t attr;
    if (::pthread_attr_init(&attr) == 0) {
        ::pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
        ::pthread_setattr_default_np(&attr);
        ::pthread_attr_destroy(&attr);
    }
}

}  // namespace rq
