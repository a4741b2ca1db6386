/*
 * Shows one progress line for each transfer that is Checking or Downloading, on a timer. Live mode
 * redraws the block in place every 250 ms at the terminal's width. Plain mode appends the lines
 * every 3 s at 120 columns. Silent mode draws nothing. announce and close erase the live block
 * first, so other text never mixes with it.
 */
#include "cli/progressview.h"

#include "cli/outputstream.h"
#include "cli/terminalformat.h"
#include "manager/downloadmanager.h"

#include <QByteArray>

#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace pelumbra::cli {

namespace {
constexpr int kLiveIntervalMs = 250;
constexpr int kPlainIntervalMs = 3000;
constexpr int kPlainWidth = 120;
constexpr int kNarrowestTerminal = 8;
} // namespace

// The lambdas capture manager by reference, so the manager must outlive the view.
ProgressView::ProgressView(const DownloadManager &manager, OutputStream &stream, Mode mode, QObject *parent)
    : ProgressView(Source{[&manager] { return manager.items(); }, [&manager](const QUuid &id) { return manager.isJoining(id); },
                          [&manager](const QUuid &id) { return manager.joinedFraction(id); },
                          [&manager](const QUuid &id) { return manager.verifiedFraction(id); }},
                   stream, mode, parent)
{
}

ProgressView::ProgressView(Source source, OutputStream &stream, Mode mode, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_stream(stream), m_mode(mode)
{
    if (mode == Mode::Silent)
        return;
    m_timer.setInterval(mode == Mode::Live ? kLiveIntervalMs : kPlainIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ProgressView::redraw);
    m_timer.start();
}

ProgressView::Mode ProgressView::modeFor(const OutputStream &stream)
{
    const QByteArray term = qgetenv("TERM");
    // Output that is not a terminal, or a TERM that is empty or "dumb", cannot take the cursor
    // escapes, so those get Plain.
    if (!stream.isTerminal() || term.isEmpty() || term == "dumb")
        return Mode::Plain;
    return Mode::Live;
}

int ProgressView::terminalWidth() const
{
    if (m_mode != Mode::Live)
        return kPlainWidth;
    winsize size{};
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        // For example, 80 columns give 79, and 5 columns give the floor of 8.
        if (::isatty(fd) && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
            // The last column is left free: a terminal may wrap a line that fills it.
            return std::max(int(size.ws_col) - 1, kNarrowestTerminal);
    }
    // This is used when neither stdout nor stderr is a terminal even though the mode is Live.
    return 79;
}

void ProgressView::eraseLiveLines()
{
    if (m_liveLines > 0)
        m_stream.write(QStringLiteral("\x1b[%1F\x1b[J").arg(m_liveLines)); // up to the first live line, clear below
    m_liveLines = 0;
}

void ProgressView::redraw()
{
    if (m_mode == Mode::Silent || m_stream.isClosed())
        return;
    const int width = terminalWidth();
    QString lines;
    int count = 0;
    for (const DownloadItem &item : m_source.items()) {
        if (item.status != TransferStatus::Checking && item.status != TransferStatus::Downloading)
            continue;
        // joinedFraction and verifiedFraction may be left empty in a Source; calling one would
        // throw, so each is tested first.
        const std::optional<double> joined = m_source.joinedFraction ? m_source.joinedFraction(item.id) : std::nullopt;
        const std::optional<double> verified = m_source.verifiedFraction ? m_source.verifiedFraction(item.id) : std::nullopt;
        lines += progressLine(item, width, m_source.joining(item.id), joined, verified) + QLatin1Char('\n');
        ++count;
    }
    if (m_mode == Mode::Live) {
        eraseLiveLines();
        // The count is kept only in Live mode, since Plain output is never erased.
        m_liveLines = count;
    }
    m_stream.write(lines);
}

void ProgressView::announce(const QString &text, OutputStream *stream)
{
    if (m_mode == Mode::Live)
        eraseLiveLines();
    (stream ? *stream : m_stream).writeLine(text);
}

void ProgressView::close()
{
    // After close, only a direct call to redraw can still draw.
    m_timer.stop();
    if (m_mode == Mode::Live)
        eraseLiveLines();
}

} // namespace pelumbra::cli
