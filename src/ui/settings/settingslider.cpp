/*
 * SliderRange does the step arithmetic, and SettingSlider ties one of three manager settings to a
 * QML slider. Reads of value go straight to the manager, while move and step compute a target
 * through range() and pass it to write. write skips an unchanged value and does nothing without a
 * manager. The constructor connects changed to language switches and to the one manager signal
 * that matches the setting; m_manager is assigned only there. Because m_manager is a QPointer, the
 * slider falls back to its no-manager behaviour once the manager is destroyed.
 */
#include "ui/settings/settingslider.h"

#include "manager/downloadmanager.h"
#include "manager/settingbounds.h"
#include "platform/language.h"
#include "ui/app/appsettings.h"

#include <algorithm>
#include <cmath>

namespace pelumbra::ui {

int SliderRange::snapped(double position) const
{
    // NaN would pass through clamp and floor unchanged, so it maps to the lowest value.
    if (std::isnan(position))
        return from;
    const double clamped = std::clamp(position, double(from), double(to));
    // Rounds to the nearest step, with halves going up. For {1, 4, 1} and position 2.5: (1.5 +
    // 0.5) floors to 2, giving 3.
    const int steps = int(std::floor((clamped - from) / step + 0.5));
    // This clamp matters when the span is not a multiple of the step. For {1, 4, 2} and position
    // 4: steps is 2, which gives 5, clamped to 4.
    return std::clamp(from + steps * step, from, to);
}

int SliderRange::stepped(int value, int direction) const
{
    const int clamped = std::clamp(value, from, to);
    // Integer division floors here, because clamped - from is never negative.
    const int below = from + ((clamped - from) / step) * step; // the step at or below the value
    // With from 1 and step 2, the value 4 has below 3. It goes up to 5 and down to 3, while the
    // value 5 goes down to 3.
    if (direction > 0)
        return std::min(below + step, to);
    if (direction < 0)
        return std::max(below == clamped ? below - step : below, from);
    // A direction of 0 only clamps the value into the range.
    return clamped;
}

SettingSlider::SettingSlider(Setting setting, DownloadManager *manager, QObject *parent)
    : QObject(parent), m_setting(setting), m_manager(manager)
{
    // All texts are translated on read, so a language switch only needs to trigger the rereads.
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &SettingSlider::changed);
    // Without a manager only language changes notify, and value() reports the range's start.
    if (!m_manager)
        return;
    // Only the manager signal for this slider's own setting is connected.
    switch (m_setting) {
    case Setting::ConnectionsPerFile:
        connect(m_manager, &DownloadManager::connectionsPerFileChanged, this, &SettingSlider::changed);
        break;
    case Setting::MinimumSegmentSize:
        connect(m_manager, &DownloadManager::minimumSegmentSizeMBChanged, this, &SettingSlider::changed);
        break;
    case Setting::FilesAtOnce:
        connect(m_manager, &DownloadManager::maxConcurrentFilesChanged, this, &SettingSlider::changed);
        break;
    }
}

SliderRange SettingSlider::range(Setting setting)
{
    switch (setting) {
    case Setting::ConnectionsPerFile:
        // The bounds for connections come from settingbounds, and the slider moves by 2.
        return {settingbounds::minConnections, settingbounds::maxConnections, 2};
    case Setting::MinimumSegmentSize:
        return {1, 10, 1};
    case Setting::FilesAtOnce:
        return {1, 4, 1};
    }
    // Reached only for a value outside the enum: a one-point range.
    return {1, 1, 1};
}

QString SettingSlider::valueText(Setting setting, int value)
{
    switch (setting) {
    case Setting::ConnectionsPerFile:
        return translate("OriskelSettingsView", "%1 connections").arg(value);
    case Setting::MinimumSegmentSize:
        // The unit is not translated.
        return QStringLiteral("%1 MB").arg(value);
    case Setting::FilesAtOnce:
        // No singular form: one file reads "1 files".
        return translate("OriskelSettingsView", "%1 files").arg(value);
    }
    return QString::number(value);
}

QString SettingSlider::title() const
{
    switch (m_setting) {
    case Setting::ConnectionsPerFile:
        return translate("OriskelSettingsView", "Connections per file");
    case Setting::MinimumSegmentSize:
        return translate("OriskelSettingsView", "Minimum size for segmented downloads");
    case Setting::FilesAtOnce:
        return translate("OriskelSettingsView", "Files downloading at once");
    }
    return {};
}

QString SettingSlider::caption() const
{
    switch (m_setting) {
    case Setting::ConnectionsPerFile:
        return translate("OriskelSettingsView", "Used when the server supports ranges; otherwise Pelumbra downloads "
                                                "over one connection. Many servers limit the connections of one "
                                                "client: Pelumbra learns each server's limit and keeps to it.");
    case Setting::MinimumSegmentSize:
        return translate("OriskelSettingsView", "A higher threshold avoids extra connections for small files. "
                                                "Applies to new downloads.");
    case Setting::FilesAtOnce:
        // This slider has no caption.
        return {};
    }
    return {};
}

QString SettingSlider::valueText() const
{
    return valueText(m_setting, value());
}

int SettingSlider::value() const
{
    // With no manager the value is the range's lower bound, for example 1 for FilesAtOnce.
    if (!m_manager)
        return range(m_setting).from;
    switch (m_setting) {
    case Setting::ConnectionsPerFile:
        // The manager's value is returned unsnapped and may lie between steps or outside the
        // range; stepped() clamps it first.
        return m_manager->connectionsPerFile();
    case Setting::MinimumSegmentSize:
        return m_manager->minimumSegmentSizeMB();
    case Setting::FilesAtOnce:
        return m_manager->maxConcurrentFiles();
    }
    return 0;
}

void SettingSlider::move(double position)
{
    write(range(m_setting).snapped(position));
}

void SettingSlider::step(int direction)
{
    write(range(m_setting).stepped(value(), direction));
}

void SettingSlider::write(int value)
{
    // Skips the manager's setter when there is no manager or the target equals the current value.
    // The changed signal then comes from the manager signal connected in the constructor.
    if (!m_manager || value == this->value())
        return;
    switch (m_setting) {
    case Setting::ConnectionsPerFile:
        m_manager->setConnectionCount(value);
        break;
    case Setting::MinimumSegmentSize:
        m_manager->setMinimumSegmentSizeMB(value);
        break;
    case Setting::FilesAtOnce:
        m_manager->setMaxConcurrentFiles(value);
        break;
    }
}

} // namespace pelumbra::ui
