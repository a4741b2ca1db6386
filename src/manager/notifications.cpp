// One desktop notification per completed transfer, when the user has switched them on.
#include "manager/downloadmanager.h"

#include "platform/language.h"
#include "platform/notifier.h"

#include <QCoreApplication>
#include <QPointer>

namespace pelumbra {

void DownloadManager::setCompletionNotificationsEnabled(bool enabled)
{
    if (!enabled) {
        m_settings.setCompletionNotificationsEnabled(false);
        return;
    }
    // The switch keeps its value until the notification service has answered; each answer
    // is applied on the main thread, so the last one to arrive wins.
    QPointer<DownloadManager> self(this);
    m_services.notifier->requestPermission([self](bool granted) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, granted] {
                if (!self)
                    return;
                self->m_settings.setCompletionNotificationsEnabled(granted);
                if (!granted)
                    emit self->completionNotificationsRefused();
            },
            Qt::QueuedConnection);
    });
}

void DownloadManager::postCompletionNotification(const DownloadItem &item)
{
    if (!completionNotificationsEnabled())
        return;
    m_services.notifier->post(translate("Notifications", "Download Complete"), item.fileName, uuidText(item.id));
}

} // namespace pelumbra
