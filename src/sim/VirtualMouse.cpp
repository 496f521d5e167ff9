/*
 * Simulates a mouse that can be attached through several connection modes, each offering an input,
 * a feature and a keyboard collection, behind the program's HID backend interface. One shared Core
 * holds all state under a single mutex: plugged devices, open handles with their report queues,
 * settings, a flash image, a time-ordered queue of scheduled actions and the transfer log.
 * VirtualMouse and every SimHandle forward to it, so a handle that outlives the mouse fails
 * against the shut-down core. Each entry point locks, runs the actions that are due, does its
 * work, unlocks and then calls FlushEvents, which delivers arrivals and removals to the sink
 * outside the mouse's lock. With a virtual clock, reads move time forward instead of waiting; with
 * a real clock, a timer thread started by the first scheduled action runs them.
 */
#include "sim/VirtualMouse.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "device/InputReport.h"
#include "device/Reports.h"
#include "device/SensorDpiTable.h"
#include "device/maintenance/UpdateReport.h"
#include "sim/MouseCommands.h"
#include "sim/ReceivedFrame.h"

namespace tarvex::sim {

// What one open handle has: its collection, whether its device went away, and the reports
// emitted since it was opened that nobody has read yet. Guarded by the core's mutex.
struct VirtualMouse::HandleState {
    // Collections each virtual device offers, in enumeration order.
    enum class Role { Input, Feature, Keyboard };

    // The device this handle belongs to; UnplugLocked and QueueLocked pick handles by matching it.
    ConnectionMode mode;
    // Only Input handles receive queued reports, and only Feature handles pass
    // FeatureUsableLocked.
    Role role;
    // Set by an unplug, CancelReads or Shutdown and never cleared, so a handle whose device comes
    // back stays failed and must be opened again.
    bool gone = false;
    // Capped at kQueueLimit by QueueLocked, which drops the front entry to make room.
    std::deque<std::vector<std::uint8_t>> queue;
};

namespace {

using Duration = Clock::Duration;
using Bytes = std::vector<std::uint8_t>;
using HandleState = VirtualMouse::HandleState;
using Role = HandleState::Role;

// This order decides both the order of Enumerate's entries and the search order of ParsePath.
constexpr std::array<Role, 3> kRoles = {Role::Input, Role::Feature, Role::Keyboard};

constexpr std::uint16_t kGenericDesktopPage = 0x0001;
constexpr std::uint16_t kMouseUsage = 0x0002;
constexpr std::uint16_t kKeyboardUsage = 0x0006;
constexpr std::uint16_t kVendorUsage = 0x0001;
constexpr std::uint16_t kKeyboardReportLength = 9;  // id + modifiers + reserved + six keys
constexpr std::uint16_t kWirelessVersion = 0x0100;  // receiver and Bluetooth LE devices
constexpr std::uint8_t kStatusOnlineByte = 5;
constexpr size_t kQueueLimit = 256;  // like a kernel's report buffer: the oldest report goes first

// Read by TracePath only when Options carries no trace path of its own.
constexpr const char* kTraceVariable = "TARVEX_SIM_TRACE";
constexpr const char* kOpSet = "set_feature";
constexpr const char* kOpGet = "get_feature";
constexpr const char* kOpInput = "input";

// Gives the last segment of a handle path; the trailing return is reached only for a value outside
// the enum.
std::string_view RoleName(Role role) {
    switch (role) {
        case Role::Input:
            return "input";
        case Role::Feature:
            return "feature";
        case Role::Keyboard:
            return "keyboard";
    }
    return "";
}

// Builds "sim/<ModeName>/<role>", for example "sim/" + ModeName(Wired) + "/feature". ParsePath
// compares against these exact strings, so the two always stay in step.
std::string PathOf(ConnectionMode mode, Role role) {
    std::string path = "sim/";
    path += ModeName(mode);
    path += '/';
    path += RoleName(role);
    return path;
}

// Indexes devices_ and options_.unplugAfterFrames by the enum's underlying value, so every mode's
// value must be below kConnectionModes.
constexpr size_t IndexOf(ConnectionMode mode) {
    return static_cast<size_t>(mode);
}

// A SET of report 0xBF is accepted only with exactly this many bytes; GETs of it reply with this
// many.
constexpr size_t kUpdateReportLength = sizeof(UpdateReport);
// Read replies echo these request bytes before the flash data.
constexpr size_t kUpdateHeaderLength = offsetof(UpdateReport, data);  // bytes 0 to 7
// Size of the generated high image; LoadImage copies at most kHighImageLimit bytes of it.
constexpr size_t kFactoryHighImageSize = 90000;
// TakesUpdateReportsLocked compares the high byte of options_.wiredVersion against this value.
constexpr std::uint8_t kUpdateModeVersion = 2;  // high byte of the cable device's version
constexpr size_t kWired = IndexOf(ConnectionMode::Wired);

// Deterministic filler for the factory images: the same bytes on every run and every machine.
Bytes FactoryImage(size_t size, std::uint32_t seed, std::uint16_t version) {
    // The buffer is filled with pseudo-random bytes first; the header then overwrites its start,
    // so `size` must be at least FirmwareHeader::kSize.
    Bytes image(size);
    // xorshift never leaves zero, so the seed must be nonzero; both callers pass fixed nonzero
    // seeds.
    std::uint32_t state = seed;
    for (std::uint8_t& byte : image) {
        // xorshift32
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Only the top byte of each state is kept.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    FirmwareHeader header;
    header.field4 = version;
    header.field6 = 0x0001;
    header.field8 = static_cast<std::uint32_t>(size);
    // The checksum is taken from the image before the header bytes are copied over its beginning.
    header.checksum = ImageChecksum(image);
    const auto bytes = header.Bytes();
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

}  // namespace

// A fixed seed and version, so every run produces the same low image of kLowImageSize bytes.
Bytes FactoryLowImage() {
    return FactoryImage(kLowImageSize, 0x1D2C3B4Au, 0x0103);
}

// Same as the low image, but kFactoryHighImageSize bytes long with its own seed and version.
Bytes FactoryHighImage() {
    return FactoryImage(kFactoryHighImageSize, 0x5A6B7C8Du, 0x0110);
}

// All of the mouse behind one mutex. The open handles share it, so a handle that outlives the
// VirtualMouse still has something to fail against.
class VirtualMouse::Core : public std::enable_shared_from_this<VirtualMouse::Core> {
  public:
    // Runs before any other thread can see the core, so it calls BootLocked without the lock. It
    // marks the listed modes plugged, arms the per-mode frame faults, fills flash with the given
    // or factory images, copies the running header and locks the flash. No garbage is scheduled
    // here: shared_from_this is not usable until make_shared returns, so the VirtualMouse
    // constructor starts it.
    Core(Clock& clock, Options options)
        : clock_(clock),
          virtualClock_(dynamic_cast<VirtualClock*>(&clock)),
          options_(std::move(options)),
          settings_(FactorySettings()),
          trace_(TracePath(options_)) {
        for (ConnectionMode mode : options_.plugged) {
            devices_[IndexOf(mode)].plugged = true;
        }
        for (ConnectionMode mode : kAllModes) {
            devices_[IndexOf(mode)].framesUntilUnplug = options_.unplugAfterFrames[IndexOf(mode)];
        }
        LoadImage(kLowImageBase, options_.initialLowImage, FactoryLowImage, kLowImageSize);
        LoadImage(kHighImageBase, options_.initialHighImage, FactoryHighImage, kHighImageLimit);
        // The images are used only once, so the copies held in options_ are released.
        options_.initialLowImage = {};
        options_.initialHighImage = {};
        BootLocked();
        updateReportsUntilUnplug_ = options_.unplugAfterUpdateReports;
        // A zero seed is replaced by 1 because xorshift would stay at zero.
        garbageState_ = options_.garbageSeed != 0 ? options_.garbageSeed : 1;
    }

    // The mouse object is going away: every handle fails from now on and nothing more is
    // scheduled or reported.
    void Shutdown() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            // Readers blocked in ReadInput see gone after the notify and return Gone.
            for (HandleState* handle : handles_) {
                handle->gone = true;
                handle->queue.clear();
            }
            // Scheduled actions are dropped, so nothing already planned runs after shutdown.
            events_.clear();
            pendingEvents_.clear();
            changed_.notify_all();
        }
        {
            // FlushEvents holds sinkMutex_ while it calls the sink, so once this lock is taken no
            // other thread is inside the sink and none will call it again.
            std::lock_guard sinkLock(sinkMutex_);
            sink_ = nullptr;
        }
        if (timer_.joinable()) {
            // Joining itself would deadlock. The detached thread holds a shared_ptr to the core,
            // so the core lives until TimerLoop sees closed_ and returns.
            if (timer_.get_id() == std::this_thread::get_id()) {
                timer_.detach();  // destroyed by a sink the timer called: it ends by itself
            } else {
                timer_.join();
            }
        }
    }

