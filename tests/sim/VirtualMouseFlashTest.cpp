// The mouse's flash behind the firmware update report 0xBF: reads, writes, erases, the lock,
// clear, restart, and the faults of an update gone wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <future>

#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FlashLayout.h"
#include "device/maintenance/UpdateReport.h"
#include "sim/SimTestSupport.h"
#include "support/TempDir.h"

namespace tarvex::sim::test {
namespace {

using M = ConnectionMode;
using Value = std::array<std::uint8_t, 4>;

// Wired version number that puts the simulated cable device into update mode; the cable device
// refuses report 0xBF when it reports 0x0110 or 0x0310 instead.
constexpr std::uint16_t kUpdateModeVersion = 0x0210;

// Every FlashTest starts from these options, and cases that set more options start from them too,
// so the mouse stays in update mode.
Options UpdateMode() {
    Options options;
    options.wiredVersion = kUpdateModeVersion;
    return options;
}

// ---- the program's side, written out by hand ----

UpdateReport Make(FlashCommand command, std::uint32_t address = 0) {
    // Wire of a report built here shows report id 0xBF first and zeros wherever no field is set,
    // as the trace test at the end checks byte for byte.
    UpdateReport report;
    report.command = static_cast<std::uint8_t>(command);
    // The address goes into the report's three address bytes; LockCommand later writes part of the
    // unlock value into the same bytes.
    SetAddress(report, address);
    return report;
}

// Callers pass at most 0x80 bytes, the largest count the mouse takes; a writeCount of 0x81 is
// refused in MalformedUpdateReportsFailAndChangeNothing.
UpdateReport BlockWrite(std::uint32_t address, const Bytes& data) {
    UpdateReport report = Make(FlashCommand::Transfer, address);
    report.writeCount = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), report.data.begin());
    return report;
}

// Only the read count is set, so the mouse keeps the requested bytes for the next GET; a report
// may also set writeCount and read back in the same exchange.
UpdateReport BlockRead(std::uint32_t address, std::uint8_t count) {
    UpdateReport report = Make(FlashCommand::Transfer, address);
    report.readCount = count;
    return report;
}

// All of `data` is copied whatever the count, so the mouse must honour byte4 alone:
// WriteCommandWritesByte4BytesOfData sends 0x80 bytes with a count of 0x24 and expects only 0x24
// to land.
UpdateReport WriteCommand(std::uint32_t address, std::uint8_t count, const Bytes& data) {
    UpdateReport report = Make(FlashCommand::Write, address);
    report.byte4 = count;
    std::copy(data.begin(), data.end(), report.data.begin());
    return report;
}

// Splits the four-byte value into byte4 and the three address bytes, overwriting the zero address
// set by Make.
UpdateReport LockCommand(const Value& value) {
    UpdateReport report = Make(FlashCommand::Lock);
    report.byte4 = value[0];
    report.address = {value[1], value[2], value[3]};
    return report;
}

// Copies the struct as raw bytes, so its size is the length on the wire; the tests treat that as
// 136 and check that 135 or 137 bytes are refused.
Bytes Wire(const UpdateReport& report) {
    Bytes bytes(sizeof(report));
    std::memcpy(bytes.data(), &report, sizeof(report));
    return bytes;
}

// False means the mouse refused the SET, whether because of the lock, a malformed report, a device
// not in update mode, or an injected fault.
bool Put(HidHandle& feature, const UpdateReport& report) {
    return feature.SetFeature(Wire(report));
}

// The 136-byte reply of a GET of report 0xBF (the buffer starts filled with 0xEE).
Bytes Get(HidHandle& feature) {
    // The 0xEE fill shows any byte the mouse failed to write, because a full reply overwrites all
    // 136 bytes.
    Bytes reply(sizeof(UpdateReport), 0xEE);
    reply[0] = kReportFirmware;
    EXPECT_TRUE(feature.GetFeature(reply));
    return reply;
}

// The program's read: a SET asking for `count` bytes, then the GET; the data bytes returned.
Bytes ReadBack(HidHandle& feature, std::uint32_t address, std::uint8_t count) {
    // A GET without this SET yields only the report id and zeros, so the two calls must come in
    // this order.
    EXPECT_TRUE(Put(feature, BlockRead(address, count)));
    const Bytes reply = Get(feature);
    // A reply holds 8 head bytes, then `count` data bytes, then zeros. For count 0x10 that is data
    // at 8..23 and zeros from 24 to 135; for 0x80 the data fills the reply to its end, so there is
    // nothing to check.
    EXPECT_TRUE(std::all_of(reply.begin() + 8 + count, reply.end(), [](auto b) { return b == 0; }))
        << "the rest of the reply is 0";
    return Bytes(reply.begin() + 8, reply.begin() + 8 + count);
}

// Unchecked: at + count must lie within `flash`.
Bytes Slice(const Bytes& flash, std::uint32_t at, size_t count) {
    return Bytes(flash.begin() + at, flash.begin() + at + count);
}

