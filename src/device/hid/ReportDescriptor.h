#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// One top-level collection of a HID report descriptor, with the longest report of each kind
// it holds. Report lengths count the report id byte, as the Windows HID capabilities do (so
// report 4 with 31 data bytes is 32 long, and a descriptor without report ids still adds the
// one byte); 0 when the collection has no report of that kind.
struct HidCollectionInfo {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint16_t inputReportLength = 0;
    std::uint16_t outputReportLength = 0;
    std::uint16_t featureReportLength = 0;
    std::vector<std::uint8_t> reportIds;  // in the order first seen; empty without report ids

    friend bool operator==(const HidCollectionInfo&, const HidCollectionInfo&) = default;
};

struct ReportDescriptorInfo {
    std::vector<HidCollectionInfo> collections;  // top-level collections in order
    bool ok = true;
    // Where and why parsing stopped early (the collections found before stay).
    size_t errorOffset = 0;
    std::string error;
};

// Parses a report descriptor: short and long items, the global (usage page, report size,
// count and id, push and pop), local (usage, with 32-bit usages carrying their own page) and
// main items (input, output, feature, collection, end collection). Never reads past the
// bytes given and never fails hard: malformed input ends the parse with an error.
ReportDescriptorInfo ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

// A descriptor written out as hexadecimal text, the way people paste them: bytes of one or two
// digits, with or without "0x", or runs of digit pairs ("0501a101"), separated by white space
// or commas; '#' and "//" start a comment that runs to the end of the line. nullopt when
// anything else is found, which also tells a binary descriptor from a written one.
std::optional<std::vector<std::uint8_t>> ReadDescriptorHexText(std::string_view text);

}  // namespace tarvex
