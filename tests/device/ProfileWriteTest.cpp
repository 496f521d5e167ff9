// Writing the current profile to the mouse: only what differs from the baseline goes, group by
// group, then the macros; what the mouse ends up holding is what the profile says.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "device/SessionRig.h"
#include "input/MacroStream.h"
#include "sim/MacroStep.h"

namespace tarvex::test {
namespace {

using M = ConnectionMode;
using Labels = std::vector<std::string>;

// Builds simulator options that list the plugged connection modes; an empty list means no device
// at all.
sim::Options Plugged(std::vector<ConnectionMode> modes) {
    sim::Options options;
    options.plugged = std::move(modes);
    return options;
}

void ExpectNothingPending(const MouseSession& session) {
    // Checks every group from 0 to kWriteGroups - 1, so a flag left set fails with its group
    // number.
    for (int g = 0; g < kWriteGroups; ++g) {
        EXPECT_FALSE(session.IsWritePending(static_cast<WriteGroup>(g))) << "group " << g;
    }
}

// ---- single changes ----

TEST(ProfileWrite, OneDpiColourGoesAloneOnceTheLightingHasGoneAfterTheBaseline) {
    SessionRig rig;
    rig.profile().DPILevelIndication[3] = MakeColour(0x12, 0x34, 0x56);
    // Only groups marked pending are compared and sent, as the group cases below show; the profile
    // change alone does not put anything on the wire.
    rig.session.SetWritePending(WriteGroup::Performance);
    const auto first = rig.session.WriteProfileToDevice();
    EXPECT_FALSE(first.noDevice);
    EXPECT_TRUE(first.somethingWritten);
    // The first performance write of a fresh rig also sends the lighting frame 06/01. Each frame
    // is followed by a 60 ms wait.
    EXPECT_EQ(SentLabels(rig.mouse), (Labels{"03/01", "06/01"}));
    EXPECT_EQ(WaitsMs(rig.clock), (std::vector<int>{60, 60}));
    const auto colours = ToBytes(BuildDpiColoursPayload(rig.profile()));
    // The colours frame opens with the 24-byte colours payload.
    EXPECT_EQ(PayloadPrefix<24>(SentFrames(rig.mouse)[0].frame), colours);

    // The recorded frames and waits are emptied, so the checks that follow see only the second
    // write.
    rig.ClearWire();
    rig.profile().DPILevelIndication[3] = MakeColour(0x00, 0x00, 0x01);
    rig.session.SetWritePending(WriteGroup::Performance);
    EXPECT_TRUE(rig.session.WriteProfileToDevice().somethingWritten);
    // The lighting now matches what was last sent, so only the colours frame goes.
    EXPECT_EQ(SentLabels(rig.mouse), Labels{"03/01"});
    EXPECT_EQ(WaitsMs(rig.clock), std::vector<int>{60});
    // PayloadSettings builds, from the profile, what the mouse should hold. After the write the
    // simulated mouse holds exactly that.
    EXPECT_EQ(rig.mouse.Settings(), PayloadSettings(rig.profile(), rig.table));
}

TEST(ProfileWrite, TwoChangesBeforeAWriteGoInOneFrame) {
    SessionRig rig;
    rig.profile().DPILevelIndication[0] = MakeColour(1, 2, 3);
    rig.session.SetWritePending(WriteGroup::Performance);
    rig.profile().DPILevelIndication[7] = MakeColour(4, 5, 6);
    // Two marks on the same group collapse into one. The write compares the whole colours payload
    // once and sends a single 03/01 that carries both changes.
    rig.session.SetWritePending(WriteGroup::Performance);
    rig.session.WriteProfileToDevice();
    EXPECT_EQ(SentLabels(rig.mouse), (Labels{"03/01", "06/01"}));
    EXPECT_EQ(rig.mouse.Settings().dpiColours, BuildDpiColoursPayload(rig.profile()));
}

TEST(ProfileWrite, ASensorCodeAbove255GoesLowByteFirst) {
    SessionRig rig;
    rig.store.SetSensorId(0x3395);
    ASSERT_TRUE(BuildSensorDpiTable(0x3395, rig.table));
    rig.store.ApplySensorDpiDefaultsToAll();
    // A new sensor, its table and its default levels are set before the baseline is recorded, so
    // only the X change below differs from it.
    rig.session.RecordBaseline();
    rig.ClearWire();

    rig.profile().XYSettingValueX[0] = 0x121;
    rig.session.SetWritePending(WriteGroup::Performance);
    rig.session.WriteProfileToDevice();

    // In every label here, the packet field's low nibble is the packet count and its high nibble
    // is the packet's position: 02 and 12 are packets one and two of two. The DPI levels go as
    // both packets even though only X changed.
    ASSERT_EQ(SentLabels(rig.mouse), (Labels{"02/02", "02/12", "06/01"}));
    const auto sent = SentFrames(rig.mouse);
    // Level, mask, then the X codes: 0x0121 as 21 01; the default levels 2 to 7 of the sensor.
    EXPECT_EQ(PayloadPrefix<18>(sent[0].frame),
              (Bytes{2, 0x7F, 0x21, 0x01, 15, 0, 31, 0, 47, 0, 63, 0, 127, 0, 0x07, 0x02, 0, 0}));
    // The second packet repeats the level and mask and carries the Y codes, all still at the
    // sensor's defaults. The last two bytes are level 8, which goes as zero.
    EXPECT_EQ(PayloadPrefix<18>(sent[1].frame),
              (Bytes{2, 0x7F, 7, 0, 15, 0, 31, 0, 47, 0, 63, 0, 127, 0, 0x07, 0x02, 0, 0}));
    for (const SentFrame& frame : {sent[0], sent[1]}) {
        EXPECT_TRUE(std::all_of(frame.frame.payload.begin() + 18, frame.frame.payload.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << "each packet carries 18 bytes";
    }
    EXPECT_EQ(rig.mouse.Settings().dpiLevels, BuildDpiLevelsPayload(rig.profile(), rig.table));
}

// ---- buttons ----

struct ButtonsCase {
    const char* name;
    bool tenthButton;
    std::vector<int> changedKeys;
    Labels labels;
};

TEST(ProfileWrite, ButtonsGoInOneOrTwoPacketsByTheTenthButtonFlag) {
    const ButtonsCase cases[] = {
        {"tenth button: two packets", true, {4, 9}, {"01/02", "01/12"}},
        {"no tenth button: one packet", false, {4, 9}, {"01/01"}},
        {"no tenth button, only button 9 changed: its position is not sent", false, {9}, {"01/01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        // The tenth-button flag is device state read at write time, and it decides whether one
        // packet or two go out.
        rig.state.tenthButton = c.tenthButton;
        for (const int k : c.changedKeys) {
            rig.profile().keys[static_cast<size_t>(k)].value =
                MakeCode(FunctionClass::KeyboardKey, 0x01, static_cast<std::uint8_t>(0x04 + k));
        }
        // The payload is built before the write so that the expectations rest on the profile's
        // keys.
        const ButtonsPayload payload = BuildButtonsPayload(rig.profile());
        rig.session.SetWritePending(WriteGroup::Buttons);
        rig.session.WriteProfileToDevice();

        ASSERT_EQ(SentLabels(rig.mouse), c.labels);
        const auto sent = SentFrames(rig.mouse);
        // The first packet carries keys 0 to 8 in device order: 27 bytes, three per key.
        EXPECT_EQ(ToBytes(sent[0].frame.payload), Bytes(payload.begin(), payload.begin() + 27));
        // Without a tenth button, the mouse keeps its factory bytes 27 to 29, and only the first
        // 27 bytes change.
        std::array<std::uint8_t, 30> held = sim::FactorySettings().buttons;
        std::copy_n(payload.begin(), 27, held.begin());
        if (c.tenthButton) {
            Bytes last(27, 0);
            std::copy_n(payload.begin() + 27, 3, last.begin());
            EXPECT_EQ(ToBytes(sent[1].frame.payload), last);
            // With a tenth button, the second packet carries the last three bytes zero-padded to
            // 27, and the mouse ends up holding the whole 30-byte payload.
            held = payload;
        }
        EXPECT_EQ(rig.mouse.Settings().buttons, held);
        EXPECT_EQ(rig.session.baseline().buttons, payload) << "the baseline holds all ten";
        // The mouse, reading the record by its own button layout, finds each code where the
        // profile put it; without a tenth button, button 9 keeps what the mouse had.
        const sim::MouseSettings mouse = rig.mouse.Settings();
        for (int k = 0; k < 10; ++k) {
            // Without a tenth button, button 9 is expected to read the factory code the simulated
            // mouse started with.
            const FunctionCode meant = k < 9 || c.tenthButton
                                           ? rig.profile().keys[static_cast<size_t>(k)].value
                                           : MakeCode(FunctionClass::SpecialFunction, 0x01);
            EXPECT_EQ(sim::KeyCode(mouse, k), meant.bytes) << "button " << k;
        }
        // One 60 ms wait per packet: two with a tenth button, one without.
        EXPECT_EQ(WaitsMs(rig.clock), std::vector<int>(c.labels.size(), 60));

        // Unchanged buttons send nothing but still cost each packet its pause.
        rig.ClearWire();
        rig.session.SetWritePending(WriteGroup::Buttons);
        const auto again = rig.session.WriteProfileToDevice();
        EXPECT_FALSE(again.somethingWritten);
        EXPECT_TRUE(SentFrames(rig.mouse).empty());
        // The waits match the packet count that a changed write would have used.
        EXPECT_EQ(WaitsMs(rig.clock), std::vector<int>(c.tenthButton ? 2 : 1, 60));
    }
}

// ---- groups ----

struct GroupCase {
    const char* name;
    WriteGroup group;
    std::function<void(ProfileImage&)> change;
    Labels labels;
    // False where the change belongs to a group that is not marked pending, so the mouse must end
    // up differing from the profile.
    bool mouseFollowsProfile = true;
};

TEST(ProfileWrite, EachGroupSendsItsChangedCommandsInOrder) {
    // Every performance case on a fresh rig ends with 06/01, the lighting frame. So "DPI level 8
    // is never sent" and "effect colours do not travel" show that their change adds no frame of
    // its own.
    const GroupCase cases[] = {
        {"current DPI level",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.CurrentDPILevelValue = 4; },
         {"02/02", "02/12", "06/01"}},
        {"DPI level mask",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.DPIOffOnFlagValue = 0x0F; },
         {"02/02", "02/12", "06/01"}},
        {"a DPI level's Y index",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.XYSettingValueY[6] = 40; },
         {"02/02", "02/12", "06/01"}},
        {"DPI level 8 is never sent",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.XYSettingValueX[7] = 40; },
         {"06/01"}},
        {"polling rate",
         WriteGroup::Performance,
         [](ProfileImage& p) {
             p.PollingRateValue = {6, 0, 0};
         },
         {"04/01", "06/01"}},
        {"lift height",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.SetPairValue(kPairLiftDetectionHeight, u"1"); },
         {"05/01", "06/01"}},
        {"debounce",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.SetPairValue(kPairKeyDebounce, u"8"); },
         {"09/01", "06/01"}},
        {"lighting effect",
         WriteGroup::Performance,
         [](ProfileImage& p) {
             p.Lighting1ModeValue = {3, 0, 0};
         },
         {"06/01"}},
        {"effect colours do not travel",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.Lighting1FixedColor[1][0] = MakeColour(9, 9, 9); },
         {"06/01"}},
        {"every performance command, in order",
         WriteGroup::Performance,
         [](ProfileImage& p) {
             p.Lighting1Brightness[1] = 0;
             p.SetPairValue(kPairKeyDebounce, u"4");
             p.SetPairValue(kPairLiftDetectionHeight, u"1");
             p.PollingRateValue = {0, 0, 0};
             p.DPILevelIndication[1] = MakeColour(7, 7, 7);
             p.CurrentDPILevelValue = 0;
         },
         {"02/02", "02/12", "03/01", "04/01", "05/01", "09/01", "06/01"}},
        {"sleep time",
         WriteGroup::Power,
         [](ProfileImage& p) { p.SetPairValue(kPairPowerDownTime, u"5"); },
         {"07/01"}},
        {"movement lighting",
         WriteGroup::Power,
         [](ProfileImage& p) { p.SetPairValue(kPairMoveLightingOnOffMode, u"1"); },
         {"07/01"}},
        {"motion wakeup is kept in the profile only",
         WriteGroup::MotionWakeup,
         [](ProfileImage& p) { p.SetPairValue(kPairMotionWakeup, u"0"); },
         {}},
        {"angle snap",
         WriteGroup::SensorOptions,
         [](ProfileImage& p) { p.SetPairValue(kPairAngleSnap, u"1"); },
         {"08/01"}},
        {"ripple control",
         WriteGroup::SensorOptions,
         [](ProfileImage& p) { p.SetPairValue(kPairRippleControl, u"1"); },
         {"08/01"}},
        {"stored-only values",
         WriteGroup::StoredOnly,
         [](ProfileImage& p) { p.SetPairValue(kPairPointerSpeed, u"9"); },
         {}},
        {"a power change is not sent under the performance group",
         WriteGroup::Performance,
         [](ProfileImage& p) { p.SetPairValue(kPairPowerDownTime, u"5"); },
         {"06/01"},
         false},
        {"a DPI change is not sent under the power group",
         WriteGroup::Power,
         [](ProfileImage& p) { p.CurrentDPILevelValue = 5; },
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig;
        c.change(rig.profile());
        rig.session.SetWritePending(c.group);
        const auto result = rig.session.WriteProfileToDevice();
        EXPECT_FALSE(result.noDevice);
        // A group that sends no frame reports nothing written, yet its flag is still cleared
        // below.
        EXPECT_EQ(result.somethingWritten, !c.labels.empty());
        EXPECT_EQ(SentLabels(rig.mouse), c.labels);
        EXPECT_EQ(WaitsMs(rig.clock), std::vector<int>(c.labels.size(), 60));
        for (const SentFrame& sent : SentFrames(rig.mouse)) {
            // The default rig is plugged by cable, so every frame goes over it.
            EXPECT_EQ(sent.mode, M::Wired);
        }
        ExpectNothingPending(rig.session);
        if (c.mouseFollowsProfile) {
            EXPECT_EQ(rig.mouse.Settings(), PayloadSettings(rig.profile(), rig.table));
        } else {
            // The change was never sent, so the mouse's settings must differ from the profile's
            // payloads.
            EXPECT_NE(rig.mouse.Settings(), PayloadSettings(rig.profile(), rig.table));
        }

        // Flags were cleared: a write with nothing pending sends nothing.
        rig.ClearWire();
        EXPECT_FALSE(rig.session.WriteProfileToDevice().somethingWritten);
        EXPECT_TRUE(rig.mouse.Transfers().empty());
    }
}