// Byte i is seed + 7i mod 256; seed 1 gives 01 08 0F 16. Because 7 is odd, no value repeats within
// 256 bytes, so a shifted or misplaced write shows.
Bytes Pattern(std::uint8_t seed, size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
    }
    return bytes;
}

// A firmware image with a valid header, as an update would bring it.
Bytes ImageWithHeader(size_t size, std::uint8_t seed) {
    // The checksum is taken before the header overwrites the first bytes, yet the restart test
    // compares it with ImageChecksum of the finished image. That comparison holds only if
    // ImageChecksum leaves those header bytes out.
    Bytes image = Pattern(seed, size);
    FirmwareHeader header;
    header.field4 = 0x0222;
    header.checksum = ImageChecksum(image);
    const auto bytes = header.Bytes();
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

// A mouse in update mode with its cable feature collection open.
class FlashTest : public MouseFixture {
  protected:
    // Each test begins with a fresh update-mode mouse and its wired feature handle already open.
    void SetUp() override { Restart(UpdateMode()); }

    // The old handle is released before Start brings up the new mouse, and a new wired feature
    // handle is opened afterwards. Handles a test opened itself are not renewed and belong to the
    // previous mouse.
    void Restart(Options options) {
        feature_.reset();
        Start(std::move(options));
        feature_ = Open(M::Wired, "feature");
    }

    // kDemoUnlockValue opens the low region only while the mouse keeps its default unlock value; a
    // different options.unlockValue makes this same command count as a wrong unlock.
    void Unlock() { ASSERT_TRUE(Put(*feature_, LockCommand(kDemoUnlockValue))); }

    std::unique_ptr<HidHandle> feature_;
};

// ---- the flash at the start ----

struct InitialCase {
    const char* name;
    Bytes low;   // given, or empty for the factory image
    Bytes high;  // given, or empty for the factory image
};

TEST_F(FlashTest, FlashStartsWithBothImagesAndTheRunningImagesHeader) {
    // The mouse keeps only the first kLowImageSize bytes of a longer low image, so the expected
    // flash is trimmed at the same point below.
    Bytes longLow(kLowImageSize + 0x100, 0x11);  // cut at 0x2B000
    const InitialCase cases[] = {
        {"factory firmware", {}, {}},
        {"images given", longLow, ImageWithHeader(1000, 3)},
    };
    // Each case restarts the mouse with its own initial images, and an empty vector selects the
    // factory image.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options options = UpdateMode();
        options.initialLowImage = c.low;
        options.initialHighImage = c.high;
        Restart(options);
        Bytes low = c.low.empty() ? FactoryLowImage() : c.low;
        // The factory low image is already kLowImageSize long, so this resize only trims the long
        // case.
        low.resize(kLowImageSize);
        const Bytes high = c.high.empty() ? FactoryHighImage() : c.high;

        // The expected flash is erased (0xFF) everywhere except the two images and a 16-byte copy
        // of the high image's header at kRunningHeaderAddress.
        Bytes expected(kFlashSize, 0xFF);
        std::copy(low.begin(), low.end(), expected.begin() + kLowImageBase);
        std::copy(high.begin(), high.end(), expected.begin() + kHighImageBase);
        std::copy_n(high.begin(), 16, expected.begin() + kRunningHeaderAddress);
        // Checked with EXPECT_TRUE so a mismatch does not print two flash-sized vectors.
        EXPECT_TRUE(mouse_->Flash() == expected);
        EXPECT_EQ(mouse_->RunningHeader().checksum, ImageChecksum(high));
        EXPECT_EQ(mouse_->RunningHeader().Bytes(), FirmwareHeader::Parse(high).Bytes());
        EXPECT_TRUE(mouse_->FlashLocked());
        EXPECT_EQ(mouse_->WrongUnlocks(), 0);
        // The program asks for the running header like this.
        EXPECT_EQ(ReadBack(*feature_, kRunningHeaderAddress, 0x10), Slice(high, 0, 16));
    }
}

TEST(VirtualMouseFactoryFirmware, ImagesAreDeterministicWithValidChecksums) {
    const Bytes low = FactoryLowImage();
    const Bytes high = FactoryHighImage();
    EXPECT_EQ(low.size(), kLowImageSize);
    // Apart from the images' sizes, the loop below checks each header checksum and requires some
    // 0xFF bytes but fewer than 1000, so an image is neither blank nor mostly erased.
    EXPECT_EQ(high.size(), 90000u);
    for (const Bytes* image : {&low, &high}) {
        EXPECT_EQ(FirmwareHeader::Parse(*image).checksum, ImageChecksum(*image));
        EXPECT_GT(std::count(image->begin(), image->end(), 0xFF), 0) << "not a blank flash";
        EXPECT_LT(std::count(image->begin(), image->end(), 0xFF), 1000);
    }
    // A second call returns equal bytes, and the slices at 16..143 differ, so the two factory
    // images are distinct.
    EXPECT_EQ(FactoryHighImage(), high);
    EXPECT_NE(Slice(low, 16, 128), Slice(high, 16, 128));
}

