#pragma once

#include <QString>

namespace pelumbra::platform {

// The program's own folder: $XDG_DATA_HOME/Pelumbra (normally ~/.local/share/Pelumbra).
QString dataFolder();

// Where finished files go unless the user chose another folder:
// the XDG download directory, else the home folder.
QString defaultDownloadFolder();

QString homeFolder();

} // namespace pelumbra::platform
