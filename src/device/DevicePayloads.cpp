#include "device/DevicePayloads.h"

#include <algorithm>

#include "device/PollingRate.h"
#include "device/SensorDpiTable.h"
#include "model/ProfileRanges.h"

namespace tarvex {
namespace {

// A setting pair's decimal value as the one byte the mouse takes, held to the pair's range:
// whatever the image holds, the mouse is never sent a value its setting does not have (nor a
// number cut down to its low byte, where 300 would become 44).
std::uint8_t PairByte(const ProfileImage& profile, int pair) {
    constexpr std::int64_t kByteMax = 0xFF;
    return static_cast<std::uint8_t>(
        std::clamp<std::int64_t>(PairNumberInRange(profile, pair), 0, kByteMax));
}

void PutCodes(const std::array<std::uint16_t, ProfileImage::kDpiLevels>& indexes,
              const SensorDpiTable& table, std::uint8_t* out) {
    // Seven levels travel; the eighth is held in the profile but always sent as 0.
    for (size_t level = 0; level + 1 < indexes.size(); ++level) {
        const std::uint16_t index = indexes[level];
        const std::uint16_t code = index < table.count ? table.codes[index] : 0;
        out[2 * level] = static_cast<std::uint8_t>(code & 0xFF);
        out[2 * level + 1] = static_cast<std::uint8_t>(code >> 8);
    }
}

}  // namespace

ButtonsPayload BuildButtonsPayload(const ProfileImage& profile) {
    ButtonsPayload payload{};
    for (size_t position = 0; position < kDeviceButtonOrder.size(); ++position) {
        const FunctionCode& code =
            profile.keys[static_cast<size_t>(kDeviceButtonOrder[position])].value;
        for (size_t b = 0; b < 3; ++b) {
            payload[3 * position + b] = code[b];
        }
    }
    return payload;
}

DpiLevelsPayload BuildDpiLevelsPayload(const ProfileImage& profile, const SensorDpiTable& table) {
    DpiLevelsPayload payload{};
    payload[0] = CurrentDpiLevelInRange(profile);
    payload[1] = profile.DPIOffOnFlagValue;
    PutCodes(profile.XYSettingValueX, table, &payload[2]);
    PutCodes(profile.XYSettingValueY, table, &payload[18]);
    return payload;
}

DpiColoursPayload BuildDpiColoursPayload(const ProfileImage& profile) {
    DpiColoursPayload payload{};
    for (size_t level = 0; level < profile.DPILevelIndication.size(); ++level) {
        const Colour c = profile.DPILevelIndication[level];
        payload[3 * level] = Red(c);
        payload[3 * level + 1] = Green(c);
        payload[3 * level + 2] = Blue(c);
    }
    return payload;
}

std::uint8_t BuildPollingRatePayload(const ProfileImage& profile) {
    return PollingRateCode(profile.PollingRateValue[0]);
}

std::uint8_t BuildLiftHeightPayload(const ProfileImage& profile) {
    return PairByte(profile, kPairLiftDetectionHeight);
}

std::uint8_t BuildDebouncePayload(const ProfileImage& profile) {
    return PairByte(profile, kPairKeyDebounce);
}

LightingPayload BuildLightingPayload(const ProfileImage& profile) {
    // The readers keep every value in range; these holds are for an image that got a stray
    // value some other way, so that the mouse never gets an effect it lacks, nor a speed or a
    // brightness that spills into the other's four bits.
    const std::uint8_t effect = EffectSlotInRange(profile);
    const auto brightness = static_cast<unsigned>(
        std::min(profile.Lighting1Brightness[effect], kMaxLightingBrightness) + 1);
    const auto speed =
        static_cast<unsigned>(std::min(profile.Lighting1Speed[effect], kMaxLightingSpeed) + 1);
    return {0, effect, static_cast<std::uint8_t>((brightness << 4) | speed),
            std::min(profile.Lighting1Direction[1], kMaxSwitch)};
}

PowerPayload BuildPowerPayload(const ProfileImage& profile) {
    return {PairByte(profile, kPairPowerDownTime), PairByte(profile, kPairMoveLightingOnOffMode)};
}

SensorOptionsPayload BuildSensorOptionsPayload(const ProfileImage& profile) {
    return {PairByte(profile, kPairAngleSnap), PairByte(profile, kPairMotionSync),
            PairByte(profile, kPairRippleControl)};
}

}  // namespace tarvex
