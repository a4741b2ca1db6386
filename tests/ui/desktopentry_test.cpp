/*
 * Reads the shipped desktop entry straight from the source tree. It checks the launch line, the
 * icon and the names, and that the entry claims only the http and https link schemes. When the
 * system validator is installed, it also checks that the validator accepts the file.
 */
#include "support/printers.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString kDesktopFile = QStringLiteral(PELUMBRA_SOURCE_DIR "/src/ui/data/pelumbra.desktop");

TEST(DesktopEntry, NamesTheProgramAndItsIconInBothLanguages)
{
    // Read as INI so that single keys can be looked up inside the Desktop Entry group.
    QSettings entry(kDesktopFile, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("pelumbra %U"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("pelumbra"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("Pelumbra"));
    EXPECT_FALSE(entry.value(QStringLiteral("Name[zh_CN]")).toString().isEmpty());
    EXPECT_TRUE(QFile::exists(QStringLiteral(PELUMBRA_SOURCE_DIR "/src/ui/data/Oriskel-logo.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(PELUMBRA_SOURCE_DIR "/src/ui/data/pelumbra.svg")));
}

TEST(DesktopEntry, TakesHttpAndHttpsLinksOnly)
{
    // Never magnet, ed2k or .torrent: those are handed to other clients, and a handler that
    // hands to itself would loop.
    QFile file(kDesktopFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read as raw lines, because the exact MimeType line and the number of such lines are what is
    // checked.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=x-scheme-handler/http;x-scheme-handler/https;")));
    // Exactly one MimeType line, so no second line can add schemes that the first one leaves out.
    EXPECT_EQ(lines.filter(QStringLiteral("MimeType=")).size(), 1);
}

TEST(DesktopEntry, PassesTheValidator)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Skipped rather than failed on machines without the validator.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess process;
    process.start(validator, {kDesktopFile});
    // After ten seconds the test fails instead of hanging, and the validator's output is shown
    // when the exit code is not 0.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

} // namespace
