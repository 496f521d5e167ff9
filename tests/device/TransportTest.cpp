// The feature transport: frames, checksums, sequence numbers, acknowledgements and their waits,
// the choice of handle, the status query and the pairing request.
#include <gtest/gtest.h>

#include <memory>

#include "device/SessionRig.h"

namespace tarvex::test {
namespace {

using M = ConnectionMode;

sim::Options Plugged(std::vector<ConnectionMode> modes) {
    sim::Options options;
    options.plugged = std::move(modes);
    return options;
}

// A feature handle whose replies a test writes; it keeps what it was sent and asked.
class ScriptedHandle final : public HidHandle {
  public:
    // Fills in the reply to a GET (the buffer holds the request); false fails the transfer.
    std::function<bool(std::span<std::uint8_t>)> reply;
    // Each SET buffer, copied in the order the connection sent it; SET always succeeds here, so
    // only the GET side can fail.
    std::vector<Bytes> sets;
    // Each GET buffer copied before `reply` writes into it, so these show what the connection put
    // in the request, not what came back.
    std::vector<Bytes> getRequests;

    bool SetFeature(std::span<const std::uint8_t> data) override {
        sets.emplace_back(data.begin(), data.end());
        return true;
    }
    // Without a `reply` every GET fails, so a test that forgets one sees every acknowledgement and
    // status read fail.
    bool GetFeature(std::span<std::uint8_t> data) override {
        getRequests.emplace_back(data.begin(), data.end());
        return reply ? reply(data) : false;
    }
    // Input reads are not part of these tests: every read ends at once as gone with nothing read.
    HidReadResult ReadInput(std::span<std::uint8_t>, size_t& length,
                            std::chrono::milliseconds) override {
        length = 0;
        return HidReadResult::Gone;
    }
};

// Puts a scripted handle in the place of the wired one and returns it.
ScriptedHandle& ScriptWired(DeviceConnection& connection) {
    // The connection takes ownership of the handle, so the returned reference stays usable only
    // while the connection keeps it as its wired handle.
    auto handle = std::make_unique<ScriptedHandle>();
    ScriptedHandle& kept = *handle;
    connection.SetFeatureHandle(M::Wired, std::move(handle));
    return kept;
}

// One-byte payload shared by the factory-reset frames and, in the no-handle test, a macro chunk.
constexpr std::uint8_t kResetAll[] = {0xFF};

// ---- frames ----

TEST(Transport, FactoryResetFrameCarriesTheWorkedChecksum) {
    // A fresh rig has the sequence at 1, so the first frame carries 0x01 in byte 2.
    SessionRig rig;
    ASSERT_EQ(rig.connection.sequence(), 1);
    EXPECT_TRUE(rig.connection.SendCommand(Command::FactoryReset, kSinglePacket, kResetAll));

    Bytes expected(32, 0);
    // Byte 0 report 6, byte 1 command, byte 2 sequence, byte 3 packet field, byte 4 checksum, then
    // the payload; the checksum is the low byte of the other bytes' sum: 0x06+0x0F+0x01+0x01+0xFF
    // = 0x116, giving 0x16.
    const std::uint8_t head[] = {0x06, 0x0F, 0x01, 0x01, 0x16, 0xFF};
    std::copy(std::begin(head), std::end(head), expected.begin());
    const auto sent = SentFrames(rig.mouse);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, expected);
    EXPECT_EQ(sent[0].mode, M::Wired);

    // The acknowledgement is read 60 ms after the send, with report 6 asked for.
    const auto gets = TransfersOf(rig.mouse, "get_feature");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].bytes.size(), 32u);
    EXPECT_EQ(gets[0].bytes[0], kReportCommand);
    // Both times come from the virtual clock, so the 60 ms is the single wait the connection made,
    // not real time.
    EXPECT_EQ(gets[0].time - TransfersOf(rig.mouse, "set_feature")[0].time,
              std::chrono::milliseconds(60));
    EXPECT_EQ(WaitsMs(rig.clock), std::vector<int>{60});
    // A send uses up one sequence number, so the next command goes out as 2.
    EXPECT_EQ(rig.connection.sequence(), 2);
    EXPECT_TRUE(rig.connection.somethingWritten());
}

