// What each command carries, built from a profile image.
#include "device/DevicePayloads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/SensorDpiTable.h"
#include "model/ProfileDefaults.h"
#include "support/NumberedLanguage.h"

namespace tarvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies any container with begin and end into a byte vector. Fixed-size payload arrays can then
// be compared with EXPECT_EQ against hand-built vectors, and a failure prints them byte by byte.
template <typename Array>
Bytes ToBytes(const Array& a) {
    return Bytes(a.begin(), a.end());
}

// Returns a profile reset to its defaults for the given sensor, so each test changes only the
// fields it checks against a known starting point.
ProfileImage DefaultProfile(std::uint16_t sensor = 0x3220) {
    ProfileImage image;
    ResetProfileToDefaults(image, 0, test::NumberedLanguage(), sensor);
    return image;
}

SensorDpiTable TableOf(std::uint16_t sensor) {
    SensorDpiTable table;
    // EXPECT_TRUE rather than ASSERT_TRUE, because an ASSERT cannot leave a function that returns
    // a value. A failed build still marks the calling test as failed, and the table is returned as
    // it stands.
    EXPECT_TRUE(BuildSensorDpiTable(sensor, table));
    return table;
}

TEST(Payloads, ButtonsGoInDeviceOrderWithKeys3And4Swapped) {
    ProfileImage image = DefaultProfile();
    // Each key gets three bytes derived from its index; for example, key 2 holds 72 02 A2. A key
    // that is misplaced, dropped or doubled therefore shows in the comparison.
    for (std::uint8_t k = 0; k < 10; ++k) {
        image.keys[k].value = {
            {static_cast<std::uint8_t>(0x70 + k), k, static_cast<std::uint8_t>(0xA0 + k)}};
    }
    Bytes expected;
    // The expected payload is ten three-byte records, 30 bytes in all. It follows the device
    // order, where keys 3 and 4 trade places and every other key keeps its position.
    for (const int k : {0, 1, 2, 4, 3, 5, 6, 7, 8, 9}) {
        expected.insert(expected.end(),
                        {static_cast<std::uint8_t>(0x70 + k), static_cast<std::uint8_t>(k),
                         static_cast<std::uint8_t>(0xA0 + k)});
    }
    EXPECT_EQ(ToBytes(BuildButtonsPayload(image)), expected);
}

struct DpiCase {
    const char* name;
    std::uint16_t sensor;
    // X and Y hold table indexes per level, not DPI values. The payload turns each index into the
    // sensor's code through the table passed to it.
    std::array<std::uint16_t, 8> x;
    std::array<std::uint16_t, 8> y;
    Bytes xCodes;  // 16 bytes: levels 1 to 7, low byte first, then level 8
    Bytes yCodes;
};

