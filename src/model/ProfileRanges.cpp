/*
 * Holds the allowed range of each setting pair that is a choice, and uses it to repair numbers
 * read from text. It also supplies fallbacks for a current DPI level or an effect slot that is out
 * of range. PairRange is a linear lookup in kPairRanges; RepairPairNumber and PairNumberInRange
 * build on it.
 */
#include "model/ProfileRanges.h"

#include "storage/TextFormat.h"

namespace tarvex {
namespace {

constexpr ValueRange kSwitch{0, 1};
constexpr ValueRange kSleepTime{1, 8};   // the sleep-time selector's eight values
constexpr ValueRange kLiftHeight{1, 2};  // the two lift-off radios
constexpr ValueRange kDebounce{0, 30};   // the debounce slider's 31 stops
// A lift height outside 1 to 2 becomes 2, not the clamped edge, so 0 gives 2.
constexpr std::int64_t kLiftHeightOtherwise = 2;

struct PairRangeEntry {
    int pair;
    ValueRange range;
};

constexpr PairRangeEntry kPairRanges[] = {
    {kPairAccelerationEnable, kSwitch},
    {kPairScrollWheelPageEnable, kSwitch},
    {kPairMoveLightingOnOffMode, kSwitch},
    {kPairPowerDownTime, kSleepTime},
    {kPairLiftDetectionHeight, kLiftHeight},
    {kPairKeyDebounce, kDebounce},
    {kPairMotionWakeup, kSwitch},
    {kPairAngleSnap, kSwitch},
    {kPairMotionSync, kSwitch},
    {kPairRippleControl, kSwitch},
};

}  // namespace

std::optional<ValueRange> PairRange(int pair) {
    for (const PairRangeEntry& entry : kPairRanges) {
        if (entry.pair == pair) {
            return entry.range;
        }
    }
    return std::nullopt;
}

std::int64_t RepairPairNumber(int pair, std::int64_t value) {
    const std::optional<ValueRange> range = PairRange(pair);
    // Pairs missing from kPairRanges come back unchanged.
    if (!range || range->Holds(value)) {
        return value;
    }
    // The page selects the second radio and the mouse is sent 2 for anything but 1.
    if (pair == kPairLiftDetectionHeight) {
        return kLiftHeightOtherwise;
    }
    // Debounce 45 becomes 30, and sleep time 0 becomes 1.
    return range->Clamp(value);
}

std::int64_t PairNumberInRange(const ProfileImage& profile, int pair) {
    return RepairPairNumber(pair, ParseLong(profile.PairValue(pair), 10));
}

std::uint8_t FallbackDpiLevel(std::uint8_t enabledMask) {
    // Mask 0x30 (levels 4 and 5) lacks bit 2, so the loop returns 4. A mask of 0 or 0x80 finds no
    // shown level and gives 2.
    if ((enabledMask & (1u << kDefaultDpiLevel)) != 0) {
        return kDefaultDpiLevel;
    }
    for (std::uint8_t level = 0; level < kShownDpiLevels; ++level) {
        if ((enabledMask & (1u << level)) != 0) {
            return level;
        }
    }
    return kDefaultDpiLevel;
}

std::uint8_t CurrentDpiLevelInRange(const ProfileImage& profile) {
    return profile.CurrentDPILevelValue <= kMaxDpiLevel
               ? profile.CurrentDPILevelValue
               : FallbackDpiLevel(profile.DPIOffOnFlagValue);
}

std::uint8_t EffectSlotInRange(const ProfileImage& profile) {
    const std::uint8_t slot = profile.Lighting1ModeValue[0];
    // An out-of-range byte such as 12 reads as effect slot 1.
    return slot <= kMaxEffectSlot ? slot : kDefaultEffectSlot;
}

}  // namespace tarvex
