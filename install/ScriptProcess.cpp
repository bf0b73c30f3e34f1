/*
 * Starts a tool with its output on a pipe and follows it to its end. startAndAwaitAnnouncement
 * reads until a line equals startedLine, then hands the process and the pipe to a RunningTool;
 * otherwise it reports how the start ended and what was said. The caller then uses readToEnd for
 * the rest of the output and reap for the exit status. Both reading loops call the Waiter when the
 * pipe is empty, so the caller decides how to wait.
 */
#include "ScriptProcess.h"

#include "UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rq {
namespace {

int waitForExit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Collects the exit status on a detached thread, so that the process does not stay a zombie and
// the caller does not block.
void reapInBackground(pid_t pid)
{
    std::thread([pid] { waitForExit(pid); }).detach();
}

// Standard input from memory: a file that holds input, read from its start.
int inputFile(const std::string& input)
{
    // The child shares this file's offset, which stands at the end after writing; without the
    // rewind below it would read nothing.
    UniqueFd fd(::memfd_create("rq-input", MFD_CLOEXEC));
    if (fd.get() < 0)
        return -1;
    std::size_t done = 0;
    while (done < input.size()) {
        const ssize_t n = ::write(fd.get(), input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd.get(), 0, SEEK_SET);
    return fd.release();
}

constexpr std::size_t kSaidLimit = 4096;

StartOutcome spawnFailed(int error)
{
    StartOutcome outcome;
    outcome.kind = StartOutcome::Kind::SpawnFailed;
    outcome.code = error;
    return outcome;
}

}  // namespace

RunningTool::RunningTool(int pid, int fd, std::string pending) : pid_(pid), fd_(fd), pending_(std::move(pending)) {}

// Closes the pipe but sends no signal: a tool still running goes on, and is reaped in the
// background unless reap has run.
RunningTool::~RunningTool()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!reaped_)
        reapInBackground(pid_);
}

bool RunningTool::readToEnd(const std::function<void(const char*, std::size_t)>& sink, const Waiter& wait)
{
    // Bytes that arrived in the same read as the announcement come first, and are cleared so that
    // a second call does not repeat them.
    if (!pending_.empty()) {
        sink(pending_.data(), pending_.size());
        pending_.clear();
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            sink(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Any other read error ends the output as its end does; false means only that wait gave
        // up.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return true;
        if (!wait(fd_))
            return false;
    }
}

// Blocks until the tool exits, so read its output first: a tool stuck on a full pipe would never
// exit. Returns the raw wait status, and is meant for one call, as the pid is free for reuse
// afterwards.
int RunningTool::reap()
{
    const int status = waitForExit(pid_);
    reaped_ = true;
    return status;
}

StartOutcome startAndAwaitAnnouncement(const std::vector<std::string>& argv, const std::string& startedLine,
                                       const std::string& input, const Waiter& wait)
{
    if (argv.empty())
        return spawnFailed(EINVAL);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return spawnFailed(errno);
    UniqueFd readEnd(fds[0]);
    UniqueFd writeEnd(fds[1]);
    UniqueFd in(input.empty() ? -1 : inputFile(input));
    if (!input.empty() && in.get() < 0)
        return spawnFailed(errno ? errno : EIO);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no input the child reads /dev/null instead of sharing this program's standard input.
    if (in.get() >= 0)
        posix_spawn_file_actions_adddup2(&actions, in.get(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 lose the close-on-exec flag, so the child keeps these and not the
    // pipe's original ends. Errors share the pipe with the output.
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    // argv[0] is used as a path, with no search through PATH. The error comes back as the result,
    // not in errno.
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return spawnFailed(rc);
    // While this process held a write end, the read below would never see the end of the output.
    writeEnd.reset();
    in.reset();
    ::fcntl(readEnd.get(), F_SETFL, ::fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);

    StartOutcome outcome;
    outcome.kind = StartOutcome::Kind::Exited;
    outcome.pid = pid;
    std::string line;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(readEnd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait(readEnd.get()))
                continue;
            // Given up: stop the start (before the script runs nothing has been touched).
            ::kill(pid, SIGTERM);
            reapInBackground(pid);
            outcome.kind = StartOutcome::Kind::Abandoned;
            return outcome;
        }
        if (n <= 0)
            break;
        for (ssize_t k = 0; k < n; ++k) {
            if (buf[k] != '\n') {
                // Bytes past the limit are dropped, so startedLine must be no longer than
                // kSaidLimit to be matched.
                if (line.size() < kSaidLimit)
                    line.push_back(buf[k]);
                continue;
            }
            if (line == startedLine) {
                outcome.kind = StartOutcome::Kind::Started;
                // What follows the newline belongs to the report. If the read gave "ok\nremoved",
                // n is 10 and k is 2, so the 7 bytes of "removed" are passed on as pending.
                outcome.tool = std::make_unique<RunningTool>(
                    pid, readEnd.release(), std::string(buf + k + 1, static_cast<std::size_t>(n - k - 1)));
                return outcome;
            }
            if (outcome.said.size() < kSaidLimit)
                outcome.said += line + "\n";
            line.clear();
        }
    }
    if (!line.empty() && outcome.said.size() < kSaidLimit)
        outcome.said += line;
    // Reached when the output ended without the announcement; code is then the exit code, or the
    // signal's number for Killed.
    const int status = waitForExit(pid);
    if (WIFSIGNALED(status)) {
        outcome.kind = StartOutcome::Kind::Killed;
        outcome.code = WTERMSIG(status);
    } else {
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outcome;
}

}  // namespace rq