TEST(Payloads, DpiLevelsAreSensorCodesLowByteFirstAndLevel8IsZero) {
    // From the third row: X index 0x121 goes as 21 01 and 519 as 07 02. X level 8 also holds 519
    // yet goes as 00 00, as level 8 does in every row. For 0x3335, index 1 goes as 2, 7 as 9 and
    // 159 as 189, while 160, 600 and 0xFFFF all go as 0.
    const DpiCase cases[] = {
        {"0x3220 codes are the indexes",
         0x3220,
         {3, 7, 15, 23, 31, 63, 79, 79},
         {0, 1, 2, 3, 4, 5, 6, 7},
         {3, 0, 7, 0, 15, 0, 23, 0, 31, 0, 63, 0, 79, 0, 0, 0},
         {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0, 0}},
        {"0x3327 sends index + 1",
         0x3327,
         {0, 1, 2, 3, 4, 5, 73, 73},
         {0, 0, 0, 0, 0, 0, 0, 0},
         {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 74, 0, 0, 0},
         {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0}},
        {"codes above 255 take two bytes",
         0x3395,
         {0x121, 0x1FF, 519, 0, 0, 0, 0, 519},
         {0x100, 0, 0, 0, 0, 0, 0, 0},
         {0x21, 0x01, 0xFF, 0x01, 0x07, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0x3335 follows its code list; an index past the table goes as 0",
         0x3335,
         {0, 1, 7, 159, 160, 600, 0xFFFF, 0},
         {0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 2, 0, 9, 0, 189, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileImage image = DefaultProfile(c.sensor);
        image.CurrentDPILevelValue = 5;
        image.DPIOffOnFlagValue = 0x3B;
        image.XYSettingValueX = c.x;
        image.XYSettingValueY = c.y;
        // Payload layout: the current level, the mask, 16 bytes of X codes, then 16 bytes of Y
        // codes, 34 bytes in all.
        Bytes expected = {5, 0x3B};
        expected.insert(expected.end(), c.xCodes.begin(), c.xCodes.end());
        expected.insert(expected.end(), c.yCodes.begin(), c.yCodes.end());
        EXPECT_EQ(ToBytes(BuildDpiLevelsPayload(image, TableOf(c.sensor))), expected);
    }
}

TEST(Payloads, ACurrentLevelOutsideTheEightGoesAsAnEnabledLevel) {
    // Each row gives the stored level and mask, and the first payload byte expected from them.
    const struct {
        std::uint8_t level;
        std::uint8_t mask;
        std::uint8_t sent;
    } cases[] = {
        {7, 0x7F, 7},     // in range: as it is
        {36, 0x7F, 2},    // the reset's level when it is enabled
        {0xFF, 0x78, 3},  // else the lowest enabled one
        {8, 0x00, 2},     // nothing enabled: the reset's level
    };
    // Tracing the third row: mask 0x78 has bit 2 clear, so the reset's level 2 is not enabled. The
    // lowest set bit is bit 3, so level 3 is sent.
    for (const auto& c : cases) {
        ProfileImage image = DefaultProfile();
        image.CurrentDPILevelValue = c.level;
        image.DPIOffOnFlagValue = c.mask;
        const DpiLevelsPayload payload = BuildDpiLevelsPayload(image, TableOf(0x3220));
        EXPECT_EQ(payload[0], c.sent) << int{c.level};
        // The mask itself is never adjusted; it goes out as stored whatever happens to the level.
        EXPECT_EQ(payload[1], c.mask);
    }
}

TEST(Payloads, DpiColoursAreRedGreenBluePerLevel) {
    ProfileImage image = DefaultProfile();
    Bytes expected;
    // Every level and channel gets a different byte; for example, level 2 is 21 82 EE. A swapped
    // channel or level shows up, and the expected payload is 24 bytes: R, G, B for each of the
    // eight levels.
    for (std::uint8_t level = 0; level < 8; ++level) {
        const auto r = static_cast<std::uint8_t>(0x10 * level + 1);
        const auto g = static_cast<std::uint8_t>(0x80 + level);
        const auto b = static_cast<std::uint8_t>(0xF0 - level);
        image.DPILevelIndication[level] = MakeColour(r, g, b);
        expected.insert(expected.end(), {r, g, b});
    }
    EXPECT_EQ(ToBytes(BuildDpiColoursPayload(image)), expected);
}

TEST(Payloads, PollingRateIndexesMapToCodes) {
    // Indexes 0 to 6 map to separate codes. Index 7 and anything above it, up to 255, go as the
    // same code as index 6.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0, 0x08}, {1, 0x04}, {2, 0x02}, {3, 0x01},   {4, 0x11},
        {5, 0x12}, {6, 0x14}, {7, 0x14}, {200, 0x14}, {255, 0x14},
    };
    for (const auto& [index, code] : cases) {
        ProfileImage image = DefaultProfile();
        // Only the first element varies across rows; the other two stay zero.
        image.PollingRateValue = {index, 0, 0};
        EXPECT_EQ(BuildPollingRatePayload(image), code) << int{index};
    }
}

struct TextByteCase {
    std::u16string text;
    std::uint8_t expected;
};

TEST(Payloads, LiftHeightIsOneOnlyForAValueOfOne) {
    // The text is read as a decimal number, so a leading space or zero still gives 1. Zero, empty,
    // non-numeric and too-large text all give 2.
    const TextByteCase cases[] = {
        {u"1", 1}, {u" 1", 1}, {u"01", 1}, {u"2", 2}, {u"0", 2}, {u"", 2}, {u"257", 2}, {u"x", 2},
    };
    for (const auto& c : cases) {
        ProfileImage image = DefaultProfile();
        image.SetPairValue(kPairLiftDetectionHeight, c.text);
        // The message narrows each UTF-16 unit to a char. That is enough for these ASCII inputs
        // and lets a failure name the text.
        EXPECT_EQ(BuildLiftHeightPayload(image), c.expected)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(Payloads, DebounceIsItsDecimalValueHeldToTheSlidersStops) {
    // The slider has 31 stops, 0 to 30. A value beyond them goes as the nearest stop, never as
    // its low byte (300 once went as 44).
    const TextByteCase cases[] = {
        {u"2", 2},    {u"0", 0},    {u"30", 30}, {u"31", 30}, {u"255", 30},
        {u"256", 30}, {u"300", 30}, {u"-1", 0},  {u"x", 0},
    };
    for (const auto& c : cases) {
        ProfileImage image = DefaultProfile();
        image.SetPairValue(kPairKeyDebounce, c.text);
        EXPECT_EQ(BuildDebouncePayload(image), c.expected)
            << std::string(c.text.begin(), c.text.end());
    }
}

struct LightingCase {
    const char* name;
    std::uint8_t slot;        // the profile's effect slot
    std::uint8_t sent;        // the slot that goes out, whose brightness and speed are read
    std::uint8_t brightness;  // of the slot the payload should read
    std::uint8_t speed;
    // In every row the high nibble is brightness plus one and the low nibble is speed plus one.
    // For example, brightness 3 and speed 1 give 0x42, and brightness 0 and speed 2 give 0x13.
    std::uint8_t byte2;
};

TEST(Payloads, LightingPacksBrightnessAndSpeedOfTheSlotAndDirectionOfSlot1) {
    // Speed 14 is held to 2 and brightness 15 to 3. Slots 12 and 232 fall back to slot 1, and slot
    // 1's own brightness and speed are then read.
    const LightingCase cases[] = {
        {"defaults of slot 1", 1, 1, 3, 1, 0x42},
        {"slot 4, lowest brightness, highest speed", 4, 4, 0, 2, 0x13},
        {"slot 0", 0, 0, 2, 0, 0x31},
        {"slot 9", 9, 9, 1, 1, 0x22},
        {"a speed past the three stops goes as the fastest", 4, 4, 0, 14, 0x13},
        {"a brightness past the four steps goes as the brightest", 7, 7, 15, 2, 0x43},
        {"a slot past the ten goes as the default effect", 12, 1, 2, 0, 0x31},
        {"slot 232, as a report once stored it", 232, 1, 3, 1, 0x42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileImage image = DefaultProfile();
        // Every slot differs, so reading the wrong one shows.
        for (std::uint8_t s = 0; s < 10; ++s) {
            // Starting values: brightness s % 7 and speed 9 - s, with only slot 1's direction set.
            image.Lighting1Brightness[s] = static_cast<std::uint8_t>(s % 7);
            image.Lighting1Speed[s] = static_cast<std::uint8_t>(9 - s);
            image.Lighting1Direction[s] = static_cast<std::uint8_t>(s == 1 ? 1 : 0);
        }
        // Only the slot the payload should read is overwritten. A payload that read any other slot
        // would pick up the generated values above instead.
        image.Lighting1Brightness[c.sent] = c.brightness;
        image.Lighting1Speed[c.sent] = c.speed;
        image.Lighting1ModeValue = {c.slot, 4, 4};
        // The payload is four bytes: zero, the slot that goes out, the packed brightness and
        // speed, and slot 1's direction.
        EXPECT_EQ(ToBytes(BuildLightingPayload(image)), (Bytes{0, c.sent, c.byte2, 1}));

        // The direction moves from slot 1 to the sent slot. Byte 3 stays 1 only when the sent slot
        // is slot 1, which shows that no other slot's direction is read.
        image.Lighting1Direction[1] = 0;
        image.Lighting1Direction[c.sent] = 1;
        EXPECT_EQ(BuildLightingPayload(image)[3], c.sent == 1 ? 1 : 0)
            << "only slot 1's direction travels";
        // Any nonzero direction on slot 1 goes out as 1.
        image.Lighting1Direction[1] = 0x80;
        EXPECT_EQ(BuildLightingPayload(image)[3], 1) << "a direction past 1 goes as up";
    }
}

struct OptionsCase {
    std::u16string first;
    std::u16string second;
    std::u16string third;
    Bytes power;
    Bytes sensor;
};

TEST(Payloads, PowerAndSensorOptionsAreDecimalValuesHeldToTheirChoices) {
    // Sleep time 1 to 8; the other options are on or off.
    const OptionsCase cases[] = {
        {u"1", u"0", u"1", {1, 0}, {1, 0, 1}},
        {u"8", u"1", u"0", {8, 1}, {1, 1, 0}},
        {u"10", u"2", u"-1", {8, 1}, {1, 1, 0}},
        {u"", u"x", u"258", {1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        ProfileImage image = DefaultProfile();
        image.SetPairValue(kPairPowerDownTime, c.first);
        image.SetPairValue(kPairMoveLightingOnOffMode, c.second);
        // Angle snap reuses the first text and motion sync the second. In row three, "10" holds
        // sleep at 8 and gives angle snap 1, "2" gives 1 to both on/off options, and "-1" gives
        // ripple control 0. In row four, an empty text gives sleep 1 and angle snap 0, and "258"
        // gives ripple control 1.
        image.SetPairValue(kPairAngleSnap, c.first);
        image.SetPairValue(kPairMotionSync, c.second);
        image.SetPairValue(kPairRippleControl, c.third);
        // The power payload is sleep time then movement lighting. The sensor payload is angle
        // snap, motion sync, then ripple control.
        EXPECT_EQ(ToBytes(BuildPowerPayload(image)), c.power);
        EXPECT_EQ(ToBytes(BuildSensorOptionsPayload(image)), c.sensor);
    }
}

}  // namespace
}  // namespace tarvex
