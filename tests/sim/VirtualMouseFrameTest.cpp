// What the mouse makes of the frames it receives, judged with its own reading of the wire: the
// checksum over every byte, the button codes by position and the macro streams chunk by chunk.
// The frames here are written out byte by byte, checksums included.
#include <gtest/gtest.h>

#include "sim/MacroStep.h"
#include "sim/SimTestSupport.h"

namespace tarvex::sim::test {
namespace {

// Packet 0 of 2 of WriteButtons, sequence 0x5A: device positions 0 to 8, where button k holds
// 70 k+1 04+k and positions 3 and 4 hold buttons 4 and 3. Every byte up to 31 is non-zero.
const Bytes kButtonsFirst = {
    0x06, 0x01, 0x5A, 0x02, 0xC8, 0x70, 0x01, 0x04, 0x70, 0x02, 0x05, 0x70, 0x03, 0x06, 0x70, 0x05,
    0x08, 0x70, 0x04, 0x07, 0x70, 0x06, 0x09, 0x70, 0x07, 0x0A, 0x70, 0x08, 0x0B, 0x70, 0x09, 0x0C,
};
// Packet 1 of 2, sequence 0x5B: position 9.
const Bytes kButtonsSecond = {
    0x06, 0x01, 0x5B, 0x12, 0xFB, 0x70, 0x0A, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Chunk 0 of 2 of a nine-step macro for slot 1, sequence 0x5C: length byte 26, then 25 stream
// bytes. Every byte up to 31 is non-zero.
const Bytes kChunkFirst = {
    0x06, 0x10, 0x5C, 0x02, 0x65, 0x1A, 0x01, 0x3F, 0xFF, 0x04, 0xB0, 0x14, 0x04, 0x20, 0x32, 0x02,
    0x10, 0x0A, 0x01, 0x90, 0x05, 0x01, 0x40, 0x01, 0x05, 0x51, 0x2C, 0xFB, 0x60, 0x08, 0x01, 0xA0,
};
// Chunk 1 of 2, sequence 0x5D: the last two stream bytes.
const Bytes kChunkSecond = {
    0x06, 0x10, 0x5D, 0x12, 0x92, 0x03, 0x01, 0x07, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

Bytes WithChecksum(Bytes frame, std::uint8_t checksum) {
    frame[4] = checksum;
    return frame;
}

struct ChecksumCase {
    const char* name;
    Bytes frame;
    std::uint8_t ack;
};

TEST_F(MouseFixture, TheChecksumCountsEveryByteFrom0To31ButItself) {
    const ChecksumCase cases[] = {
        {"buttons, right", kButtonsFirst, 1},
        {"buttons, summed without byte 0", WithChecksum(kButtonsFirst, 0xC2), 0},
        {"buttons, summed without byte 31", WithChecksum(kButtonsFirst, 0xBC), 0},
        {"buttons, one off", WithChecksum(kButtonsFirst, 0xC9), 0},
        {"macro chunk, right", kChunkFirst, 1},
        {"macro chunk, summed without byte 0", WithChecksum(kChunkFirst, 0x5F), 0},
        {"macro chunk, summed without byte 31", WithChecksum(kChunkFirst, 0xC5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({});
        auto feature = Open(ConnectionMode::Wired, "feature");
        EXPECT_EQ(Send(*feature, c.frame), c.ack);
        if (c.ack == 0) {
            EXPECT_EQ(mouse_->Settings(), FactorySettings()) << "a refused frame stores nothing";
        }
    }
}

TEST_F(MouseFixture, ButtonCodesAreReadBackByButtonWithButtons3And4Swapped) {
    auto feature = Open(ConnectionMode::Wired, "feature");
    ASSERT_EQ(Send(*feature, kButtonsFirst), 1);
    ASSERT_EQ(Send(*feature, kButtonsSecond), 1);
    const MouseSettings settings = mouse_->Settings();
    for (int key = 0; key < kButtons; ++key) {
        const std::array<std::uint8_t, 3> meant = {0x70, static_cast<std::uint8_t>(key + 1),
                                                   static_cast<std::uint8_t>(0x04 + key)};
        EXPECT_EQ(KeyCode(settings, key), meant) << "button " << key;
    }
}

TEST_F(MouseFixture, AMacroStreamIsReadAsStepsWithTheirDelays) {
    auto feature = Open(ConnectionMode::Wired, "feature");
    ASSERT_EQ(Send(*feature, kChunkFirst), 1);
    ASSERT_EQ(Send(*feature, kChunkSecond), 1);
    using K = MacroStepKind;
    // clang-format off
    const std::vector<MacroStep> meant = {
        {K::Key, false, 0x04, 4095},  // A pressed, the longest pause a step can carry
        {K::Key, true, 0x04, 20},
        {K::Modifier, false, 0x02, 50},  // left Shift
        {K::MouseButton, false, 0x01, 10},
        {K::MouseButton, true, 0x01, 5},
        {K::MoveX, false, 0x05, 1},
        {K::MoveY, false, 0xFB, 300},  // five up
        {K::Wheel, false, 0x01, 8},
        {K::Modifier, true, 0x02, 7},
    };
    // clang-format on
    EXPECT_EQ(DecodeMacroStream(mouse_->Settings().macros[1]), meant);
}

TEST(MouseMacroStream, OnlyWholeStepsOfKnownKindsAreRead) {
    EXPECT_EQ(DecodeMacroStream(Bytes{}), std::vector<MacroStep>{});
    EXPECT_EQ(DecodeMacroStream(Bytes{0x30, 0x00}), std::nullopt) << "a step cut short";
    EXPECT_EQ(DecodeMacroStream(Bytes{0x00, 0x00, 0x04}), std::nullopt) << "kind 0";
    EXPECT_EQ(DecodeMacroStream(Bytes{0xF0, 0x00, 0x04}), std::nullopt) << "kind 7";
}

Bytes Chunk(std::uint8_t packetField, std::uint8_t length, std::uint8_t fill) {
    Bytes payload(2 + length - 1u, fill);
    payload[0] = length;
    payload[1] = 4;  // slot
    return FrameBytes(Command::WriteMacroChunk, packetField, payload);
}

struct ChunkOrderCase {
    const char* name;
    std::vector<Bytes> frames;
    std::vector<std::uint8_t> acks;
    size_t stored;  // stream bytes the slot holds afterwards
};

TEST_F(MouseFixture, MacroChunksMustComeInTurnAndMatchTheirCount) {
    const ChunkOrderCase cases[] = {
        {"two chunks in turn", {Chunk(0x02, 26, 0x31), Chunk(0x12, 3, 0x32)}, {1, 1}, 27},
        {"a count one too high leaves the last chunk short",
         {Chunk(0x03, 26, 0x31), Chunk(0x13, 3, 0x32)},
         {1, 0},
         0},
        {"indexes one too high", {Chunk(0x12, 26, 0x31), Chunk(0x22, 3, 0x32)}, {0, 0}, 0},
        {"the second chunk first", {Chunk(0x12, 3, 0x32), Chunk(0x02, 26, 0x31)}, {0, 1}, 0},
        {"a chunk before the last that is not full", {Chunk(0x02, 13, 0x31)}, {0}, 0},
        {"an empty last chunk of two", {Chunk(0x02, 26, 0x31), Chunk(0x12, 1, 0)}, {1, 0}, 0},
        {"another count half way", {Chunk(0x03, 26, 0x31), Chunk(0x12, 3, 0x32)}, {1, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({});
        auto feature = Open(ConnectionMode::Wired, "feature");
        std::vector<std::uint8_t> acks;
        for (const Bytes& frame : c.frames) {
            acks.push_back(Send(*feature, frame));
        }
        EXPECT_EQ(acks, c.acks);
        EXPECT_EQ(mouse_->Settings().macros[4].size(), c.stored) << "only a whole stream is kept";
    }
}

}  // namespace
}  // namespace tarvex::sim::test
