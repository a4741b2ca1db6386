/*
 * Turns a FileFault into a translated sentence that names the path and the system's text for its
 * error number, and tells whether that number means there is no room left.
 */
#include "manager/filefault.h"

#include "platform/language.h"

#include <cerrno>
#include <cstring>

namespace pelumbra {

QString describe(const FileFault &fault)
{
    QString text;
    switch (fault.operation) {
    case FileFault::Operation::CreateFolder:
        text = translate("FileFault", "The folder “%1” could not be created: %2");
        break;
    case FileFault::Operation::Open:
        text = translate("FileFault", "The file “%1” could not be opened: %2");
        break;
    case FileFault::Operation::Read:
        text = translate("FileFault", "The file “%1” could not be read: %2");
        break;
    case FileFault::Operation::Write:
        text = translate("FileFault", "The file “%1” could not be written: %2");
        break;
    case FileFault::Operation::Sync:
        text = translate("FileFault", "The file “%1” could not be saved to disk: %2");
        break;
    case FileFault::Operation::Measure:
        text = translate("FileFault", "The size of “%1” could not be read: %2");
        break;
    case FileFault::Operation::Move:
        text = translate("FileFault", "The file could not be moved to “%1”: %2");
        break;
    }
    // Every case leaves two placeholders: %1 takes the path and %2 the strerror text, decoded from
    // the local 8-bit encoding.
    return text.arg(fault.path, QString::fromLocal8Bit(std::strerror(fault.errorNumber)));
}

// Both ENOSPC and EDQUOT count, so a full disk and an exhausted quota are handled alike.
bool isDiskFull(const FileFault &fault) { return fault.errorNumber == ENOSPC || fault.errorNumber == EDQUOT; }

} // namespace pelumbra
