/*
 * Runs the device subcommands (devices, status, apply, reset, pair, listen) and
 * WriteProfileToMouse, which "button set --apply" also calls. Each run opens a DeviceRig and
 * builds a DeviceConnection on the rig's clock. It opens the feature handle of each connected mode
 * and reads input reports from input handles with bounded waits. Profile writes go through a
 * MouseSession over a ProfileStore with the baseline forgotten, so the whole profile is sent.
 * apply parses a file into slot 0 in memory, while reset takes the folder's change lock and
 * rewrites the current profile after the mouse accepts the reset. InstallDeviceCommands only
 * records the run to call; each run reads its options later from shared objects.
 */
#include "cli/DeviceCommands.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/CommandTexts.h"
#include "cli/DeviceRig.h"
#include "cli/ReportText.h"
#include "cli/RunningWindow.h"
#include "device/DeviceConnection.h"
#include "device/DeviceState.h"
#include "device/InputReport.h"
#include "device/MouseSession.h"
#include "device/PollingRate.h"
#include "device/SensorDpiTable.h"
#include "input/MacroLibrary.h"
#include "input/MacroLibraryFile.h"
#include "sim/VirtualMouse.h"
#include "storage/CStdioFileEx.h"
#include "storage/DataFolder.h"
#include "storage/LanguageTable.h"
#include "storage/ProfileStore.h"
#include "storage/Utf.h"

