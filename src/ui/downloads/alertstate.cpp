/*
 * One alert per manager, found again as the manager's direct child by type, which mirrors every
 * user message the manager sends.
 */
#include "ui/downloads/alertstate.h"

#include "manager/downloadmanager.h"

namespace pelumbra::ui {

AlertState *AlertState::of(DownloadManager *manager)
{
    if (!manager)
        return nullptr;
    if (auto *existing = manager->findChild<AlertState *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new AlertState(manager);
}

AlertState::AlertState(DownloadManager *manager) : QObject(manager)
{
    connect(manager, &DownloadManager::userMessage, this, &AlertState::show);
}

void AlertState::show(const UserMessage &message)
{
    // An identical message emits nothing, so showing or clearing twice makes listeners refresh
    // nothing.
    if (message == m_message)
        return;
    m_message = message;
    emit changed();
}

} // namespace pelumbra::ui
