/*
 * Gives each CLI test a home for the command-line program and runs the program there as a child
 * process. A Fresh home builds a temporary folder with its own XDG layout and an environment
 * cleared of display, desktop, certificate and proxy settings. ThisProcess reuses the test's
 * temporary home and environment. Helpers read and write the list and preference files the program
 * uses, start or run it with that environment, and collect its exit code and output.
 */
#include "clirunner.h"

#include "model/listcodec.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <gtest/gtest.h>

namespace pelumbra::test {

CliHome::CliHome(Kind kind)
{
    m_environment = QProcessEnvironment::systemEnvironment();
    if (kind == Kind::ThisProcess) {
        m_path = temporaryHome();
        return;
    }
    m_home = std::make_unique<QTemporaryDir>(temporaryHome() + QStringLiteral("/cli-home-XXXXXX"));
    // If creation fails, the path stays empty, and isValid reports that.
    if (!m_home->isValid())
        return;
    m_path = m_home->path();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "XDG_RUNTIME_DIR", "CURL_CA_BUNDLE", "SSL_CERT_FILE",
                             "SSL_CERT_DIR", "http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        m_environment.remove(QString::fromLatin1(name));
    // Creates the folder and points the variable at its cleaned path, so HOME becomes the home
    // itself rather than a path ending in "/.".
    const auto folder = [this](const char *name, const QString &sub) {
        const QString path = m_path + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        m_environment.insert(QString::fromLatin1(name), QDir::cleanPath(path));
    };
    folder("HOME", QStringLiteral("."));
    folder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    folder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    folder("XDG_CACHE_HOME", QStringLiteral(".cache"));
    folder("XDG_STATE_HOME", QStringLiteral(".local/state"));
    // The system data and config folders are single fresh folders inside the home, so the host's
    // folders are not searched.
    folder("XDG_DATA_DIRS", QStringLiteral("system/share"));
    folder("XDG_CONFIG_DIRS", QStringLiteral("system/etc"));
    // The socket for other Pelumbra programs goes to a private runtime folder of this home.
    folder("XDG_RUNTIME_DIR", QStringLiteral("run"));
    QFile::setPermissions(m_path + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The address names a socket path that nothing here creates, so connecting to a session bus
    // fails.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         QStringLiteral("unix:path=") + m_path + QStringLiteral("/no-session-bus"));
    m_environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    m_environment.remove(QStringLiteral("TERM"));
}

void CliHome::setPreference(const QString &key, const QVariant &value) const
{
    // Reads the config folder from the environment the program will get, falling back to the
    // home's .config. sync writes the file to disk before the next run.
    const QString config = m_environment.value(QStringLiteral("XDG_CONFIG_HOME"), m_path + QStringLiteral("/.config"));
    QSettings settings(config + QStringLiteral("/Pelumbra/Pelumbra.conf"), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

QList<DownloadItem> CliHome::list() const
{
    return ListCodec::decode(readFile(listPath())).value_or(QList<DownloadItem>());
}

void CliHome::writeList(const QList<DownloadItem> &items) const
{
    writeFile(listPath(), ListCodec::encode(items).value());
}

qint64 CliHome::bytesInPartFiles() const
{
    qint64 total = 0;
    const QDir folder(partials());
    // Only part files one folder below partials count, with one subfolder per transfer.
    for (const QString &transfer : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo &part : QDir(folder.filePath(transfer)).entryInfoList({QStringLiteral("part-*.tmp")}))
            total += part.size();
    return total;
}

void CliHome::start(QProcess &process, const QStringList &arguments) const
{
    process.setProcessEnvironment(m_environment);
    process.setWorkingDirectory(m_path);
    process.start(QStringLiteral(PELUMBRA_CLI_PATH), arguments);
    // EXPECT is used rather than ASSERT, so the caller still goes on to collect the result.
    EXPECT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
}

CliResult CliHome::run(const QStringList &arguments, const QByteArray &input) const
{
    QProcess process;
    start(process, arguments);
    if (!input.isEmpty())
        process.write(input);
    // Closing stdin lets a program that reads it see the end, even when no input was written.
    process.closeWriteChannel();
    return finish(process);
}

CliResult CliHome::finish(QProcess &process, int timeoutMs)
{
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // After a kill the exit status is a crash, so the result's code below is -1.
        process.waitForFinished();
        ADD_FAILURE() << "pelumbra-cli did not finish";
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray CliHome::readFile(const QString &path)
{
    QFile file(path);
    // A marker instead of empty bytes tells a missing file apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void CliHome::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // These assertions return from writeFile only; the calling test keeps running with its failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.generate() & 0xff);
    return bytes;
}

} // namespace pelumbra::test
