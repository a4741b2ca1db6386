#pragma once

class QTranslator;

namespace pelumbra {

// The Chinese catalogue that translate() reads; the windows install this same translator into
// the application for QML's qsTr while the interface is Chinese.
QTranslator &interfaceTranslator();

} // namespace pelumbra
