/*
 * Checks how a macro becomes the byte stream for the device and how that stream is cut into
 * packets. BuildMacroStream writes three bytes per command action, with a delay folded into the
 * command before it. Its length follows MacroCommandActionNum rather than the actions themselves.
 * ChunkMacroStream then splits the bytes into 25-byte payloads, each led by a length byte and the
 * slot number and tagged with its chunk index and count. MacroOf sets the command count by hand,
 * so tests can give counts that disagree with the actions.
 */
#include "input/MacroStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/KeyTables.h"
#include "input/Macro.h"
#include "input/MacroAction.h"

namespace tarvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Four raw action bytes, for actions the named constructors do not make.
MacroAction Act(int b0, int b1, int b2, int b3) {
    return MacroAction{{static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(b1),
                        static_cast<std::uint8_t>(b2), static_cast<std::uint8_t>(b3)}};
}
MacroAction Press(int vk) {
    return MacroAction::Key(static_cast<std::uint8_t>(vk), false);
}
MacroAction Release(int vk) {
    return MacroAction::Key(static_cast<std::uint8_t>(vk), true);
}

// A macro as the editors leave it, with the command-action count kept alongside.
Macro MacroOf(const std::vector<MacroAction>& actions, int commandActions) {
    Macro macro;
    for (size_t i = 0; i < actions.size(); ++i) {
        macro.actions[i] = actions[i];
    }
    macro.MacroActionNum = static_cast<std::uint32_t>(actions.size());
    macro.MacroCommandActionNum = static_cast<std::uint8_t>(commandActions);
    return macro;
}

TEST(MacroStreamTest, PressDelayReleaseExample) {
    // Press A gives 0x30 (key kind in the high nibble, delay bits 11 to 8 in the low nibble), then
    // 0x32 (the low byte of delay 50), then usage 0x04. Release A gives 0xB0, which is the release
    // bit 0x80 on top of 0x30, with no delay after it.
    const Macro macro = MacroOf({Press(0x41), MacroAction::Delay(50), Release(0x41)}, 2);
    EXPECT_EQ(BuildMacroStream(macro), (Bytes{0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}));
}

