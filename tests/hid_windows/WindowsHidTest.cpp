// The Windows HID backend on a made-up HID stack: collections are listed and opened, feature
// reports sized and input reports read as on Windows, device notifications handed on, and
// every use of the stack that real Windows would refuse fails the test.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHidSystem.h"
#include "device/ModeDiscovery.h"
#include "device/hid/windows/DeviceWatcher.h"
#include "device/hid/windows/WindowsHidBackend.h"

namespace tarvex::windows_hid::test {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kForever{-1};

// The collections of the wired mouse and one of another device, as Windows names them.
const std::u16string kInputPath = u"\\\\?\\hid#vid_04f3&pid_026e&mi_01&col01#7&1a2b&0&0000#{4d1e}";
const std::u16string kFeaturePath =
    u"\\\\?\\hid#vid_04f3&pid_026e&mi_01&col02#7&1a2b&0&0001#{4d1e}";
const std::u16string kPointerPath = u"\\\\?\\hid#vid_04f3&pid_026e&mi_00#7&3c4d&0&0000#{4d1e}";
// Not ASCII, so that a path that is not converted whole would not reach its collection.
const std::u16string kKeyboardPath = u"\\\\?\\hid#vid_1234&pid_0001#clavier_\u00e9\u4e2d#{4d1e}";
const std::u16string kGonePath = u"\\\\?\\hid#vid_1234&pid_0002#gone#{4d1e}";

constexpr Win32HidAttributes kWiredMouse{0x04F3, 0x026E, 0x0210};

// The vendor collection that carries input report 4 (31 data bytes and the id).
FakeCollection InputCollection() {
    return {kInputPath, kWiredMouse, Win32HidCaps{0xFF01, 0x0001, 32, 0}};
}

// The collection on usage page 0x000A that takes the 32-byte feature reports.
FakeCollection FeatureCollection() {
    return {kFeaturePath, kWiredMouse, Win32HidCaps{0x000A, 0x0001, 0, 32}};
}

// ---------------------------------------------------------------------------------------------
// Listing

TEST(WindowsHidEnumerate, OneEntryPerCollectionWithItsIdsUsageAndAccess) {
    FakeHidSystem system;
    system.Add(InputCollection());
    system.Add(FeatureCollection());
    // The system keeps the pointer collection: it opens only without access rights.
    system.Add({kPointerPath, kWiredMouse, Win32HidCaps{0x0001, 0x0002, 8, 0}, false, true});
    system.Add({kKeyboardPath, std::nullopt, std::nullopt});
    // Listed, but unplugged before it could be opened at all.
    system.Add({kGonePath, Win32HidAttributes{0x1234, 0x0002, 1}, Win32HidCaps{}, false, false});
    WindowsHidBackend backend(system.MakeWin32Hid());

    const std::vector<HidInterfaceInfo> interfaces = backend.Enumerate();

    struct Expected {
        std::string path;
        std::uint16_t vendor, product, version, usagePage, usage, inputLength;
        bool accessible;
    };
    const Expected expected[] = {
        {"\\\\?\\hid#vid_04f3&pid_026e&mi_01&col01#7&1a2b&0&0000#{4d1e}", 0x04F3, 0x026E, 0x0210,
         0xFF01, 1, 32, true},
        {"\\\\?\\hid#vid_04f3&pid_026e&mi_01&col02#7&1a2b&0&0001#{4d1e}", 0x04F3, 0x026E, 0x0210,
         0x000A, 1, 0, true},
        {"\\\\?\\hid#vid_04f3&pid_026e&mi_00#7&3c4d&0&0000#{4d1e}", 0x04F3, 0x026E, 0x0210, 0x0001,
         2, 8, false},
        // What could not be read stays 0; the collection is still listed.
        {"\\\\?\\hid#vid_1234&pid_0001#clavier_\xC3\xA9\xE4\xB8\xAD#{4d1e}", 0, 0, 0, 0, 0, 0,
         true},
    };
    ASSERT_EQ(interfaces.size(), std::size(expected));
    for (size_t i = 0; i < interfaces.size(); ++i) {
        SCOPED_TRACE(i);
        const HidInterfaceInfo& info = interfaces[i];
        const Expected& e = expected[i];
        EXPECT_EQ(info.path, e.path);
        EXPECT_EQ(info.vendorId, e.vendor);
        EXPECT_EQ(info.productId, e.product);
        EXPECT_EQ(info.versionNumber, e.version);
        EXPECT_EQ(info.usagePage, e.usagePage);
        EXPECT_EQ(info.usage, e.usage);
        EXPECT_EQ(info.inputReportLength, e.inputLength);
        EXPECT_EQ(info.accessible, e.accessible);
    }
    // Every handle opened to look was closed again.
    EXPECT_EQ(system.OpenFiles(), 0);

    // The two vendor collections are the wired mode's input and feature interfaces.
    const auto modes = DiscoverModes(interfaces);
    const ModeInterfaces& wired = modes[static_cast<size_t>(ConnectionMode::Wired)];
    EXPECT_TRUE(wired.connected);
    EXPECT_EQ(wired.inputPath, interfaces[0].path);
    EXPECT_EQ(wired.featurePath, interfaces[1].path);
    EXPECT_EQ(wired.versionNumber, 0x0210);
}

TEST(WindowsHidEnumerate, NoDevicesGiveAnEmptyList) {
    FakeHidSystem system;
    WindowsHidBackend backend(system.MakeWin32Hid());
    EXPECT_TRUE(backend.Enumerate().empty());
}

// ---------------------------------------------------------------------------------------------
// Opening

TEST(WindowsHidOpen, OpensForReadingAndWritingOrNotAtAll) {
    struct Case {
        const char* name;
        FakeCollection collection;
        bool opens;
    };
    FakeCollection noCaps = InputCollection();
    noCaps.caps.reset();
    FakeCollection heldElsewhere = InputCollection();
    heldElsewhere.readWrite = false;
    const Case cases[] = {
        {"usable", InputCollection(), true},
        // A handle without access rights could neither read nor send reports.
        {"kept by the system or another program", heldElsewhere, false},
        {"capabilities unreadable", noCaps, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHidSystem system;
        system.Add(c.collection);
        WindowsHidBackend backend(system.MakeWin32Hid());
        const std::string path = backend.Enumerate().at(0).path;
        const size_t opensBefore = system.Opens().size();

        const std::unique_ptr<HidHandle> handle = backend.Open(path);

        EXPECT_EQ(handle != nullptr, c.opens);
        const auto opens = system.Opens();
        ASSERT_EQ(opens.size(), opensBefore + 1);
        EXPECT_EQ(opens.back().first, c.collection.path);
        EXPECT_EQ(opens.back().second, Win32Access::ReadWrite);
        EXPECT_EQ(system.OpenFiles(), c.opens ? 1 : 0);
    }
}

TEST(WindowsHidOpen, APathWithOtherCharactersReachesItsCollection) {
    FakeHidSystem system;
    system.Add({kKeyboardPath, Win32HidAttributes{0x1234, 1, 0}, Win32HidCaps{1, 6, 9, 2}});
    WindowsHidBackend backend(system.MakeWin32Hid());
    const std::string path = backend.Enumerate().at(0).path;
    EXPECT_NE(backend.Open(path), nullptr);
    EXPECT_EQ(system.Opens().back().first, kKeyboardPath);
    EXPECT_EQ(backend.Open("\\\\?\\hid#vid_0000&pid_0000#nothing"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Feature reports

class WindowsHidFeature : public ::testing::Test {
  protected:
    void SetUp() override {
        system_.Add(FeatureCollection());
        backend_ = std::make_unique<WindowsHidBackend>(system_.MakeWin32Hid());
        handle_ = backend_->Open(backend_->Enumerate().at(0).path);
        ASSERT_NE(handle_, nullptr);
    }

    // A report of `length` bytes: id 6, then 1, 2, 3...
    static Bytes Report(size_t length) {
        Bytes report(length);
        for (size_t i = 0; i < length; ++i) {
            report[i] = static_cast<std::uint8_t>(i == 0 ? 0x06 : i);
        }
        return report;
    }

    FakeHidSystem system_;
    std::unique_ptr<WindowsHidBackend> backend_;
    std::unique_ptr<HidHandle> handle_;
};

TEST_F(WindowsHidFeature, ASentReportIsPaddedToTheFeatureLength) {
    struct Case {
        size_t length;
        size_t sent;
    };
    // The collection's feature reports are 32 bytes; a longer one is left to the driver.
    const Case cases[] = {{1, 32}, {8, 32}, {32, 32}, {40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes report = Report(c.length);
        EXPECT_TRUE(handle_->SetFeature(report));
        const Bytes sent = system_.FeaturesSet(kFeaturePath).back();
        ASSERT_EQ(sent.size(), c.sent);
        Bytes expected = report;
        expected.resize(c.sent, 0);
        EXPECT_EQ(sent, expected);
    }
    EXPECT_TRUE(system_.Faults().empty());
}

TEST_F(WindowsHidFeature, AReadReportIsAskedForInFullAndCopiedBackToTheCallersLength) {
    const Bytes reply = Report(32);
    system_.SetFeatureReply(kFeaturePath, reply);
    // The collection's feature reports are 32 bytes; a longer buffer is left to the driver.
    for (const size_t length : {size_t{1}, size_t{8}, size_t{32}, size_t{40}}) {
        SCOPED_TRACE(length);
        Bytes buffer(length, 0xEE);
        buffer[0] = 0x06;
        ASSERT_TRUE(handle_->GetFeature(buffer));
        Bytes expected = reply;
        expected.resize(length, 0);
        EXPECT_EQ(buffer, expected);
        // The system got the report id and zeros, not the caller's leftovers.
        Bytes request(std::max<size_t>(length, 32), 0);
        request[0] = 0x06;
        EXPECT_EQ(system_.FeatureRequests(kFeaturePath).back(), request);
    }
    EXPECT_TRUE(system_.Faults().empty());
}

TEST_F(WindowsHidFeature, AFailedOrEmptyTransferIsReportedAndLeavesTheBuffer) {
    Bytes empty;
    EXPECT_FALSE(handle_->SetFeature(empty));
    EXPECT_FALSE(handle_->GetFeature(empty));
    EXPECT_TRUE(system_.FeaturesSet(kFeaturePath).empty());

    system_.FailFeatures(kFeaturePath);
    Bytes buffer(8, 0xEE);
    buffer[0] = 0x06;
    const Bytes before = buffer;
    EXPECT_FALSE(handle_->SetFeature(buffer));
    EXPECT_FALSE(handle_->GetFeature(buffer));
    EXPECT_EQ(buffer, before);
}

// ---------------------------------------------------------------------------------------------
// Input reports

class WindowsHidRead : public ::testing::Test {
  protected:
    // A fresh system with this one collection, opened.
    void Open(FakeCollection collection) {
        handle_.reset();
        backend_.reset();
        system_ = FakeHidSystem();
        system_.Add(std::move(collection));
        backend_ = std::make_unique<WindowsHidBackend>(system_.MakeWin32Hid());
        handle_ = backend_->Open(backend_->Enumerate().at(0).path);
        ASSERT_NE(handle_, nullptr);
    }

    void SetUp() override { Open(InputCollection()); }

    void TearDown() override { EXPECT_TRUE(system_.Faults().empty()); }

    HidReadResult Read(size_t capacity, Bytes& got, std::chrono::milliseconds timeout = 0ms) {
        got.assign(capacity, 0xEE);
        size_t length = 12345;
        const HidReadResult result = handle_->ReadInput(got, length, timeout);
        if (result != HidReadResult::Report) {
            EXPECT_EQ(length, 0u);
        }
        got.resize(result == HidReadResult::Report ? length : 0);
        return result;
    }

    // Reads on another thread, waiting for ever; `result` is set when it returns.
    std::thread ReadForever(HidReadResult& result) {
        return std::thread([this, &result] {
            Bytes got;
            result = Read(32, got, kForever);
        });
    }

    // What a read that waits for ever on another thread ends with when the handle's reads are
    // cancelled while it is blocked.
    HidReadResult CancelABlockedRead() {
        HidReadResult result = HidReadResult::Report;
        std::thread reader = ReadForever(result);
        system_.WaitForBlockedRead();
        handle_->CancelReads();
        reader.join();
        return result;
    }

    FakeHidSystem system_;
    std::unique_ptr<WindowsHidBackend> backend_;
    std::unique_ptr<HidHandle> handle_;
};

Bytes InputReport(std::uint8_t last) {
    Bytes report(32, 0);
    report[0] = 0x04;
    report[31] = last;
    return report;
}

TEST_F(WindowsHidRead, ReportsComeWholeWithTheirIdByteAndInOrder) {
    system_.Send(kInputPath, InputReport(1));
    system_.Send(kInputPath, InputReport(2));
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Report);
    EXPECT_EQ(got, InputReport(1));
    EXPECT_EQ(Read(32, got, kForever), HidReadResult::Report);
    EXPECT_EQ(got, InputReport(2));
    EXPECT_EQ(Read(32, got), HidReadResult::Timeout);
}

TEST_F(WindowsHidRead, WhatTheCallerGetsOfAReport) {
    struct Case {
        const char* name;
        Bytes report;
        size_t capacity;
        Bytes expected;
    };
    const Case cases[] = {
        {"cut to the buffer", {0x04, 1, 2, 3, 4}, 3, {0x04, 1, 2}},
        // Windows puts report id 0 in front of the reports of a device without report ids.
        {"no report ids", {0x00, 7, 8, 9}, 32, {7, 8, 9}},
        // A read that brings nothing is not a report: the next one is read.
        {"an empty read first", {}, 32, InputReport(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_.Send(kInputPath, c.report);
        if (c.report.empty()) {
            system_.Send(kInputPath, InputReport(5));
        }
        Bytes got;
        EXPECT_EQ(Read(c.capacity, got), HidReadResult::Report);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(Read(32, got), HidReadResult::Timeout);
    }
}

TEST_F(WindowsHidRead, AReadThatTimesOutStaysUnderWayForTheNextCall) {
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Timeout);
    EXPECT_EQ(Read(32, got, 50ms), HidReadResult::Timeout);
    // One read has been under way all along; the report that ends it goes to the next call.
    EXPECT_EQ(system_.ReadsStarted(), 1);
    system_.Send(kInputPath, InputReport(9));
    EXPECT_EQ(Read(32, got), HidReadResult::Report);
    EXPECT_EQ(got, InputReport(9));
    EXPECT_EQ(system_.ReadsStarted(), 1);
}

TEST_F(WindowsHidRead, AnUnpluggedDeviceIsGoneForGood) {
    struct Case {
        const char* name;
        bool readWaiting;
    };
    for (const Case& c : {Case{"before the read", false}, Case{"while a read waits", true}}) {
        SCOPED_TRACE(c.name);
        Open(InputCollection());
        HidReadResult result = HidReadResult::Report;
        if (c.readWaiting) {
            std::thread reader = ReadForever(result);
            system_.WaitForBlockedRead();
            system_.Unplug(kInputPath);
            reader.join();
        } else {
            system_.Unplug(kInputPath);
            Bytes got;
            result = Read(32, got);
        }
        EXPECT_EQ(result, HidReadResult::Gone);
        Bytes got;
        EXPECT_EQ(Read(32, got, kForever), HidReadResult::Gone);
    }
}

TEST_F(WindowsHidRead, CancellingWakesAReadBlockedOnAnotherThreadAndEndsLaterOnes) {
    EXPECT_EQ(CancelABlockedRead(), HidReadResult::Gone);

    // Even with a report waiting, and without waiting at all.
    system_.Send(kInputPath, InputReport(1));
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Gone);
    EXPECT_EQ(Read(32, got, kForever), HidReadResult::Gone);
}

TEST_F(WindowsHidRead, ACollectionWithoutInputReportsOnlyWaits) {
    Open(FeatureCollection());
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Timeout);
    EXPECT_EQ(system_.ReadsStarted(), 0);  // Windows would refuse a read of 0 bytes
    EXPECT_EQ(CancelABlockedRead(), HidReadResult::Gone);
}

// ---------------------------------------------------------------------------------------------
// Device notifications

TEST(WindowsHidWatch, DeviceInterfaceMessagesReachTheSink) {
    struct Case {
        const char* name;
        std::uint32_t event;
        std::uint32_t deviceType;
        std::optional<HidDeviceEvent> expected;
    };
    constexpr std::uint32_t kDbtDevnodesChanged = 0x0007;
    constexpr std::uint32_t kDbtDeviceQueryRemove = 0x8001;
    constexpr std::uint32_t kDbtDevtypVolume = 2;
    const Case cases[] = {
        {"arrival", kDbtDeviceArrival, kDbtDevtypDeviceInterface, HidDeviceEvent::Arrival},
        {"removal", kDbtDeviceRemoveComplete, kDbtDevtypDeviceInterface, HidDeviceEvent::Removal},
        {"tree changed", kDbtDevnodesChanged, 0, std::nullopt},
        {"asked to remove", kDbtDeviceQueryRemove, kDbtDevtypDeviceInterface, std::nullopt},
        {"a volume arrived", kDbtDeviceArrival, kDbtDevtypVolume, std::nullopt},
    };
    FakeHidSystem system;
    WindowsHidBackend backend(system.MakeWin32Hid());
    std::vector<HidDeviceEvent> events;
    backend.SetEventSink([&](HidDeviceEvent e) { events.push_back(e); });
    ASSERT_TRUE(system.Watching());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        system.Raise(c.event, c.deviceType);
        EXPECT_EQ(events, c.expected ? std::vector{*c.expected} : std::vector<HidDeviceEvent>());
    }
}

TEST(WindowsHidWatch, TheWatchStartsWithTheFirstSinkAndStopsWithTheWatcher) {
    FakeHidSystem system;
    const std::unique_ptr<Win32Hid> win32 = system.MakeWin32Hid();
    int first = 0;
    int second = 0;
    {
        DeviceWatcher watcher(*win32);
        watcher.SetSink(nullptr);
        EXPECT_EQ(system.WatchesStarted(), 0);
        EXPECT_FALSE(watcher.IsWatching());

        watcher.SetSink([&](HidDeviceEvent) { ++first; });
        watcher.SetSink([&](HidDeviceEvent) { ++second; });
        system.Raise(kDbtDeviceArrival, kDbtDevtypDeviceInterface);
        EXPECT_EQ(first, 0);  // replaced before the message came
        EXPECT_EQ(second, 1);

        watcher.SetSink(nullptr);
        system.Raise(kDbtDeviceArrival, kDbtDevtypDeviceInterface);
        EXPECT_EQ(second, 1);

        watcher.SetSink([&](HidDeviceEvent) { ++second; });
        system.Raise(kDbtDeviceRemoveComplete, kDbtDevtypDeviceInterface);
        EXPECT_EQ(second, 2);
        EXPECT_EQ(system.WatchesStarted(), 1);  // one watch for the watcher's whole life
        EXPECT_TRUE(watcher.IsWatching());
    }
    EXPECT_FALSE(system.Watching());
}

TEST(WindowsHidWatch, ASinkMayReplaceItselfWhileItIsCalled) {
    FakeHidSystem system;
    const std::unique_ptr<Win32Hid> win32 = system.MakeWin32Hid();
    DeviceWatcher watcher(*win32);
    std::vector<std::string> calls;
    watcher.SetSink([&](HidDeviceEvent) {
        calls.push_back("first");
        watcher.SetSink([&](HidDeviceEvent) { calls.push_back("second"); });
    });
    // On another thread, as the watch calls it: a lock held across the call would hang here.
    std::thread([&] {
        system.Raise(kDbtDeviceArrival, kDbtDevtypDeviceInterface);
        system.Raise(kDbtDeviceArrival, kDbtDevtypDeviceInterface);
    }).join();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(WindowsHidWatch, ASystemThatCannotBeWatchedStaysQuiet) {
    FakeHidSystem system;
    system.FailWatch();
    const std::unique_ptr<Win32Hid> win32 = system.MakeWin32Hid();
    DeviceWatcher watcher(*win32);
    watcher.SetSink([](HidDeviceEvent) { ADD_FAILURE() << "no watch, no events"; });
    watcher.SetSink([](HidDeviceEvent) { ADD_FAILURE() << "no watch, no events"; });
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_EQ(system.WatchesStarted(), 1);  // tried once, not at every sink
    system.Raise(kDbtDeviceArrival, kDbtDevtypDeviceInterface);
}

}  // namespace
}  // namespace tarvex::windows_hid::test