    // --- backend ---

    std::vector<HidInterfaceInfo> Enumerate() {
        // Due actions run first, so a device returning from a restart or a due unplug already
        // shows. After Shutdown the list is empty because EnumerateLocked skips every mode.
        std::vector<HidInterfaceInfo> result;
        {
            std::lock_guard lock(mutex_);
            if (!closed_) {
                RunDueLocked();
            }
            result = EnumerateLocked();
        }
        FlushEvents();
        return result;
    }

    // Three entries per plugged mode, modes in kAllModes order and roles in kRoles order; with two
    // plugged modes that gives six. The wired version comes from options, every other mode reports
    // kWirelessVersion, and the feature collection has no input report length.
    std::vector<HidInterfaceInfo> EnumerateLocked() const {
        std::vector<HidInterfaceInfo> result;
        for (ConnectionMode mode : kAllModes) {
            if (closed_ || !devices_[IndexOf(mode)].plugged) {
                continue;
            }
            for (Role role : kRoles) {
                HidInterfaceInfo info;
                info.path = PathOf(mode, role);
                info.vendorId = kMouseVendorId;
                info.productId = ProductIdOf(mode);
                info.versionNumber =
                    mode == ConnectionMode::Wired ? options_.wiredVersion : kWirelessVersion;
                switch (role) {
                    case Role::Input:
                        info.usagePage = kGenericDesktopPage;
                        info.usage = kMouseUsage;
                        info.inputReportLength = kInputReportLength;
                        break;
                    case Role::Feature:
                        info.usagePage = kFeatureUsagePage;
                        info.usage = kVendorUsage;
                        info.inputReportLength = 0;
                        break;
                    case Role::Keyboard:
                        info.usagePage = kGenericDesktopPage;
                        info.usage = kKeyboardUsage;
                        info.inputReportLength = kKeyboardReportLength;
                        break;
                }
                result.push_back(std::move(info));
            }
        }
        return result;
    }

    // A linear match over every mode and role pair; any other string gives nullopt and Open
    // returns null.
    static std::optional<std::pair<ConnectionMode, Role>> ParsePath(const std::string& path) {
        for (ConnectionMode mode : kAllModes) {
            for (Role role : kRoles) {
                if (path == PathOf(mode, role)) {
                    return std::make_pair(mode, role);
                }
            }
        }
        return std::nullopt;
    }