TEST(Transport, SequenceNumbersRunOnAcrossCommandsAndWrapAfter255) {
    SessionRig rig;
    // Starting at 253 puts the wrap between the third and fourth sends.
    rig.connection.set_sequence(253);
    const std::uint8_t debounce[] = {4};
    const std::uint8_t rate[] = {0x02};
    EXPECT_TRUE(rig.connection.SendCommand(Command::WriteDebounce, kSinglePacket, debounce));
    EXPECT_TRUE(rig.connection.SendCommand(Command::WritePollingRate, kSinglePacket, rate));
    EXPECT_TRUE(rig.connection.SendCommand(Command::FactoryReset, kSinglePacket, kResetAll));
    EXPECT_TRUE(rig.connection.SendCommand(Command::WriteDebounce, kSinglePacket, debounce));

    std::vector<int> sequences;
    std::vector<int> checksums;
    for (const SentFrame& sent : SentFrames(rig.mouse)) {
        sequences.push_back(sent.frame.sequence);
        checksums.push_back(sent.bytes[4]);
    }
    // The number is one byte, so 255 is followed by 0, not 256.
    EXPECT_EQ(sequences, (std::vector<int>{253, 254, 255, 0}));
    // 06 09 FD 01 .. 04, 06 04 FE 01 .. 02, 06 0F FF 01 .. FF, 06 09 00 01 .. 04
    EXPECT_EQ(checksums, (std::vector<int>{0x11, 0x0B, 0x14, 0x14}));
    // After sending 0 the connection holds the following number, 1.
    EXPECT_EQ(rig.connection.sequence(), 1);
}

// One frame to send with a preset sequence number, and the exact bytes it must become on the wire.
struct FullFrameCase {
    const char* name;
    std::uint8_t sequence;
    Command command;
    std::uint8_t packetField;
    Bytes payload;
    Bytes wire;  // the whole frame as it must travel, checksum written out
};

TEST(Transport, FramesWithEveryByteSetCarryTheirWorkedChecksums) {
    // Every byte up to 31 is non-zero, so a checksum that leaves out any one byte shows.
    const FullFrameCase cases[] = {
        {"buttons, packet 0 of 2: positions 0 to 8",
         0x5A,
         Command::WriteButtons,
         0x02,
         {0x70, 0x01, 0x04, 0x70, 0x02, 0x05, 0x70, 0x03, 0x06, 0x70, 0x05, 0x08, 0x70, 0x04,
          0x07, 0x70, 0x06, 0x09, 0x70, 0x07, 0x0A, 0x70, 0x08, 0x0B, 0x70, 0x09, 0x0C},
         {0x06, 0x01, 0x5A, 0x02, 0xC8, 0x70, 0x01, 0x04, 0x70, 0x02, 0x05,
          0x70, 0x03, 0x06, 0x70, 0x05, 0x08, 0x70, 0x04, 0x07, 0x70, 0x06,
          0x09, 0x70, 0x07, 0x0A, 0x70, 0x08, 0x0B, 0x70, 0x09, 0x0C}},
        {"macro chunk 0 of 2: length 26, slot 1, 25 stream bytes",
         0x5C,
         Command::WriteMacroChunk,
         0x02,
         {0x1A, 0x01, 0x3F, 0xFF, 0x04, 0xB0, 0x14, 0x04, 0x20, 0x32, 0x02, 0x10, 0x0A, 0x01,
          0x90, 0x05, 0x01, 0x40, 0x01, 0x05, 0x51, 0x2C, 0xFB, 0x60, 0x08, 0x01, 0xA0},
         {0x06, 0x10, 0x5C, 0x02, 0x65, 0x1A, 0x01, 0x3F, 0xFF, 0x04, 0xB0,
          0x14, 0x04, 0x20, 0x32, 0x02, 0x10, 0x0A, 0x01, 0x90, 0x05, 0x01,
          0x40, 0x01, 0x05, 0x51, 0x2C, 0xFB, 0x60, 0x08, 0x01, 0xA0}},
    };
    // Each case gets a fresh rig, so its sequence is set on its own and `SentFrames` holds only
    // that case's frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        rig.connection.set_sequence(c.sequence);
        EXPECT_TRUE(rig.connection.SendCommand(c.command, c.packetField, c.payload))
            << "the mouse takes it";
        const auto sent = SentFrames(rig.mouse);
        ASSERT_EQ(sent.size(), 1u);
        // Compares all 32 bytes, so the header, the checksum and every payload byte must match.
        EXPECT_EQ(sent[0].bytes, c.wire);
    }
}

