#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QTemporaryDir;

namespace pelumbra::ui {

// `pelumbra --screenshot FILE [--section downloads|converter] [--settings] [--theme light|dark]
// [--language en|zh-Hans] [--focus NAME]`: one main window (or, with --settings, the settings
// window) drawn offscreen into a PNG. The converter section shows a sample link converted;
// --focus gives the control with that object name the keyboard focus, so its indicator shows.
struct ScreenshotOptions
{
    QString file;
    QString section = QStringLiteral("downloads");
    bool settings = false; // the settings window instead of a main window
    QString theme;         // empty: as stored
    QString language;      // empty: as stored
    QString focus;         // object name of the control that holds the keyboard focus; empty: none
};

// None when the arguments do not ask for a picture; `error` says what is wrong with them.
std::optional<ScreenshotOptions> parseScreenshotOptions(const QStringList &arguments, QString *error);

// Points the data and configuration folders at a scratch copy inside `scratch`, so that a
// picture changes nothing of the user's: the preferences and the list file are copied, part
// files become sparse files of the same size, finished files go to a scratch folder,
// notifications are off, and the picture's theme and language are written to the copy only.
bool prepareScratchHome(const QTemporaryDir &scratch, const ScreenshotOptions &options, QString *error);

} // namespace pelumbra::ui