// ---- transfers ----

TEST_F(FlashTest, ReadReplyCarriesTheRequestAndTheFlashBytesAtOffset8) {
    ASSERT_TRUE(Put(*feature_, BlockRead(kRunningHeaderAddress, 0x10)));
    // The eight head bytes are those of the request itself; the trace test shows the same bytes
    // leading the SET. The running header follows at offset 8, and the rest is zero.
    Bytes expected(136, 0);
    const Bytes head = {0xBF, 0x00, 0x10, 0x00, 0x00, 0x02, 0xB0, 0x70};
    std::copy(head.begin(), head.end(), expected.begin());
    const auto header = mouse_->RunningHeader().Bytes();
    std::copy(header.begin(), header.end(), expected.begin() + 8);
    EXPECT_EQ(Get(*feature_), expected);

    // Once a GET has taken the reply, the next GET finds only the report id and zeros.
    Bytes nothing(136, 0);
    nothing[0] = 0xBF;
    EXPECT_EQ(Get(*feature_), nothing) << "the reply is taken by one GET";

    Bytes shortBuffer(20, 0xEE);  // a short buffer takes the first bytes of the reply
    shortBuffer[0] = kReportFirmware;
    ASSERT_TRUE(Put(*feature_, BlockRead(kHighImageBase, 0x80)));
    ASSERT_TRUE(feature_->GetFeature(shortBuffer));
    // A 20-byte buffer gets the 8 head bytes and the first 12 data bytes, and the GET still
    // succeeds.
    EXPECT_EQ(Slice(shortBuffer, 8, 12), Slice(FactoryHighImage(), 0, 12));
}

TEST_F(FlashTest, BlockWritesLandAtTheirAddressAndReadBack) {
    const Bytes before = mouse_->Flash();
    const Bytes full = Pattern(1, 0x80);
    const Bytes last = Pattern(2, 0x40);
    // 0x60000 lies in the application region (0x52000 and up), so these writes are taken while the
    // flash is still locked.
    ASSERT_TRUE(Put(*feature_, BlockWrite(0x60000, full)));
    ASSERT_TRUE(Put(*feature_, BlockWrite(0x60080, last)));
    EXPECT_EQ(ReadBack(*feature_, 0x60000, 0x80), full);
    EXPECT_EQ(ReadBack(*feature_, 0x60080, 0x40), last);

    // A write and a read in one report: the reply shows what was just written.
    const Bytes other = Pattern(3, 0x80);
    // Setting readCount on a write report gives a reply that holds the data just written, so the
    // write is applied before the read.
    UpdateReport both = BlockWrite(0x61000, other);
    both.readCount = 0x80;
    ASSERT_TRUE(Put(*feature_, both));
    EXPECT_EQ(Slice(Get(*feature_), 8, 0x80), other);

    Bytes expected = before;
    std::copy(full.begin(), full.end(), expected.begin() + 0x60000);
    std::copy(last.begin(), last.end(), expected.begin() + 0x60080);
    std::copy(other.begin(), other.end(), expected.begin() + 0x61000);
    EXPECT_TRUE(mouse_->Flash() == expected) << "nothing beyond the counts is touched";
}

// The erase targets the low region, so the lock must be opened first.
TEST_F(FlashTest, ErasePageClearsTheWholePageHoldingTheAddress) {
    Unlock();
    const Bytes before = mouse_->Flash();
    ASSERT_TRUE(Put(*feature_, Make(FlashCommand::ErasePage, 0x12345)));
    Bytes expected = before;
    // Page size is 0x1000: address 0x12345 erases 0x12000 through 0x12FFF.
    std::fill_n(expected.begin() + 0x12000, 0x1000, 0xFF);
    EXPECT_TRUE(mouse_->Flash() == expected);
    // Proves the page was not already blank, so the erase had something to change.
    EXPECT_NE(Slice(before, 0x12000, 0x1000), Slice(expected, 0x12000, 0x1000));
}

TEST_F(FlashTest, WriteCommandWritesByte4BytesOfData) {
    const Bytes before = mouse_->Flash();
    ASSERT_TRUE(Put(*feature_, WriteCommand(0x7E008, 0x24, Pattern(9, 0x80))));
    // A count of 0 writes nothing at 0x7E100, even though 0x80 data bytes are sent.
    ASSERT_TRUE(Put(*feature_, WriteCommand(0x7E100, 0, Pattern(9, 0x80))));
    Bytes expected = before;
    const Bytes written = Pattern(9, 0x24);
    std::copy(written.begin(), written.end(), expected.begin() + 0x7E008);
    EXPECT_TRUE(mouse_->Flash() == expected);
}

