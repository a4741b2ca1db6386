// How much main-thread time one downloaded megabyte costs: a file from a loopback server
// through the DownloadManager, with a main window's view models (MainViewState, its list and
// filter models) attached and read the way bindings read them after every change. The main
// thread's CPU time (CLOCK_THREAD_CPUTIME_ID) from the add to the completion is divided by the
// megabytes. The server runs on threads of its own and drips the body, so the download takes
// a few seconds like a real one instead of a burst.
//
// Usage: bench_guithread [MEGABYTES] [CONNECTIONS]   (defaults: 200, 8)
#include "manager/downloadmanager.h"
#include "platform/preferences.h"
#include "support/scriptedserver.h"
#include "support/testenvironment.h"
#include "ui/downloads/mainviewstate.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <ctime>

namespace {

double threadCpuMilliseconds()
{
    timespec cpuTime{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuTime);
    return double(cpuTime.tv_sec) * 1000.0 + double(cpuTime.tv_nsec) / 1e6;
}

// Reads what a window's bindings read after a change: the derived texts of the view and the
// changed rows' roles.
struct BindingReader
{
    pelumbra::ui::MainViewState *view;
    qint64 viewChanges = 0;
    qint64 rowChanges = 0;

    void readView()
    {
        ++viewChanges;
        (void)view->speedText();
        (void)view->itemCountText();
        (void)view->pageSubtitle();
        (void)view->hasVisibleItems();
        (void)view->alertPresented();
    }
    void readRows(QAbstractItemModel *model, const QModelIndex &from, const QModelIndex &to)
    {
        ++rowChanges;
        const QHash<int, QByteArray> roles = model->roleNames();
        for (int row = from.row(); row <= to.row(); ++row) {
            for (auto role = roles.cbegin(); role != roles.cend(); ++role)
                (void)model->data(model->index(row, 0), role.key());
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    pelumbra::test::useTemporaryHome();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qint64 megabytes = arguments.size() > 1 ? arguments.at(1).toLongLong() : 200;
    const int connections = arguments.size() > 2 ? arguments.at(2).toInt() : 8;

    QByteArray content(megabytes * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(17);
    generator.fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);

    pelumbra::test::ScriptedServer server;
    server.serve("/file.bin", {content, true, "\"bench\"", {}, {}});
    // About 6 MB/s per connection: 64 KiB pieces every 10 ms.
    server.setHook([&server](const pelumbra::test::ReceivedRequest &request) {
        pelumbra::test::ScriptedReply reply = server.fileReply(request);
        reply.dripBytes = 64 * 1024;
        reply.dripDelayMs = 10;
        return std::optional(reply);
    });

    pelumbra::DownloadManager manager;
    manager.setConnectionCount(connections);
    manager.setMaxConcurrentFiles(1);

    pelumbra::ui::MainViewState view;
    view.setManager(&manager);
    BindingReader reader{&view};
    QObject::connect(&view, &pelumbra::ui::MainViewState::viewChanged, [&reader] { reader.readView(); });
    auto *model = qobject_cast<QAbstractItemModel *>(view.visibleModel());
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&reader, model](const QModelIndex &from, const QModelIndex &to) { reader.readRows(model, from, to); });
    qint64 updates = 0;
    QObject::connect(&manager, &pelumbra::DownloadManager::itemUpdated, [&updates] { ++updates; });

    QElapsedTimer wall;
    double cpuStart = 0;
    bool finished = false;
    QObject::connect(&manager, &pelumbra::DownloadManager::itemsChanged, &app, [&] {
        if (finished || manager.items().isEmpty())
            return;
        const pelumbra::TransferStatus status = manager.items().first().status;
        if (status == pelumbra::TransferStatus::Completed || status == pelumbra::TransferStatus::Failed) {
            finished = true;
            QTimer::singleShot(0, &app, [&app] { app.exit(0); });
        }
    });
    QTimer::singleShot(0, &app, [&] {
        wall.start();
        cpuStart = threadCpuMilliseconds();
        manager.add(server.url("/file.bin").toString());
    });
    QTimer::singleShot(10 * 60 * 1000, &app, [&app] { app.exit(1); });
    const int result = app.exec();
    const double cpu = threadCpuMilliseconds() - cpuStart;
    const double seconds = double(wall.elapsed()) / 1000.0;

    QTextStream out(stdout);
    const bool completed = !manager.items().isEmpty() && manager.items().first().status == pelumbra::TransferStatus::Completed;
    out << "file " << megabytes << " MiB, " << connections << " connections: " << (completed ? "completed" : "FAILED")
        << '\n'
        << "wall " << QString::number(seconds, 'f', 2) << " s, main-thread CPU " << QString::number(cpu, 'f', 1)
        << " ms, " << QString::number(cpu * 1000.0 / double(megabytes), 'f', 1) << " us per MiB\n"
        << "manager row updates " << updates << ", view changes " << reader.viewChanges << ", row repaints "
        << reader.rowChanges << '\n';
    return completed ? result : 1;
}
