/*
 * Sorts the enumerated HID interfaces into each connection mode's input and feature paths by
 * product id and role; a mode with no match keeps its defaults.
 */
#include "device/ModeDiscovery.h"

#include <algorithm>

namespace tarvex {

std::array<ModeInterfaces, kConnectionModes> DiscoverModes(
    const std::vector<HidInterfaceInfo>& interfaces) {
    std::array<ModeInterfaces, kConnectionModes> modes;
    // Interfaces past the cap are skipped even when they match.
    const size_t count = std::min(interfaces.size(), kMaxExaminedInterfaces);
    for (size_t i = 0; i < count; ++i) {
        const HidInterfaceInfo& info = interfaces[i];
        const std::optional<ConnectionMode> mode = ModeOfProduct(info.productId);
        // An interface this user may not open is passed over, as one that fails to open.
        if (!info.accessible || info.vendorId != kMouseVendorId || !mode) {
            continue;
        }
        ModeInterfaces& found = modes[static_cast<size_t>(*mode)];
        // This test comes first, so a 32-byte input interface never counts as the feature one; a
        // later match overwrites the path.
        if (info.inputReportLength == kInputReportLength) {
            found.inputPath = info.path;
        } else if (info.usagePage == kFeatureUsagePage) {
            // An input interface alone leaves the mode unconnected.
            found.connected = true;
            found.featurePath = info.path;
            found.versionNumber = info.versionNumber;
        }
    }
    return modes;
}

}  // namespace tarvex
