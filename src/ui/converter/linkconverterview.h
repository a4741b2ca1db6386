#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelumbra::ui {

// The converter panel's state and texts. Each panel starts empty; it uses the conversion rule
// and the clipboard, and never adds a transfer.
class LinkConverterView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString output READ output NOTIFY resultChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY resultChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY resultChanged)

    // Derived states: Convert needs more than blanks; the status shows once there is a
    // message, in aqua after a success (an output) and amber after a failure.
    Q_PROPERTY(bool convertEnabled READ convertEnabled NOTIFY inputChanged)
    Q_PROPERTY(bool statusVisible READ statusVisible NOTIFY resultChanged)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY resultChanged)
    Q_PROPERTY(bool resultVisible READ resultVisible NOTIFY resultChanged)

    Q_PROPERTY(QString heading READ heading NOTIFY textsChanged)
    Q_PROPERTY(QString convertTitle READ convertTitle NOTIFY textsChanged)
    Q_PROPERTY(QString clearTitle READ clearTitle NOTIFY textsChanged)
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY textsChanged)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY textsChanged)
    Q_PROPERTY(QString copySymbol READ copySymbol NOTIFY textsChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY textsChanged)
    Q_PROPERTY(QString infoDetail READ infoDetail NOTIFY textsChanged)
    // The editor's and the result's font: the monospaced system font at 12.
    Q_PROPERTY(QFont monospaceFont READ monospaceFont CONSTANT)

public:
    explicit LinkConverterView(QObject *parent = nullptr);

    QString input() const { return m_input; }
    void setInput(const QString &input);
    QString output() const { return m_output; }
    QString statusMessage() const { return m_statusMessage; }
    bool copied() const { return m_copied; }

    bool convertEnabled() const;
    bool statusVisible() const { return !m_statusMessage.isEmpty(); }
    bool succeeded() const { return !m_output.isEmpty(); }
    bool resultVisible() const { return !m_output.isEmpty(); }

    QString heading() const;
    QString convertTitle() const;
    QString clearTitle() const;
    QString resultTitle() const;
    QString copyTitle() const;
    QString copySymbol() const;
    QString infoText() const;
    QString infoDetail() const;
    QFont monospaceFont() const;

    // Runs the rule on the input; the message keeps the language it was composed in.
    Q_INVOKABLE void convertLink();
    // Empties the input, the result and the message.
    Q_INVOKABLE void clear();
    // Puts exactly the output on the clipboard, replacing what it held.
    Q_INVOKABLE void copy();

signals:
    void inputChanged();
    void resultChanged();
    void textsChanged();

private:
    void setResult(const QString &output, const QString &message, bool copied);

    QString m_input;
    QString m_output;
    QString m_statusMessage;
    bool m_copied = false;
};

} // namespace pelumbra::ui