namespace tarvex::cli {
namespace {

// How long status waits for the first input report; PrintStatus's "within 2 s" text states the
// same span.
constexpr std::chrono::milliseconds kStatusReportWait{2000};
// Each listen read waits at most this long per source, so a silent source holds up the others by
// no more than this per pass.
constexpr std::chrono::milliseconds kListenPoll{100};
// Bounds a listen without --count when the rig has a virtual mouse; a real mouse is listened to
// until it goes away.
constexpr std::chrono::milliseconds kSimulatedListenSpan{5000};
// How long `listen --count` waits for the next report before it gives up: a mouse reports
// only what changes, so the count may never be reached.
constexpr int kDefaultListenTimeoutSeconds = 10;
// pair checks once per second for this many seconds; its failure message also says 25 s.
constexpr int kPairingSeconds = 25;

// Four upper-case hex digits after "0x": 255 gives "0x00FF"; the buffer holds those six characters
// and the terminator.
std::string Hex4(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%.4X", value);
    return buffer;
}

// Opens the feature interfaces of every connected mode into a connection.
void OpenFeatureHandles(DeviceRig& rig, DeviceConnection& connection) {
    // Modes that are not connected get no feature handle in the connection.
    for (const ConnectionMode mode : kAllModes) {
        const ModeInterfaces& m = rig.modes[static_cast<size_t>(mode)];
        if (m.connected) {
            connection.SetFeatureHandle(mode, rig.backend->Open(m.featurePath));
        }
    }
}

// "1 command acknowledged", "11 commands acknowledged".
std::string Commands(int count) {
    return std::to_string(count) + (count == 1 ? " command" : " commands") + " acknowledged";
}

// The one line of a write the mouse did not wholly take: how many of how many commands, and
// whether the device the commands went to is still there.
std::string NotAcknowledged(DeviceRig& rig, ConnectionMode mode, int unacknowledged, int commands) {
    std::string text = "the mouse did not acknowledge " + std::to_string(unacknowledged) + " of " +
                       std::to_string(commands) + (commands == 1 ? " command" : " commands");
    // Enumerates again after the write, so the note tells whether the mode's device is present
    // now, not whether it was at the start.
    const ModeInterfaces now = DiscoverModes(rig.backend->Enumerate())[static_cast<size_t>(mode)];
    if (!now.connected) {
        text += " (the ";
        text += ModeName(mode);
        text += " device went away during the write)";
    }
    return text;
}

// Reads the next input report of a handle, waiting up to `timeout`.
std::optional<std::vector<std::uint8_t>> NextReport(HidHandle& input,
                                                    std::chrono::milliseconds timeout) {
    // The buffer is prefilled with 0xFF and cut to the length read; a timeout or any result other
    // than a report gives nullopt.
    std::vector<std::uint8_t> buffer(kInputReportBytes, 0xFF);
    size_t length = 0;
    if (input.ReadInput(buffer, length, timeout) != HidReadResult::Report) {
        return std::nullopt;
    }
    buffer.resize(length);
    return buffer;
}

// ---------------------------------------------------------------------------------------------

struct DevicesOptions {
    bool verbose = false;
};

// What the discovery made of the interface at `index` of the enumeration, for a user who
// wonders why a mouse is not found.
std::string RoleText(const DeviceRig& rig, const HidInterfaceInfo& info, size_t index) {
    // The checks run in this order, so the first that applies is the reason shown for the
    // interface.
    if (index >= kMaxExaminedInterfaces) {
        return "ignored: past the first " + std::to_string(kMaxExaminedInterfaces) + " interfaces";
    }
    if (info.vendorId != kMouseVendorId || !ModeOfProduct(info.productId)) {
        return "ignored: not our vendor/product";
    }
    const std::optional<MouseRole> role = MouseRoleOf(info);
    if (!role) {
        return "ignored: neither role";
    }
    const bool input = role->role == InterfaceRole::Input;
    const std::string text =
        std::string(input ? "input" : "feature") + " (" + std::string(ModeName(role->mode)) + ")";
    if (!info.accessible) {
        return text + ", not usable: no read and write access";
    }
    const ModeInterfaces& m = rig.modes[static_cast<size_t>(role->mode)];
    // The rig keeps one path per role and mode; an accessible interface whose path differs lost
    // its role to another one.
    if ((input ? m.inputPath : m.featurePath) != info.path) {
        return text + ", not used: a later interface takes this role";
    }
    return text;
}

int RunDevices(const DevicesOptions& options, const GlobalOptions& global, Streams& streams) {
    // The HID rig, not the device rig, so the listing still runs when no mouse is found and
    // NoMouseReason explains why.
    std::optional<DeviceRig> rig = OpenHidRig(global, streams);
    if (!rig) {
        return kExitFailure;
    }
    const std::string problem = rig->NoMouseReason();
    // The per-mode lines are printed only when a mouse was found.
    if (problem.empty()) {
        for (const ConnectionMode mode : kAllModes) {
            const ModeInterfaces& m = rig->modes[static_cast<size_t>(mode)];
            streams.out << ModeName(mode) << ": ";
            if (!m.connected) {
                streams.out << "not connected\n";
                continue;
            }
            streams.out << "connected, feature " << m.featurePath << ", input "
                        << (m.inputPath.empty() ? "(none)" : m.inputPath) << ", version "
                        << Hex4(m.versionNumber) << '\n';
        }
    }
    // Without --verbose, only the interfaces of the mouse's vendor and known products are listed,
    // in the short form.
    if (problem.empty() && !options.verbose) {
        for (const HidInterfaceInfo& info : rig->interfaces) {
            if (info.vendorId != kMouseVendorId || !ModeOfProduct(info.productId)) {
                continue;
            }
            streams.out << "  " << info.path << ": " << Hex4(info.vendorId) << ':'
                        << Hex4(info.productId) << ", usage page " << Hex4(info.usagePage)
                        << ", input report " << info.inputReportLength << " bytes\n";
        }
    }
    // The verbose list replaces the short one and is printed even when no mouse was found, so the
    // user sees what each interface was taken for.
    if (options.verbose && !rig->interfaces.empty()) {
        // Every interface, whoever it belongs to, with the reason it was taken or passed over.
        const size_t count = rig->interfaces.size();
        streams.out << count << (count == 1 ? " HID interface" : " HID interfaces") << " seen:\n";
        for (size_t i = 0; i < count; ++i) {
            const HidInterfaceInfo& info = rig->interfaces[i];
            streams.out << "  " << info.path << ": " << Hex4(info.vendorId) << ':'
                        << Hex4(info.productId) << ", version " << Hex4(info.versionNumber)
                        << ", usage page " << Hex4(info.usagePage) << ", usage " << Hex4(info.usage)
                        << ", input report " << info.inputReportLength << " bytes -> "
                        << RoleText(*rig, info, i) << '\n';
        }
    }
    // The failure comes after the listing, so the verbose lines always precede the reason.
    if (!problem.empty()) {
        return Fail(streams, problem);
    }
    // Missing access is only a warning, printed when a mouse was found; the exit stays OK.
    if (const std::string warning = rig->AccessWarning(); !warning.empty()) {
        streams.err << "tarvexctl: warning: " << warning << '\n';
    }
    return kExitOk;
}

struct StatusOptions {
    bool json = false;
};

// What the mouse says of itself: its connection, whether it is online, and what its first
// input report holds.
struct StatusReport {
    ConnectionMode mode = ConnectionMode::Wired;
    std::optional<bool> online;  // no status reply: unknown
    // None: no input report within the wait; Offline: the receiver says the mouse is out of reach;
    // Known: the fields below are filled.
    enum class Live { None, Offline, Known } live = Live::None;
    // A percentage; forced to 100 when the report says full.
    int battery = 0;
    int charging = 0;  // 0 not charging, 1 charging, 2 full
    // Empty when the report's sensor code names no known sensor; printed as "unknown" or null.
    std::optional<std::uint16_t> sensor;
    int dpiLevel = 0;
    int pollingHz = 0;
};

void PrintStatus(const StatusReport& s, Streams& streams) {
    streams.out << "connection: " << ModeName(s.mode) << '\n';
    streams.out << "mouse online: "
                << (s.online ? (*s.online ? "yes" : "no") : "unknown (no status reply)") << '\n';
    // With no live state only the connection and online lines are shown.
    if (s.live == StatusReport::Live::None) {
        streams.out << "live state: no input report within 2 s\n";
        return;
    }
    if (s.live == StatusReport::Live::Offline) {
        // The receiver's report says nothing more while the mouse is out of its reach.
        streams.out << "live state: the mouse is offline through the receiver\n";
        return;
    }
    streams.out << "battery: " << s.battery << "% "
                << (s.charging == 1   ? "charging"
                    : s.charging == 2 ? "full"
                                      : "not charging")
                << '\n';
    streams.out << "sensor: " << (s.sensor ? Hex4(*s.sensor) : "unknown") << '\n';
    streams.out << "DPI level: " << s.dpiLevel << '\n';
    streams.out << "polling rate: " << s.pollingHz << " Hz\n";
}

// online and live start as null and are replaced only when known; an offline receiver gives live a
// single flag.
void PrintStatusJson(const StatusReport& s, Streams& streams) {
    nlohmann::json report = {
        {"connection", ModeName(s.mode)},
        {"online", nullptr},
        {"live", nullptr},
    };
    if (s.online) {
        report["online"] = *s.online;
    }
    if (s.live == StatusReport::Live::Offline) {
        report["live"] = {{"offlineThroughReceiver", true}};
    } else if (s.live == StatusReport::Live::Known) {
        report["live"] = {
            {"offlineThroughReceiver", false},
            {"battery", s.battery},
            {"charging", s.charging == 1   ? "charging"
                         : s.charging == 2 ? "full"
                                           : "not charging"},
            {"sensor", s.sensor ? nlohmann::json(Hex4(*s.sensor)) : nlohmann::json(nullptr)},
            {"dpiLevel", s.dpiLevel},
            {"pollingRateHz", s.pollingHz},
        };
    }
    // Indented by two spaces, one JSON object on several lines.
    streams.out << report.dump(2) << '\n';
}

int RunStatus(const StatusOptions& options, const GlobalOptions& global, Streams& streams) {
    std::optional<DeviceRig> rig = OpenDeviceRig(global, streams);
    if (!rig) {
        return kExitFailure;
    }
    const ConnectionMode mode = *rig->CommandMode();
    const ModeInterfaces& m = rig->modes[static_cast<size_t>(mode)];
    // Without an input path there is no handle, no report is read and the live state stays None.
    std::unique_ptr<HidHandle> input =
        m.inputPath.empty() ? nullptr : rig->backend->Open(m.inputPath);
    DeviceConnection connection(*rig->clock);
    OpenFeatureHandles(*rig, connection);
    StatusReport status;
    status.mode = mode;
    // An empty result means no status reply and is shown as unknown.
    status.online = connection.QueryStatus();
    const std::optional<std::vector<std::uint8_t>> bytes =
        input ? NextReport(*input, kStatusReportWait) : std::nullopt;
    // A report shorter than 11 bytes or with another first byte is ignored and leaves the live
    // state None; at most sizeof r bytes are copied into r.
    if (bytes && bytes->size() >= 11 && (*bytes)[0] == kReportInput) {
        InputReport r;
        std::copy_n(bytes->begin(), std::min(bytes->size(), sizeof r),
                    reinterpret_cast<std::uint8_t*>(&r));
        // Through the receiver, an online byte of 0 ends the reading: nothing else of the report
        // is used.
        if (mode == ConnectionMode::Receiver && r.online == 0) {
            status.live = StatusReport::Live::Offline;
        } else {
            status.live = StatusReport::Live::Known;
            // Any charging value other than 1 or 2 counts as not charging.
            status.charging = r.charging == 1 ? 1 : r.charging == 2 ? 2 : 0;
            status.battery = status.charging == 2 ? 100 : r.battery;
            status.sensor = SensorIdOfCode(r.sensorCode);
            status.dpiLevel = r.dpiLevel;
            // Only the wired report's own rate class is used; the other modes always pass 8 to
            // PollingRateIndex.
            const int rateClass = mode == ConnectionMode::Wired ? r.rateClass : 8;
            status.pollingHz = PollingRateHz(PollingRateIndex(r.rateCode, rateClass));
        }
    }
    if (options.json) {
        PrintStatusJson(status, streams);
    } else {
        PrintStatus(status, streams);
    }
    return kExitOk;
}

struct ApplyOptions {
    std::string dataDir;
    std::string file;
};

int RunApply(const ApplyOptions& options, const GlobalOptions& global, Streams& streams) {
    // apply's own --data-dir wins over the global one; with neither, the default data folder is
    // used.
    const std::u16string folder =
        options.dataDir.empty()
            ? (global.dataDir.empty() ? DefaultDataFolder()
                                      : WithTrailingSeparator(FromUtf8(global.dataDir)))
            : WithTrailingSeparator(FromUtf8(options.dataDir));
    const LanguageTable language = LoadCommandTexts(folder, streams);
    // Nothing of the data folder is written: the store only holds the profile in memory.
    ProfileStore store(folder, language);
    // Starts from default settings, so a missing or unreadable settings file still leaves usable
    // values and the sensor source stays "default".
    store.ResetAppSettings();
    std::u16string sensorSource = u"default";
    {
        CStdioFileEx settingsFile;
        AppSettings settings;
        // The file replaces the defaults only when it opens within the size limit and parses; it
        // is repaired before use.
        if (settingsFile.Open(AppSettings::FilePath(folder), CStdioFileEx::Mode::Read,
                              CStdioFileEx::kSettingsFileLimit) &&
            settings.ReadFrom(settingsFile)) {
            settings.Repair(folder);
            store.settings() = settings;
            sensorSource = AppSettings::FilePath(folder);
        }
    }
    // The current slot is forced to 0, where the file is parsed below, so WriteProfileToMouse's
    // CurrentProfile is the file's profile.
    store.settings().SetDecimal(AppSettings::kCurrentProfile, 0);
    // The sensor comes from the settings file, or from the defaults when that file was not used.
    store.SetSensorId(static_cast<std::uint16_t>(store.settings().HexValue(AppSettings::kSensor)));
    const ParseResult parsed = ParseProfileFile(FromUtf8(options.file), store.profile(0));
    if (!parsed) {
        return Fail(streams, parsed.Describe(options.file));
    }
    MacroLibrary library;
    const std::u16string libraryPath = MacroLibrary::FilePath(folder);
    // A missing library is silent; an existing one that fails to load is warned about and the
    // write goes on with what was read.
    if (const ParseResult loaded = LoadLibrary(libraryPath, library);
        !loaded && std::filesystem::exists(ToPath(libraryPath))) {
        // Macros the damaged part held will be missing; say so, but write what there is.
        streams.err << "tarvexctl: warning: " << loaded.Describe(ToUtf8(libraryPath))
                    << "; the macros after it are missing\n";
    }
    return WriteProfileToMouse(store, library, language, options.file, ToUtf8(sensorSource), global,
                               streams);
}

}  // namespace

int WriteProfileToMouse(ProfileStore& store, MacroLibrary& library, const LanguageTable& language,
                        const std::string& what, const std::string& sensorSource,
                        const GlobalOptions& global, Streams& streams) {
    library.libraryChanged = true;  // the buttons take their macros from this library
    SensorDpiTable table;
    // Checked before the device is opened, so a sensor with no DPI table fails without sending
    // anything.
    if (!BuildSensorDpiTable(store.sensorId(), table)) {
        return Fail(streams, "sensor " + Hex4(store.sensorId()) + " has no DPI table");
    }

    std::optional<DeviceRig> rig = OpenDeviceRig(global, streams);
    if (!rig) {
        return kExitFailure;
    }
    DeviceConnection connection(*rig->clock);
    OpenFeatureHandles(*rig, connection);
    DeviceState state;
    state.connected = {rig->modes[0].connected, rig->modes[1].connected, rig->modes[2].connected};
    MouseSession session(connection, state, store, library, language, table);
    session.QueryStatus();
    // Forgetting the baseline and marking every write pending makes the session send the whole
    // profile, not only what differs from what it believes the mouse holds.
    session.ForgetBaseline();
    session.SetAllWritePending();
    ProfileImage& profile = store.CurrentProfile();
    // Records which buttons held macros before the write; a macro the library lacks comes back as
    // another function, and the loop below warns of each one.
    std::array<bool, ProfileImage::kKeyCount> wasMacro{};
    for (size_t k = 0; k < wasMacro.size(); ++k) {
        wasMacro[k] = profile.keys[k].value.Is(FunctionClass::MacroFunction);
    }
    const MouseSession::WriteResult result = session.WriteProfileToDevice();
    // No command was sent; the receiver reports the mouse offline.
    if (result.noDevice) {
        return Fail(streams, "the mouse cannot be reached (it is offline through the receiver)");
    }
    for (size_t k = 0; k < wasMacro.size(); ++k) {
        if (wasMacro[k] && !profile.keys[k].value.Is(FunctionClass::MacroFunction)) {
            streams.err << "tarvexctl: warning: button " << k + 1
                        << " names a macro the library does not hold; it was sent as disabled\n";
        }
    }
    const ConnectionMode mode = *rig->CommandMode();
    // Any unacknowledged command fails the run, after the macro warnings are shown.
    if (result.unacknowledged > 0) {
        return Fail(
            streams,
            what + ": " + NotAcknowledged(*rig, mode, result.unacknowledged, result.commands));
    }
    streams.out << "wrote " << what << " to the mouse (" << ModeName(mode) << ", sensor "
                << Hex4(store.sensorId()) << " from " << sensorSource
                << "): " << Commands(result.commands) << '\n';
    return kExitOk;
}

namespace {

// The mouse back to its factory settings, and the data folder's current profile with it, as the
// window's Reset does: otherwise the next start would believe the mouse still held the user's
// settings and send only what differs from them.
int RunReset(const GlobalOptions& global, Streams& streams) {
    const std::u16string folder = DataFolderOf(global);
    bool windowRunning = false;
    // The lock is taken before the mouse or folder is touched and held until the run ends.
    const auto lock = LockForChange(folder, windowRunning);
    if (windowRunning) {
        return Fail(streams, WindowRunningReason());
    }
    std::optional<DeviceRig> rig = OpenDeviceRig(global, streams);
    if (!rig) {
        return kExitFailure;
    }
    // The folder is read only after a rig opened, so a run with no mouse fails before the folders
    // are created.
    const LanguageTable language = LoadCommandTexts(folder, streams);
    CreateDataFolders(folder);
    ProfileStore store(folder, language);
    store.ReadAppSettings();
    for (const std::string& notice : store.TakeNotices()) {
        streams.err << "tarvexctl: warning: " << notice << '\n';
    }

    DeviceConnection connection(*rig->clock);
    OpenFeatureHandles(*rig, connection);
    constexpr std::uint8_t kResetAll[] = {0xFF};
    const ConnectionMode mode = *rig->CommandMode();
    // A refused reset returns before the profile is touched, so the folder still matches the
    // mouse's old settings.
    if (!connection.SendCommand(Command::FactoryReset, kSinglePacket, kResetAll)) {
        return Fail(streams, "factory reset: " + NotAcknowledged(*rig, mode, 1, 1) +
                                 "; the profiles were not changed");
    }
    streams.out << "factory reset sent to the mouse (" << ModeName(mode) << "): " << Commands(1)
                << '\n';
    // Slot and path are taken before the reset, for both the failure and the success line.
    const int slot = store.CurrentSlot();
    const std::string path = ToUtf8(store.settings().ProfileSlotPath(slot));
    // Runs only after the mouse accepted the reset; a failure here leaves the mouse reset and the
    // profile unchanged.
    if (!store.ResetCurrentProfileKeepingName()) {
        return Fail(streams, "the mouse was reset, but " + path +
                                 " could not be written: the current profile still holds its "
                                 "old settings");
    }
    streams.out << "profile " << slot << " \""
                << ToUtf8(store.profile(slot).PairValue(kPairProfileName))
                << "\" reset to its defaults, name kept: " << path << '\n';
    return kExitOk;
}

int RunPair(const GlobalOptions& global, Streams& streams) {
    std::optional<DeviceRig> rig = OpenDeviceRig(global, streams);
    if (!rig) {
        return kExitFailure;
    }
    // Pairing needs only the receiver mode; its feature handle is the only one opened.
    const ModeInterfaces& receiver = rig->modes[static_cast<size_t>(ConnectionMode::Receiver)];
    if (!receiver.connected) {
        return Fail(streams, "no 2.4 GHz receiver found");
    }
    std::unique_ptr<HidHandle> input =
        receiver.inputPath.empty() ? nullptr : rig->backend->Open(receiver.inputPath);
    DeviceConnection connection(*rig->clock);
    connection.SetFeatureHandle(ConnectionMode::Receiver, rig->backend->Open(receiver.featurePath));
    connection.SendPairingRequest();
    streams.out << "pairing request sent; waiting up to " << kPairingSeconds
                << " s for the mouse\n";
    // Like the pairing dialog: once a second, is the mouse online through the receiver? Its
    // reports in between say so.
    bool online = false;
    const auto start = rig->clock->Now();
    // Each pass covers one second: it reads reports until the next whole second, or, with no input
    // handle, sleeps a second and asks for the status.
    for (int second = 1; second <= kPairingSeconds; ++second) {
        const auto tick = start + std::chrono::seconds(second);
        while (input) {
            const auto now = rig->clock->Now();
            if (now >= tick) {
                break;
            }
            const auto report = NextReport(
                *input, std::chrono::duration_cast<std::chrono::milliseconds>(tick - now));
            // The second byte of an input report is taken as the online flag; the last report
            // before the tick decides.
            if (report && report->size() > 1 && (*report)[0] == kReportInput) {
                online = (*report)[1] != 0;
            }
        }
        if (!input) {
            rig->clock->SleepFor(std::chrono::seconds(1));
            // A status query with no reply counts as not online.
            online = connection.QueryStatus().value_or(false);
        }
        // Checked at each whole second, so there are at most kPairingSeconds checks and the
        // reported time is in whole seconds.
        if (online) {
            streams.out << "paired: the mouse is online through the receiver (after " << second
                        << " s)\n";
            return kExitOk;
        }
    }
    return Fail(streams, "the mouse did not come online through the receiver within 25 s");
}

struct ListenOptions {
    int count = 0;
    int timeoutSeconds = kDefaultListenTimeoutSeconds;
};

// The value of --count and --timeout: a whole number, at least one. (The parser's own "positive
// number" check would call 0 out of a range starting at 0 and print the largest double.)
std::string CheckCount(const std::string& text) {
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < 1) {
        return "expected a whole number of 1 or more, got \"" + text + "\"";
    }
    return {};
}

int RunListen(const ListenOptions& options, const GlobalOptions& global, Streams& streams) {
    std::optional<DeviceRig> rig = OpenDeviceRig(global, streams);
    if (!rig) {
        return kExitFailure;
    }
    struct Source {
        ConnectionMode mode;
        std::unique_ptr<HidHandle> handle;
    };
    std::vector<Source> sources;
    for (const ConnectionMode mode : kAllModes) {
        const ModeInterfaces& m = rig->modes[static_cast<size_t>(mode)];
        // Only modes that are connected, have an input path and whose handle opens become sources;
        // the rest are never read.
        if (m.connected && !m.inputPath.empty()) {
            if (auto handle = rig->backend->Open(m.inputPath)) {
                sources.push_back({mode, std::move(handle)});
            }
        }
    }
    if (rig->mouse) {
        // Only a rig with a virtual mouse has one; its demonstration events feed the reads below.
        rig->mouse->ScheduleDemoEvents();
    }
    const auto start = rig->clock->Now();
    auto lastReport = start;
    // The quiet span applies only with --count; without it listen waits as long as a source is
    // there.
    const std::chrono::seconds quiet(options.timeoutSeconds);
    int printed = 0;
    // Stops when every source has gone or the count is reached; with no source at all it returns
    // OK at once.
    while (!sources.empty() && (options.count == 0 || printed < options.count)) {
        // Measured from the last printed report, or from the start before the first one.
        if (options.count > 0 && rig->clock->Now() - lastReport >= quiet) {
            streams.out.flush();
            return Fail(streams, "the mouse sent no report for " +
                                     std::to_string(options.timeoutSeconds) + " s; got " +
                                     std::to_string(printed) + " of " +
                                     std::to_string(options.count) + " reports");
        }
        // Without a count the virtual mouse's demonstration bounds the run; a real mouse is
        // listened to until it goes away.
        if (rig->mouse && options.count == 0 && rig->clock->Now() - start >= kSimulatedListenSpan) {
            break;
        }
        // Reads each source in turn; erase returns the next source, so a gone one is dropped
        // without skipping its neighbour.
        for (auto it = sources.begin(); it != sources.end();) {
            std::vector<std::uint8_t> buffer(kInputReportBytes, 0xFF);
            size_t length = 0;
            const HidReadResult read = it->handle->ReadInput(buffer, length, kListenPoll);
            if (read == HidReadResult::Gone) {
                streams.out << ModeName(it->mode) << ": gone\n";
                it = sources.erase(it);
                continue;
            }
            // The count is checked again per source, so a second source in the same pass cannot
            // print past it.
            if (read == HidReadResult::Report && (options.count == 0 || printed < options.count)) {
                streams.out << DescribeInputReport(it->mode, std::span(buffer.data(), length))
                            << '\n';
                ++printed;
                lastReport = rig->clock->Now();
            }
            ++it;
        }
    }
    return kExitOk;
}

}  // namespace

