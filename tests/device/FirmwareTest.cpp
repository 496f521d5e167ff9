// The firmware check and update against the virtual mouse's flash: the checksum and header, when
// nothing may be sent, the mouse that is up to date, the whole update with its order of
// commands, its statuses, its waits and its progress, the retried block writes, the failures
// that end an update, a cable pulled in the middle, and the restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/FirmwareRig.h"
#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FirmwarePackage.h"
#include "device/maintenance/FirmwareUpdater.h"
#include "device/maintenance/FlashLayout.h"
#include "device/maintenance/UpdateReport.h"
#include "sim/VirtualMouse.h"

namespace tarvex::test {
namespace {

using Waits = std::vector<long long>;

Bytes Ascii(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The flash bytes [from, from + count).
Bytes FlashAt(const sim::VirtualMouse& mouse, size_t from, size_t count) {
    const Bytes flash = mouse.Flash();
    const auto begin = flash.begin() + static_cast<std::ptrdiff_t>(from);
    return Bytes(begin, begin + static_cast<std::ptrdiff_t>(count));
}

bool AllFF(const Bytes& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

FirmwareStatus Plain(int text) {
    return {text, "%s", {}};
}

std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

std::uint32_t ChecksumOf(std::span<const std::uint8_t> image) {
    return FirmwareHeader::Parse(image).checksum;
}

// ---------------------------------------------------------------------------------------------
// Checksum and header

TEST(FirmwareChecksum, CrcHasNoFinalInversion) {
    EXPECT_EQ(FirmwareCrc32(Ascii("123456789")), 0x340BC6D9u);
    EXPECT_EQ(FirmwareCrc32({}), 0xFFFFFFFFu);
}

TEST(FirmwareChecksum, ImageChecksumCoversEverythingAfterTheHeader) {
    Bytes image(FirmwareHeader::kSize, 0xA5);
    const Bytes tail = Ascii("123456789");
    image.insert(image.end(), tail.begin(), tail.end());
    EXPECT_EQ(ImageChecksum(image), 0x340BC6D9u);

    Bytes otherHeader = image;
    std::fill_n(otherHeader.begin(), FirmwareHeader::kSize, std::uint8_t{0});
    EXPECT_EQ(ImageChecksum(otherHeader), 0x340BC6D9u) << "the header is not part of it";

    Bytes otherBody = image;
    otherBody[FirmwareHeader::kSize] ^= 1;
    EXPECT_NE(ImageChecksum(otherBody), 0x340BC6D9u);

    EXPECT_EQ(ImageChecksum(Bytes(FirmwareHeader::kSize, 0)), 0xFFFFFFFFu) << "nothing after it";
    EXPECT_EQ(ImageChecksum(Bytes(FirmwareHeader::kSize - 1, 0)), 0u) << "too short for one";
}

TEST(FirmwareHeaderLayout, ParsesAndWritesLittleEndianFields) {
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                         0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    const FirmwareHeader h = FirmwareHeader::Parse(bytes);
    EXPECT_EQ(h.checksum, 0x04030201u);
    EXPECT_EQ(h.field4, 0x0605);
    EXPECT_EQ(h.field6, 0x0807);
    EXPECT_EQ(h.field8, 0x0C0B0A09u);
    EXPECT_EQ(h.field12, 0x0D);
    EXPECT_EQ(h.field13, 0x0E);
    EXPECT_EQ(h.field14, 0x100F);
    const auto written = h.Bytes();
    EXPECT_EQ(Bytes(written.begin(), written.end()), bytes);

    // Bytes past the end of a short span read as zero.
    const FirmwareHeader shortOne = FirmwareHeader::Parse(Bytes{0x78, 0x56, 0x34});
    EXPECT_EQ(shortOne.checksum, 0x345678u);
    EXPECT_EQ(shortOne.field4, 0);
    EXPECT_EQ(shortOne.field14, 0);
}

TEST(FirmwarePackageBuiltIn, IsTheDemonstrationPackageWithValidHeaders) {
    const FirmwarePackage& package = BuiltInFirmware();
    EXPECT_TRUE(package.demo);
    EXPECT_EQ(package.unlockValue, kDemoUnlockValue);
    EXPECT_EQ(package.image366.size(), 96192u);
    EXPECT_EQ(package.image367.size(), kLowImageSize);
    EXPECT_EQ(ChecksumOf(package.image366), ImageChecksum(package.image366));
    // The factory mouse runs something else, so the simulated mouse always needs the update.
    EXPECT_NE(ChecksumOf(package.image366), ChecksumOf(sim::FactoryHighImage()));
}

// ---------------------------------------------------------------------------------------------
// Check

TEST(FirmwareCheck, NothingIsSentOutsideUpdateModeOrWithTheDemoPackageToARealMouse) {
    struct Case {
        const char* name;
        std::uint16_t version;
        bool deviceIsVirtual;
        FirmwareOutcome outcome;
        int text;
    };
    const Case cases[] = {
        {"version 1.10", 0x0110, true, FirmwareOutcome::NotUpdateMode, kTextNotUpdateMode},
        {"version 3.10", 0x0310, true, FirmwareOutcome::NotUpdateMode, kTextNotUpdateMode},
        {"version 0.02", 0x0002, true, FirmwareOutcome::NotUpdateMode, kTextNotUpdateMode},
        {"real mouse, demo package", 0x0210, false, FirmwareOutcome::DemoRefused, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mouse itself would take the update report: only the program holds back.
        FirmwareRig rig;
        EXPECT_EQ(rig.Run(BuiltInFirmware(), c.deviceIsVirtual, c.version), c.outcome);
        EXPECT_TRUE(rig.mouse.Transfers().empty());
        EXPECT_TRUE(rig.Waits().empty());
        EXPECT_EQ(rig.failedTransfers, 0);
        EXPECT_EQ(rig.StatusTexts(), std::vector<int>{c.text});
        EXPECT_TRUE(rig.observer.progress.empty());
        EXPECT_EQ(rig.observer.imageChecksums,
                  std::vector<std::uint32_t>{ChecksumOf(BuiltInFirmware().image366)});
        if (c.outcome == FirmwareOutcome::NotUpdateMode) {
            // The mouse's checksum text is cleared.
            EXPECT_EQ(rig.observer.deviceChecksums,
                      std::vector<std::optional<std::uint32_t>>{std::nullopt});
        }
    }
}

TEST(FirmwareCheck, MouseThatIsUpToDateGetsTheHeaderReadAlone) {
    const OwnPackage own(MakeImage(1000, 11), MakeImage(kLowImageSize, 12));
    struct Case {
        const char* name;
        const FirmwarePackage& package;
        bool deviceIsVirtual;
    };
    const Case cases[] = {
        {"built-in package, virtual mouse", BuiltInFirmware(), true},
        // A package that is not the demonstration may go to any mouse.
        {"own package, real mouse", own.package, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options = UpdateModeOptions();
        options.initialHighImage = Copy(c.package.image366);
        FirmwareRig rig(options);
        const std::uint32_t checksum = ChecksumOf(c.package.image366);

        EXPECT_EQ(rig.Run(c.package, c.deviceIsVirtual), FirmwareOutcome::UpToDate);
        EXPECT_EQ(rig.observer.statuses, std::vector<FirmwareStatus>{Plain(kTextUpToDate)});
        EXPECT_EQ(rig.observer.deviceChecksums,
                  std::vector<std::optional<std::uint32_t>>{checksum});
        EXPECT_TRUE(rig.observer.progress.empty());
        EXPECT_EQ(rig.Waits(), (Waits{5, 5}));

        const std::vector<UpdateTransfer> transfers = UpdateTransfers(rig.mouse);
        ASSERT_EQ(transfers.size(), 2u);
        const UpdateReport& request = transfers[0].report;
        EXPECT_TRUE(transfers[0].set);
        EXPECT_EQ(transfers[0].time, 0);
        EXPECT_EQ(request.writeCount, 0);
        EXPECT_EQ(request.readCount, 0x10);
        EXPECT_EQ(request.command, 0);
        EXPECT_EQ(request.byte4, 0);
        EXPECT_EQ(AddressOf(request), kRunningHeaderAddress);
        EXPECT_TRUE(std::all_of(request.data.begin(), request.data.end(),
                                [](std::uint8_t b) { return b == 0; }));
        EXPECT_FALSE(transfers[1].set);
        EXPECT_EQ(transfers[1].time, 5);
        EXPECT_EQ(ChecksumOf(transfers[1].report.data), checksum);
    }
}

// ---------------------------------------------------------------------------------------------
// The whole update: the built-in package into a mouse with its factory firmware. One run serves
// every test of the group.

class FullUpdate : public ::testing::Test {
  protected:
    struct AtRestart {
        size_t transfers = 0;
        std::optional<UpdateTransfer> last;
        bool cablePlugged = true;
        size_t statuses = 0;
    };

    static void SetUpTestSuite() {
        rig_ = new FirmwareRig();
        rig_->observer.onRestarting = [] {
            const std::vector<UpdateTransfer> transfers = UpdateTransfers(rig_->mouse);
            atRestart_.transfers = transfers.size();
            if (!transfers.empty()) {
                atRestart_.last = transfers.back();
            }
            atRestart_.cablePlugged = rig_->mouse.IsPlugged(ConnectionMode::Wired);
            atRestart_.statuses = rig_->observer.statuses.size();
        };
        outcome_ = rig_->Run(BuiltInFirmware());
        transfers_ = new std::vector<UpdateTransfer>(UpdateTransfers(rig_->mouse));
    }
    static void TearDownTestSuite() {
        delete transfers_;
        delete rig_;
    }

    static const FirmwarePackage& Package() { return BuiltInFirmware(); }

    static FirmwareRig* rig_;
    static FirmwareOutcome outcome_;
    static std::vector<UpdateTransfer>* transfers_;
    static AtRestart atRestart_;
};

FirmwareRig* FullUpdate::rig_ = nullptr;
FirmwareOutcome FullUpdate::outcome_{};
std::vector<UpdateTransfer>* FullUpdate::transfers_ = nullptr;
FullUpdate::AtRestart FullUpdate::atRestart_;

TEST_F(FullUpdate, LeavesBothImagesInTheFlashAndTheMouseRunningTheNewOne) {
    EXPECT_EQ(outcome_, FirmwareOutcome::Updated);
    EXPECT_EQ(rig_->failedTransfers, 0);
    const sim::VirtualMouse& mouse = rig_->mouse;
    EXPECT_EQ(FlashAt(mouse, kLowImageBase, kLowImageSize),
              Copy(Package().image367.first(kLowImageSize)));
    EXPECT_EQ(FlashAt(mouse, kHighImageBase, Package().image366.size()), Copy(Package().image366));
    // Past the new image the application region is erased.
    const size_t size = Package().image366.size();
    EXPECT_TRUE(AllFF(FlashAt(mouse, kHighImageBase + size, kHighImageLimit - size)));
    EXPECT_EQ(mouse.RunningHeader().checksum, ChecksumOf(Package().image366));
    EXPECT_TRUE(mouse.FlashLocked());
    EXPECT_EQ(mouse.WrongUnlocks(), 0);

    // The finishing pages: 0x7E000 holds its old block (erased flash) with the second byte
    // counted up (0xFF + 1 = 0x00) and 36 bytes of 0xFF written at 0x7E008; the other three
    // pages are erased.
    Bytes block(kFlashBlock, 0xFF);
    block[1] = 0x00;
    EXPECT_EQ(FlashAt(mouse, 0x7E000, kFlashBlock), block);
    EXPECT_TRUE(AllFF(FlashAt(mouse, 0x7C000, 2 * kFlashPage)));
    EXPECT_TRUE(AllFF(FlashAt(mouse, 0x7F000, kFlashPage)));
}

TEST_F(FullUpdate, SendsTheCommandsInTheirOrder) {
    const std::vector<SetRun> expected = {
        {"read 16", kRunningHeaderAddress, kRunningHeaderAddress, 1},
        // Three comparison passes, each ending at its first block: the mouse's low image differs.
        {"read 128", 0x10000, 0x10000, 1},
        {"read 128", 0x10000, 0x10000, 1},
        {"read 128", 0x10000, 0x10000, 1},
        {"unlock 54565844", 0, 0, 1},
        {"erase", 0x0, 0x2A000, 43},
        {"read 128", 0x10000, 0x10000, 1},  // read once after the erase; changes nothing
        {"write 128", 0x0, 0x2AF80, 1376},
        {"lock", 0, 0, 1},
        {"read 128", 0x0, 0x2AF80, 1376},
        {"read 128", 0x52000, 0x52000, 1},
        {"clear", 0, 0, 1},
        {"write 128", 0x52000, 0x69700, 751},
        {"write 64", 0x69780, 0x69780, 1},
        {"read 128", 0x52000, 0x69700, 751},
        {"read 64", 0x69780, 0x69780, 1},
        {"erase", 0x7F000, 0x7F000, 1},
        {"read 128", 0x7E000, 0x7E000, 1},
        {"write command 128", 0x7E000, 0x7E000, 1},
        {"erase", 0x7C000, 0x7D000, 2},
        {"write command 36", 0x7E008, 0x7E008, 1},
        {"restart", 0, 0, 1},
        {"read 16", kRunningHeaderAddress, kRunningHeaderAddress, 1},
    };
    EXPECT_EQ(SetRuns(*transfers_), expected);
}

TEST_F(FullUpdate, ReadsAreAnsweredAndWritesCarryTheImages) {
    const std::vector<UpdateTransfer>& t = *transfers_;
    const auto low = Package().image367;
    const auto high = Package().image366;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].set) {
            continue;
        }
        const UpdateReport& r = t[i].report;
        const std::uint32_t address = AddressOf(r);
        SCOPED_TRACE(KindOf(r) + " at " + std::to_string(address));
        const bool isRead = r.command == 0 && r.readCount != 0;
        // A read is answered by the next transfer, 5 ms later, with the request in front of the
        // flash bytes; nothing else is ever read back.
        if (isRead) {
            ASSERT_LT(i + 1, t.size());
            EXPECT_FALSE(t[i + 1].set);
            EXPECT_EQ(t[i + 1].time, t[i].time + 5);
            EXPECT_EQ(t[i + 1].report.readCount, r.readCount);
            EXPECT_EQ(AddressOf(t[i + 1].report), address);
        } else if (i + 1 < t.size()) {
            EXPECT_TRUE(t[i + 1].set);
        }
        if (r.command == 0 && r.writeCount != 0) {
            const auto image = address >= kHighImageBase ? high : low;
            const std::uint32_t offset =
                address >= kHighImageBase ? address - kHighImageBase : address;
            EXPECT_TRUE(
                std::equal(r.data.begin(), r.data.begin() + r.writeCount, image.begin() + offset));
            EXPECT_TRUE(std::all_of(r.data.begin() + r.writeCount, r.data.end(),
                                    [](std::uint8_t b) { return b == 0; }));
        }
        if (static_cast<FlashCommand>(r.command) == FlashCommand::Write && r.byte4 == 0x80) {
            // The block read back from 0x7E000 goes back with its second byte counted up.
            ASSERT_GE(i, 2u);
            Bytes expected(t[i - 1].report.data.begin(), t[i - 1].report.data.end());
            ++expected[1];
            EXPECT_EQ(Bytes(r.data.begin(), r.data.end()), expected);
        }
        if (static_cast<FlashCommand>(r.command) == FlashCommand::Write && r.byte4 == 0x24) {
            EXPECT_TRUE(AllFF(Bytes(r.data.begin(), r.data.end())));
        }
    }
}

TEST_F(FullUpdate, ShowsEveryStepAndTheCountdown) {
    std::vector<FirmwareStatus> expected;
    for (int step = 1; step <= 1419; ++step) {
        expected.push_back({kTextErasingWriting, "%s(%d/%d)", {step, 1419}});
    }
    for (int block = 1; block <= 1376; ++block) {
        expected.push_back({kTextVerifying, "%s(%d/%d)", {block, 1376}});
    }
    expected.push_back(Plain(kTextClearingApplication));
    expected.push_back(Plain(kTextWritingApplication));
    expected.push_back(Plain(kTextReadingBack));
    for (const int text : {kTextRestarting, kTextStarting}) {
        for (const char* count : {"3", "2", "1"}) {
            expected.push_back({text, std::string("%s  ....") + count, {}});
        }
    }
    for (int n = 20; n >= 1; --n) {
        expected.push_back({kTextWaiting, "%s  ....%d", {n}});
    }
    expected.push_back(Plain(kTextUpToDate));
    EXPECT_EQ(rig_->observer.statuses, expected);

    EXPECT_EQ(rig_->observer.imageChecksums,
              std::vector<std::uint32_t>{ChecksumOf(Package().image366)});
}

TEST_F(FullUpdate, WaitsAreThoseOfTheProcedure) {
    Waits expected;
    Repeat(expected, 1, {5, 5});        // the mouse's header
    Repeat(expected, 3, {5});           // three comparison passes that stop at their first block
    Repeat(expected, 1, {100});         // unlock
    Repeat(expected, 43, {200});        // erase
    Repeat(expected, 1, {5});           // the read after the erase
    Repeat(expected, 1376, {40});       // low blocks
    Repeat(expected, 1, {100});         // lock
    Repeat(expected, 1376, {5, 5, 5});  // verify: before the read, after it, after the status
    Repeat(expected, 1, {5, 5});        // the application's header
    Repeat(expected, 1, {3000});        // clear
    Repeat(expected, 751, {40});        // full application blocks (none after the last block)
    Repeat(expected, 752, {5, 5});      // read-back
    Repeat(expected, 1, {100, 5, 5, 100, 100, 100, 100});  // the finishing pages and blocks
    Repeat(expected, 26, {1000});                          // the restart and its countdown
    Repeat(expected, 1, {5, 5});                           // the mouse's header once more
    EXPECT_EQ(rig_->Waits(), expected);

    // 10 + 15 + 100 + 43 x 200 + 5 + 1376 x 40 + 100 + 1376 x 15 + 10 + 3000 + 751 x 40
    // + 752 x 10 + (100 + 10 + 100 + 2 x 100 + 100) + 26 x 1000 + 10 = 151,600 ms of waiting,
    // and the virtual clock shows nothing else passed.
    EXPECT_EQ(Sum(rig_->Waits()), 151600);
    EXPECT_EQ(rig_->clock.Now().count(), 151600);
}

TEST_F(FullUpdate, ProgressCountsFiveUnitsPerApplicationBlockAndStopsAtAHundredPercent) {
    // 96,192 bytes: 751 full blocks and a last one of 64 bytes; 5 x 751 = 3755 units.
    const auto& p = rig_->observer.progress;
    ASSERT_EQ(p.size(), 1u + 752u + 752u);
    EXPECT_EQ(p[0].done, 0);
    EXPECT_EQ(p[0].percent, "0%");
    for (const auto& call : p) {
        EXPECT_EQ(call.total, 3755);
    }
    for (size_t k = 1; k <= 752; ++k) {
        SCOPED_TRACE("write " + std::to_string(k));
        EXPECT_EQ(p[k].done, static_cast<int>(4 * k));
        EXPECT_EQ(p[k].percent, Percent(100.0 * static_cast<double>(4 * k) / 3755));
    }
    EXPECT_EQ(p[752].done, 3008);  // the writes end here, the last block included
    EXPECT_EQ(p[752].percent, "80.1%");
    for (size_t k = 1; k <= 752; ++k) {
        SCOPED_TRACE("read " + std::to_string(k));
        EXPECT_EQ(p[752 + k].done, static_cast<int>(3008 + k));
        EXPECT_EQ(p[752 + k].percent,
                  Percent(std::min(100.0, 100.0 * static_cast<double>(3008 + k) / 3755)));
    }
    // 3008 + 752 = 3760 units is more than the total; the text stays at 100.0%.
    EXPECT_EQ(p.back().done, 3760);
    EXPECT_EQ(p[752 + 747].done, 3755);
    EXPECT_EQ(p[752 + 747].percent, "100.0%");
    EXPECT_EQ(p.back().percent, "100.0%");
    for (const auto& call : p) {
        EXPECT_LE(std::stod(call.percent), 100.0) << call.percent;
    }
}

TEST_F(FullUpdate, RestartFindsTheMouseAgainAndReadsItsNewChecksum) {
    EXPECT_EQ(rig_->observer.restarts, 1);
    // The restart command had gone (the mouse had already left) when the observer heard of it,
    // right after the first status of the countdown.
    ASSERT_TRUE(atRestart_.last.has_value());
    EXPECT_TRUE(atRestart_.last->set);
    EXPECT_EQ(atRestart_.last->report.command, static_cast<std::uint8_t>(FlashCommand::Restart));
    EXPECT_FALSE(atRestart_.cablePlugged);
    ASSERT_GE(atRestart_.statuses, 1u);
    EXPECT_EQ(rig_->observer.statuses[atRestart_.statuses - 1],
              (FirmwareStatus{kTextRestarting, "%s  ....3", {}}));

    // The link dropped the old handle and opened the device that came back.
    EXPECT_EQ(rig_->link.restartsSeen, 1);
    EXPECT_EQ(rig_->link.opens, 2);

    // After the restart: 26 s of countdown, then the header read alone.
    const std::vector<UpdateTransfer>& t = *transfers_;
    ASSERT_EQ(t.size(), atRestart_.transfers + 2);
    const UpdateTransfer& request = t[t.size() - 2];
    const UpdateTransfer& reply = t.back();
    EXPECT_EQ(request.time, atRestart_.last->time + 26000);
    EXPECT_EQ(request.report.readCount, 0x10);
    EXPECT_EQ(AddressOf(request.report), kRunningHeaderAddress);
    EXPECT_EQ(ChecksumOf(reply.report.data), ChecksumOf(Package().image366));
    EXPECT_EQ(rig_->observer.deviceChecksums,
              (std::vector<std::optional<std::uint32_t>>{ChecksumOf(sim::FactoryHighImage()),
                                                         ChecksumOf(Package().image366)}));
}

// ---------------------------------------------------------------------------------------------
// Parts of the update

TEST(FirmwareUpdate, MatchingFirstComparisonPassLeavesTheLowRegionAlone) {
    sim::Options options = UpdateModeOptions();
    options.initialLowImage = Copy(BuiltInFirmware().image367);
    FirmwareRig rig(options);
    EXPECT_EQ(rig.Run(BuiltInFirmware()), FirmwareOutcome::Updated);

    const std::vector<SetRun> runs = SetRuns(UpdateTransfers(rig.mouse));
    ASSERT_GE(runs.size(), 5u);
    const std::vector<SetRun> start(runs.begin(), runs.begin() + 5);
    const std::vector<SetRun> expected = {
        {"read 16", kRunningHeaderAddress, kRunningHeaderAddress, 1},
        {"read 128", 0x10000, 0x10F80, 32},  // one pass, all of it the same
        {"read 128", 0x52000, 0x52000, 1},   // straight on to the application
        {"clear", 0, 0, 1},
        {"write 128", 0x52000, 0x69700, 751},
    };
    EXPECT_EQ(start, expected);
    // No unlock, erase, write or lock below the application region.
    for (const SetRun& run : runs) {
        const bool reading = run.kind.rfind("read", 0) == 0;
        EXPECT_TRUE(reading || run.first >= kHighImageBase || run.kind == "clear" ||
                    run.kind == "restart")
            << run.kind;
        EXPECT_NE(run.kind.rfind("unlock", 0), 0u);
        EXPECT_NE(run.kind, "lock");
    }
    for (const int text : rig.StatusTexts()) {
        EXPECT_NE(text, kTextErasingWriting);
        EXPECT_NE(text, kTextVerifying);
    }
    EXPECT_EQ(FlashAt(rig.mouse, kHighImageBase, BuiltInFirmware().image366.size()),
              Copy(BuiltInFirmware().image366));
}

TEST(FirmwareUpdate, LowRegionIsRewrittenOnlyWhenAllThreeComparisonPassesDiffer) {
    // The mouse holds the package's low image; a lost reply makes a pass differ at its block.
    // GET 1 is the header read, GET 2 the first block of the first pass.
    const OwnPackage own(MakeImage(300, 41), MakeImage(kLowImageSize, 42));
    const SetRun header{"read 16", kRunningHeaderAddress, kRunningHeaderAddress, 1};
    const SetRun stopped{"read 128", 0x10000, 0x10000, 1};
    const SetRun whole{"read 128", 0x10000, 0x10F80, 32};
    const SetRun application{"read 128", 0x52000, 0x52000, 1};
    const SetRun unlock{"unlock 54565844", 0, 0, 1};
    struct Case {
        const char* name;
        std::vector<int> lostGets;
        std::vector<SetRun> start;
    };
    const Case cases[] = {
        {"first differs", {2}, {header, stopped, whole, whole, application}},
        {"first two differ", {2, 3}, {header, stopped, stopped, whole, application}},
        {"first and third differ", {2, 35}, {header, stopped, whole, stopped, application}},
        {"all three differ", {2, 3, 4}, {header, stopped, stopped, stopped, unlock}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options = UpdateModeOptions();
        options.initialLowImage = own.low;
        FirmwareRig rig(options);
        rig.link.lostGets = c.lostGets;
        EXPECT_EQ(rig.Run(own.package), FirmwareOutcome::Updated);
        const std::vector<SetRun> runs = SetRuns(UpdateTransfers(rig.mouse));
        ASSERT_GE(runs.size(), c.start.size());
        EXPECT_EQ(std::vector<SetRun>(runs.begin(),
                                      runs.begin() + static_cast<std::ptrdiff_t>(c.start.size())),
                  c.start);
    }
}

TEST(FirmwareUpdate, LowImageShorterThanTheRegionIsWrittenAndVerifiedWithZerosPastItsEnd) {
    const size_t size = 0x20000 + 40;
    const OwnPackage own(MakeImage(300, 51), MakeImage(size, 52));
    FirmwareRig rig;
    EXPECT_EQ(rig.Run(own.package), FirmwareOutcome::Updated);
    EXPECT_EQ(FlashAt(rig.mouse, kLowImageBase, size), own.low);
    const Bytes rest = FlashAt(rig.mouse, kLowImageBase + size, kLowImageSize - size);
    EXPECT_TRUE(std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(FirmwareUpdate, BlockWritesAreTriedFourTimes) {
    // A small application: two full blocks and a last one of 40 bytes.
    const OwnPackage own(MakeImage(2 * 128 + 40, 21), MakeImage(kLowImageSize, 22));
    enum class Where {
        Application,  // the first application block
        LastBlock,    // the faults start once the full application blocks are written
        LowRegion,    // the mouse's low image differs: the first low block
    };
    using O = FirmwareOutcome;
    struct Case {
        Where where;
        int failures;
        FirmwareOutcome outcome;
        int lastText;
        // The waits from the status before the first block write (the read after the erase
        // comes first in the low region); all of them when the update failed.
        Waits waits;
    };
    const Case cases[] = {
        {Where::Application, 3, O::Updated, kTextUpToDate, {100, 100, 100, 40, 40, 5, 5}},
        {Where::Application,
         4,
         O::HighWriteFailed,
         kTextApplicationWriteFailed,
         {100, 100, 100, 100}},
        {Where::LastBlock, 3, O::Updated, kTextUpToDate, {40, 40, 100, 100, 100, 5, 5}},
        {Where::LastBlock,
         4,
         O::HighLastWriteFailed,
         kTextLastBlockWriteFailed,
         {40, 40, 100, 100, 100, 100}},
        {Where::LowRegion, 3, O::Updated, kTextUpToDate, {5, 100, 100, 100, 40, 40}},
        {Where::LowRegion, 4, O::LowWriteFailed, kTextLowWriteFailed, {5, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        const char* const where[] = {"application", "last block", "low region"};
        SCOPED_TRACE(std::string(where[static_cast<int>(c.where)]) + ", " +
                     std::to_string(c.failures) + " failures");
        sim::Options options = UpdateModeOptions();
        if (c.where != Where::LowRegion) {
            options.initialLowImage = own.low;
        }
        if (c.where != Where::LastBlock) {
            options.failBlockWrites = c.failures;
        }
        FirmwareRig rig(options);
        rig.observer.onProgress = [&](int done) {
            if (c.where == Where::LastBlock && done == 2 * 4) {
                rig.mouse.FailBlockWrites(c.failures);
            }
        };
        std::optional<size_t> start;
        rig.observer.onStatus = [&](const FirmwareStatus& s) {
            const bool lastErase = s.text == kTextErasingWriting && s.numbers.at(0) == 43;
            if (!start && (s.text == kTextWritingApplication || lastErase)) {
                start = rig.clock.Waits().size();
            }
        };

        EXPECT_EQ(rig.Run(own.package), c.outcome);
        ASSERT_FALSE(rig.observer.statuses.empty());
        EXPECT_EQ(rig.observer.statuses.back(), Plain(c.lastText));
        // Each failed attempt counts; a write that got through in the end still shows them.
        EXPECT_EQ(rig.failedTransfers, c.failures);

        ASSERT_TRUE(start.has_value());
        const Waits waits = rig.Waits();
        const Waits after(waits.begin() + static_cast<std::ptrdiff_t>(*start), waits.end());
        if (c.outcome != FirmwareOutcome::Updated) {
            EXPECT_EQ(after, c.waits);
        } else {
            ASSERT_GE(after.size(), c.waits.size());
            EXPECT_EQ(
                Waits(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(c.waits.size())),
                c.waits);
        }

        const std::vector<UpdateTransfer> sets = SetsOf(UpdateTransfers(rig.mouse));
        ASSERT_FALSE(sets.empty());
        if (c.outcome == FirmwareOutcome::Updated) {
            EXPECT_EQ(FlashAt(rig.mouse, kHighImageBase, own.high.size()), own.high);
            EXPECT_EQ(rig.mouse.RunningHeader().checksum, ChecksumOf(own.high));
        } else {
            // Nothing after the block that failed: no lock, no later block, no restart.
            const UpdateReport& last = sets.back().report;
            EXPECT_NE(last.command, static_cast<std::uint8_t>(FlashCommand::Restart));
            if (c.where == Where::LowRegion) {
                EXPECT_EQ(KindOf(last), "read 128") << "the read after the erase";
                EXPECT_FALSE(rig.mouse.FlashLocked()) << "the lock was never sent";
            } else {
                const size_t written = c.where == Where::LastBlock ? 2 : 0;
                EXPECT_EQ(KindOf(last), written == 0 ? "clear" : "write 128");
                EXPECT_EQ(FlashAt(rig.mouse, kHighImageBase, written * 128),
                          Bytes(own.high.begin(),
                                own.high.begin() + static_cast<std::ptrdiff_t>(written * 128)));
            }
        }
    }
}

TEST(FirmwareUpdate, LowRegionThatDoesNotVerifyEndsTheUpdate) {
    // One byte of every read from 0x20000 (block 1024) comes back wrong; the comparison blocks
    // at 0x10000 read true.
    sim::Options options = UpdateModeOptions();
    options.corruptReadsFrom = 0x20000;
    options.corruptReadsTo = 0x20001;
    FirmwareRig rig(options);
    EXPECT_EQ(rig.Run(BuiltInFirmware()), FirmwareOutcome::LowVerifyFailed);

    std::vector<FirmwareStatus> verified;
    for (const FirmwareStatus& s : rig.observer.statuses) {
        if (s.text == kTextVerifying) {
            verified.push_back(s);
        }
    }
    ASSERT_EQ(verified.size(), 1024u);
    EXPECT_EQ(verified.back(), (FirmwareStatus{kTextVerifying, "%s(%d/%d)", {1024, 1376}}));
    EXPECT_EQ(rig.observer.statuses.back(), Plain(kTextVerifyFailed));

    // The update stopped at the read that differed: nothing went to the application region.
    const std::vector<UpdateTransfer> sets = SetsOf(UpdateTransfers(rig.mouse));
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(KindOf(sets.back().report), "read 128");
    EXPECT_EQ(AddressOf(sets.back().report), 0x20000u);
    EXPECT_EQ(rig.Waits().back(), 5);  // the wait before the read; none after it
    // The flash itself took the image and was locked again.
    EXPECT_EQ(FlashAt(rig.mouse, kLowImageBase, kLowImageSize),
              Copy(BuiltInFirmware().image367.first(kLowImageSize)));
    EXPECT_TRUE(rig.mouse.FlashLocked());
    EXPECT_EQ(rig.mouse.RunningHeader().checksum, ChecksumOf(sim::FactoryHighImage()));
}

TEST(FirmwareUpdate, ApplicationThatReadsBackWrongIsCleared) {
    sim::Options options = UpdateModeOptions();
    options.initialLowImage = Copy(BuiltInFirmware().image367);
    options.corruptReadsFrom = kHighImageBase + 0x1000;
    options.corruptReadsTo = kHighImageBase + 0x1001;
    FirmwareRig rig(options);
    EXPECT_EQ(rig.Run(BuiltInFirmware()), FirmwareOutcome::ReadBackMismatch);
    EXPECT_EQ(rig.observer.statuses.back(), Plain(kTextReadBackMismatch));
    EXPECT_EQ(rig.observer.restarts, 0);

    // Every block was read back, then the clear command went, and 3 s passed.
    const std::vector<SetRun> runs = SetRuns(UpdateTransfers(rig.mouse));
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[runs.size() - 3], (SetRun{"read 128", 0x52000, 0x69700, 751}));
    EXPECT_EQ(runs[runs.size() - 2], (SetRun{"read 64", 0x69780, 0x69780, 1}));
    EXPECT_EQ(runs.back(), (SetRun{"clear", 0, 0, 1}));
    const Waits waits = rig.Waits();
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(Waits(waits.end() - 3, waits.end()), (Waits{5, 5, 3000}));
    EXPECT_TRUE(AllFF(FlashAt(rig.mouse, kHighImageBase, kHighImageLimit)));
}

TEST(FirmwareUpdate, MouseThatDoesNotComeBackAfterTheRestartWentAway) {
    const OwnPackage own(MakeImage(300, 31), MakeImage(kLowImageSize, 32));
    sim::Options options = UpdateModeOptions();
    options.initialLowImage = own.low;
    FirmwareRig rig(options);
    // The cable is pulled while the mouse restarts: it stays away, and no checksum came back
    // that could differ.
    rig.observer.onRestarting = [&] { rig.mouse.Unplug(ConnectionMode::Wired); };
    EXPECT_EQ(rig.Run(own.package), FirmwareOutcome::MouseWentAway);
    EXPECT_EQ(rig.observer.statuses.back(), Plain(kTextMouseWentAway));
    ASSERT_EQ(rig.observer.deviceChecksums.size(), 2u);
    EXPECT_EQ(rig.observer.deviceChecksums.back(), std::nullopt);
    EXPECT_GT(rig.failedTransfers, 0);
    EXPECT_EQ(KindOf(SetsOf(UpdateTransfers(rig.mouse)).back().report), "restart");
}

TEST(FirmwareUpdate, CablePulledInTheMiddleEndsTheUpdateSayingTheMouseWentAway) {
    // Transfers of the update before each phase (built-in package, factory mouse): the header
    // read (2), three comparison passes of one block (6), unlock (1), 43 erases, the read after
    // them (2) = 54 before the low writes; 1376 writes and the lock = 1431 before the verify;
    // 1376 verify reads (2752), the application header (2), the clear (1) and 752 writes =
    // 4938 before the read-back.
    constexpr int kBeforeLowWrites = 54;
    constexpr int kBeforeVerify = kBeforeLowWrites + 1376 + 1;
    constexpr int kBeforeReadBack = kBeforeVerify + 2 * 1376 + 2 + 1 + 752;
    struct Case {
        const char* name;
        int reports;           // transfers that still go through
        const char* lastKind;  // the last one
        std::uint32_t lastAddress;
        bool lastIsSet;
    };
    // Whatever the phase, the update does not blame the flash (a failed write or verify, a
    // read-back that differs and "was cleared") for a mouse that is no longer there.
    const Case cases[] = {
        {"low writes", kBeforeLowWrites + 100, "write 128", 99 * 128, true},
        // The request for block 500 went, its reply never comes.
        {"verify", kBeforeVerify + 2 * 500 + 1, "read 128", 500 * 128, true},
        {"read-back", kBeforeReadBack + 2 * 300, "read 128", kHighImageBase + 299 * 128, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options = UpdateModeOptions();
        options.unplugAfterUpdateReports = c.reports;
        FirmwareRig rig(options);
        EXPECT_EQ(rig.Run(BuiltInFirmware()), FirmwareOutcome::MouseWentAway);
        EXPECT_EQ(rig.observer.statuses.back(), Plain(kTextMouseWentAway));
        EXPECT_EQ(std::count_if(rig.observer.statuses.begin(), rig.observer.statuses.end(),
                                [](const FirmwareStatus& s) {
                                    return s.text == kTextLowWriteFailed ||
                                           s.text == kTextVerifyFailed ||
                                           s.text == kTextReadBackMismatch;
                                }),
                  0);
        EXPECT_GT(rig.failedTransfers, 0);
        EXPECT_EQ(rig.observer.restarts, 0);
        EXPECT_FALSE(rig.mouse.IsPlugged(ConnectionMode::Wired));
        EXPECT_NE(rig.Waits().back(), 3000) << "no clear was tried on a mouse that is not there";

        const std::vector<UpdateTransfer> transfers = UpdateTransfers(rig.mouse);
        ASSERT_EQ(transfers.size(), static_cast<size_t>(c.reports));
        EXPECT_EQ(KindOf(transfers.back().report), c.lastKind);
        EXPECT_EQ(AddressOf(transfers.back().report), c.lastAddress);
        EXPECT_EQ(transfers.back().set, c.lastIsSet);
    }
}

}  // namespace
}  // namespace tarvex::test
