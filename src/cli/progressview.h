#pragma once

#include "model/downloaditem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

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
    enum class Mode { Live,
                      Plain,
                      Silent };

    // Where the transfers come from: this process's manager, or the program that owns the
    // engine (pelumbra-cli as its client).
    struct Source
    {
        std::function<QList<DownloadItem>()> items;
        std::function<bool(const QUuid &)> joining;                              // its parts are being joined
        std::function<std::optional<double>(const QUuid &)> joinedFraction = {}; // how far, where known
        // How much of the finished file's checksum check is done, while it runs.
        std::function<std::optional<double>(const QUuid &)> verifiedFraction = {};
    };

    ProgressView(const DownloadManager &manager, OutputStream &stream, Mode mode, QObject *parent = nullptr);
    ProgressView(Source source, OutputStream &stream, Mode mode, QObject *parent = nullptr);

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

    Source m_source;
    OutputStream &m_stream;
    Mode m_mode;
    QTimer m_timer;
    int m_liveLines = 0;
};

} // namespace pelumbra::cli
