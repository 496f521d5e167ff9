#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

namespace tarvex::app {
namespace {

// The write end of the pipe from the signal handler to the event loop. A handler may only do
// what is safe in one: write a byte.
int requestWriteEnd = -1;

void OnSignal(int) {
    const char byte = 1;
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(requestWriteEnd, &byte, 1);
    errno = saved;
}

}  // namespace

void WatchTerminationRequests(QObject* context, std::function<void()> onRequest) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        return;  // without it the signals keep their default effect
    }
    const int readEnd = ends[0];
    requestWriteEnd = ends[1];
    auto* notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [readEnd, onRequest = std::move(onRequest)] {
                         char bytes[16];
                         while (::read(readEnd, bytes, sizeof bytes) > 0) {
                         }
                         onRequest();
                     });
    QObject::connect(notifier, &QObject::destroyed, [readEnd] {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
        ::close(readEnd);
        ::close(requestWriteEnd);
        requestWriteEnd = -1;
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace tarvex::app
