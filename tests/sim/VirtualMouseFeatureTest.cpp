// Devices, feature reports and their faults, transfers and the trace file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "sim/SimTestSupport.h"
#include "support/TempDir.h"

namespace tarvex::sim::test {
namespace {

// ---- devices ----

struct EnumerationCase {
    // Shown by SCOPED_TRACE so that a failing expectation names the case it came from.
    const char* name;
    // The devices attached when Start() builds the mouse. The order given here does not set the
    // enumeration order: the "all three" case plugs the receiver first, yet the cable device's
    // product comes first.
    std::vector<ConnectionMode> plugged;
    // Each product maps back to a mode through ModeOfProduct, which is how the loop below finds
    // the expected paths.
    std::vector<std::uint16_t> products;  // one per device, in enumeration order
};

// Each plugged device must show up as exactly three interfaces, in the order input, feature,
// keyboard. Devices follow one fixed order whatever order they were plugged in.
TEST_F(MouseFixture, EnumeratesThreeCollectionsPerPluggedDevice) {
    using M = ConnectionMode;
    const EnumerationCase cases[] = {
        {"default: cable only", {M::Wired}, {0x026E}},
        {"nothing", {}, {}},
        {"receiver and BLE", {M::Ble, M::Receiver}, {0x026F, 0x026D}},
        {"all three", {M::Receiver, M::Wired, M::Ble}, {0x026E, 0x026F, 0x026D}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.plugged = c.plugged;
        Start(options);
        const auto interfaces = mouse_->Enumerate();
        // Three interfaces per device, so plugging nothing gives an empty list and the inner loop
        // never runs.
        ASSERT_EQ(interfaces.size(), 3 * c.products.size());
        for (size_t d = 0; d < c.products.size(); ++d) {
            // The mode comes from the product id rather than from c.plugged, because the
            // enumeration order can differ from the plugging order.
            const std::string mode(ModeName(*ModeOfProduct(c.products[d])));
            const HidInterfaceInfo& input = interfaces[3 * d];
            const HidInterfaceInfo& feature = interfaces[3 * d + 1];
            const HidInterfaceInfo& keyboard = interfaces[3 * d + 2];
            // All three collections of one device carry the same vendor and product id.
            for (const auto* info : {&input, &feature, &keyboard}) {
                EXPECT_EQ(info->vendorId, 0x04F3);
                EXPECT_EQ(info->productId, c.products[d]);
            }
            EXPECT_EQ(input.path, "sim/" + mode + "/input");
            EXPECT_EQ(input.usagePage, 0x0001);
            EXPECT_EQ(input.usage, 0x0002);
            // The mouse collection declares 32-byte input reports, the size Read() allocates by
            // default.
            EXPECT_EQ(input.inputReportLength, 32);
            EXPECT_EQ(feature.path, "sim/" + mode + "/feature");
            EXPECT_EQ(feature.usagePage, 0x000A);
            // The feature collection declares no input reports; only feature reports travel
            // through it.
            EXPECT_EQ(feature.inputReportLength, 0);
            EXPECT_EQ(keyboard.path, "sim/" + mode + "/keyboard");
            EXPECT_EQ(keyboard.usagePage, 0x0001);
            EXPECT_EQ(keyboard.usage, 0x0006);
            EXPECT_EQ(keyboard.inputReportLength, 9);
            // Every enumerated input path must also open, so Enumerate and Open agree on their
            // names.
            EXPECT_NE(mouse_->Open(input.path), nullptr);
        }
    }
}

TEST_F(MouseFixture, WiredVersionNumberComesFromTheOptions) {
    // With the default options only the cable device is plugged, so index 1 is its feature
    // interface, and it shows the default 0x0110.
    EXPECT_EQ(mouse_->Enumerate()[1].versionNumber, 0x0110);
    Options options;
    options.wiredVersion = 0x0205;
    Start(options);
    // With only the cable plugged, every enumerated interface belongs to it, so all three must
    // carry the version from the options.
    for (const auto& info : mouse_->Enumerate()) {
        EXPECT_EQ(info.versionNumber, 0x0205) << info.path;
    }
    EXPECT_TRUE(mouse_->IsVirtual());
}

TEST_F(MouseFixture, PlugAndUnplugRaiseEventsAndPulledHandlesFailForGood) {
    std::vector<HidDeviceEvent> events;
    mouse_->SetEventSink([&](HidDeviceEvent event) { events.push_back(event); });

    mouse_->Plug(ConnectionMode::Receiver);
    // A second Plug of a device already present changes nothing and raises no event.
    mouse_->Plug(ConnectionMode::Receiver);  // already there: no second arrival
    EXPECT_EQ(events, std::vector{HidDeviceEvent::Arrival});
    // Two devices times three collections.
    EXPECT_EQ(mouse_->Enumerate().size(), 6u);

    auto feature = Open(ConnectionMode::Receiver, "feature");
    auto input = Open(ConnectionMode::Receiver, "input");
    // Opened before the unplug so the test can show that the cable device keeps working
    // afterwards.
    auto wired = Open(ConnectionMode::Wired, "feature");
    mouse_->Unplug(ConnectionMode::Receiver);
    // Unplugging a device that is already gone raises no second Removal.
    mouse_->Unplug(ConnectionMode::Receiver);
    EXPECT_EQ(events, (std::vector{HidDeviceEvent::Arrival, HidDeviceEvent::Removal}));

    // A 32-byte status request, filled with 0xFF after its report id.
    Bytes status(32, 0xFF);
    status[0] = kReportStatus;
    EXPECT_FALSE(feature->GetFeature(status));
    EXPECT_FALSE(feature->SetFeature(FrameBytes(Command::WriteDebounce, 0x01, {4})));
    // Even with a state report emitted, the pulled input handle reports Gone rather than
    // delivering anything.
    mouse_->EmitState();
    EXPECT_EQ(Read(*input).result, HidReadResult::Gone);
    // The path cannot be opened while its device is unplugged, and Enumerate drops its three
    // interfaces.
    EXPECT_EQ(mouse_->Open(PathOf(ConnectionMode::Receiver, "feature")), nullptr);
    EXPECT_EQ(mouse_->Enumerate().size(), 3u);
    EXPECT_TRUE(wired->GetFeature(status)) << "the cable device is not affected";

    // Plugged again, the device works through new handles only.
    mouse_->Plug(ConnectionMode::Receiver);
    EXPECT_EQ(events.back(), HidDeviceEvent::Arrival);
    // Handles from before the unplug stay dead after the replug; only handles opened afterwards
    // reach the device.
    EXPECT_FALSE(feature->GetFeature(status));
    EXPECT_EQ(Read(*input).result, HidReadResult::Gone);
    auto again = Open(ConnectionMode::Receiver, "feature");
    EXPECT_TRUE(again->GetFeature(status));
}

TEST_F(MouseFixture, UnplugWakesAReaderBlockedInAnotherThread) {
    auto input = Open(ConnectionMode::Wired, "input");
    std::promise<void> reading;
    // The reader blocks with kForever; only the Unplug can end that read.
    std::thread reader([&] {
        reading.set_value();
        const auto outcome = Read(*input, kForever);
        EXPECT_EQ(outcome.result, HidReadResult::Gone);
    });
    // This only ensures the thread has started. The read may begin before or after the Unplug, and
    // either way it must return Gone rather than hang.
    reading.get_future().wait();
    mouse_->Unplug(ConnectionMode::Wired);
    reader.join();
}

TEST(VirtualMouseLifetime, HandlesOutlivingTheMouseFail) {
    VirtualClock clock;
    auto mouse = std::make_unique<VirtualMouse>(clock);
    auto feature = mouse->Open("sim/wired/feature");
    auto input = mouse->Open("sim/wired/input");
    ASSERT_NE(feature, nullptr);
    // "mouse" is not one of the three roles, so nothing opens.
    EXPECT_EQ(mouse->Open("sim/wired/mouse"), nullptr);
    EXPECT_EQ(mouse->Open("sim/ble/input"), nullptr) << "not plugged";
    // Destroying the mouse leaves the handles in place. Every call through them then fails, and
    // even an unbounded read returns Gone at once instead of blocking.
    mouse.reset();
    EXPECT_FALSE(feature->SetFeature(FrameBytes(Command::WriteDebounce, 0x01, {4})));
    EXPECT_EQ(Read(*input, kForever).result, HidReadResult::Gone);
}

// ---- frames ----

struct StoreCase {
    const char* name;
    Bytes transfer;
    // Applied to a copy of FactorySettings() to build the settings expected after the frame; every
    // field it leaves alone must still hold its factory value.
    std::function<void(MouseSettings&)> expect;  // the factory settings changed by the frame
};

// Consecutive byte values starting at first, wrapping past 0xFF through the cast; Sequence(0x80,
// 24) gives 0x80 to 0x97.
Bytes Sequence(std::uint8_t first, size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

// A 27-byte button payload is nine positions of three bytes each, which is why position 9 keeps
// its factory value in the first case.
TEST_F(MouseFixture, AcceptedFrameStoresItsPayloadAndNothingElse) {
    using C = Command;
    // clang-format off
    const StoreCase cases[] = {
        {"buttons, one packet: positions 0 to 8, position 9 kept",
         FrameBytes(C::WriteButtons, 0x01, Sequence(1, 27)),
         [](MouseSettings& s) { std::ranges::copy(Sequence(1, 27), s.buttons.begin()); }},
        {"DPI colours", FrameBytes(C::WriteDpiColours, 0x01, Sequence(0x80, 24)),
         [](MouseSettings& s) { std::ranges::copy(Sequence(0x80, 24), s.dpiColours.begin()); }},
        {"polling rate", FrameBytes(C::WritePollingRate, 0x01, {0x12}),
         [](MouseSettings& s) { s.pollingRate = 0x12; }},
        {"lift height", FrameBytes(C::WriteLiftHeight, 0x01, {1}),
         [](MouseSettings& s) { s.liftHeight = 1; }},
        {"lighting, 33-byte transfer", FrameBytes(C::WriteLighting, 0x01, {0, 5, 0x37, 2}),
         [](MouseSettings& s) { s.lighting = {0, 5, 0x37, 2}; }},
        {"power options", FrameBytes(C::WritePowerOptions, 0x01, {10, 1}),
         [](MouseSettings& s) { s.powerOptions = {10, 1}; }},
        {"sensor options", FrameBytes(C::WriteSensorOptions, 0x01, {1, 0, 1}),
         [](MouseSettings& s) { s.sensorOptions = {1, 0, 1}; }},
        {"debounce", FrameBytes(C::WriteDebounce, 0x01, {8}),
         [](MouseSettings& s) { s.debounce = 8; }},
        {"macro chunk", FrameBytes(C::WriteMacroChunk, 0x01, {4, 7, 0xA1, 0xA2, 0xA3}),
         [](MouseSettings& s) { s.macros[7] = {0xA1, 0xA2, 0xA3}; }},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh mouse for each case, so the only difference from the factory settings can come
        // from this one frame.
        Start({});
        auto feature = Open(ConnectionMode::Wired, "feature");
        // Acknowledgement byte 1 means the mouse took the frame.
        EXPECT_EQ(Send(*feature, c.transfer), 1);
        MouseSettings expected = FactorySettings();
        c.expect(expected);
        // Settings are compared as a whole, so a frame that also touched some other field fails
        // here.
        EXPECT_EQ(mouse_->Settings(), expected);
    }
}

struct RejectCase {
    const char* name;
    // A transfer meant to be well formed except for one broken rule.
    Bytes transfer;
};

// The checksum is not resealed, so changing any byte other than byte 4 breaks it, and so does
// changing byte 4 itself.
Bytes Tampered(Bytes frame, size_t at, std::uint8_t value) {
    frame[at] = value;
    return frame;
}

// New bytes are zeros, which leave the checksum unchanged. Dropping the lighting frame's trailing
// byte also keeps it valid, since Seal covers bytes 0 to 31 only. So the resized cases are
// rejected for their length alone.
Bytes Resized(Bytes frame, size_t size) {
    frame.resize(size, 0);
    return frame;
}

TEST_F(MouseFixture, RejectedFrameIsAnsweredWithZeroAndNotStored) {
    const Bytes colours = FrameBytes(Command::WriteDpiColours, 0x01, Sequence(1, 24));
    // The packet field reads as packet index in the high nibble and packet count in the low one:
    // 0x01 is a single packet, 0x02 is packet 0 of 2, 0x22 is packet 2 of 2. The macro cases break
    // the limits: a length byte from 1 to 26, slots 0 to 15, and a chunk index below the count.
    const RejectCase cases[] = {
        {"bad checksum", Tampered(colours, 4, static_cast<std::uint8_t>(colours[4] + 1))},
        {"payload changed after sealing", Tampered(colours, 31, 0x55)},
        {"unknown command 0x0A", FrameBytes(0x0A, 0x01, {1})},
        {"unknown command 0x12", FrameBytes(0x12, 0x01, {1})},
        {"DPI levels as one packet", FrameBytes(Command::WriteDpiLevels, 0x01, {3, 0x7F})},
        {"colours as packet 0 of 2", FrameBytes(Command::WriteDpiColours, 0x02, Sequence(1, 24))},
        {"buttons packet 2 of 2", FrameBytes(Command::WriteButtons, 0x22, {1, 2, 3})},
        {"lighting in 32 bytes", Resized(FrameBytes(Command::WriteLighting, 0x01, {0, 3}), 32)},
        {"colours in 33 bytes", Resized(colours, 33)},
        {"reset without 0xFF", FrameBytes(Command::FactoryReset, 0x01, {0})},
        {"clear macros without 0xFF", FrameBytes(Command::ClearMacros, 0x01, {1})},
        {"macro chunk of 26 bytes", FrameBytes(Command::WriteMacroChunk, 0x01, {27, 1})},
        {"macro chunk length 0", FrameBytes(Command::WriteMacroChunk, 0x01, {0, 1})},
        {"macro slot 16", FrameBytes(Command::WriteMacroChunk, 0x01, {2, 16, 9})},
        {"macro chunk index past count", FrameBytes(Command::WriteMacroChunk, 0x11, {2, 1, 9})},
    };
    // A macro in slot 1 shows that a refused ClearMacros or chunk leaves it alone.
    Start({});
    auto feature = Open(ConnectionMode::Wired, "feature");
    // Length byte 3 counts the slot byte plus the two data bytes 0x11 and 0x22.
    ASSERT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x01, {3, 1, 0x11, 0x22})), 1);
    // Taken after the macro is stored, so each refused case must leave slot 1 intact.
    const MouseSettings before = mouse_->Settings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused frame still gets through SetFeature and is answered with 0, unlike the
        // transport failures in the next test.
        EXPECT_EQ(Send(*feature, c.transfer), 0);
        EXPECT_EQ(mouse_->Settings(), before);
    }
}

