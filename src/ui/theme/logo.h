#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace pelumbra::ui {

inline constexpr const char *kLogoResource = ":/Oriskel-logo.png";

// The application logo, looked up on every call (not cached); none when the resource is
// missing or unreadable, and the views then draw their fallback tile.
std::optional<QImage> oriskelLogo(const QString &resource = QString::fromLatin1(kLogoResource));

} // namespace pelumbra::ui