void InstallDeviceCommands(CLI::App& app, CommandRun& chosen) {
    // For runs that take no options: `chosen` becomes the function itself.
    const auto plain = [&chosen](CLI::App* command, int (*run)(const GlobalOptions&, Streams&)) {
        command->callback([run, &chosen] { chosen = run; });
    };
    auto devicesOptions = std::make_shared<DevicesOptions>();
    CLI::App* devices =
        app.add_subcommand("devices", "List the connection modes found and their interfaces");
    devices->add_flag("--verbose,-v", devicesOptions->verbose,
                      "List every HID interface seen and the role it got");
    devices->callback([devicesOptions, &chosen] {
        chosen = [devicesOptions](const GlobalOptions& global, Streams& streams) {
            return RunDevices(*devicesOptions, global, streams);
        };
    });
    auto statusOptions = std::make_shared<StatusOptions>();
    CLI::App* status = app.add_subcommand(
        "status",
        "Show whether the mouse answers, its battery, sensor, DPI level and polling rate");
    status->add_flag("--json", statusOptions->json, "Print the status as one JSON object");
    status->callback([statusOptions, &chosen] {
        chosen = [statusOptions](const GlobalOptions& global, Streams& streams) {
            return RunStatus(*statusOptions, global, streams);
        };
    });

    auto applyOptions = std::make_shared<ApplyOptions>();
    CLI::App* apply = app.add_subcommand(
        "apply",
        "Write a profile file to the mouse: every command, with its macros from a library");
    apply->add_option("--data-dir", applyOptions->dataDir,
                      "Data folder whose macro library and settings are used (read only)");
    apply->add_option("FILE", applyOptions->file, "Profile file")->required();
    apply->callback([applyOptions, &chosen] {
        chosen = [applyOptions](const GlobalOptions& global, Streams& streams) {
            return RunApply(*applyOptions, global, streams);
        };
    });

    // --yes is required, so the parser refuses "reset" without it and RunReset never has to read
    // the flag.
    auto confirmed = std::make_shared<bool>(false);
    CLI::App* reset = app.add_subcommand(
        "reset",
        "Restore the mouse's factory settings, and reset the current profile of the data "
        "folder to its defaults (its name kept) as the window does");
    reset->add_flag("--yes", *confirmed, "Confirm the reset")->required();
    reset->callback([confirmed, &chosen] { chosen = RunReset; });

    plain(app.add_subcommand("pair", "Put the receiver into pairing mode and wait for the mouse"),
          RunPair);

    auto listenOptions = std::make_shared<ListenOptions>();
    CLI::App* listen = app.add_subcommand(
        "listen",
        "Print the mouse's input reports, decoded (with --simulate: a short demonstration)");
    // Left at 0 when not given, which means no limit; CheckCount refuses 0 when it is written out.
    listen->add_option("--count", listenOptions->count, "Stop after this many reports")
        ->check(CheckCount);
    // Only read when --count is given; the default is kDefaultListenTimeoutSeconds.
    listen
        ->add_option("--timeout", listenOptions->timeoutSeconds,
                     "With --count: give up when the mouse sends nothing for this many seconds "
                     "(default 10)")
        ->check(CheckCount);
    listen->callback([listenOptions, &chosen] {
        chosen = [listenOptions](const GlobalOptions& global, Streams& streams) {
            return RunListen(*listenOptions, global, streams);
        };
    });
}

}  // namespace tarvex::cli
