/*
 * Prepares already created windows for a picture. It focuses a named item, fills the converter
 * with a sample link, and opens the settings window grown to fit its whole form. Each function
 * changes only what the picture shows and does nothing when the window lacks the object it looks
 * for.
 */
#include "ui/app/screenshotscenes.h"

#include "ui/app/appshell.h"
#include "ui/converter/linkconverterview.h"
#include "ui/downloads/mainviewstate.h"
#include "ui/settings/oriskelsettingsview.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>

namespace pelumbra::ui {

namespace {
// The text fed to the converter for the picture.
const QString kSampleLink = QStringLiteral(
    "ed2k://|file|ubuntu-24.04-desktop-amd64.iso|6114656256|0123456789ABCDEF0123456789ABCDEF|/");
}

namespace {
// Searches the visual tree: delegates of views and repeaters are visual children only.
QQuickItem *findItem(QQuickItem *item, const QString &objectName)
{
    // Searches depth first, testing the item before its children. The first match in child order
    // wins, and the result is nullptr when nothing matches.
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}
} // namespace

bool focusForPicture(QQuickWindow *window, const QString &objectName)
{
    QQuickItem *item = findItem(window->contentItem(), objectName);
    if (!item)
        return false;
    item->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

void showSampleConversion(QQuickWindow *mainWindow)
{
    // The section is switched before the input is filled. Either step is skipped when the window
    // has no such object.
    if (auto *view = mainWindow->findChild<MainViewState *>())
        view->showConverter();
    if (auto *converter = mainWindow->findChild<LinkConverterView *>()) {
        converter->setInput(kSampleLink);
        converter->convertLink();
    }
}

QQuickWindow *settingsWindowForPicture(AppShell &shell)
{
    // openSettings returns nothing, so the window is found afterwards among the top-level windows
    // by the settings view it contains.
    shell.openSettings();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || !quick->findChild<OriskelSettingsView *>())
            continue;
        // The whole form in one picture, at the window's own width, once its layout has settled
        // (the picture is taken later).
        QTimer::singleShot(300, quick, [quick] {
            const auto *view = quick->findChild<QQuickItem *>(QStringLiteral("settingsView"));
            const double formHeight = view ? view->property("formHeight").toDouble() : 0;
            if (formHeight > quick->height())
                quick->resize(quick->width(), int(std::ceil(formHeight)));
        });
        return quick;
    }
    // Returned when openSettings could not create the window.
    return nullptr;
}

} // namespace pelumbra::ui
