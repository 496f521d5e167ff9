/*
 * Sends command frames and status queries through the first open feature handle and puts the
 * receiver into pairing mode. Every transfer reuses one buffer. SendCommand builds and seals a
 * frame, copies it into the buffer and writes it. It then waits and reads report 6 back, and a
 * nonzero second byte counts as acceptance.
 */
#include "device/DeviceConnection.h"

#include <algorithm>

#include "device/CommandFrame.h"

namespace tarvex {

void DeviceConnection::SetFeatureHandle(ConnectionMode mode, std::unique_ptr<HidHandle> handle) {
    // The array is indexed by the mode's enum value, and assigning to the unique_ptr destroys any
    // handle it held.
    featureHandles_[static_cast<size_t>(mode)] = std::move(handle);
}

bool DeviceConnection::HasFeatureHandle(ConnectionMode mode) const {
    return featureHandles_[static_cast<size_t>(mode)] != nullptr;
}

HidHandle* DeviceConnection::CommandHandle() {
    // This is a fixed priority order; the first mode with an open handle gets every command.
    for (const ConnectionMode mode :
         {ConnectionMode::Wired, ConnectionMode::Ble, ConnectionMode::Receiver}) {
        if (HidHandle* handle = featureHandles_[static_cast<size_t>(mode)].get()) {
            return handle;
        }
    }
    return nullptr;
}

bool DeviceConnection::SendCommand(Command command, std::uint8_t packetField,
                                   std::span<const std::uint8_t> payload) {
    HidHandle* handle = CommandHandle();
    if (handle == nullptr) {
        return false;
    }
    // Lighting frames travel with a transfer length of their own; every other command sends
    // exactly the 32 frame bytes.
    const size_t length = command == Command::WriteLighting ? kLightingTransfer : kFrameLength;
    const Clock::Duration ackWait = command == Command::WriteMacroChunk ? kMacroAckWait : kAckWait;
    for (int send = 0; send < kMaxSends; ++send) {
        // A repeated frame carries the same content under a new sequence number and checksum.
        CommandFrame frame;
        frame.command = static_cast<std::uint8_t>(command);
        // The sequence number advances on every send, repeats included, and as a uint8_t it wraps
        // from 255 to 0.
        frame.sequence = sequence_++;
        frame.packetField = packetField;
        // A payload longer than the frame's payload field is cut short; a shorter one leaves the
        // remaining bytes zero.
        std::copy_n(payload.begin(), std::min(payload.size(), frame.payload.size()),
                    frame.payload.begin());
        SealFrame(frame);
        buffer_.fill(0);
        const auto bytes = BytesOf(frame);
        std::copy(bytes.begin(), bytes.end(), buffer_.begin());
        handle->SetFeature(std::span<const std::uint8_t>(buffer_.data(), length));
        somethingWritten_ = true;
        ++framesSent_;
        clock_.SleepFor(ackWait);

        buffer_.fill(0);
        // Putting the id in byte 0 asks the read for report 6.
        buffer_[0] = kReportCommand;
        // A failed read counts as "not accepted" whatever the backend left in the buffer.
        const bool read = handle->GetFeature(std::span<std::uint8_t>(buffer_.data(), kFrameLength));
        // A nonzero byte 1 means accepted; an ordinary command that is never accepted costs 4 ×
        // (60 + 60) = 480 ms before false.
        if (read && buffer_[1] != 0) {
            return true;
        }
        clock_.SleepFor(kRetryWait);
    }
    return false;
}

std::optional<bool> DeviceConnection::QueryStatus() {
    HidHandle* handle = CommandHandle();
    if (handle == nullptr) {
        return std::nullopt;
    }
    // The id goes in byte 0 to ask for report 5, and the reply must still carry that id in byte 0
    // to count.
    buffer_.fill(0xFF);
    buffer_[0] = kReportStatus;
    if (!handle->GetFeature(std::span<std::uint8_t>(buffer_.data(), kFrameLength)) ||
        buffer_[0] != kReportStatus) {
        return std::nullopt;
    }
    // Byte 5 of the reply is the online flag; any nonzero value reads as online.
    return buffer_[5] != 0;
}

void DeviceConnection::SendPairingRequest() {
    HidHandle* receiver = featureHandles_[static_cast<size_t>(ConnectionMode::Receiver)].get();
    if (receiver == nullptr) {
        return;
    }
    // Aggregate initialization leaves every byte after the id and the command zero.
    const std::array<std::uint8_t, kPairingLength> report = {kReportPairing, kPairingCommand};
    receiver->SetFeature(report);
}

}  // namespace tarvex
