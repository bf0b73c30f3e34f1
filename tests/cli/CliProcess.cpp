/*
 * Runs a program as a child process and collects its output and how it ended. runCli gives it
 * pipes and a process group of its own, or passes a terminal run to onTerminal. Either way the
 * output is read before the child is waited for, since a child stuck on a full pipe would never
 * end. When the pipes or the terminal cannot be made, the result keeps its status of -1.
 */
#include "CliProcess.h"

#include "support/RunProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rq::test {
namespace {

struct Exec {
    std::vector<char*> args;
    std::vector<char*> envp;
    bool ownEnv = false;
};

// The pointers lead into run's own strings, so run must outlive the result. An env that is given
// but empty leaves just the closing null: the program then starts with no variables at all.
Exec execOf(const CliRun& run)
{
    Exec e;
    for (const std::string& a : run.argv)
        e.args.push_back(const_cast<char*>(a.c_str()));
    e.args.push_back(nullptr);
    if (run.env) {
        e.ownEnv = true;
        for (const std::string& v : *run.env)
            e.envp.push_back(const_cast<char*>(v.c_str()));
        e.envp.push_back(nullptr);
    }
    return e;
}

// For the child only: execve returns just when it fails, and _exit skips the exit handlers copied
// from the parent.
[[noreturn]] void execute(Exec& e)
{
    ::execve(e.args[0], e.args.data(), e.ownEnv ? e.envp.data() : environ);
    ::_exit(121);
}

int statusOf(int wait) { return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait); }

// The whole input lies in a memory file before the program starts, so nobody has to feed it
// meanwhile. The offset goes back to 0 because the child shares it.
int inputDescriptor(const std::string& input)
{
    if (input.empty())
        return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int fd = ::memfd_create("cli-input", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        return -1;
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

CliResult onTerminal(const CliRun& run)
{
    CliResult result;
    Exec e = execOf(run);
    int master = -1;
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 40;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        return result;
    if (pid == 0)
        execute(e);
    bool answered = run.prompt.empty();
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0)
            break;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            break;  // EIO once the program and everything it started have closed the terminal
        result.terminal.append(buf, static_cast<std::size_t>(n));
        // Searches all the text so far, as a prompt may arrive split over two reads.
        if (!answered && result.terminal.find(run.prompt) != std::string::npos) {
            answered = true;
            (void)!::write(master, run.answer.data(), run.answer.size());
        }
    }
    ::close(master);
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    result.status = statusOf(wait);
    return result;
}

}  // namespace

CliResult runCli(const CliRun& run)
{
    if (run.terminal)
        return onTerminal(run);
    CliResult result;
    Exec e = execOf(run);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return result;
    const int in = inputDescriptor(run.input);
    // Closed before the fork, so the child has no reader from its first write on.
    if (run.stdoutClosed) {
        ::close(out[0]);
        out[0] = -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        execute(e);
    }
    ::setpgid(pid, pid);  // whichever of the two comes first
    ::close(in);
    ::close(out[1]);
    ::close(err[1]);
    readToTheEnd(out[0], err[0], result.out, result.err, [&] {
        if (run.watch)
            run.watch(pid, result.out);
    });
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    result.status = statusOf(wait);
    return result;
}

}  // namespace rq::test
