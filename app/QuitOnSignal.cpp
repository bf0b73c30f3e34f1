#include "QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace rq {
namespace {

// The write end of the pipe the handler signals through; a handler can reach nothing else.
volatile std::sig_atomic_t signalPipe = -1;

void onSignal(int)
{
    const char byte = 1;
    if (signalPipe >= 0)
        (void)!::write(signalPipe, &byte, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipe = fds[1];
    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [fd = fds[0]] {
        char buf[16];
        while (::read(fd, buf, sizeof buf) > 0) {
        }
        // Not quit(): that asks the windows first, and a removal under way keeps its dialog open.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal()
{
    for (const int s : kSignals)
        std::signal(s, SIG_DFL);  // NOLINT(cert-err33-c): fails only for a signal that does not exist
    if (notifier_) {
        const int readEnd = static_cast<int>(notifier_->socket());
        delete notifier_;
        ::close(readEnd);
        ::close(signalPipe);
        signalPipe = -1;
    }
}

}  // namespace rq
