// The file work of the merge, and the merge inside whole runs.
#include "manager/partjoiner.h"
#include "transferbed.h"

#include "model/transfererror.h"
#include "support/printers.h"

namespace pelumbra::test {
namespace {

using partjoiner::IncompleteFile;
using partjoiner::Joined;
using partjoiner::JoinFailure;
using partjoiner::Placement;

// Fixture for the part-joining functions called directly, with no manager. Each test gets its own
// temporary folder, and the helpers build requests whose paths all lie inside it. part-0.tmp is
// always the joined file and part-1.tmp the next part.
class PartJoinerTest : public ::testing::Test
{
protected:
    // Turns a name relative to the test folder into an absolute path. Every file a test writes or
    // checks goes through it, so nothing lands outside the folder.
    QString path(const QString &name) const { return QDir(m_folder.path()).filePath(name); }
    // Creates or truncates the file. ASSERT_TRUE returns only from this void helper, so a failed
    // open marks the test failed but the calling test body keeps running.
    void write(const QString &name, const QByteArray &bytes) const
    {
        // Parent folders are made first, because names such as "parts/part-0.tmp" or
        // "out/taken.bin" point into folders that do not exist yet.
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened reads as "<missing>" rather than as empty bytes. A deleted
        // file then never matches an expected value by accident.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // joinedLength is the valid length recorded for part-0.tmp and partLength the length of the
    // span that part-1.tmp belongs to. An empty partLength is used by the missing-part test.
    // Leftover names are made absolute like every other path.
    partjoiner::AppendRequest append(qint64 joinedLength, std::optional<qint64> partLength,
                                     const QStringList &leftovers = {}) const
    {
        partjoiner::AppendRequest r;
        r.joinedPath = path(QStringLiteral("parts/part-0.tmp"));
        r.joinedLength = joinedLength;
        r.partPath = path(QStringLiteral("parts/part-1.tmp"));
        r.partLength = partLength;
        for (const QString &leftover : leftovers)
            r.leftovers.append(path(leftover));
        return r;
    }
    // An empty size means the total is unknown, and SizeIsCheckedOnlyWhenKnown expects finishJoin
    // to skip the length check then. The target folder "out" is not created here; finishJoin is
    // expected to make it.
    partjoiner::FinishRequest finish(std::optional<qint64> size, const QStringList &leftovers = {}) const
    {
        partjoiner::FinishRequest r;
        r.joinedPath = path(QStringLiteral("parts/part-0.tmp"));
        r.expectedSize = size;
        r.targetFolder = path(QStringLiteral("out"));
        for (const QString &leftover : leftovers)
            r.leftovers.append(path(leftover));
        return r;
    }

    // The Xs become a unique suffix, and QTemporaryDir removes the folder with everything in it
    // when the fixture is destroyed. Its device number is what the other-file-system test compares
    // against /dev/shm.
    QTemporaryDir m_folder{temporaryHome() + QStringLiteral("/join-XXXXXX")};
};

// The joined part file grows by the next part: what a step cut short left past its valid length
// is cut off first, only the span's own bytes of the next part are taken, and the leftovers go.
TEST_F(PartJoinerTest, AppendsTheNextSpanAfterTheValidLengthAndDeletesLeftovers)
{
    write(QStringLiteral("parts/part-0.tmp"), "hello wor"); // "wor": a step that never reached the record
    write(QStringLiteral("parts/part-1.tmp"), "world!!");   // "!!": cut from this span by a split
    write(QStringLiteral("parts/merged.tmp"), "a leftover of an earlier version's join");
    // Worked numbers: part-0.tmp holds 9 bytes but only 6 are valid ("hello "), and part-1.tmp
    // holds 7 bytes of which the span owns 5 ("world"). The append keeps 6 and adds 5, giving the
    // 11 bytes "hello world" that finish(11) accepts below.
    const auto appended = partjoiner::appendPart(append(6, 5, {QStringLiteral("parts/merged.tmp")}));
    // An empty optional means success; a value would carry the failure.
    EXPECT_FALSE(appended.has_value());
    EXPECT_EQ(read(path(QStringLiteral("parts/part-0.tmp"))), QByteArray("hello world"));
    EXPECT_EQ(read(path(QStringLiteral("parts/part-1.tmp"))), QByteArray("world!!")); // deleted once recorded
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("parts/merged.tmp"))));