// Unlike a refused frame, which is answered with 0, these transfers fail in SetFeature or
// GetFeature themselves.
TEST_F(MouseFixture, TransfersTheDeviceDoesNotKnowFail) {
    Options options;
    options.plugged = {ConnectionMode::Wired, ConnectionMode::Receiver};
    Start(options);
    auto wired = Open(ConnectionMode::Wired, "feature");
    auto input = Open(ConnectionMode::Wired, "input");
    Bytes pairing = {0xBC, 3, 0, 0, 0, 0, 0, 0};
    // A 136-byte report with id 0xBF, refused by the cable device.
    Bytes firmware(136, 0);
    firmware[0] = 0xBF;
    Bytes other(32, 0);
    other[0] = 0x07;
    EXPECT_FALSE(wired->SetFeature(pairing)) << "only the receiver pairs";
    EXPECT_FALSE(wired->SetFeature(firmware));
    EXPECT_FALSE(wired->SetFeature(other));
    // An unknown report id fails for reads as well as writes.
    EXPECT_FALSE(wired->GetFeature(other));
    // A command frame one byte short fails in SetFeature, while the 33-byte colours frame in the
    // previous test passed SetFeature and was answered 0.
    EXPECT_FALSE(wired->SetFeature(Resized(FrameBytes(Command::WriteDebounce, 0x01, {4}), 31)));
    EXPECT_FALSE(wired->SetFeature(Bytes{}));
    EXPECT_FALSE(input->SetFeature(FrameBytes(Command::WriteDebounce, 0x01, {4})))
        << "feature reports go to the feature collection only";
    auto receiver = Open(ConnectionMode::Receiver, "feature");
    // The receiver takes the 0xBC report only at its own length; padded to 9 bytes it fails.
    EXPECT_FALSE(receiver->SetFeature(Resized(pairing, 9)));
    // None of the calls above appears in the transfer log, which records successful transfers
    // only.
    EXPECT_TRUE(mouse_->Transfers().empty()) << "a failed transfer carries nothing";
}

