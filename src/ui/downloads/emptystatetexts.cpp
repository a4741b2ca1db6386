/*
 * Both texts are translated on every read; a language change in the app settings re-emits
 * textsChanged so bound QML reads them again in the new language.
 */
#include "ui/downloads/emptystatetexts.h"

#include "platform/language.h"
#include "ui/app/appsettings.h"

namespace pelumbra::ui {

EmptyStateTexts::EmptyStateTexts(QObject *parent) : QObject(parent)
{
    connect(AppSettings::instance(), &AppSettings::languageChanged, this, &EmptyStateTexts::textsChanged);
}

QString EmptyStateTexts::title() const
{
    return translate("EmptyStateTexts", "No downloads yet");
}

QString EmptyStateTexts::message() const
{
    return translate("EmptyStateTexts", "Add an HTTP/HTTPS file link, or hand magnet, ed2k, and torrent links to an "
                                        "installed P2P client.");
}

} // namespace pelumbra::ui
