#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::cli {

class OutputStream;

// The terminal's view of the running transfers, on one stream (stdout, or stderr when stdout
// carries the finished paths).
//  - Live, on a terminal whose TERM is not "dumb": one line per transfer being checked,
//    downloaded or joined, redrawn in place a few times a second, each line cut to the
//    terminal's width so that nothing wraps.
//  - Plain, anywhere else (a pipe, a log file, TERM=dumb): a line per transfer every few seconds.
//  - Silent (--quiet): nothing.
class ProgressView : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Live, Plain, Silent };

    ProgressView(const DownloadManager &manager, OutputStream &stream, Mode mode, QObject *parent = nullptr);

    // Live on a terminal that can move its cursor, plain otherwise.
    static Mode modeFor(const OutputStream &stream);

    // Prints a lasting line above the live lines, on `stream` (the view's own when null).
    void announce(const QString &text, OutputStream *stream = nullptr);
    // Clears the live lines for good.
    void close();
    void redraw();

private:
    void eraseLiveLines();
    int terminalWidth() const;

    const DownloadManager &m_manager;
    OutputStream &m_stream;
    Mode m_mode;
    QTimer m_timer;
    int m_liveLines = 0;
};

} // namespace pelumbra::cli