TEST_F(MouseFixture, TwoPacketButtonsAndDpiLevelsFillTheirRecords) {
    auto feature = Open(ConnectionMode::Wired, "feature");
    // Packet 0 of 2 carries button positions 0 to 8.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteButtons, 0x02, Sequence(1, 27))), 1);
    // Packet 1 of 2 carries the three bytes of position 9; together the record is 30 bytes.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteButtons, 0x12, {0x90, 0x03, 0x00})), 1);
    Bytes buttons = Sequence(1, 27);
    buttons.insert(buttons.end(), {0x90, 0x03, 0x00});

    // Level 4, levels 0 to 4 enabled; X level 0 has the two-byte code 0x0121, Y codes differ.
    const Bytes x = {0x21, 0x01, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0, 0};
    // Two bytes per level, low byte first, for eight levels: 16 bytes per axis.
    const Bytes y = {9, 0, 10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 0, 0};
    Bytes first = {4, 0x1F};
    first.insert(first.end(), x.begin(), x.end());
    // Both packets repeat the level and mask bytes.
    Bytes second = {4, 0x1F};
    second.insert(second.end(), y.begin(), y.end());
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDpiLevels, 0x02, first)), 1);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDpiLevels, 0x12, second)), 1);
    // The stored record is level, mask, 16 X bytes and 16 Y bytes, 34 in all. The second packet's
    // copy of level and mask is not stored a second time.
    Bytes levels = first;
    levels.insert(levels.end(), y.begin(), y.end());

    const MouseSettings settings = mouse_->Settings();
    EXPECT_EQ(Bytes(settings.buttons.begin(), settings.buttons.end()), buttons);
    EXPECT_EQ(Bytes(settings.dpiLevels.begin(), settings.dpiLevels.end()), levels);
    // The live level follows byte 0 of the DPI write.
    EXPECT_EQ(mouse_->LiveState().dpiLevel, 4) << "a DPI write sets the live level";
}

