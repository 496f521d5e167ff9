/*
 * Drives the mouse's firmware update through one HID feature report and reports each step to an
 * observer. Run checks the demonstration flag and the device's version, then compares the running
 * header's checksum with the package's. Only when they differ does it call Update, which goes
 * through the low region, the application region and Finish in that order and stops at the first
 * failure. Every transfer passes through Send or Read, which count failures in failedTransfers_,
 * while units_ and totalUnits_ carry the progress bar across the high-region steps.
 */
#include "device/maintenance/FirmwareUpdater.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FlashLayout.h"

namespace tarvex {

// Walks the format once, putting `words` in place of each "%s" and the next number in place of
// each "%d": "%s(%d/%d)" with "Erasing" and {12, 1419} gives "Erasing(12/1419)". A "%d" past the
// last number vanishes, and a "%" followed by anything else is copied as is.
std::string FirmwareStatus::Line(std::string_view words) const {
    std::string line;
    size_t number = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next == 's') {
            line += words;
            ++i;
        } else if (format[i] == '%' && next == 'd') {
            if (number < numbers.size()) {
                line += std::to_string(numbers[number++]);
            }
            ++i;
        } else {
            line += format[i];
        }
    }
    return line;
}
namespace {

// Each page erase and each block write is one progress step of UpdateLowRegion, so kLowSteps is
// the last step number it shows.
constexpr int kLowBlocks = static_cast<int>(kLowImageSize / kFlashBlock);                   // 1376
constexpr int kLowPages = static_cast<int>((kLowImageSize + kFlashPage - 1) / kFlashPage);  // 43
constexpr int kLowSteps = kLowPages + kLowBlocks;                                           // 1419
// The comparison reads only the blocks from 0x10000 to 0x10F80, not the whole 1376-block region.
constexpr std::uint32_t kCompareFrom = 0x10000;
constexpr std::uint32_t kCompareTo = 0x10F80;  // inclusive: 32 blocks
constexpr int kWriteAttempts = 4;
constexpr std::uint32_t kFinishPages[] = {0x7C000, 0x7D000};
constexpr std::uint32_t kFinishFirstPage = 0x7F000;
constexpr std::uint32_t kFinishBlock = 0x7E000;
constexpr std::uint32_t kFinishFill = 0x7E008;
constexpr std::uint8_t kFinishFillCount = 0x24;

std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

// The block of image 367 at `offset`. An image shorter than the low region reads as zeros past
// its end, for the comparison and the verify as for the write, so that what was written also
// verifies.
std::array<std::uint8_t, kFlashBlock> LowBlock(std::span<const std::uint8_t> image,
                                               std::uint32_t offset) {
    std::array<std::uint8_t, kFlashBlock> bytes{};
    for (std::uint32_t i = 0; i < kFlashBlock && offset + i < image.size(); ++i) {
        bytes[i] = image[offset + i];
    }
    return bytes;
}

}  // namespace

FirmwareUpdater::FirmwareUpdater(const FirmwarePackage& package, Clock& clock, FirmwareLink& link,
                                 FirmwareObserver& observer)
    : package_(package), clock_(clock), link_(link), observer_(observer) {
    // The package's checksum is known without the device, so it is shown as soon as the updater
    // exists.
    observer_.ImageChecksum(imageChecksum());
}

std::uint32_t FirmwareUpdater::imageChecksum() const {
    return FirmwareHeader::Parse(package_.image366).checksum;
}

void FirmwareUpdater::Say(int text, std::string format, std::vector<long long> numbers) {
    observer_.Status({text, std::move(format), std::move(numbers)});
}

FirmwareOutcome FirmwareUpdater::Fail(FirmwareOutcome failure, int text) {
    if (!link_.WiredPresent()) {
        // What failed is only that the mouse is no longer there: saying that the flash differs
        // or was cleared would send the user looking for the wrong fault.
        Say(kTextMouseWentAway);
        return FirmwareOutcome::MouseWentAway;
    }
    Say(text);
    return failure;
}

// Sends the packed 136-byte report as raw bytes; a missing handle and a refused SET each count as
// one failed transfer.
bool FirmwareUpdater::Send(const UpdateReport& report) {
    HidHandle* handle = link_.WiredFeature();
    const bool sent =
        handle != nullptr && handle->SetFeature(std::span(
                                 reinterpret_cast<const std::uint8_t*>(&report), sizeof report));
    failedTransfers_ += sent ? 0 : 1;
    return sent;
}

