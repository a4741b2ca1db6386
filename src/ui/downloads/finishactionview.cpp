/*
 * Keeps one WhenDownloadsFinish per manager as its direct child, fed with the manager's
 * in-progress count on every item change, and shows it to a window through FinishActionView. The
 * view stores only the manager; every getter looks the action up again through whenDownloadsFinish
 * instead of caching a pointer. The action's choice, countdown and error signals reach the window
 * as the single changed signal.
 */
#include "ui/downloads/finishactionview.h"

#include "platform/language.h"
#include "platform/logindpower.h"
#include "ui/app/appsettings.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace pelumbra::ui {

namespace {

WhenDownloadsFinish *existing(DownloadManager *manager)
{
    return manager->findChild<WhenDownloadsFinish *>(QString(), Qt::FindDirectChildrenOnly);
}

WhenDownloadsFinish *make(DownloadManager *manager, std::shared_ptr<platform::PowerControl> power)
{
    auto *action = new WhenDownloadsFinish(std::move(power), manager);
    // Each item change hands the action the current in-progress count.
    QObject::connect(manager, &DownloadManager::itemsChanged, action,
                     [action, manager] { action->observeUnfinished(manager->inProgressCount()); });
    // Everything has finished: nothing is left to pause.
    QObject::connect(action, &WhenDownloadsFinish::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // Seeds the present count; otherwise the action would know nothing until the next item change.
    action->observeUnfinished(manager->inProgressCount());
    return action;
}

} // namespace

WhenDownloadsFinish *whenDownloadsFinish(DownloadManager *manager)
{
    if (!manager)
        return nullptr;
    if (WhenDownloadsFinish *found = existing(manager))
        return found;
    // Without an injected control, the real one talks to logind over the system bus.
    return make(manager, std::make_shared<platform::LogindPower>(QDBusConnection::systemBus()));
}

void usePowerControl(DownloadManager *manager, std::shared_ptr<platform::PowerControl> power)
{
    // Deleting the old action also drops its connections; the new one is wired and seeded like a
    // first-time one.
    delete existing(manager);
    make(manager, std::move(power));
}

FinishActionView::FinishActionView(QObject *parent) : QObject(parent)
{
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &FinishActionView::changed);
}

void FinishActionView::setManager(DownloadManager *manager)
{
    if (manager == m_manager)
        return;
    // Detach from the old manager's action first, so its signals no longer reach this view.
    if (WhenDownloadsFinish *old = action())
        disconnect(old, nullptr, this, nullptr);
    m_manager = manager;
    if (WhenDownloadsFinish *now = action()) {
        for (auto signal : {&WhenDownloadsFinish::choiceChanged, &WhenDownloadsFinish::countdownChanged,
                            &WhenDownloadsFinish::lastErrorChanged})
            connect(now, signal, this, &FinishActionView::changed);
    }
    emit changed();
}

QString FinishActionView::title() const
{
    return WhenDownloadsFinish::menuTitle();
}

QStringList FinishActionView::labels() const
{
    return WhenDownloadsFinish::choiceLabels();
}

int FinishActionView::choice() const
{
    // Without a manager the choice reads 0 and the texts read empty.
    return action() ? action()->choiceIndex() : 0;
}

void FinishActionView::setChoice(int choice)
{
    if (WhenDownloadsFinish *now = action())
        now->setChoiceIndex(choice);
}

bool FinishActionView::countingDown() const
{
    return action() && action()->isCountingDown();
}

QString FinishActionView::notice() const
{
    return action() ? action()->notice() : QString();
}

QString FinishActionView::lastError() const
{
    return action() ? action()->lastError() : QString();
}

QString FinishActionView::cancelTitle() const
{
    return translate("FinishActionView", "Cancel");
}

void FinishActionView::cancelCountdown()
{
    if (WhenDownloadsFinish *now = action())
        now->cancelCountdown();
}

} // namespace pelumbra::ui
