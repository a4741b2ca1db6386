#pragma once

#include <QString>

class QQuickWindow;

namespace pelumbra::ui {

class AppShell;

// What a picture shows beyond a freshly opened window (`pelumbra --screenshot`).

// The converter section of a main window with a sample ed2k link converted.
void showSampleConversion(QQuickWindow *mainWindow);

// Gives the item with this object name the keyboard focus as Tab would, so it shows its focus
// indicator; false when the window has no such item.
bool focusForPicture(QQuickWindow *window, const QString &objectName);

// The settings window, opened through the shell and (shortly after) made as tall as its whole
// form; none when it cannot be created.
QQuickWindow *settingsWindowForPicture(AppShell &shell);

} // namespace pelumbra::ui
