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

// The terminal's view of the running transfers. On a terminal: one live line per transfer
// being checked or downloaded, redrawn a few times a second in place (ANSI cursor moves).
// Otherwise (a pipe, a log file): a plain line per transfer every few seconds.
class ProgressView : public QObject
{
    Q_OBJECT
public:
    ProgressView(const DownloadManager &manager, bool interactive, QObject *parent = nullptr);
    // The transfers as another program reports them (pelumbra-cli as its client).
    ProgressView(std::function<QList<DownloadItem>()> items, bool interactive, QObject *parent = nullptr);

    // Prints a lasting message above the live lines (stderr when `error`).
    void announce(const QString &text, bool error = false);
    // Clears the live lines for good.
    void close();
    void redraw();

private:
    void eraseLiveLines();
    int terminalWidth() const;

    std::function<QList<DownloadItem>()> m_items;
    bool m_interactive;
    QTimer m_timer;
    int m_liveLines = 0;
};

} // namespace pelumbra::cli
