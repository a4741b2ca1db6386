#pragma once

#include "model/downloaditem.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace pelumbra::test {

struct CliResult
{
    int exitCode = -1; // -1 when the process crashed or was killed
    QString out;
    QString err;
};

// pelumbra-cli run as a real process in a home of its own: its own XDG folders, no display,
// no desktop, no session bus, English texts; only what a test registers or writes there can
// answer. ThisProcess runs it in the test process's own temporary home instead, for tests
// that prepare the list with the manager's test bed.
class CliHome
{
public:
    enum class Kind { Fresh,
                      ThisProcess };
    explicit CliHome(Kind kind = Kind::Fresh);

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString dataHome() const { return m_path + QStringLiteral("/.local/share"); }
    QString dataFolder() const { return dataHome() + QStringLiteral("/Pelumbra"); }
    QString listPath() const { return dataFolder() + QStringLiteral("/downloads.json"); }
    QString partials() const { return dataFolder() + QStringLiteral("/partials"); }
    // A folder for finished files, outside the data folder (made by the command when used).
    QString downloads() const { return m_path + QStringLiteral("/out"); }
    const QProcessEnvironment &environment() const { return m_environment; }
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }

    // A preference as the command reads it ("Oriskel.language", ...).
    void setPreference(const QString &key, const QVariant &value) const;

    QList<DownloadItem> list() const;
    void writeList(const QList<DownloadItem> &items) const;
    // Bytes in all part files of the transfers.
    qint64 bytesInPartFiles() const;

    // Starts the command with stdin open, for tests that signal or feed it.
    void start(QProcess &process, const QStringList &arguments) const;
    // Runs it to its end (at most a minute), `input` on its stdin.
    CliResult run(const QStringList &arguments, const QByteArray &input = QByteArray()) const;
    // Waits for a started one to end and collects what it wrote.
    static CliResult finish(QProcess &process, int timeoutMs = 60000);

    static QByteArray readFile(const QString &path);
    static void writeFile(const QString &path, const QByteArray &bytes);

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_path;
    QProcessEnvironment m_environment;
};

// Random but repeatable content for served files.
QByteArray randomBytes(qint64 size, quint32 seed = 11);

} // namespace pelumbra::test
