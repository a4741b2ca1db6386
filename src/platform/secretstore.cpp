/*
 * Stores, reads and removes keyring secrets through qtkeychain jobs. Each call creates a
 * self-deleting job owned by the store, connects its finished signal with the store as context,
 * and starts it. The answer gets readable text from jobError, which probes the session bus when
 * qtkeychain's error code alone does not show whether a keyring exists.
 */
#include "platform/secretstore.h"

#include "platform/language.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <qt6keychain/keychain.h>

namespace pelumbra::platform {

namespace {

// Whether a keyring service runs on the session bus or can be started there.
bool keyringReachable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a connection or its bus interface nothing can be asked, so no keyring counts as
    // reachable.
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList names{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                            QStringLiteral("org.kde.kwalletd6")};
    // If this call fails, only services already registered count.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    for (const QString &name : names) {
        // Any one of the three names, either running or startable by activation, is enough.
        if (bus.interface()->isServiceRegistered(name) || (activatable.isValid() && activatable.value().contains(name)))
            return true;
    }
    return false;
}

// The readable error of a finished job; empty when it succeeded.
QString jobError(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return QString();
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return SecretStore::noKeyringMessage();
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return translate("SecretStore", "The keyring refused access to the password.");
    default:
        break;
    }
    // No session bus or no keyring service: qtkeychain reports these as other errors.
    if (!keyringReachable())
        return SecretStore::noKeyringMessage();
    return translate("SecretStore", "The keyring could not be used: %1").arg(job.errorString());
}

template <typename JobType>
JobType *newJob(QObject *parent, const QString &key)
{
    // The store is the parent, so an unfinished job goes away with the store; autoDelete removes a
    // job once it has finished.
    auto *job = new JobType(QLatin1String(SecretStore::kServiceName), parent);
    job->setAutoDelete(true);
    // A keyring or nothing: the password is never written to a file in the clear.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

SecretStore::SecretStore(QObject *parent) : QObject(parent) {}

QString SecretStore::noKeyringMessage()
{
    return translate("SecretStore",
                     "No keyring is available (Secret Service or KWallet), so the password is not saved: enter it again "
                     "after restarting Pelumbra.");
}

void SecretStore::write(const QString &key, const QString &secret, std::function<void(const QString &)> answer)
{
    auto *job = newJob<QKeychain::WritePasswordJob>(this, key);
    job->setTextData(secret);
    // With the store as context, the connection is dropped if the store is destroyed first, and
    // the answer then never runs.
    connect(job, &QKeychain::Job::finished, this, [answer = std::move(answer)](QKeychain::Job *done) { answer(jobError(*done)); });
    job->start();
}

void SecretStore::read(const QString &key, std::function<void(std::optional<QString>, const QString &)> answer)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this, [answer = std::move(answer)](QKeychain::Job *done) {
        // A missing entry is checked before jobError, so it is reported as absent with no error
        // rather than as a failure.
        if (done->error() == QKeychain::EntryNotFound) {
            answer(std::nullopt, QString());
            return;
        }
        const QString error = jobError(*done);
        if (!error.isEmpty()) {
            answer(std::nullopt, error);
            return;
        }
        // The finished job is the ReadPasswordJob created above, which holds the secret.
        answer(static_cast<QKeychain::ReadPasswordJob *>(done)->textData(), QString());
    });
    job->start();
}

void SecretStore::remove(const QString &key, std::function<void(const QString &)> answer)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this, [answer = std::move(answer)](QKeychain::Job *done) {
        // Removing a key that is not there counts as success.
        answer(done->error() == QKeychain::EntryNotFound ? QString() : jobError(*done));
    });
    job->start();
}

} // namespace pelumbra::platform
