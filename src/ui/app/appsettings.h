#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;
class QTranslator;

namespace pelumbra::ui {

// The two preferences the views hold ("Oriskel.theme", "Oriskel.language"), read from and
// written to the preferences store. A language change swaps the Chinese translator on the
// application and retranslates every QML engine at once; C++ texts follow through
// `languageChanged`.
class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString themeRaw READ themeRaw WRITE setThemeRaw NOTIFY themeRawChanged)
    Q_PROPERTY(QString languageRaw READ languageRaw WRITE setLanguageRaw NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(bool englishInterface READ englishInterface NOTIFY languageChanged)

public:
    // The process-wide instance, created on first use as a child of the application.
    static AppSettings *instance();
    static AppSettings *create(QQmlEngine *engine, QJSEngine *);

    QString themeRaw() const;
    void setThemeRaw(const QString &value);
    QString languageRaw() const;
    void setLanguageRaw(const QString &value);
    QString localeName() const;
    bool englishInterface() const;

    // Retranslates this engine's texts whenever the language changes.
    void attachEngine(QQmlEngine *engine);
    // Puts the translator in place for the stored setting (also after an outside change).
    void applyLanguage();

signals:
    void themeRawChanged();
    void languageChanged();

private:
    explicit AppSettings(QObject *parent);
    ~AppSettings() override;

    bool m_installed = false;
    QList<QPointer<QQmlEngine>> m_engines;
};

} // namespace pelumbra::ui
