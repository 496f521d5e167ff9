// tarvexctl's device commands against the virtual mouse. Every run simulates the mouse on a
// virtual clock, so no real device is touched and no real time passes; the trace file the
// virtual mouse writes shows what went over the wire.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/CliTestSupport.h"
#include "cli/DeviceRig.h"
#include "cli/RunningWindow.h"
#include "cli/Tarvexctl.h"
#include "device/hid/PlatformHidBackend.h"
#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FirmwarePackage.h"
#include "input/FunctionCode.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "model/ProfileDefaults.h"
#include "model/ProfileImage.h"
#include "sim/VirtualMouse.h"
#include "storage/AppSettings.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileFile.h"
#include "storage/Utf.h"
#include "support/Environment.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using test::BeginsWith;
using test::ExpectOneErrorLine;
using test::HasText;
using test::InstallLanguageFiles;
using test::Lines;
using test::PathIn;
using test::ReadBytes;
using test::Result;
using test::ScopedVariable;
using test::Snapshot;
using test::Tarvexctl;
using test::TempDir;
using test::Utf16File;
using test::WriteBytes;

// The options every run starts with: the virtual mouse with the given devices, virtual time.
std::vector<std::string> Simulated(const std::string& modes, std::vector<std::string> rest) {
    // With no modes, the bare --simulate is used; otherwise it is --simulate=MODES, so
    // "receiver,ble" gives --simulate=receiver,ble. --virtual-clock always follows, so no run
    // waits in real time.
    std::vector<std::string> args = {modes.empty() ? "--simulate" : "--simulate=" + modes,
                                     "--virtual-clock"};
    // The command and its own arguments come after these two options.
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// Points the virtual mouse's trace at a file for as long as the object lives.
class TraceVariable : public ScopedVariable {
  public:
    // The file is named by its string form, and tests read it back with ReadTrace after the
    // variable's scope has closed.
    explicit TraceVariable(const fs::path& file)
        : ScopedVariable("TARVEX_SIM_TRACE", file.string()) {}
};

// Switches faults of the virtual mouse on through the environment for as long as it lives.
class FaultsVariable : public ScopedVariable {
  public:
    // The list is passed as it stands, for example "no-ack". The misbehaving cases set both this
    // and --sim-faults to show which one wins.
    explicit FaultsVariable(const std::string& faults)
        : ScopedVariable("TARVEX_SIM_FAULTS", faults) {}
};

using Bytes = std::vector<std::uint8_t>;

// Each byte becomes two upper-case hex digits, joined by single spaces; for example, {0x06, 0x0F}
// gives "06 0F". digits has room for the two characters and the terminator.
std::string Hex(const Bytes& bytes) {
    std::string text;
    char digits[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%.2X", b);
        // No space goes before the first byte.
        text += text.empty() ? "" : " ";
        text += digits;
    }
    return text;
}

// `bytes` followed by zeros up to `length`.
Bytes Padded(Bytes bytes, size_t length) {
    // resize only appends zeros after the given bytes; an input longer than length would be cut to
    // it.
    bytes.resize(length, 0);
    return bytes;
}

// Reads hex two characters at a time, upper or lower case; for example, "bc03" gives {0xBC, 0x03}.
// An odd length or any non-hex character gives no value at all, never partial bytes.
std::optional<Bytes> FromHex(const std::string& text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    Bytes bytes;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        // Each pair is checked before stoul, which would otherwise accept a leading sign or space,
        // or stop at the first bad character.
        if (pair.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    }
    return bytes;
}

// One trace line: t is in milliseconds of virtual time, dev is the mode name, op is the kind of
// transfer, and data is the decoded bytes.
struct TraceEntry {
    long long t = 0;
    std::string dev;
    std::string op;
    Bytes data;
};

// The transfers of a trace file (none when there is no file). Outside tools read these lines,
// so each must be exactly {"t": <ms>, "dev": "<mode>", "op": "<op>", "data": "<hex>"}: these
// keys in this order, one space after each colon and comma.
std::vector<TraceEntry> ReadTrace(const fs::path& file) {
    // A missing trace file reads as no lines, so a run that never opened the mouse gives an empty
    // list.
    std::vector<TraceEntry> entries;
    for (const std::string& line : Lines(ReadBytes(file))) {
        SCOPED_TRACE(line);
        // Parsing without exceptions turns a line that is not JSON into a discarded value. That
        // value fails the is_object check below instead of aborting the test.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        // The line must have exactly four keys with these types. Anything else is one reported
        // failure, and the line is skipped so the remaining lines are still read.
        if (!j.is_object() || j.size() != 4 || !j.contains("t") || !j["t"].is_number_integer() ||
            !j.contains("dev") || !j["dev"].is_string() || !j.contains("op") ||
            !j["op"].is_string() || !j.contains("data") || !j["data"].is_string()) {
            ADD_FAILURE() << "not a trace line";
            continue;
        }
        TraceEntry entry;
        entry.t = j["t"].get<long long>();
        entry.dev = j["dev"].get<std::string>();
        entry.op = j["op"].get<std::string>();
        const std::string hex = j["data"].get<std::string>();
        // Rebuilding the line from its parts and comparing it text for text enforces the key order
        // and the spacing, which parsing alone would not notice.
        EXPECT_EQ(line, "{\"t\": " + std::to_string(entry.t) + ", \"dev\": \"" + entry.dev +
                            "\", \"op\": \"" + entry.op + "\", \"data\": \"" + hex + "\"}");
        // Only the three simulated modes and the three transfer kinds may appear.
        EXPECT_TRUE(entry.dev == "wired" || entry.dev == "receiver" || entry.dev == "ble");
        EXPECT_TRUE(entry.op == "set_feature" || entry.op == "get_feature" || entry.op == "input");
        const std::optional<Bytes> data = FromHex(hex);
        EXPECT_TRUE(data.has_value()) << "data is not hex";
        // Bad hex has already been reported. The entry is still kept, with empty data, so the
        // transfer count and timing checks still see it.
        entry.data = data.value_or(Bytes{});
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Keeps only the writes to the mouse, in trace order; reads and input reports are dropped.
std::vector<TraceEntry> Sets(const std::vector<TraceEntry>& entries) {
    std::vector<TraceEntry> sets;
    for (const TraceEntry& e : entries) {
        if (e.op == "set_feature") {
            sets.push_back(e);
        }
    }
    return sets;
}

// Byte `i` of each frame.
std::vector<int> Column(const std::vector<TraceEntry>& frames, size_t i) {
    std::vector<int> column;
    for (const TraceEntry& f : frames) {
        // A frame too short to have byte i gives -1. The short frame then shows up in the compared
        // column instead of being read past its end.
        column.push_back(i < f.data.size() ? f.data[i] : -1);
    }
    return column;
}

// Every command frame is whole (32 bytes, the lighting command 33 with a zero last byte),
// carries its checksum, and is followed by the read of its acknowledgement from the same
// device 60 ms later (120 ms for a macro chunk), which the mouse accepted.
void ExpectFramesSealedAndAcknowledged(const std::vector<TraceEntry>& entries) {
    // Walks the trace in order and checks only set_feature transfers whose first byte is 0x06.
    // Other writes, such as pairing's BC report or the firmware's BF transfers, are passed over.
    for (size_t i = 0; i < entries.size(); ++i) {
        const TraceEntry& set = entries[i];
        if (set.op != "set_feature" || set.data.empty() || set.data[0] != 0x06) {
            continue;
        }
        SCOPED_TRACE("frame " + Hex(set.data));
        // Byte 1 is the command; 0x06 marks the lighting command, whose frame carries one extra
        // byte.
        const bool lighting = set.data.size() > 1 && set.data[1] == 0x06;
        ASSERT_EQ(set.data.size(), lighting ? 33u : 32u);
        if (lighting) {
            EXPECT_EQ(set.data[32], 0);
        }
        // The checksum is the low byte of the sum of bytes 0 to 31, with byte 4 itself left out.
        // The reset frame 06 0F 01 01 .. FF adds up to 0x116, so its byte 4 must be 0x16.
        unsigned sum = 0;
        for (size_t b = 0; b < 32; ++b) {
            sum += b == 4 ? 0 : set.data[b];
        }
        EXPECT_EQ(set.data[4], sum & 0xFF) << "checksum";

        // The acknowledgement must be the very next transfer, so nothing may come between a write
        // and its read.
        ASSERT_LT(i + 1, entries.size()) << "no acknowledgement read";
        const TraceEntry& ack = entries[i + 1];
        EXPECT_EQ(ack.op, "get_feature");
        EXPECT_EQ(ack.dev, set.dev);
        // Frames of command 0x10 are read back 120 ms later, and all others 60 ms later, in
        // virtual time.
        EXPECT_EQ(ack.t, set.t + (set.data[1] == 0x10 ? 120 : 60));
        ASSERT_GE(ack.data.size(), 2u);
        EXPECT_EQ(ack.data[0], 0x06);
        // A reply whose second byte is zero counts as a refusal, not an acknowledgement.
        EXPECT_NE(ack.data[1], 0) << "not accepted";
    }
}

// ---------------------------------------------------------------------------------------------
// devices

TEST(TarvexctlDevices, ListsEachModeWithItsInterfacesAndVersion) {
    struct Case {
        const char* modes;
        std::vector<std::string> modeLines;
        std::vector<std::string> interfaces;  // the start of each interface line, in order
    };
    // With no modes, only wired is connected. Each connected mode adds three virtual collections,
    // so there are three or nine interface lines after the three mode lines.
    const Case cases[] = {
        {"",
         {"wired: connected, feature sim/wired/feature, input sim/wired/input, version 0x0210",
          "receiver: not connected", "ble: not connected"},
         {"  sim/wired/input: ", "  sim/wired/feature: ", "  sim/wired/keyboard: "}},
        {"wired,receiver,ble",
         {"wired: connected, feature sim/wired/feature, input sim/wired/input, version 0x0210",
          "receiver: connected, feature sim/receiver/feature, input sim/receiver/input, "
          "version 0x0100",
          "ble: connected, feature sim/ble/feature, input sim/ble/input, version 0x0100"},
         {"  sim/wired/input: ", "  sim/wired/feature: ", "  sim/wired/keyboard: ",
          "  sim/receiver/input: ", "  sim/receiver/feature: ", "  sim/receiver/keyboard: ",
          "  sim/ble/input: ", "  sim/ble/feature: ", "  sim/ble/keyboard: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        const Result result = Tarvexctl(Simulated(c.modes, {"devices"}));
        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> lines = Lines(result.out);
        // Three mode lines always come first, one per mode whether connected or not, followed by
        // one line per interface.
        ASSERT_EQ(lines.size(), 3 + c.interfaces.size()) << result.out;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), c.modeLines);
        // Interface lines are checked only by their start and one shared part; the verbose test
        // checks them in full.
        for (size_t i = 0; i < c.interfaces.size(); ++i) {
            EXPECT_TRUE(BeginsWith(lines[3 + i], c.interfaces[i]));
            EXPECT_TRUE(HasText(lines[3 + i], ", usage page 0x"));
        }
    }
}

TEST(TarvexctlDevices, VerboseListsEveryVirtualCollectionWithItsRole) {
    struct Case {
        const char* modes;
        std::vector<std::string> expected;
    };
    // Builds the three verbose lines for one mode: its input and feature collections, each tagged
    // with its role, and a keyboard collection that takes neither role.
    const auto collections = [](const std::string& mode, const std::string& ids,
                                const std::string& version) {
        const std::string start = "  sim/" + mode + "/";
        const std::string middle = ": " + ids + ", version " + version + ", usage page ";
        return std::vector<std::string>{
            start + "input" + middle + "0x0001, usage 0x0002, input report 32 bytes -> input (" +
                mode + ")",
            start + "feature" + middle + "0x000A, usage 0x0001, input report 0 bytes -> feature (" +
                mode + ")",
            start + "keyboard" + middle +
                "0x0001, usage 0x0006, input report 9 bytes -> ignored: neither role",
        };
    };
    // Returns a copy of a with b appended, so that cases can be built as single expressions.
    const auto joined = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // With "receiver,ble", the six collections are listed receiver first, then ble, each with its
    // own product id.
    const Case cases[] = {
        {"", joined({"wired: connected, feature sim/wired/feature, input sim/wired/input, version "
                     "0x0210",
                     "receiver: not connected", "ble: not connected", "3 HID interfaces seen:"},
                    collections("wired", "0x04F3:0x026E", "0x0210"))},
        {"receiver,ble",
         joined(joined({"wired: not connected",
                        "receiver: connected, feature sim/receiver/feature, input "
                        "sim/receiver/input, version 0x0100",
                        "ble: connected, feature sim/ble/feature, input sim/ble/input, version "
                        "0x0100",
                        "6 HID interfaces seen:"},
                       collections("receiver", "0x04F3:0x026F", "0x0100")),
                collections("ble", "0x04F3:0x026D", "0x0100"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        // The long flag and the short flag must give the same lines.
        for (const char* flag : {"--verbose", "-v"}) {
            const Result result = Tarvexctl(Simulated(c.modes, {"devices", flag}));
            EXPECT_EQ(result.code, cli::kExitOk);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(Lines(result.out), c.expected);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// devices, with the platform's devices replaced by a list: what a machine's HID interfaces
// make of the listing and of the reasons given when no mouse is found.

// A platform that lists the interfaces it was given. Listing never opens anything.
class ListedDevices : public HidBackend {
  public:
    explicit ListedDevices(std::vector<HidInterfaceInfo> interfaces)
        : interfaces_(std::move(interfaces)) {}
    // Hands back the same list on every call, so the plain run and the verbose run of a case see
    // identical devices.
    std::vector<HidInterfaceInfo> Enumerate() override { return interfaces_; }
    // Opening anything during a listing fails the test. nullptr is returned so that the command
    // can carry on and report what it says.
    std::unique_ptr<HidHandle> Open(const std::string& path) override {
        ADD_FAILURE() << "opened " << path;
        return nullptr;
    }
    // Reports itself as real, so tarvexctl uses its real-device reasons and listing, not the
    // simulated ones.
    bool IsVirtual() const override { return false; }
    void SetEventSink(HidEventSink) override {}

  private:
    std::vector<HidInterfaceInfo> interfaces_;
};

// Makes tarvexctl see `interfaces` as the machine's devices for as long as it lives; with no
// list, a build that has no platform backend.
class ReplacedPlatform {
  public:
    // Installs a factory for the lifetime of this object and keeps the one it replaced. With no
    // list, the factory yields nullptr, as a build without a platform backend would.
    explicit ReplacedPlatform(std::optional<std::vector<HidInterfaceInfo>> interfaces)
        : previous_(
              cli::SetPlatformHidBackendFactory([interfaces]() -> std::unique_ptr<HidBackend> {
                  if (!interfaces) {
                      return nullptr;
                  }
                  // Each call gets its own ListedDevices holding a copy of the captured list.
                  return std::make_unique<ListedDevices>(*interfaces);
              })) {}
    // Puts the earlier factory back, so the next case or test starts from it again.
    ~ReplacedPlatform() { cli::SetPlatformHidBackendFactory(std::move(previous_)); }
    // Copying is disabled, so the previous factory is restored exactly once.
    ReplacedPlatform(const ReplacedPlatform&) = delete;
    ReplacedPlatform& operator=(const ReplacedPlatform&) = delete;

  private:
    cli::HidBackendFactory previous_;
};

// Fills one interface record. Unless told otherwise, it is reachable and has version 0x0210, the
// version the wired listings print.
HidInterfaceInfo Interface(const std::string& path, std::uint16_t vendor, std::uint16_t product,
                           std::uint16_t page, std::uint16_t usage, std::uint16_t inputLength,
                           bool accessible = true, std::uint16_t version = 0x0210) {
    HidInterfaceInfo info;
    info.path = path;
    info.vendorId = vendor;
    info.productId = product;
    info.versionNumber = version;
    info.usagePage = page;
    info.usage = usage;
    info.inputReportLength = inputLength;
    info.accessible = accessible;
    return info;
}

// Collections of the mouse (wired unless said) and of another maker's keyboard.
HidInterfaceInfo MouseInput(const std::string& path, std::uint16_t product = 0x026E,
                            bool accessible = true) {
    // Vendor 0x04F3, product 0x026E unless given, usage page 0xFF01 and 32-byte input reports: the
    // verbose listing tags this collection as input.
    return Interface(path, 0x04F3, product, 0xFF01, 0x0001, 32, accessible);
}
HidInterfaceInfo MouseFeature(const std::string& path, std::uint16_t product = 0x026E,
                              bool accessible = true) {
    // The same ids with usage page 0x000A and no input report: the verbose listing tags this
    // collection as feature.
    return Interface(path, 0x04F3, product, 0x000A, 0x0001, 0, accessible);
}
HidInterfaceInfo OtherKeyboard(const std::string& path) {
    // Another vendor and product, so the listing ignores it as not ours.
    return Interface(path, 0x046D, 0xC31C, 0x0001, 0x0006, 9, true, 0x6400);
}

// The platform's advice for nodes out of reach (the udev rule on Linux), after the reason.
const std::string kAccessFix =
    (PlatformAccessAdvice().empty() ? std::string() : ": " + PlatformAccessAdvice()) + "\n";

TEST(TarvexctlDevices, RealDevicesWithoutAMouseSayWhy) {
    struct Case {
        const char* name;
        std::optional<std::vector<HidInterfaceInfo>> interfaces;
        std::string err;
        std::string lastVerboseLine;  // the end of the last line of the verbose listing
    };
    // 150 foreign interfaces come first, then the mouse's feature interface as the 151st. Only the
    // first 150 are examined, so the count says 151 while the mouse is still not found.
    std::vector<HidInterfaceInfo> crowded(150, OtherKeyboard("/dev/hidraw0"));
    crowded.push_back(MouseFeature("/dev/hidraw1"));
    // In "no access to the mouse", the three closed collections lie on two nodes, hidraw2 and
    // hidraw3. The reason therefore names the first node and "1 more of its nodes".
    const Case cases[] = {
        {"no platform backend", std::nullopt,
         "tarvexctl: no mouse found: this build cannot reach real devices yet (try --simulate)\n",
         ""},
        {"no HID device at all", std::vector<HidInterfaceInfo>{},
         "tarvexctl: no HID devices found\n", ""},
        {"another device", std::vector<HidInterfaceInfo>{OtherKeyboard("/dev/hidraw0")},
         "tarvexctl: no mouse found among 1 HID interface\n", "-> ignored: not our vendor/product"},
        // Our vendor with a product that is not the mouse's, and a mouse without the feature
        // interface, which alone does not make a mode connected.
        {"no feature interface",
         std::vector<HidInterfaceInfo>{OtherKeyboard("/dev/hidraw0"),
                                       MouseFeature("/dev/hidraw1", 0x0270),
                                       MouseInput("/dev/hidraw2")},
         "tarvexctl: no mouse found among 3 HID interfaces\n", "-> input (wired)"},
        {"no access to the mouse",
         std::vector<HidInterfaceInfo>{OtherKeyboard("/dev/hidraw0"),
                                       MouseInput("/dev/hidraw2", 0x026F, false),
                                       MouseFeature("/dev/hidraw2", 0x026F, false),
                                       MouseFeature("/dev/hidraw3", 0x026F, false)},
         "tarvexctl: no access to the mouse's /dev/hidraw2 and 1 more of its nodes" + kAccessFix,
         "-> feature (receiver), not usable: no read and write access"},
        {"the mouse past the examined interfaces", crowded,
         "tarvexctl: no mouse found among 151 HID interfaces\n",
         "-> ignored: past the first 150 interfaces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replacement lasts one case. Its destructor restores the earlier factory before the
        // next case installs its own.
        ReplacedPlatform platform(c.interfaces);
        // Without --simulate, tarvexctl asks the replaced platform for its devices.
        const Result result = Tarvexctl({"devices"});
        EXPECT_EQ(result.code, cli::kExitFailure);
        EXPECT_EQ(result.out, "");
        ExpectOneErrorLine(result);
        EXPECT_EQ(result.err, c.err);

        // The verbose listing shows every interface before the same reason.
        const Result verbose = Tarvexctl({"devices", "--verbose"});
        EXPECT_EQ(verbose.code, cli::kExitFailure);
        EXPECT_EQ(verbose.err, c.err);
        // With no backend, or no devices at all, the verbose run prints nothing on stdout and
        // gives only the reason.
        const size_t count = c.interfaces ? c.interfaces->size() : 0;
        const std::vector<std::string> lines = Lines(verbose.out);
        if (count == 0) {
            EXPECT_EQ(verbose.out, "");
            continue;
        }
        // One header line counting the interfaces, then one line per interface.
        ASSERT_EQ(lines.size(), count + 1) << verbose.out;
        // The header is singular for exactly one interface: 1 gives "1 HID interface seen:", and 3
        // gives "3 HID interfaces seen:".
        EXPECT_EQ(lines[0], std::to_string(count) +
                                (count == 1 ? " HID interface seen:" : " HID interfaces seen:"));
        // Only the end of the last line is compared: the verdict on the last interface listed.
        EXPECT_TRUE(lines.back().ends_with(c.lastVerboseLine)) << lines.back();
    }
}

TEST(TarvexctlDevices, RealDevicesListTheMouseAndWarnOfNodesOutOfReach) {
    // The cable's one node plays both roles; the receiver's node may not be opened.
    ReplacedPlatform platform(std::vector<HidInterfaceInfo>{
        OtherKeyboard("/dev/hidraw0"), MouseInput("/dev/hidraw1"), MouseFeature("/dev/hidraw1"),
        MouseInput("/dev/hidraw4", 0x026F, false), MouseFeature("/dev/hidraw4", 0x026F, false)});
    const Result result = Tarvexctl({"devices"});
    EXPECT_EQ(result.code, cli::kExitOk);
    // The one reachable node is both the feature and the input interface of wired. The receiver's
    // unreachable collections are still listed but leave its mode not connected. Because a mouse
    // was found, the closed node is only a warning and the exit code is success.
    const std::vector<std::string> expected = {
        "wired: connected, feature /dev/hidraw1, input /dev/hidraw1, version 0x0210",
        "receiver: not connected",
        "ble: not connected",
        "  /dev/hidraw1: 0x04F3:0x026E, usage page 0xFF01, input report 32 bytes",
        "  /dev/hidraw1: 0x04F3:0x026E, usage page 0x000A, input report 0 bytes",
        "  /dev/hidraw4: 0x04F3:0x026F, usage page 0xFF01, input report 32 bytes",
        "  /dev/hidraw4: 0x04F3:0x026F, usage page 0x000A, input report 0 bytes",
    };
    EXPECT_EQ(Lines(result.out), expected);
    // The warning names the node once, even though two of its collections are out of reach.
    EXPECT_EQ(result.err, "tarvexctl: warning: no access to the mouse's /dev/hidraw4" + kAccessFix);
}

TEST(TarvexctlDevices, VerboseShowsWhyEachRealInterfaceWasTakenOrPassedOver) {
    // hidraw2 has the mouse's ids but usage page 0x0001 and usage 0x0002, so it takes neither
    // role. Two feature interfaces for wired show which of them is kept.
    ReplacedPlatform platform(std::vector<HidInterfaceInfo>{
        OtherKeyboard("/dev/hidraw0"),
        MouseInput("/dev/hidraw1"),
        MouseFeature("/dev/hidraw1"),
        Interface("/dev/hidraw2", 0x04F3, 0x026E, 0x0001, 0x0002, 8),
        MouseFeature("/dev/hidraw3"),  // the last feature interface of a mode wins
        MouseFeature("/dev/hidraw4", 0x026F, false),
    });
    const Result result = Tarvexctl({"devices", "--verbose"});
    EXPECT_EQ(result.code, cli::kExitOk);
    // The part that every wired line shares between its path and its usage page.
    const std::string wired = ": 0x04F3:0x026E, version 0x0210, usage page ";
    const std::vector<std::string> expected = {
        "wired: connected, feature /dev/hidraw3, input /dev/hidraw1, version 0x0210",
        "receiver: not connected",
        "ble: not connected",
        "6 HID interfaces seen:",
        "  /dev/hidraw0: 0x046D:0xC31C, version 0x6400, usage page 0x0001, usage 0x0006, input "
        "report 9 bytes -> ignored: not our vendor/product",
        "  /dev/hidraw1" + wired + "0xFF01, usage 0x0001, input report 32 bytes -> input (wired)",
        "  /dev/hidraw1" + wired +
            "0x000A, usage 0x0001, input report 0 bytes -> feature (wired), not used: a later "
            "interface takes this role",
        "  /dev/hidraw2" + wired +
            "0x0001, usage 0x0002, input report 8 bytes -> ignored: neither role",
        "  /dev/hidraw3" + wired + "0x000A, usage 0x0001, input report 0 bytes -> feature (wired)",
        "  /dev/hidraw4: 0x04F3:0x026F, version 0x0210, usage page 0x000A, usage 0x0001, input "
        "report 0 bytes -> feature (receiver), not usable: no read and write access",
    };
    // Every interface is listed in the order given, each with its verdict, and the later wired
    // feature interface is the one named on the mode line.
    EXPECT_EQ(Lines(result.out), expected);
    EXPECT_EQ(result.err, "tarvexctl: warning: no access to the mouse's /dev/hidraw4" + kAccessFix);
}

TEST(TarvexctlDevices, CommandsThatNeedTheMouseGiveTheSameReasons) {
    // Nothing is opened: each stops at the reason, as "devices" does.
    ReplacedPlatform platform(std::vector<HidInterfaceInfo>{
        MouseInput("/dev/hidraw5", 0x026E, false), MouseFeature("/dev/hidraw5", 0x026E, false)});
    // Each command that needs the mouse stops at the same access reason that devices gives, with
    // nothing on stdout. reset gets --yes so that it reaches that point instead of failing for the
    // missing confirmation.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"status"}, std::vector<std::string>{"reset", "--yes"},
          std::vector<std::string>{"pair"}, std::vector<std::string>{"listen"}}) {
        SCOPED_TRACE(args[0]);
        const Result result = Tarvexctl(args);
        EXPECT_EQ(result.code, cli::kExitFailure);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "tarvexctl: no access to the mouse's /dev/hidraw5" + kAccessFix);
    }
}

// ---------------------------------------------------------------------------------------------
// status

TEST(TarvexctlStatus, ShowsTheLiveStateOfTheCommandDevice) {
    struct Case {
        const char* modes;
        const char* connection;  // the device commands go to
    };
    // With both receiver and wired present, commands go to wired.
    const Case cases[] = {
        {"", "wired"},
        {"receiver", "receiver"},
        {"ble", "ble"},
        {"receiver,wired", "wired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        TempDir dir;
        const fs::path trace = dir.path() / "trace.jsonl";
        Result result;
        {
            // The trace is written only while the variable lives and is read after the run has
            // ended.
            TraceVariable variable(trace);
            result = Tarvexctl(Simulated(c.modes, {"status"}));
        }
        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(result.err, "");
        // The virtual mouse reports the same live state on every mode.
        const std::vector<std::string> expected = {
            std::string("connection: ") + c.connection,
            "mouse online: yes",
            "battery: 100% not charging",
            "sensor: 0x3220",
            "DPI level: 2",
            "polling rate: 1000 Hz",
        };
        EXPECT_EQ(Lines(result.out), expected);

        // Asking for the status changes nothing on the mouse: only reads, the status report
        // first, on the device the commands go to.
        const std::vector<TraceEntry> entries = ReadTrace(trace);
        // At least one transfer must appear: the status report has to be read.
        ASSERT_FALSE(entries.empty());
        // No set_feature anywhere in the trace: status only reads.
        EXPECT_TRUE(Sets(entries).empty());
        EXPECT_EQ(entries[0].op, "get_feature");
        EXPECT_EQ(entries[0].dev, c.connection);
        ASSERT_FALSE(entries[0].data.empty());
        // The first read is of report 0x05, on the device the connection line names.
        EXPECT_EQ(entries[0].data[0], 0x05);
    }
}

// ---------------------------------------------------------------------------------------------
// apply

// The commands of a whole profile write in the order they go: buttons (two packets, the
// tenth button in the second), DPI levels (X codes, then Y codes), DPI colours, polling rate,
// lift height, debounce, lighting, power options, sensor options.
const std::vector<int> kProfileCommands = {0x01, 0x01, 0x02, 0x02, 0x03, 0x04,
                                           0x05, 0x09, 0x06, 0x07, 0x08};
// Byte 3 of each of the eleven frames, in the order of kProfileCommands. The two button packets
// and the two DPI packets hold 0x02 then 0x12, and all the others hold 0x01.
const std::vector<int> kProfilePacketFields = {0x02, 0x12, 0x02, 0x12, 0x01, 0x01,
                                               0x01, 0x01, 0x01, 0x01, 0x01};

TEST(TarvexctlApply, NewProfileGoesAsElevenAcknowledgedFrames) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    // The data folder gets the shipped language files before any command is run on it.
    InstallLanguageFiles(data);
    const std::string profile = PathIn(dir, "new.psf");
    // The profile to apply is made by tarvexctl itself, as a new one for slot 0, and written
    // outside the data folder.
    ASSERT_EQ(
        Tarvexctl({"--data-dir", data.string(), "profile", "new", "--slot", "0", "-o", profile})
            .code,
        cli::kExitOk);
    // The snapshot is taken after the profile exists, so the check below shows that apply leaves
    // the data folder as it was.
    const auto before = Snapshot(data);
    const fs::path trace = dir.path() / "trace.jsonl";

    Result result;
    {
        TraceVariable variable(trace);
        result = Tarvexctl(Simulated("", {"apply", "--data-dir", data.string(), profile}));
    }
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    // No sensor is set in this data folder, so 0x3220 is reported as coming from "default". The
    // macro test sets one and sees config.ini named instead.
    EXPECT_EQ(result.out,
              "wrote " + profile +
                  " to the mouse (wired, sensor 0x3220 from default): 11 commands acknowledged\n");
    EXPECT_EQ(Snapshot(data), before);

    const std::vector<TraceEntry> entries = ReadTrace(trace);
    for (const TraceEntry& e : entries) {
        EXPECT_EQ(e.dev, "wired");
    }
    ExpectFramesSealedAndAcknowledged(entries);
    const std::vector<TraceEntry> frames = Sets(entries);
    // Byte 0 is 0x06 in every frame, byte 1 is the command, byte 2 counts 1 to 11 in send order,
    // and byte 3 is the packet field listed above.
    EXPECT_EQ(Column(frames, 0), std::vector<int>(11, 0x06));
    EXPECT_EQ(Column(frames, 1), kProfileCommands);
    EXPECT_EQ(Column(frames, 2), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(Column(frames, 3), kProfilePacketFields);
    // The buttons' first packet: left click, right click, ...
    ASSERT_FALSE(frames.empty());
    ASSERT_GE(frames[0].data.size(), 11u);
    // Byte 4 is copied from the frame, since its checksum has already been checked. Bytes 5 to 10
    // are the first two buttons, 10 01 00 (Left Click, as `button list` prints it) and 10 02 00
    // (Right Click).
    EXPECT_EQ(Hex(Bytes(frames[0].data.begin(), frames[0].data.begin() + 11)),
              Hex({0x06, 0x01, 0x01, 0x02, frames[0].data[4], 0x10, 0x01, 0x00, 0x10, 0x02, 0x00}));
}

// A library with a macro "tap" at the top (A pressed, 50 ms, A released) and, in a folder, a
// macro "typing" of nine key actions without delays, which needs 27 stream bytes.
struct SampleLibrary {
    MacroLibrary library;
    std::uint32_t tap = 0;
    std::uint32_t typing = 0;
};

SampleLibrary MakeLibrary() {
    SampleLibrary sample;
    MacroLibrary& library = sample.library;
    library.nextIdentity = 40;
    // CreateMacro returns the new macro's location, ItemAt gives the item there, and the macro is
    // edited in place through the reference.
    Macro& tap = *library.ItemAt(library.CreateMacro(0, 0, 0, u"tap"))->macro;
    for (const MacroAction& a :
         {MacroAction::Key('A', false), MacroAction::Delay(50), MacroAction::Key('A', true)}) {
        tap.InsertAction(tap.MacroActionNum, a);
    }
    tap.MacroCommandActionNum = 2;
    sample.tap = tap.MacroKeyIndex;

    // The folder's location supplies index0, which places typing inside the folder rather than at
    // the top.
    const MacroLocation folder = library.CreateFolder(0, 0, 0, u"Games");
    Macro& typing = *library.ItemAt(library.CreateMacro(1, folder.index0, 0, u"typing"))->macro;
    // A press and a release each for A to D, then E pressed alone, make nine key actions. The
    // stream bytes below give three per action, 27 in all.
    for (const char key : {'A', 'B', 'C', 'D'}) {
        typing.InsertAction(typing.MacroActionNum, MacroAction::Key(key, false));
        typing.InsertAction(typing.MacroActionNum, MacroAction::Key(key, true));
    }
    typing.InsertAction(typing.MacroActionNum, MacroAction::Key('E', false));
    typing.MacroCommandActionNum = 9;
    typing.MacroKeyLoopType = 4;
    sample.typing = typing.MacroKeyIndex;
    return sample;
}

TEST(TarvexctlApply, MacroButtonsTakeTheirMacrosFromTheDataFolderLibrary) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    InstallLanguageFiles(data);
    const std::u16string folder = FromUtf8(data.string() + "/");
    AppSettings settings;
    // Reset gives a settings file for this folder, in which the sensor is then set. apply reports
    // 0x3335 as coming from config.ini instead of from default.
    settings.Reset(folder);
    settings.SetHexSetting(AppSettings::kSensor, 0x3335);
    ASSERT_TRUE(settings.Write(folder));
    // The two buttons must name different macros, or the frames could not show which macro went
    // where.
    const SampleLibrary sample = MakeLibrary();
    ASSERT_NE(sample.tap, sample.typing);
    ASSERT_TRUE(SaveLibrary(sample.library, MacroLibrary::FilePath(folder), MacroLocation{}));

    // Buttons 5 and 6 name the macros; their own copies stay empty, so whatever reaches the
    // mouse came from the library.
    LanguageTable language;
    ProfileImage image;
    // Slot 0's defaults, with the same sensor that the settings name.
    ResetProfileToDefaults(image, 0, language, 0x3335);
    // Both buttons hold the plain macro code and carry nothing of their macro but its identity.
    image.keys[5].value = FunctionCode{{0x90, 0x00, 0x00}};
    image.keys[5].MacroKeyIndex = sample.tap;
    image.keys[6].value = FunctionCode{{0x90, 0x00, 0x00}};
    image.keys[6].MacroKeyIndex = sample.typing;
    const std::string profile = PathIn(dir, "macros.psf");
    ASSERT_TRUE(WriteProfileFile(image, FromUtf8(profile)));
    // Taken after the profile is written, which lies outside data, so it covers only the data
    // folder.
    const auto before = Snapshot(data);

    // The data folder may be given to the command or to the tool.
    const std::vector<std::vector<std::string>> commandLines = {
        Simulated("", {"apply", "--data-dir", data.string(), profile}),
        {"--data-dir", data.string(), "--simulate", "--virtual-clock", "apply", profile},
    };
    // The same checks run for both placements of --data-dir, and each run writes its own trace
    // file.
    for (size_t run = 0; run < commandLines.size(); ++run) {
        SCOPED_TRACE(run);
        const fs::path trace = dir.path() / ("trace" + std::to_string(run) + ".jsonl");
        Result result;
        {
            TraceVariable variable(trace);
            result = Tarvexctl(commandLines[run]);
        }
        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(HasText(result.out, "(wired, sensor 0x3335 from "));
        // Four commands beyond a profile's eleven: one that clears the macro slots, and three
        // stream frames.
        EXPECT_TRUE(HasText(result.out, "config.ini): 15 commands acknowledged\n"));
        EXPECT_EQ(Snapshot(data), before);

        const std::vector<TraceEntry> entries = ReadTrace(trace);
        ExpectFramesSealedAndAcknowledged(entries);
        const std::vector<TraceEntry> frames = Sets(entries);
        // The macro frames come after the whole profile: 0x11 once, then 0x10 for each stream
        // chunk.
        std::vector<int> commands = kProfileCommands;
        commands.insert(commands.end(), {0x11, 0x10, 0x10, 0x10});
        ASSERT_EQ(Column(frames, 1), commands);
        std::vector<int> fields = kProfilePacketFields;
        fields.insert(fields.end(), {0x01, 0x01, 0x02, 0x12});
        EXPECT_EQ(Column(frames, 3), fields);

        // Buttons 5 and 6 as the mouse plays them: macro slot 1 with loop type 2 and one
        // round, macro slot 2 with loop type 4 (no count).
        EXPECT_EQ(Hex(Bytes(frames[0].data.begin() + 20, frames[0].data.begin() + 26)),
                  "90 21 01 90 42 00");
        // Every macro slot is cleared, 10 ms pass, then the streams go slot by slot.
        EXPECT_EQ(Hex(Bytes(frames[11].data.begin() + 5, frames[11].data.end())),
                  Hex(Padded({0xFF}, 27)));
        // The clearing frame is read back 60 ms after it is sent, then 10 ms pass, so the first
        // stream frame goes out 70 ms after the clearing frame.
        EXPECT_EQ(frames[12].t, frames[11].t + 60 + 10);
        // The 27 bytes that follow a frame's five-byte header.
        const auto payload = [&](size_t frame) {
            return Hex(Bytes(frames[frame].data.begin() + 5, frames[frame].data.end()));
        };
        // tap's stream fits in one frame. Its first byte, 7, is one more than the six stream bytes
        // after the two header bytes, as in both typing frames, and its second byte is 1 where
        // typing's is 2.
        EXPECT_EQ(payload(12), Hex(Padded({7, 1, 0x30, 0x32, 0x04, 0xB0, 0x00, 0x04}, 27)));
        // typing's 27 stream bytes. A frame's 27 payload bytes leave room for 25 after the two
        // header bytes, so the stream is split 25 and 2.
        const Bytes typing = {0x30, 0x00, 0x04, 0xB0, 0x00, 0x04, 0x30, 0x00, 0x05,
                              0xB0, 0x00, 0x05, 0x30, 0x00, 0x06, 0xB0, 0x00, 0x06,
                              0x30, 0x00, 0x07, 0xB0, 0x00, 0x07, 0x30, 0x00, 0x08};
        // 26 is one more than the 25 stream bytes this frame carries.
        Bytes first = {26, 2};
        first.insert(first.end(), typing.begin(), typing.begin() + 25);
        EXPECT_EQ(payload(13), Hex(first));
        // The last two stream bytes, 00 08, with 3 in the first byte and zeros after.
        EXPECT_EQ(payload(14), Hex(Padded({3, 2, 0x00, 0x08}, 27)));
    }
}

TEST(TarvexctlApply, WarnsAboutMacrosItCannotFind) {
    // A damaged library keeps the macros before the damage; a button whose macro is gone is
    // sent as disabled. Both are said on stderr, and the write still goes out.
    TempDir dir;
    const fs::path data = dir.path() / "data";
    InstallLanguageFiles(data);
    const std::u16string folder = FromUtf8(data.string() + "/");
    const SampleLibrary sample = MakeLibrary();
    ASSERT_TRUE(SaveLibrary(sample.library, MacroLibrary::FilePath(folder), MacroLocation{}));
    std::string bytes = ReadBytes(fs::path(ToUtf8(MacroLibrary::FilePath(folder))));
    // Two bytes are cut just before the end of the saved file, damaging only its last line, while
    // tap, written earlier, still loads.
    bytes.erase(bytes.size() - 4, 2);  // the last AllAction line loses a digit
    WriteBytes(fs::path(ToUtf8(MacroLibrary::FilePath(folder))), bytes);

    LanguageTable language;
    ProfileImage image;
    // Only button 7 names a macro. The macro it names is gone, so no macro frames are expected.
    ResetProfileToDefaults(image, 0, language, 0x3220);
    image.keys[6].value = FunctionCode{{0x90, 0x00, 0x00}};
    image.keys[6].MacroKeyIndex = sample.typing;  // the macro the damage cut off
    const std::string profile = PathIn(dir, "macros.psf");
    ASSERT_TRUE(WriteProfileFile(image, FromUtf8(profile)));

    const Result result = Tarvexctl(Simulated("", {"apply", "--data-dir", data.string(), profile}));
    EXPECT_EQ(result.code, cli::kExitOk);
    const std::vector<std::string> warnings = Lines(result.err);
    // Exactly two warnings: one for the damaged library line and one for the button.
    ASSERT_EQ(warnings.size(), 2u) << result.err;
    EXPECT_TRUE(HasText(warnings[0], "MacroLibraryFile.mlf: line "));
    // Buttons are numbered as the window and `button set` number them: keys[6] is button 7.
    EXPECT_TRUE(HasText(warnings[1], "button 7 names a macro the library does not hold"));
    // The eleven profile commands alone: the button went out as disabled, and no other button
    // needed a macro stream.
    EXPECT_TRUE(HasText(result.out, "11 commands acknowledged"));
}

TEST(TarvexctlApply, FramesGoToTheFirstOfWiredBleAndReceiver) {
    struct Case {
        const char* modes;
        const char* target;
    };
    // Wired comes first when present, then ble, then the receiver, in whatever order the modes are
    // listed.
    const Case cases[] = {
        {"receiver", "receiver"},        {"ble", "ble"},
        {"receiver,wired", "wired"},     {"receiver,ble", "ble"},
        {"ble,receiver,wired", "wired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        TempDir dir;
        const std::string profile = PathIn(dir, "new.psf");
        // profile new is given the temporary folder itself, while apply is given data under it, a
        // folder this test does not create.
        ASSERT_EQ(Tarvexctl({"--data-dir", dir.path().string(), "profile", "new", "--slot", "1",
                             "-o", profile})
                      .code,
                  cli::kExitOk);
        const fs::path trace = dir.path() / "trace.jsonl";
        Result result;
        {
            TraceVariable variable(trace);
            result = Tarvexctl(Simulated(
                c.modes, {"apply", "--data-dir", (dir.path() / "data").string(), profile}));
        }
        EXPECT_EQ(result.code, cli::kExitOk) << result.err;
        EXPECT_TRUE(HasText(result.out, std::string("(") + c.target + ", sensor"));
        const std::vector<TraceEntry> entries = ReadTrace(trace);
        EXPECT_EQ(Column(Sets(entries), 1), kProfileCommands);
        // Every transfer, reads included, goes to the chosen mode only.
        for (const TraceEntry& e : entries) {
            EXPECT_EQ(e.dev, c.target) << e.op << " " << Hex(e.data);
        }
    }
}

// The first `count` lines of a new profile's text, so that the file ends early.
std::u16string CutProfileText(int count) {
    // The text of a slot 0 profile with default values, cut off after count lines.
    LanguageTable language;
    ProfileImage image;
    ResetProfileToDefaults(image, 0, language, 0x3220);
    const std::u16string text = FormatProfileText(image);
    size_t end = 0;
    // Each step moves end just past the next newline; for example, a count of 2 ends the text
    // right after the second newline.
    for (int line = 0; line < count; ++line) {
        end = text.find(u'\n', end) + 1;
    }
    return text.substr(0, end);
}

TEST(TarvexctlApply, ProfileThatDoesNotParseSendsNothing) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    InstallLanguageFiles(data);
    const std::string profile = PathIn(dir, "cut.psf");
    WriteBytes(profile, Utf16File(CutProfileText(40)));
    const fs::path trace = dir.path() / "trace.jsonl";
    // A snapshot of the whole temporary folder, so that a trace file created by opening the mouse
    // would show up as a difference.
    const auto before = Snapshot(dir.path());

    Result result;
    {
        TraceVariable variable(trace);
        result = Tarvexctl(Simulated("", {"apply", "--data-dir", data.string(), profile}));
    }
    EXPECT_EQ(result.code, cli::kExitFailure);
    EXPECT_EQ(result.out, "");
    ExpectOneErrorLine(result);
    EXPECT_TRUE(BeginsWith(result.err, "tarvexctl: " + profile + ": line 41: "));
    // No trace file: the mouse was never opened.
    EXPECT_EQ(Snapshot(dir.path()), before);
}

// ---------------------------------------------------------------------------------------------
// reset

// The data folder `dir`/data with its language files and a user's profile in slot 2, current.
fs::path FolderWithTunedProfile(const TempDir& dir) {
    const fs::path data = dir.path() / "data";
    InstallLanguageFiles(data);
    const std::string folder = data.string();
    // Renaming, selecting and a button change give profile 2 a name other than its default, make
    // it current, and change button 2. The reset then has something to undo and a name to keep.
    EXPECT_EQ(Tarvexctl({"--data-dir", folder, "profile", "rename", "2", "Mine = fast"}).code,
              cli::kExitOk);
    EXPECT_EQ(Tarvexctl({"--data-dir", folder, "profile", "select", "2"}).code, cli::kExitOk);
    EXPECT_EQ(
        Tarvexctl({"--data-dir", folder, "button", "set", "--profile", "2", "2", "Middle Click"})
            .code,
        cli::kExitOk);
    return data;
}

TEST(TarvexctlReset, ConfirmedResetSendsTheFrameAndResetsTheCurrentProfileKeepingItsName) {
    TempDir dir;
    const fs::path data = FolderWithTunedProfile(dir);
    const auto before = Snapshot(data);
    const fs::path trace = dir.path() / "trace.jsonl";
    Result result;
    {
        TraceVariable variable(trace);
        // --yes is needed here; without it, reset is a usage error, as the usage test shows.
        result = Tarvexctl(Simulated("", {"--data-dir", data.string(), "reset", "--yes"}));
    }
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    const fs::path slotFile = data / "config" / "default2.psf";
    EXPECT_EQ(result.out,
              "factory reset sent to the mouse (wired): 1 command acknowledged\n"
              "profile 2 \"Mine = fast\" reset to its defaults, name kept: " +
                  slotFile.string() + "\n");
    const std::vector<TraceEntry> entries = ReadTrace(trace);
    ExpectFramesSealedAndAcknowledged(entries);
    const std::vector<TraceEntry> frames = Sets(entries);
    // The reset is a single frame, sealed and acknowledged like any other command.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].dev, "wired");
    // Sequence number 1: the other bytes add up to 0x116, so the checksum is 0x16.
    EXPECT_EQ(Hex(frames[0].data), Hex(Padded({0x06, 0x0F, 0x01, 0x01, 0x16, 0xFF}, 32)));

    // Slot 2 holds its defaults but for the name; nothing else of the folder changed.
    ProfileImage read;
    ASSERT_TRUE(ParseProfileFile(FromUtf8(slotFile.string()), read));
    LanguageTable language;
    // The language table the data folder selects, so the expected defaults carry the same names
    // that the reset wrote.
    ASSERT_TRUE(LoadLanguage(FromUtf8(data.string() + "/"), 1.0F, language));
    ProfileImage expected;
    // Slot 2's defaults with the default sensor 0x3220, then the kept name. Button 2's Middle
    // Click must be gone.
    ResetProfileToDefaults(expected, 2, language, 0x3220);
    expected.SetPairValue(kPairProfileName, u"Mine = fast");
    EXPECT_EQ(read, expected);
    // The slot file is left out of both snapshots, and every other file must be byte for byte as
    // before.
    auto after = Snapshot(data);
    after.erase("config/default2.psf");
    auto unchanged = before;
    unchanged.erase("config/default2.psf");
    EXPECT_EQ(after, unchanged);
}

TEST(TarvexctlReset, NothingIsSentWhileTheWindowHoldsTheFolder) {
    TempDir dir;
    const fs::path data = FolderWithTunedProfile(dir);
    const auto before = Snapshot(data);
    const fs::path trace = dir.path() / "trace.jsonl";
    Result result;
    {
        bool refused = false;
        // This takes the same lock that a change by tarvexctl takes, standing in for a running
        // window. The lock is held until the end of this block, and refused must stay false for
        // the lock to count.
        const auto lock = cli::LockForChange(FromUtf8(data.string() + "/"), refused);
        ASSERT_FALSE(refused);
        TraceVariable variable(trace);
        result = Tarvexctl(Simulated("", {"--data-dir", data.string(), "reset", "--yes"}));
    }
    EXPECT_EQ(result.code, cli::kExitFailure);
    ExpectOneErrorLine(result);
    EXPECT_EQ(result.err, "tarvexctl: " + cli::WindowRunningReason() + "\n");
    // Reads may appear in the trace, but writes must not.
    EXPECT_TRUE(Sets(ReadTrace(trace)).empty());
    auto after = Snapshot(data);
    // The lock file is left out of the comparison, since the lock taken above may have created it.
    after.erase("config/tarvex.lock");
    auto unchanged = before;
    unchanged.erase("config/tarvex.lock");
    EXPECT_EQ(after, unchanged);
}

// ---------------------------------------------------------------------------------------------
// apply and reset with a mouse that misbehaves

struct MisbehavingCase {
    const char* name;
    std::vector<std::string> options;  // after --simulate --virtual-clock
    std::string variable;              // TARVEX_SIM_FAULTS ("" leaves it unset)
    int code;
    // On failure this is compared with the whole of stderr; on success, with the end of stdout
    // (for apply) or a part of it (for reset).
    std::string said;  // the whole of stderr on failure, the end of stdout otherwise
};

TEST(TarvexctlApply, AMouseThatDoesNotAcknowledgeEveryCommandFailsWithTheCount) {
    const MisbehavingCase cases[] = {
        {"no acknowledgement",
         {"--sim-faults=no-ack"},
         "",
         cli::kExitFailure,
         ": the mouse did not acknowledge 11 of 11 commands\n"},
        // Every frame is sent four times, but each counts once.
        {"no acknowledgement, from the environment",
         {},
         "no-ack",
         cli::kExitFailure,
         ": the mouse did not acknowledge 11 of 11 commands\n"},
        // The fifth read takes a frame: every other command gets through.
        {"late acknowledgement",
         {"--sim-faults=late-ack=5"},
         "",
         cli::kExitFailure,
         ": the mouse did not acknowledge 6 of 11 commands\n"},
        {"unplugged after three frames",
         {"--sim-faults=unplug-after=wired:3"},
         "",
         cli::kExitFailure,
         ": the mouse did not acknowledge 9 of 11 commands (the wired device went away during "
         "the write)\n"},
        // The command line's list replaces the variable's.
        {"the option wins over the variable",
         {"--sim-faults=late-ack=5"},
         "no-ack",
         cli::kExitFailure,
         ": the mouse did not acknowledge 6 of 11 commands\n"},
        // Late, but within the four sends: a success.
        {"acknowledged on the third read",
         {"--sim-faults=late-ack=3"},
         "",
         cli::kExitOk,
         "): 11 commands acknowledged\n"},
        // Faults that do not touch the commands leave the write alone.
        {"garbage reports and firmware faults",
         {"--sim-faults=garbage-reports=50:10,fail-block-writes=2,corrupt-reads=0x10-0x20"},
         "",
         cli::kExitOk,
         "): 11 commands acknowledged\n"},
        {"another device unplugged",
         {"--sim-faults=unplug-after=receiver:1"},
         "",
         cli::kExitOk,
         "): 11 commands acknowledged\n"},
    };
    for (const MisbehavingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string profile = PathIn(dir, "new.psf");
        ASSERT_EQ(Tarvexctl({"--data-dir", dir.path().string(), "profile", "new", "--slot", "0",
                             "-o", profile})
                      .code,
                  cli::kExitOk);
        std::vector<std::string> args = c.options;
        // The case's options follow --simulate and --virtual-clock and come before the apply
        // command.
        args.insert(args.end(), {"apply", "--data-dir", (dir.path() / "data").string(), profile});
        Result result;
        {
            // The variable is set only when a case names a list. An empty optional leaves
            // TARVEX_SIM_FAULTS as it was.
            std::optional<FaultsVariable> variable;
            if (!c.variable.empty()) {
                variable.emplace(c.variable);
            }
            // Wired and receiver are both simulated, so the writes go to wired, and a fault on the
            // receiver hits a device that is not written to.
            result = Tarvexctl(Simulated("wired,receiver", args));
        }
        EXPECT_EQ(result.code, c.code);
        if (c.code == cli::kExitOk) {
            EXPECT_EQ(result.err, "");
            // On success only the end of stdout is checked, since its start names the profile path
            // and the device.
            EXPECT_TRUE(result.out.ends_with(c.said)) << result.out;
            continue;
        }
        EXPECT_EQ(result.out, "");
        ExpectOneErrorLine(result);
        // On failure, stderr is exactly one line: the profile path followed by the case's text.
        EXPECT_EQ(result.err, "tarvexctl: " + profile + c.said);
    }
}

TEST(TarvexctlReset, AResetTheMouseDidNotAcknowledgeFails) {
    const MisbehavingCase cases[] = {
        {"no acknowledgement",
         {"--sim-faults=no-ack"},
         "",
         cli::kExitFailure,
         "tarvexctl: factory reset: the mouse did not acknowledge 1 of 1 command; the profiles "
         "were not changed\n"},
        {"late acknowledgement",
         {"--sim-faults=late-ack=5"},
         "",
         cli::kExitFailure,
         "tarvexctl: factory reset: the mouse did not acknowledge 1 of 1 command; the profiles "
         "were not changed\n"},
        {"unplugged by the reset",
         {},
         "unplug-after=1",
         cli::kExitFailure,
         "tarvexctl: factory reset: the mouse did not acknowledge 1 of 1 command (the wired "
         "device went away during the write); the profiles were not changed\n"},
        {"acknowledged on the fourth read",
         {"--sim-faults=late-ack=4"},
         "",
         cli::kExitOk,
         "profile 0 \"Profile 1\" reset to its defaults, name kept: "},
    };
    for (const MisbehavingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = dir.path() / "data";
        InstallLanguageFiles(data);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--data-dir", data.string(), "reset", "--yes"});
        Result result;
        {
            std::optional<FaultsVariable> variable;
            if (!c.variable.empty()) {
                variable.emplace(c.variable);
            }
            // Only wired is simulated here, so the fault list's "unplug-after=1", which names no
            // mode, takes away the wired device.
            result = Tarvexctl(Simulated("", args));
        }
        EXPECT_EQ(result.code, c.code);
        if (c.code == cli::kExitOk) {
            EXPECT_EQ(result.err, "");
            // The untouched folder's current profile is 0, named "Profile 1", and that name is
            // kept.
            EXPECT_TRUE(HasText(result.out, c.said));
        } else {
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, c.said);
        }
    }
}

TEST(TarvexctlDeviceUsage, AWrongFaultListInTheEnvironmentIsAUsageErrorOnlyWhenSimulating) {
    TempDir dir;
    // The variable stays set for the whole test, covering both runs below.
    FaultsVariable variable("late-ack=0");
    const Result simulated = Tarvexctl(Simulated("", {"status"}));
    // An unreadable fault list is a usage error when simulating, reported before anything reaches
    // the mouse.
    EXPECT_EQ(simulated.code, cli::kExitUsage);
    EXPECT_EQ(simulated.out, "");
    ExpectOneErrorLine(simulated);
    EXPECT_TRUE(HasText(simulated.err, "TARVEX_SIM_FAULTS: late-ack needs a whole number"));

    // A real mouse is never made to fail: without --simulate the variable is not read.
    const Result real = Tarvexctl({"--data-dir", dir.path().string(), "profile", "new", "--slot",
                                   "0", "-o", PathIn(dir, "new.psf")});
    // The same variable is ignored here, so the run succeeds.
    EXPECT_EQ(real.code, cli::kExitOk) << real.err;
}

// ---------------------------------------------------------------------------------------------
// pair

TEST(TarvexctlPair, PairsThroughTheReceiverOnly) {
    struct Case {
        const char* modes;
        bool paired;
    };
    // Pairing needs the receiver. With only wired, or wired and ble, the command fails, mentions
    // the receiver, and writes nothing.
    const Case cases[] = {
        {"receiver", true},
        {"wired,receiver", true},
        {"", false},
        {"wired,ble", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        TempDir dir;
        const fs::path trace = dir.path() / "trace.jsonl";
        Result result;
        {
            TraceVariable variable(trace);
            result = Tarvexctl(Simulated(c.modes, {"pair"}));
        }
        // Writes only. Pairing's one frame is not a 0x06 command, so no acknowledgement read is
        // expected after it.
        const std::vector<TraceEntry> frames = Sets(ReadTrace(trace));
        if (!c.paired) {
            EXPECT_EQ(result.code, cli::kExitFailure);
            EXPECT_EQ(result.out, "");
            ExpectOneErrorLine(result);
            EXPECT_TRUE(HasText(result.err, "receiver"));
            EXPECT_TRUE(frames.empty());
            continue;
        }
        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> expected = {
            "pairing request sent; waiting up to 25 s for the mouse",
            "paired: the mouse is online through the receiver (after 2 s)",
        };
        EXPECT_EQ(Lines(result.out), expected);
        // The pairing report alone, to the receiver, with no acknowledgement read.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].dev, "receiver");
        // An 8-byte report starting BC 03, not a padded 32-byte command frame.
        EXPECT_EQ(Hex(frames[0].data), "BC 03 00 00 00 00 00 00");
    }
}

// ---------------------------------------------------------------------------------------------
// listen

TEST(TarvexctlListen, CountStopsAfterThatManyReports) {
    // --count 3 stops after three reports, although the demonstration sends seven.
    const Result result = Tarvexctl(Simulated("", {"listen", "--count", "3"}));
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 3u) << result.out;
    // The state the mouse announces, then the demonstration's first two changes.
    EXPECT_TRUE(BeginsWith(lines[0], "wired: attached, DPI level 2, polling 0x01 (1000 Hz)"));
    // Each following report shows one more change: first the DPI level, then the polling code 0x08
    // for 125 Hz.
    EXPECT_TRUE(BeginsWith(lines[1], "wired: attached, DPI level 3, polling 0x01 (1000 Hz)"));
    EXPECT_TRUE(BeginsWith(lines[2], "wired: attached, DPI level 3, polling 0x08 (125 Hz)"));
    // The parts that the first two changes do not touch read the same in every line.
    for (const std::string& line : lines) {
        EXPECT_TRUE(HasText(line, ", battery 100% not charging, lighting effect 1, "));
        EXPECT_TRUE(HasText(line, ", sensor 0x3220, tenth button"));
    }
}

TEST(TarvexctlListen, ACountTheMouseNeverReachesEndsAfterItGoesQuiet) {
    // The demonstration sends seven reports in all.
    const struct {
        std::vector<std::string> options;
        const char* said;
    } cases[] = {
        {{"listen", "--count", "8"},
         "tarvexctl: the mouse sent no report for 10 s; got 7 of 8 reports\n"},
        {{"listen", "--count", "9", "--timeout", "3"},
         "tarvexctl: the mouse sent no report for 3 s; got 7 of 9 reports\n"},
    };
    // The quiet time is 10 s by default and 3 s with --timeout 3. Either way all seven reports are
    // printed before the failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const Result result = Tarvexctl(Simulated("", c.options));
        EXPECT_EQ(result.code, cli::kExitFailure);
        // The seven reports the demonstration did send still reach stdout before the failure.
        EXPECT_EQ(Lines(result.out).size(), 7u);
        EXPECT_EQ(result.err, c.said);
    }
}

TEST(TarvexctlJson, StatusAndFirmwareCheckAsOneObjectEach) {
    // With receiver and wired both present, status reports wired, as the plain status does.
    const Result status = Tarvexctl(Simulated("receiver,wired", {"status", "--json"}));
    EXPECT_EQ(status.code, cli::kExitOk);
    EXPECT_EQ(status.err, "");
    const nlohmann::json s = nlohmann::json::parse(status.out);
    EXPECT_EQ(s["connection"], "wired");
    EXPECT_EQ(s["online"], true);
    EXPECT_EQ(s["live"]["battery"], 100);
    EXPECT_EQ(s["live"]["charging"], "not charging");
    EXPECT_EQ(s["live"]["sensor"], "0x3220");
    EXPECT_EQ(s["live"]["dpiLevel"], 2);
    EXPECT_EQ(s["live"]["pollingRateHz"], 1000);

    const Result check = Tarvexctl(Simulated("", {"firmware", "check", "--json"}));
    EXPECT_EQ(check.code, cli::kExitOk);
    EXPECT_EQ(check.err, "");
    const nlohmann::json f = nlohmann::json::parse(check.out);
    EXPECT_EQ(f["updateMode"], true);
    EXPECT_EQ(f["demonstrationPackage"], true);
    EXPECT_EQ(f["version"], "0x0210");
    ASSERT_TRUE(f["imageChecksum"].is_string());
    ASSERT_TRUE(f["mouseChecksum"].is_string());
    // updateNeeded must match whether the two checksum strings differ, whatever their values.
    EXPECT_EQ(f["updateNeeded"], f["imageChecksum"] != f["mouseChecksum"]);
    // The plain output says the same.
    const Result plain = Tarvexctl(Simulated("", {"firmware", "check"}));
    // The plain output carries the same checksum strings that the JSON gives.
    EXPECT_TRUE(HasText(plain.out, "image checksum: " + f["imageChecksum"].get<std::string>()));
    EXPECT_TRUE(HasText(plain.out, "mouse checksum: " + f["mouseChecksum"].get<std::string>()));
}

TEST(TarvexctlListen, DemonstrationShowsEachChangeOnEveryModeAndEnds) {
    struct Case {
        const char* modes;
        std::vector<std::string> prefixes;  // how the lines of each listened mode start
    };
    const Case cases[] = {
        {"", {"wired: attached, "}},
        {"wired,receiver", {"wired: attached, ", "receiver: online, "}},
    };
    // What the demonstration changes, in order, each seen first in a later line than the last.
    const char* const changes[] = {
        "DPI level 2, polling 0x01 (1000 Hz)",
        "DPI level 3",
        "(125 Hz)",
        "lighting effect 2",
        "battery 90%",
        "launch key 6",
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        const Result result = Tarvexctl(Simulated(c.modes, {"listen"}));
        EXPECT_EQ(result.code, cli::kExitOk);
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> lines = Lines(result.out);
        // Every line belongs to one of the listened modes: wired lines say "attached", and
        // receiver lines say "online".
        for (const std::string& line : lines) {
            EXPECT_TRUE(std::any_of(c.prefixes.begin(), c.prefixes.end(),
                                    [&](const std::string& p) { return BeginsWith(line, p); }))
                << line;
        }
        for (const std::string& prefix : c.prefixes) {
            SCOPED_TRACE(prefix);
            // The lines of one mode, in the order they were printed.
            std::vector<std::string> own;
            for (const std::string& line : lines) {
                if (BeginsWith(line, prefix)) {
                    own.push_back(line);
                }
            }
            ASSERT_FALSE(own.empty()) << result.out;
            // The first line of each mode carries the starting state.
            EXPECT_TRUE(HasText(own.front(), changes[0]));
            // at carries over from one change to the next, so each change must be found at or
            // after the line where the previous one was found. A change that appears only earlier
            // leaves at at the end, and the check fails.
            size_t at = 0;
            for (const char* change : changes) {
                while (at < own.size() && !HasText(own[at], change)) {
                    ++at;
                }
                EXPECT_LT(at, own.size()) << "\"" << change << "\" missing or out of order in:\n"
                                          << result.out;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// firmware

std::string Hex8(std::uint32_t value) {
    // Eight lower-case hex digits with leading zeros; for example, 0x2B070 gives "0002b070". The
    // buffer leaves room for the terminator.
    char text[12];
    std::snprintf(text, sizeof text, "%.8x", value);
    return text;
}

// The checksum from the header of the image that tarvexctl carries to write.
std::uint32_t BuiltInChecksum() {
    return FirmwareHeader::Parse(BuiltInFirmware().image366).checksum;
}

// The checksum from the header of the image the virtual mouse starts with.
std::uint32_t FactoryChecksum() {
    return FirmwareHeader::Parse(sim::FactoryHighImage()).checksum;
}

// Little-endian 32 bits at `at`.
std::uint32_t Le32(const Bytes& bytes, size_t at) {
    // Reads up to four bytes, least significant first, and bytes past the end count as zero; for
    // example, 78 56 34 12 gives 0x12345678.
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

// tarvexctl run as from a folder of its own, `programFolder` ("" when unknown).
Result TarvexctlIn(const std::string& programFolder, const std::vector<std::string>& args) {
    // The same as Tarvexctl in CliTestSupport.h, except that the run's options also carry the
    // given program folder.
    std::ostringstream out;
    std::ostringstream err;
    Result result;
    result.code = cli::RunTarvexctl(args, {out, err, false, programFolder});
    result.out = out.str();
    result.err = err.str();
    return result;
}

TEST(TarvexctlFirmware, CheckComparesTheChecksumsWithTheHeaderReadAlone) {
    TempDir dir;
    const fs::path trace = dir.path() / "trace.jsonl";
    Result result;
    {
        TraceVariable variable(trace);
        result = Tarvexctl(Simulated("", {"firmware", "check"}));
    }
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> expected = {
        "image checksum: " + Hex8(BuiltInChecksum()) + " (demonstration package)",
        "mouse checksum: " + Hex8(FactoryChecksum()),
        "update needed: yes",
    };
    EXPECT_EQ(Lines(result.out), expected);

    // One read of the running image's header (16 bytes at 0x2B070) and its reply.
    const std::vector<TraceEntry> entries = ReadTrace(trace);
    // Exactly two transfers: the header read request and its reply.
    ASSERT_EQ(entries.size(), 2u);
    // The existing comment's 16 and 0x2B070 appear here as 10 and 00 02 B0 70, the address with
    // its most significant byte first.
    EXPECT_EQ(Hex(Bytes(entries[0].data.begin(), entries[0].data.begin() + 8)),
              "BF 00 10 00 00 02 B0 70");
    EXPECT_EQ(entries[1].op, "get_feature");
    // The reply comes 5 ms after the request, which is sent at time 0.
    EXPECT_EQ(entries[1].t, 5);
    // The reply carries the mouse's checksum as four little-endian bytes at offset 8.
    EXPECT_EQ(Le32(entries[1].data, 8), FactoryChecksum());
}

TEST(TarvexctlFirmware, UpdateWritesTheBuiltInFirmwareInVirtualTime) {
    TempDir dir;
    InstallLanguageFiles(dir);
    const fs::path trace = dir.path() / "trace.jsonl";
    Result result;
    {
        TraceVariable variable(trace);
        // The data folder, with its language files, is given so that the statuses print in its
        // language.
        result = Tarvexctl({"--data-dir", dir.path().string(), "--simulate", "--virtual-clock",
                            "firmware", "update", "--yes"});
    }
    EXPECT_EQ(result.code, cli::kExitOk);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_GE(lines.size(), 3u);
    // The image's checksum comes first, then the mouse's, both in Hex8's eight lower-case digits.
    EXPECT_EQ(lines[0], "CS1:" + Hex8(BuiltInChecksum()));
    EXPECT_EQ(lines[1], "Device CS:" + Hex8(FactoryChecksum()));
    // After the write, the mouse reports the new image's checksum, three lines before the end.
    EXPECT_EQ(lines[lines.size() - 3], "Device CS:" + Hex8(BuiltInChecksum()));
    EXPECT_EQ(lines[lines.size() - 2], "The firmware is up to date.");
    EXPECT_EQ(lines.back(), "firmware updated");
    // The statuses in the data folder's language, in order.
    size_t at = 0;
    // at is not reset between statuses, so each status must appear at or after the line of the
    // previous one.
    for (const char* status :
         {"Erasing and writing(1/1419)", "Erasing and writing(1419/1419)", "Verifying(1376/1376)",
          "Clearing the application...", "Writing the application...", "progress 80.0%",
          "Reading the application back...", "progress 100.0%", "Restarting the mouse  ....3",
          "restarting the mouse", "Starting  ....1", "Waiting for the mouse  ....1"}) {
        while (at < lines.size() && lines[at] != status) {
            ++at;
        }
        EXPECT_LT(at, lines.size()) << "\"" << status << "\" missing or out of order";
    }

    // 151,600 ms of virtual time pass (as the engine's own tests add them up); the last
    // transfer is the reply to the final header read, 5 ms before the end.
    const std::vector<TraceEntry> entries = ReadTrace(trace);
    ASSERT_GE(entries.size(), 2u);
    // The trace starts at virtual time 0.
    EXPECT_EQ(entries.front().t, 0);
    const TraceEntry& request = entries[entries.size() - 2];
    const TraceEntry& reply = entries.back();
    // The final header read and its reply, 5 ms apart, close the trace.
    EXPECT_EQ(request.t, 151590);
    EXPECT_EQ(reply.t, 151595);
    EXPECT_EQ(Hex(Bytes(request.data.begin(), request.data.begin() + 8)),
              "BF 00 10 00 00 02 B0 70");
    EXPECT_EQ(reply.op, "get_feature");
    EXPECT_EQ(Le32(reply.data, 8), BuiltInChecksum());
    // Every firmware transfer goes over the cable, is 136 bytes long and starts with 0xBF.
    for (const TraceEntry& e : entries) {
        EXPECT_EQ(e.dev, "wired");
        ASSERT_EQ(e.data.size(), 136u);
        EXPECT_EQ(e.data[0], 0xBF);
    }
}

TEST(TarvexctlFirmware, WithoutTheCableNothingIsSent) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"firmware", "check"},
          std::vector<std::string>{"firmware", "update", "--yes"}}) {
        SCOPED_TRACE(command[1]);
        TempDir dir;
        InstallLanguageFiles(dir);
        const fs::path trace = dir.path() / "trace.jsonl";
        // Receiver and ble only, with no wired device.
        std::vector<std::string> args = {"--data-dir", dir.path().string(),
                                         "--simulate=receiver,ble", "--virtual-clock"};
        args.insert(args.end(), command.begin(), command.end());
        Result result;
        {
            TraceVariable variable(trace);
            result = Tarvexctl(args);
        }
        EXPECT_EQ(result.code, cli::kExitFailure);
        EXPECT_EQ(result.out, "");
        ExpectOneErrorLine(result);
        EXPECT_EQ(result.err,
                  "tarvexctl: Firmware updates need the mouse connected by its cable.\n");
        // No trace lines at all, not even a read.
        EXPECT_TRUE(ReadTrace(trace).empty());
    }
}

TEST(TarvexctlFirmware, AnUpdateThatFailsSaysWhatFailedAndAPulledMouseIsSaidToHaveGone) {
    struct Case {
        const char* faults;
        std::string lastStatus;  // the last line of stdout
        std::string error;       // the whole of stderr
    };
    const Case cases[] = {
        {"fail-block-writes=4", "Writing the firmware failed.",
         "tarvexctl: the update did not complete: Writing the firmware failed. (4 transfers "
         "failed)\n"},
        {"corrupt-reads=0x52000-0x53000", "The written application does not match and was cleared.",
         "tarvexctl: the update did not complete: The written application does not match and was "
         "cleared.\n"},
        // Pulled during the low region's writes: not a write that failed, nor a flash that was
        // cleared or still differs.
        {"unplug-after-update=200", "The mouse went away before the update finished.",
         "tarvexctl: the update did not complete: the mouse went away (4 transfers failed)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        TempDir dir;
        InstallLanguageFiles(dir);
        // Each fault is given on the command line. The last status on stdout and the single error
        // line on stderr must name the same failure.
        const Result result =
            Tarvexctl({"--data-dir", dir.path().string(), "--simulate", "--virtual-clock",
                       std::string("--sim-faults=") + c.faults, "firmware", "update", "--yes"});
        EXPECT_EQ(result.code, cli::kExitFailure);
        ASSERT_FALSE(Lines(result.out).empty());
        EXPECT_EQ(Lines(result.out).back(), c.lastStatus);
        EXPECT_EQ(result.err, c.error);
    }
}

TEST(TarvexctlFirmware, TextsComeFromBesideTheProgramWhenTheDataFolderHasNone) {
    // The language files are built into <program folder>/lang.
    const std::string programFolder = fs::path(TARVEX_LANGUAGE_DIR).parent_path().string();
    struct Case {
        const char* name;
        std::string programFolder;
        std::string modes;
        std::vector<std::string> command;
        int code;
        std::string expected;  // in stdout, or the whole of stderr on failure
    };
    const Case cases[] = {
        {"update",
         programFolder,
         "",
         {"update", "--yes"},
         cli::kExitOk,
         "\nErasing and writing(1/1419)\n"},
        {"no cable",
         programFolder,
         "receiver",
         {"check"},
         cli::kExitFailure,
         "tarvexctl: Firmware updates need the mouse connected by its cable.\n"},
        // Without either, the tool still says why in words of its own.
        {"no cable, no texts anywhere",
         "",
         "receiver",
         {"check"},
         cli::kExitFailure,
         "tarvexctl: firmware updates need the mouse connected by its cable\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh, empty data folder without language files, so texts can come only from the
        // program folder.
        TempDir dir;
        std::vector<std::string> args = {"--data-dir", dir.path().string(),
                                         c.modes.empty() ? "--simulate" : "--simulate=" + c.modes,
                                         "--virtual-clock", "firmware"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        // An empty program folder in the last case leaves tarvexctl with no texts anywhere.
        const Result result = TarvexctlIn(c.programFolder, args);
        EXPECT_EQ(result.code, c.code);
        if (c.code == cli::kExitOk) {
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(HasText(result.out, c.expected));
        } else {
            // Compared whole: without any texts, the message is in lower case with no full stop,
            // in the tool's own words.
            EXPECT_EQ(result.err, c.expected);
        }
        // The texts were only read: the data folder is still empty.
        EXPECT_TRUE(Snapshot(dir.path()).empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Usage

TEST(TarvexctlDeviceUsage, WrongCommandLinesExitTwoAndTouchNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* mentioned;
    };
    // The cases cover --virtual-clock or --sim-faults without --simulate, unknown modes and
    // faults, a --count that is not a whole number of 1 or more, and commands missing their file
    // or their --yes.
    const Case cases[] = {
        {{"--virtual-clock", "devices"}, "--simulate"},
        {{"--simulate=bogus", "--virtual-clock", "devices"}, "\"bogus\""},
        {{"--simulate=wired,usb", "--virtual-clock", "status"}, "\"wired,usb\""},
        {Simulated("", {"listen", "--count", "0"}),
         "--count: expected a whole number of 1 or more"},
        {Simulated("", {"listen", "--count", "-3"}), "\"-3\""},
        {Simulated("", {"listen", "--count", "2.5"}), "\"2.5\""},
        {Simulated("", {"apply"}), "FILE"},
        {Simulated("", {"reset"}), "--yes"},
        {Simulated("", {"firmware", "update"}), "--yes"},
        {Simulated("", {"--sim-faults=bogus", "devices"}), "unknown fault \"bogus\""},
        {Simulated("", {"--sim-faults=unplug-after=usb:2", "status"}), "\"usb\""},
        {{"--sim-faults=no-ack", "devices"}, "--simulate"},
    };
    for (const Case& c : cases) {
        // The arguments joined with spaces name the case in failure messages.
        std::string joined;
        for (const std::string& a : c.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        TempDir dir;
        // Each case gets a fresh, empty data folder, so the snapshot below can show that nothing
        // was written.
        std::vector<std::string> args = {"--data-dir", dir.path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());

        Result result;
        {
            // The trace variable is set, so opening the mouse would leave a trace file behind.
            TraceVariable variable(dir.path() / "trace.jsonl");
            result = Tarvexctl(args);
        }
        EXPECT_EQ(result.code, cli::kExitUsage);
        EXPECT_EQ(result.out, "");
        ExpectOneErrorLine(result);
        EXPECT_TRUE(HasText(result.err, c.mentioned));
        // Not even a trace: no mouse was opened.
        EXPECT_TRUE(Snapshot(dir.path()).empty());
    }
}

}  // namespace
}  // namespace tarvex
