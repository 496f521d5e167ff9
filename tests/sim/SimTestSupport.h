#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/Clock.h"
#include "device/MouseIds.h"
#include "device/Reports.h"
#include "sim/VirtualMouse.h"

// The program's side of the wire, written out by hand: the tests build frames and read replies
// themselves so that a fault in the mouse cannot hide behind the same fault in the sender.
namespace tarvex::sim::test {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

constexpr milliseconds kForever{-1};

// The checksum of a frame: the low byte of the sum of bytes 0 to 31, byte 4 counted as 0.
inline void Seal(Bytes& frame) {
    frame[4] = 0;
    unsigned sum = 0;
    for (size_t i = 0; i < kFrameLength; ++i) {
        sum += frame[i];
    }
    frame[4] = static_cast<std::uint8_t>(sum % 256);
}

inline Bytes FrameBytes(std::uint8_t command, std::uint8_t packetField, const Bytes& payload,
                        std::uint8_t sequence = 1) {
    Bytes out(kFrameLength, 0);
    out[0] = kReportCommand;
    out[1] = command;
    out[2] = sequence;
    out[3] = packetField;
    std::copy(payload.begin(), payload.end(), out.begin() + 5);
    Seal(out);
    if (command == static_cast<std::uint8_t>(Command::WriteLighting)) {
        out.push_back(0);  // the lighting frame travels with one more byte
    }
    return out;
}

inline Bytes FrameBytes(Command command, std::uint8_t packetField, const Bytes& payload,
                        std::uint8_t sequence = 1) {
    return FrameBytes(static_cast<std::uint8_t>(command), packetField, payload, sequence);
}

inline std::string PathOf(ConnectionMode mode, std::string_view role) {
    return "sim/" + std::string(ModeName(mode)) + "/" + std::string(role);
}

// Byte 1 of the acknowledgement read back after a frame.
inline std::uint8_t ReadAck(HidHandle& feature) {
    Bytes reply(kFrameLength, 0);
    reply[0] = kReportCommand;
    EXPECT_TRUE(feature.GetFeature(reply));
    EXPECT_EQ(reply[0], kReportCommand);
    return reply[1];
}

// Sends one frame and reads its acknowledgement, as the program does for every frame.
inline std::uint8_t Send(HidHandle& feature, const Bytes& frame) {
    EXPECT_TRUE(feature.SetFeature(frame));
    return ReadAck(feature);
}

struct ReadOutcome {
    HidReadResult result;
    Bytes bytes;
};

inline ReadOutcome Read(HidHandle& input, milliseconds timeout = milliseconds(0),
                        size_t bufferSize = kInputReportBytes) {
    Bytes buffer(bufferSize, 0xEE);
    size_t length = 99;
    const HidReadResult result = input.ReadInput(buffer, length, timeout);
    buffer.resize(result == HidReadResult::Report ? length : 0);
    return {result, buffer};
}

// A 32-byte report 4 with bytes 1 to 10 as given and the rest 0.
inline Bytes Report(const std::array<std::uint8_t, 10>& bytes1To10) {
    Bytes report(kInputReportBytes, 0);
    report[0] = kReportInput;
    std::copy(bytes1To10.begin(), bytes1To10.end(), report.begin() + 1);
    return report;
}

// A virtual clock and a mouse with only the cable attached, recreated with other options by
// Start().
class MouseFixture : public ::testing::Test {
  protected:
    void Start(Options options) {
        mouse_.reset();
        mouse_ = std::make_unique<VirtualMouse>(clock_, std::move(options));
    }

    std::unique_ptr<HidHandle> Open(ConnectionMode mode, std::string_view role) {
        auto handle = mouse_->Open(PathOf(mode, role));
        EXPECT_NE(handle, nullptr) << PathOf(mode, role);
        return handle;
    }

    VirtualClock clock_;
    std::unique_ptr<VirtualMouse> mouse_ = std::make_unique<VirtualMouse>(clock_);
};

}  // namespace tarvex::sim::test