TEST_F(MouseFixture, MacroChunksAssemblePerSlotAndClearMacrosEmptiesAll) {
    auto feature = Open(ConnectionMode::Wired, "feature");
    const Bytes stream = Sequence(0x40, 27);  // nine command actions: two chunks
    // Length byte 26 is the slot byte plus 25 data bytes, the most one chunk carries. A 27-byte
    // macro therefore takes two chunks: 25 bytes and then 2.
    Bytes chunk0 = {26, 3};
    chunk0.insert(chunk0.end(), stream.begin(), stream.begin() + 25);
    // Length 3: slot 3 plus the last two stream bytes.
    Bytes chunk1 = {3, 3, stream[25], stream[26]};
    Bytes other = {4, 5, 0xE1, 0xE2, 0xE3};
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x02, chunk0)), 1);
    // A chunk for slot 5 between the two halves of slot 3; assembly is kept per slot, so slot 3
    // still completes.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x01, other)), 1);
    // Packet 1 of 2 appends to what packet 0 left in slot 3.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x12, chunk1)), 1);
    MouseSettings settings = mouse_->Settings();
    EXPECT_EQ(settings.macros[3], stream);
    EXPECT_EQ(settings.macros[5], (Bytes{0xE1, 0xE2, 0xE3}));

    // A new first chunk starts the slot over; an empty macro is one chunk of length byte 1.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x01, {2, 3, 0x77})), 1);
    // Length byte 1 counts only the slot byte, so slot 5 ends up with no data.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x01, {1, 5})), 1);
    settings = mouse_->Settings();
    EXPECT_EQ(settings.macros[3], Bytes{0x77});
    EXPECT_TRUE(settings.macros[5].empty());

    // Slot 15, the highest slot, shows that ClearMacros reaches the last one.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x01, {2, 15, 0x01})), 1);
    // The 0xFF confirmation byte is required; without it the previous test saw the frame refused.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::ClearMacros, 0x01, {0xFF})), 1);
    for (const auto& macro : mouse_->Settings().macros) {
        EXPECT_TRUE(macro.empty());
    }
}

