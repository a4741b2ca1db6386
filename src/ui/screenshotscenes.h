#pragma once

class QQuickWindow;

namespace pelumbra::ui {

class AppShell;

// What a picture shows beyond a freshly opened window (`pelumbra --screenshot`).

// The converter section of a main window with a sample ed2k link converted.
void showSampleConversion(QQuickWindow *mainWindow);

// The settings window, opened through the shell and (shortly after) made as tall as its whole
// form; none when it cannot be created.
QQuickWindow *settingsWindowForPicture(AppShell &shell);

} // namespace pelumbra::ui