TEST(ProfileWrite, AFrameTheMouseNeverTookIsNotRepeatedByTheNextWrite) {
    sim::Options options;
    // The simulated mouse never acknowledges a frame.
    options.neverAcknowledge = true;
    SessionRig rig(options);
    rig.profile().SetPairValue(kPairKeyDebounce, u"8");
    rig.session.SetWritePending(WriteGroup::Performance);
    rig.session.WriteProfileToDevice();
    // Each unacknowledged frame is sent four times before the write moves on to the next command.
    EXPECT_EQ(SentLabels(rig.mouse),
              (Labels{"09/01", "09/01", "09/01", "09/01", "06/01", "06/01", "06/01", "06/01"}));
    // The baseline records what was sent even without an acknowledgement, so the next write finds
    // nothing to send.
    EXPECT_EQ(rig.session.baseline().debounce, 8);

    rig.ClearWire();
    rig.session.SetWritePending(WriteGroup::Performance);
    const auto again = rig.session.WriteProfileToDevice();
    EXPECT_FALSE(again.somethingWritten);
    EXPECT_TRUE(rig.mouse.Transfers().empty());
    // Unlike the buttons, an unchanged performance group costs no wait at all.
    EXPECT_TRUE(rig.clock.Waits().empty());
}

// ---- who can take a write ----

