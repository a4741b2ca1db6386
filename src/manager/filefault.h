#pragma once

#include <QString>

namespace pelumbra {

// A failed file-system call, kept as values so it can cross threads; the text is composed on
// the main thread, in the interface language of that moment.
struct FileFault
{
    enum class Operation { CreateFolder,
                           Open,
                           Read,
                           Write,
                           Sync,
                           Measure,
                           Move };
    Operation operation;
    QString path;
    int errorNumber = 0;
};

QString describe(const FileFault &fault);

// The disk (or the user's share of it) has no room left.
bool isDiskFull(const FileFault &fault);

} // namespace pelumbra
