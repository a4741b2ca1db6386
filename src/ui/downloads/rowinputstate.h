#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <variant>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::ui {

// The one-line question a row's menu asks: a transfer's own speed limit ("Limit Speed…") or a
// new link for a paused or failed one ("Change Link…"). Its texts while one is open, the text
// it starts with, and why an answer is refused; an accepted answer goes to the manager.
class RowInputState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the window's view state")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString acceptTitle READ acceptTitle NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)

public:
    enum class Kind { None,
                      SpeedLimit,
                      Link };

    explicit RowInputState(QObject *parent = nullptr) : QObject(parent) {}
    void setManager(DownloadManager *manager) { m_manager = manager; }

    // Opens the question of `command` ("limitSpeed", "changeLink") for a transfer; false for
    // another command.
    bool open(const QString &command, const QUuid &id);

    bool shown() const { return m_kind != Kind::None; }
    QString title() const;
    QString message() const;
    QString text() const { return m_text; }
    QString problem() const { return m_problem; }
    QString acceptTitle() const;
    QString cancelTitle() const;

    // The answer: true when it was taken (the question closes), else `problem` says why.
    Q_INVOKABLE bool submit(const QString &answer);
    Q_INVOKABLE void dismiss();

    // A rate as the field shows it: "512K", "2M", "1G" (binary, as typed), or bytes; empty for none.
    static QString rateText(qint64 bytesPerSecond);
    // A rate field's text read back: bytes per second (0 for an empty field: no limit), or why
    // the text is no rate.
    static std::variant<qint64, QString> rateFromField(const QString &text);

signals:
    void changed();

private:
    QPointer<DownloadManager> m_manager;
    Kind m_kind = Kind::None;
    QUuid m_id;
    QString m_text;
    QString m_problem;
};

} // namespace pelumbra::ui