// What the mouse holds when it leaves the factory, written out byte by byte.
MouseSettings LiteralFactorySettings() {
    // Written out independently of FactorySettings(), so a change to the factory values makes this
    // test fail instead of passing along with them.
    MouseSettings s;
    // Ten positions of three bytes each.
    s.buttons = {
        0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00, 0x10, 0x08, 0x00,  // positions 0-3
        0x10, 0x10, 0x00, 0x40, 0x02, 0x00, 0x40, 0x03, 0x00, 0x60, 0x06, 0x00,  // positions 4-7
        0x60, 0x07, 0x00, 0x60, 0x01, 0x00,                                      // positions 8, 9
    };
    // Mask 0x7F enables levels 0 to 6, and level 7's code is 0 on both axes.
    s.dpiLevels = {
        2, 0x7F,                                                 // level, mask
        3, 0,    7, 0, 15, 0, 23, 0, 31, 0, 63, 0, 79, 0, 0, 0,  // X
        3, 0,    7, 0, 15, 0, 23, 0, 31, 0, 63, 0, 79, 0, 0, 0,  // Y
    };
    // Three bytes per level for eight levels.
    s.dpiColours = {
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00,  // levels 0-3
        0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // levels 4-7
    };
    s.pollingRate = 0x01;
    s.liftHeight = 2;
    s.debounce = 2;
    s.lighting = {0x00, 0x01, 0x42, 0x01};
    s.powerOptions = {0x01, 0x00};
    s.sensorOptions = {0x00, 0x01, 0x00};
    return s;
}

