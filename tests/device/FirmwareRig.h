#pragma once

// The firmware updater wired to the virtual mouse on a virtual clock, with a link that finds the
// cable device again after it restarts, an observer that keeps everything it is told, and
// helpers that read the update reports back off the wire.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/ModeDiscovery.h"
#include "device/hid/HidBackend.h"
#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FirmwarePackage.h"
#include "device/maintenance/FirmwareUpdater.h"
#include "device/maintenance/FlashLayout.h"
#include "device/maintenance/UpdateReport.h"
#include "sim/VirtualMouse.h"

namespace tarvex {

inline const char* OutcomeName(FirmwareOutcome outcome) {
    switch (outcome) {
        case FirmwareOutcome::NotUpdateMode:
            return "NotUpdateMode";
        case FirmwareOutcome::UpToDate:
            return "UpToDate";
        case FirmwareOutcome::Updated:
            return "Updated";
        case FirmwareOutcome::LowWriteFailed:
            return "LowWriteFailed";
        case FirmwareOutcome::LowVerifyFailed:
            return "LowVerifyFailed";
        case FirmwareOutcome::HighWriteFailed:
            return "HighWriteFailed";
        case FirmwareOutcome::HighLastWriteFailed:
            return "HighLastWriteFailed";
        case FirmwareOutcome::ReadBackMismatch:
            return "ReadBackMismatch";
        case FirmwareOutcome::StillDifferent:
            return "StillDifferent";
        case FirmwareOutcome::DemoRefused:
            return "DemoRefused";
        case FirmwareOutcome::MouseWentAway:
            return "MouseWentAway";
    }
    return "?";
}

// Outcomes and statuses print readably in failure messages.
inline void PrintTo(FirmwareOutcome outcome, std::ostream* os) {
    *os << OutcomeName(outcome);
}

inline void PrintTo(const FirmwareStatus& status, std::ostream* os) {
    *os << "{" << status.text << ", \"" << status.format << "\"";
    for (const long long n : status.numbers) {
        *os << ", " << n;
    }
    *os << "}";
}

namespace test {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kUpdateModeVersion = 0x0210;

// A virtual mouse that takes the update report.
inline sim::Options UpdateModeOptions() {
    sim::Options options;
    options.wiredVersion = kUpdateModeVersion;
    return options;
}

// An image of `size` bytes (at least a header) whose header carries the checksum of the
// filler behind it; different seeds give different images.
inline Bytes MakeImage(size_t size, std::uint32_t seed) {
    Bytes image(size);
    std::uint32_t state = seed | 1u;
    for (std::uint8_t& byte : image) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    FirmwareHeader header;
    header.field4 = 0x0201;
    header.field8 = static_cast<std::uint32_t>(size);
    header.checksum = ImageChecksum(image);
    const auto bytes = header.Bytes();
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

// A package made in the test: the images live in the object, the spans point at them.
struct OwnPackage {
    Bytes high;
    Bytes low;
    FirmwarePackage package;

    OwnPackage(Bytes image366, Bytes image367, bool demo = false)
        : high(std::move(image366)), low(std::move(image367)) {
        package.image366 = high;
        package.image367 = low;
        package.unlockValue = kDemoUnlockValue;
        package.demo = demo;
    }
    OwnPackage(const OwnPackage&) = delete;
    OwnPackage& operator=(const OwnPackage&) = delete;
};

inline Bytes Copy(std::span<const std::uint8_t> bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

// One transfer of report 0xBF as the mouse saw it.
struct UpdateTransfer {
    long long time = 0;  // ms
    bool set = false;    // SET (the request), else GET (the reply)
    UpdateReport report;
};

inline std::vector<UpdateTransfer> UpdateTransfers(const sim::VirtualMouse& mouse) {
    std::vector<UpdateTransfer> out;
    for (const sim::Transfer& t : mouse.Transfers()) {
        EXPECT_EQ(t.mode, ConnectionMode::Wired);
        EXPECT_EQ(t.bytes.size(), sizeof(UpdateReport));
        EXPECT_TRUE(!t.bytes.empty() && t.bytes[0] == kReportFirmware);
        UpdateTransfer u;
        u.time = t.time.count();
        u.set = t.op == "set_feature";
        std::memcpy(&u.report, t.bytes.data(), std::min(t.bytes.size(), sizeof(UpdateReport)));
        out.push_back(u);
    }
    return out;
}

inline std::vector<UpdateTransfer> SetsOf(const std::vector<UpdateTransfer>& transfers) {
    std::vector<UpdateTransfer> sets;
    std::copy_if(transfers.begin(), transfers.end(), std::back_inserter(sets),
                 [](const UpdateTransfer& t) { return t.set; });
    return sets;
}

// A short name for what a SET asks: "read 128", "write 64", "unlock 54565844", "lock", "clear",
// "restart", "erase", "write command 36".
inline std::string KindOf(const UpdateReport& r) {
    char text[40];
    switch (static_cast<FlashCommand>(r.command)) {
        case FlashCommand::Transfer:
            if (r.writeCount != 0 && r.readCount != 0) {
                std::snprintf(text, sizeof text, "write %d read %d", r.writeCount, r.readCount);
            } else if (r.writeCount != 0) {
                std::snprintf(text, sizeof text, "write %d", r.writeCount);
            } else {
                std::snprintf(text, sizeof text, "read %d", r.readCount);
            }
            return text;
        case FlashCommand::Clear:
            return "clear";
        case FlashCommand::Restart:
            return "restart";
        case FlashCommand::ErasePage:
            return "erase";
        case FlashCommand::Write:
            std::snprintf(text, sizeof text, "write command %d", r.byte4);
            return text;
        case FlashCommand::Lock:
            if (r.byte4 == 0 && r.address == std::array<std::uint8_t, 3>{}) {
                return "lock";
            }
            std::snprintf(text, sizeof text, "unlock %.2X%.2X%.2X%.2X", r.byte4, r.address[0],
                          r.address[1], r.address[2]);
            return text;
    }
    std::snprintf(text, sizeof text, "command %d", r.command);
    return text;
}

// A run of SETs of one kind whose addresses go up by one step each (a page for erases, a
// block otherwise): "erase 0x0..0x2A000 x43".
struct SetRun {
    std::string kind;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    int count = 0;

    bool operator==(const SetRun&) const = default;
};

inline void PrintTo(const SetRun& run, std::ostream* os) {
    char text[80];
    std::snprintf(text, sizeof text, "{\"%s\", 0x%X, 0x%X, %d}", run.kind.c_str(), run.first,
                  run.last, run.count);
    *os << text;
}

inline std::vector<SetRun> SetRuns(const std::vector<UpdateTransfer>& transfers) {
    std::vector<SetRun> runs;
    for (const UpdateTransfer& t : transfers) {
        if (!t.set) {
            continue;
        }
        const std::string kind = KindOf(t.report);
        const std::uint32_t address = AddressOf(t.report);
        const std::uint32_t step = kind == "erase" ? kFlashPage : kFlashBlock;
        const bool addressed = kind.rfind("unlock", 0) != 0;
        if (!runs.empty() && runs.back().kind == kind && addressed &&
            address == runs.back().last + step) {
            runs.back().last = address;
            ++runs.back().count;
        } else {
            runs.push_back({kind, addressed ? address : 0, addressed ? address : 0, 1});
        }
    }
    return runs;
}

// Every status, progress call and checksum the update showed, in order.
class RecordingObserver final : public FirmwareObserver {
  public:
    struct ProgressCall {
        int done = 0;
        int total = 0;
        std::string percent;
    };

    void ImageChecksum(std::uint32_t checksum) override { imageChecksums.push_back(checksum); }
    void DeviceChecksum(std::optional<std::uint32_t> checksum) override {
        deviceChecksums.push_back(checksum);
    }
    void Status(const FirmwareStatus& status) override {
        statuses.push_back(status);
        if (onStatus) {
            onStatus(status);
        }
    }
    void Progress(int done, int total, const std::string& percent) override {
        progress.push_back({done, total, percent});
        if (onProgress) {
            onProgress(done);
        }
    }
    void Restarting() override {
        ++restarts;
        if (onRestarting) {
            onRestarting();
        }
    }

    std::vector<std::uint32_t> imageChecksums;
    std::vector<std::optional<std::uint32_t>> deviceChecksums;
    std::vector<FirmwareStatus> statuses;
    std::vector<ProgressCall> progress;
    int restarts = 0;
    // Hooks for a test that acts on the mouse at a given point of the update.
    std::function<void(const FirmwareStatus&)> onStatus;
    std::function<void(int done)> onProgress;
    std::function<void()> onRestarting;
};

// A handle whose GETs with the numbers listed (counted from 1 over the link's life) fail
// without reaching the mouse, as a reply lost on the way would.
class LosingHandle final : public HidHandle {
  public:
    LosingHandle(std::unique_ptr<HidHandle> inner, const std::vector<int>& lost, int& gets)
        : inner_(std::move(inner)), lost_(lost), gets_(gets) {}

    bool SetFeature(std::span<const std::uint8_t> data) override {
        return inner_->SetFeature(data);
    }
    bool GetFeature(std::span<std::uint8_t> data) override {
        ++gets_;
        if (std::find(lost_.begin(), lost_.end(), gets_) != lost_.end()) {
            return false;
        }
        return inner_->GetFeature(data);
    }
    HidReadResult ReadInput(std::span<std::uint8_t> buffer, size_t& length,
                            std::chrono::milliseconds timeout) override {
        return inner_->ReadInput(buffer, length, timeout);
    }

  private:
    std::unique_ptr<HidHandle> inner_;
    const std::vector<int>& lost_;
    int& gets_;
};

// The cable device's feature interface, found by enumeration; forgotten when the mouse
// restarts, so that the next transfer finds the device that came back.
class RefindingLink final : public FirmwareLink {
  public:
    explicit RefindingLink(HidBackend& backend) : backend_(backend) {}

    HidHandle* WiredFeature() override {
        if (handle_ == nullptr) {
            const ModeInterfaces wired =
                DiscoverModes(backend_.Enumerate())[static_cast<size_t>(ConnectionMode::Wired)];
            if (wired.connected) {
                if (std::unique_ptr<HidHandle> opened = backend_.Open(wired.featurePath)) {
                    handle_ = std::make_unique<LosingHandle>(std::move(opened), lostGets, gets_);
                    ++opens;
                }
            }
        }
        return handle_.get();
    }
    void DeviceRestarting() override {
        ++restartsSeen;
        handle_.reset();
    }
    bool WiredPresent() override {
        return DiscoverModes(backend_.Enumerate())[static_cast<size_t>(ConnectionMode::Wired)]
            .connected;
    }

    int opens = 0;
    int restartsSeen = 0;
    std::vector<int> lostGets;  // GETs that fail, counted from 1

  private:
    HidBackend& backend_;
    std::unique_ptr<HidHandle> handle_;
    int gets_ = 0;
};

// Everything one update needs. The clock comes first: the mouse uses it to its end.
struct FirmwareRig {
    explicit FirmwareRig(sim::Options options = UpdateModeOptions())
        : mouse(clock, std::move(options)), link(mouse) {}

    FirmwareOutcome Run(const FirmwarePackage& package, bool deviceIsVirtual = true,
                        std::uint16_t version = kUpdateModeVersion) {
        FirmwareUpdater updater(package, clock, link, observer);
        const FirmwareOutcome outcome = updater.Run(version, deviceIsVirtual);
        failedTransfers = updater.failedTransfers();
        return outcome;
    }

    // The waits so far in ms.
    std::vector<long long> Waits() const {
        std::vector<long long> waits;
        for (const Clock::Duration d : clock.Waits()) {
            waits.push_back(d.count());
        }
        return waits;
    }

    std::vector<int> StatusTexts() const {
        std::vector<int> texts;
        for (const FirmwareStatus& s : observer.statuses) {
            texts.push_back(s.text);
        }
        return texts;
    }

    VirtualClock clock;
    sim::VirtualMouse mouse;
    RefindingLink link;
    RecordingObserver observer;
    int failedTransfers = 0;
};

// Appends `count` copies of `waits` to `out`.
inline void Repeat(std::vector<long long>& out, int count, std::initializer_list<long long> waits) {
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), waits);
    }
}

inline long long Sum(const std::vector<long long>& values) {
    long long sum = 0;
    for (const long long v : values) {
        sum += v;
    }
    return sum;
}

}  // namespace test
}  // namespace tarvex
