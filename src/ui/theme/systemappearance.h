#pragma once

#include <QColor>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <optional>

namespace pelumbra::ui {

// Whether the desktop is dark: the freedesktop portal's "color-scheme" (1 = dark) when the
// portal answers, otherwise the lightness of the application palette's window colour.
// The portal is asked asynchronously, and its changes are followed live.
class SystemAppearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    explicit SystemAppearance(QObject *parent = nullptr);

    bool dark() const { return m_dark; }

    // What a portal "color-scheme" value means: 1 prefers dark; 0 (no preference) and 2
    // (prefers light) do not. None when the value is not a number.
    static std::optional<bool> darkFromPortalValue(const QVariant &value);
    // The fallback: a window colour darker than mid-grey.
    static bool darkFromWindowColour(const QColor &window);

signals:
    void darkChanged();

private slots:
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void askPortal();
    void setDark(bool dark);

    bool m_dark = false;
    bool m_portalAnswered = false;
};

} // namespace pelumbra::ui