// A new mouse must match the literal defaults before any write.
TEST_F(MouseFixture, FactoryResetRestoresTheMouseDefaults) {
    EXPECT_EQ(mouse_->Settings(), LiteralFactorySettings()) << "a new mouse";
    auto feature = Open(ConnectionMode::Wired, "feature");
    // Level 6, mask 0x41, then 16 bytes of 9, giving 18 bytes for packet 0 of 2. Packet 1 is never
    // sent.
    Bytes levels = {6, 0x41};
    levels.resize(18, 9);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDpiLevels, 0x02, levels)), 1);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteButtons, 0x01, Sequence(1, 27))), 1);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteLighting, 0x01, {0, 4, 0x11, 0})), 1);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WritePollingRate, 0x01, {0x08})), 1);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteMacroChunk, 0x01, {2, 0, 0x05})), 1);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {9})), 1);
    // Guards the reset check below: without it the test could pass even if the writes had changed
    // nothing.
    ASSERT_NE(mouse_->Settings(), LiteralFactorySettings());

    EXPECT_EQ(Send(*feature, FrameBytes(Command::FactoryReset, 0x01, {0xFF})), 1);
    EXPECT_EQ(mouse_->Settings(), LiteralFactorySettings());
    // The reset also resets the live state: dpiLevel 2 is the level byte of the factory DPI
    // record, and rateCode 0x01 is the factory polling rate.
    const MouseLiveState live = mouse_->LiveState();
    EXPECT_EQ(live.dpiLevel, 2);
    EXPECT_EQ(live.rateCode, 0x01);
    EXPECT_EQ(live.lightingSlot, 1);
}

struct StatusCase {
    const char* name;
    ConnectionMode mode;
    // Only matters in the receiver cases; the cable and BLE devices answer 1 whatever it is.
    bool onlineThroughReceiver;
    std::uint8_t expected;
};

TEST_F(MouseFixture, StatusReportSaysWhetherTheMouseAnswersThroughTheDevice) {
    using M = ConnectionMode;
    const StatusCase cases[] = {
        {"wired", M::Wired, true, 1},
        {"wired while the receiver has lost the mouse", M::Wired, false, 1},
        {"BLE", M::Ble, false, 1},
        {"receiver, mouse online", M::Receiver, true, 1},
        {"receiver, mouse offline", M::Receiver, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.plugged = {c.mode};
        Start(options);
        mouse_->SetOnlineThroughReceiver(c.onlineThroughReceiver);
        auto feature = Open(c.mode, "feature");
        Bytes reply(kFrameLength, 0xFF);  // the request is filled with 0xFF
        reply[0] = kReportStatus;
        // The reply overwrites the whole buffer, so every 0xFF byte must come back as 0.
        ASSERT_TRUE(feature->GetFeature(reply));
        Bytes expected(kFrameLength, 0);
        expected[0] = kReportStatus;
        // Byte 5 is the answer: 0 only when the receiver has lost the mouse.
        expected[5] = c.expected;
        EXPECT_EQ(reply, expected);
    }
}

TEST_F(MouseFixture, FramesThroughTheReceiverAreLostWhileTheMouseIsOffline) {
    Options options;
    options.plugged = {ConnectionMode::Receiver};
    Start(options);
    auto feature = Open(ConnectionMode::Receiver, "feature");
    mouse_->SetOnlineThroughReceiver(false);
    // While offline, the frame still passes SetFeature but is answered 0 and not stored.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {7})), 0);
    // 2 is the factory debounce, so the lost frame changed nothing.
    EXPECT_EQ(mouse_->Settings().debounce, 2);
    mouse_->SetOnlineThroughReceiver(true);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {7})), 1);
    EXPECT_EQ(mouse_->Settings().debounce, 7);
}

// ---- faults ----

TEST_F(MouseFixture, NeverAcknowledgingMouseStoresNothing) {
    Options options;
    options.neverAcknowledge = true;
    Start(options);
    auto feature = Open(ConnectionMode::Wired, "feature");
    // Four sends with sequence numbers 1 to 4, as the program's retries would produce; each is
    // answered 0.
    for (std::uint8_t send = 1; send <= 4; ++send) {
        EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {7}, send)), 0);
    }
    EXPECT_EQ(mouse_->Settings(), FactorySettings());
    // The setter works on the running mouse without Start(), so the fifth frame is stored.
    mouse_->SetNeverAcknowledge(false);
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {7}, 5)), 1);
}

