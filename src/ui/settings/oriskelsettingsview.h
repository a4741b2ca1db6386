#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "manager/downloadmanager.h"
#include "ui/settings/browserintegration.h"
#include "ui/settings/settingslider.h"

namespace pelumbra::ui {

// The content of the settings window: every text, value and write of its seven sections
// (appearance, connections and speed, behaviour, P2P links, browser integration, files, about). It holds no state
// of its own: every value is read from the manager or the preferences when asked.
class OriskelSettingsView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelumbra::DownloadManager *manager READ manager WRITE setManager NOTIFY managerChanged REQUIRED)

    // Section headers, in their order on the form.
    Q_PROPERTY(QStringList sectionTitles READ sectionTitles NOTIFY textsChanged)

    // Appearance.
    Q_PROPERTY(QString themeLabel READ themeLabel NOTIFY textsChanged)
    // [{title, value}] for system, light and dark, in that order.
    Q_PROPERTY(QVariantList themeOptions READ themeOptions NOTIFY textsChanged)
    Q_PROPERTY(QString themeRaw READ themeRaw WRITE setThemeRaw NOTIFY themeRawChanged)
    Q_PROPERTY(QString appearanceCaption READ appearanceCaption NOTIFY textsChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY textsChanged)
    // [{title, value}] for "system", "zh-Hans" and "en"; the last two in their own language.
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY textsChanged)
    Q_PROPERTY(QString languageRaw READ languageRaw WRITE setLanguageRaw NOTIFY textsChanged)
    // The entry the language picker shows; a setting it does not list follows the system.
    Q_PROPERTY(int languageIndex READ languageIndex NOTIFY textsChanged)

    // Connections and speed.
    Q_PROPERTY(pelumbra::ui::SettingSlider *connections READ connections NOTIFY managerChanged)
    Q_PROPERTY(pelumbra::ui::SettingSlider *segmentSize READ segmentSize NOTIFY managerChanged)
    Q_PROPERTY(pelumbra::ui::SettingSlider *filesAtOnce READ filesAtOnce NOTIFY managerChanged)

    // The total speed limit: off (empty) by default; "512K", "2M" as for pelumbra-cli.
    Q_PROPERTY(QString speedLimitTitle READ speedLimitTitle NOTIFY textsChanged)
    Q_PROPERTY(QString speedLimitCaption READ speedLimitCaption NOTIFY textsChanged)
    Q_PROPERTY(QString speedLimitText READ speedLimitText NOTIFY valuesChanged)
    Q_PROPERTY(QString speedLimitProblem READ speedLimitProblem NOTIFY valuesChanged)

    // Behaviour: the switches show the manager's values, so a refused notification
    // permission turns its switch back off.
    Q_PROPERTY(QString resumeTitle READ resumeTitle NOTIFY textsChanged)
    Q_PROPERTY(QString resumeCaption READ resumeCaption NOTIFY textsChanged)
    Q_PROPERTY(bool resumeOn READ resumeOn NOTIFY valuesChanged)
    Q_PROPERTY(QString notifyTitle READ notifyTitle NOTIFY textsChanged)
    Q_PROPERTY(bool notifyOn READ notifyOn NOTIFY valuesChanged)
    // Why the switch went back off (no notification service answered); empty otherwise.
    Q_PROPERTY(QString notifyRefusal READ notifyRefusal NOTIFY valuesChanged)

    // P2P links.
    Q_PROPERTY(QString p2pHandoffText READ p2pHandoffText NOTIFY textsChanged)
    Q_PROPERTY(QString p2pQueueText READ p2pQueueText NOTIFY textsChanged)

    // Browser integration.
    Q_PROPERTY(pelumbra::ui::BrowserIntegrationView *browserIntegration READ browserIntegration CONSTANT)

    // Files.
    Q_PROPERTY(QString locationLabel READ locationLabel NOTIFY textsChanged)
    Q_PROPERTY(QString folderPath READ folderPath NOTIFY valuesChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY valuesChanged)
    Q_PROPERTY(QString changeTitle READ changeTitle NOTIFY textsChanged)
    Q_PROPERTY(QString chooserTitle READ chooserTitle NOTIFY textsChanged)

    // About.
    Q_PROPERTY(QString appName READ appName CONSTANT)
    // The name's font: the system font at 17, semibold.
    Q_PROPERTY(QFont nameFont READ nameFont CONSTANT)
    Q_PROPERTY(QString versionText READ versionText NOTIFY textsChanged)
    Q_PROPERTY(QString aboutCaption READ aboutCaption NOTIFY textsChanged)
    // [{title, symbol}] in their order on the form.
    Q_PROPERTY(QVariantList features READ features NOTIFY textsChanged)

public:
    explicit OriskelSettingsView(QObject *parent = nullptr);
    ~OriskelSettingsView() override;

    DownloadManager *manager() const { return m_manager; }
    void setManager(DownloadManager *manager);

    // "Version 0.1.0 (Build 1)" / "版本 0.1.0（Build 1）"; "1.0" and "1" stand in for
    // missing values.
    static QString versionLine(const QString &version, const QString &build);

    QStringList sectionTitles() const;
    QString themeLabel() const;
    QVariantList themeOptions() const;
    QString themeRaw() const;
    void setThemeRaw(const QString &value);
    QString appearanceCaption() const;
    QString languageLabel() const;
    QVariantList languageOptions() const;
    QString languageRaw() const;
    void setLanguageRaw(const QString &value);
    int languageIndex() const;

    SettingSlider *connections() const { return m_connections; }
    SettingSlider *segmentSize() const { return m_segmentSize; }
    SettingSlider *filesAtOnce() const { return m_filesAtOnce; }

    QString speedLimitTitle() const;
    QString speedLimitCaption() const;
    QString speedLimitText() const;
    QString speedLimitProblem() const { return m_speedLimitProblem; }
    // Takes the field's text: empty or 0 switches the limit off. False, with the problem set,
    // for a text that is no rate.
    Q_INVOKABLE bool applySpeedLimit(const QString &text);

    QString resumeTitle() const;
    QString resumeCaption() const;
    bool resumeOn() const;
    QString notifyTitle() const;
    bool notifyOn() const;
    QString notifyRefusal() const;

    QString p2pHandoffText() const;
    QString p2pQueueText() const;

    BrowserIntegrationView *browserIntegration() const { return m_browserIntegration; }

    QString locationLabel() const;
    QString folderPath() const;
    QUrl folderUrl() const;
    QString changeTitle() const;
    QString chooserTitle() const;

    QString appName() const;
    QFont nameFont() const;
    QString versionText() const;
    QString aboutCaption() const;
    QVariantList features() const;

    Q_INVOKABLE void setResume(bool on);
    // Switching on asks for permission first; the switch follows the manager's answer.
    Q_INVOKABLE void setNotify(bool on);
    // The folder chooser was confirmed: an existing local folder becomes the download folder
    // (stored as a preference). Anything else changes nothing; false then.
    Q_INVOKABLE bool useChosenFolder(const QUrl &folder);

signals:
    void managerChanged();
    void textsChanged();
    void valuesChanged();
    void themeRawChanged();

private:
    QPointer<DownloadManager> m_manager;
    bool m_notifyRefused = false;
    QString m_speedLimitProblem;
    SettingSlider *m_connections = nullptr;
    SettingSlider *m_segmentSize = nullptr;
    SettingSlider *m_filesAtOnce = nullptr;
    BrowserIntegrationView *m_browserIntegration;
};

} // namespace pelumbra::ui
