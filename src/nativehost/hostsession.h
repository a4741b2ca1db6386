#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace pelumbra::nativehost {

// What the host does with the extension's messages:
//
//     {"type": "download", "url", "referrer", "userAgent", "cookies", "filename", "fileSize"}
//
// (only type and url required) goes to the running engine, which is started first when none
// runs; the answer is {"ok": true} once the engine has the transfer, else
// {"ok": false, "error": "…"} in words a user can read.
class HostSession
{
public:
    struct Options
    {
        QString socketPath;      // the engine's; empty: the user's data folder's
        QString applicationPath; // started when no engine runs; empty: pelumbra beside the host, else on PATH
        int startWaitMs = 20000; // how long a started application may take to answer
    };

    explicit HostSession(Options options);

    QJsonObject answer(const QJsonObject &message);

    static QJsonObject refusal(const QString &error);

private:
    std::optional<QJsonObject> forward(const QJsonObject &request, QString *error);
    bool startApplication(QString *error) const;

    Options m_options;
};

} // namespace pelumbra::nativehost