    // False when the device is not plugged: the open fails.
    bool Register(HandleState& handle) {
        bool registered = false;
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                return false;
            }
            RunDueLocked();
            if (devices_[IndexOf(handle.mode)].plugged) {
                handles_.push_back(&handle);
                if (options_.announceOnOpen && handle.role == Role::Input) {
                    handle.queue.push_back(StateReportLocked(handle.mode, 0));
                }
                registered = true;
            }
        }
        FlushEvents();
        return registered;
    }

    // Erasing by pointer is harmless when the handle was never registered, as after a failed Open.
    void Unregister(HandleState& handle) {
        std::lock_guard lock(mutex_);
        std::erase(handles_, &handle);
    }

    // Waits for a flush running on another thread; on the sink's own thread the recursive mutex
    // lets a sink replace itself.
    void SetEventSink(HidEventSink sink) {
        std::lock_guard sinkLock(sinkMutex_);
        sink_ = std::move(sink);
    }

    // --- transfers of a handle ---

    bool SetFeature(HandleState& handle, std::span<const std::uint8_t> data) {
        bool ok = false;
        {
            std::lock_guard lock(mutex_);
            // Checked before due actions run so that closed, gone or non-feature handles and empty
            // buffers fail early; the second check catches a device that a due action just
            // unplugged. SetFeatureLocked and GetFeatureLocked read data[0], so empty data must
            // not reach them.
            if (!FeatureUsableLocked(handle) || data.empty()) {
                return false;
            }
            RunDueLocked();
            // A device that a due event took away fails the transfer.
            ok = FeatureUsableLocked(handle) && SetFeatureLocked(handle.mode, data);
        }
        FlushEvents();
        return ok;
    }

    bool GetFeature(HandleState& handle, std::span<std::uint8_t> data) {
        bool ok = false;
        {
            std::lock_guard lock(mutex_);
            if (!FeatureUsableLocked(handle) || data.empty()) {
                return false;
            }
            RunDueLocked();
            ok = FeatureUsableLocked(handle) && GetFeatureLocked(handle.mode, data);
        }
        FlushEvents();
        return ok;
    }

    // The report id in data[0] picks the reply, which starts as kFrameLength zeros with that id
    // echoed. Unknown ids, and report 0xBF outside update mode, fail without a log entry. The
    // caller's whole buffer is zeroed and then gets as many reply bytes as fit, so a short buffer
    // truncates the reply and a long one is zero-padded; the log records only the bytes copied.
    bool GetFeatureLocked(ConnectionMode mode, std::span<std::uint8_t> data) {
        Bytes reply(kFrameLength, 0);
        reply[0] = data[0];
        Device& device = devices_[IndexOf(mode)];
        bool updateReport = false;
        switch (data[0]) {
            case kReportCommand:
                // Under the late-acknowledgement fault this GET may be the one that applies the
                // waiting frame.
                AcknowledgeLocked(device);
                reply[1] = device.ackStatus;
                break;
            case kReportStatus:
                reply[kStatusOnlineByte] = MouseAnswersLocked(mode) ? 1 : 0;
                break;
            case kReportFirmware:
                if (!TakesUpdateReportsLocked(mode)) {
                    return false;
                }
                reply.assign(kUpdateReportLength, 0);
                reply[0] = kReportFirmware;
                // A pending read reply is handed out once; a GET with none pending returns the id
                // followed by zeros.
                if (device.firmwareReply) {
                    reply = std::move(*device.firmwareReply);
                    device.firmwareReply.reset();
                }
                updateReport = true;
                break;
            default:
                return false;
        }
        const size_t length = std::min(data.size(), reply.size());
        std::fill(data.begin(), data.end(), 0);
        std::copy_n(reply.begin(), length, data.begin());
        RecordLocked(mode, kOpGet, Bytes(reply.begin(), reply.begin() + length));
        // Counted after recording, so a transfer that trips the update-report unplug fault still
        // succeeds and is logged.
        if (updateReport) {
            CountUpdateReportLocked();
        }
        return true;
    }

    void CancelReads(HandleState& handle) {
        {
            std::lock_guard lock(mutex_);
            // Never cleared, so a cancelled handle also fails every later transfer, not just the
            // read in progress.
            handle.gone = true;
        }
        changed_.notify_all();
    }

    // Sets length to 0 before anything else so that every failure path reports no bytes. A
    // negative timeout means no deadline, and a zero timeout returns Timeout after one pass unless
    // a report is already queued. Each pass checks for loss, runs due actions, flushes their
    // events, hands out the oldest report, checks the deadline and then waits.
    HidReadResult ReadInput(HandleState& handle, std::span<std::uint8_t> buffer, size_t& length,
                            std::chrono::milliseconds timeout) {
        length = 0;
        std::unique_lock lock(mutex_);
        if (closed_ || handle.gone) {
            return HidReadResult::Gone;
        }
        std::optional<Duration> deadline;
        if (timeout.count() >= 0) {
            deadline = clock_.Now() + timeout;
        }
        for (;;) {
            if (closed_ || handle.gone) {
                return HidReadResult::Gone;
            }
            RunDueLocked();
            if (!pendingEvents_.empty()) {
                // Arrivals and removals that the due events raised go out before anything else.
                lock.unlock();
                FlushEvents();
                lock.lock();
                continue;
            }
            if (!handle.queue.empty()) {
                const Bytes report = std::move(handle.queue.front());
                handle.queue.pop_front();
                // A buffer shorter than the report gets its beginning; the rest of that report is
                // lost.
                length = std::min(buffer.size(), report.size());
                std::copy_n(report.begin(), length, buffer.begin());
                RecordLocked(handle.mode, kOpInput, Bytes(report.begin(), report.begin() + length));
                return HidReadResult::Report;
            }
            const Duration now = clock_.Now();
            if (deadline && now >= *deadline) {
                return HidReadResult::Timeout;
            }
            std::optional<Duration> next;
            if (!events_.empty()) {
                next = events_.begin()->first;
            }
            if (clock_.IsVirtual()) {
                // Never wait for time that can be made to pass: move the clock to the next event
                // (and deliver what it brings) or to the deadline.
                if (next && (!deadline || *next <= *deadline)) {
                    AdvanceVirtualClockTo(*next);
                } else if (deadline) {
                    AdvanceVirtualClockTo(*deadline);
                } else {
                    changed_.wait(lock);  // only another thread can bring a report now
                }
                continue;
            }
            // Sleeps until the earlier of the next action and the deadline. The wait is at least
            // one clock unit, so a time that has just been reached still yields a real wait and a
            // fresh pass.
            std::optional<Duration> wake = next;
            if (deadline && (!wake || *deadline < *wake)) {
                wake = deadline;
            }
            if (wake) {
                changed_.wait_for(lock, std::max(*wake - now, Duration{1}));
            } else {
                changed_.wait(lock);
            }
        }
    }

    // --- devices ---

    void Plug(ConnectionMode mode) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                return;
            }
            RunDueLocked();
            // Plugging the cable device by hand also cancels a pending return after a restart.
            if (mode == ConnectionMode::Wired) {
                ++restartGeneration_;  // plugged by hand: a pending return no longer applies
            }
            Device& device = devices_[IndexOf(mode)];
            // Plugging a device that is already plugged raises no event and leaves its state
            // alone.
            if (!device.plugged) {
                ResetDeviceLocked(device);
                device.plugged = true;
                pendingEvents_.push_back(HidDeviceEvent::Arrival);
            }
        }
        FlushEvents();
    }

    void Unplug(ConnectionMode mode) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                return;
            }
            RunDueLocked();
            // PullLocked raises a Removal only when the device was plugged.
            PullLocked(mode);
        }
        FlushEvents();
    }

    // Due actions run first unless the core is closed, so a return that just became due is
    // reported. Shutdown leaves the plugged flags as they were.
    bool IsPlugged(ConnectionMode mode) {
        bool plugged = false;
        {
            std::lock_guard lock(mutex_);
            if (!closed_) {
                RunDueLocked();
            }
            plugged = devices_[IndexOf(mode)].plugged;
        }
        FlushEvents();
        return plugged;
    }

    // Runs `change` on the mouse's state under the lock, after the events that are due.
    template <typename Change>
    void Drive(Change change) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                return;
            }
            RunDueLocked();
            change();
        }
        FlushEvents();
    }

    // --- the mouse's side; callers hold the lock ---

    void PressDpiButtonLocked() {
        // The new first DPI level comes from NextDpiLevel; every setter in this group then
        // broadcasts one state report.
        settings_.dpiLevels[0] = NextDpiLevel(settings_);
        BroadcastLocked(0, false);
    }

    void SetPollingRateCodeLocked(std::uint8_t code) {
        settings_.pollingRate = code;
        BroadcastLocked(0, false);
    }

    void SetLightingSlotLocked(std::uint8_t slot) {
        settings_.lighting[1] = slot;
        BroadcastLocked(0, false);
    }

    void SetBatteryLocked(std::uint8_t level, std::uint8_t chargingState) {
        live_.battery = level;
        live_.charging = chargingState;
        BroadcastLocked(0, false);
    }

    void SetSensorCodeLocked(std::uint8_t code) {
        live_.sensorCode = code;
        BroadcastLocked(0, false);
    }

    void SetTenthButtonLocked(bool present) {
        live_.tenthButton = present;
        BroadcastLocked(0, false);
    }

    void SetReceiverRateClassLocked(std::uint8_t rateClass) {
        live_.rateClass = rateClass;
        BroadcastLocked(0, false);
    }

    // Two reports: the first carries the launch key, the second clears it. For example,
    // FireLaunch(6) queues one report with launch 6 followed by one with launch 0.
    void FireLaunchLocked(int key1Based) {
        BroadcastLocked(static_cast<std::uint8_t>(key1Based), false);
        BroadcastLocked(0, false);
    }

    void SetOnlineThroughReceiverLocked(bool online) {
        // Goes to the receiver only, and is queued even when the mouse is now offline, so readers
        // there see the change to offline.
        ++pairingGeneration_;  // a pending pairing comeback no longer applies
        live_.onlineThroughReceiver = online;
        QueueLocked(ConnectionMode::Receiver, StateReportLocked(ConnectionMode::Receiver, 0));
    }

    // Also reaches the receiver while offline, with its online byte 0.
    void EmitStateLocked() { BroadcastLocked(0, true); }

    // Queued as given to that mode's input handles; nothing happens when the device is unplugged.
    void EmitRawLocked(ConnectionMode mode, Bytes bytes) { QueueLocked(mode, std::move(bytes)); }

    // Schedules five demo actions, 400 to 2800 ms after now; each runs the matching setter, which
    // broadcasts its own report.
    void ScheduleDemoEventsLocked() {
        using std::chrono::milliseconds;
        const Duration now = clock_.Now();
        ScheduleLocked(now + milliseconds(400), [this] { PressDpiButtonLocked(); });
        ScheduleLocked(now + milliseconds(1000), [this] {
            // 125, 250, 500, 1000 Hz in turn
            constexpr std::array<std::uint8_t, 4> kCodes = {0x08, 0x04, 0x02, 0x01};
            const auto* at = std::find(kCodes.begin(), kCodes.end(), settings_.pollingRate);
            // An unknown code or the last one, 0x01, starts over at 0x08.
            const auto next =
                at == kCodes.end() || at + 1 == kCodes.end() ? kCodes.front() : *(at + 1);
            SetPollingRateCodeLocked(next);
        });
        ScheduleLocked(now + milliseconds(1600), [this] {
            // Cycles through slots 1 to 7: slot 7 gives 1, slot 3 gives 4 and slot 0 gives 1.
            SetLightingSlotLocked(static_cast<std::uint8_t>(settings_.lighting[1] % 7 + 1));
        });
        ScheduleLocked(now + milliseconds(2200), [this] {
            // Drops 10 points until the level is 10 or less, then starts at 100 again: 25 gives
            // 15, 15 gives 5, and 5 gives 100.
            const auto level =
                static_cast<std::uint8_t>(live_.battery > 10 ? live_.battery - 10 : 100);
            SetBatteryLocked(level, live_.charging);
        });
        ScheduleLocked(now + milliseconds(2800), [this] { FireLaunchLocked(6); });
    }

    // --- faults ---

    void SetNeverAcknowledgeLocked(bool never) { options_.neverAcknowledge = never; }
    // Values of 1 or less apply accepted frames at once; n above 1 holds each frame until the n-th
    // GET of report 6.
    void SetAcknowledgeOnReadLocked(int n) { options_.acknowledgeOnRead = n; }
    // k above zero pulls the device when its k-th frame of acceptable length arrives; 0 disarms
    // the fault. ResetDeviceLocked keeps the counter across plugs.
    void UnplugAfterFramesLocked(ConnectionMode mode, int k) {
        devices_[IndexOf(mode)].framesUntilUnplug = k;
    }
    // The next k transfers that write bytes fail before anything else is checked.
    void FailBlockWritesLocked(int k) { options_.failBlockWrites = k; }
    // A read whose range overlaps [from, to) gets one byte flipped; see ReadReplyLocked.
    void CorruptReadsLocked(std::uint32_t from, std::uint32_t to) {
        options_.corruptReadsFrom = from;
        options_.corruptReadsTo = to;
    }
    // n above zero pulls the cable device after the n-th update report, counting both SETs and
    // GETs of report 0xBF.
    void UnplugAfterUpdateReportsLocked(int n) { updateReportsUntilUnplug_ = n; }

    void StartGarbageLocked() {
        // Started with the count from the constructor's options.
        if (options_.garbageReports > 0) {
            GarbageReportsLocked(options_.garbageReports, options_.garbagePeriod);
        }
    }

    void GarbageReportsLocked(int count, Duration period) {
        options_.garbageReports = count;
        options_.garbagePeriod = period;
        // A new generation makes a run that is already scheduled stop at its next action; a count
        // of zero stops garbage altogether.
        const std::uint64_t generation = ++garbageGeneration_;
        ScheduleGarbageLocked(clock_.Now() + period, count, generation);
    }

    // --- inspection ---

    MouseSettings Settings() const {
        std::lock_guard lock(mutex_);
        return settings_;
    }

    // live_ does not hold the DPI level, rate code or lighting slot, so they are taken from
    // settings_.
    MouseLiveState LiveState() const {
        std::lock_guard lock(mutex_);
        MouseLiveState state = live_;
        state.dpiLevel = settings_.dpiLevels[0];
        state.rateCode = settings_.pollingRate;
        state.lightingSlot = settings_.lighting[1];
        return state;
    }

    std::vector<Transfer> Transfers() const {
        std::lock_guard lock(mutex_);
        return transfers_;
    }

    void ClearTransfers() {
        std::lock_guard lock(mutex_);
        transfers_.clear();
    }

    Bytes Flash() const {
        std::lock_guard lock(mutex_);
        return flash_;
    }

    bool FlashLocked() const {
        std::lock_guard lock(mutex_);
        return flashLocked_;
    }

    int WrongUnlocks() const {
        std::lock_guard lock(mutex_);
        return wrongUnlocks_;
    }

    // Reads the header that BootLocked copied to kRunningHeaderAddress, not the one at the high
    // image's base.
    FirmwareHeader RunningHeader() const {
        std::lock_guard lock(mutex_);
        return FirmwareHeader::Parse(
            std::span(flash_).subspan(kRunningHeaderAddress, FirmwareHeader::kSize));
    }

  private:
    // One attached device: what its feature collection remembers between transfers.
    struct Device {
        bool plugged = false;
        std::uint8_t ackStatus = 0;            // byte 1 of the next GET of report 6
        std::optional<ReceivedFrame> waiting;  // received, not yet acknowledged (late fault)
        // GETs of report 6 counted while a frame waits; AcknowledgeLocked resets it after applying
        // the frame.
        int readsWhileWaiting = 0;
        int framesUntilUnplug = 0;           // 0: the unplug fault is not armed
        std::optional<Bytes> firmwareReply;  // what the next GET of report 0xBF returns
    };

    // The option wins over the environment; with neither, the path is empty and TraceWriter writes
    // nothing.
    static std::filesystem::path TracePath(const Options& options) {
        if (!options.tracePath.empty()) {
            return options.tracePath;
        }
        const char* variable = std::getenv(kTraceVariable);
        return variable != nullptr ? std::filesystem::path(variable) : std::filesystem::path();
    }

    bool FeatureUsableLocked(const HandleState& handle) const {
        return !closed_ && !handle.gone && handle.role == Role::Feature;
    }

    // Every mode except the receiver always reaches the mouse; the receiver reaches it only while
    // the mouse is online there.
    bool MouseAnswersLocked(ConnectionMode mode) const {
        return mode != ConnectionMode::Receiver || live_.onlineThroughReceiver;
    }

    bool SetFeatureLocked(ConnectionMode mode, std::span<const std::uint8_t> data) {
        Device& device = devices_[IndexOf(mode)];
        switch (data[0]) {
            case kReportCommand:
                // Only the two frame lengths are accepted; other lengths fail without a log entry.
                if (data.size() != kFrameLength && data.size() != kLightingTransfer) {
                    return false;
                }
                // Recorded before it is checked, so frames that the mouse rejects still appear in
                // the log.
                RecordLocked(mode, kOpSet, Bytes(data.begin(), data.end()));
                ReceiveFrameLocked(mode, data);
                // The frame still succeeds when this pull happens; the Removal follows in the next
                // flush.
                if (device.framesUntilUnplug > 0 && --device.framesUntilUnplug == 0) {
                    PullLocked(mode);
                }
                return true;
            case kReportPairing:
                if (mode != ConnectionMode::Receiver || data.size() != kPairingLength) {
                    return false;
                }
                RecordLocked(mode, kOpSet, Bytes(data.begin(), data.end()));
                // Other pairing commands are logged and otherwise ignored.
                if (data[1] == kPairingCommand) {
                    StartPairingLocked();
                }
                return true;
            case kReportFirmware: {
                if (!TakesUpdateReportsLocked(mode) || data.size() != kUpdateReportLength) {
                    return false;
                }
                UpdateReport report;
                std::memcpy(&report, data.data(), kUpdateReportLength);
                // Refused reports change nothing and are not logged.
                if (!RunUpdateReportLocked(report, data)) {
                    return false;
                }
                RecordLocked(mode, kOpSet, Bytes(data.begin(), data.end()));
                // The restart runs after recording, so the log shows it before the device goes
                // away.
                if (static_cast<FlashCommand>(report.command) == FlashCommand::Restart) {
                    RestartLocked();
                }
                CountUpdateReportLocked();
                return true;
            }
            default:
                return false;
        }
    }

    // --- firmware; callers hold the lock ---

    bool TakesUpdateReportsLocked(ConnectionMode mode) const {
        // For example, wiredVersion 0x0203 has high byte 2 and takes update reports, while 0x0100
        // does not. Every other mode never takes them.
        return mode == ConnectionMode::Wired && (options_.wiredVersion >> 8) == kUpdateModeVersion;
    }

    // Puts `image` (or the factory image when it is empty) into the flash at `base`, cut to
    // `limit` bytes.
    void LoadImage(std::uint32_t base, const Bytes& image, Bytes (*factory)(), size_t limit) {
        // The factory is called only when `image` is empty. base plus the bytes copied must fit
        // within flash_.
        const Bytes made = image.empty() ? factory() : Bytes();
        const Bytes& source = image.empty() ? made : image;
        std::copy_n(source.begin(), std::min(source.size(), limit), flash_.begin() + base);
    }

    // What the mouse does when it starts: it runs the image at 0x52000, keeps that image's
    // header where the update reads it, and closes the lock.
    void BootLocked() {
        // RunningHeader and the update read this copy; it changes only on boot.
        std::copy_n(flash_.begin() + kHighImageBase, FirmwareHeader::kSize,
                    flash_.begin() + kRunningHeaderAddress);
        flashLocked_ = true;
    }

    static bool InFlash(std::uint32_t address, size_t count) {
        // Compares without adding, so address + count cannot overflow. An address equal to
        // kFlashSize with count 0 is inside, and any count above kFlashSize - address is outside.
        return address <= kFlashSize && count <= kFlashSize - address;
    }

    // Whether [address, address + count) may be written or erased now.
    bool WritableLocked(std::uint32_t address, size_t count) const {
        if (!InFlash(address, count)) {
            return false;
        }
        // An empty range inside flash always passes. While locked, only ranges starting at or past
        // kLockedRegionEnd pass, so a range that starts below it fails even if most of it lies
        // above.
        return count == 0 || !flashLocked_ || address >= kLockedRegionEnd;
    }

    // Carries out one SET of report 0xBF (all but the restart, which needs the transfer
    // recorded first). False, with nothing changed, when the mouse refuses it.
    bool RunUpdateReportLocked(const UpdateReport& report, std::span<const std::uint8_t> raw) {
        Device& device = devices_[kWired];
        const std::uint32_t address = AddressOf(report);
        switch (static_cast<FlashCommand>(report.command)) {
            case FlashCommand::Transfer: {
                // Neither count may exceed one flash block.
                if (report.writeCount > kFlashBlock || report.readCount > kFlashBlock) {
                    return false;
                }
                if (report.writeCount > 0) {
                    // The fault is used up by any write, even one that the range check below would
                    // refuse.
                    if (options_.failBlockWrites > 0) {
                        --options_.failBlockWrites;
                        return false;
                    }
                    if (!WritableLocked(address, report.writeCount)) {
                        return false;
                    }
                }
                if (report.readCount > 0 && !InFlash(address, report.readCount)) {
                    return false;
                }
                // The write happens before the read, so a report that writes and reads the same
                // range reads back the new bytes.
                std::copy_n(report.data.begin(), report.writeCount, flash_.begin() + address);
                if (report.readCount > 0) {
                    // Replaces any earlier pending reply; the next GET of report 0xBF takes it.
                    device.firmwareReply = ReadReplyLocked(raw, address, report.readCount);
                }
                return true;
            }
            case FlashCommand::Clear:
                // Fills kHighImageLimit bytes from kHighImageBase with 0xFF, without the
                // WritableLocked check that writes and page erases make.
                std::fill_n(flash_.begin() + kHighImageBase, kHighImageLimit, 0xFF);
                return true;
            case FlashCommand::Restart:
                // Accepted here; SetFeatureLocked restarts the device after logging the transfer.
                return true;
            case FlashCommand::ErasePage: {
                // Rounds down to the start of the page, which assumes kFlashPage is a power of
                // two; if kFlashPage were 0x1000, address 0x52345 would erase from 0x52000.
                const std::uint32_t page = address & ~(kFlashPage - 1);
                if (!WritableLocked(page, kFlashPage)) {
                    return false;
                }
                std::fill_n(flash_.begin() + page, kFlashPage, 0xFF);
                return true;
            }
            case FlashCommand::Write:
                // For this command, byte4 holds the byte count.
                if (report.byte4 > kFlashBlock || !WritableLocked(address, report.byte4)) {
                    return false;
                }
                std::copy_n(report.data.begin(), report.byte4, flash_.begin() + address);
                return true;
            case FlashCommand::Lock: {
                // The value is byte4 followed by the three address bytes. All zeros locks, a match
                // with options_.unlockValue unlocks, and any other value locks and counts a wrong
                // unlock.
                const std::array<std::uint8_t, 4> value = {report.byte4, report.address[0],
                                                           report.address[1], report.address[2]};
                if (value == std::array<std::uint8_t, 4>{}) {
                    flashLocked_ = true;
                } else if (value == options_.unlockValue) {
                    flashLocked_ = false;
                } else {
                    flashLocked_ = true;
                    ++wrongUnlocks_;
                }
                return true;
            }
        }
        return false;  // an unknown command
    }

    // The reply to a read: the request's first 8 bytes, then `count` flash bytes from
    // `address` (one of them wrong under the read fault), the rest 0.
    Bytes ReadReplyLocked(std::span<const std::uint8_t> request, std::uint32_t address,
                          size_t count) const {
        Bytes reply(kUpdateReportLength, 0);
        std::copy_n(request.begin(), kUpdateHeaderLength, reply.begin());
        std::copy_n(flash_.begin() + address, count, reply.begin() + kUpdateHeaderLength);
        // Only the first byte of the overlap between the read range and [corruptReadsFrom,
        // corruptReadsTo) is flipped. For example, reading 16 bytes at 0x100 with the range
        // [0x108, 0x200) gives from 0x108 and to 0x110, so reply[8 + 8] is inverted.
        const std::uint32_t from = std::max(address, options_.corruptReadsFrom);
        const std::uint64_t to =
            std::min<std::uint64_t>(std::uint64_t{address} + count, options_.corruptReadsTo);
        if (from < to) {
            reply[kUpdateHeaderLength + (from - address)] ^= 0xFF;
        }
        return reply;
    }

    // The cable device goes away at once and comes back later running the image at 0x52000.
    void RestartLocked() {
        // The pull raises the Removal and bumps the generation, and booting relocks the flash. The
        // new generation captured below lets a later Plug or pull cancel the return.
        PullLocked(ConnectionMode::Wired);
        BootLocked();
        const std::uint64_t generation = ++restartGeneration_;
        ScheduleLocked(clock_.Now() + options_.restartDelay, [this, generation] {
            Device& device = devices_[kWired];
            // Skipped when a Plug, pull or newer restart changed the generation, or when the
            // device is already back.
            if (generation != restartGeneration_ || device.plugged) {
                return;
            }
            ResetDeviceLocked(device);
            device.plugged = true;
            pendingEvents_.push_back(HidDeviceEvent::Arrival);
        });
    }

    void CountUpdateReportLocked() {
        if (updateReportsUntilUnplug_ > 0 && --updateReportsUntilUnplug_ == 0) {
            PullLocked(ConnectionMode::Wired);
        }
    }

    // The device's cable or dongle is pulled: Removal when it was there, and a cable device
    // that was restarting stays away.
    void PullLocked(ConnectionMode mode) {
        // Bumped even when the device is already away, so a pull during a restart keeps the device
        // from returning.
        if (mode == ConnectionMode::Wired) {
            ++restartGeneration_;
        }
        if (devices_[IndexOf(mode)].plugged) {
            UnplugLocked(mode);
            pendingEvents_.push_back(HidDeviceEvent::Removal);
        }
    }

    void ReceiveFrameLocked(ConnectionMode mode, std::span<const std::uint8_t> data) {
        Device& device = devices_[IndexOf(mode)];
        // Each new frame clears the previous acknowledgement and any waiting frame, so a GET after
        // a rejected frame reads status 0.
        device.ackStatus = 0;
        device.waiting.reset();
        if (!MouseAnswersLocked(mode)) {
            return;  // the receiver had no mouse to pass the frame to
        }
        // Frames that CheckFrame does not accept, and all frames while neverAcknowledge is set,
        // leave the status at 0.
        if (CheckFrame(data, uploads_) != FrameVerdict::Accepted || options_.neverAcknowledge) {
            return;
        }
        const ReceivedFrame frame(data);
        if (options_.acknowledgeOnRead > 1) {
            device.waiting = frame;
            return;
        }
        ApplyFrame(frame, settings_, uploads_);
        device.ackStatus = 1;
    }

    // A GET of report 6 under the late-acknowledgement fault: the n-th one takes the frame.
    void AcknowledgeLocked(Device& device) {
        if (!device.waiting || options_.neverAcknowledge) {
            return;
        }
        if (++device.readsWhileWaiting < options_.acknowledgeOnRead) {
            return;
        }
        ApplyFrame(*device.waiting, settings_, uploads_);
        device.waiting.reset();
        device.readsWhileWaiting = 0;
        device.ackStatus = 1;
    }

    // The next garbage report at `at`, then the rest of `left` one period apart (kept on the
    // clock's beat even when it jumped past several of them).
    void ScheduleGarbageLocked(Duration at, int left, std::uint64_t generation) {
        if (left <= 0 || options_.garbagePeriod <= Duration::zero()) {
            return;
        }
        ScheduleLocked(at, [this, at, left, generation] {
            if (generation != garbageGeneration_) {
                return;
            }
            const Bytes report = GarbageReportLocked();
            for (ConnectionMode mode : kAllModes) {
                // The same report goes to every mode; QueueLocked skips unplugged devices.
                QueueLocked(mode, report);
            }
            ScheduleGarbageLocked(at + options_.garbagePeriod, left - 1, generation);
        });
    }

    std::uint32_t NextGarbageLocked() {
        // xorshift32: the same seed, the same reports
        garbageState_ ^= garbageState_ << 13;
        garbageState_ ^= garbageState_ >> 17;
        garbageState_ ^= garbageState_ << 5;
        return garbageState_;
    }

    std::uint8_t GarbageByteLocked() {
        return static_cast<std::uint8_t>(NextGarbageLocked() >> 24);
    }

    // Starts as random bytes behind report id kReportInput, then picks one variant from the next
    // draw modulo 8: 4 sets every byte to 0xFF, 5 cuts the report to 1 to 10 bytes, 6 changes the
    // id and length, 7 puts each field out of range, and 0 to 3 stay random. Every draw advances
    // garbageState_, so changing the order of draws changes every later report for a given seed.
    Bytes GarbageReportLocked() {
        constexpr size_t kLongest = 40;
        constexpr size_t kShortest = 10;  // a report 4 cut before its tenth-button byte
        Bytes bytes(kInputReportBytes);
        for (std::uint8_t& b : bytes) {
            b = GarbageByteLocked();
        }
        bytes[0] = kReportInput;
        switch (NextGarbageLocked() % 8) {
            case 4:  // every byte at its highest
                std::fill(bytes.begin() + 1, bytes.end(), 0xFF);
                break;
            case 5:  // cut short
                bytes.resize(1 + NextGarbageLocked() % kShortest);
                break;
            case 6:  // another report id, of any length up to a few bytes past the report's
                // Grows or shrinks to 1 to 40 bytes; any added bytes all take one random value.
                bytes.resize(1 + NextGarbageLocked() % kLongest, GarbageByteLocked());
                // Ids run from kReportInput + 1 to kReportInput + 250, cut to a byte.
                bytes[0] = static_cast<std::uint8_t>(kReportInput + 1 + GarbageByteLocked() % 250);
                break;
            case 7: {  // each field just past its range
                InputReport report;
                report.online = 2;
                report.dpiLevel = 8;
                report.rateCode = 0x03;
                report.battery = 101;
                report.charging = 3;
                report.lightingSlot = 10;
                report.launch = 11;
                report.rateClass = 3;
                report.sensorCode = 0;
                report.tenthButton = 2;
                // This copy needs sizeof(InputReport) to be at most kInputReportBytes, the
                // buffer's size in this case.
                std::memcpy(bytes.data(), &report, sizeof report);
                break;
            }
            default:  // random bytes behind report id 4
                break;
        }
        constexpr size_t kLaunchByte = offsetof(InputReport, launch);
        constexpr size_t kSensorByte = offsetof(InputReport, sensorCode);
        constexpr std::uint8_t kLastKey = 10;
        // Cut reports may end before the launch byte or the sensor byte, hence the size checks.
        if (bytes.size() > kLaunchByte && bytes[kLaunchByte] >= 1 &&
            bytes[kLaunchByte] <= kLastKey) {
            bytes[kLaunchByte] = 0;  // never a launch of one of the user's programs
        }
        // Codes that SensorIdOfCode does not recognize are left as they are.
        if (bytes.size() > kSensorByte && SensorIdOfCode(bytes[kSensorByte]) &&
            bytes[kSensorByte] != live_.sensorCode) {
            bytes[kSensorByte] = live_.sensorCode;  // never another sensor
        }
        return bytes;
    }

    void StartPairingLocked() {
        // A new generation cancels the comeback of any earlier pairing; the receiver reports
        // offline at once.
        const std::uint64_t generation = ++pairingGeneration_;
        live_.onlineThroughReceiver = false;
        QueueLocked(ConnectionMode::Receiver, StateReportLocked(ConnectionMode::Receiver, 0));
        if (!options_.pairingFindsMouse) {
            return;
        }
        // Comes back online after pairingDelay unless another pairing or SetOnlineThroughReceiver
        // changed the generation meanwhile.
        ScheduleLocked(clock_.Now() + options_.pairingDelay, [this, generation] {
            if (generation != pairingGeneration_) {
                return;
            }
            live_.onlineThroughReceiver = true;
            QueueLocked(ConnectionMode::Receiver, StateReportLocked(ConnectionMode::Receiver, 0));
        });
    }

    // A device starts and ends its life with nothing to acknowledge; an armed unplug fault stays.
    static void ResetDeviceLocked(Device& device) {
        const int framesUntilUnplug = device.framesUntilUnplug;
        device = Device{};
        device.framesUntilUnplug = framesUntilUnplug;
    }

    void UnplugLocked(ConnectionMode mode) {
        // Resetting also clears plugged. Matching handles lose their queued reports, and the
        // notify wakes their readers, which then return Gone.
        ResetDeviceLocked(devices_[IndexOf(mode)]);
        for (HandleState* handle : handles_) {
            if (handle->mode == mode) {
                handle->gone = true;
                handle->queue.clear();
            }
        }
        changed_.notify_all();
    }

    Bytes StateReportLocked(ConnectionMode mode, std::uint8_t launch) const {
        InputReport report;
        // Every mode except the receiver always reports online.
        report.online =
            mode == ConnectionMode::Receiver ? (live_.onlineThroughReceiver ? 1 : 0) : 1;
        report.dpiLevel = settings_.dpiLevels[0];
        report.rateCode = settings_.pollingRate;
        report.battery = live_.battery;
        report.charging = live_.charging;
        report.lightingSlot = settings_.lighting[1];
        report.launch = launch;
        report.rateClass = live_.rateClass;
        report.sensorCode = live_.sensorCode;
        report.tenthButton = live_.tenthButton ? 1 : 0;
        Bytes bytes(sizeof(report));
        std::memcpy(bytes.data(), &report, sizeof(report));
        return bytes;
    }

    // The state report to every plugged device; the receiver is skipped while the mouse is
    // offline there unless `evenOffline`.
    void BroadcastLocked(std::uint8_t launch, bool evenOffline) {
        for (ConnectionMode mode : kAllModes) {
            // QueueLocked further skips every mode whose device is unplugged.
            if (mode == ConnectionMode::Receiver && !live_.onlineThroughReceiver && !evenOffline) {
                continue;
            }
            QueueLocked(mode, StateReportLocked(mode, launch));
        }
    }

    void QueueLocked(ConnectionMode mode, const Bytes& bytes) {
        if (!devices_[IndexOf(mode)].plugged) {
            return;
        }
        for (HandleState* handle : handles_) {
            if (handle->mode != mode || handle->role != Role::Input || handle->gone) {
                continue;
            }
            // At the limit the oldest report is dropped: with 256 queued, a new one removes the
            // first.
            if (handle->queue.size() >= kQueueLimit) {
                handle->queue.pop_front();
            }
            handle->queue.push_back(bytes);
        }
        changed_.notify_all();
    }

    // Actions at equal times run in the order they were added. A real clock gets one timer thread,
    // started with the first action; a virtual clock never gets one. The notify wakes the timer
    // and waiting readers so they recompute their wake time.
    void ScheduleLocked(Duration at, std::function<void()> action) {
        events_.emplace(at, std::move(action));
        if (!clock_.IsVirtual() && !timer_.joinable() && !closed_) {
            // Real time passes without anybody calling in: a device coming back after a
            // restart must arrive even when no read is waiting.
            // The thread keeps the core alive in case a sink it calls destroys the mouse.
            timer_ = std::thread([self = shared_from_this()] { self->TimerLoop(); });
        }
        changed_.notify_all();
    }

    void TimerLoop() {
        std::unique_lock lock(mutex_);
        // Exits once Shutdown sets closed_ and notifies.
        while (!closed_) {
            RunDueLocked();
            // Flushes with the lock released, as ReadInput does, because the sink may call back
            // into the mouse.
            if (!pendingEvents_.empty()) {
                lock.unlock();
                FlushEvents();
                lock.lock();
                continue;
            }
            if (events_.empty()) {
                changed_.wait(lock);
            } else {
                // An early wake is harmless, because the loop runs what is due and recomputes.
                const Duration wait = events_.begin()->first - clock_.Now();
                changed_.wait_for(lock, std::max(wait, Duration{1}));
            }
        }
    }

    void RunDueLocked() {
        const Duration now = clock_.Now();
        // Actions run with the lock held and may schedule more, including actions already due,
        // which this loop picks up too.
        while (!events_.empty() && events_.begin()->first <= now) {
            // Moved out and erased before running, so an action that adds or clears actions cannot
            // invalidate the one running.
            auto action = std::move(events_.begin()->second);
            events_.erase(events_.begin());
            action();
        }
    }

    void AdvanceVirtualClockTo(Duration target) {
        const Duration step = target - clock_.Now();
        // The clock never moves backward; a target in the past does nothing.
        if (step <= Duration::zero()) {
            return;
        }
        if (virtualClock_ != nullptr) {
            virtualClock_->Advance(step);
        } else {
            clock_.SleepFor(step);  // another virtual clock: its sleep moves it at once
        }
    }

    void RecordLocked(ConnectionMode mode, const char* op, Bytes bytes) {
        // Stamped with the clock's current time and written to the trace file before it is kept in
        // memory.
        Transfer transfer{clock_.Now(), mode, op, std::move(bytes)};
        trace_.Write(transfer);
        transfers_.push_back(std::move(transfer));
    }

    // Sends the arrivals and removals raised so far to the sink, in order. Called without the
    // mouse's lock held.
    void FlushEvents() {
        {
            std::lock_guard lock(mutex_);
            // A quick check, so that calls with nothing to deliver do not take sinkMutex_.
            if (pendingEvents_.empty()) {
                return;
            }
        }
        // Held while the sink runs, so that no event reaches a sink after it was replaced and
        // events taken by two threads keep their order; a sink may plug, unplug or replace
        // itself on the same thread.
        std::lock_guard sinkLock(sinkMutex_);
        std::vector<HidDeviceEvent> events;
        {
            std::lock_guard lock(mutex_);
            // Swapped under the lock, so events raised while the sink runs go to a fresh list. A
            // sink that plugs or unplugs on this thread re-enters FlushEvents and delivers those
            // events before the rest of this batch.
            events.swap(pendingEvents_);
        }
        for (HidDeviceEvent event : events) {
            if (sink_) {
                sink_(event);
            }
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;  // a report queued, a device gone, an event scheduled
    Clock& clock_;
    // Null unless the clock is a VirtualClock.
    VirtualClock* virtualClock_;
    // Its fault settings change at run time through the setters above.
    Options options_;
    bool closed_ = false;
    std::array<Device, kConnectionModes> devices_{};
    // Pointers to states owned by SimHandles; each destructor removes its entry through
    // Unregister.
    std::vector<HandleState*> handles_;
    MouseSettings settings_;
    MacroUploads uploads_;  // macro streams whose last chunk has not arrived yet
    MouseLiveState live_;   // its DPI level, rate code and lighting slot live in settings_
    std::multimap<Duration, std::function<void()>> events_;  // equal times keep their order
    std::uint64_t pairingGeneration_ = 0;
    std::uint64_t restartGeneration_ = 0;  // a return after a restart runs only if unchanged
    std::vector<Transfer> transfers_;
    TraceWriter trace_;
    // Starts erased to 0xFF; the constructor then loads both images.
    Bytes flash_ = Bytes(kFlashSize, 0xFF);
    bool flashLocked_ = true;
    int wrongUnlocks_ = 0;
    int updateReportsUntilUnplug_ = 0;     // 0: the unplug fault is not armed
    std::uint64_t garbageGeneration_ = 0;  // garbage runs only while its generation is current
    std::uint32_t garbageState_ = 1;       // never 0, which xorshift would keep
    std::vector<HidDeviceEvent> pendingEvents_;  // raised under the lock, not yet delivered
    // Recursive so that a sink can plug, unplug or replace itself on the same thread.
    std::recursive_mutex sinkMutex_;
    HidEventSink sink_;
    std::thread timer_;  // runs due events with a real clock; started with the first one
};

namespace {

// Owns its HandleState and forwards each call to the core. Its shared_ptr keeps the core alive, so
// calls after the VirtualMouse is gone fail against the closed core.
class SimHandle final : public HidHandle {
  public:
    SimHandle(std::shared_ptr<VirtualMouse::Core> core, ConnectionMode mode, Role role)
        : core_(std::move(core)), state_{mode, role, false, {}} {}
    // Removes the core's pointer to state_ before state_ is destroyed.
    ~SimHandle() override { core_->Unregister(state_); }
    // Copying is deleted because the core holds the address of state_.
    SimHandle(const SimHandle&) = delete;
    SimHandle& operator=(const SimHandle&) = delete;

    HandleState& state() { return state_; }

    bool SetFeature(std::span<const std::uint8_t> data) override {
        return core_->SetFeature(state_, data);
    }
    bool GetFeature(std::span<std::uint8_t> data) override {
        return core_->GetFeature(state_, data);
    }
    HidReadResult ReadInput(std::span<std::uint8_t> buffer, size_t& length,
                            std::chrono::milliseconds timeout) override {
        return core_->ReadInput(state_, buffer, length, timeout);
    }
    void CancelReads() override { core_->CancelReads(state_); }

  private:
    std::shared_ptr<VirtualMouse::Core> core_;
    HandleState state_;
};

}  // namespace

VirtualMouse::VirtualMouse(Clock& clock, Options options)
    : core_(std::make_shared<Core>(clock, std::move(options))) {
    // Scheduling needs the core shared already (a real clock's timer thread keeps it alive).
    core_->Drive([this] { core_->StartGarbageLocked(); });
}

// Handles and the timer thread may keep the core alive after this; Shutdown makes them all fail or
// stop.
VirtualMouse::~VirtualMouse() {
    core_->Shutdown();
}

std::vector<HidInterfaceInfo> VirtualMouse::Enumerate() {
    return core_->Enumerate();
}

std::unique_ptr<HidHandle> VirtualMouse::Open(const std::string& path) {
    const auto parsed = Core::ParsePath(path);
    if (!parsed) {
        return nullptr;
    }
    auto handle = std::make_unique<SimHandle>(core_, parsed->first, parsed->second);
    // On failure the handle is destroyed here, and its Unregister finds nothing to remove.
    if (!core_->Register(handle->state())) {
        return nullptr;
    }
    return handle;
}

void VirtualMouse::SetEventSink(HidEventSink sink) {
    core_->SetEventSink(std::move(sink));
}

void VirtualMouse::Plug(ConnectionMode mode) {
    core_->Plug(mode);
}
void VirtualMouse::Unplug(ConnectionMode mode) {
    core_->Unplug(mode);
}
bool VirtualMouse::IsPlugged(ConnectionMode mode) const {
    return core_->IsPlugged(mode);
}

void VirtualMouse::PressDpiButton() {
    core_->Drive([this] { core_->PressDpiButtonLocked(); });
}
void VirtualMouse::SetPollingRateCode(std::uint8_t code) {
    // Capturing by reference is enough because Drive runs the lambda before it returns.
    core_->Drive([&] { core_->SetPollingRateCodeLocked(code); });
}
void VirtualMouse::SetLightingSlot(std::uint8_t slot) {
    core_->Drive([&] { core_->SetLightingSlotLocked(slot); });
}
void VirtualMouse::SetBattery(std::uint8_t level, std::uint8_t chargingState) {
    core_->Drive([&] { core_->SetBatteryLocked(level, chargingState); });
}
void VirtualMouse::SetSensorCode(std::uint8_t code) {
    core_->Drive([&] { core_->SetSensorCodeLocked(code); });
}
void VirtualMouse::SetTenthButton(bool present) {
    core_->Drive([&] { core_->SetTenthButtonLocked(present); });
}
void VirtualMouse::SetReceiverRateClass(std::uint8_t rateClass) {
    core_->Drive([&] { core_->SetReceiverRateClassLocked(rateClass); });
}
void VirtualMouse::FireLaunch(int key1Based) {
    core_->Drive([&] { core_->FireLaunchLocked(key1Based); });
}
void VirtualMouse::SetOnlineThroughReceiver(bool online) {
    core_->Drive([&] { core_->SetOnlineThroughReceiverLocked(online); });
}
void VirtualMouse::EmitState() {
    core_->Drive([&] { core_->EmitStateLocked(); });
}
void VirtualMouse::EmitRaw(ConnectionMode mode, std::vector<std::uint8_t> bytes) {
    // The bytes are moved into the call; QueueLocked then copies them into each input handle's
    // queue.
    core_->Drive([&] { core_->EmitRawLocked(mode, std::move(bytes)); });
}
void VirtualMouse::ScheduleDemoEvents() {
    core_->Drive([&] { core_->ScheduleDemoEventsLocked(); });
}
void VirtualMouse::RunDueEvents() {
    // The empty change only runs the actions that are due and delivers their events.
    core_->Drive([] {});
}
void VirtualMouse::SetNeverAcknowledge(bool never) {
    core_->Drive([&] { core_->SetNeverAcknowledgeLocked(never); });
}
void VirtualMouse::SetAcknowledgeOnRead(int n) {
    core_->Drive([&] { core_->SetAcknowledgeOnReadLocked(n); });
}
void VirtualMouse::UnplugAfterFrames(ConnectionMode mode, int k) {
    core_->Drive([&] { core_->UnplugAfterFramesLocked(mode, k); });
}
void VirtualMouse::FailBlockWrites(int k) {
    core_->Drive([&] { core_->FailBlockWritesLocked(k); });
}
void VirtualMouse::CorruptReads(std::uint32_t from, std::uint32_t to) {
    core_->Drive([&] { core_->CorruptReadsLocked(from, to); });
}
void VirtualMouse::UnplugAfterUpdateReports(int n) {
    core_->Drive([&] { core_->UnplugAfterUpdateReportsLocked(n); });
}
void VirtualMouse::GarbageReports(int count, Clock::Duration period) {
    core_->Drive([&] { core_->GarbageReportsLocked(count, period); });
}

MouseSettings VirtualMouse::Settings() const {
    return core_->Settings();
}
MouseLiveState VirtualMouse::LiveState() const {
    return core_->LiveState();
}
std::vector<Transfer> VirtualMouse::Transfers() const {
    return core_->Transfers();
}
void VirtualMouse::ClearTransfers() {
    core_->ClearTransfers();
}
std::vector<std::uint8_t> VirtualMouse::Flash() const {
    return core_->Flash();
}
bool VirtualMouse::FlashLocked() const {
    return core_->FlashLocked();
}
int VirtualMouse::WrongUnlocks() const {
    return core_->WrongUnlocks();
}
FirmwareHeader VirtualMouse::RunningHeader() const {
    return core_->RunningHeader();
}

}  // namespace tarvex::sim
