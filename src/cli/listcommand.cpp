// pelumbra-cli --list: the list as the application sees it after its start-up (statuses
// repaired, bytes recounted from the part files), one line per transfer:
//     6F1C2A3B  Paused           1200 / 5000  movie.mkv
#include "cli/commands.h"

#include "manager/downloadmanager.h"
#include "platform/language.h"

#include <QTextStream>

#include <algorithm>

namespace pelumbra::cli {

namespace {

// Columns a text takes in a terminal: East Asian characters take two.
int displayWidth(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 && c.unicode() <= 0xFFEF ? 2 : 1;
    return width;
}

QString padded(const QString& text, int width)
{
    return text + QString(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
}

QString bytesColumn(const DownloadItem& item)
{
    const QString total = item.totalBytes ? QString::number(*item.totalBytes) : QStringLiteral("?");
    return QStringLiteral("%1 / %2").arg(item.receivedBytes).arg(total);
}

} // namespace

int runList(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        QTextStream(stderr) << translate("ListCommand", "--list takes no arguments.") << '\n';
        return 2;
    }

    // The same start-up as the application, but a look only: nothing is started, so the
    // list file is left exactly as it was.
    DownloadManager::Services services;
    services.startQueuedTransfers = false;
    const DownloadManager manager(services);
    return printList(manager.items());
}

int printList(const QList<DownloadItem>& items)
{
    QTextStream out(stdout);
    if (items.isEmpty()) {
        out << translate("ListCommand", "No transfers.") << '\n';
        return 0;
    }
    int labelWidth = 0;
    int bytesWidth = 0;
    for (const DownloadItem& item : items) {
        labelWidth = std::max(labelWidth, displayWidth(label(item.status)));
        bytesWidth = std::max(bytesWidth, int(bytesColumn(item).size()));
    }
    for (const DownloadItem& item : items) {
        out << uuidText(item.id).left(8) << "  " << padded(label(item.status), labelWidth) << "  "
            << bytesColumn(item).rightJustified(bytesWidth) << "  " << item.fileName << '\n';
    }
    return 0;
}

} // namespace pelumbra::cli
