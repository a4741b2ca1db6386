/*
 * Provides the settings window's texts and values. Language and theme read and write the
 * AppSettings singleton, while resume, notification, folder and speed-limit values read and write
 * the current DownloadManager. Three SettingSlider objects are recreated for each manager, and a
 * child BrowserIntegrationView lives as long as the view. Writes do not refresh the view directly;
 * the manager's and AppSettings' change signals are relayed to valuesChanged and themeRawChanged.
 * The exceptions are applySpeedLimit and the notification refusal flag, which emit valuesChanged
 * themselves.
 */
#include "ui/settings/oriskelsettingsview.h"

#include "platform/language.h"
#include "ui/app/appsettings.h"
#include "ui/downloads/rowinputstate.h"
#include "ui/theme/oriskeltheme.h"
#include "ui/theme/typography.h"

#include <QFileInfo>
#include <QVariantMap>

namespace pelumbra::ui {

namespace {

// The order matches the rows of languageOptions; languageIndex relies on this to map a stored
// value to a row.
const QStringList kLanguageValues{QStringLiteral("system"), QStringLiteral("zh-Hans"), QStringLiteral("en")};

// Builds a map of "title" plus one other key: "value" for option rows and "symbol" for feature
// rows.
QVariantMap entry(const char *key, const QString &value, const QString &title)
{
    return {{QStringLiteral("title"), title}, {QString::fromLatin1(key), value}};
}

} // namespace

OriskelSettingsView::OriskelSettingsView(QObject *parent)
    : QObject(parent), m_browserIntegration(new BrowserIntegrationView(this))
{
    AppSettings *settings = AppSettings::instance();
    connect(settings, &AppSettings::languageChanged, this, &OriskelSettingsView::textsChanged);
    connect(settings, &AppSettings::themeRawChanged, this, &OriskelSettingsView::themeRawChanged);
}

OriskelSettingsView::~OriskelSettingsView() = default;

void OriskelSettingsView::setManager(DownloadManager *manager)
{
    if (manager == m_manager)
        return;
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    // The sliders are deleted and rebuilt on every manager change, even to null, so each one is
    // bound to the current manager.
    delete m_connections;
    delete m_segmentSize;
    delete m_filesAtOnce;
    m_manager = manager;
    m_connections = new SettingSlider(SettingSlider::Setting::ConnectionsPerFile, manager, this);
    m_segmentSize = new SettingSlider(SettingSlider::Setting::MinimumSegmentSize, manager, this);
    m_filesAtOnce = new SettingSlider(SettingSlider::Setting::FilesAtOnce, manager, this);
    if (m_manager) {
        for (auto signal : {&DownloadManager::autoResumeDownloadsChanged,
                            &DownloadManager::completionNotificationsEnabledChanged,
                            &DownloadManager::destinationFolderChanged, &DownloadManager::speedLimitChanged}) {
            connect(m_manager, signal, this, &OriskelSettingsView::valuesChanged);
        }
        // The refusal flag stays set until the next setNotify call.
        connect(m_manager, &DownloadManager::completionNotificationsRefused, this, [this] {
            m_notifyRefused = true;
            emit valuesChanged();
        });
    }
    emit managerChanged();
    emit valuesChanged();
}

QString OriskelSettingsView::versionLine(const QString &version, const QString &build)
{
    // Empty parts fall back to defaults: ("", "42") gives "Version 1.0 (Build 42)".
    return translate("OriskelSettingsView", "Version %1 (Build %2)")
        .arg(version.isEmpty() ? QStringLiteral("1.0") : version, build.isEmpty() ? QStringLiteral("1") : build);
}

QStringList OriskelSettingsView::sectionTitles() const
{
    return {translate("OriskelSettingsView", "Appearance"), translate("OriskelSettingsView", "Connections & Speed"),
            translate("OriskelSettingsView", "Behavior"), translate("OriskelSettingsView", "P2P Links"),
            translate("OriskelSettingsView", "Files"), translate("OriskelSettingsView", "About")};
}

QString OriskelSettingsView::themeLabel() const
{
    return translate("OriskelSettingsView", "Theme");
}

QVariantList OriskelSettingsView::themeOptions() const
{
    QVariantList options;
    for (OriskelTheme theme : allThemes())
        options << entry("value", rawValue(theme), title(theme, languageRaw()));
    return options;
}

QString OriskelSettingsView::themeRaw() const
{
    return AppSettings::instance()->themeRaw();
}

void OriskelSettingsView::setThemeRaw(const QString &value)
{
    // Emits nothing here; AppSettings' themeRawChanged is relayed to this view's themeRawChanged
    // in the constructor.
    AppSettings::instance()->setThemeRaw(value);
}

QString OriskelSettingsView::appearanceCaption() const
{
    return translate("OriskelSettingsView", "System follows your desktop's current appearance.");
}

QString OriskelSettingsView::languageLabel() const
{
    return translate("OriskelSettingsView", "Language");
}

QVariantList OriskelSettingsView::languageOptions() const
{
    return {entry("value", kLanguageValues[0], translate("OriskelSettingsView", "Follow System")),
            entry("value", kLanguageValues[1], QStringLiteral("简体中文")),
            entry("value", kLanguageValues[2], QStringLiteral("English"))};
}

QString OriskelSettingsView::languageRaw() const
{
    return AppSettings::instance()->languageRaw();
}

void OriskelSettingsView::setLanguageRaw(const QString &value)
{
    AppSettings::instance()->setLanguageRaw(value);
}

int OriskelSettingsView::languageIndex() const
{
    // An unknown stored value gives indexOf −1, which is clamped to 0, the "system" row.
    return std::max(0, int(kLanguageValues.indexOf(languageRaw())));
}

QString OriskelSettingsView::speedLimitTitle() const
{
    return translate("OriskelSettingsView", "Total speed limit");
}

QString OriskelSettingsView::speedLimitCaption() const
{
    return translate("OriskelSettingsView",
                     "Shared by all downloads, such as 512K or 2M per second (K = 1024 bytes). Leave it empty for no "
                     "limit.");
}

QString OriskelSettingsView::speedLimitText() const
{
    return m_manager ? RowInputState::rateText(m_manager->totalSpeedLimit()) : QString();
}

bool OriskelSettingsView::applySpeedLimit(const QString &text)
{
    const auto parsed = RowInputState::rateFromField(text);
    // The parse yields either a rate or a QString explaining the rejection. On a rejection the
    // problem text is stored, the manager is untouched, and the method returns false.
    if (const QString *why = std::get_if<QString>(&parsed)) {
        m_speedLimitProblem = *why;
        emit valuesChanged();
        return false;
    }
    // A valid entry clears any earlier problem before the limit reaches the manager.
    m_speedLimitProblem.clear();
    if (m_manager)
        m_manager->setTotalSpeedLimit(std::get<qint64>(parsed));
    // Emitted even without a manager, so a cleared problem disappears from the view.
    emit valuesChanged();
    return true;
}

QString OriskelSettingsView::resumeTitle() const
{
    return translate("OriskelSettingsView", "Resume unfinished downloads at launch");
}

QString OriskelSettingsView::resumeCaption() const
{
    return translate("OriskelSettingsView", "When off, unfinished downloads stay paused after restarting the app.");
}

bool OriskelSettingsView::resumeOn() const
{
    // Reads false without a manager, and the same holds for notifyOn.
    return m_manager && m_manager->autoResumeDownloads();
}

QString OriskelSettingsView::notifyTitle() const
{
    return translate("OriskelSettingsView", "Notify when a download finishes");
}

bool OriskelSettingsView::notifyOn() const
{
    return m_manager && m_manager->completionNotificationsEnabled();
}

QString OriskelSettingsView::p2pHandoffText() const
{
    return translate("OriskelSettingsView",
                     "Magnet links and .torrent files are handed to your default BitTorrent client, such as "
                     "Transmission or qBittorrent. ed2k links go to your default eD2k client; aMule is used "
                     "when installed.");
}

QString OriskelSettingsView::p2pQueueText() const
{
    return translate("OriskelSettingsView",
                     "External clients manage P2P progress and speed, so they do not appear in Pelumbra's "
                     "queue or connection settings. A downloaded .torrent file is opened automatically when "
                     "possible.");
}

QString OriskelSettingsView::locationLabel() const
{
    return translate("OriskelSettingsView", "Download location");
}

QString OriskelSettingsView::folderPath() const
{
    return m_manager ? m_manager->destinationFolder() : QString();
}

QUrl OriskelSettingsView::folderUrl() const
{
    const QString path = folderPath();
    // An empty path maps to an empty QUrl, so QML sees no folder.
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QString OriskelSettingsView::changeTitle() const
{
    return translate("OriskelSettingsView", "Change…");
}

QString OriskelSettingsView::chooserTitle() const
{
    return translate("OriskelSettingsView", "Choose Download Folder");
}

QString OriskelSettingsView::appName() const
{
    return QStringLiteral("Pelumbra");
}

QFont OriskelSettingsView::nameFont() const
{
    return systemFont(17, QFont::DemiBold);
}

QString OriskelSettingsView::versionText() const
{
    return versionLine(QStringLiteral(PELUMBRA_VERSION), QStringLiteral(PELUMBRA_BUILD_NUMBER));
}

QString OriskelSettingsView::aboutCaption() const
{
    return translate("OriskelSettingsView", "A multi-connection download manager made for Linux.");
}

QVariantList OriskelSettingsView::features() const
{
    return {entry("symbol", QStringLiteral("arrow.left.arrow.right"),
                  translate("OriskelSettingsView", "ed2k and magnet link conversion")),
            entry("symbol", QStringLiteral("square.split.2x2"), translate("OriskelSettingsView", "Parallel segmented downloads")),
            entry("symbol", QStringLiteral("pause.circle"),
                  translate("OriskelSettingsView", "Pause, resume, and queue management")),
            entry("symbol", QStringLiteral("lock.shield"), translate("OriskelSettingsView", "Downloads stay on your computer"))};
}

void OriskelSettingsView::setResume(bool on)
{
    if (m_manager)
        m_manager->setAutoResumeDownloads(on);
}

void OriskelSettingsView::setNotify(bool on)
{
    // A new attempt clears the previous refusal before asking the manager again; a fresh refusal
    // sets the flag again through the manager's signal.
    if (m_notifyRefused) {
        m_notifyRefused = false;
        emit valuesChanged();
    }
    if (m_manager)
        m_manager->setCompletionNotificationsEnabled(on);
}

QString OriskelSettingsView::notifyRefusal() const
{
    // The message shows only while a refusal is recorded and notifications are still off.
    if (!m_notifyRefused || notifyOn())
        return {};
    return translate("OriskelSettingsView",
                     "Notifications cannot be turned on: no notification service answered on this desktop.");
}

bool OriskelSettingsView::useChosenFolder(const QUrl &folder)
{
    // Non-local URLs and a missing manager are rejected with false, and so is a local path that is
    // not a directory.
    if (!m_manager || !folder.isLocalFile())
        return false;
    const QFileInfo info(folder.toLocalFile());
    if (!info.isDir())
        return false;
    // The folder is stored as an absolute path.
    m_manager->setDestinationFolder(info.absoluteFilePath());
    return true;
}

} // namespace pelumbra::ui