TEST_F(FlashTest, ClearWipesTheApplicationRegionEvenWhileLocked) {
    ASSERT_TRUE(Put(*feature_, WriteCommand(0x78F80, 4, {1, 2, 3, 4})));  // just past the region
    const Bytes before = mouse_->Flash();
    // Clear is taken without Unlock.
    ASSERT_TRUE(Put(*feature_, Make(FlashCommand::Clear)));
    Bytes expected = before;
    // The application region runs from 0x52000 to 0x78F7F, so the four bytes at 0x78F80 survive.
    std::fill(expected.begin() + 0x52000, expected.begin() + 0x78F80, 0xFF);
    EXPECT_TRUE(mouse_->Flash() == expected);
    EXPECT_EQ(mouse_->RunningHeader().checksum, ImageChecksum(FactoryHighImage()))
        << "the running image changes only with a restart";
}

// ---- the lock ----

struct LockStep {
    // Steps run in order on one mouse, so the lock state and the wrong-unlock count carry from one
    // step to the next.
    const char* name;
    std::optional<Value> lockValue;  // a lock command first, when given
    bool lockedAfter;
    int wrongUnlocks;
    // A block at 0x51F80 ends exactly at 0x52000 and lies wholly below it. A block at 0x51FC0
    // reaches across, so half of it lies below and the whole write is refused while locked.
    std::uint32_t writeAt;  // then a block write of 0x80 bytes here
    bool writeTaken;
};

TEST_F(FlashTest, LockGuardsTheLowRegionOnly) {
    // Any non-zero value other than the unlock value locks and adds one to WrongUnlocks; an
    // all-zero value locks without counting.
    const Value wrong = {0x54, 0x56, 0x58, 0x45};
    // clang-format off
    const LockStep steps[] = {
        {"locked at the start: last block below 0x52000", {}, true, 0, 0x51F80, false},
        {"locked: a block reaching across 0x52000", {}, true, 0, 0x51FC0, false},
        {"locked: the application region", {}, true, 0, 0x52000, true},
        {"unlocked: the low region", kDemoUnlockValue, false, 0, 0x00000, true},
        {"unlocked: across 0x52000", {}, false, 0, 0x51FC0, true},
        {"locked with zeros", Value{}, true, 0, 0x00080, false},
        {"unlocked again", kDemoUnlockValue, false, 0, 0x00080, true},
        {"a wrong value locks and counts", wrong, true, 1, 0x00100, false},
        {"zeros count as no wrong unlock", Value{}, true, 1, 0x00100, false},
        {"the high region stays open", wrong, true, 2, 0x7FF80, true},
    };
    // clang-format on
    std::uint8_t seed = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.lockValue) {
            ASSERT_TRUE(Put(*feature_, LockCommand(*step.lockValue)));
        }
        EXPECT_EQ(mouse_->FlashLocked(), step.lockedAfter);
        EXPECT_EQ(mouse_->WrongUnlocks(), step.wrongUnlocks);
        const Bytes before = mouse_->Flash();
        // Each step writes a new pattern, so a refused write cannot be mistaken for data left by
        // an earlier step.
        const Bytes data = Pattern(++seed, 0x80);
        EXPECT_EQ(Put(*feature_, BlockWrite(step.writeAt, data)), step.writeTaken);
        Bytes expected = before;
        if (step.writeTaken) {
            std::copy(data.begin(), data.end(), expected.begin() + step.writeAt);
        }
        EXPECT_TRUE(mouse_->Flash() == expected);
    }
}

TEST_F(FlashTest, LockRefusesEveryKindOfWriteBelowTheApplicationRegion) {
    const Bytes before = mouse_->Flash();
    // While locked, erase, command 4 and block writes are all refused below 0x52000, and the flash
    // stays as it was.
    EXPECT_FALSE(Put(*feature_, Make(FlashCommand::ErasePage, 0x51000)));
    EXPECT_FALSE(Put(*feature_, WriteCommand(0x2B070, 0x10, Pattern(1, 16))));
    EXPECT_FALSE(Put(*feature_, BlockWrite(0x10000, Pattern(1, 0x80))));
    EXPECT_TRUE(mouse_->Flash() == before);
    EXPECT_EQ(ReadBack(*feature_, 0x10000, 0x80), Slice(before, 0x10000, 0x80))
        << "reads are never locked";
    // An erase at exactly 0x52000 is above the lock and is taken.
    EXPECT_TRUE(Put(*feature_, Make(FlashCommand::ErasePage, 0x52000)));

    // A mouse with another unlock value takes only that one.
    Options options = UpdateMode();
    // With a different unlock value configured, kDemoUnlockValue counts as wrong, and only {1, 2,
    // 3, 4} opens the low region.
    options.unlockValue = {1, 2, 3, 4};
    Restart(options);
    ASSERT_TRUE(Put(*feature_, LockCommand(kDemoUnlockValue)));
    EXPECT_TRUE(mouse_->FlashLocked());
    EXPECT_EQ(mouse_->WrongUnlocks(), 1);
    ASSERT_TRUE(Put(*feature_, LockCommand({1, 2, 3, 4})));
    EXPECT_FALSE(mouse_->FlashLocked());
    EXPECT_TRUE(Put(*feature_, Make(FlashCommand::ErasePage, 0x51000)));
}