TEST_F(MouseFixture, LateAcknowledgementTakesTheFrameOnTheNthRead) {
    // Acknowledgement 1 comes only on the third acknowledgement read; earlier reads give 0.
    mouse_->SetAcknowledgeOnRead(3);
    auto feature = Open(ConnectionMode::Wired, "feature");
    std::uint8_t sequence = 1;
    // The program's rule: resend with a new sequence number until acknowledged, four at most.
    auto sendWithRetries = [&](Command command, const Bytes& payload) {
        std::vector<std::uint8_t> acks;
        const MouseSettings before = mouse_->Settings();
        for (int attempt = 0; attempt < 4; ++attempt) {
            // sequence keeps counting across both calls: the debounce frames use 1 to 3 and the
            // lift-height frames 4 to 6.
            EXPECT_TRUE(feature->SetFeature(FrameBytes(command, 0x01, payload, sequence++)));
            // The frame is stored at the acknowledging read, not at SetFeature.
            EXPECT_EQ(mouse_->Settings(), before) << "not stored before its acknowledgement";
            acks.push_back(ReadAck(*feature));
            if (acks.back() != 0) {
                break;
            }
        }
        return acks;
    };
    // Attempt 0 reads 0, attempt 1 reads 0, and attempt 2 reads 1 and breaks. The stored frame is
    // the third retry, sequence 3.
    EXPECT_EQ(sendWithRetries(Command::WriteDebounce, {7}), (std::vector<std::uint8_t>{0, 0, 1}));
    EXPECT_EQ(mouse_->Settings().debounce, 7);
    // The count starts again after an acknowledgement, so the second frame needs three reads too.
    EXPECT_EQ(sendWithRetries(Command::WriteLiftHeight, {1}), (std::vector<std::uint8_t>{0, 0, 1}))
        << "every frame is late";
    EXPECT_EQ(mouse_->Settings().liftHeight, 1);
}

TEST_F(MouseFixture, DeviceGoesAwayAfterItsKthFrame) {
    Options options;
    // Options keeps one counter per mode, indexed by the mode's integer value.
    options.unplugAfterFrames[static_cast<int>(ConnectionMode::Wired)] = 2;
    Start(options);
    std::vector<HidDeviceEvent> events;
    mouse_->SetEventSink([&](HidDeviceEvent event) { events.push_back(event); });
    auto feature = Open(ConnectionMode::Wired, "feature");
    auto input = Open(ConnectionMode::Wired, "input");
    // Frame 1 of 2 behaves normally and raises no event.
    EXPECT_EQ(Send(*feature, FrameBytes(Command::WriteDebounce, 0x01, {7})), 1);
    EXPECT_TRUE(events.empty());
    // SetFeature itself succeeds, and the Removal is raised inside the call, before any
    // acknowledgement read.
    EXPECT_TRUE(feature->SetFeature(FrameBytes(Command::WriteLiftHeight, 0x01, {1})));
    EXPECT_EQ(events, std::vector{HidDeviceEvent::Removal});
    EXPECT_FALSE(mouse_->IsPlugged(ConnectionMode::Wired));
    Bytes reply(kFrameLength, 0);
    reply[0] = kReportCommand;
    // The acknowledgement read fails, and the old input handle is Gone, as after an ordinary
    // Unplug.
    EXPECT_FALSE(feature->GetFeature(reply));
    EXPECT_EQ(Read(*input).result, HidReadResult::Gone);
    // Unlike the late acknowledgement, this frame is stored even though its acknowledgement was
    // never read.
    EXPECT_EQ(mouse_->Settings().liftHeight, 1) << "the last frame was received";

    // The fault fires once: plugged again, the device takes any number of frames.
    mouse_->Plug(ConnectionMode::Wired);
    auto again = Open(ConnectionMode::Wired, "feature");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Send(*again, FrameBytes(Command::WriteDebounce, 0x01, {3})), 1);
    }
    EXPECT_TRUE(mouse_->IsPlugged(ConnectionMode::Wired));

    // Armed later through the setter, counting from then.
    mouse_->UnplugAfterFrames(ConnectionMode::Wired, 1);
    EXPECT_TRUE(again->SetFeature(FrameBytes(Command::WriteDebounce, 0x01, {4})));
    EXPECT_FALSE(mouse_->IsPlugged(ConnectionMode::Wired));

    // Armed for a device that is plugged in later.
    mouse_->UnplugAfterFrames(ConnectionMode::Ble, 1);
    mouse_->Plug(ConnectionMode::Ble);
    auto ble = Open(ConnectionMode::Ble, "feature");
    EXPECT_TRUE(ble->SetFeature(FrameBytes(Command::WriteDebounce, 0x01, {4})));
    EXPECT_FALSE(mouse_->IsPlugged(ConnectionMode::Ble));
}

// ---- transfers and trace ----