// Delays fit 12 bits, so anything above 4095 becomes 0xFFF and 5000 yields 0x3F 0xFF. A delay with
// no command before it, and a second delay in a row, are dropped.
TEST(MacroStreamTest, DelaysTravelWithTheCommandBeforeThem) {
    const struct {
        const char* what;
        std::vector<MacroAction> actions;
        int commands;
        Bytes expected;
    } cases[] = {
        {"a 5000 ms delay is limited to 4095",
         {Press(0x41), MacroAction::Delay(5000), Press(0x42)},
         2,
         {0x3F, 0xFF, 0x04, 0x30, 0x00, 0x05}},
        {"4095 itself", {Press(0x41), MacroAction::Delay(4095)}, 1, {0x3F, 0xFF, 0x04}},
        {"4096", {Press(0x41), MacroAction::Delay(4096)}, 1, {0x3F, 0xFF, 0x04}},
        {"bits 11 to 8 go to byte A",
         {Press(0x41), MacroAction::Delay(0x2A5)},
         1,
         {0x32, 0xA5, 0x04}},
        {"the 24-bit value is limited, not cut",
         {Press(0x41), MacroAction::Delay(0x010001)},
         1,
         {0x3F, 0xFF, 0x04}},
        {"with the release bit", {Release(0x41), MacroAction::Delay(0x123)}, 1, {0xB1, 0x23, 0x04}},
        {"a delay before the first command is dropped",
         {MacroAction::Delay(100), Press(0x41), Release(0x41)},
         2,
         {0x30, 0x00, 0x04, 0xB0, 0x00, 0x04}},
        {"a second delay after a delay is dropped",
         {Press(0x41), MacroAction::Delay(10), MacroAction::Delay(20), Release(0x41)},
         2,
         {0x30, 0x0A, 0x04, 0xB0, 0x00, 0x04}},
        {"a trailing delay is carried by the last command",
         {Press(0x41), Release(0x41), MacroAction::Delay(7)},
         2,
         {0x30, 0x00, 0x04, 0xB0, 0x07, 0x04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildMacroStream(MacroOf(c.actions, c.commands)), c.expected);
    }
}

// The high nibble of the first byte names the kind. 0x3 is a key with its usage in the third byte;
// 0x2 is a modifier and 0x1 a button, each as a bitmask; 0x4, 0x5 and 0x6 are X, Y and wheel, with
// action byte 3 copied as the amount. A release adds 0x80.
TEST(MacroStreamTest, KindAndValueFollowTheUsage) {
    const struct {
        const char* what;
        MacroAction action;
        Bytes expected;
    } cases[] = {
        {"key A", Press(0x41), {0x30, 0x00, 0x04}},
        {"key F12", Press(0x7B), {0x30, 0x00, 0x45}},
        {"key without usage (F13)", Press(0x7C), {0x30, 0x00, 0x00}},
        {"LANG1, usage 0x90, the last keyboard usage", Press(0xFA), {0x30, 0x00, 0x90}},
        // Usage 0x91 (LANG2) falls into the modifier range by the rule.
        {"LANG2, usage 0x91", Press(0xFB), {0x20, 0x00, 0x02}},
        {"left Ctrl", Press(0xA2), {0x20, 0x00, 0x01}},
        {"left Shift", Press(0xA0), {0x20, 0x00, 0x02}},
        {"left Alt", Press(0xA4), {0x20, 0x00, 0x04}},
        {"left GUI", Press(0x5B), {0x20, 0x00, 0x08}},
        {"right Ctrl", Press(0xA3), {0x20, 0x00, 0x10}},
        {"right Shift", Press(0xA1), {0x20, 0x00, 0x20}},
        {"right Alt", Press(0xA5), {0x20, 0x00, 0x40}},
        {"right GUI", Press(0x5C), {0x20, 0x00, 0x80}},
        {"left button", Press(kVkMouseLeft), {0x10, 0x00, 0x01}},
        {"right button", Press(kVkMouseRight), {0x10, 0x00, 0x02}},
        {"middle button", Press(kVkMouseMiddle), {0x10, 0x00, 0x04}},
        {"fourth button", Press(kVkMouseFourth), {0x10, 0x00, 0x08}},
        {"fifth button", Press(kVkMouseFifth), {0x10, 0x00, 0x10}},
        {"X movement left 5", Act(0xE5, 0, 0, 0xFB), {0x40, 0x00, 0xFB}},
        {"Y movement down 7", Act(0xE6, 0, 0, 0x07), {0x50, 0x00, 0x07}},
        {"wheel up 1", Act(0xE7, 0, 0, 0xFF), {0x60, 0x00, 0xFF}},
        {"key release", Release(0x41), {0xB0, 0x00, 0x04}},
        {"modifier release", Release(0xA2), {0xA0, 0x00, 0x01}},
        {"button release", Release(kVkMouseRight), {0x90, 0x00, 0x02}},
        {"only bit 7 of byte 1 travels", Act(0x41, 0x7F, 0x00, 0x00), {0x30, 0x00, 0x04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildMacroStream(MacroOf({c.action}, 1)), c.expected);
    }
}

// Stream length is 3 times MacroCommandActionNum. A larger count pads with zero bytes, and a
// smaller one cuts whole commands off the end.
TEST(MacroStreamTest, LengthIsThreeTimesTheCommandActionCount) {
    const std::vector<MacroAction> two = {Press(0x41), MacroAction::Delay(50), Release(0x41)};
    const struct {
        const char* what;
        int commands;
        Bytes expected;
    } cases[] = {
        {"count as kept", 2, {0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}},
        {"a count above the commands pads with zeros",
         3,
         {0x30, 0x32, 0x04, 0xB0, 0x00, 0x04, 0x00, 0x00, 0x00}},
        {"a smaller count cuts the stream", 1, {0x30, 0x32, 0x04}},
        // A copy read from an old profile file, before its count was known.
        {"count 0 gives an empty stream", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BuildMacroStream(MacroOf(two, c.commands)), c.expected);
    }
    // A default macro has a count of 0 and so an empty stream.
    EXPECT_TRUE(BuildMacroStream(Macro{}).empty());
}

TEST(MacroStreamTest, ActionsPastTheActionCountAreNotSent) {
    // Only the first MacroActionNum actions are read: slots 1 and 2 hold a delay and a key, yet
    // the second command comes out as zeros.
    Macro macro = MacroOf({Press(0x41)}, 2);
    macro.actions[1] = MacroAction::Delay(9);  // stale slots
    macro.actions[2] = Press(0x42);
    EXPECT_EQ(BuildMacroStream(macro), (Bytes{0x30, 0x00, 0x04, 0x00, 0x00, 0x00}));
}

TEST(MacroStreamTest, FullMacroOf125CommandsMakes375Bytes) {
    std::vector<MacroAction> actions;
    for (int i = 0; i < 125; ++i) {
        actions.push_back(Press(0x41 + i % 26));
        actions.push_back(MacroAction::Delay(static_cast<std::uint32_t>(i)));
    }
    // 125 presses, each followed by a delay of i. The last command, for i = 124, is key 0x41 + 20
    // with delay 124 in the second byte and usage 0x04 + 20.
    const Bytes stream = BuildMacroStream(MacroOf(actions, 125));
    ASSERT_EQ(stream.size(), 375u);
    EXPECT_EQ((Bytes{stream[372], stream[373], stream[374]}), (Bytes{0x30, 124, 0x04 + 124 % 26}));
}

Bytes Counting(size_t size) {
    // Byte i holds i + 1 cut to 8 bits, so each payload byte shows where in the stream it came
    // from.
    Bytes stream(size);
    for (size_t i = 0; i < size; ++i) {
        stream[i] = static_cast<std::uint8_t>(i + 1);
    }
    return stream;
}

// packetField holds the chunk index in the high nibble and the chunk count in the low nibble, and
// payload[0] is the chunk's data bytes plus 1. For example, 51 bytes split into 25, 25 and 1,
// giving fields 0x03, 0x13, 0x23 and lengths 26, 26, 2. An empty stream still yields one chunk of
// length 1, and 375 bytes fill 15 chunks.
TEST(ChunkMacroStreamTest, ChunksOf25WithLengthSlotAndZeroPadding) {
    const struct {
        size_t size;
        std::vector<int> packetFields;
        std::vector<int> lengthBytes;
    } cases[] = {
        {0, {0x01}, {1}},
        {1, {0x01}, {2}},
        {6, {0x01}, {7}},
        {24, {0x01}, {25}},
        {25, {0x01}, {26}},
        {26, {0x02, 0x12}, {26, 2}},
        {50, {0x02, 0x12}, {26, 26}},
        {51, {0x03, 0x13, 0x23}, {26, 26, 2}},
        {375,
         {0x0F, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F, 0x9F, 0xAF, 0xBF, 0xCF, 0xDF, 0xEF},
         {26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26}},
    };
    const std::uint8_t slot = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE("stream of " + std::to_string(c.size) + " bytes");
        const Bytes stream = Counting(c.size);
        const std::vector<MacroChunk> chunks = ChunkMacroStream(stream, slot);
        ASSERT_EQ(chunks.size(), c.packetFields.size());
        for (size_t i = 0; i < chunks.size(); ++i) {
            SCOPED_TRACE("chunk " + std::to_string(i));
            const MacroChunk& chunk = chunks[i];
            EXPECT_EQ(chunk.packetField, c.packetFields[i]);
            EXPECT_EQ(chunk.payload[0], c.lengthBytes[i]);
            EXPECT_EQ(chunk.payload[1], slot);
            for (size_t b = 0; b < kMacroChunkBytes; ++b) {
                const size_t at = 25 * i + b;
                // Past the end of the stream the payload must be zero.
                EXPECT_EQ(chunk.payload[2 + b], at < stream.size() ? stream[at] : 0)
                    << "payload byte " << 2 + b;
            }
        }
    }
}

TEST(ChunkMacroStreamTest, ExampleStreamInOneChunk) {
    const Bytes stream = {0x30, 0x32, 0x04, 0xB0, 0x00, 0x04};
    const std::vector<MacroChunk> chunks = ChunkMacroStream(stream, 1);
    ASSERT_EQ(chunks.size(), 1u);
    MacroChunk expected;
    // Six stream bytes give a length of 7, then slot 1, then the data.
    expected.packetField = 0x01;
    expected.payload = {7, 1, 0x30, 0x32, 0x04, 0xB0, 0x00, 0x04};  // the rest zero
    EXPECT_EQ(chunks[0], expected);
}

}  // namespace
}  // namespace tarvex
