// The real Windows calls, run where there is a Windows (or Wine) underneath: the listing must
// return and be consistent whatever devices the machine has (often none at all), and the
// device watch must start and stop. Only the devices Wine makes up itself are read.

#include <cctype>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/hid/PlatformHidBackend.h"
#include "device/hid/windows/DeviceWatcher.h"
#include "device/hid/windows/Win32Hid.h"
#include "device/hid/windows/WindowsHidBackend.h"

namespace tarvex::windows_hid {
namespace {

TEST(WindowsHidSystem, IsThePlatformBackendAndNotVirtual) {
    const std::unique_ptr<HidBackend> backend = CreatePlatformHidBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_NE(dynamic_cast<WindowsHidBackend*>(backend.get()), nullptr);
    EXPECT_FALSE(backend->IsVirtual());

    // One clause that follows "no access to the mouse's ...: ".
    const std::string advice = PlatformAccessAdvice();
    ASSERT_FALSE(advice.empty());
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(advice.front()))) << advice;
    EXPECT_EQ(advice.find('.'), std::string::npos) << advice;
}

TEST(WindowsHidSystem, ListingReturnsConsistentEntries) {
    const std::unique_ptr<HidBackend> backend = CreatePlatformHidBackend();
    for (int pass = 0; pass < 2; ++pass) {
        for (const HidInterfaceInfo& info : backend->Enumerate()) {
            SCOPED_TRACE(info.path);
            // A device interface path, which Open takes back.
            EXPECT_EQ(info.path.rfind("\\\\?\\", 0), 0u);
            // A collection without capabilities has no input report either.
            if (info.usagePage == 0 && info.usage == 0) {
                EXPECT_EQ(info.inputReportLength, 0);
            }
        }
    }
}

TEST(WindowsHidSystem, OpeningAPathThatIsNotThereGivesNoHandle) {
    const std::unique_ptr<HidBackend> backend = CreatePlatformHidBackend();
    EXPECT_EQ(backend->Open("\\\\?\\hid#vid_0000&pid_0000#0&0&0&0#{4d1e55b2-f16f-11cf-88cb-"
                            "001111000030}"),
              nullptr);
    EXPECT_EQ(backend->Open(""), nullptr);
}

// The vendor id Wine gives the mouse and keyboard it makes up itself: the only devices this
// test opens, so that a machine's own devices are never read.
constexpr std::uint16_t kWineVendorId = 0x845E;

TEST(WindowsHidSystem, ReadsOfWinesOwnDevicesTimeOutAndEndWhenCancelled) {
    const std::unique_ptr<HidBackend> backend = CreatePlatformHidBackend();
    int opened = 0;
    for (const HidInterfaceInfo& info : backend->Enumerate()) {
        if (info.vendorId != kWineVendorId || !info.accessible || info.inputReportLength == 0) {
            continue;
        }
        SCOPED_TRACE(info.path);
        const std::unique_ptr<HidHandle> handle = backend->Open(info.path);
        ASSERT_NE(handle, nullptr);
        ++opened;
        std::vector<std::uint8_t> buffer(info.inputReportLength);
        size_t length = 0;
        // Nobody moves Wine's mouse here; should a report come anyway, it is one.
        const HidReadResult first = handle->ReadInput(buffer, length, std::chrono::milliseconds(0));
        EXPECT_NE(first, HidReadResult::Gone);
        // A read left under way by the timeout is woken by the cancellation, and the handle is
        // then closed with it still pending.
        HidReadResult blocked = HidReadResult::Report;
        std::thread reader([&] {
            std::vector<std::uint8_t> mine(info.inputReportLength);
            size_t got = 0;
            do {
                blocked = handle->ReadInput(mine, got, std::chrono::milliseconds(-1));
            } while (blocked == HidReadResult::Report);
        });
        handle->CancelReads();
        reader.join();
        EXPECT_EQ(blocked, HidReadResult::Gone);
        EXPECT_EQ(handle->ReadInput(buffer, length, std::chrono::milliseconds(0)),
                  HidReadResult::Gone);
    }
    if (opened == 0) {
        GTEST_SKIP() << "no device of Wine's own to read";
    }
}

TEST(WindowsHidSystem, TheWatchStartsAndStopsWithItsWatcher) {
    const std::unique_ptr<Win32Hid> win32 = CreateWin32Hid();
    for (int sinks = 0; sinks < 3; ++sinks) {
        SCOPED_TRACE(sinks);
        DeviceWatcher watcher(*win32);
        for (int i = 0; i < sinks; ++i) {
            watcher.SetSink([](HidDeviceEvent) {});
        }
        EXPECT_EQ(watcher.IsWatching(), sinks > 0);
        if (sinks == 2) {
            watcher.SetSink(nullptr);
        }
    }
}

}  // namespace
}  // namespace tarvex::windows_hid
