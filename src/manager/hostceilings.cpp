#include "manager/hostceilings.h"

#include "manager/preferencekeys.h"
#include "manager/settingbounds.h"
#include "platform/preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace pelumbra {

HostCeilings::HostCeilings(std::function<qint64()> wallClockMs) : m_wallClockMs(std::move(wallClockMs))
{
    load();
}

QString HostCeilings::hostOf(const QUrl &url)
{
    // Scheme, host and port: the server as a connection reaches it, without any login.
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
        + QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

std::optional<int> HostCeilings::inForce(const Learned &learned) const
{
    const qint64 age = std::max<qint64>(0, m_wallClockMs() - learned.learnedMs);
    const qint64 steps = age / kHoldMs;
    if (steps >= 8)
        return std::nullopt;
    const qint64 ceiling = qint64(learned.ceiling) << steps;
    if (ceiling >= settingbounds::maxConnections)
        return std::nullopt;
    return int(ceiling);
}

std::optional<int> HostCeilings::ceiling(const QUrl &url) const
{
    const auto found = m_learned.constFind(hostOf(url));
    return found == m_learned.cend() ? std::nullopt : inForce(*found);
}

void HostCeilings::learn(const QUrl &url, int connections)
{
    if (connections < 1 || url.host().isEmpty())
        return;
    // Another program may have learned about other servers meanwhile: theirs are kept.
    m_learned.clear();
    load();
    // A lower ceiling than the one in force, or a new one: the server said so just now.
    const std::optional<int> current = ceiling(url);
    if (current && *current <= connections)
        return;
    m_learned.insert(hostOf(url), Learned{connections, m_wallClockMs()});
    store();
}

void HostCeilings::load()
{
    const QString text = platform::Preferences::text(preferencekeys::hostConnectionCeilings).value_or(QString());
    const QJsonObject hosts = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = hosts.constBegin(); it != hosts.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const int ceiling = entry.value(QStringLiteral("ceiling")).toInt();
        const qint64 learnedMs = entry.value(QStringLiteral("learned")).toInteger();
        if (ceiling >= 1 && learnedMs > 0)
            m_learned.insert(it.key(), Learned{ceiling, learnedMs});
    }
}

void HostCeilings::store() const
{
    // Ceilings that no longer hold are left out: the list stays as long as it is useful.
    QJsonObject hosts;
    for (auto it = m_learned.cbegin(); it != m_learned.cend(); ++it) {
        if (inForce(*it))
            hosts.insert(it.key(), QJsonObject{{QStringLiteral("ceiling"), it->ceiling}, {QStringLiteral("learned"), it->learnedMs}});
    }
    platform::Preferences::setText(preferencekeys::hostConnectionCeilings,
                                   QString::fromUtf8(QJsonDocument(hosts).toJson(QJsonDocument::Compact)));
}

} // namespace pelumbra