// A command the mouse never acknowledges, with the clock waits and checksums that four failed
// sends must produce.
struct NeverAcknowledgedCase {
    const char* name;
    Command command;
    Bytes payload;
    // Every wait in ms: each unacknowledged send costs its acknowledgement wait and then 60 ms
    // more, the fourth send included, giving eight waits.
    std::vector<int> waits;
    std::vector<int> checksums;  // of the four sends, numbered 10 to 13
};

TEST(Transport, AFrameNeverAcknowledgedGoesFourTimesUnderNewNumbers) {
    // Numbers 10 to 13 raise the checksum by one per send: for debounce 0x06+0x09+0x0A+0x01+0x09 =
    // 0x23, then 0x24, 0x25, 0x26.
    const NeverAcknowledgedCase cases[] = {
        {"debounce",
         Command::WriteDebounce,
         {9},
         {60, 60, 60, 60, 60, 60, 60, 60},
         {0x23, 0x24, 0x25, 0x26}},
        {"macro chunk waits 120 for its acknowledgement",
         Command::WriteMacroChunk,
         {4, 1, 0x30, 0x00, 0x04},
         {120, 60, 120, 60, 120, 60, 120, 60},
         {0x5A, 0x5B, 0x5C, 0x5D}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options;
        options.neverAcknowledge = true;
        SessionRig rig(options);
        rig.connection.set_sequence(10);
        // False because none of the four sends was acknowledged.
        EXPECT_FALSE(rig.connection.SendCommand(c.command, kSinglePacket, c.payload));

        const auto sent = SentFrames(rig.mouse);
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(TransfersOf(rig.mouse, "get_feature").size(), 4u);
        for (size_t i = 0; i < sent.size(); ++i) {
            const CommandFrame& frame = sent[i].frame;
            // A resend takes a fresh number rather than reusing the first one.
            EXPECT_EQ(frame.sequence, 10 + i);
            EXPECT_EQ(sent[i].bytes[4], c.checksums[i]);
            // Same content as the first send apart from the number and the checksum.
            CommandFrame same = frame;
            // Copying the first frame's number and checksum into this one leaves any other
            // difference to show up in the byte comparison.
            same.sequence = sent[0].frame.sequence;
            same.checksum = sent[0].frame.checksum;
            EXPECT_EQ(ToBytes(BytesOf(same)), ToBytes(BytesOf(sent[0].frame))) << i;
            if (i > 0) {
                // The number changed, so a checksum left over from the previous send would show
                // here.
                EXPECT_NE(frame.checksum, sent[i - 1].frame.checksum) << i;
            }
        }
        EXPECT_EQ(WaitsMs(rig.clock), c.waits);
        EXPECT_EQ(rig.connection.framesSent(), 4u);
        EXPECT_EQ(rig.mouse.Settings(), sim::FactorySettings()) << "nothing was taken";
    }
}

TEST(Transport, AcknowledgedOnTheThirdReadStopsAfterThreeSends) {
    sim::Options options;
    // The virtual mouse acknowledges only on its third read.
    options.acknowledgeOnRead = 3;
    SessionRig rig(options);
    const std::uint8_t debounce[] = {7};
    EXPECT_TRUE(rig.connection.SendCommand(Command::WriteDebounce, kSinglePacket, debounce));

    EXPECT_EQ(SentFrames(rig.mouse).size(), 3u);
    // Two failed sends cost 60 + 60 each; the third adds only its acknowledgement wait: five
    // waits.
    EXPECT_EQ(WaitsMs(rig.clock), (std::vector<int>{60, 60, 60, 60, 60}));
    // The setting arrives even though the first two sends were not acknowledged.
    EXPECT_EQ(rig.mouse.Settings().debounce, 7);
}

struct AckReplyCase {
    const char* name;
    bool readSucceeds;
    std::uint8_t byte1;
    // How many times the frame must go out: 1 when the first reply is accepted, 4 when every
    // attempt is refused.
    size_t sends;
};

TEST(Transport, AnyNonZeroByteOneAcceptsAFailedReadDoesNot) {
    const AckReplyCase cases[] = {
        {"byte 1 = 1", true, 0x01, 1},
        {"byte 1 = 0x80", true, 0x80, 1},
        {"byte 1 = 0", true, 0x00, 4},
        {"the read fails, whatever it left in byte 1", false, 0x01, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No rig: the scripted handle is the connection's only handle, and nothing answers but
        // `reply`.
        VirtualClock clock;
        DeviceConnection connection(clock);
        ScriptedHandle& handle = ScriptWired(connection);
        // Byte 1 is written even when the read fails, so the last case shows that a failed read is
        // refused whatever byte 1 holds.
        handle.reply = [&](std::span<std::uint8_t> data) {
            data[1] = c.byte1;
            return c.readSucceeds;
        };
        const std::uint8_t debounce[] = {3};
        EXPECT_EQ(connection.SendCommand(Command::WriteDebounce, kSinglePacket, debounce),
                  c.sends == 1)
            << "acknowledged";

        EXPECT_EQ(handle.sets.size(), c.sends);
        ASSERT_EQ(handle.getRequests.size(), c.sends);
        Bytes request(32, 0);
        request[0] = kReportCommand;
        // The request is report 6 followed by zeros, so only the reply can make byte 1 non-zero.
        EXPECT_EQ(handle.getRequests[0], request) << "the buffer is cleared before the read";
        // One wait when the first send is accepted; eight (two per send) after four refused ones.
        EXPECT_EQ(clock.Waits().size(), c.sends == 1 ? 1u : 8u);
    }
}

// Lighting frames carry one extra byte, which the checksum leaves out.
TEST(Transport, LightingTravelsWith33BytesAndItsChecksumCoversTheFirst32) {
    SessionRig rig;
    const std::uint8_t lighting[] = {0x00, 0x03, 0x25, 0x01};
    const std::uint8_t debounce[] = {5};
    EXPECT_TRUE(rig.connection.SendCommand(Command::WriteLighting, kSinglePacket, lighting));
    EXPECT_TRUE(rig.connection.SendCommand(Command::WriteDebounce, kSinglePacket, debounce));

    const auto sent = SentFrames(rig.mouse);
    ASSERT_EQ(sent.size(), 2u);
    // 06 06 01 01 + 00 03 25 01 = 0x37; byte 32 is outside the sum.
    Bytes expected(33, 0);
    const std::uint8_t head[] = {0x06, 0x06, 0x01, 0x01, 0x37, 0x00, 0x03, 0x25, 0x01};
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(sent[0].bytes, expected);
    // `length` is the whole transfer size, taken from the recorded bytes.
    EXPECT_EQ(sent[1].length, 32u) << "every other command goes with 32 bytes";
    // The mouse took both, so it judged the lengths and checksums right as well.
    EXPECT_EQ(rig.mouse.Settings().lighting, (std::array<std::uint8_t, 4>{0x00, 0x03, 0x25, 0x01}));
    EXPECT_EQ(rig.mouse.Settings().debounce, 5);
    EXPECT_EQ(WaitsMs(rig.clock), (std::vector<int>{60, 60}));
}

// ---- handles ----

struct HandleChoiceCase {
    const char* name;
    std::vector<ConnectionMode> plugged;
    ConnectionMode expected;
};

// The cases list the modes in varied orders, so the choice follows the mode, not the order the
// devices were plugged.
TEST(Transport, CommandsAndStatusGoToWiredThenBleThenReceiver) {
    const HandleChoiceCase cases[] = {
        {"wired and receiver", {M::Receiver, M::Wired}, M::Wired},
        {"BLE and receiver", {M::Receiver, M::Ble}, M::Ble},
        {"receiver alone", {M::Receiver}, M::Receiver},
        {"all three", {M::Ble, M::Receiver, M::Wired}, M::Wired},
        {"wired and BLE", {M::Ble, M::Wired}, M::Wired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig(Plugged(c.plugged));
        const std::uint8_t debounce[] = {6};
        EXPECT_TRUE(rig.connection.SendCommand(Command::WriteDebounce, kSinglePacket, debounce));
        // The status query goes out on the same handle the command used.
        EXPECT_EQ(rig.connection.QueryStatus(), true);

        const auto transfers = rig.mouse.Transfers();
        // Only three transfers, so the status query makes one GET with no acknowledgement round.
        ASSERT_EQ(transfers.size(), 3u);  // frame, acknowledgement, status
        for (const auto& t : transfers) {
            EXPECT_EQ(t.mode, c.expected) << t.op;
        }
        EXPECT_EQ(rig.mouse.Settings().debounce, 6);
    }
}

TEST(Transport, WithoutAnyHandleNothingIsSentOrWaited) {
    // With nothing plugged the connection holds no handle at all.
    SessionRig rig(Plugged({}));
    ASSERT_EQ(rig.connection.CommandHandle(), nullptr);
    // Nothing reached a mouse, so nothing was acknowledged.
    EXPECT_FALSE(rig.connection.SendCommand(Command::FactoryReset, kSinglePacket, kResetAll));
    // A multi-packet field makes no difference: without a handle nothing goes out.
    EXPECT_FALSE(
        rig.connection.SendCommand(Command::WriteMacroChunk, PacketField(0, 1), kResetAll));
    // No handle gives an empty result, which is neither online nor offline.
    EXPECT_EQ(rig.connection.QueryStatus(), std::nullopt);
    rig.connection.SendPairingRequest();

    EXPECT_TRUE(rig.mouse.Transfers().empty());
    EXPECT_TRUE(rig.clock.Waits().empty());
    EXPECT_EQ(rig.connection.framesSent(), 0u);
    EXPECT_FALSE(rig.connection.somethingWritten());
    // A number is used up only by a frame that actually goes out.
    EXPECT_EQ(rig.connection.sequence(), 1) << "no number is used up";
}

// ---- status ----

TEST(Status, TheOnlineByteSetsTheFlagBothWays) {
    // The receiver alone is plugged, so the status query goes to it.
    SessionRig rig(Plugged({M::Receiver}));
    rig.mouse.SetOnlineThroughReceiver(false);
    rig.session.QueryStatus();
    EXPECT_FALSE(rig.state.mouseOnline);
    rig.mouse.SetOnlineThroughReceiver(true);
    rig.session.QueryStatus();
    EXPECT_TRUE(rig.state.mouseOnline);

    const auto gets = TransfersOf(rig.mouse, "get_feature");
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].bytes[0], kReportStatus);
    // The virtual mouse's recorded GET holds its reply, so byte 5 is the online byte it sent back.
    EXPECT_EQ(gets[0].bytes[5], 0);
    EXPECT_NE(gets[1].bytes[5], 0);
    EXPECT_TRUE(SentFrames(rig.mouse).empty());
    // `session.QueryStatus` sends no frame and makes no wait, unlike a command.
    EXPECT_TRUE(rig.clock.Waits().empty()) << "the status query does not wait";
}

struct StatusReplyCase {
    const char* name;
    bool readSucceeds;
    std::uint8_t byte0;
    std::uint8_t byte5;
    // Empty means the reply is ignored and the flag keeps whatever value it had.
    std::optional<bool> expected;
};

TEST(Status, OnlyAReadReport5Counts) {
    const StatusReplyCase cases[] = {
        {"online", true, kReportStatus, 0x01, true},
        {"online, any non-zero byte", true, kReportStatus, 0x7E, true},
        {"offline", true, kReportStatus, 0x00, false},
        {"another report came back", true, kReportCommand, 0x00, std::nullopt},
        {"the read failed", false, kReportStatus, 0x00, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing plugged, then the scripted handle installed, so every status read goes through
        // `reply`.
        SessionRig rig(Plugged({}));
        ScriptedHandle& handle = ScriptWired(rig.connection);
        handle.reply = [&](std::span<std::uint8_t> data) {
            data[0] = c.byte0;
            data[5] = c.byte5;
            return c.readSucceeds;
        };
        // Both starting values are tried, so a kept flag can be told apart from one set to the
        // same value.
        for (const bool before : {true, false}) {
            rig.state.mouseOnline = before;
            rig.session.QueryStatus();
            EXPECT_EQ(rig.state.mouseOnline, c.expected.value_or(before)) << before;
        }
        // The status request is filled with 0xFF apart from report id 5, unlike the zeroed
        // acknowledgement request.
        Bytes request(32, 0xFF);
        request[0] = kReportStatus;
        ASSERT_FALSE(handle.getRequests.empty());
        EXPECT_EQ(handle.getRequests[0], request);
        // The status query only reads; it never sends a SET.
        EXPECT_TRUE(handle.sets.empty());
    }
}

TEST(Status, WithoutAHandleTheFlagStays) {
    SessionRig rig(Plugged({}));
    // Starting offline means any change made without a handle would show.
    rig.state.mouseOnline = false;
    rig.session.QueryStatus();
    EXPECT_FALSE(rig.state.mouseOnline);
}

// ---- pairing ----

struct PairingCase {
    const char* name;
    std::vector<ConnectionMode> plugged;
    // Whether exactly one SET should reach the receiver.
    bool sent;
};

TEST(Pairing, GoesToTheReceiverOnlyWithoutAReply) {
    const PairingCase cases[] = {
        {"receiver and wired", {M::Wired, M::Receiver}, true},
        {"receiver alone", {M::Receiver}, true},
        {"wired only", {M::Wired}, false},
        {"BLE only", {M::Ble}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig(Plugged(c.plugged));
        rig.session.SendPairingRequest();
        const auto transfers = rig.mouse.Transfers();
        // With no receiver, no transfer goes out at all, even when a wired or BLE handle is open.
        if (!c.sent) {
            EXPECT_TRUE(transfers.empty());
            continue;
        }
        ASSERT_EQ(transfers.size(), 1u);
        EXPECT_EQ(transfers[0].mode, M::Receiver);
        EXPECT_EQ(transfers[0].op, "set_feature");
        // A single fixed 8-byte SET: no command frame, no checksum and no acknowledgement read.
        EXPECT_EQ(transfers[0].bytes, (Bytes{0xBC, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
        EXPECT_TRUE(rig.clock.Waits().empty());
        EXPECT_EQ(rig.connection.sequence(), 1) << "no command number is taken";
    }
}

}  // namespace
}  // namespace tarvex::test