// ---- what the mouse refuses ----

struct RefusedCase {
    const char* name;
    Bytes transfer;
};

// Pads with zeros or cuts the bytes, giving a wire length other than 136.
Bytes Resized(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

TEST_F(FlashTest, MalformedUpdateReportsFailAndChangeNothing) {
    // Unlocking first means these reports fail because of their shape, not because of the lock.
    Unlock();
    UpdateReport tooManyWritten = BlockWrite(0x60000, Pattern(1, 0x80));
    tooManyWritten.writeCount = 0x81;
    // Command 6 on an otherwise valid transfer stands for an unknown command.
    UpdateReport unknown = Make(FlashCommand::Transfer, 0x60000);
    unknown.command = 6;
    // 0x7FFC0 + 0x80 runs 0x40 bytes past 0x80000, the address the erase case treats as beyond the
    // flash.
    const RefusedCase cases[] = {
        {"write count 0x81", Wire(tooManyWritten)},
        {"read count 0x81", Wire(BlockRead(0x60000, 0x81))},
        {"read past the end", Wire(BlockRead(0x7FFC0, 0x80))},
        {"write past the end", Wire(BlockWrite(0x7FFC0, Pattern(1, 0x80)))},
        {"address beyond the flash", Wire(Make(FlashCommand::ErasePage, 0x80000))},
        {"command 4 of 0x81 bytes", Wire(WriteCommand(0x60000, 0x81, {}))},
        {"unknown command", Wire(unknown)},
        {"135 bytes", Resized(Wire(BlockWrite(0x60000, Pattern(1, 0x80))), 135)},
        {"137 bytes", Resized(Wire(BlockWrite(0x60000, Pattern(1, 0x80))), 137)},
    };
    const Bytes before = mouse_->Flash();
    // Emptied here so the check after the loop sees only the refused SETs.
    mouse_->ClearTransfers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(feature_->SetFeature(c.transfer));
        EXPECT_TRUE(mouse_->Flash() == before);
    }
    EXPECT_TRUE(mouse_->Transfers().empty()) << "a failed transfer carries nothing";
    // The read case that was refused left no pending reply, so the GET finds only the report id
    // and zeros.
    Bytes nothing(136, 0);
    nothing[0] = 0xBF;
    EXPECT_EQ(Get(*feature_), nothing) << "a refused read leaves no reply behind";
}

// One mouse state in which report 0xBF must be refused: the wired version and the connection it is
// sent on.
struct DeviceCase {
    const char* name;
    std::uint16_t wiredVersion;
    M mode;
};

TEST_F(FlashTest, OnlyTheCableDeviceInUpdateModeTakesTheUpdateReport) {
    const DeviceCase cases[] = {
        {"cable, version 0x0110", 0x0110, M::Wired},
        {"cable, version 0x0310", 0x0310, M::Wired},
        {"receiver", kUpdateModeVersion, M::Receiver},
        {"BLE", kUpdateModeVersion, M::Ble},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.wiredVersion = c.wiredVersion;
        // All three connections are plugged, so each mode can be opened in every case.
        options.plugged = {M::Wired, M::Receiver, M::Ble};
        Restart(options);
        auto feature = Open(c.mode, "feature");
        EXPECT_FALSE(Put(*feature, BlockRead(kRunningHeaderAddress, 0x10)));
        EXPECT_FALSE(Put(*feature, Make(FlashCommand::Restart)));
        Bytes reply(136, 0);
        reply[0] = kReportFirmware;
        EXPECT_FALSE(feature->GetFeature(reply));
        EXPECT_TRUE(mouse_->Transfers().empty());
        // The refused restart leaves the cable plugged in.
        EXPECT_TRUE(mouse_->IsPlugged(M::Wired));
    }
}

// ---- restart ----

