// Parses arbitrary bytes as a HID report descriptor, as the device scan does with whatever a
// device hands over. Nothing a device sends may crash us, every length is one a report can
// have (none, or the id byte and at least one data byte), an error points inside the bytes,
// and the same bytes always give the same answer.

#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "device/hid/ReportDescriptor.h"

namespace {

using tarvex::fuzz::Require;

bool PlausibleLength(std::uint16_t length) {
    return length == 0 || length >= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const tarvex::ReportDescriptorInfo first = tarvex::ParseReportDescriptor(bytes);
    if (first.ok) {
        Require(first.error.empty(), "an error text on a descriptor that parsed");
    } else {
        Require(first.errorOffset <= size, "an error offset past the end");
        Require(!first.error.empty(), "a failure that says nothing");
    }
    for (const tarvex::HidCollectionInfo& c : first.collections) {
        Require(PlausibleLength(c.inputReportLength), "an input length of 1");
        Require(PlausibleLength(c.outputReportLength), "an output length of 1");
        Require(PlausibleLength(c.featureReportLength), "a feature length of 1");
        for (size_t i = 0; i < c.reportIds.size(); ++i) {
            Require(c.reportIds[i] != 0, "report id 0 listed");
            for (size_t j = 0; j < i; ++j) {
                Require(c.reportIds[j] != c.reportIds[i], "a report id listed twice");
            }
        }
        Require(c.reportIds.empty() || c.inputReportLength != 0 || c.outputReportLength != 0 ||
                    c.featureReportLength != 0,
                "report ids without a report");
    }

    const tarvex::ReportDescriptorInfo second = tarvex::ParseReportDescriptor(bytes);
    Require(second.ok == first.ok && second.errorOffset == first.errorOffset &&
                second.error == first.error && second.collections == first.collections,
            "the same bytes parsed twice differ");
    return 0;
}