bool FirmwareUpdater::Read(UpdateReport& report, std::uint32_t address, std::uint8_t count,
                           bool settle) {
    // The report is reset so that no bytes from an earlier use ride along with the read request.
    report = UpdateReport{};
    report.readCount = count;
    report.command = static_cast<std::uint8_t>(FlashCommand::Transfer);
    SetAddress(report, address);
    Send(report);
    Wait(5);
    // A reply that does not come leaves the request in the buffer, which then compares as a
    // difference.
    HidHandle* handle = link_.WiredFeature();
    const bool replied =
        handle != nullptr &&
        handle->GetFeature(std::span(reinterpret_cast<std::uint8_t*>(&report), sizeof report));
    failedTransfers_ += replied ? 0 : 1;
    if (settle) {
        Wait(5);
    }
    return replied;
}

void FirmwareUpdater::SendCommand(FlashCommand command, std::uint32_t address) {
    UpdateReport report;
    report.command = static_cast<std::uint8_t>(command);
    SetAddress(report, address);
    Send(report);
}

std::optional<std::uint32_t> FirmwareUpdater::ReadDeviceChecksum() {
    UpdateReport reply;
    if (!Read(reply, kRunningHeaderAddress, FirmwareHeader::kSize, true)) {
        return std::nullopt;
    }
    return FirmwareHeader::Parse(reply.data).checksum;
}

FirmwareOutcome FirmwareUpdater::Run(std::uint16_t wiredVersion, bool deviceIsVirtual) {
    failedTransfers_ = 0;
    // The demonstration check comes before anything is sent, so a real mouse receives no report at
    // all in that case.
    if (package_.demo && !deviceIsVirtual) {
        Say(-1,
            "the built-in firmware is a demonstration package for the virtual mouse and is never "
            "sent to a real mouse");
        return FirmwareOutcome::DemoRefused;
    }
    // Only a high version byte of 2 lets the update go on: 0x0201 continues, 0x0105 stops here.
    // The shown device checksum is cleared because none is read.
    if ((wiredVersion >> 8) != 2) {
        observer_.DeviceChecksum(std::nullopt);
        Say(kTextNotUpdateMode);
        return FirmwareOutcome::NotUpdateMode;
    }
    const std::optional<std::uint32_t> device = ReadDeviceChecksum();
    observer_.DeviceChecksum(device);
    // A missing reply (nullopt) never equals the package's checksum, so a mouse whose header
    // cannot be read goes on to the update.
    if (device == imageChecksum()) {
        Say(kTextUpToDate);
        return FirmwareOutcome::UpToDate;
    }
    return Update();
}

FirmwareOutcome FirmwareUpdater::Update() {
    units_ = 0;
    // Each full block of image 366 earns 4 units when written and 1 when read back, hence 5 per
    // block; a trailing partial block adds its 5 on top of the total, and ShowProgress clamps that
    // overshoot to 100.
    totalUnits_ = 5 * static_cast<int>(package_.image366.size() / kFlashBlock);
    observer_.Progress(0, totalUnits_, "0%");
    FirmwareOutcome failure{};
    if (!UpdateLowRegion(failure)) {
        return failure;
    }
    if (const std::optional<FirmwareOutcome> high = UpdateHighRegion()) {
        return *high;
    }
    return Finish();
}

bool FirmwareUpdater::ComparisonPass() {
    const auto image = package_.image367;
    for (std::uint32_t address = kCompareFrom; address <= kCompareTo; address += kFlashBlock) {
        UpdateReport reply;
        Read(reply, address, kFlashBlock, false);
        if (reply.data != LowBlock(image, address)) {
            return false;
        }
        Wait(5);
    }
    return true;
}

bool FirmwareUpdater::WriteBlock(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    UpdateReport report;
    report.writeCount = static_cast<std::uint8_t>(bytes.size());
    report.command = static_cast<std::uint8_t>(FlashCommand::Transfer);
    SetAddress(report, address);
    // A partial last block leaves the data past `bytes` at zero, with writeCount giving the number
    // of bytes being written.
    std::copy(bytes.begin(), bytes.end(), report.data.begin());
    // Up to four SETs, with 100 ms after each refusal (the last one included) before the block
    // counts as failed.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (Send(report)) {
            return true;
        }
        Wait(100);
    }
    return false;
}