TEST_F(MouseFixture, TransfersListEveryTransferInOrder) {
    auto feature = Open(ConnectionMode::Wired, "feature");
    auto input = Open(ConnectionMode::Wired, "input");
    const Bytes frame = FrameBytes(Command::WriteLighting, 0x01, {0, 2, 0x42, 1});
    // Entries are stamped with the virtual clock, so the set_feature entry gets 5 ms.
    clock_.Advance(milliseconds(5));
    ASSERT_TRUE(feature->SetFeature(frame));
    clock_.Advance(milliseconds(60));
    Bytes ack(40, 0xFF);  // a longer buffer: the reply is 32 bytes, the rest cleared
    ack[0] = kReportCommand;
    ASSERT_TRUE(feature->GetFeature(ack));
    // A report read after SetBattery shows 77 and 1 in bytes 4 and 5.
    mouse_->SetBattery(77, 1);
    // The 8-byte buffer takes 8 bytes of the 32-byte report, and Read() trims its result to the
    // returned length.
    const auto report = Read(*input, milliseconds(0), 8);  // a short buffer takes 8 bytes
    ASSERT_EQ(report.result, HidReadResult::Report);

    Bytes reply(32, 0);
    reply[0] = 6;
    reply[1] = 1;
    // The acknowledgement is report id 6 with 1 in byte 1, then zeros up to the end of the 40-byte
    // buffer.
    EXPECT_EQ(ack, Resized(reply, 40));
    // Each entry holds the bytes actually moved: 33 for the lighting frame, 32 for the
    // acknowledgement rather than the 40-byte buffer, and 8 for the input read.
    const std::vector<Transfer> expected = {
        {milliseconds(5), ConnectionMode::Wired, "set_feature", frame},
        {milliseconds(65), ConnectionMode::Wired, "get_feature", reply},
        {milliseconds(65), ConnectionMode::Wired, "input", Bytes{4, 1, 2, 1, 77, 1, 2, 0}},
    };
    EXPECT_EQ(mouse_->Transfers(), expected);
    EXPECT_EQ(report.bytes, expected[2].bytes);
    // Clearing empties the log without affecting the mouse.
    mouse_->ClearTransfers();
    EXPECT_TRUE(mouse_->Transfers().empty());
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
    // Binary mode keeps any carriage return inside the line, so a trace written with CRLF endings
    // would fail the exact comparisons below.
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(VirtualMouseTrace, OneJsonLinePerTransferAppendedToTheFile) {
    tarvex::test::TempDir dir;
    const auto path = dir.path() / "trace.jsonl";
    VirtualClock clock;
    Options options;
    // The file is opened in append mode, as the second mouse below shows.
    options.tracePath = path;
    options.plugged = {ConnectionMode::Receiver};
    {
        VirtualMouse mouse(clock, options);
        auto feature = mouse.Open("sim/receiver/feature");
        // The clock reading becomes the "t" field in milliseconds: 1500.
        clock.Advance(milliseconds(1500));
        ASSERT_TRUE(feature->SetFeature(FrameBytes(Command::FactoryReset, 0x01, {0xFF})));
        clock.Advance(milliseconds(60));
        EXPECT_EQ(ReadAck(*feature), 1);
        // Read while the mouse still exists, so both lines must already be on disk.
        const auto lines = Lines(path);
        ASSERT_EQ(lines.size(), 2u) << "each line is flushed at once";
        // Data is the uppercase hex of all 32 bytes, two digits each: 12 digits plus 52 zeros make
        // 64. Seal sums 0x06 + 0x0F + 1 + 1 + 0xFF = 278, whose low byte 0x16 is byte 4.
        EXPECT_EQ(lines[0],
                  "{\"t\": 1500, \"dev\": \"receiver\", \"op\": \"set_feature\", \"data\": "
                  "\"060F010116FF" +
                      std::string(52, '0') + "\"}");
        // 60 ms later, at 1560; the acknowledgement is 06 01 and then 30 zero bytes.
        EXPECT_EQ(lines[1],
                  "{\"t\": 1560, \"dev\": \"receiver\", \"op\": \"get_feature\", "
                  "\"data\": \"0601" +
                      std::string(60, '0') + "\"}");
    }
    {
        // Same clock and same path: the new mouse appends after the first one's two lines instead
        // of truncating the file, and its time carries on from 1560.
        VirtualMouse mouse(clock, options);
        // Together, EmitState, opening the handle and SetTenthButton add only one line, the input
        // report taken by the Read.
        mouse.EmitState();
        auto input = mouse.Open("sim/receiver/input");
        mouse.SetTenthButton(false);
        ASSERT_EQ(Read(*input).result, HidReadResult::Report);
    }
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u) << "a later mouse appends";
    // 22 digits plus 42 zeros give the full 32-byte input report.
    EXPECT_EQ(lines[2],
              "{\"t\": 1560, \"dev\": \"receiver\", \"op\": \"input\", \"data\": "
              "\"0401020164000100082000" +
                  std::string(42, '0') + "\"}");
}

}  // namespace
}  // namespace tarvex::sim::test
