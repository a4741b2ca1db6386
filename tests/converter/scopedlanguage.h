#pragma once

#include "platform/language.h"
#include "platform/preferences.h"

#include <QString>

#include <optional>

namespace pelumbra::test {

// Sets the stored interface language for the life of the object, then puts back what was
// stored before (or removes the key).
class ScopedInterfaceLanguage
{
public:
    explicit ScopedInterfaceLanguage(const QString &setting)
        : m_previous(platform::Preferences::text(key()))
    {
        platform::Preferences::setText(key(), setting);
    }
    ~ScopedInterfaceLanguage()
    {
        if (m_previous)
            platform::Preferences::setText(key(), *m_previous);
        else
            platform::Preferences::remove(key());
    }
    ScopedInterfaceLanguage(const ScopedInterfaceLanguage &) = delete;
    ScopedInterfaceLanguage &operator=(const ScopedInterfaceLanguage &) = delete;

private:
    static QString key() { return QString::fromLatin1(kLanguageKey); }
    std::optional<QString> m_previous;
};

} // namespace pelumbra::test
