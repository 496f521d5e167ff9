#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "device/Clock.h"
#include "device/MouseIds.h"
#include "device/Reports.h"
#include "device/hid/HidBackend.h"

namespace tarvex {

// The program's end of the feature reports: one open feature handle per connection mode, the
// transfer buffer, the rolling sequence number and the waits of the acknowledgement rule. Used
// by one thread at a time (the window thread).
class DeviceConnection {
  public:
    static constexpr Clock::Duration kAckWait{60};        // after a send, before the read
    static constexpr Clock::Duration kMacroAckWait{120};  // the same for a macro chunk
    static constexpr Clock::Duration kRetryWait{60};      // after a read without acceptance
    static constexpr int kMaxSends = 4;

    explicit DeviceConnection(Clock& clock) : clock_(clock) {}

    Clock& clock() { return clock_; }

    // Takes over the mode's open feature handle, closing any previous one; nullptr closes it.
    void SetFeatureHandle(ConnectionMode mode, std::unique_ptr<HidHandle> handle);
    bool HasFeatureHandle(ConnectionMode mode) const;
    // Where commands and status queries go: the first open handle of wired, Bluetooth LE,
    // 2.4 GHz; nullptr when none is open.
    HidHandle* CommandHandle();

    // Builds one frame (command, the next sequence number, packet field, checksum, payload)
    // and sends it until the mouse accepts it, at most four times: 60 ms after each send
    // (120 ms for a macro chunk) the acknowledgement is read, and 60 ms pass after a read that
    // did not accept. Nothing happens without an open feature handle. True when the mouse
    // acknowledged the frame; a frame it never takes is dropped and gives false, as does a
    // missing handle, so that callers can say how much did not reach the mouse.
    [[nodiscard]] bool SendCommand(Command command, std::uint8_t packetField,
                                   std::span<const std::uint8_t> payload);

    // Reads status report 5: the online byte of a valid reply; nothing without a handle, when
    // the read fails or when the reply is not report 5.
    std::optional<bool> QueryStatus();

    // Puts the receiver into pairing mode (report 0xBC); only through the receiver's handle.
    // No reply is read.
    void SendPairingRequest();

    std::uint8_t sequence() const { return sequence_; }
    void set_sequence(std::uint8_t value) { sequence_ = value; }

    // Whether anything was sent since the mark was last cleared.
    bool somethingWritten() const { return somethingWritten_; }
    void ClearWrittenMark() { somethingWritten_ = false; }
    // Frames sent so far, repeats included.
    std::uint64_t framesSent() const { return framesSent_; }

  private:
    Clock& clock_;
    std::array<std::unique_ptr<HidHandle>, kConnectionModes> featureHandles_;
    // Every command and status transfer goes through this buffer; only its first bytes travel.
    std::array<std::uint8_t, 1024> buffer_{};
    std::uint8_t sequence_ = 1;
    bool somethingWritten_ = false;
    std::uint64_t framesSent_ = 0;
};

}  // namespace tarvex