bool FirmwareUpdater::UpdateLowRegion(FirmwareOutcome& failure) {
    // The low region is rewritten only when three comparison passes in a row find it differs.
    if (ComparisonPass()) {
        return true;
    }
    // Both further passes always run, even when the second already matches; either one matching
    // skips the rewrite.
    const bool second = ComparisonPass();
    const bool third = ComparisonPass();
    if (second || third) {
        return true;
    }
    const auto image = package_.image367;

    // The unlock value is split over byte4 and the three address bytes, which are the four bytes
    // from offset 4 that the Lock command reads.
    UpdateReport unlock;
    unlock.command = static_cast<std::uint8_t>(FlashCommand::Lock);
    unlock.byte4 = package_.unlockValue[0];
    unlock.address = {package_.unlockValue[1], package_.unlockValue[2], package_.unlockValue[3]};
    Send(unlock);
    Wait(100);

    // One counter spans erase and write: pages give steps 1 to 43 and blocks give steps 44 to
    // 1419.
    int step = 0;
    for (int page = 0; page < kLowPages; ++page) {
        SendCommand(FlashCommand::ErasePage,
                    kLowImageBase + static_cast<std::uint32_t>(page) * kFlashPage);
        Wait(200);
        Say(kTextErasingWriting, "%s(%d/%d)", {++step, kLowSteps});
    }
    ComparisonPass();  // read back once; its result changes nothing

    for (int block = 0; block < kLowBlocks; ++block) {
        const std::uint32_t offset = static_cast<std::uint32_t>(block) * kFlashBlock;
        if (!WriteBlock(kLowImageBase + offset, LowBlock(image, offset))) {
            failure = Fail(FirmwareOutcome::LowWriteFailed, kTextLowWriteFailed);
            return false;
        }
        Say(kTextErasingWriting, "%s(%d/%d)", {++step, kLowSteps});
        Wait(40);
    }

    // SendCommand leaves byte4 and the address at zero, which is the four-zero-byte form of Lock
    // that locks the flash again.
    SendCommand(FlashCommand::Lock);
    Wait(100);

    // Unlike ComparisonPass, the verify reads back the whole region and fails on the first block
    // that differs from what was written.
    for (int block = 0; block < kLowBlocks; ++block) {
        const std::uint32_t offset = static_cast<std::uint32_t>(block) * kFlashBlock;
        UpdateReport reply;
        Read(reply, kLowImageBase + offset, kFlashBlock, false);
        if (reply.data != LowBlock(image, offset)) {
            failure = Fail(FirmwareOutcome::LowVerifyFailed, kTextVerifyFailed);
            return false;
        }
        Wait(5);
        Say(kTextVerifying, "%s(%d/%d)", {block + 1, kLowBlocks});
        Wait(5);
    }
    return true;
}

void FirmwareUpdater::ShowProgress() {
    // An image smaller than one block gives totalUnits_ 0 and shows 100%; otherwise, for example,
    // 30 of 40 units shows "75.0%".
    const double percent = totalUnits_ == 0 ? 100.0 : std::min(100.0, 100.0 * units_ / totalUnits_);
    observer_.Progress(units_, totalUnits_, Percent(percent));
}

std::optional<FirmwareOutcome> FirmwareUpdater::UpdateHighRegion() {
    const auto image = package_.image366;
    UpdateReport current;
    // Erased flash reads as 0xFF, so a header checksum of 0xFFFFFFFF means the application area is
    // already blank and the 3 s clear is skipped.
    Read(current, kHighImageBase, kFlashBlock, true);
    if (FirmwareHeader::Parse(current.data).checksum != 0xFFFFFFFFu) {
        Say(kTextClearingApplication);
        SendCommand(FlashCommand::Clear);
        Wait(3000);
    }
    Say(kTextWritingApplication);

    // An image of 0x1010 bytes gives 32 full blocks and a 0x10-byte rest, which is written as a
    // shorter last block.
    const size_t fullBlocks = image.size() / kFlashBlock;
    const size_t rest = image.size() % kFlashBlock;
    for (size_t block = 0; block < fullBlocks; ++block) {
        if (!WriteBlock(kHighImageBase + static_cast<std::uint32_t>(block * kFlashBlock),
                        image.subspan(block * kFlashBlock, kFlashBlock))) {
            return Fail(FirmwareOutcome::HighWriteFailed, kTextApplicationWriteFailed);
        }
        units_ += 4;
        ShowProgress();
        Wait(40);
    }
    if (rest != 0) {
        if (!WriteBlock(kHighImageBase + static_cast<std::uint32_t>(fullBlocks * kFlashBlock),
                        image.subspan(fullBlocks * kFlashBlock, rest))) {
            return Fail(FirmwareOutcome::HighLastWriteFailed, kTextLastBlockWriteFailed);
        }
        units_ += 4;
        ShowProgress();
    }
    Say(kTextReadingBack);

    // The read-back rebuilds the image in memory block by block; the last read asks only for the
    // bytes that remain.
    std::vector<std::uint8_t> readBack(image.size(), 0);
    for (size_t block = 0; block * kFlashBlock < image.size(); ++block) {
        const size_t offset = block * kFlashBlock;
        const size_t count = std::min<size_t>(kFlashBlock, image.size() - offset);
        UpdateReport reply;
        Read(reply, kHighImageBase + static_cast<std::uint32_t>(offset),
             static_cast<std::uint8_t>(count), false);
        std::copy_n(reply.data.begin(), count,
                    readBack.begin() + static_cast<std::ptrdiff_t>(offset));
        units_ += 1;
        ShowProgress();
        Wait(5);
    }
    // The rebuilt image's CRC after its header is compared with the checksum the package's header
    // carries, not with a CRC computed from the package.
    if (ImageChecksum(readBack) != imageChecksum()) {
        const FirmwareOutcome outcome =
            Fail(FirmwareOutcome::ReadBackMismatch, kTextReadBackMismatch);
        if (outcome == FirmwareOutcome::ReadBackMismatch) {
            // A mouse that went away cannot be told to clear what it holds.
            SendCommand(FlashCommand::Clear);
            Wait(3000);
        }
        return outcome;
    }
    return std::nullopt;
}

