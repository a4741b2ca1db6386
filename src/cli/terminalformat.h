#pragma once

#include "model/byteformat.h"
#include "model/downloaditem.h"

#include <QString>

#include <optional>

namespace pelumbra::cli {

// The terminal lines use the interface's number formats (model/byteformat.h).
// "42 s", "3 min 5 s", "2 h 7 min"; "--" without a speed or a size.
QString formatRemaining(const DownloadItem &item);
// "45.2%" of the known size; empty when the size is unknown.
QString percentText(const DownloadItem &item);

// Columns a text takes in a terminal: East Asian wide characters take two.
int displayWidth(const QString &text);
// The text cut to at most `columns` columns, an ellipsis marking the cut.
QString elided(const QString &text, int columns);

// How the transfer connects: while it runs, the TCP connections it has open and why fewer
// than asked ("2 of 8 connections (server limit)"); otherwise its plan ("8 connections").
QString connectionText(const DownloadItem &item);

// One transfer's status line: name, percent, bytes, speed, time left, connections and, for a
// server without ranges, that a stop restarts it; or the join of its parts with the share
// joined (`joined`, when known); or the check of its checksum with the share read (`verified`,
// while it runs). Never wider than `width` columns: the name is shortened
// first, then the least needed figures are dropped, so a redraw never wraps.
QString progressLine(const DownloadItem &item, int width, bool joining = false,
                     std::optional<double> joined = std::nullopt, std::optional<double> verified = std::nullopt);

} // namespace pelumbra::cli
