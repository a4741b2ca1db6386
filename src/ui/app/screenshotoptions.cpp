/*
 * Turns command-line arguments into a screenshot request and builds a throwaway home for it.
 * parseScreenshotOptions reads flag and value pairs and puts the first problem into error.
 * prepareScratchHome then points XDG_DATA_HOME and XDG_CONFIG_HOME into a temporary folder, copies
 * the user's preferences and transfer list there, and writes the picture's settings into that
 * copy. It relies on platform::dataFolder() and Preferences::fileName() following those variables,
 * reading each once before and once after setting them.
 */
#include "ui/app/screenshotoptions.h"

#include "platform/language.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "ui/theme/oriskeltheme.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pelumbra::ui {

std::optional<ScreenshotOptions> parseScreenshotOptions(const QStringList &arguments, QString *error)
{
    // Without --screenshot the arguments are left for the normal start, and error is not touched.
    if (!arguments.contains(QLatin1String("--screenshot")))
        return std::nullopt;
    ScreenshotOptions options;
    // A failure still returns the partly filled options rather than nullopt, so the caller tells a
    // bad request from no request by error being non-empty.
    const auto fail = [&](const QString &message) {
        *error = message;
        return std::optional<ScreenshotOptions>(options);
    };
    // Starts at 1 to skip the program name. Every flag but --settings takes the next argument as
    // its value, so "--theme dark" advances i by two. When a flag is repeated, its last value
    // wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &name = arguments.at(i);
        if (name == QLatin1String("--settings")) {
            options.settings = true;
            continue;
        }
        // A flag given last has no value, e.g. a trailing "--section" fails with "--section needs
        // a value".
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(name));
        const QString value = arguments.at(++i);
        // An unknown flag or an unlisted value, such as "--theme blue" or an empty --focus, falls
        // through to the final else and fails.
        if (name == QLatin1String("--screenshot"))
            options.file = value;
        else if (name == QLatin1String("--section") && (value == QLatin1String("downloads") || value == QLatin1String("converter")))
            options.section = value;
        else if (name == QLatin1String("--theme") && (value == QLatin1String("light") || value == QLatin1String("dark")))
            options.theme = value;
        else if (name == QLatin1String("--language") && (value == QLatin1String("en") || value == QLatin1String("zh-Hans")))
            options.language = value;
        else if (name == QLatin1String("--focus") && !value.isEmpty())
            options.focus = value;
        else
            return fail(QStringLiteral("unexpected argument %1 %2").arg(name, value));
    }
    // An explicitly empty value, as in `--screenshot ""`, passes the loop but fails here.
    if (options.file.isEmpty())
        return fail(QStringLiteral("--screenshot needs a file name"));
    // Error is cleared only on success, so an empty error after a returned value means the options
    // are usable.
    error->clear();
    return options;
}

namespace {

// Mirrors the files under from into to, keeping relative paths. JSON files are copied byte for
// byte, and every other file becomes an empty file resized to the source's size. A missing source
// folder counts as success because there is nothing to copy.
bool copyTree(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir())
        return true;
    // Hidden files are included and subfolders are walked, but only files are listed. Folders are
    // created from each file's path instead.
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo source(it.next());
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source.filePath());
        // The mkpath result is not checked. A folder that could not be made shows up as the copy
        // or the open below failing.
        QDir().mkpath(QFileInfo(target).path());
        if (source.suffix() == QLatin1String("json")) {
            // QFile::copy refuses to overwrite, so an existing target also ends the copy with
            // false.
            if (!QFile::copy(source.filePath(), target))
                return false;
            continue;
        }
        // Only the sizes of part files matter to the picture.
        QFile sparse(target);
        if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(source.size()))
            return false;
    }
    return true;
}

} // namespace

bool prepareScratchHome(const QTemporaryDir &scratch, const ScreenshotOptions &options, QString *error)
{
    if (!scratch.isValid()) {
        *error = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    // These real locations are read before the environment changes. After qputenv the same calls
    // give the scratch locations, which is how source and target differ below.
    const QString realData = platform::dataFolder();
    const QString realPreferences = platform::Preferences::fileName();

    const QString data = scratch.filePath(QStringLiteral("data"));
    const QString config = scratch.filePath(QStringLiteral("config"));
    const QString downloads = scratch.filePath(QStringLiteral("downloads"));
    QDir().mkpath(data);
    QDir().mkpath(config);
    QDir().mkpath(downloads);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    const QString preferences = platform::Preferences::fileName();
    QDir().mkpath(QFileInfo(preferences).path());
    // A missing preferences file is not an error, and the copy then starts from defaults.
    if (QFileInfo::exists(realPreferences) && !QFile::copy(realPreferences, preferences)) {
        *error = QStringLiteral("cannot copy the preferences");
        return false;
    }
    // The target is platform::dataFolder() read again, now inside the scratch data folder.
    if (!copyTree(realData, platform::dataFolder())) {
        *error = QStringLiteral("cannot copy the list of transfers");
        return false;
    }
    // These writes come after the environment change, so they go to the copied preferences and not
    // to the user's.
    platform::Preferences::setText(QStringLiteral("Oriskel.destinationFolder"), downloads);
    platform::Preferences::setBoolean(QStringLiteral("Oriskel.completionNotificationsEnabled"), false);
    // An empty theme or language leaves the copied value as it was stored.
    if (!options.theme.isEmpty())
        platform::Preferences::setText(QString::fromLatin1(kThemeKey), options.theme);
    if (!options.language.isEmpty())
        platform::Preferences::setText(QString::fromLatin1(kLanguageKey), options.language);
    return true;
}

} // namespace pelumbra::ui