    // Here part-1.tmp is listed as a leftover, so finishing the join is what removes the part the
    // append kept.
    const auto outcome = partjoiner::finishJoin(finish(11, {QStringLiteral("parts/part-1.tmp")}));
    ASSERT_TRUE(std::holds_alternative<Joined>(outcome));
    // On the same file system the joined part file itself is the staged result; no copy is made.
    EXPECT_EQ(std::get<Joined>(outcome).stagedPath, path(QStringLiteral("parts/part-0.tmp")));
    EXPECT_EQ(read(path(QStringLiteral("parts/part-0.tmp"))), QByteArray("hello world"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("parts/part-1.tmp"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("out"))).isDir()); // the target folder is made
}

TEST_F(PartJoinerTest, SizeIsCheckedOnlyWhenKnown)
{
    // 9990 bytes against an expected 10000: ten bytes short.
    write(QStringLiteral("parts/part-0.tmp"), QByteArray(9990, 'x'));
    const auto short_ = partjoiner::finishJoin(finish(10000));
    ASSERT_TRUE(std::holds_alternative<JoinFailure>(short_));
    EXPECT_TRUE(std::holds_alternative<IncompleteFile>(std::get<JoinFailure>(short_)));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("parts/part-0.tmp"))).size(), 9990); // the part stays

    // The same short file passes once the expected size is unknown.
    const auto unknown = partjoiner::finishJoin(finish(std::nullopt));
    EXPECT_TRUE(std::holds_alternative<Joined>(unknown));

    // A part shorter than its span, or a joined file shorter than its valid length.
    write(QStringLiteral("parts/part-1.tmp"), QByteArray(10, 'y'));
    // First pair: the valid length 9990 matches the joined file, but the span asks for 11 bytes of
    // a 10-byte part. Second pair: a valid length of 20000 exceeds the 9990 bytes on disk. Both
    // must report IncompleteFile, not a file error.
    for (const auto &[joinedLength, partLength] : {std::pair<qint64, qint64>{9990, 11}, {20000, 10}}) {
        const auto failure = partjoiner::appendPart(append(joinedLength, partLength));
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(std::holds_alternative<IncompleteFile>(*failure));
    }
}

TEST_F(PartJoinerTest, MissingPartFailsWithTheFileError)
{
    write(QStringLiteral("parts/part-0.tmp"), "abc");
    // part-1.tmp was never written, so opening it must fail with ENOENT. The fault must name the
    // part's path and the Open operation, and leave the joined file and the target folder
    // untouched.
    const auto failure = partjoiner::appendPart(append(3, std::nullopt));
    ASSERT_TRUE(failure.has_value());
    // get_if yields null for any other failure kind, and the ASSERT_TRUE stops the test before the
    // dereferences below.
    const auto *fault = std::get_if<FileFault>(&*failure);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->operation, FileFault::Operation::Open);
    EXPECT_EQ(fault->path, path(QStringLiteral("parts/part-1.tmp")));
    EXPECT_EQ(fault->errorNumber, ENOENT);
    EXPECT_EQ(read(path(QStringLiteral("parts/part-0.tmp"))), QByteArray("abc"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));
}

TEST_F(PartJoinerTest, PlacementNeverReplacesAFileOrFolder)
{
    write(QStringLiteral("staged.tmp"), "new");
    write(QStringLiteral("out/taken.bin"), "old");
    QDir().mkpath(path(QStringLiteral("out/folder.bin")));
    // Two clashes, an existing file and an existing folder under the wanted name. Each must come
    // back as NameTaken rather than as an error, and the staged file must stay where it is, since
    // the free-name case below still moves it.
    for (const QString &name : {QStringLiteral("taken.bin"), QStringLiteral("folder.bin")}) {
        SCOPED_TRACE(name.toStdString());
        const auto placed = partjoiner::placeWithoutReplacing(path(QStringLiteral("staged.tmp")), path(QStringLiteral("out/") + name));
        ASSERT_TRUE(std::holds_alternative<Placement>(placed));
        EXPECT_EQ(std::get<Placement>(placed), Placement::NameTaken);
    }
    // The file already holding the name keeps its bytes.
    EXPECT_EQ(read(path(QStringLiteral("out/taken.bin"))), QByteArray("old"));

    // A free name moves the staged file: its bytes appear at the target and the staged path no
    // longer exists.
    const auto placed = partjoiner::placeWithoutReplacing(path(QStringLiteral("staged.tmp")), path(QStringLiteral("out/free.bin")));
    ASSERT_TRUE(std::holds_alternative<Placement>(placed));
    EXPECT_EQ(std::get<Placement>(placed), Placement::Placed);
    EXPECT_EQ(read(path(QStringLiteral("out/free.bin"))), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("staged.tmp"))));
}

