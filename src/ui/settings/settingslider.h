#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelumbra {
class DownloadManager;
}

namespace pelumbra::ui {

// A closed range moved in whole steps from `from`.
struct SliderRange
{
    int from;
    int to;
    int step;

    // The step nearest to a position (halfway goes up), inside the range.
    int snapped(double position) const;
    // The next step above (direction > 0) or below (direction < 0) a value, inside the range;
    // a value between two steps moves to the neighbouring one in that direction.
    int stepped(int value, int direction) const;
};

// One slider of the settings window: its title, caption and value text in the interface
// language, the manager's current value (which need not sit on a step) and the writes.
class SettingSlider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The settings view owns its sliders.")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QString valueText READ valueText NOTIFY changed)
    Q_PROPERTY(int value READ value NOTIFY changed)
    Q_PROPERTY(int from READ from CONSTANT)
    Q_PROPERTY(int to READ to CONSTANT)
    Q_PROPERTY(int stepSize READ stepSize CONSTANT)

public:
    enum class Setting { ConnectionsPerFile,
                         MinimumSegmentSize,
                         FilesAtOnce };

    SettingSlider(Setting setting, DownloadManager *manager, QObject *parent = nullptr);

    static SliderRange range(Setting setting);
    // "3 connections" / "3 路", "5 MB", "1 files" / "1 个".
    static QString valueText(Setting setting, int value);

    QString title() const;
    QString caption() const;
    QString valueText() const;
    int value() const;
    int from() const { return range(m_setting).from; }
    int to() const { return range(m_setting).to; }
    int stepSize() const { return range(m_setting).step; }

    // The handle was dragged to `position`: the nearest step is written to the manager.
    Q_INVOKABLE void move(double position);
    // An arrow key: one step up or down from the current value.
    Q_INVOKABLE void step(int direction);

signals:
    void changed();

private:
    void write(int value);

    Setting m_setting;
    QPointer<DownloadManager> m_manager;
};

} // namespace pelumbra::ui
