/*
 * Derives the socket path at which the engine owner of a data folder listens, from a runtime
 * folder and a hash of the data folder's path.
 */
#include "ipc/engineaddress.h"

#include "platform/language.h"
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace pelumbra::ipc {

std::optional<QString> engineSocketPathIn(const QString &runtimeFolder, const QString &dataFolder, QString *error)
{
    if (runtimeFolder.isEmpty()) {
        *error = translate("EngineAddress", "There is no private runtime folder for this session's sockets (XDG_RUNTIME_DIR).");
        return std::nullopt;
    }
    // The key is the cleaned absolute path in file-system encoding, so data/ and ./data from the
    // same working folder hash alike.
    const QByteArray key = QFile::encodeName(QDir::cleanPath(QDir(dataFolder).absolutePath()));
    // Sixteen hex digits, the first eight bytes of the SHA-256 digest, keep the name short.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    const QString path = QDir(runtimeFolder).filePath(QStringLiteral("pelumbra-%1.sock").arg(hash));
    // The limit counts encoded bytes, which can exceed the QString's length for non-ASCII names;
    // `error` is written only on failure.
    if (QFile::encodeName(path).size() > kMaxSocketPathBytes) {
        *error = translate("EngineAddress", "The socket path %1 is longer than the %2 bytes a socket path can hold; "
                                            "set XDG_RUNTIME_DIR to a shorter folder.")
                     .arg(path)
                     .arg(kMaxSocketPathBytes);
        return std::nullopt;
    }
    return path;
}

std::optional<QString> engineSocketPath(const QString &dataFolder, QString *error)
{
    // Honours XDG_RUNTIME_DIR; without it Qt makes a folder only this user may enter.
    return engineSocketPathIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), dataFolder, error);
}

std::optional<QString> engineSocketPath(QString *error)
{
    return engineSocketPath(platform::dataFolder(), error);
}

} // namespace pelumbra::ipc
