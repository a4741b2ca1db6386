#include "engine/transferrate.h"

#include "platform/language.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace pelumbra {

std::variant<qint64, QString> parseTransferRate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d+(?:\.\d+)?)([kKmMgG]?)$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return translate("TransferRate",
                         "“%1” is not a speed: write a number of bytes per second, optionally followed by K, M or G "
                         "(for example 512K or 2M).")
            .arg(text);
    const double number = match.captured(1).toDouble();
    const QString suffix = match.captured(2).toLower();
    const double factor = suffix == u"k" ? 1024.0
        : suffix == u"m"                 ? 1024.0 * 1024
        : suffix == u"g"                 ? 1024.0 * 1024 * 1024
                                         : 1.0;
    const double bytes = std::round(number * factor);
    // Far beyond any link; also keeps the conversion below defined.
    if (bytes > double(std::numeric_limits<qint64>::max() / 2))
        return translate("TransferRate", "“%1” is too large for a speed limit.").arg(text);
    // "0.0001K" rounds to nothing, which would read as "no limit": the smallest limit is 1 B/s.
    if (bytes < 1 && number > 0)
        return qint64(1);
    return qint64(bytes);
}

} // namespace pelumbra
