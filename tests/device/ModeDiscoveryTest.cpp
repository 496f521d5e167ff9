// Sorting enumerated HID interfaces into the three connection modes.
#include "device/ModeDiscovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvex {
namespace {

// Builds an interface that discovery sorts as a mode's input interface: the mouse's vendor id, the
// given product, and the trailing values 0x0001, 0x0002 and 32. Its version is fixed, so a mode's
// expected version comes from its feature interface.
HidInterfaceInfo Input(std::uint16_t product, std::string path) {
    return {std::move(path), kMouseVendorId, product, 0x0100, 0x0001, 0x0002, 32};
}

// Feature interfaces carry the version under test. The cases show that a mode's version and its
// connected flag both come from the feature interface it last matched, and the default gives
// 0x0100.
HidInterfaceInfo Feature(std::uint16_t product, std::string path, std::uint16_t version = 0x0100) {
    return {std::move(path), kMouseVendorId, product, version, 0x000A, 0x0001, 0};
}

// Has the mouse's vendor and product but 0x0006 and 9 in place of the input values, so only those
// trailing values keep it out of both roles.
HidInterfaceInfo Keyboard(std::uint16_t product, std::string path) {
    return {std::move(path), kMouseVendorId, product, 0x0100, 0x0001, 0x0006, 9};
}

// Takes a copy and clears accessible, so a case can show that an otherwise matching interface is
// skipped.
HidInterfaceInfo Unreachable(HidInterfaceInfo info) {
    info.accessible = false;
    return info;
}

// Something that is not one of the mouse's interfaces.
HidInterfaceInfo Stranger(int n) {
    // A foreign vendor and product. n only keeps the paths apart, which lets Strangers pad a list
    // and push a real match past the number of entries examined.
    return {"other/" + std::to_string(n), 0x046D, 0xC077, 0x0100, 0x000A, 0x0001, 0};
}

struct Expected {
    bool connected;
    std::string inputPath;
    std::string featurePath;
    std::uint16_t version;
};

struct DiscoveryCase {
    const char* name;
    std::vector<HidInterfaceInfo> interfaces;
    Expected wired;
    Expected receiver;
    Expected ble;
};

std::vector<HidInterfaceInfo> Strangers(int count) {
    std::vector<HidInterfaceInfo> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Stranger(i));
    }
    return out;
}

std::vector<HidInterfaceInfo> With(std::vector<HidInterfaceInfo> list, HidInterfaceInfo last) {
    list.push_back(std::move(last));
    return list;
}

TEST(ModeDiscovery, SortsInterfacesByProductAndRole) {
    // A mode with nothing found: not connected, both paths empty, version 0.
    const Expected none{false, "", "", 0};
    // Product 0x026E is the wired mode, 0x026F the receiver and 0x026D BLE. A mode is connected
    // only once an accessible feature interface is found; an input path alone is kept but leaves
    // connected false. Only the first 150 entries are examined, so a match at index 149 is seen
    // and one at index 150 is not.
    const DiscoveryCase cases[] = {
        {"all three devices",
         {Input(0x026E, "w/in"), Feature(0x026E, "w/f", 0x0110), Keyboard(0x026E, "w/kb"),
          Feature(0x026F, "r/f"), Input(0x026F, "r/in"), Input(0x026D, "b/in"),
          Feature(0x026D, "b/f", 0x0120)},
         {true, "w/in", "w/f", 0x0110},
         {true, "r/in", "r/f", 0x0100},
         {true, "b/in", "b/f", 0x0120}},
        {"an input interface alone does not connect its mode",
         {Input(0x026E, "w/in")},
         {false, "w/in", "", 0},
         none,
         none},
        {"the keyboard collection is neither input nor feature",
         {Keyboard(0x026F, "r/kb")},
         none,
         none,
         none},
        {"other vendors and other products are ignored",
         {Stranger(0),
          {"x/f", kMouseVendorId, 0x0270, 1, 0x000A, 1, 0},
          {"y/f", 0x04F2, 0x026E, 1, 0x000A, 1, 0}},
         none,
         none,
         none},
        {"the last of two matches wins",
         {Feature(0x026E, "w/f1", 0x0101), Input(0x026E, "w/in1"), Feature(0x026E, "w/f2", 0x0102),
          Input(0x026E, "w/in2")},
         {true, "w/in2", "w/f2", 0x0102},
         none,
         none},
        {"the 150th interface is examined",
         With(Strangers(149), Feature(0x026F, "r/f")),
         none,
         {true, "", "r/f", 0x0100},
         none},
        {"the 151st is not", With(Strangers(150), Feature(0x026F, "r/f")), none, none, none},
        {"an interface this user may not open is passed over",
         {Input(0x026E, "w/in"), Unreachable(Feature(0x026E, "w/f"))},
         {false, "w/in", "", 0},
         none,
         none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto modes = DiscoverModes(c.interfaces);
        // Each mode is paired with its expectation, and the result array is read at the mode's
        // enum value cast to size_t.
        for (const auto& [mode, expected] : {std::pair{ConnectionMode::Wired, c.wired},
                                             std::pair{ConnectionMode::Receiver, c.receiver},
                                             std::pair{ConnectionMode::Ble, c.ble}}) {
            // A failure names both the case and the mode.
            SCOPED_TRACE(std::string(ModeName(mode)));
            const ModeInterfaces& found = modes[static_cast<size_t>(mode)];
            EXPECT_EQ(found.connected, expected.connected);
            EXPECT_EQ(found.inputPath, expected.inputPath);
            EXPECT_EQ(found.featurePath, expected.featurePath);
            EXPECT_EQ(found.versionNumber, expected.version);
        }
    }
}

}  // namespace
}  // namespace tarvex