TEST_F(FlashTest, RestartTakesTheCableAwayAndBringsItBackRunningTheNewImage) {
    std::vector<HidDeviceEvent> events;
    // Records arrival and removal events in the order the mouse raises them.
    mouse_->SetEventSink([&](HidDeviceEvent event) { events.push_back(event); });
    auto input = Open(M::Wired, "input");
    // A 0x100-byte image, written as two full blocks at the start of the application region after
    // Clear.
    const Bytes image = ImageWithHeader(0x100, 5);
    ASSERT_TRUE(Put(*feature_, Make(FlashCommand::Clear)));
    ASSERT_TRUE(Put(*feature_, BlockWrite(0x52000, Slice(image, 0, 0x80))));
    ASSERT_TRUE(Put(*feature_, BlockWrite(0x52080, Slice(image, 0x80, 0x80))));
    // Unlocking just before the restart shows that the restart locks the flash again.
    Unlock();
    // The clock is moved so the restart transfer carries time 100 ms, which is checked at the end.
    clock_.Advance(milliseconds(100));

    // The removal is raised at once. Every open handle dies, so the input read returns Gone, a new
    // Open fails, and RunningHeader already reflects the new image.
    ASSERT_TRUE(Put(*feature_, Make(FlashCommand::Restart)));
    EXPECT_EQ(events, std::vector{HidDeviceEvent::Removal});
    EXPECT_FALSE(mouse_->IsPlugged(M::Wired));
    EXPECT_TRUE(mouse_->Enumerate().empty());
    EXPECT_FALSE(Put(*feature_, BlockRead(kRunningHeaderAddress, 0x10)));
    EXPECT_EQ(Read(*input).result, HidReadResult::Gone);
    EXPECT_EQ(mouse_->Open(PathOf(M::Wired, "feature")), nullptr);
    EXPECT_EQ(mouse_->RunningHeader().Bytes(), FirmwareHeader::Parse(image).Bytes());

    // 100 + 1999 ms is one millisecond short of the 2000 ms delay, so nothing is back yet. The
    // next millisecond brings the arrival and three enumerated devices.
    clock_.Advance(milliseconds(1999));
    EXPECT_TRUE(mouse_->Enumerate().empty());
    EXPECT_EQ(events.size(), 1u);
    clock_.Advance(milliseconds(1));
    EXPECT_EQ(mouse_->Enumerate().size(), 3u) << "back 2000 ms after the restart";
    EXPECT_EQ(events, (std::vector{HidDeviceEvent::Removal, HidDeviceEvent::Arrival}));
    EXPECT_EQ(mouse_->Enumerate()[1].versionNumber, kUpdateModeVersion);

    // The handle from before the restart stays dead, and a new Open is needed.
    EXPECT_FALSE(Put(*feature_, BlockRead(kRunningHeaderAddress, 0x10))) << "old handles stay dead";
    auto again = Open(M::Wired, "feature");
    EXPECT_EQ(ReadBack(*again, kRunningHeaderAddress, 0x10), Slice(image, 0, 16));
    EXPECT_EQ(FirmwareHeader::Parse(ReadBack(*again, kRunningHeaderAddress, 0x10)).checksum,
              ImageChecksum(image));
    EXPECT_TRUE(mouse_->FlashLocked()) << "the restarted mouse is locked again";
    // A block write to address 0 is refused, which confirms the restarted mouse is locked.
    EXPECT_FALSE(Put(*again, BlockWrite(0x0, Pattern(1, 0x80))));

    const auto transfers = mouse_->Transfers();
    // The first 136-byte transfer whose byte 3 is 2 is taken as the restart report.
    const auto restart = std::find_if(transfers.begin(), transfers.end(), [](const Transfer& t) {
        return t.bytes.size() == 136 && t.bytes[3] == 2;
    });
    ASSERT_NE(restart, transfers.end());
    EXPECT_EQ(restart->time, milliseconds(100));
    EXPECT_EQ(restart->op, "set_feature");
}

TEST_F(FlashTest, AReadOnAnotherDeviceMovesTheClockPastTheReturn) {
    Options options = UpdateMode();
    options.plugged = {M::Wired, M::Receiver};
    // The cable returns 700 ms after the restart. The receiver stays plugged, so a read on it can
    // wait past that point.
    options.restartDelay = milliseconds(700);
    Restart(options);
    std::vector<HidDeviceEvent> events;
    mouse_->SetEventSink([&](HidDeviceEvent event) { events.push_back(event); });
    auto receiverInput = Open(M::Receiver, "input");
    ASSERT_TRUE(Put(*feature_, Make(FlashCommand::Restart)));
    // The blocking read moves the virtual clock through its whole 5000 ms timeout, and the cable's
    // return at 700 ms is raised on the way without any further call.
    EXPECT_EQ(Read(*receiverInput, milliseconds(5000)).result, HidReadResult::Timeout);
    EXPECT_EQ(clock_.Now(), milliseconds(5000));
    EXPECT_EQ(events, (std::vector{HidDeviceEvent::Removal, HidDeviceEvent::Arrival}));
    EXPECT_TRUE(mouse_->IsPlugged(M::Wired));
}

TEST_F(FlashTest, PullingTheCableDuringARestartKeepsTheMouseAway) {
    std::vector<HidDeviceEvent> events;
    mouse_->SetEventSink([&](HidDeviceEvent event) { events.push_back(event); });
    ASSERT_TRUE(Put(*feature_, Make(FlashCommand::Restart)));
    // Unplugging during the restart cancels the return, so after 3000 ms and RunDueEvents only the
    // removal has been raised.
    mouse_->Unplug(M::Wired);
    clock_.Advance(milliseconds(3000));
    mouse_->RunDueEvents();
    EXPECT_FALSE(mouse_->IsPlugged(M::Wired));
    EXPECT_EQ(events, std::vector{HidDeviceEvent::Removal});

    // Plugged by hand during a restart, it is there at once and only once.
    mouse_->Plug(M::Wired);
    // The manual Plug above raised an arrival, so a new feature handle is needed before the second
    // restart.
    feature_ = Open(M::Wired, "feature");
    ASSERT_TRUE(Put(*feature_, Make(FlashCommand::Restart)));
    // A Plug during this restart arrives at once, and the scheduled return 3000 ms later adds no
    // second arrival.
    mouse_->Plug(M::Wired);
    clock_.Advance(milliseconds(3000));
    mouse_->RunDueEvents();
    EXPECT_EQ(events, (std::vector{HidDeviceEvent::Removal, HidDeviceEvent::Arrival,
                                   HidDeviceEvent::Removal, HidDeviceEvent::Arrival}));
}

