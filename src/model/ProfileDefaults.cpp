/*
 * Fills a ProfileImage with factory values taken from constant tables. ResetProfileToDefaults sets
 * the profile name, setting pairs, buttons, polling rate and both lighting blocks, then finishes
 * with ApplySensorDpiDefaults. ApplySensorDpiDefaults can also be called alone to redo only the
 * DPI block for a sensor. Texts shown to the user come from the LanguageTable by index; all other
 * values are literal.
 */
#include "model/ProfileDefaults.h"

#include <algorithm>
#include <array>

#include "storage/LanguageTable.h"
#include "storage/TextFormat.h"

namespace tarvex {
namespace {

// The entries are copied into pairs 1 to 22 in table order, so each one's position must match
// SettingPairIndex. DoubleClickSpeed is table entry 3 and lands in pair 4, kPairDoubleClickSpeed.
struct PairDefault {
    const char16_t* name;
    const char16_t* value;
};

// Pairs 1 to 22; pair 0 is the profile name.
constexpr PairDefault kPairDefaults[] = {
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
// Keeps the table covering exactly pairs 1 to 22, with pair 0 set separately.
static_assert(std::size(kPairDefaults) == ProfileImage::kPairCount - 1);

// nameText is an index into the LanguageTable; value is copied into the button's FunctionCode
// unchanged.
struct KeyDefault {
    int nameText;  // language text index
    FunctionCode value;
};

// Entry k is the default for button k, so the order here is the button order.
constexpr KeyDefault kKeyDefaults[ProfileImage::kKeyCount] = {
    {20, {{0x10, 0x01, 0x00}}}, {21, {{0x10, 0x02, 0x00}}}, {22, {{0x10, 0x04, 0x00}}},
    {23, {{0x10, 0x10, 0x00}}}, {24, {{0x10, 0x08, 0x00}}}, {40, {{0x40, 0x02, 0x00}}},
    {41, {{0x40, 0x03, 0x00}}}, {37, {{0x60, 0x06, 0x00}}}, {38, {{0x60, 0x07, 0x00}}},
    {43, {{0x60, 0x01, 0x00}}},
};

// Valid slots 0 to 4 read language texts 85 to 89.
constexpr int kProfileNameText = 85;  // + slot
constexpr int kLightingNameText = 100;

// The colours fill colour slots 0 upward of the effect slot named by effect, and each of those
// slots is marked selected. Colour slots past the end of the list keep the zero the reset wrote
// first.
struct EffectPalette {
    int effect;
    std::initializer_list<Colour> colours;  // colour slots 0 upwards, all selected
};

// Effect slots not listed here are left with every colour zero and unselected. No list may be
// longer than kColourSlots (10).
const EffectPalette kEffectPalettes[] = {
    {2,
     {MakeColour(0xFF, 0, 0), MakeColour(0, 0xFF, 0), MakeColour(0, 0, 0xFF),
      MakeColour(0, 0xFF, 0xFF), MakeColour(0xFF, 0xFF, 0), MakeColour(0xFF, 0, 0xFF),
      MakeColour(0xFF, 0xFF, 0xFF)}},
    {3, {MakeColour(0xFF, 0, 0xFF)}},
    {6,
     {MakeColour(0xFF, 0, 0), MakeColour(0, 0xFF, 0), MakeColour(0, 0, 0xFF),
      MakeColour(0xFF, 0xFF, 0), MakeColour(0, 0xFF, 0xFF), MakeColour(0xFA, 0, 0xFA),
      MakeColour(0xFF, 0xFF, 0xFF), MakeColour(0xFA, 0x46, 0xFF)}},
    {8, {MakeColour(0, 0xFF, 0), MakeColour(0xFA, 0, 0x6A)}},
};

// The indexes are positions in the sensor's DPI table, not DPI values.
struct SensorDpiDefault {
    std::uint16_t sensorId;
    std::array<std::uint16_t, ProfileImage::kDpiLevels> indexes;  // levels 1 to 8
};

// Sensor 0x3104 has 48 table entries (index 47 is 8000 DPI); its top two levels use that last
// entry, the same way every other sensor repeats its top step in levels 7 and 8.
constexpr SensorDpiDefault kSensorDpiDefaults[] = {
    {0x3104, {4, 15, 23, 31, 39, 41, 47, 47}},    {0x3212, {3, 7, 11, 15, 23, 31, 47, 47}},
    {0x3220, {3, 7, 15, 23, 31, 63, 79, 79}},     {0x3311, {3, 7, 15, 23, 31, 63, 119, 119}},
    {0x3325, {3, 7, 15, 31, 63, 99, 99, 99}},     {0x3327, {2, 6, 14, 30, 48, 58, 58, 58}},
    {0x3335, {3, 7, 15, 31, 63, 159, 159, 159}},  {0x3360, {3, 7, 15, 31, 49, 59, 59, 59}},
    {0x3389, {3, 7, 15, 31, 49, 59, 59, 59}},     {0x3370, {7, 15, 31, 63, 99, 119, 119, 119}},
    {0x3395, {7, 15, 31, 47, 63, 127, 519, 519}}, {0x3399, {7, 15, 31, 63, 99, 99, 99, 99}},
    {0x3950, {7, 15, 31, 47, 63, 127, 599, 599}},
};

// One indicator colour per DPI level 0 to 7, copied in order.
constexpr Colour kDpiLevelColours[ProfileImage::kDpiLevels] = {
    MakeColour(0xFF, 0, 0),       MakeColour(0, 0xFF, 0),       MakeColour(0, 0, 0xFF),
    MakeColour(0xFF, 0xFF, 0),    MakeColour(0, 0xFF, 0xFF),    MakeColour(0xFF, 0, 0xFF),
    MakeColour(0xFF, 0xFF, 0xFF), MakeColour(0xFF, 0xFF, 0xFF),
};

}  // namespace

void ResetProfileToDefaults(ProfileImage& image, int slot, const LanguageTable& language,
                            std::uint16_t sensorId) {
    image.pairs[0].name = u"ProfileName";
    if (slot >= 0 && slot < kProfileCount) {
        image.pairs[0].value = language.Text(kProfileNameText + slot);
    } else {
        // An out-of-range slot gets "Profile" followed by FormatUnsigned of slot + 1 (slot 5 gives
        // 6). The addition is unsigned, so slot -1 wraps to 0.
        image.pairs[0].value = u"Profile" + FormatUnsigned(static_cast<std::uint32_t>(slot) + 1u);
    }
    for (size_t i = 0; i < std::size(kPairDefaults); ++i) {
        image.pairs[i + 1] = {kPairDefaults[i].name, kPairDefaults[i].value};
    }

    // Each button loses its URL and its own macro copy; MacroKeyIndex 0 means no library macro is
    // assigned.
    for (size_t k = 0; k < image.keys.size(); ++k) {
        KeyAssignment& key = image.keys[k];
        key.name = language.Text(kKeyDefaults[k].nameText);
        key.URL.clear();
        key.value = kKeyDefaults[k].value;
        key.MacroKeyIndex = 0;
        key.macro = Macro{};
    }

    image.PollingRateName = u"1000HZ";
    image.PollingRateValue = {3, 0, 0};

    image.Lighting1OffOn = 1;
    image.Lighting1Name = language.Text(kLightingNameText);
    // Byte 0 makes effect slot 1 current, the same slot EffectSlotInRange falls back to.
    image.Lighting1ModeValue = {1, 0, 0};
    image.Lighting1Speed.fill(1);
    image.Lighting1Brightness.fill(3);
    // Both colour grids are zeroed first so that the palettes below only have to write the slots
    // they use.
    for (auto& effect : image.Lighting1ColorSelected) {
        effect.fill(0);
    }
    for (auto& effect : image.Lighting1FixedColor) {
        effect.fill(0);
    }
    for (const EffectPalette& palette : kEffectPalettes) {
        size_t slotIndex = 0;
        for (const Colour colour : palette.colours) {
            // For example, effect 8 ends with slot 0 green, slot 1 MakeColour(0xFA, 0, 0x6A), both
            // selected, and slots 2 to 9 zero and unselected.
            image.Lighting1ColorSelected[static_cast<size_t>(palette.effect)][slotIndex] = 1;
            image.Lighting1FixedColor[static_cast<size_t>(palette.effect)][slotIndex] = colour;
            ++slotIndex;
        }
    }
    image.Lighting1Direction.fill(0);
    // Effect slot 1 is the only one whose direction is 1.
    image.Lighting1Direction[1] = 1;

    // The second lighting block starts off but shares the first block's name text.
    image.Lighting2OffOn = 0;
    image.Lighting2Name = language.Text(kLightingNameText);
    image.Lighting2ModeValue = {1, 0, 0};
    image.Lighting2Speed = 0;
    image.Lighting2Brightness = 0;
    image.Lighting2FixedColor = 0;

    // This runs last, so the sensor's DPI values override nothing set above it.
    ApplySensorDpiDefaults(image, sensorId);
}

// 0x7F sets bits 0 to 6, enabling levels 0 to 6 and leaving level 7 off. Angle snap and lift
// detection are also reset here, besides the DPI fields.
void ApplySensorDpiDefaults(ProfileImage& image, std::uint16_t sensorId) {
    image.DPIOffOnFlagValue = 0x7F;
    const auto row =
        std::find_if(std::begin(kSensorDpiDefaults), std::end(kSensorDpiDefaults),
                     [sensorId](const SensorDpiDefault& d) { return d.sensorId == sensorId; });
    // For a sensor with no row, both index arrays keep whatever they held before.
    if (row != std::end(kSensorDpiDefaults)) {
        image.XYSettingValueX = row->indexes;
        image.XYSettingValueY = row->indexes;
    }
    image.CurrentDPILevelValue = 2;
    std::copy(std::begin(kDpiLevelColours), std::end(kDpiLevelColours),
              image.DPILevelIndication.begin());
    image.AngleSnapValue = 0;
    image.LiftDetectionValue = 1;
}

}  // namespace tarvex