TEST_F(PartJoinerTest, TargetOnAnotherFileSystemIsStagedBesideIt)
{
    // /dev/shm is a tmpfs, the temporary HOME lies on the disk.
    QTemporaryDir other(QStringLiteral("/dev/shm/pelumbra-join-XXXXXX"));
    // Zero-initialised, then filled by ::stat for the test folder and the /dev/shm folder.
    struct stat here
    {
    }, there{};
    // The test only means something when the two folders have different st_dev values. An equal
    // device, a failed stat or a missing /dev/shm folder skips it instead of failing.
    if (!other.isValid() || ::stat(QFile::encodeName(m_folder.path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system here";
    // 3 << 20 is 3 MiB, 3145728 bytes, written and expected as the size.
    write(QStringLiteral("parts/part-0.tmp"), QByteArray(3 << 20, 'q'));
    partjoiner::FinishRequest r = finish(3 << 20);
    r.targetFolder = other.path();
    const auto outcome = partjoiner::finishJoin(r);
    ASSERT_TRUE(std::holds_alternative<Joined>(outcome));
    const QString staged = std::get<Joined>(outcome).stagedPath;
    // The staged copy must sit in the target folder itself, on the target's file system.
    EXPECT_EQ(QFileInfo(staged).absolutePath(), other.path());
    const auto placed = partjoiner::placeWithoutReplacing(staged, other.path() + QStringLiteral("/big.bin"));
    ASSERT_TRUE(std::holds_alternative<Placement>(placed));
    EXPECT_EQ(QFileInfo(other.path() + QStringLiteral("/big.bin")).size(), 3 << 20);
    // Hidden files are counted too, so any temporary file left by the copy would make the count
    // larger than the single big.bin.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A quit during a long join: the copy stops at its next step and leaves the parts for the next
// start; the copy beside a target on another file system also removes what it wrote.
TEST_F(PartJoinerTest, AStoppedJoinOrCopyLeavesThePartsAndRemovesItsOwnFile)
{
    // Two parts of 1 << 20 = 1048576 bytes each.
    write(QStringLiteral("parts/part-0.tmp"), QByteArray(1 << 20, 'a'));
    write(QStringLiteral("parts/part-1.tmp"), QByteArray(1 << 20, 'b'));
    // The flag is set before either call, so each must stop at its first step.
    const std::atomic<bool> stop{true};
    const auto joined = partjoiner::appendPart(append(1 << 20, 1 << 20), &stop);
    ASSERT_TRUE(joined.has_value());
    EXPECT_TRUE(std::holds_alternative<partjoiner::Stopped>(*joined));
    // A stopped append must leave both files exactly as written: the joined file not grown, the
    // part not removed.
    EXPECT_EQ(read(path(QStringLiteral("parts/part-0.tmp"))), QByteArray(1 << 20, 'a'));
    EXPECT_EQ(read(path(QStringLiteral("parts/part-1.tmp"))), QByteArray(1 << 20, 'b'));

    QDir().mkpath(path(QStringLiteral("out")));
    // stageBeside copies the file into the target folder. Stopped, it must leave that folder
    // empty, so its own partial copy is removed, while the source part stays.
    const auto staged = partjoiner::stageBeside(path(QStringLiteral("parts/part-0.tmp")), path(QStringLiteral("out")), &stop);
    ASSERT_TRUE(std::holds_alternative<JoinFailure>(staged));
    EXPECT_TRUE(std::holds_alternative<partjoiner::Stopped>(std::get<JoinFailure>(staged)));
    EXPECT_TRUE(QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(read(path(QStringLiteral("parts/part-0.tmp"))), QByteArray(1 << 20, 'a'));

    // A clear flag lets the same copy run to the end, and the copy lands in the target folder with
    // the part's bytes.
    const std::atomic<bool> go{false};
    const auto copied = partjoiner::stageBeside(path(QStringLiteral("parts/part-1.tmp")), path(QStringLiteral("out")), &go);
    ASSERT_TRUE(std::holds_alternative<Joined>(copied));
    EXPECT_EQ(QFileInfo(std::get<Joined>(copied).stagedPath).absolutePath(), path(QStringLiteral("out")));
    EXPECT_EQ(read(std::get<Joined>(copied).stagedPath), QByteArray(1 << 20, 'b'));
}

// Runs whole transfers through the manager against a served file, using the TransferBed fixture.
class MergeRunTest : public TransferBed
{
};

TEST_F(MergeRunTest, SpansStoredOutOfOrderAreJoinedByStartAndANameClashTakesTheNextName)
{
    const QByteArray content = randomBytes(900'000);
    const QUrl url = serve("/ordered.bin", content);
    startManager(false);
    // Each span is index, first byte and last byte, inclusive. So part 2 holds bytes 600000 to
    // 899999, which is 300000 bytes. The list is deliberately not in start order, so the join must
    // sort by start, not by list position.
    const QList<ByteSpan> spans{{2, 600'000, 899'999}, {0, 0, 299'999}, {1, 300'000, 599'999}};
    DownloadItem item = record(TransferStatus::Paused, QStringLiteral("ordered.bin"));
    item.sourceURL = url.toString();
    item.destinationFolder = downloads();
    item.totalBytes = content.size();
    item.rangeSupported = true;
    item.etag = QStringLiteral("\"v1\"");
    item.spans = spans;
    for (const ByteSpan &span : spans) // complete on disk: only the merge is left
        writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("part-%1.tmp").arg(span.index)),
                  content.mid(span.start, *span.end - span.start + 1));
    // A leftover merged.tmp must not become part of the result.
    writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("merged.tmp")), "junk from a failed merge");
    // The target name is already taken, so placement has to pick another name and leave this file
    // alone.
    writeFile(downloaded(QStringLiteral("ordered.bin")), "somebody else's file");
    insert(item);

    manager->resume(item.id);
    ASSERT_TRUE(waitForStatus(item.id, TransferStatus::Completed));
    const QString name = current(item.id).fileName;
    // The clash forced a different final name, which the record now carries.
    EXPECT_NE(name, QStringLiteral("ordered.bin"));
    EXPECT_TRUE(fileContent(downloaded(name)) == content);
    EXPECT_EQ(fileContent(downloaded(QStringLiteral("ordered.bin"))), QByteArray("somebody else's file"));
    EXPECT_EQ(server.requestCount(), 1); // the probe only
}

TEST_F(MergeRunTest, DeletedPartFailsTheMergeAndCreatesNothing)
{
    const QByteArray content = randomBytes(600'000);
    const QUrl url = serve("/partial.bin", content);
    startManager(false);
    DownloadItem item = record(TransferStatus::Paused, QStringLiteral("partial.bin"));
    item.sourceURL = url.toString();
    item.destinationFolder = downloads();
    item.totalBytes = 600'000;
    item.rangeSupported = true;
    item.etag = QStringLiteral("\"v1\"");
    // Spans that leave a gap: each part is complete, yet the file is not.
    item.spans = {{0, 0, 299'999}, {1, 400'000, 599'999}};
    // Bytes 300000 to 399999 belong to no span. The parts add up to 300000 + 200000 = 500000 bytes
    // against a total of 600000, so the join must fail as incomplete.
    writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("part-0.tmp")), content.left(300'000));
    writeFile(QDir(partFolder(item.id)).filePath(QStringLiteral("part-1.tmp")), content.mid(400'000));
    insert(item);

    manager->resume(item.id);
    ASSERT_TRUE(waitForStatus(item.id, TransferStatus::Failed));
    // The message says where the data waits.
    EXPECT_EQ(current(item.id).errorMessage,
              TransferError::incompletePart().errorDescription() + QStringLiteral(" The downloaded data is kept in ")
                  + partFolder(item.id) + QStringLiteral("; retry to join it again."));
    // 500000 is the sum of both parts, which count as received even though the merge failed.
    EXPECT_EQ(current(item.id).receivedBytes, 500'000);
    // The part stays on disk so the retry named in the message can join again.
    EXPECT_TRUE(QFileInfo::exists(QDir(partFolder(item.id)).filePath(QStringLiteral("part-1.tmp"))));
    // No file, complete or partial, appears in the downloads folder.
    EXPECT_TRUE(QDir(downloads()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace pelumbra::test