TEST(VirtualMouseRealClock, RestartedDeviceArrivesWithoutAnybodyCallingIn) {
    RealClock clock;
    Options options = UpdateMode();
    // Nothing else drives this clock, so the test waits with no timeout until the arrival comes.
    options.restartDelay = milliseconds(0);  // due at once: only the mouse's timer can raise it
    VirtualMouse mouse(clock, options);
    std::promise<void> arrived;
    mouse.SetEventSink([&](HidDeviceEvent event) {
        if (event == HidDeviceEvent::Arrival) {
            arrived.set_value();
        }
    });
    auto feature = mouse.Open("sim/wired/feature");
    ASSERT_NE(feature, nullptr);
    ASSERT_TRUE(Put(*feature, Make(FlashCommand::Restart)));
    arrived.get_future().wait();
    // The sink is cleared so no later event reaches the lambda, whose promise ends with the test
    // and would throw on a second set_value.
    mouse.SetEventSink(nullptr);
    EXPECT_TRUE(mouse.IsPlugged(M::Wired));
}

// ---- faults ----

TEST_F(FlashTest, FailingBlockWritesRefuseTheirNextTransfers) {
    Options options = UpdateMode();
    // The next two block writes are refused, then block writes are taken again.
    options.failBlockWrites = 2;
    Restart(options);
    const Bytes before = mouse_->Flash();
    const Bytes data = Pattern(4, 0x80);
    // Reads and command 4 are taken and do not use up the failures.
    EXPECT_TRUE(Put(*feature_, BlockRead(0x52000, 0x80))) << "reads are not block writes";
    EXPECT_TRUE(Put(*feature_, WriteCommand(0x7E000, 4, {1, 2, 3, 4}))) << "nor is command 4";
    // Takes the pending read reply so it does not linger.
    Get(*feature_);
    const Bytes afterOthers = mouse_->Flash();
    // Cleared so the check below shows that the refused writes were not recorded.
    mouse_->ClearTransfers();
    EXPECT_FALSE(Put(*feature_, BlockWrite(0x60000, data)));
    EXPECT_FALSE(Put(*feature_, BlockWrite(0x60000, data)));
    EXPECT_TRUE(mouse_->Flash() == afterOthers);
    EXPECT_TRUE(mouse_->Transfers().empty());
    EXPECT_TRUE(Put(*feature_, BlockWrite(0x60000, data))) << "the third attempt goes through";
    EXPECT_EQ(ReadBack(*feature_, 0x60000, 0x80), data);

    // Re-arming through the setter refuses one more block write, then the next one is taken.
    mouse_->FailBlockWrites(1);
    EXPECT_FALSE(Put(*feature_, BlockWrite(0x60080, data)));
    EXPECT_TRUE(Put(*feature_, BlockWrite(0x60080, data)));
}

// A half-open range [from, to) whose reads come back with one byte inverted, and the expected
// position of that byte within a read.
struct CorruptCase {
    const char* name;
    std::uint32_t from, to;
    std::uint32_t address;
    std::uint8_t count;
    int flipped;  // index of the inverted byte in the data, -1 for none
};

TEST_F(FlashTest, CorruptReadsInvertOneByteOfEveryReadIntoTheRange) {
    // The inverted byte is the first one of the read inside the range: a range starting at 0x52010
    // inverts index 0x10 of a read from 0x52000, while a range starting before the read inverts
    // index 0. A read that only touches either end of the range is left intact, and from == to
    // turns the fault off.
    const CorruptCase cases[] = {
        {"one byte inside the block", 0x52010, 0x52011, 0x52000, 0x80, 0x10},
        {"range starts before the read", 0x51000, 0x53000, 0x52040, 0x80, 0},
        {"read ends where the range starts", 0x52080, 0x52100, 0x52000, 0x80, -1},
        {"read starts where the range ends", 0x51F80, 0x52000, 0x52000, 0x10, -1},
        {"last byte of the read", 0x5208F, 0x52090, 0x52080, 0x10, 0x0F},
        {"off", 0x52000, 0x52000, 0x52000, 0x80, -1},
    };
    const Bytes flash = mouse_->Flash();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call replaces the previous range.
        mouse_->CorruptReads(c.from, c.to);
        Bytes expected = Slice(flash, c.address, c.count);
        if (c.flipped >= 0) {
            expected[c.flipped] ^= 0xFF;
        }
        EXPECT_EQ(ReadBack(*feature_, c.address, c.count), expected);
        // The same read is inverted again each time, and the flash itself never changes.
        EXPECT_EQ(ReadBack(*feature_, c.address, c.count), expected) << "every time";
        EXPECT_TRUE(mouse_->Flash() == flash) << "the flash itself is right";
    }

    // The fault can also be set at start; a range covering the first four header bytes inverts
    // only byte 0.
    Options options = UpdateMode();
    options.corruptReadsFrom = kRunningHeaderAddress;
    options.corruptReadsTo = kRunningHeaderAddress + 4;
    Restart(options);
    Bytes header = Slice(mouse_->Flash(), kRunningHeaderAddress, 16);
    header[0] ^= 0xFF;
    EXPECT_EQ(ReadBack(*feature_, kRunningHeaderAddress, 0x10), header);
}