struct ReachCase {
    const char* name;
    std::vector<ConnectionMode> plugged;
    bool online;
    bool reachable;
};

TEST(ProfileWrite, AWriteNeedsAnAnsweringMouseOrACableOrBle) {
    const ReachCase cases[] = {
        {"receiver, mouse online", {M::Receiver}, true, true},
        {"receiver, mouse offline", {M::Receiver}, false, false},
        {"receiver and cable, offline through the receiver", {M::Receiver, M::Wired}, false, true},
        {"BLE, online flag clear", {M::Ble}, false, true},
        {"no device at all, online flag set", {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRig rig(Plugged(c.plugged));
        rig.state.mouseOnline = c.online;
        rig.profile().SetPairValue(kPairKeyDebounce, u"6");
        rig.session.SetWritePending(WriteGroup::Performance);
        rig.session.SetWritePending(WriteGroup::Power);
        const auto baselineBefore = rig.session.baseline().debounce;

        // CanReachMouse and the write's noDevice result agree in every row.
        EXPECT_EQ(rig.session.CanReachMouse(), c.reachable);
        const auto result = rig.session.WriteProfileToDevice();
        EXPECT_EQ(result.noDevice, !c.reachable);
        if (c.reachable) {
            // Debounce and lighting go out; the power group, although marked, is unchanged and
            // adds no frame.
            EXPECT_EQ(SentLabels(rig.mouse), (Labels{"09/01", "06/01"}));
            ExpectNothingPending(rig.session);
            continue;
        }
        EXPECT_FALSE(result.somethingWritten);
        EXPECT_TRUE(rig.mouse.Transfers().empty());
        EXPECT_TRUE(rig.clock.Waits().empty());
        EXPECT_TRUE(rig.session.IsWritePending(WriteGroup::Performance));
        EXPECT_TRUE(rig.session.IsWritePending(WriteGroup::Power));
        // An unreachable mouse leaves everything as it was: no frames, no waits, both flags still
        // set, and the baseline unmoved.
        EXPECT_EQ(rig.session.baseline().debounce, baselineBefore) << "the baseline did not move";
    }
}

TEST(ProfileWrite, ChangesWaitForTheMouseToComeOnlineThroughTheReceiver) {
    SessionRig rig(Plugged({M::Receiver}));
    rig.mouse.SetOnlineThroughReceiver(false);
    // QueryStatus reads the mouse's state through the receiver into rig.state.mouseOnline.
    rig.session.QueryStatus();
    ASSERT_FALSE(rig.state.mouseOnline);
    rig.ClearWire();

    rig.profile().DPILevelIndication[2] = MakeColour(0xAB, 0xCD, 0xEF);
    rig.session.SetWritePending(WriteGroup::Performance);
    EXPECT_TRUE(rig.session.WriteProfileToDevice().noDevice);
    EXPECT_TRUE(rig.mouse.Transfers().empty());
    EXPECT_TRUE(rig.session.IsWritePending(WriteGroup::Performance));

    rig.mouse.SetOnlineThroughReceiver(true);
    rig.session.QueryStatus();
    rig.ClearWire();
    // No new SetWritePending call is made; the flag kept from the refused write is enough for the
    // colours to go now.
    const auto result = rig.session.WriteProfileToDevice();
    EXPECT_FALSE(result.noDevice);
    EXPECT_EQ(SentLabels(rig.mouse), (Labels{"03/01", "06/01"}));
    for (const SentFrame& sent : SentFrames(rig.mouse)) {
        EXPECT_EQ(sent.mode, M::Receiver);
    }
    EXPECT_EQ(rig.mouse.Settings().dpiColours, BuildDpiColoursPayload(rig.profile()));
}

// ---- macros ----

struct ChunkExpectation {
    std::uint8_t packetField;
    std::uint8_t lengthByte;
    std::uint8_t slot;
    size_t from;  // first stream byte it carries
};

void ExpectChunk(const SentFrame& sent, const ChunkExpectation& e, const Bytes& stream) {
    // The trace names the chunk by its command and packet field.
    SCOPED_TRACE("chunk " + Label(sent.frame.command, sent.frame.packetField));
    EXPECT_EQ(sent.frame.command, static_cast<std::uint8_t>(Command::WriteMacroChunk));
    EXPECT_EQ(sent.frame.packetField, e.packetField);
    // The first payload byte counts the slot byte plus the data bytes, so the data is lengthByte -
    // 1 bytes. For example, {0x12, 3, 1, 25} carries stream bytes 25 and 26.
    EXPECT_EQ(sent.frame.payload[0], e.lengthByte);
    EXPECT_EQ(sent.frame.payload[1], e.slot);
    Bytes data(25, 0);
    const size_t count = e.lengthByte - 1u;
    // ASSERT, so copy_n never reads past the end of the stream.
    ASSERT_LE(e.from + count, stream.size());
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(e.from), count, data.begin());
    // After the length and slot bytes, the 25 data bytes are compared, zero-padded past the data's
    // end.
    EXPECT_EQ(Bytes(sent.frame.payload.begin() + 2, sent.frame.payload.end()), data);
}

TEST(ProfileWriteMacros, NineCommandActionsGoAsAClearAndTwoChunks) {
    SessionRig rig;
    const Macro& macro = AddLibraryMacro(rig.library, u"nine", 9);
    ASSERT_EQ(macro.MacroCommandActionNum, 9);
    // No SetWritePending is needed for macros: they go whenever they differ from the baseline, and
    // stay home once unchanged.
    AssignMacro(rig.profile(), 5, macro);
    const auto result = rig.session.WriteProfileToDevice();
    EXPECT_TRUE(result.somethingWritten);

    // 11/01 clears the mouse's macros, then the chunks of each slot follow.
    EXPECT_EQ(SentLabels(rig.mouse), (Labels{"11/01", "10/02", "10/12"}));
    // 60 ms after the clear plus 10 ms more, then 120 ms after each chunk.
    EXPECT_EQ(WaitsMs(rig.clock), (std::vector<int>{60, 10, 120, 120}));
    const auto sent = SentFrames(rig.mouse);
    EXPECT_EQ(PayloadPrefix<2>(sent[0].frame), (Bytes{0xFF, 0x00}));
    const Bytes stream = BuildMacroStream(rig.profile().keys[5].macro);
    // Nine command actions at three stream bytes each give 27 bytes. That splits into chunks of 25
    // and 2 data bytes, with length bytes 26 and 3.
    ASSERT_EQ(stream.size(), 27u);
    ExpectChunk(sent[1], {0x02, 26, 1, 0}, stream);
    ExpectChunk(sent[2], {0x12, 3, 1, 25}, stream);
    // The key's value is rewritten to the macro code that points at mouse slot 1.
    EXPECT_EQ(rig.profile().keys[5].value, MakeCode(FunctionClass::MacroFunction, 0x21, 1));
    EXPECT_EQ(rig.mouse.Settings().macros[1], stream);
    // As the mouse plays it: A to I pressed, each followed by its 20 ms.
    std::vector<sim::MacroStep> steps;
    for (std::uint8_t i = 0; i < 9; ++i) {
        steps.push_back({sim::MacroStepKind::Key, false, static_cast<std::uint8_t>(0x04 + i), 20});
    }
    EXPECT_EQ(sim::DecodeMacroStream(rig.mouse.Settings().macros[1]), steps);

    // Unchanged, the macro is not sent again.
    rig.ClearWire();
    EXPECT_FALSE(rig.session.WriteProfileToDevice().somethingWritten);
    EXPECT_TRUE(rig.mouse.Transfers().empty());
    EXPECT_TRUE(rig.clock.Waits().empty());
}

TEST(ProfileWriteMacros, AMacroWithoutCommandActionsStillSendsOneChunk) {
    SessionRig rig;
    const MacroLocation at = rig.library.CreateMacro(0, 0, 0, u"pause");
    Macro& macro = *rig.library.ItemAt(at)->macro;
    macro.InsertAction(0, MacroAction::Delay(500));
    // The count is recomputed after the insert; a delay alone counts as no command action.
    macro.MacroCommandActionNum = CountCommandActions(macro);
    ASSERT_EQ(macro.MacroCommandActionNum, 0);
    AssignMacro(rig.profile(), 7, macro);
    rig.session.WriteProfileToDevice();

    // Even an empty stream is sent as one chunk, with length byte 1 and no data.
    EXPECT_EQ(SentLabels(rig.mouse), (Labels{"11/01", "10/01"}));
    const auto sent = SentFrames(rig.mouse);
    ExpectChunk(sent[1], {0x01, 1, 1, 0}, {});
    EXPECT_TRUE(rig.mouse.Settings().macros[1].empty());
}

TEST(ProfileWriteMacros, APauseOver4095MsTravelsAsTheLongestAStepCarries) {
    SessionRig rig;
    const MacroLocation at = rig.library.CreateMacro(0, 0, 0, u"slow");
    Macro& macro = *rig.library.ItemAt(at)->macro;
    macro.InsertAction(0, MacroAction::Key(0x41, false));
    // 5000 ms is more than a step carries. The decoded press step holds 4095 ms and the release
    // step holds none.
    macro.InsertAction(1, MacroAction::Delay(5000));
    macro.InsertAction(2, MacroAction::Key(0x41, true));
    macro.MacroCommandActionNum = CountCommandActions(macro);
    AssignMacro(rig.profile(), 5, macro);
    rig.session.WriteProfileToDevice();

    ASSERT_EQ(SentLabels(rig.mouse), (Labels{"11/01", "10/01"}));
    // Sequence 2 (the clear took 1), one chunk of slot 1 with six stream bytes: A pressed with
    // 4095 ms (3F FF 04), A released with none (B0 00 04).
    Bytes chunk(32, 0);
    const std::uint8_t head[] = {0x06, 0x10, 0x02, 0x01, 0x17, 0x07, 0x01,
                                 0x3F, 0xFF, 0x04, 0xB0, 0x00, 0x04};
    std::copy(std::begin(head), std::end(head), chunk.begin());
    EXPECT_EQ(SentFrames(rig.mouse)[1].bytes, chunk);
    using K = sim::MacroStepKind;
    EXPECT_EQ(sim::DecodeMacroStream(rig.mouse.Settings().macros[1]),
              (std::vector<sim::MacroStep>{{K::Key, false, 0x04, 4095}, {K::Key, true, 0x04, 0}}));
}

TEST(ProfileWriteMacros, ASharedMacroGoesOnceAndAChangeResendsEverySlot) {
    SessionRig rig;
    // Four actions give 12 stream bytes, and thirty give 90.
    const Macro& shared = AddLibraryMacro(rig.library, u"shared", 4);   // 12 stream bytes
    const Macro& longer = AddLibraryMacro(rig.library, u"longer", 30);  // 90 stream bytes
    AssignMacro(rig.profile(), 5, shared);
    AssignMacro(rig.profile(), 6, shared);
    AssignMacro(rig.profile(), 8, longer);
    rig.session.WriteProfileToDevice();

    ASSERT_EQ(SentLabels(rig.mouse),
              (Labels{"11/01", "10/01", "10/04", "10/14", "10/24", "10/34"}));
    EXPECT_EQ(WaitsMs(rig.clock), (std::vector<int>{60, 10, 120, 120, 120, 120, 120}));
    const Bytes sharedStream = BuildMacroStream(rig.profile().keys[5].macro);
    const Bytes longerStream = BuildMacroStream(rig.profile().keys[8].macro);
    const auto sent = SentFrames(rig.mouse);
    ExpectChunk(sent[1], {0x01, 13, 1, 0}, sharedStream);
    ExpectChunk(sent[2], {0x04, 26, 2, 0}, longerStream);
    ExpectChunk(sent[3], {0x14, 26, 2, 25}, longerStream);
    ExpectChunk(sent[4], {0x24, 26, 2, 50}, longerStream);
    ExpectChunk(sent[5], {0x34, 16, 2, 75}, longerStream);
    // Key 6 gets the same code as key 5, so both keys play slot 1.
    EXPECT_EQ(rig.profile().keys[6].value, rig.profile().keys[5].value);
    EXPECT_EQ(rig.profile().keys[8].value, MakeCode(FunctionClass::MacroFunction, 0x22, 1));
    EXPECT_EQ(rig.mouse.Settings().macros, PayloadSettings(rig.profile(), rig.table).macros);
    EXPECT_EQ(rig.session.baseline().macros[1]->stream, sharedStream);
    EXPECT_EQ(rig.session.baseline().macros[2]->stream, longerStream);

    // The clear wipes every slot on the mouse, so one changed macro sends them all again.
    rig.ClearWire();
    // Only the longer macro changes, yet the clear and every slot go out again.
    rig.profile().keys[8].macro.SetAction(0, MacroAction::Key(0x5A, false));
    rig.session.WriteProfileToDevice();
    EXPECT_EQ(SentLabels(rig.mouse),
              (Labels{"11/01", "10/01", "10/04", "10/14", "10/24", "10/34"}));
    EXPECT_EQ(rig.mouse.Settings().macros, PayloadSettings(rig.profile(), rig.table).macros);
    EXPECT_NE(rig.mouse.Settings().macros[2], longerStream);
}

// ---- everything ----

TEST(ProfileWrite, AFullWriteLeavesTheMouseHoldingTheProfile) {
    SessionRig rig;
    ProfileImage& p = rig.profile();
    p.keys[3].value = MakeCode(FunctionClass::KeyboardKey, 0x02, 0x1D);
    p.keys[9].value = MakeCode(FunctionClass::ConsumerKey, 0xE9, 0x00);
    p.CurrentDPILevelValue = 6;
    p.DPIOffOnFlagValue = 0x55;
    p.XYSettingValueX = {1, 2, 3, 4, 5, 6, 7, 8};
    p.XYSettingValueY = {9, 10, 11, 12, 13, 14, 15, 16};
    p.DPILevelIndication[4] = MakeColour(0x11, 0x22, 0x33);
    p.PollingRateValue = {4, 0, 0};
    p.SetPairValue(kPairLiftDetectionHeight, u"1");
    p.SetPairValue(kPairKeyDebounce, u"12");
    p.Lighting1ModeValue = {6, 0, 0};
    p.Lighting1Brightness[6] = 2;
    p.Lighting1Speed[6] = 4;
    p.SetPairValue(kPairPowerDownTime, u"10");
    p.SetPairValue(kPairMoveLightingOnOffMode, u"1");
    p.SetPairValue(kPairAngleSnap, u"1");
    p.SetPairValue(kPairMotionSync, u"0");
    p.SetPairValue(kPairRippleControl, u"1");
    AssignMacro(p, 5, AddLibraryMacro(rig.library, u"burst", 12));
    AssignMacro(p, 6, AddLibraryMacro(rig.library, u"short", 2));

    // With no baseline and every group marked, every setting command goes out, changed or not.
    rig.session.ForgetBaseline();
    rig.session.SetAllWritePending();
    const auto result = rig.session.WriteProfileToDevice();
    EXPECT_TRUE(result.somethingWritten);
    // Buttons first, then the performance commands, power, sensor options, and finally macros. The
    // 12-action macro is 36 bytes in two chunks; the 2-action one is 6 bytes in one chunk.
    EXPECT_EQ(SentLabels(rig.mouse),
              (Labels{"01/02", "01/12", "02/02", "02/12", "03/01", "04/01", "05/01", "09/01",
                      "06/01", "07/01", "08/01", "11/01", "10/02", "10/12", "10/01"}));
    // 60 ms for each of the eleven setting frames and the clear, 10 ms after the clear and
    // 120 ms for each of the three chunks.
    std::vector<int> waits(12, 60);
    waits.push_back(10);
    waits.insert(waits.end(), 3, 120);
    EXPECT_EQ(WaitsMs(rig.clock), waits);
    EXPECT_EQ(rig.mouse.Settings(), PayloadSettings(p, rig.table));
    ExpectNothingPending(rig.session);
    // 15 commands: eleven setting frames, the clear, and three chunks.
    EXPECT_EQ(result.commands, 15);
    EXPECT_EQ(result.unacknowledged, 0);
}

// ---- what did not reach the mouse ----

struct UnacknowledgedCase {
    const char* name;
    std::function<void(sim::Options&)> fault;
    size_t sends;        // frames on the wire, repeats included
    int unacknowledged;  // of the 13 commands: eleven settings, the clear and one chunk
};

TEST(ProfileWrite, AWriteCountsTheCommandsTheMouseNeverAcknowledged) {
    const UnacknowledgedCase cases[] = {
        {"a mouse that takes everything", [](sim::Options&) {}, 13, 0},
        {"a mouse that never acknowledges: four sends each, one command each",
         [](sim::Options& o) { o.neverAcknowledge = true; }, 52, 13},
        {"acknowledged on the third read: late, but taken",
         [](sim::Options& o) { o.acknowledgeOnRead = 3; }, 39, 0},
        // The fifth read takes a frame, so every other command gets through on its first send.
        {"acknowledged on the fifth read", [](sim::Options& o) { o.acknowledgeOnRead = 5; },
         7 * 4 + 6, 7},
        // The third frame still arrives, but its acknowledgement cannot be read any more.
        {"unplugged after three frames",
         [](sim::Options& o) { o.unplugAfterFrames[static_cast<size_t>(M::Wired)] = 3; }, 3, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options;
        c.fault(options);
        SessionRig rig(options);
        // Two actions make a 6-byte stream, a single chunk, which gives 13 commands in all.
        AssignMacro(rig.profile(), 5, AddLibraryMacro(rig.library, u"tap", 2));
        rig.session.ForgetBaseline();
        rig.session.SetAllWritePending();
        const auto result = rig.session.WriteProfileToDevice();
        EXPECT_FALSE(result.noDevice);
        EXPECT_TRUE(result.somethingWritten);
        EXPECT_EQ(SentFrames(rig.mouse).size(), c.sends);
        EXPECT_EQ(result.commands, 13);
        EXPECT_EQ(result.unacknowledged, c.unacknowledged);
        // Flags clear even when commands went unacknowledged.
        ExpectNothingPending(rig.session);
    }
}

TEST(ProfileWrite, AChangeNoMouseTookSurvivesABaselineRecordingUntilTheMouseIsBack) {
    SessionRig rig(Plugged({M::Receiver}));
    rig.mouse.SetOnlineThroughReceiver(false);
    rig.session.QueryStatus();
    rig.profile().DPILevelIndication[2] = MakeColour(0xAB, 0xCD, 0xEF);
    rig.profile().SetPairValue(kPairPowerDownTime, u"7");
    rig.session.SetWritePending(WriteGroup::Performance);
    rig.session.SetWritePending(WriteGroup::Power);
    ASSERT_TRUE(rig.session.WriteProfileToDevice().noDevice);
    ASSERT_TRUE(rig.session.AnyWritePending());

    // The mouse reports a change of its own meanwhile: what it reported is taken as what it
    // holds, but the groups that wait keep what they were compared with.
    rig.profile().SetPairValue(kPairAngleSnap, u"1");
    // The baseline is recorded while Performance and Power are still pending. Only the groups that
    // do not wait take the profile's values.
    rig.session.RecordBaseline();
    EXPECT_EQ(rig.session.baseline().sensorOptions, BuildSensorOptionsPayload(rig.profile()));
    EXPECT_NE(rig.session.baseline().dpiColours, BuildDpiColoursPayload(rig.profile()));
    EXPECT_NE(rig.session.baseline().power, BuildPowerPayload(rig.profile()));

    rig.mouse.SetOnlineThroughReceiver(true);
    rig.session.QueryStatus();
    rig.ClearWire();
    const auto result = rig.session.WriteProfileToDevice();
    // Sensor options now match their baseline, so 08/01 does not go; the kept colours and power
    // still differ, and they go out.
    EXPECT_EQ(SentLabels(rig.mouse), (Labels{"03/01", "06/01", "07/01"}));
    EXPECT_EQ(result.unacknowledged, 0);
    EXPECT_FALSE(rig.session.AnyWritePending());
    EXPECT_EQ(rig.mouse.Settings().dpiColours, BuildDpiColoursPayload(rig.profile()));
    EXPECT_EQ(rig.mouse.Settings().powerOptions, BuildPowerPayload(rig.profile()));
}

}  // namespace
}  // namespace tarvex::test
