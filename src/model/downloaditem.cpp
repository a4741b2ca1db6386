#include "model/downloaditem.h"

namespace pelumbra {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace pelumbra