TEST_F(FlashTest, CableIsPulledAfterTheNthUpdateReport) {
    Options options = UpdateMode();
    // The count covers both SETs and GETs of report 0xBF; the cable is pulled after the third.
    options.unplugAfterUpdateReports = 3;
    Restart(options);
    std::vector<HidDeviceEvent> events;
    mouse_->SetEventSink([&](HidDeviceEvent event) { events.push_back(event); });
    ASSERT_TRUE(Put(*feature_, BlockRead(0x52000, 0x80)));  // 1
    Get(*feature_);                                         // 2: GETs count too
    EXPECT_TRUE(events.empty());
    const Bytes data = Pattern(6, 0x80);
    // The third report is still applied, and the removal follows it.
    EXPECT_TRUE(Put(*feature_, BlockWrite(0x60000, data))) << "the third still gets through";
    EXPECT_EQ(Slice(mouse_->Flash(), 0x60000, 0x80), data);
    EXPECT_EQ(events, std::vector{HidDeviceEvent::Removal});
    EXPECT_FALSE(mouse_->IsPlugged(M::Wired));
    // Unlike a restart, a pulled cable has no scheduled return.
    clock_.Advance(milliseconds(10000));
    EXPECT_TRUE(mouse_->Enumerate().empty()) << "a pulled cable does not come back";

    // The fault fires once; armed again through the setter it counts from then.
    mouse_->Plug(M::Wired);
    // After replugging, the spent fault lets five reports through. Arming it with 1 lets the next
    // report succeed and then pulls the cable.
    feature_ = Open(M::Wired, "feature");
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Put(*feature_, BlockRead(0x52000, 0x10)));
    }
    mouse_->UnplugAfterUpdateReports(1);
    EXPECT_TRUE(Put(*feature_, BlockRead(0x52000, 0x10)));
    EXPECT_FALSE(mouse_->IsPlugged(M::Wired));
}

// ---- transfers and trace ----

TEST(VirtualMouseTrace, UpdateReportsAppearInTransfersAndTheTrace) {
    tarvex::test::TempDir dir;
    const auto path = dir.path() / "trace.jsonl";
    VirtualClock clock;
    Options options = UpdateMode();
    // With a trace path, each transfer is written to the file as one JSON line.
    options.tracePath = path;
    VirtualMouse mouse(clock, options);
    auto feature = mouse.Open("sim/wired/feature");
    ASSERT_NE(feature, nullptr);
    // The two 5 ms advances give the SET time 5 and the GET time 10.
    clock.Advance(milliseconds(5));
    ASSERT_TRUE(Put(*feature, BlockRead(kRunningHeaderAddress, 0x10)));
    clock.Advance(milliseconds(5));
    const Bytes reply = Get(*feature);

    // Each transfer records its time, device, operation and every byte, including the full
    // 136-byte GET reply.
    const std::vector<Transfer> expected = {
        {milliseconds(5), M::Wired, "set_feature", Wire(BlockRead(kRunningHeaderAddress, 0x10))},
        {milliseconds(10), M::Wired, "get_feature", reply},
    };
    EXPECT_EQ(mouse.Transfers(), expected);

    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2u);
    // The data is uppercase hex of all 136 bytes: the eight head bytes as 16 digits, then 128 zero
    // bytes as 256 zeros.
    EXPECT_EQ(lines[0],
              "{\"t\": 5, \"dev\": \"wired\", \"op\": \"set_feature\", \"data\": "
              "\"BF0010000002B070" +
                  std::string(256, '0') + "\"}");
    // TraceLine must build the same text for a transfer as the file holds.
    EXPECT_EQ(lines[1], TraceLine(expected[1]));
    EXPECT_TRUE(lines[1].starts_with(
        "{\"t\": 10, \"dev\": \"wired\", \"op\": \"get_feature\", \"data\": \"BF0010000002B070"))
        << lines[1];
}

}  // namespace
}  // namespace tarvex::sim::test
