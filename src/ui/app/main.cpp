#include "manager/downloadmanager.h"
#include "owner/engineservice.h"
#include "platform/httpclient.h"
#include "platform/instancelock.h"
#include "ui/app/appshell.h"
#include "ui/app/enginestart.h"
#include "ui/app/screenshotoptions.h"
#include "ui/app/screenshotscenes.h"
#include "ui/downloads/mainviewstate.h"
#include "ui/settings/browserintegration.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(PelumbraPlugin)

namespace {

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Renders one main window (or the settings window) offscreen and saves it; the application
// then ends.
void takeScreenshot(pelumbra::ui::AppShell &shell, const pelumbra::ui::ScreenshotOptions &options)
{
    QQuickWindow *window = options.settings ? pelumbra::ui::settingsWindowForPicture(shell) : shell.newWindow(false);
    if (!window) {
        QCoreApplication::exit(1);
        return;
    }
    if (!options.settings) {
        if (options.section == QLatin1String("converter"))
            pelumbra::ui::showSampleConversion(window);
        window->resize(1030, 700);
    }
    window->show();
    // Give the list and the layouts a moment to settle before the picture is taken.
    QTimer::singleShot(1500, window, [window, file = options.file, focus = options.focus] {
        if (!focus.isEmpty() && !pelumbra::ui::focusForPicture(window, focus))
            QTextStream(stderr) << "pelumbra: nothing named " << focus << " to focus\n";
        const QImage image = window->grabWindow();
        if (image.isNull() || !image.save(file, "PNG")) {
            QTextStream(stderr) << "pelumbra: cannot save the picture to " << file << '\n';
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::exit(0);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QString error;
    const auto screenshot = pelumbra::ui::parseScreenshotOptions(rawArguments(argc, argv), &error);
    if (screenshot && !error.isEmpty()) {
        QTextStream(stderr) << "pelumbra: " << error << '\n'
                            << "usage: pelumbra --screenshot FILE [--section downloads|converter] [--settings] "
                               "[--theme light|dark] [--language en|zh-Hans] [--focus NAME]\n";
        return 2;
    }
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (rawArguments(argc, argv).contains(QStringLiteral("--install-browser-integration"))) {
        QCoreApplication tool(argc, argv);
        return pelumbra::ui::installBrowserIntegrationCommand();
    }
    if (!pelumbra::ui::hasGraphicalSession()) {
        QTextStream(stderr) << pelumbra::ui::noGraphicalSessionMessage() << '\n';
        return 1;
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Pelumbra"));
    QGuiApplication::setApplicationVersion(QStringLiteral(PELUMBRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("pelumbra"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Oriskel-logo.png")));
    // Closing the last main window quits, also while the settings window is open.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // The links to add (`pelumbra URL...`), read after Qt took its own options out.
    QStringList links = screenshot ? QStringList() : pelumbra::ui::linkArguments(QCoreApplication::arguments().mid(1));

    QTemporaryDir scratch;
    if (screenshot && !pelumbra::ui::prepareScratchHome(scratch, *screenshot, &error)) {
        QTextStream(stderr) << "pelumbra: " << error << '\n';
        return 1;
    }

    // One process per data folder owns the engine; a second start hands its links to it (a
    // picture works on its own scratch copy, so it never waits).
    pelumbra::platform::InstanceLock lock;
    if (const std::optional<int> handedOver = pelumbra::ui::claimOrHandOver(lock, links))
        return *handedOver;

    // Declared after the application object, so the network thread ends before it goes.
    const auto http = std::make_shared<pelumbra::platform::HttpClient>();
    pelumbra::DownloadManager::Services services;
    services.http = http;
    pelumbra::DownloadManager manager(services);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlEngine::quit, &app, &QGuiApplication::quit);
    pelumbra::ui::AppShell shell(&engine, &manager);
    pelumbra::owner::EngineService service(manager);
    if (!screenshot)
        pelumbra::ui::serveOtherPrograms(service, shell, manager, links);

    if (screenshot)
        takeScreenshot(shell, *screenshot);
    else if (!shell.newWindow())
        return 1;
    return app.exec();
}
