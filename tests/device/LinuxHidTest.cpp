// The hidraw backend without hardware: the sysfs text it parses and the sysfs tree it lists are
// made up here, input reads and device events go through socket pairs that keep message
// boundaries as hidraw and udev do, and no device node is ever opened.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "device/ModeDiscovery.h"
#include "device/hid/PlatformHidBackend.h"
#include "device/hid/ReportDescriptor.h"
#include "device/hid/linux/FileDescriptor.h"
#include "device/hid/linux/HidrawSysfs.h"
#include "device/hid/linux/LinuxHidBackend.h"
#include "device/hid/linux/LinuxHidHandle.h"
#include "support/TempDir.h"

namespace tarvex::linux_hid {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------------
// sysfs text

TEST(HidrawSysfs, ParsesTheHidIdOfTheKernel) {
    struct Case {
        const char* text;
        std::optional<HidId> expected;
    };
    const Case cases[] = {
        {"0003:000004F3:0000026E", HidId{0x0003, 0x04F3, 0x026E}},
        {"0005:000004F3:0000026D\n", HidId{0x0005, 0x04F3, 0x026D}},
        {"0003:000004f3:0000026f", HidId{0x0003, 0x04F3, 0x026F}},
        {"18:1:2", HidId{0x0018, 0x0001, 0x0002}},
        {"", std::nullopt},
        {"0003:000004F3", std::nullopt},
        {"0003::0000026E", std::nullopt},
        {"0003:000004F3:0000026E:0001", std::nullopt},
        {"0003:0001FFFF:0000026E", std::nullopt},  // wider than a vendor id
        {"0003:000004G3:0000026E", std::nullopt},
        {"0003:+00004F3:0000026E", std::nullopt},
        {" 0003:000004F3:0000026E", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseHidId(c.text), c.expected);
    }
}

TEST(HidrawSysfs, ParsesTheUsbReleaseNumber) {
    struct Case {
        const char* text;
        std::optional<std::uint16_t> expected;
    };
    const Case cases[] = {
        {"0210\n", 0x0210}, {"0100", 0x0100},     {"ffff\n", 0xFFFF},      {"1", 0x0001},
        {"", std::nullopt}, {"\n", std::nullopt}, {"10000", std::nullopt}, {"02x0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseBcdDevice(c.text), c.expected);
    }
}

TEST(HidrawSysfs, FindsAKeyInUeventLines) {
    const std::string uevent =
        "DRIVER=hid-generic\n"
        "HID_ID=0003:000004F3:0000026E\n"
        "HID_NAME=Mouse = Name\n"
        "HID_PHYS=usb-0000:00:14.0-2/input1\n"
        "MODALIAS=hid:b0003g0001v000004F3p0000026E";  // the last line has no line end
    struct Case {
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"HID_ID", "0003:000004F3:0000026E"},
        {"HID_NAME", "Mouse = Name"},  // everything after the first '='
        {"MODALIAS", "hid:b0003g0001v000004F3p0000026E"},
        {"DRIVER", "hid-generic"},
        {"HID", std::nullopt},  // a key is matched whole, not as the start of another
        {"ID", std::nullopt},
        {"HID_UNIQ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(UeventValue(uevent, c.key), c.expected);
    }
    EXPECT_EQ(UeventValue("", "HID_ID"), std::nullopt);
}

TEST(HidrawSysfs, OnlyAddAndRemoveAreDeviceEvents) {
    EXPECT_EQ(DeviceEventOfAction("add"), HidDeviceEvent::Arrival);
    EXPECT_EQ(DeviceEventOfAction("remove"), HidDeviceEvent::Removal);
    for (const char* action : {"change", "bind", "unbind", "move", "", "Add"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(DeviceEventOfAction(action), std::nullopt);
    }
}

TEST(HidrawSysfs, NodesSortByTheirNumbers) {
    std::vector<std::string> nodes = {"/dev/hidraw10", "/dev/hidraw2", "/dev/hidraw1",
                                      "/dev/hidraw", "/dev/hidraw0"};
    std::sort(nodes.begin(), nodes.end(), DevnodeLess);
    const std::vector<std::string> expected = {"/dev/hidraw", "/dev/hidraw0", "/dev/hidraw1",
                                               "/dev/hidraw2", "/dev/hidraw10"};
    EXPECT_EQ(nodes, expected);
    EXPECT_FALSE(DevnodeLess("/dev/hidraw3", "/dev/hidraw3"));
}

// ---------------------------------------------------------------------------------------------
// A node's interfaces

// A mouse's node with two top-level collections: vendor input report 4 (31 data bytes) and
// feature report 6 on usage page 0x000A.
const Bytes kTwoRoleDescriptor = {
    0x06, 0x01, 0xFF,  // Usage Page (0xFF01)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x04,        //   Report ID (4)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x1F,        //   Report Count (31)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0xC0,              // End Collection
    0x05, 0x0A,        // Usage Page (0x000A)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x06,        //   Report ID (6)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x1F,        //   Report Count (31)
    0x09, 0x01,        //   Usage (1)
    0xB1, 0x02,        //   Feature (Data, Variable, Absolute)
    0xC0,              // End Collection
};

HidrawNode WiredMouseNode() {
    HidrawNode node;
    node.devnode = "/dev/hidraw3";
    node.hidUevent = "DRIVER=hid-generic\nHID_ID=0003:000004F3:0000026E\nHID_NAME=x\n";
    node.bcdDevice = "0210\n";
    node.descriptor = kTwoRoleDescriptor;
    node.accessible = true;
    return node;
}

TEST(HidrawNodeInterfaces, OneInterfacePerTopLevelCollectionOnTheSameNode) {
    const HidrawNode node = WiredMouseNode();
    const std::vector<HidInterfaceInfo> interfaces =
        InterfacesOfNode(node, ParseReportDescriptor(node.descriptor));
    ASSERT_EQ(interfaces.size(), 2u);
    const std::uint16_t pages[] = {0xFF01, 0x000A};
    const std::uint16_t inputLengths[] = {32, 0};  // counted with the report id byte
    for (size_t i = 0; i < interfaces.size(); ++i) {
        SCOPED_TRACE(i);
        const HidInterfaceInfo& info = interfaces[i];
        EXPECT_EQ(info.path, "/dev/hidraw3");
        EXPECT_EQ(info.vendorId, 0x04F3);
        EXPECT_EQ(info.productId, 0x026E);
        EXPECT_EQ(info.versionNumber, 0x0210);
        EXPECT_EQ(info.usagePage, pages[i]);
        EXPECT_EQ(info.usage, 1);
        EXPECT_EQ(info.inputReportLength, inputLengths[i]);
        EXPECT_TRUE(info.accessible);
    }

    // The one node is both the input and the feature interface of the wired mode.
    const auto modes = DiscoverModes(interfaces);
    const ModeInterfaces& wired = modes[static_cast<size_t>(ConnectionMode::Wired)];
    EXPECT_TRUE(wired.connected);
    EXPECT_EQ(wired.inputPath, "/dev/hidraw3");
    EXPECT_EQ(wired.featurePath, "/dev/hidraw3");
    EXPECT_EQ(wired.versionNumber, 0x0210);
}

TEST(HidrawNodeInterfaces, WhatSysfsLacksStaysZeroAndTheNodeIsStillListed) {
    struct Case {
        const char* name;
        void (*change)(HidrawNode&);
        size_t count;
        std::uint16_t vendor;
        std::uint16_t product;
        std::uint16_t version;
        bool accessible;
    };
    const Case cases[] = {
        // Bluetooth: no USB parent, so no release number.
        {"no USB parent",
         [](HidrawNode& n) {
             n.bcdDevice.reset();
             n.hidUevent = "HID_ID=0005:000004F3:0000026D\n";
         },
         2, 0x04F3, 0x026D, 0, true},
        {"unreadable release number", [](HidrawNode& n) { n.bcdDevice = "zz"; }, 2, 0x04F3, 0x026E,
         0, true},
        {"no HID_ID", [](HidrawNode& n) { n.hidUevent = "DRIVER=hid-generic\n"; }, 2, 0, 0, 0x0210,
         true},
        {"malformed HID_ID", [](HidrawNode& n) { n.hidUevent = "HID_ID=0003:04F3\n"; }, 2, 0, 0,
         0x0210, true},
        {"no access", [](HidrawNode& n) { n.accessible = false; }, 2, 0x04F3, 0x026E, 0x0210,
         false},
        // A descriptor that could not be read: one interface with no usage, not none.
        {"no descriptor", [](HidrawNode& n) { n.descriptor.clear(); }, 1, 0x04F3, 0x026E, 0x0210,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HidrawNode node = WiredMouseNode();
        c.change(node);
        const std::vector<HidInterfaceInfo> interfaces =
            InterfacesOfNode(node, ParseReportDescriptor(node.descriptor));
        ASSERT_EQ(interfaces.size(), c.count);
        for (const HidInterfaceInfo& info : interfaces) {
            EXPECT_EQ(info.path, "/dev/hidraw3");
            EXPECT_EQ(info.vendorId, c.vendor);
            EXPECT_EQ(info.productId, c.product);
            EXPECT_EQ(info.versionNumber, c.version);
            EXPECT_EQ(info.accessible, c.accessible);
        }
        if (c.count == 1) {
            EXPECT_EQ(interfaces[0].usagePage, 0);
            EXPECT_EQ(interfaces[0].inputReportLength, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The handle's input reads, on a socket pair: like hidraw, each write arrives as one report
// and a closed far end reads as a hang-up.

class HandleOverSocket : public ::testing::Test {
  protected:
    void SetUp() override {
        int fds[2] = {-1, -1};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
        handle_ = std::make_unique<LinuxHidHandle>(FileDescriptor(fds[0]));
        device_.Reset(fds[1]);
    }

    void Send(const Bytes& report) {
        ASSERT_EQ(::write(device_.Get(), report.data(), report.size()),
                  static_cast<ssize_t>(report.size()));
    }

    // Reads with no wait at all: a report must already be there, or it is a timeout.
    HidReadResult Read(size_t capacity, Bytes& got,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(0)) {
        got.assign(capacity, 0xEE);
        size_t length = 12345;
        const HidReadResult result = handle_->ReadInput(got, length, timeout);
        got.resize(result == HidReadResult::Report ? length : 0);
        return result;
    }

    std::unique_ptr<LinuxHidHandle> handle_;
    FileDescriptor device_;
};

TEST_F(HandleOverSocket, ReadsWholeReportsInOrderWithTheirIdByte) {
    Bytes report4(32, 0);
    report4[0] = 0x04;
    report4[31] = 0x5A;
    Send(report4);
    Send({0x04, 0x01, 0x02});
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Report);
    EXPECT_EQ(got, report4);
    // A report already waiting is taken at once even when the wait would be endless.
    EXPECT_EQ(Read(32, got, std::chrono::milliseconds(-1)), HidReadResult::Report);
    EXPECT_EQ(got, (Bytes{0x04, 0x01, 0x02}));
}

TEST_F(HandleOverSocket, AReportLongerThanTheBufferIsCutToIt) {
    Send({0x04, 1, 2, 3, 4, 5});
    Send({0x04, 9});
    Bytes got;
    EXPECT_EQ(Read(3, got), HidReadResult::Report);
    EXPECT_EQ(got, (Bytes{0x04, 1, 2}));
    // The rest of the cut report is dropped, not read as the next one.
    EXPECT_EQ(Read(3, got), HidReadResult::Report);
    EXPECT_EQ(got, (Bytes{0x04, 9}));
}

TEST_F(HandleOverSocket, NothingWaitingIsATimeoutAndLengthZero) {
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Timeout);
    size_t length = 99;
    Bytes buffer(32);
    EXPECT_EQ(handle_->ReadInput(buffer, length, 0ms), HidReadResult::Timeout);
    EXPECT_EQ(length, 0u);
}

TEST_F(HandleOverSocket, AClosedDeviceIsGoneAfterItsLastReport) {
    Send({0x04, 7});
    device_.Reset();
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Report);
    EXPECT_EQ(got, (Bytes{0x04, 7}));
    EXPECT_EQ(Read(32, got), HidReadResult::Gone);
    EXPECT_EQ(Read(32, got, std::chrono::milliseconds(-1)), HidReadResult::Gone);
}

TEST_F(HandleOverSocket, CancelledReadsAreGoneEvenWithReportsWaiting) {
    Send({0x04, 7});
    handle_->CancelReads();
    Bytes got;
    EXPECT_EQ(Read(32, got), HidReadResult::Gone);
    // An endless wait ends at once too: the cancellation stays in force.
    EXPECT_EQ(Read(32, got, std::chrono::milliseconds(-1)), HidReadResult::Gone);
}

TEST_F(HandleOverSocket, CancellingWakesAnEndlessReadOnAnotherThread) {
    // Whichever comes first, the read or the cancellation, the read ends with Gone.
    HidReadResult result = HidReadResult::Report;
    std::thread reader([&] {
        Bytes got;
        result = Read(32, got, std::chrono::milliseconds(-1));
    });
    handle_->CancelReads();
    reader.join();
    EXPECT_EQ(result, HidReadResult::Gone);
}

TEST_F(HandleOverSocket, FeatureTransfersAndIdentityFailOnANodeThatIsNotHidraw) {
    Bytes frame(32, 0);
    frame[0] = 0x06;
    EXPECT_FALSE(handle_->SetFeature(frame));
    EXPECT_FALSE(handle_->GetFeature(frame));
    EXPECT_EQ(frame[0], 0x06);
    EXPECT_EQ(handle_->Identity(), std::nullopt);
    // Lengths the ioctls cannot carry are refused before any transfer.
    Bytes empty;
    EXPECT_FALSE(handle_->SetFeature(empty));
    EXPECT_FALSE(handle_->GetFeature(empty));
    Bytes huge(4097, 0x06);
    EXPECT_FALSE(handle_->SetFeature(huge));
}

// ---------------------------------------------------------------------------------------------
// Enumeration over a made-up sysfs tree, laid out as the kernel lays it out: devices under
// devices/ with their uevent files and subsystem links, each node linked from class/hidraw/.

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A device folder with its uevent file and subsystem link (whose target need not exist: only
// its name is read).
fs::path AddDevice(const fs::path& folder, std::string_view subsystem, std::string_view uevent) {
    WriteFile(folder / "uevent", uevent);
    if (!subsystem.empty()) {
        fs::create_directory_symlink(fs::path("/sys/bus") / subsystem, folder / "subsystem");
    }
    return folder;
}

// The hidraw node `number` of a HID device, and its entry in class/hidraw/.
void AddNode(const fs::path& sysfs, const fs::path& hid, int number) {
    const std::string name = "hidraw" + std::to_string(number);
    const fs::path node =
        AddDevice(hid / "hidraw" / name, "hidraw",
                  "MAJOR=243\nMINOR=" + std::to_string(number) + "\nDEVNAME=" + name + "\n");
    fs::create_directories(sysfs / "class" / "hidraw");
    const fs::path entry = sysfs / "class" / "hidraw" / name;
    fs::create_directory_symlink(fs::relative(node, entry.parent_path()), entry);
}

std::string Describe(const HidInterfaceInfo& info, const fs::path& dev) {
    char text[120];
    std::snprintf(text, sizeof text, "%s %04X:%04X v%04X page %04X usage %04X in %u%s",
                  fs::path(info.path).lexically_relative(dev).c_str(), info.vendorId,
                  info.productId, info.versionNumber, info.usagePage, info.usage,
                  static_cast<unsigned>(info.inputReportLength),
                  info.accessible ? "" : " no access");
    return text;
}

// The wired mouse, its receiver behind the same root hub, and the mouse over Bluetooth, whose
// HID device hangs below the uhid device instead of a USB one.
class MadeUpSysfs : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path usb = AddDevice(sysfs_ / "devices/pci0000:00/0000:00:14.0/usb1", "usb",
                                       "DEVTYPE=usb_device\nDRIVER=usb\n");
        WriteFile(usb / "bcdDevice", "0606\n");  // the root hub's: never the mouse's version

        const fs::path wired = AddDevice(usb / "1-2", "usb", "DEVTYPE=usb_device\n");
        WriteFile(wired / "bcdDevice", "0210\n");
        const fs::path wiredHid = AddDevice(
            AddDevice(wired / "1-2:1.1", "usb", "DEVTYPE=usb_interface\nDRIVER=usbhid\n") /
                "0003:04F3:026E.0003",
            "hid", "DRIVER=hid-generic\nHID_ID=0003:000004F3:0000026E\nHID_NAME=Mouse\n");
        WriteFile(wiredHid / "report_descriptor",
                  std::string(kTwoRoleDescriptor.begin(), kTwoRoleDescriptor.end()));
        AddNode(sysfs_, wiredHid, 3);

        // No report descriptor to read.
        const fs::path receiver = AddDevice(usb / "1-3", "usb", "DEVTYPE=usb_device\n");
        WriteFile(receiver / "bcdDevice", "0105\n");
        const fs::path receiverHid =
            AddDevice(AddDevice(receiver / "1-3:1.0", "usb", "DEVTYPE=usb_interface\n") /
                          "0003:04F3:026F.0004",
                      "hid", "HID_ID=0003:000004F3:0000026F\n");
        AddNode(sysfs_, receiverHid, 10);

        // Only the input collection; no device file, so no access.
        const fs::path bluetoothHid =
            AddDevice(AddDevice(sysfs_ / "devices/virtual/misc/uhid", "misc", "DEVNAME=uhid\n") /
                          "0005:04F3:026D.0005",
                      "hid", "HID_ID=0005:000004F3:0000026D\n");
        WriteFile(bluetoothHid / "report_descriptor",
                  std::string(kTwoRoleDescriptor.begin(), kTwoRoleDescriptor.begin() + 23));
        AddNode(sysfs_, bluetoothHid, 2);

        // Listed, but gone before it could be read.
        fs::create_directory_symlink("../../devices/virtual/gone/hidraw9",
                                     sysfs_ / "class/hidraw/hidraw9");

        WriteFile(dev_ / "hidraw3", "");
        WriteFile(dev_ / "hidraw10", "");
    }

    HidrawPaths Paths() const { return {sysfs_, dev_}; }

    test::TempDir dir_;
    const fs::path sysfs_ = dir_.path() / "sys";
    const fs::path dev_ = dir_.path() / "dev";
};

TEST_F(MadeUpSysfs, EnumerationListsEachCollectionOfEachNodeInNodeOrder) {
    LinuxHidBackend backend(Paths());
    std::vector<std::string> listed;
    for (const HidInterfaceInfo& info : backend.Enumerate()) {
        listed.push_back(Describe(info, dev_));
    }
    const std::vector<std::string> expected = {
        "hidraw2 04F3:026D v0000 page FF01 usage 0001 in 32 no access",
        "hidraw3 04F3:026E v0210 page FF01 usage 0001 in 32",
        "hidraw3 04F3:026E v0210 page 000A usage 0001 in 0",
        "hidraw10 04F3:026F v0105 page 0000 usage 0000 in 0",
    };
    EXPECT_EQ(listed, expected);
}

TEST_F(MadeUpSysfs, ATreeWithoutHidrawNodesListsNothing) {
    fs::remove_all(sysfs_ / "class");
    EXPECT_TRUE(LinuxHidBackend(Paths()).Enumerate().empty());
    EXPECT_TRUE(LinuxHidBackend({dir_.path() / "nothing", dev_}).Enumerate().empty());
}

// ---------------------------------------------------------------------------------------------
// The backend itself: only what needs no device.

TEST(LinuxHidBackend, IsThePlatformBackendAndNotVirtual) {
    const std::unique_ptr<HidBackend> backend = CreatePlatformHidBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_NE(dynamic_cast<LinuxHidBackend*>(backend.get()), nullptr);
    EXPECT_FALSE(backend->IsVirtual());
}

// A user whose nodes belong to root is told how to get them: the rule this project installs.
TEST(LinuxHidBackend, AccessAdviceNamesTheUdevRuleAndItsFolder) {
    const std::string advice = PlatformAccessAdvice();
    EXPECT_NE(advice.find("70-tarvex.rules"), std::string::npos) << advice;
    EXPECT_NE(advice.find("/etc/udev/rules.d/"), std::string::npos) << advice;
}

TEST(LinuxHidBackend, OpeningAPathThatIsNotThereGivesNoHandle) {
    test::TempDir dir;
    LinuxHidBackend backend({dir.path(), dir.path()});
    EXPECT_EQ(backend.Open((dir.path() / "hidraw99").string()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The watch, fed by the test through a socket pair: one udev action a packet.

class SocketEventSource : public HidrawEventSource {
  public:
    explicit SocketEventSource(FileDescriptor fd) : fd_(std::move(fd)) {}
    int Fd() const override { return fd_.Get(); }
    std::optional<std::string> ReceiveAction() override {
        char action[64];
        const ssize_t length = ::recv(fd_.Get(), action, sizeof action, MSG_DONTWAIT);
        if (length <= 0) {
            return std::nullopt;
        }
        return std::string(action, static_cast<size_t>(length));
    }

  private:
    FileDescriptor fd_;
};

// The test's end of the event source, and how often the watch opened one.
class EventFeed {
  public:
    HidrawEventSourceOpener Opener() {
        return [this]() -> std::unique_ptr<HidrawEventSource> {
            ++opened_;
            int fds[2] = {-1, -1};
            if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
                return nullptr;
            }
            sender_.Reset(fds[1]);
            return std::make_unique<SocketEventSource>(FileDescriptor(fds[0]));
        };
    }

    void Send(std::string_view action) {
        EXPECT_EQ(::send(sender_.Get(), action.data(), action.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(action.size()));
    }

    // Whether the watch's end is closed, so that nothing sent can reach a sink any more.
    bool WatchEndClosed() const {
        pollfd end = {sender_.Get(), POLLOUT, 0};
        return ::poll(&end, 1, 0) == 1 && (end.revents & POLLHUP) != 0;
    }

    int opened() const { return opened_; }

  private:
    int opened_ = 0;  // only touched on the test's thread: the watch opens its source there
    FileDescriptor sender_;
};

// What reached a sink, and whether anything came after the backend was gone.
class SinkLog {
  public:
    HidEventSink Sink() {
        return [this](HidDeviceEvent event) {
            std::lock_guard lock(mutex_);
            late_ += closed_ ? 1 : 0;
            events_.push_back(event);
            arrived_.notify_all();
        };
    }

    // Waits for `count` events; the bound only ends a test that would otherwise hang.
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 10s, [&] { return events_.size() >= count; });
    }

    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }

    std::vector<HidDeviceEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    int late() const {
        std::lock_guard lock(mutex_);
        return late_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<HidDeviceEvent> events_;
    bool closed_ = false;
    int late_ = 0;
};

// Destroys the backend and says how long that took. A destruction that hangs fails the test
// by its timeout; the bound the callers check is only a sanity bound, since the watch's thread
// is woken by its own descriptor rather than by a timeout.
std::chrono::steady_clock::duration Destroy(std::unique_ptr<LinuxHidBackend>& backend) {
    const auto start = std::chrono::steady_clock::now();
    backend.reset();
    return std::chrono::steady_clock::now() - start;
}

TEST(LinuxHidWatch, AddAndRemoveReachTheSinkAndNothingAfterTheBackendIsGone) {
    SinkLog log;
    EventFeed feed;
    auto backend = std::make_unique<LinuxHidBackend>(HidrawPaths{}, feed.Opener());
    backend->SetEventSink(log.Sink());
    ASSERT_EQ(feed.opened(), 1);

    for (const char* action : {"add", "change", "bind", "remove"}) {
        feed.Send(action);
    }
    ASSERT_TRUE(log.WaitFor(2));
    EXPECT_EQ(log.events(), (std::vector{HidDeviceEvent::Arrival, HidDeviceEvent::Removal}));

    // Events still on their way when the backend goes reach the sink before, or never.
    for (int i = 0; i < 20; ++i) {
        feed.Send("add");
    }
    EXPECT_LT(Destroy(backend), 5s);
    log.Close();
    EXPECT_TRUE(feed.WatchEndClosed());
    EXPECT_EQ(log.late(), 0);
}

TEST(LinuxHidWatch, StartsWithTheFirstSinkAndEndsPromptlyWithTheBackend) {
    // However the sinks were set, a watch blocked waiting for events ends on request.
    struct Case {
        const char* name;
        int sinks;
        bool clearedAfterwards;
        int opened;
    };
    const Case cases[] = {
        {"no sink: no watch", 0, false, 0},
        {"one sink", 1, false, 1},
        {"a sink replaced: still one watch", 2, false, 1},
        {"sinks set and cleared", 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SinkLog log;
        EventFeed feed;
        auto backend = std::make_unique<LinuxHidBackend>(HidrawPaths{}, feed.Opener());
        for (int i = 0; i < c.sinks; ++i) {
            backend->SetEventSink(log.Sink());
        }
        if (c.clearedAfterwards) {
            backend->SetEventSink(nullptr);
        }
        EXPECT_EQ(feed.opened(), c.opened);
        EXPECT_LT(Destroy(backend), 5s);
        if (c.opened > 0) {
            EXPECT_TRUE(feed.WatchEndClosed());
        }
        EXPECT_TRUE(log.events().empty());
    }
}

TEST(LinuxHidWatch, TheUdevWatchEndsPromptlyWhetherOrNotItCouldStart) {
    // Without netlink access (a container) there is no watch; with it, one that waits on udev.
    // Either way the backend goes at once.
    test::TempDir dir;
    auto backend = std::make_unique<LinuxHidBackend>(HidrawPaths{dir.path(), dir.path()});
    backend->SetEventSink([](HidDeviceEvent) {});
    EXPECT_LT(Destroy(backend), 5s);
}

}  // namespace
}  // namespace tarvex::linux_hid
