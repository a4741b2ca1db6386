#include "cli/commands.h"

namespace pelumbra::cli {

QString helpText()
{
    return QStringLiteral(
        "Usage: pelumbra-cli [options] URL...\n"
        "       pelumbra-cli --list\n"
        "       pelumbra-cli convert LINK\n"
        "\n"
        "Downloads HTTP/HTTPS links over several connections, with the desktop application's\n"
        "list and preferences.\n"
        "\n"
        "  --list          print the list of transfers and exit\n"
        "  convert LINK    convert an ed2k link to an eD2k magnet link and back, or normalise\n"
        "                  a BitTorrent magnet's hashes; the link goes to stdout, the message\n"
        "                  to stderr\n"
        "  -h, --help      show this text\n"
        "  --version       show the version\n");
}

} // namespace pelumbra::cli
