/*
 * Returns the fixed usage text of pelumbra-cli, which main writes to stdout unchanged for the Help
 * command.
 */
#include "cli/commands.h"

namespace pelumbra::cli {

// The text is one literal that goes through no translation, unlike the messages of the list and
// link commands. It already ends in a newline, so main passes it to write rather than writeLine.
QString helpText()
{
    // The exit-status paragraph repeats the values of ExitStatus (kDone 0 to kDisk 6, then
    // kInterrupted 130), whose header says --help lists them, so a change to one must be made in
    // the other too. The ranges for -c, -j, --min-split-mb and --retries are only stated here;
    // this function checks no option.
    return QStringLiteral(
        "Usage: pelumbra-cli [options] URL...\n"
        "       pelumbra-cli --resume [options]\n"
        "       pelumbra-cli --list [--json]\n"
        "       pelumbra-cli remove ID... | clear   [--delete-files]\n"
        "       pelumbra-cli convert LINK\n"
        "\n"
        "Downloads HTTP/HTTPS links over several connections, with the desktop application's list\n"
        "and preferences; magnet, ed2k and .torrent links go to their client. Links start in the\n"
        "order given; a link whose transfer is unfinished resumes from the bytes on disk.\n"
        "\n"
        "Download:\n"
        "  -d, --output-dir DIR     folder for the finished files\n"
        "  -o, --output NAME        file name (one link only; an existing file is never replaced)\n"
        "  -i, --input-file FILE    links from FILE, one a line (- reads stdin; # comments)\n"
        "  -c, --connections N      connections per file (2 to 16)\n"
        "  -j, --max-files N        files downloaded at once (1 to 4)\n"
        "      --min-split-mb N     smallest size in MB split over connections (1 to 10)\n"
        "      --retries N          new attempts after a connection failed on the way (0 to 20;\n"
        "                           5 unless given)\n"
        "      --resume             resume every paused or failed transfer of the list\n"
        "  Each transfer keeps its own -d, -o, -c and --min-split-mb for later runs.\n"
        "\n"
        "Output:\n"
        "  -q, --quiet              no progress and no completion lines; errors only\n"
        "      --print-path         stdout: the path of each finished file, one a line\n"
        "\n"
        "List:\n"
        "      --list               id, status, size, and file (finished) or link\n"
        "      --json               the list as JSON\n"
        "  remove ID...             drop entries; an id is any unique beginning of it\n"
        "  clear                    drop completed and failed entries\n"
        "      --delete-files       also delete the finished files of dropped entries\n"
        "\n"
        "  convert LINK             ed2k link <-> eD2k magnet, or normalise a BitTorrent magnet\n"
        "  -h, --help               this text     -V, --version   the version\n"
        "\n"
        "Exit status: 0 done, 1 failed, 2 usage error, 3 list in use by another Pelumbra program,\n"
        "4 network error, 5 server refused, 6 disk error, 130 interrupted (Ctrl-C, SIGTERM or\n"
        "SIGHUP pause the transfers: run the same command again to continue).\n"
        "See pelumbra-cli(1) for more.\n");
}

} // namespace pelumbra::cli
