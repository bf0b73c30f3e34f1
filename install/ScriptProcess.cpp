#include "ScriptProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rq {
namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

bool awaitLine(int fd, const std::string& wanted)
{
    std::string line;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        for (ssize_t k = 0; k < n; ++k) {
            if (buf[k] != '\n') {
                if (line.size() < 4096)
                    line.push_back(buf[k]);
                continue;
            }
            if (line == wanted)
                return true;
            line.clear();
        }
    }
}

int waitForExit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

StartOutcome startAndAwaitAnnouncement(const std::vector<std::string>& argv, const std::string& startedLine)
{
    if (argv.empty())
        return {StartOutcome::Kind::SpawnFailed, EINVAL};

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {StartOutcome::Kind::SpawnFailed, errno};
    Fd readEnd(fds[0]);
    Fd writeEnd(fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return {StartOutcome::Kind::SpawnFailed, rc};
    writeEnd.reset();

    if (awaitLine(readEnd.get(), startedLine)) {
        readEnd.reset();
        std::thread([pid] { waitForExit(pid); }).detach();
        return {StartOutcome::Kind::Started, 0, pid};
    }
    const int status = waitForExit(pid);
    if (WIFSIGNALED(status))
        return {StartOutcome::Kind::Killed, WTERMSIG(status), pid};
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {StartOutcome::Kind::Exited, code, pid};
}

}  // namespace rq
