/*
 * Turns SIGINT, SIGTERM and SIGHUP into a Qt signal by the self-pipe method. The C handler only
 * writes one byte into a nonblocking socket pair. A QSocketNotifier on the read end then calls
 * drain from the event loop, and drain empties the pair and emits interrupted. The destructor puts
 * back the default action for each signal it took over and closes both ends.
 */
#include "cli/interruptwatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelumbra::cli {

namespace {
// These are globals because the handler can reach nothing else. Index 0 is read by the notifier
// and index 1 is written by the handler.
int g_pipe[2] = {-1, -1};
// Ctrl-C, a kill, and the terminal closing (the shell sends SIGHUP to its jobs).
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// This records which signals got our handler, so the destructor leaves signals that were ignored
// at start ignored.
bool g_installed[NSIG] = {};

extern "C" void onSignal(int)
{
    // write may change errno, and the interrupted code could be reading it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
} // namespace

InterruptWatcher::InterruptWatcher(QObject *parent) : QObject(parent)
{
    // If this fails, no handler is installed and the signals keep their usual effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptWatcher::drain);

    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        // A signal ignored when the program started stays ignored: under nohup the download
        // goes on after the terminal closes.
        struct sigaction before
        {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
        g_installed[signal] = true;
    }
}

InterruptWatcher::~InterruptWatcher()
{
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    for (const int signal : kSignals) {
        if (g_installed[signal])
            ::sigaction(signal, &action, nullptr);
        g_installed[signal] = false;
    }
    delete m_notifier;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void InterruptWatcher::drain()
{
    char bytes[64];
    // Reads until the nonblocking read comes back empty. Several signals that arrive before the
    // loop runs give only one emission.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit interrupted();
}

} // namespace pelumbra::cli
