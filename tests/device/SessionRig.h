#pragma once

// A mouse session wired to the virtual mouse on a virtual clock, with everything it needs in a
// temporary data folder, and helpers that read back what went over the wire.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/CommandFrame.h"
#include "device/DeviceConnection.h"
#include "device/DevicePayloads.h"
#include "device/DeviceState.h"
#include "device/InputReport.h"
#include "device/ModeDiscovery.h"
#include "device/MouseSession.h"
#include "device/Reports.h"
#include "device/SensorDpiTable.h"
#include "input/MacroButtons.h"
#include "input/MacroLibrary.h"
#include "sim/VirtualMouse.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"
#include "storage/Utf.h"
#include "support/InputPrinters.h"
#include "support/NumberedLanguage.h"
#include "support/TempDir.h"

namespace tarvex {

// Follow-ups print by name in failure messages.
inline void PrintTo(const ReportFollowUp& followUp, std::ostream* os) {
    using Kind = ReportFollowUp::Kind;
    switch (followUp.kind) {
        case Kind::StartLinkTimer:
            *os << "StartLinkTimer";
            break;
        case Kind::OpenUrl:
            *os << "OpenUrl(" << ToUtf8(followUp.url) << ")";
            break;
        case Kind::RefreshInterface:
            *os << "RefreshInterface";
            break;
        case Kind::ChangeSensor:
            *os << "ChangeSensor(" << int{followUp.sensorCode} << ")";
            break;
        case Kind::UnlockTenthButton:
            *os << "UnlockTenthButton";
            break;
        case Kind::LockTenthButton:
            *os << "LockTenthButton";
            break;
        case Kind::SetSavePending:
            *os << "SetSavePending";
            break;
        case Kind::ShowOsd:
            *os << "ShowOsd";
            break;
        case Kind::RecordBaseline:
            *os << "RecordBaseline";
            break;
    }
}

}  // namespace tarvex

namespace tarvex::sim {

// The mouse's settings field by field in hexadecimal, so that a difference shows where it is.
inline void PrintTo(const MouseSettings& s, std::ostream* os) {
    *os << "{buttons ";
    PrintBytes(s.buttons, os);
    *os << ", dpiLevels ";
    PrintBytes(s.dpiLevels, os);
    *os << ", dpiColours ";
    PrintBytes(s.dpiColours, os);
    *os << ", pollingRate " << int{s.pollingRate} << ", liftHeight " << int{s.liftHeight}
        << ", debounce " << int{s.debounce} << ", lighting ";
    PrintBytes(s.lighting, os);
    *os << ", powerOptions ";
    PrintBytes(s.powerOptions, os);
    *os << ", sensorOptions ";
    PrintBytes(s.sensorOptions, os);
    for (size_t slot = 0; slot < s.macros.size(); ++slot) {
        if (!s.macros[slot].empty()) {
            *os << ", macro " << slot << ": " << s.macros[slot].size() << " bytes";
        }
    }
    *os << "}";
}

}  // namespace tarvex::sim

namespace tarvex::test {

using Bytes = std::vector<std::uint8_t>;

// The session of a program that just started: default settings and five default profiles
// (sensor 0x3220) written to a fresh data folder, the feature interface of every device the
// mouse has plugged opened, the baseline recorded, and the wire and the waits cleared.
struct SessionRig {
    explicit SessionRig(sim::Options options = {}) : mouse(clock, std::move(options)) {
        CreateDataFolders(folder.DataFolder());
        store.ReadAppSettings();
        BuildSensorDpiTable(store.sensorId(), table);
        const auto modes = DiscoverModes(mouse.Enumerate());
        for (const ConnectionMode mode : kAllModes) {
            const ModeInterfaces& found = modes[static_cast<size_t>(mode)];
            state.connected[static_cast<size_t>(mode)] = found.connected;
            if (found.connected) {
                connection.SetFeatureHandle(mode, mouse.Open(found.featurePath));
            }
        }
        session.RecordBaseline();
        ClearWire();
    }

    void ClearWire() {
        mouse.ClearTransfers();
        clock.ClearWaits();
    }

    ProfileImage& profile() { return store.CurrentProfile(); }

    // The profile file of a slot on disk.
    std::filesystem::path ProfilePath(int slot) const {
        return ToPath(store.settings().ProfileSlotPath(slot));
    }

    TempDir folder;
    LanguageTable language = NumberedLanguage();
    ProfileStore store{folder.DataFolder(), language};
    SensorDpiTable table;
    VirtualClock clock;
    sim::VirtualMouse mouse;
    DeviceConnection connection{clock};
    MacroLibrary library;
    DeviceState state;
    MouseSession session{connection, state, store, library, language, table};
};

// ---- the wire ----

// One SET of report 6 as the mouse received it.
struct SentFrame {
    ConnectionMode mode = ConnectionMode::Wired;
    size_t length = 0;  // bytes transferred
    CommandFrame frame;
    Bytes bytes;  // the whole transfer
};

inline std::vector<sim::Transfer> TransfersOf(const sim::VirtualMouse& mouse, std::string_view op) {
    std::vector<sim::Transfer> out;
    for (sim::Transfer& t : mouse.Transfers()) {
        if (t.op == op) {
            out.push_back(std::move(t));
        }
    }
    return out;
}

// Every command frame sent, repeats included, in order.
inline std::vector<SentFrame> SentFrames(const sim::VirtualMouse& mouse) {
    std::vector<SentFrame> out;
    for (const sim::Transfer& t : TransfersOf(mouse, "set_feature")) {
        if (t.bytes.empty() || t.bytes[0] != kReportCommand) {
            continue;
        }
        SentFrame sent{t.mode, t.bytes.size(), {}, t.bytes};
        std::copy_n(t.bytes.begin(), std::min(t.bytes.size(), kFrameLength),
                    reinterpret_cast<std::uint8_t*>(&sent.frame));
        out.push_back(std::move(sent));
    }
    return out;
}

// "cc/pp": command number and packet field of a frame, for readable expectations.
inline std::string Label(std::uint8_t command, std::uint8_t packetField) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X/%02X", command, packetField);
    return text;
}

