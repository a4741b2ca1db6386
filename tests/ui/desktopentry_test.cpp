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
    QSettings entry(kDesktopFile, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("pelumbra"));
    EXPECT_EQ(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("pelumbra"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("Pelumbra"));
    EXPECT_FALSE(entry.value(QStringLiteral("Name[zh_CN]")).toString().isEmpty());
    EXPECT_TRUE(QFile::exists(QStringLiteral(PELUMBRA_SOURCE_DIR "/src/ui/data/Oriskel-logo.png")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(PELUMBRA_SOURCE_DIR "/src/ui/data/pelumbra.svg")));
}

TEST(DesktopEntry, PassesTheValidator)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess process;
    process.start(validator, {kDesktopFile});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

} // namespace
