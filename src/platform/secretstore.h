#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace pelumbra::platform {

// Secrets (the proxy password) in the desktop's keyring through the Secret Service over D-Bus
// (or KWallet), never in a file in the clear. Where no keyring answers, every call fails with
// noKeyringMessage(), which the window shows beside the password field. Lives on the main thread;
// answers arrive there.
class SecretStore : public QObject
{
    Q_OBJECT
public:
    // Keys live under this service name in the keyring.
    static constexpr const char *kServiceName = "Pelumbra";

    explicit SecretStore(QObject *parent = nullptr);

    // The answer is empty on success, else readable.
    void write(const QString &key, const QString &secret, std::function<void(const QString &error)> answer);
    // The secret, or absent with a readable error (an absent key is not an error: both empty).
    void read(const QString &key, std::function<void(std::optional<QString> secret, const QString &error)> answer);
    void remove(const QString &key, std::function<void(const QString &error)> answer);

    static QString noKeyringMessage();
};

} // namespace pelumbra::platform
