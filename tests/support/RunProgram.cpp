/*
 * Runs a program as a child process and captures its output and error text through two pipes,
 * which are read together until both end; only then is the child waited for. runInPrivateMounts
 * puts a longer command in front and goes through the same path. The exit code stays -1 when the
 * pipes can't be made.
 */
#include "RunProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rq::test {

void readToTheEnd(int outFd, int errFd, std::string& out, std::string& err, const std::function<void()>& onOut)
{
    // Both are polled together, because a child blocked on one full pipe would never end the
    // other.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = (outFd >= 0 ? 1 : 0) + (errFd >= 0 ? 1 : 0);
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int k = 0; k < 2; ++k) {
            // A hang-up without data still needs a read: its zero result is what marks the end.
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[8192];
            const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[k]->append(buf, static_cast<std::size_t>(n));
                if (k == 0 && onOut)
                    onOut();
            } else {
                ::close(fds[k].fd);
                // poll ignores negative descriptors, so a finished one drops out of later rounds.
                fds[k].fd = -1;
                --open;
            }
        }
    }
}

ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>* env,
                         const std::string& workingFolder, const std::string& inputFile)
{
    ProgramResult result;
    int out[2], err[2];
    // Close-on-exec keeps these descriptors out of the program; the copies dup2 makes on 1 and 2
    // don't carry the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return result;
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (env) {
        for (const auto& e : *env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened before the folder changes, so a relative inputFile counts from the caller's
        // folder, while a relative program path counts from workingFolder.
        const int input = ::open(inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY);
        ::dup2(input, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
            ::_exit(120);
        ::execve(args[0], args.data(), env ? envp.data() : environ);
        ::_exit(121);
    }
    ::close(out[1]);
    ::close(err[1]);
    readToTheEnd(out[0], err[0], result.out, result.err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number, as shells report it: SIGKILL (9) gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ProgramResult runInPrivateMounts(const std::string& command, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", command};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

}  // namespace rq::test
