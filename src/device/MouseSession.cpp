#include "device/MouseSession.h"

#include <algorithm>

#include "device/InputReport.h"
#include "device/PollingRate.h"
#include "device/SensorDpiTable.h"
#include "input/MacroButtons.h"
#include "input/MacroStream.h"
#include "model/ProfileDefaults.h"
#include "model/ProfileRanges.h"
#include "storage/AppSettings.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"

namespace tarvex {
namespace {

constexpr Clock::Duration kClearMacrosPause{10};

// Language texts of the lighting effects the mouse can report, by effect slot; any other slot
// shows text 109.
int EffectNameText(std::uint8_t slot) {
    constexpr int kTexts[] = {109, 100, 101, 102, 103, 110, 105, 108};
    return slot < std::size(kTexts) ? kTexts[slot] : 109;
}

}  // namespace

// The baseline record takes the payload first: a command the mouse never acknowledges is not
// repeated by the next write unless its payload changes again.
template <typename Payload>
void MouseSession::SendIfChanged(std::optional<Payload>& record, const Payload& payload,
                                 Command command) {
    if (record == payload) {
        return;
    }
    record = payload;
    if constexpr (std::is_integral_v<Payload>) {
        const std::uint8_t byte = payload;
        Send(command, kSinglePacket, std::span<const std::uint8_t>(&byte, 1));
    } else {
        Send(command, kSinglePacket, payload);
    }
}

void MouseSession::Send(Command command, std::uint8_t packetField,
                        std::span<const std::uint8_t> payload) {
    ++sent_.commands;
    if (!connection_.SendCommand(command, packetField, payload)) {
        ++sent_.unacknowledged;
    }
}

bool MouseSession::AnyWritePending() const {
    return std::find(pending_.begin(), pending_.end(), true) != pending_.end();
}

MouseSession::MouseSession(DeviceConnection& connection, DeviceState& state, ProfileStore& store,
                           MacroLibrary& library, const LanguageTable& language,
                           SensorDpiTable& table)
    : connection_(connection),
      state_(state),
      store_(store),
      library_(library),
      language_(language),
      table_(table) {}

bool MouseSession::CanReachMouse() {
    const bool reachable = state_.mouseOnline ||
                           connection_.HasFeatureHandle(ConnectionMode::Wired) ||
                           connection_.HasFeatureHandle(ConnectionMode::Ble);
    // Without any open handle nothing can go out; a write would only move the baseline and
    // leave the mouse behind the profile without a word.
    return reachable && connection_.CommandHandle() != nullptr;
}

void MouseSession::RecordBaseline() {
    ProfileImage& profile = store_.CurrentProfile();
    // A pending group holds a change the mouse has not had yet (no mouse could take it, or its
    // write is still to come): taking it into the baseline now would drop it from that write.
    const bool buttonsPending = IsWritePending(WriteGroup::Buttons);
    if (!buttonsPending) {
        baseline_.buttons = BuildButtonsPayload(profile);
    }
    if (!IsWritePending(WriteGroup::Performance)) {
        baseline_.dpiLevels = BuildDpiLevelsPayload(profile, table_);
        baseline_.dpiColours = BuildDpiColoursPayload(profile);
        baseline_.pollingRate = BuildPollingRatePayload(profile);
        baseline_.liftHeight = BuildLiftHeightPayload(profile);
        baseline_.debounce = BuildDebouncePayload(profile);
        baseline_.lighting.reset();
    }
    if (!IsWritePending(WriteGroup::Power)) {
        baseline_.power = BuildPowerPayload(profile);
    }
    if (!IsWritePending(WriteGroup::SensorOptions)) {
        baseline_.sensorOptions = BuildSensorOptionsPayload(profile);
    }
    ResolveMacroButtons(profile, library_, language_);
    if (buttonsPending) {
        return;  // macros change with the buttons and go with them
    }
    for (ButtonMacroStream& stream : BuildMacroStreams(profile)) {
        if (stream.slot < DeviceBaseline::kMacroSlots) {
            baseline_.macros[stream.slot] = DeviceBaseline::MacroImage{
                stream.slot, stream.commandActionCount, std::move(stream.bytes)};
        }
    }
}

MouseSession::WriteResult MouseSession::WriteProfileToDevice() {
    connection_.ClearWrittenMark();
    sent_ = WriteResult{};
    if (!CanReachMouse()) {
        sent_.noDevice = true;
        return sent_;
    }
    ResolveMacroButtons(store_.CurrentProfile(), library_, language_);
    const ProfileImage& profile = store_.CurrentProfile();
    if (IsWritePending(WriteGroup::Buttons)) {
        WriteButtons();
    }
    if (IsWritePending(WriteGroup::Performance)) {
        WritePerformance();
    }
    if (IsWritePending(WriteGroup::Power)) {
        SendIfChanged(baseline_.power, BuildPowerPayload(profile), Command::WritePowerOptions);
    }
    if (IsWritePending(WriteGroup::SensorOptions)) {
        SendIfChanged(baseline_.sensorOptions, BuildSensorOptionsPayload(profile),
                      Command::WriteSensorOptions);
    }
    pending_.fill(false);
    WriteMacros();
    sent_.somethingWritten = connection_.somethingWritten();
    return sent_;
}

void MouseSession::WriteButtons() {
    const ButtonsPayload payload = BuildButtonsPayload(store_.CurrentProfile());
    const bool changed = baseline_.buttons != payload;
    baseline_.buttons = payload;
    const std::span<const std::uint8_t> bytes(payload);
    // With a tenth button the last position goes in a second packet; without one it is not
    // sent at all.
    const int packets = state_.tenthButton ? 2 : 1;
    for (int packet = 0; packet < packets; ++packet) {
        if (!changed) {
            // Unchanged buttons still cost each packet its pause.
            connection_.clock().SleepFor(DeviceConnection::kAckWait);
            continue;
        }
        const std::uint8_t field = state_.tenthButton ? PacketField(packet, 2) : kSinglePacket;
        Send(Command::WriteButtons, field,
             packet == 0 ? bytes.first(kPayloadLength) : bytes.subspan(kPayloadLength));
    }
}

void MouseSession::WritePerformance() {
    const ProfileImage& profile = store_.CurrentProfile();
    const DpiLevelsPayload levels = BuildDpiLevelsPayload(profile, table_);
    if (baseline_.dpiLevels != levels) {
        baseline_.dpiLevels = levels;
        // Two packets of 18 bytes, each led by the level and the mask: the X codes, then the Y.
        std::array<std::uint8_t, 18> x{};
        std::array<std::uint8_t, 18> y{};
        x[0] = y[0] = levels[0];
        x[1] = y[1] = levels[1];
        std::copy(levels.begin() + 2, levels.begin() + 18, x.begin() + 2);
        std::copy(levels.begin() + 18, levels.end(), y.begin() + 2);
        Send(Command::WriteDpiLevels, PacketField(0, 2), x);
        Send(Command::WriteDpiLevels, PacketField(1, 2), y);
    }
    SendIfChanged(baseline_.dpiColours, BuildDpiColoursPayload(profile), Command::WriteDpiColours);
    SendIfChanged(baseline_.pollingRate, BuildPollingRatePayload(profile),
                  Command::WritePollingRate);
    SendIfChanged(baseline_.liftHeight, BuildLiftHeightPayload(profile), Command::WriteLiftHeight);
    SendIfChanged(baseline_.debounce, BuildDebouncePayload(profile), Command::WriteDebounce);
    SendIfChanged(baseline_.lighting, BuildLightingPayload(profile), Command::WriteLighting);
}

void MouseSession::WriteMacros() {
    std::vector<ButtonMacroStream> streams = BuildMacroStreams(store_.CurrentProfile());
    // A slot beyond the baseline's eleven cannot be resolved from the library (ten buttons take
    // slots 1 to 10), so such a stream can only come from a damaged code; it is not sent.
    std::erase_if(streams,
                  [](const ButtonMacroStream& s) { return s.slot >= DeviceBaseline::kMacroSlots; });
    const auto imageOf = [](const ButtonMacroStream& s) {
        return DeviceBaseline::MacroImage{s.slot, s.commandActionCount, s.bytes};
    };
    bool anyChanged = false;
    for (const ButtonMacroStream& stream : streams) {
        auto& kept = baseline_.macros[stream.slot];
        const DeviceBaseline::MacroImage image = imageOf(stream);
        anyChanged = anyChanged || kept != image;
        kept = image;
    }
    if (!anyChanged) {
        return;
    }
    constexpr std::uint8_t kClearAll[] = {0xFF};
    Send(Command::ClearMacros, kSinglePacket, kClearAll);
    connection_.clock().SleepFor(kClearMacrosPause);
    baseline_.macros.fill(std::nullopt);
    for (const ButtonMacroStream& stream : streams) {
        auto& kept = baseline_.macros[stream.slot];
        const DeviceBaseline::MacroImage image = imageOf(stream);
        if (kept == image) {
            continue;  // a slot shared by two buttons goes once
        }
        kept = image;
        for (const MacroChunk& chunk : ChunkMacroStream(stream.bytes, stream.slot)) {
            Send(Command::WriteMacroChunk, chunk.packetField, chunk.payload);
        }
    }
}

void MouseSession::QueryStatus() {
    if (const std::optional<bool> online = connection_.QueryStatus()) {
        state_.mouseOnline = *online;
    }
}

std::vector<ReportFollowUp> MouseSession::ApplyInputReport(ConnectionMode listener,
                                                           std::span<const std::uint8_t> bytes) {
    using Kind = ReportFollowUp::Kind;
    std::vector<ReportFollowUp> followUps;
    InputReport report;
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof report),
                reinterpret_cast<std::uint8_t*>(&report));
    if (bytes.empty() || report.reportId != kReportInput) {
        return followUps;
    }
    const bool viaReceiver = listener == ConnectionMode::Receiver;
    const bool otherLink =
        state_.IsConnected(ConnectionMode::Wired) || state_.IsConnected(ConnectionMode::Ble);
    bool changed = false;

    if (viaReceiver) {
        const bool online = report.online != 0;
        if (!otherLink &&
            (online != state_.mouseOnline || (!online && !state_.offlineIndicatorShown))) {
            followUps.push_back({Kind::StartLinkTimer});
        }
        if (!online) {
            state_.mouseOnline = false;
            if (!otherLink) {
                state_.battery = 0;
                state_.charging = 0;
            }
            return followUps;
        }
        state_.mouseOnline = true;
    }

    // A DPI level, a battery level or an effect slot that the mouse cannot have (a garbled
    // report) is ignored where it enters: stored, it would show nonsense and the level and the
    // effect would go back to the mouse with the next write. The rest of the report counts.
    ProfileImage& profile = store_.CurrentProfile();
    // A change of the user's that has not reached the mouse yet (made while it was away, or
    // in the moment before the apply timer fires) wins over what the mouse still reports: the
    // pending write brings the mouse to it. Taken from the report, it would be lost.
    const bool userChangeOnItsWay = IsWritePending(WriteGroup::Performance);
    if (report.dpiLevel <= kMaxDpiLevel && report.dpiLevel != state_.lastDpiLevel) {
        state_.lastDpiLevel = report.dpiLevel;
        if (!userChangeOnItsWay) {
            profile.CurrentDPILevelValue = report.dpiLevel;
            changed = true;
        }
    }

    if (report.battery <= kMaxBatteryLevel) {
        state_.battery = report.battery;
    }
    state_.charging = report.charging == 1 ? 1 : report.charging == 2 ? 2 : 0;
    if (state_.charging == 2) {
        state_.battery = 100;
    }

    const bool tracksRateClass = listener != ConnectionMode::Ble;
    const int previousClass = state_.receiverRateClass;
    if (tracksRateClass && (report.rateClass == 8 || report.rateClass == 4 ||
                            report.rateClass == 2 || report.rateClass == 1)) {
        state_.receiverRateClass = report.rateClass;
    }

    // Only the wired listener reads the rate through the receiver's class; the others always
    // use the full table.
    const int rateIndex = PollingRateIndex(
        report.rateCode, listener == ConnectionMode::Wired ? state_.receiverRateClass : 8);
    if (!userChangeOnItsWay && rateIndex != profile.PollingRateValue[0]) {
        profile.PollingRateValue = {static_cast<std::uint8_t>(rateIndex), 0, 0};
        profile.PollingRateName = PollingRateName(rateIndex);
        changed = true;
    }

    if (!userChangeOnItsWay && report.lightingSlot <= kMaxEffectSlot &&
        report.lightingSlot != profile.Lighting1ModeValue[0]) {
        profile.Lighting1ModeValue = {report.lightingSlot, 0, 0};
        profile.Lighting1Name = language_.Text(EffectNameText(report.lightingSlot));
        changed = true;
    }

    int& lastLaunch = state_.lastLaunch[static_cast<size_t>(listener)];
    if (report.launch == 0) {
        lastLaunch = 0;
    } else if (report.launch != lastLaunch) {
        lastLaunch = report.launch;
        if (const KeyAssignment* key = profile.Key(report.launch - 1)) {
            followUps.push_back({Kind::OpenUrl, key->URL});
        }
    }

    if (tracksRateClass && state_.receiverRateClass != previousClass) {
        followUps.push_back({Kind::RefreshInterface});
    }

    if (const auto sensor = SensorIdOfCode(report.sensorCode);
        sensor && *sensor != store_.sensorId()) {
        followUps.push_back({Kind::ChangeSensor, {}, report.sensorCode});
    }

    if (report.tenthButton != 0 && !state_.tenthButton) {
        state_.tenthButton = true;
        followUps.push_back({Kind::UnlockTenthButton});
    } else if (report.tenthButton == 0 && state_.tenthButton) {
        state_.tenthButton = false;
        followUps.push_back({Kind::LockTenthButton});
    }

    if (changed) {
        followUps.push_back({Kind::SetSavePending});
        followUps.push_back({Kind::ShowOsd});
        followUps.push_back({Kind::RefreshInterface});
        followUps.push_back({Kind::RecordBaseline});
    }
    return followUps;
}

