// One desktop notification per completed transfer, when the user has switched them on.
#include "manager/downloadmanager.h"

#include "platform/language.h"
#include "platform/notifier.h"
#include "platform/preferences.h"

#include <QCoreApplication>

namespace pelumbra {

namespace {

const QString kNotificationsKey = QStringLiteral("Oriskel.completionNotificationsEnabled");

std::shared_ptr<platform::Notifier> notifierOf(const DownloadManager::Services &services)
{
    return services.notifier ? services.notifier : platform::systemNotifier();
}

} // namespace

void DownloadManager::setCompletionNotificationsEnabled(bool enabled)
{
    const auto settle = [this](bool value) {
        platform::Preferences::setBoolean(kNotificationsKey, value);
        if (m_completionNotificationsEnabled != value) {
            m_completionNotificationsEnabled = value;
            emit completionNotificationsEnabledChanged();
        }
    };
    if (!enabled) {
        settle(false);
        return;
    }
    // The switch keeps its value until the notification service has answered; each answer
    // is applied on the main thread, so the last one to arrive wins.
    QPointer<DownloadManager> self(this);
    notifierOf(m_services)->requestPermission([self, settle](bool granted) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, settle, granted] {
                if (!self)
                    return;
                settle(granted);
                if (!granted)
                    emit self->completionNotificationsRefused();
            },
            Qt::QueuedConnection);
    });
}

void DownloadManager::postCompletionNotification(const DownloadItem &item)
{
    if (!m_completionNotificationsEnabled)
        return;
    notifierOf(m_services)->post(translate("Notifications", "Download Complete"), item.fileName,
                                 uuidText(item.id));
}

} // namespace pelumbra
