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
        "Downloading: each URL is added to the list (a link whose transfer is unfinished resumes\n"
        "it from the bytes on disk instead) and the queue runs until nothing waits or runs.\n"
        "Exit status 0 when every transfer completed, 1 when one failed (its message goes to\n"
        "stderr), 130 after Ctrl-C, which pauses the transfers: run the same command again to\n"
        "continue.\n"
        "\n"
        "  -c, --connections N    connections per file (2 to 16)\n"
        "  -d, --output-dir DIR   folder for the finished files\n"
        "  -j, --max-files N      files downloaded at once (1 to 4)\n"
        "  --min-split-mb N       smallest size, in MB, split over several connections (1 to 10)\n"
        "  --resume               resume every paused or failed transfer of the list\n"
        "                         The options hold for this run only; they are not stored.\n"
        "\n"
        "  --list          print the list of transfers and exit: short id, status, received /\n"
        "                  total bytes (? when unknown), file name; starts nothing\n"
        "  convert LINK    convert an ed2k link to an eD2k magnet link and back, or normalise\n"
        "                  a BitTorrent magnet's hashes; the link goes to stdout, the message\n"
        "                  to stderr\n"
        "  -h, --help      show this text\n"
        "  --version       show the version\n"
        "\n"
        "While another Pelumbra program runs (the desktop application or another\n"
        "pelumbra-cli), the links go to it and this command follows their progress; Ctrl-C\n"
        "then stops following only, and the transfers go on in that program. --list shows\n"
        "its live list. Exit status 3 when that program cannot be reached.\n");
}

} // namespace pelumbra::cli