inline std::string Label(Command command, std::uint8_t packetField) {
    return Label(static_cast<std::uint8_t>(command), packetField);
}

// The labels of every frame sent, in order.
inline std::vector<std::string> SentLabels(const sim::VirtualMouse& mouse) {
    std::vector<std::string> out;
    for (const SentFrame& sent : SentFrames(mouse)) {
        out.push_back(Label(sent.frame.command, sent.frame.packetField));
    }
    return out;
}

// Every wait of the clock in milliseconds.
inline std::vector<int> WaitsMs(const VirtualClock& clock) {
    std::vector<int> out;
    for (const Clock::Duration wait : clock.Waits()) {
        out.push_back(static_cast<int>(wait.count()));
    }
    return out;
}

template <size_t N>
Bytes PayloadPrefix(const CommandFrame& frame) {
    return Bytes(frame.payload.begin(), frame.payload.begin() + N);
}

inline Bytes ToBytes(std::span<const std::uint8_t> bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

// What the mouse holds once it has taken every command built from `profile` (and the macro
// streams of its macro buttons, which must be resolved already).
inline sim::MouseSettings PayloadSettings(const ProfileImage& profile,
                                          const SensorDpiTable& table) {
    sim::MouseSettings settings;
    settings.buttons = BuildButtonsPayload(profile);
    settings.dpiLevels = BuildDpiLevelsPayload(profile, table);
    settings.dpiColours = BuildDpiColoursPayload(profile);
    settings.pollingRate = BuildPollingRatePayload(profile);
    settings.liftHeight = BuildLiftHeightPayload(profile);
    settings.debounce = BuildDebouncePayload(profile);
    settings.lighting = BuildLightingPayload(profile);
    settings.powerOptions = BuildPowerPayload(profile);
    settings.sensorOptions = BuildSensorOptionsPayload(profile);
    for (const ButtonMacroStream& stream : BuildMacroStreams(profile)) {
        settings.macros[stream.slot] = stream.bytes;
    }
    return settings;
}

// ---- macros ----

// A library macro of `commands` key presses (A, B, C, ...), each followed by a 20 ms delay,
// with its command-action count kept as the editors keep it. Returns a copy: the library's
// lists move their items when they grow.
inline Macro AddLibraryMacro(MacroLibrary& library, std::u16string name, int commands) {
    const MacroLocation at = library.CreateMacro(0, 0, 0, std::move(name));
    EXPECT_FALSE(at.IsNone());
    Macro& macro = *library.ItemAt(at)->macro;
    for (int i = 0; i < commands; ++i) {
        macro.InsertAction(macro.MacroActionNum,
                           MacroAction::Key(static_cast<std::uint8_t>(0x41 + i % 26), false));
        macro.InsertAction(macro.MacroActionNum, MacroAction::Delay(20));
    }
    macro.MacroCommandActionNum = CountCommandActions(macro);
    return macro;
}

// Assigns a library macro to a button as the button menus do: the macro class, the macro's
// identity and a copy of it.
inline void AssignMacro(ProfileImage& profile, int button, const Macro& macro) {
    KeyAssignment& key = profile.keys[static_cast<size_t>(button)];
    key.name = macro.name;
    key.value = MakeCode(FunctionClass::MacroFunction);
    key.MacroKeyIndex = macro.MacroKeyIndex;
    key.macro.CopyFrom(macro);
}

// ---- input reports ----

// A report 4 that tells a freshly started session nothing new: online, level 2, 1000 Hz
// (code 0x01, which the start-up rate class 1 also reads as 1000 Hz), full battery, lighting
// effect 1, no launch, rate class 1, sensor 0x3220, a tenth button.
inline InputReport QuietReport() {
    InputReport report;
    report.online = 1;
    report.dpiLevel = 2;
    report.rateCode = 0x01;
    report.battery = 100;
    report.charging = 0;
    report.lightingSlot = 1;
    report.launch = 0;
    report.rateClass = 1;
    report.sensorCode = 0x20;
    report.tenthButton = 1;
    return report;
}

inline Bytes ReportBytes(const InputReport& report) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&report);
    return Bytes(p, p + sizeof report);
}

inline Bytes QuietReportWith(const std::function<void(InputReport&)>& change) {
    InputReport report = QuietReport();
    change(report);
    return ReportBytes(report);
}

}  // namespace tarvex::test
