// `pelumbra-cli convert LINK`: the link converter for scripts. Touches neither the list of
// transfers nor its lock: a conversion reads nothing but the interface language.
#include "cli/commands.h"

#include "converter/linkconverter.h"

#include <QTextStream>

namespace pelumbra::cli {

int runConvert(const QStringList &arguments)
{
    QTextStream err(stderr);
    if (arguments.size() != 1) {
        err << "Usage: pelumbra-cli convert LINK\n"
               "Quote a link that holds blanks or \"|\" so that it reaches the program as one argument.\n";
        return 2;
    }
    const converter::ConversionResult result = converter::convertLink(arguments.first());
    if (result.succeeded())
        QTextStream(stdout) << result.output << '\n';
    err << result.statusMessage << '\n';
    return result.succeeded() ? 0 : 1;
}

} // namespace pelumbra::cli
