#pragma once

#include "platform/language.h"
#include "platform/preferences.h"

namespace pelumbra::test {

// Sets the stored interface language for the life of the object ("en" or "zh-Hans").
class InterfaceLanguage
{
public:
    explicit InterfaceLanguage(const char *setting)
    {
        platform::Preferences::setText(QString::fromLatin1(kLanguageKey), QString::fromLatin1(setting));
    }
    ~InterfaceLanguage() { platform::Preferences::remove(QString::fromLatin1(kLanguageKey)); }
    InterfaceLanguage(const InterfaceLanguage &) = delete;
    InterfaceLanguage &operator=(const InterfaceLanguage &) = delete;
};

} // namespace pelumbra::test