void MouseSession::RunFollowUp(const ReportFollowUp& followUp) {
    switch (followUp.kind) {
        case ReportFollowUp::Kind::ChangeSensor:
            ApplySensorCode(followUp.sensorCode);
            break;
        case ReportFollowUp::Kind::RecordBaseline:
            RecordBaseline();
            break;
        default:
            break;
    }
}

bool MouseSession::ApplySensorCode(std::uint8_t code) {
    const std::optional<std::uint16_t> sensor = SensorIdOfCode(code);
    if (!sensor || *sensor == store_.sensorId()) {
        return false;
    }
    store_.SetSensorId(*sensor);
    AppSettings& settings = store_.settings();
    settings.SetHexSetting(AppSettings::kSensor, *sensor);
    settings.SetHexSetting(AppSettings::kPreST, static_cast<std::uint16_t>(~*sensor));
    store_.WriteAppSettings();
    store_.ApplySensorDpiDefaultsToAll();
    store_.WriteAllProfileFiles();
    BuildSensorDpiTable(*sensor, table_);
    return true;
}

MouseSession::WriteResult MouseSession::FactoryReset() {
    constexpr std::uint8_t kResetAll[] = {0xFF};
    connection_.ClearWrittenMark();
    sent_ = WriteResult{};
    // A reset the mouse did not take still resets the profile: the user asked for it, and the
    // window says that the mouse did not confirm it.
    Send(Command::FactoryReset, kSinglePacket, kResetAll);
    sent_.somethingWritten = connection_.somethingWritten();
    store_.ResetCurrentProfileKeepingName();
    // A change still waiting for its write was made to the profile just reset: it is gone, and
    // the mouse already holds what the reset profile says, so the whole baseline is taken.
    pending_.fill(false);
    RecordBaseline();
    return sent_;
}

}  // namespace tarvex
