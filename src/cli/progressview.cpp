#include "cli/progressview.h"

#include "cli/terminalformat.h"
#include "manager/downloadmanager.h"

#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace pelumbra::cli {

namespace {
constexpr int kLiveIntervalMs = 250;
constexpr int kPlainIntervalMs = 3000;
constexpr int kPlainWidth = 120;

void put(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
} // namespace

ProgressView::ProgressView(const DownloadManager &manager, bool interactive, QObject *parent)
    : ProgressView([&manager] { return manager.items(); }, interactive, parent)
{
}

ProgressView::ProgressView(std::function<QList<DownloadItem>()> items, bool interactive, QObject *parent)
    : QObject(parent), m_items(std::move(items)), m_interactive(interactive)
{
    m_timer.setInterval(interactive ? kLiveIntervalMs : kPlainIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgressView::redraw);
    m_timer.start();
}

int ProgressView::terminalWidth() const
{
    winsize size {};
    if (m_interactive && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
        return size.ws_col - 1;
    return kPlainWidth;
}

void ProgressView::eraseLiveLines()
{
    if (m_liveLines > 0)
        std::fprintf(stdout, "\x1b[%dF\x1b[J", m_liveLines); // up to the first live line, clear below
    m_liveLines = 0;
}

void ProgressView::redraw()
{
    const int width = terminalWidth();
    QString lines;
    int count = 0;
    for (const DownloadItem &item : m_items()) {
        if (item.status != TransferStatus::Checking && item.status != TransferStatus::Downloading)
            continue;
        lines += progressLine(item, width) + QLatin1Char('\n');
        ++count;
    }
    if (m_interactive) {
        eraseLiveLines();
        m_liveLines = count;
    }
    put(stdout, lines);
    std::fflush(stdout);
}

void ProgressView::announce(const QString &text, bool error)
{
    if (m_interactive) {
        eraseLiveLines();
        std::fflush(stdout);
    }
    put(error ? stderr : stdout, text + QLatin1Char('\n'));
    std::fflush(error ? stderr : stdout);
}

void ProgressView::close()
{
    m_timer.stop();
    if (m_interactive) {
        eraseLiveLines();
        std::fflush(stdout);
    }
}

} // namespace pelumbra::cli
