/*
 * Loads the image at the given resource path, or gives none when it cannot be read.
 */
#include "ui/theme/logo.h"

namespace pelumbra::ui {

std::optional<QImage> oriskelLogo(const QString &resource)
{
    QImage image;
    if (!image.load(resource) || image.isNull())
        return std::nullopt;
    return image;
}

} // namespace pelumbra::ui
