/*
 * Gives each conversion outcome its user-facing message. The text is looked up through translate
 * in the "LinkConverter" context, so it follows the interface language at the moment of the call.
 */
#include "converter/conversionresult.h"

#include "platform/language.h"

namespace pelumbra::converter {

QString statusMessage(ConversionStatus status)
{
    // Every ConversionStatus value has its own case and there is no default, so an enumerator
    // added without a case here is caught by compilers that warn on unhandled enumerators.
    switch (status) {
    case ConversionStatus::ConvertedToMagnet:
        return translate("LinkConverter", "Converted to an eD2k magnet link.");
    case ConversionStatus::ConvertedToEd2kLink:
        return translate("LinkConverter", "Converted to an ed2k file link.");
    case ConversionStatus::NormalizedBtih:
        return translate("LinkConverter", "Normalized BTIH as a hexadecimal magnet link.");
    case ConversionStatus::NotALink:
        return translate("LinkConverter", "This does not look like a valid link.");
    case ConversionStatus::UnsupportedScheme:
        return translate("LinkConverter", "Supported inputs are ed2k file links and magnet links.");
    case ConversionStatus::UnsupportedEd2kVariant:
        return translate("LinkConverter", "This ed2k variant is not supported. Provide a complete file link.");
    case ConversionStatus::IncompleteEd2kMagnet:
        return translate("LinkConverter", "This eD2k magnet is missing a valid filename, size, or hash.");
    case ConversionStatus::NoConvertibleHash:
        return translate("LinkConverter", "No convertible eD2k or BTIH hash was found.");
    case ConversionStatus::InvalidBtih:
        return translate("LinkConverter", "The BTIH hash is invalid. Check the magnet link.");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; the
    // message is then empty.
    return {};
}

} // namespace pelumbra::converter