FirmwareOutcome FirmwareUpdater::Finish() {
    SendCommand(FlashCommand::ErasePage, kFinishFirstPage);
    Wait(100);

    // The block at 0x7E000 goes back with its second byte counted up, the rest as it was.
    UpdateReport block;
    // The GET overwrites the whole buffer, header bytes included, so reportId, the counts and the
    // command are set again before the block goes back as a Write of 0x80 bytes. A byte 1 of 0xFF
    // wraps to 0x00.
    Read(block, kFinishBlock, kFlashBlock, true);
    block.data[1] = static_cast<std::uint8_t>(block.data[1] + 1);
    block.reportId = kReportFirmware;
    block.writeCount = 0;
    block.readCount = 0;
    block.command = static_cast<std::uint8_t>(FlashCommand::Write);
    block.byte4 = kFlashBlock;
    SetAddress(block, kFinishBlock);
    Send(block);
    Wait(100);

    for (const std::uint32_t page : kFinishPages) {
        SendCommand(FlashCommand::ErasePage, page);
        Wait(100);
    }

    UpdateReport fill;
    // Every byte, data included, starts as 0xFF and only the header fields are then set, so the
    // write puts 0x24 bytes of 0xFF at 0x7E008.
    std::fill_n(reinterpret_cast<std::uint8_t*>(&fill), sizeof fill, std::uint8_t{0xFF});
    fill.reportId = kReportFirmware;
    fill.command = static_cast<std::uint8_t>(FlashCommand::Write);
    fill.byte4 = kFinishFillCount;
    SetAddress(fill, kFinishFill);
    Send(fill);
    Wait(100);

    Say(kTextRestarting, "%s  ....3");
    // The observer and the link are told right after the Restart command, so that the device's
    // removal is expected. The countdown that follows takes 1 + 2 + 3 + 20 = 26 s before the
    // header is read again.
    SendCommand(FlashCommand::Restart);
    observer_.Restarting();
    link_.DeviceRestarting();
    Wait(1000);
    for (const int n : {2, 1}) {
        Say(kTextRestarting, "%s  ...." + std::to_string(n));
        Wait(1000);
    }
    for (const int n : {3, 2, 1}) {
        Say(kTextStarting, "%s  ...." + std::to_string(n));
        Wait(1000);
    }
    for (int n = 20; n >= 1; --n) {
        Say(kTextWaiting, "%s  ....%d", {n});
        Wait(1000);
    }

    // nullopt never equals the checksum, so a device that did not answer falls through to the next
    // test.
    const std::optional<std::uint32_t> device = ReadDeviceChecksum();
    observer_.DeviceChecksum(device);
    if (device == imageChecksum()) {
        Say(kTextUpToDate);
        return FirmwareOutcome::Updated;
    }
    if (!device) {
        // No checksum came back at all: the mouse did not return from its restart.
        Say(kTextMouseWentAway);
        return FirmwareOutcome::MouseWentAway;
    }
    return Fail(FirmwareOutcome::StillDifferent, kTextStillDifferent);
}

}  // namespace tarvex
