#include "manager/downloadmanager.h"
#include "model/transfererror.h"
#include "support/managerwithfakes.h"
#include "support/printers.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace pelumbra {
namespace {

using test::ManagerWithFakes;

QString unsupportedMessage()
{
    return TransferError::unsupportedURL().errorDescription();
}

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class LinkAdding : public ManagerWithFakes
{
};

TEST_F(LinkAdding, DirectLinksBecomeOneQueuedRecordNamedAfterTheirPath)
{
    struct Case
    {
        const char *question;
        QString text;
        QString fileName;
    };
    const QString base = QString::fromLatin1(kClosedPort);
    const Case kCases[] = {
        {"blanks and a line break around the link are trimmed", QStringLiteral("  ") + base + QStringLiteral("/dir/file.iso  \n"),
         QStringLiteral("file.iso")},
        {"a scheme in capitals is accepted", QStringLiteral("HTTP://127.0.0.1:1/Report.PDF"), QStringLiteral("Report.PDF")},
        {"https is accepted", QStringLiteral("https://127.0.0.1:1/x.bin"), QStringLiteral("x.bin")},
        {"no path gives download", base, QStringLiteral("download")},
        {"a path of only / gives download", base + QStringLiteral("/"), QStringLiteral("download")},
        {"the name is percent-decoded, the query dropped", base + QStringLiteral("/a%20b.zip?token=1&x=%2F#frag"),
         QStringLiteral("a b.zip")},
        {"a folder path is named after its last folder", base + QStringLiteral("/pub/isos/"), QStringLiteral("isos")},
        {"a colon in the name becomes a dash", base + QStringLiteral("/a%3Ab.txt"), QStringLiteral("a-b.txt")},
        {"an encoded slash cannot reach another folder", base + QStringLiteral("/..%2F..%2Fetc%2Fpasswd"),
         QStringLiteral("passwd")},
        {"non-ASCII names are decoded", base + QStringLiteral("/%E6%96%87%E4%BB%B6.zip"), QStringLiteral("文件.zip")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        TearDown();
        SetUp();
        manager->add(c.text);
        ASSERT_EQ(manager->items().size(), 1);
        const DownloadItem &item = manager->items().first();
        EXPECT_EQ(item.fileName, c.fileName);
        EXPECT_EQ(item.destinationFolder, downloads());
        EXPECT_EQ(item.connectionCount, manager->connectionsPerFile());
        EXPECT_FALSE(item.id.isNull());
        EXPECT_FALSE(item.sourceURL.contains(QLatin1Char(' ')));
        EXPECT_TRUE(messages->lastError().isEmpty());
        EXPECT_TRUE(messages->lastInfo().isEmpty());
    }
}

TEST_F(LinkAdding, NewRecordIsQueuedAtTheTopAndWrittenToTheList)
{
    manager->add(QString::fromLatin1(kClosedPort) + QStringLiteral("/first.zip"));
    manager->add(QString::fromLatin1(kClosedPort) + QStringLiteral("/second.zip"));
    ASSERT_EQ(fileNames(), (QStringList{QStringLiteral("second.zip"), QStringLiteral("first.zip")}));
    EXPECT_EQ(manager->items().first().sourceURL, QString::fromLatin1(kClosedPort) + QStringLiteral("/second.zip"));

    QFile list(manager->recordsURL());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray written = list.readAll();
    for (const DownloadItem &item : manager->items())
        EXPECT_TRUE(written.contains(uuidText(item.id).toUtf8())) << item.fileName.toStdString();
}

TEST_F(LinkAdding, TextThatIsNoDownloadableLinkIsRefused)
{
    struct Case
    {
        const char *question;
        QString text;
    };
    const Case kCases[] = {
        {"ftp is not downloaded", QStringLiteral("ftp://127.0.0.1:1/a.zip")},
        {"a host and path without scheme", QStringLiteral("127.0.0.1:1/a.zip")},
        {"a host name and path without scheme", QStringLiteral("example.com/a.zip")},
        {"http without host", QStringLiteral("http:///a.zip")},
        {"http with nothing after it", QStringLiteral("http://")},
        {"an empty text", QString()},
        {"blanks only", QStringLiteral(" \t\n ")},
        {"plain words", QStringLiteral("download this please")},
        {"an absolute path to a file that is no torrent", QStringLiteral("/etc/hostname")},
        {"an absolute path to a missing torrent", QStringLiteral("/nowhere/missing.torrent")},
        {"a file link that is no torrent", QStringLiteral("file:///etc/hostname")},
        {"another scheme", QStringLiteral("mailto:someone@example.com")},
        {"a broken host", QStringLiteral("http://|bad|/a.zip")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        workspace->openSucceeds = true;
        manager->add(QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"));
        ASSERT_FALSE(messages->lastInfo().isEmpty());

        manager->add(c.text);
        EXPECT_EQ(messages->lastError(), unsupportedMessage());
        EXPECT_TRUE(messages->lastInfo().isEmpty());
        EXPECT_TRUE(manager->items().isEmpty());
    }
}

TEST_F(LinkAdding, RefusalIsWorded)
{
    manager->add(QStringLiteral("ftp://127.0.0.1:1/a.zip"));
    EXPECT_EQ(messages->lastError(),
              QStringLiteral("Supported: HTTP/HTTPS links, magnet links, ed2k links, and .torrent files."));
}

TEST_F(LinkAdding, TwoLinksInOneTextAreNeverSplit)
{
    const QString base = QString::fromLatin1(kClosedPort);
    manager->add(base + QStringLiteral("/a.zip ") + base + QStringLiteral("/b.zip"));
    EXPECT_LE(manager->items().size(), 1);
    manager->add(base + QStringLiteral("/a.zip\n") + base + QStringLiteral("/b.zip"));
    EXPECT_LE(manager->items().size(), 2);
}

TEST_F(LinkAdding, PeerToPeerTextsNeverCreateARecord)
{
    const QString torrent = downloads() + QStringLiteral("/linux.torrent");
    touch(QStringLiteral("linux.torrent"));
    const QString kTexts[] = {
        QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"),
        QStringLiteral("ed2k://|file|a b.iso|1024|0123456789ABCDEF0123456789ABCDEF|/"),
        QStringLiteral("bt://0123456789abcdef"),
        torrent,
        QUrl::fromLocalFile(torrent).toString(),
    };
    for (const QString &text : kTexts) {
        SCOPED_TRACE(text.toStdString());
        manager->add(text);
        EXPECT_TRUE(manager->items().isEmpty());
        EXPECT_TRUE(messages->lastError().isEmpty());
    }
    EXPECT_EQ(workspace->opened.size(), std::size(kTexts));
}

TEST_F(LinkAdding, SameLinkTwiceGivesTwoRecordsWithNumberedNames)
{
    const QString link = QString::fromLatin1(kClosedPort) + QStringLiteral("/a.zip");
    manager->add(link);
    manager->add(link);
    touch(QStringLiteral("a (3).zip")); // on disk only, not in the list
    manager->add(link);
    EXPECT_EQ(fileNames(), (QStringList{QStringLiteral("a (4).zip"), QStringLiteral("a (2).zip"), QStringLiteral("a.zip")}));
    EXPECT_NE(manager->items().at(0).id, manager->items().at(1).id);
}

TEST_F(LinkAdding, FileOnDiskTakesTheNextNumber)
{
    const QString link = QString::fromLatin1(kClosedPort) + QStringLiteral("/a.zip");
    manager->add(link);
    touch(QStringLiteral("a (2).zip"));
    manager->add(link);
    EXPECT_EQ(manager->items().first().fileName, QStringLiteral("a (3).zip"));
}

TEST_F(LinkAdding, UniqueNameAnswers)
{
    const QString base = QString::fromLatin1(kClosedPort);
    manager->add(base + QStringLiteral("/A.ZIP"));
    manager->add(base + QStringLiteral("/archive.tar.gz"));
    manager->add(base + QStringLiteral("/README"));
    manager->add(base + QStringLiteral("/.bashrc"));
    manager->add(base + QStringLiteral("/notes."));
    touch(QStringLiteral("on-disk.txt"));
    const QUuid holderOfAZip = manager->items().last().id;

    struct Case
    {
        const char *question;
        QString name;
        std::optional<QUuid> excluding;
        QString expected;
    };
    const Case kCases[] = {
        {"a list entry A.ZIP takes a.zip", QStringLiteral("a.zip"), std::nullopt, QStringLiteral("a (2).zip")},
        {"the excluded record does not take its own name", QStringLiteral("a.zip"), holderOfAZip, QStringLiteral("a.zip")},
        {"the counter goes before the last extension", QStringLiteral("archive.tar.gz"), std::nullopt,
         QStringLiteral("archive.tar (2).gz")},
        {"a name without extension", QStringLiteral("README"), std::nullopt, QStringLiteral("README (2)")},
        {"a leading dot is no extension", QStringLiteral(".bashrc"), std::nullopt, QStringLiteral(".bashrc (2)")},
        {"a trailing dot is no extension", QStringLiteral("notes."), std::nullopt, QStringLiteral("notes. (2)")},
        {"a file on disk is taken as spelled", QStringLiteral("on-disk.txt"), std::nullopt, QStringLiteral("on-disk (2).txt")},
        {"a free name is kept", QStringLiteral("free.bin"), std::nullopt, QStringLiteral("free.bin")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(manager->uniqueName(c.name, downloads(), c.excluding), c.expected);
    }
}

TEST_F(LinkAdding, ExcludedRecordStillYieldsToAFileOnDisk)
{
    manager->add(QString::fromLatin1(kClosedPort) + QStringLiteral("/a.zip"));
    touch(QStringLiteral("a.zip"));
    EXPECT_EQ(manager->uniqueName(QStringLiteral("a.zip"), downloads(), manager->items().first().id),
              QStringLiteral("a (2).zip"));
}

TEST_F(LinkAdding, DanglingSymbolicLinkIsTaken)
{
    ASSERT_TRUE(QFile::link(downloads() + QStringLiteral("/gone"), downloads() + QStringLiteral("/link.bin")));
    EXPECT_EQ(manager->uniqueName(QStringLiteral("link.bin"), downloads(), std::nullopt), QStringLiteral("link (2).bin"));
}

TEST_F(LinkAdding, CounterNeverPushesANameOverTheLimit)
{
    const QString longName = repeated(QStringLiteral("名"), 82) + QStringLiteral(".tar.gz"); // 246 + 7 bytes
    ASSERT_LE(longName.toUtf8().size(), 255);
    touch(longName);
    const QString unique = manager->uniqueName(longName, downloads(), std::nullopt);
    EXPECT_LE(unique.toUtf8().size(), 255);
    EXPECT_TRUE(unique.endsWith(QStringLiteral(" (2).gz"))) << unique.toStdString();
    EXPECT_TRUE(longName.startsWith(unique.left(unique.size() - 7)));
    touch(unique); // the shortened name is one the file system accepts
    EXPECT_TRUE(QFile::exists(QDir(downloads()).filePath(unique)));
}

TEST(SafeFileName, Answers)
{
    struct Case
    {
        const char *question;
        QString name;
        QString expected;
    };
    const Case kCases[] = {
        {"blanks trimmed, last component kept, colon replaced", QStringLiteral("  a/b:c.zip "), QStringLiteral("b-c.zip")},
        {"parent reference", QStringLiteral(".."), QStringLiteral("download")},
        {"current folder", QStringLiteral("."), QStringLiteral("download")},
        {"blanks only", QStringLiteral("   "), QStringLiteral("download")},
        {"empty", QString(), QStringLiteral("download")},
        {"slashes only", QStringLiteral("///"), QStringLiteral("download")},
        {"trailing slashes dropped", QStringLiteral("dir/sub//"), QStringLiteral("sub")},
        {"a path ending in ..", QStringLiteral("x/.."), QStringLiteral("download")},
        {"NUL characters removed", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b.zip"), QStringLiteral("ab.zip")},
        {"only NUL", QString(QChar(u'\0')), QStringLiteral("download")},
        {"terminal escape from a server name removed", QStringLiteral("a\x1b[2Jb\x9b"
                                                                      "1m.zip"),
         QStringLiteral("a[2Jb1m.zip")},
        {"line breaks and tabs inside removed", QStringLiteral("a\nb\rc\td\x7f.zip"), QStringLiteral("abcd.zip")},
        {"controls hiding a parent reference", QStringLiteral(".\x01."), QStringLiteral("download")},
        {"inner blanks kept", QStringLiteral("my file.txt"), QStringLiteral("my file.txt")},
        {"a 255-byte name is kept", repeated(QStringLiteral("a"), 251) + QStringLiteral(".zip"),
         repeated(QStringLiteral("a"), 251) + QStringLiteral(".zip")},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(DownloadManager::safeFileName(c.name), c.expected);
    }
}

TEST(SafeFileName, OverlongNamesAreShortenedKeepingTheirExtension)
{
    struct Case
    {
        const char *question;
        QString name;
        QString extension; // kept at the end
    };
    const Case kCases[] = {
        {"300 ASCII bytes", repeated(QStringLiteral("a"), 296) + QStringLiteral(".zip"), QStringLiteral(".zip")},
        {"two-byte letters", repeated(QStringLiteral("é"), 150) + QStringLiteral(".mkv"), QStringLiteral(".mkv")},
        {"three-byte letters", repeated(QStringLiteral("文"), 100) + QStringLiteral(".pdf"), QStringLiteral(".pdf")},
        {"four-byte characters", repeated(QStringLiteral("😀"), 80) + QStringLiteral(".txt"), QStringLiteral(".txt")},
        {"combining marks", repeated(QStringLiteral("e\u0301"), 100) + QStringLiteral(".iso"), QStringLiteral(".iso")},
        {"no extension", repeated(QStringLiteral("b"), 300), QString()},
        {"an extension too long to keep", QStringLiteral("a.") + repeated(QStringLiteral("x"), 298), QString()},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.question);
        const QString safe = DownloadManager::safeFileName(c.name);
        EXPECT_LE(safe.toUtf8().size(), 255);
        EXPECT_GE(safe.toUtf8().size(), 240) << "shortened no more than needed";
        EXPECT_TRUE(safe.endsWith(c.extension));
        const QString kept = safe.left(safe.size() - c.extension.size());
        EXPECT_TRUE(c.name.startsWith(kept)) << "the base keeps its beginning";
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, c.name);
        EXPECT_TRUE(finder.isAtBoundary() || kept.isEmpty());
        finder.setPosition(kept.size());
        EXPECT_TRUE(finder.isAtBoundary()) << "cut between characters";
    }
}

} // namespace
} // namespace pelumbra
