#pragma once

#include <QString>

namespace pelumbra::converter {

// The outcome of one conversion; each one has a fixed message in both languages.
enum class ConversionStatus {
    ConvertedToMagnet,      // an ed2k file link became an eD2k magnet link
    ConvertedToEd2kLink,    // an eD2k magnet link became an ed2k file link
    NormalizedBtih,         // a BitTorrent magnet's hashes were written as hexadecimal
    NotALink,               // the text does not parse as a link with a scheme
    UnsupportedScheme,      // a link, but neither ed2k nor magnet
    UnsupportedEd2kVariant, // an ed2k link that is not a complete file link
    IncompleteEd2kMagnet,   // an eD2k magnet without a valid name, size or hash
    NoConvertibleHash,      // a magnet with neither an eD2k nor a BitTorrent hash
    InvalidBtih,            // a BitTorrent hash that is neither 40 hex digits nor base32
};

// The message for an outcome, in the interface language at the moment it is asked for.
QString statusMessage(ConversionStatus status);

// What a conversion yields: the converted link (empty on every failure) and its message,
// composed in the interface language when the conversion ran.
struct ConversionResult
{
    QString output;
    ConversionStatus status = ConversionStatus::NotALink;
    QString statusMessage;

    bool succeeded() const { return !output.isEmpty(); }
};

} // namespace pelumbra::converter
