/*
 * Copies a transfer into a fixed 32-byte frame and computes its checksum over those bytes.
 */
#include "sim/ReceivedFrame.h"

#include <algorithm>

namespace tarvex::sim {

ReceivedFrame::ReceivedFrame(std::span<const std::uint8_t> transfer) {
    std::copy_n(transfer.begin(), std::min(transfer.size(), bytes_.size()), bytes_.begin());
}

std::uint8_t ReceivedFrame::ExpectedChecksum() const {
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Skipping byte 4 lets the stored checksum be compared against the sum.
        if (i != kChecksumByte) {
            sum += bytes_[i];
        }
    }
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

}  // namespace tarvex::sim
