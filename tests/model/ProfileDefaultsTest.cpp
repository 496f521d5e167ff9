/*
 * Checks that ResetProfileToDefaults turns any ProfileImage into the defaults for a slot and
 * sensor, and that ApplySensorDpiDefaults writes only the DPI block from each sensor's level
 * indexes. Most tests start from DirtyImage, so a field the reset leaves alone keeps a visible
 * non-default value and fails the comparison. Names come from a NumberedLanguage table, so
 * expected names are written as text numbers through TextNo. The DPI tests tie kSensorDefaults to
 * KnownSensorIds and BuildSensorDpiTable, so a sensor without default indexes, or with an index
 * past its table, fails here.
 */
#include "model/ProfileDefaults.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "device/SensorDpiTable.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/NumberedLanguage.h"

namespace tarvex {
namespace {

using test::NumberedLanguage;

using Levels = std::array<std::uint16_t, ProfileImage::kDpiLevels>;

// Builds the numbered test language afresh on each call and returns its text for index, so
// expectations match what ResetProfileToDefaults reads from a table built the same way.
std::u16string TextNo(int index) {
    return NumberedLanguage(u" 文").Text(index);
}

// An image with every field away from its default, so a field the reset forgets shows up.
ProfileImage DirtyImage() {
    ProfileImage image;
    for (SettingPair& pair : image.pairs) {
        pair = {u"dirty=name", u"dirty value"};
    }
    for (KeyAssignment& key : image.keys) {
        key.name = u"dirty";
        key.URL = u"https://example.invalid/?a=b";
        key.value = FunctionCode{{0xAB, 0xCD, 0xEF}};
        key.MacroKeyIndex = 77;
        key.macro.name = u"dirty macro";
        key.macro.MacroKeyIndex = 12;
        key.macro.MacroActionNum = 3;
        // Only actions 0 and 249 are dirtied, which is enough for the empty-macro comparison after
        // the reset to fail if the action array keeps anything.
        key.macro.actions[0].bytes = {1, 2, 3, 4};
        key.macro.actions[249].bytes = {5, 6, 7, 8};
        // The loop fields get 9, so the reset must restore the loop type 2 and loop count 1 that a
        // new macro carries, not just leave or zero them.
        key.macro.MacroKeyLoopType = 9;
        key.macro.MacroKeyLoopNum = 9;
        key.macro.MacroCommandActionNum = 9;
    }
    image.PollingRateName = u"125HZ";
    image.PollingRateValue = {6, 7, 8};
    image.Lighting1OffOn = 0xEE;
    image.Lighting1Name = u"dirty";
    image.Lighting1ModeValue = {9, 9, 9};
    image.Lighting1Speed.fill(0xEE);
    image.Lighting1Brightness.fill(0xEE);
    for (auto& effect : image.Lighting1ColorSelected) {
        effect.fill(0xEE);
    }
    for (auto& effect : image.Lighting1FixedColor) {
        effect.fill(0x123456);
    }
    image.Lighting1Direction.fill(0xEE);
    image.Lighting2OffOn = 0xEE;
    image.Lighting2Name = u"dirty";
    image.Lighting2ModeValue = {9, 9, 9};
    image.Lighting2Speed = 0xEE;
    image.Lighting2Brightness = 0xEE;
    image.Lighting2FixedColor = 0x123456;
    image.DPIOffOnFlagValue = 0x01;
    // X and Y get different indexes so the unknown-sensor test can tell that each axis keeps its
    // own values.
    image.XYSettingValueX = {11, 12, 13, 14, 15, 16, 17, 18};
    image.XYSettingValueY = {21, 22, 23, 24, 25, 26, 27, 28};
    image.CurrentDPILevelValue = 6;
    image.DPILevelIndication.fill(0x123456);
    image.AngleSnapValue = 0xEE;
    image.LiftDetectionValue = 0xEE;
    return image;
}

// ---------------------------------------------------------------------------------------------
// ResetProfileToDefaults

TEST(ResetProfileToDefaultsTest, ProfileNameComesFromTheSlotsLanguageTextOrIsNumbered) {
    // Slots 0 to 4 take language texts 85 to 89 in order, while slots 5 and 7 get Profile plus the
    // slot number plus one, so slot 5 reads Profile6.
    const LanguageTable language = NumberedLanguage(u" 文");
    const struct {
        int slot;
        std::u16string name;
    } cases[] = {
        {0, TextNo(85)}, {1, TextNo(86)},  {2, TextNo(87)},  {3, TextNo(88)},
        {4, TextNo(89)}, {5, u"Profile6"}, {7, u"Profile8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot);
        ProfileImage image = DirtyImage();
        ResetProfileToDefaults(image, c.slot, language, 0x3220);
        // For every slot tested, pair 0 holds the name under the fixed key ProfileName.
        EXPECT_EQ(image.pairs[0].name, u"ProfileName");
        EXPECT_EQ(image.pairs[0].value, c.name);
    }
}

// Pair 0 is covered by the name test, so expected[i - 1] lines up with pair i; the GameFile pairs
// default to empty text and the others to short decimal strings.
TEST(ResetProfileToDefaultsTest, SettingPairsGetTheirNamesAndDefaults) {
    const struct {
        const char16_t* name;
        const char16_t* value;
    } expected[ProfileImage::kPairCount - 1] = {
        {u"GameFile0", u""},
        {u"GameFile1", u""},
        {u"GameFile2", u""},
        {u"DoubleClickSpeed", u"6"},
        {u"PointerSpeed", u"5"},
        {u"AccelerationEnable", u"1"},
        {u"ScrollWheelSpeed", u"2"},
        {u"ScrollWheelPageEnable", u"0"},
        {u"TiltSpeed", u"2"},
        {u"Sensitivity_X", u"4"},
        {u"Sensitivity_Y", u"4"},
        {u"XYSynchronous", u"1"},
        {u"X_DPI", u"1"},
        {u"Y_DPI", u"1"},
        {u"MoveLightingOnOffMode", u"0"},
        {u"PowerDownTime", u"1"},
        {u"LiftDetectionHeight", u"2"},
        {u"KeyDebounce", u"2"},
        {u"MotionWakeup", u"1"},
        {u"AngleSnap", u"0"},
        {u"MotionSync", u"1"},
        {u"RippleControl", u"0"},
    };
    ProfileImage image = DirtyImage();
    ResetProfileToDefaults(image, 0, NumberedLanguage(u" 文"), 0x3220);
    for (int i = 1; i < ProfileImage::kPairCount; ++i) {
        SCOPED_TRACE(testing::Message() << "pair " << i);
        EXPECT_EQ(image.PairName(i), expected[i - 1].name);
        EXPECT_EQ(image.PairValue(i), expected[i - 1].value);
    }
}

// Runs on slot 1; each of the ten keys gets a language text as its name and a three-byte function
// code, while the URL, the macro index and the macro are cleared.
TEST(ResetProfileToDefaultsTest, KeysGetTheirNamesCodesAndAnEmptyMacro) {
    const struct {
        int nameText;
        std::array<std::uint8_t, 3> value;
    } expected[ProfileImage::kKeyCount] = {
        {20, {0x10, 0x01, 0x00}}, {21, {0x10, 0x02, 0x00}}, {22, {0x10, 0x04, 0x00}},
        {23, {0x10, 0x10, 0x00}}, {24, {0x10, 0x08, 0x00}}, {40, {0x40, 0x02, 0x00}},
        {41, {0x40, 0x03, 0x00}}, {37, {0x60, 0x06, 0x00}}, {38, {0x60, 0x07, 0x00}},
        {43, {0x60, 0x01, 0x00}},
    };
    ProfileImage image = DirtyImage();
    ResetProfileToDefaults(image, 1, NumberedLanguage(u" 文"), 0x3220);
    for (int k = 0; k < ProfileImage::kKeyCount; ++k) {
        SCOPED_TRACE(testing::Message() << "key " << k);
        const KeyAssignment& key = *image.Key(k);
        EXPECT_EQ(key.name, TextNo(expected[k].nameText));
        EXPECT_EQ(key.value.bytes, expected[k].value);
        EXPECT_EQ(key.URL, u"");
        EXPECT_EQ(key.MacroKeyIndex, 0u);
        // Comparing with a new Macro catches any leftover name or action bytes from DirtyImage;
        // the two checks after it pin the loop defaults that a new macro carries.
        EXPECT_TRUE(key.macro == Macro{}) << "the macro copy is not an empty macro";
        EXPECT_EQ(key.macro.MacroKeyLoopType, 2);
        EXPECT_EQ(key.macro.MacroKeyLoopNum, 1);
    }
}

// Lighting 1 comes back on with mode 1, speed 1 and brightness 3 in every effect slot and
// direction 1 only in slot 1; lighting 2 stays off with speed, brightness and colour 0, and both
// take text 100 as their name.
TEST(ResetProfileToDefaultsTest, PollingRateAndLightingDefaults) {
    ProfileImage image = DirtyImage();
    ResetProfileToDefaults(image, 0, NumberedLanguage(u" 文"), 0x3220);

    EXPECT_EQ(image.PollingRateName, u"1000HZ");
    EXPECT_EQ(image.PollingRateValue, (std::array<std::uint8_t, 3>{3, 0, 0}));

    EXPECT_EQ(image.Lighting1OffOn, 1);
    EXPECT_EQ(image.Lighting1Name, TextNo(100));
    EXPECT_EQ(image.Lighting1ModeValue, (std::array<std::uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(image.Lighting1Speed, (std::array<std::uint8_t, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(image.Lighting1Brightness,
              (std::array<std::uint8_t, 10>{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(image.Lighting1Direction,
              (std::array<std::uint8_t, 10>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));

    EXPECT_EQ(image.Lighting2OffOn, 0);
    EXPECT_EQ(image.Lighting2Name, TextNo(100));
    EXPECT_EQ(image.Lighting2ModeValue, (std::array<std::uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(image.Lighting2Speed, 0);
    EXPECT_EQ(image.Lighting2Brightness, 0);
    EXPECT_EQ(image.Lighting2FixedColor, 0u);
}

// Builds the expected flags and colours from the palettes: effect 2 lists seven colours, so
// selected[2] is seven 1s then three 0s and colours[2] holds those seven then zeros; effects
// without a palette stay all zero.
TEST(ResetProfileToDefaultsTest, EffectPalettesAreSelectedAndEverythingElseIsClear) {
    // Colours written as 0x00BBGGRR, so 0x0000FF is pure red.
    const struct {
        size_t effect;
        std::vector<Colour> colours;
    } palettes[] = {
        {2, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF}},
        {3, {0xFF00FF}},
        {6, {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFA00FA, 0xFFFFFF, 0xFF46FA}},
        {8, {0x00FF00, 0x6A00FA}},
    };
    std::array<std::array<std::uint8_t, 10>, 10> selected{};
    std::array<std::array<Colour, 10>, 10> colours{};
    for (const auto& palette : palettes) {
        for (size_t c = 0; c < palette.colours.size(); ++c) {
            selected[palette.effect][c] = 1;
            colours[palette.effect][c] = palette.colours[c];
        }
    }

    ProfileImage image = DirtyImage();
    ResetProfileToDefaults(image, 0, NumberedLanguage(u" 文"), 0x3220);
    for (size_t effect = 0; effect < 10; ++effect) {
        SCOPED_TRACE(testing::Message() << "effect slot " << effect);
        EXPECT_EQ(image.Lighting1ColorSelected[effect], selected[effect]);
        EXPECT_EQ(image.Lighting1FixedColor[effect], colours[effect]);
    }
}

// A reset of a default-constructed image and of DirtyImage must give equal images for each slot,
// so any field the reset does not write shows up as a difference; sensor 0x3335 brings the DPI
// block into the check.
TEST(ResetProfileToDefaultsTest, ResetOverwritesEveryFieldOfAUsedImage) {
    const LanguageTable language = NumberedLanguage(u" 文");
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        ProfileImage fresh;
        ResetProfileToDefaults(fresh, slot, language, 0x3335);
        ProfileImage used = DirtyImage();
        ResetProfileToDefaults(used, slot, language, 0x3335);
        EXPECT_TRUE(used == fresh) << "a field keeps a value from before the reset";
    }
}

// The DPI block after a full reset equals the kSensorDefaults row for 0x3399 plus the common DPI
// values, so the sensor id passed to the reset decides the level indexes.
TEST(ResetProfileToDefaultsTest, EndsWithTheSensorsDpiDefaults) {
    ProfileImage image = DirtyImage();
    ResetProfileToDefaults(image, 0, NumberedLanguage(u" 文"), 0x3399);
    const Levels expected = {7, 15, 31, 63, 99, 99, 99, 99};
    EXPECT_EQ(image.XYSettingValueX, expected);
    EXPECT_EQ(image.XYSettingValueY, expected);
    EXPECT_EQ(image.DPIOffOnFlagValue, 0x7F);
    EXPECT_EQ(image.CurrentDPILevelValue, 2);
}

// ---------------------------------------------------------------------------------------------
// ApplySensorDpiDefaults

struct SensorDefaults {
    std::uint16_t id;
    Levels indexes;  // levels 1 to 8
};

// Default index per DPI level for each known sensor, used for both X and Y; the values index into
// the sensor's DPI table rather than being DPI, and several rows repeat one index over the top
// levels, such as 79 for levels 7 and 8 of 0x3220.
const SensorDefaults kSensorDefaults[] = {
    {0x3104, {4, 15, 23, 31, 39, 41, 47, 47}},    {0x3212, {3, 7, 11, 15, 23, 31, 47, 47}},
    {0x3220, {3, 7, 15, 23, 31, 63, 79, 79}},     {0x3311, {3, 7, 15, 23, 31, 63, 119, 119}},
    {0x3325, {3, 7, 15, 31, 63, 99, 99, 99}},     {0x3327, {2, 6, 14, 30, 48, 58, 58, 58}},
    {0x3335, {3, 7, 15, 31, 63, 159, 159, 159}},  {0x3360, {3, 7, 15, 31, 49, 59, 59, 59}},
    {0x3389, {3, 7, 15, 31, 49, 59, 59, 59}},     {0x3370, {7, 15, 31, 63, 99, 119, 119, 119}},
    {0x3395, {7, 15, 31, 47, 63, 127, 519, 519}}, {0x3399, {7, 15, 31, 63, 99, 99, 99, 99}},
    {0x3950, {7, 15, 31, 47, 63, 127, 599, 599}},
};

// Checks the DPI fields that ApplySensorDpiDefaults sets the same for every sensor, known or not:
// the flag value, current level 2, one colour per level with white on the last two, angle snap
// value 0 and lift detection value 1.
void ExpectCommonDpiDefaults(const ProfileImage& image) {
    EXPECT_EQ(image.DPIOffOnFlagValue, 0x7F);
    EXPECT_EQ(image.CurrentDPILevelValue, 2);
    // Red, green, blue, yellow, cyan, magenta, white, white as 0x00BBGGRR.
    const std::array<Colour, 8> colours = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                           0xFFFF00, 0xFF00FF, 0xFFFFFF, 0xFFFFFF};
    EXPECT_EQ(image.DPILevelIndication, colours);
    EXPECT_EQ(image.AngleSnapValue, 0);
    EXPECT_EQ(image.LiftDetectionValue, 1);
}

TEST(ApplySensorDpiDefaultsTest, EverySensorWithDefaultsGetsItsLevelIndexes) {
    for (const SensorDefaults& c : kSensorDefaults) {
        SCOPED_TRACE(testing::Message() << "sensor 0x" << std::hex << c.id);
        ProfileImage image = DirtyImage();
        ApplySensorDpiDefaults(image, c.id);
        EXPECT_EQ(image.XYSettingValueX, c.indexes);
        EXPECT_EQ(image.XYSettingValueY, c.indexes);
        ExpectCommonDpiDefaults(image);
    }
}

// The size check makes an id in KnownSensorIds without a row here fail; each index must be below
// the table's count so that it names an existing entry.
TEST(ApplySensorDpiDefaultsTest, EveryDefaultIndexLiesInsideTheSensorsTable) {
    ASSERT_EQ(KnownSensorIds().size(), std::size(kSensorDefaults));
    for (const std::uint16_t id : KnownSensorIds()) {
        SCOPED_TRACE(testing::Message() << "sensor 0x" << std::hex << id);
        SensorDpiTable table;
        ASSERT_TRUE(BuildSensorDpiTable(id, table));
        ProfileImage image;
        ApplySensorDpiDefaults(image, id);
        for (int level = 0; level < ProfileImage::kDpiLevels; ++level) {
            EXPECT_LT(image.XYSettingValueX[static_cast<size_t>(level)], table.count)
                << "level " << level + 1;
            EXPECT_LT(image.XYSettingValueY[static_cast<size_t>(level)], table.count)
                << "level " << level + 1;
        }
    }
}

// The two ids have identical rows, and comparing whole images also checks that the common fields
// agree.
TEST(ApplySensorDpiDefaultsTest, Sensors3360And3389ShareTheirDefaults) {
    ProfileImage a;
    ProfileImage b;
    ApplySensorDpiDefaults(a, 0x3360);
    ApplySensorDpiDefaults(b, 0x3389);
    EXPECT_TRUE(a == b);
}

// Maps each default index through the sensor's own table, so the same index means different DPI
// per sensor: 0x3220 reaches 400 DPI at index 3, 0x3327 at index 2, and 0x3104 starts at index 4
// for 500 DPI.
TEST(ApplySensorDpiDefaultsTest, DefaultLevelsInDpiThroughTheSensorTable) {
    const struct {
        std::uint16_t id;
        std::array<std::uint32_t, 8> dpi;
    } cases[] = {
        {0x3220, {400, 800, 1600, 2400, 3200, 6400, 8000, 8000}},
        // The two top levels of this sensor sit on its last entry, 8000 DPI.
        {0x3104, {500, 1600, 2400, 3200, 4000, 4800, 8000, 8000}},
        {0x3327, {400, 800, 1600, 3200, 5000, 6000, 6000, 6000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sensor 0x" << std::hex << c.id);
        SensorDpiTable table;
        ASSERT_TRUE(BuildSensorDpiTable(c.id, table));
        ProfileImage image;
        ApplySensorDpiDefaults(image, c.id);
        std::array<std::uint32_t, 8> x{};
        std::array<std::uint32_t, 8> y{};
        for (size_t level = 0; level < 8; ++level) {
            x[level] = table.DpiAt(image.XYSettingValueX[level]);
            y[level] = table.DpiAt(image.XYSettingValueY[level]);
        }
        EXPECT_EQ(x, c.dpi);
        EXPECT_EQ(y, c.dpi);
    }
}

// Ids with no row in kSensorDefaults leave the DirtyImage indexes 11 to 18 and 21 to 28 as they
// were, while the common DPI fields are still reset.
TEST(ApplySensorDpiDefaultsTest, UnknownSensorKeepsTheIndexesButResetsTheRest) {
    for (const std::uint16_t id : std::initializer_list<std::uint16_t>{0x0000, 0x3333, 0xFFFF}) {
        SCOPED_TRACE(testing::Message() << "sensor 0x" << std::hex << id);
        ProfileImage image = DirtyImage();
        ApplySensorDpiDefaults(image, id);
        EXPECT_EQ(image.XYSettingValueX, (Levels{11, 12, 13, 14, 15, 16, 17, 18}));
        EXPECT_EQ(image.XYSettingValueY, (Levels{21, 22, 23, 24, 25, 26, 27, 28}));
        ExpectCommonDpiDefaults(image);
    }
}

TEST(ApplySensorDpiDefaultsTest, TouchesNothingOutsideTheDpiBlock) {
    // Sensor 0x3220 makes the level indexes really change before they are put back below.
    const ProfileImage before = DirtyImage();
    ProfileImage image = before;
    ApplySensorDpiDefaults(image, 0x3220);
    // Put the fields it owns back; what is left must be as it was.
    image.DPIOffOnFlagValue = before.DPIOffOnFlagValue;
    image.XYSettingValueX = before.XYSettingValueX;
    image.XYSettingValueY = before.XYSettingValueY;
    image.CurrentDPILevelValue = before.CurrentDPILevelValue;
    image.DPILevelIndication = before.DPILevelIndication;
    image.AngleSnapValue = before.AngleSnapValue;
    image.LiftDetectionValue = before.LiftDetectionValue;
    EXPECT_TRUE(image == before);
}

}  // namespace
}  // namespace tarvex
