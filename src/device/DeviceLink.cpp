/*
 * Keeps the HID connections in step with what the backend enumerates and moves input reports from
 * reader threads to the owning thread. ScanDevices rediscovers the modes and starts a reader and a
 * feature handle for each connected mode. It closes the feature handle of each mode that went away
 * and returns the window effects the new state calls for. Each reader owns its input handle and
 * publishes the raw pointer in reading_ under readingMutex_, so that StopListeners can cancel a
 * blocked read. On exit it clears its busy flag, so StartListener can start a new reader.
 */
#include "device/DeviceLink.h"

#include <algorithm>

namespace tarvex {

void ReportQueue::Push(const ListenedReport& report) {
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(report);
    }
    // Notifying after the lock is released lets the woken popper take the mutex at once.
    ready_.notify_one();
}

std::optional<ListenedReport> ReportQueue::Pop(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate guards against spurious wakeups; if the timeout passes with the queue still
    // empty, nothing is returned.
    if (!ready_.wait_for(lock, timeout, [this] { return !reports_.empty(); })) {
        return std::nullopt;
    }
    ListenedReport report = reports_.front();
    reports_.pop_front();
    return report;
}

DeviceLink::DeviceLink(HidBackend& backend, MouseSession& session, ReportSink sink)
    : backend_(backend), session_(session), sink_(std::move(sink)) {}

DeviceLink::~DeviceLink() {
    StopListeners();
}

void DeviceLink::StopListeners() {
    for (std::jthread& reader : readers_) {
        // Stop is requested before the reads are cancelled, so a reader woken by CancelReads sees
        // the request and leaves its loop instead of reading again.
        reader.request_stop();
    }
    {
        std::lock_guard lock(readingMutex_);
        // Only handles still registered are cancelled; a reader that has already ended has cleared
        // its slot.
        for (HidHandle* handle : reading_) {
            if (handle != nullptr) {
                handle->CancelReads();
            }
        }
    }
    for (std::jthread& reader : readers_) {
        if (reader.joinable()) {
            reader.join();
        }
    }
}

std::vector<ScanEffect> DeviceLink::ScanDevices() {
    using Kind = ScanEffect::Kind;
    std::vector<ScanEffect> effects;
    DeviceState& state = session_.state();
    DeviceConnection& connection = session_.connection();

    modes_ = DiscoverModes(backend_.Enumerate());
    for (size_t m = 0; m < kConnectionModes; ++m) {
        state.connected[m] = modes_[m].connected;
    }
    anyConnected_ = std::any_of(modes_.begin(), modes_.end(),
                                [](const ModeInterfaces& m) { return m.connected; });

    // This order only decides the order in which listeners start and handles open.
    for (const ConnectionMode mode :
         {ConnectionMode::Wired, ConnectionMode::Receiver, ConnectionMode::Ble}) {
        if (state.IsConnected(mode)) {
            StartListener(mode);
            // An existing feature handle is kept; only a connected mode without one gets opened.
            if (!connection.HasFeatureHandle(mode)) {
                OpenFeatureInterface(mode);
            }
        } else if (connection.HasFeatureHandle(mode)) {
            connection.SetFeatureHandle(mode, nullptr);
        }
    }

    // A mode is new when it is connected now but was not at the previous scan; previous_ is
    // updated only near the end of this scan.
    const auto newly = [this, &state](ConnectionMode mode) {
        return state.IsConnected(mode) && !previous_[static_cast<size_t>(mode)];
    };
    constexpr std::array<std::pair<ConnectionMode, int>, 3> kImages = {
        std::pair{ConnectionMode::Wired, kStatusImageWired},
        std::pair{ConnectionMode::Ble, kStatusImageBle},
        std::pair{ConnectionMode::Receiver, kStatusImageReceiver}};
    if (anyConnected_) {
        effects.push_back({Kind::StartTimer, kTimerBattery, 1000});
        // Exactly one status image, by priority cable, Bluetooth LE, receiver.
        const auto chosen =
            std::find_if(kImages.begin(), kImages.end(),
                         [&state](const auto& entry) { return state.IsConnected(entry.first); });
        for (const auto& [mode, image] : kImages) {
            effects.push_back(
                {mode == chosen->first ? Kind::ShowStatusImage : Kind::HideStatusImage, image});
        }
        const ConnectionMode mode = chosen->first;
        // The status query goes out only for the shown mode and only when it is new; a mode that
        // stays connected is not queried again.
        if (newly(mode)) {
            session_.QueryStatus();
        }
        if (mode == ConnectionMode::Wired) {
            effects.push_back({Kind::UnlockControl, kRatePanelHeader});
        } else if (mode == ConnectionMode::Ble) {
            // Bluetooth LE sets no polling rate: the panel closes and stays locked.
            if (newly(mode)) {
                effects.push_back({Kind::CollapseRatePanel});
            }
            effects.push_back({Kind::LockControl, kRatePanelHeader});
        } else {
            // The receiver's rate class says how many of the seven rates it can carry.
            const int rateClass = state.receiverRateClass;
            // Example: rate class 4 unlocks the first six rate controls. A class other than 8, 4
            // or 2 unlocks none of them, though the header is still unlocked.
            const int unlocked = rateClass == 8 ? 7 : rateClass == 4 ? 6 : rateClass == 2 ? 5 : 0;
            for (int i = 0; i < unlocked; ++i) {
                effects.push_back({Kind::UnlockControl, kFirstRateControl + i});
            }
            effects.push_back({Kind::UnlockControl, kRatePanelHeader});
        }
        effects.push_back({Kind::RepaintStatusArea});
        effects.push_back({Kind::StartTimer, kTimerLink, 1000});
    } else {
        for (const auto& [mode, image] : kImages) {
            effects.push_back({Kind::HideStatusImage, image});
        }
        effects.push_back({Kind::RepaintStatusArea});
    }

    const size_t ble = static_cast<size_t>(ConnectionMode::Ble);
    // This is taken before previous_ is overwritten; losing Bluetooth LE arms a 300 ms rescan
    // timer.
    const bool bleLost = previous_[ble] && !state.connected[ble];
    for (size_t m = 0; m < kConnectionModes; ++m) {
        previous_[m] = state.connected[m];
    }
    if (bleLost) {
        effects.push_back({Kind::StartTimer, kTimerBleRescan, 300});
    }
    return effects;
}

void DeviceLink::OpenFeatureInterface(ConnectionMode mode) {
    const std::string& path = modes_[static_cast<size_t>(mode)].featurePath;
    // The old handle is closed first, so a failed check or open leaves no handle rather than a
    // stale one.
    session_.connection().SetFeatureHandle(mode, nullptr);
    if (path.empty()) {
        return;
    }
    // Opened by path: the path must still name this mode's feature interface, or the device
    // list changed since the scan and the handle stays none.
    const auto interfaces = backend_.Enumerate();
    // A match needs the same path, the mouse's vendor id and this mode's product id.
    const bool same =
        std::any_of(interfaces.begin(), interfaces.end(), [&](const HidInterfaceInfo& info) {
            return info.path == path && info.vendorId == kMouseVendorId &&
                   info.productId == ProductIdOf(mode);
        });
    if (same) {
        session_.connection().SetFeatureHandle(mode, backend_.Open(path));
    }
}

void DeviceLink::StartListener(ConnectionMode mode) {
    const size_t m = static_cast<size_t>(mode);
    // exchange sets the flag and returns its old value in one step, so two callers cannot both
    // start a reader.
    if (busy_[m].exchange(true)) {
        return;  // one reader per mode
    }
    if (readers_[m].joinable()) {
        readers_[m].join();  // the previous reader has ended (its busy flag was clear)
    }
    // The input interface is opened here, before the reader runs, so that no report the mouse
    // sends after the scan is missed.
    const std::string& path = modes_[m].inputPath;
    std::unique_ptr<HidHandle> input = path.empty() ? nullptr : backend_.Open(path);
    if (input == nullptr) {
        // Releasing the flag when there is nothing to read lets a later scan try again.
        busy_[m] = false;
        return;
    }
    {
        std::lock_guard lock(readingMutex_);
        // The handle is registered before the thread starts, so StopListeners can cancel even the
        // reader's first read.
        reading_[m] = input.get();
    }
    readers_[m] =
        std::jthread([this, mode, handle = std::move(input)](std::stop_token stop) mutable {
            Listen(mode, std::move(handle), stop);
        });
}

void DeviceLink::Listen(ConnectionMode mode, std::unique_ptr<HidHandle> input,
                        std::stop_token stop) {
    const size_t m = static_cast<size_t>(mode);
    // One buffer for the whole run, as the reads find it: a short report leaves the bytes of
    // the one before.
    ListenedReport report;
    report.mode = mode;
    report.bytes.fill(0xFF);
    report.bytes[0] = kReportInput;
    // Reads block until a report comes or the device goes (or StopListeners wakes them).
    constexpr std::chrono::milliseconds kForever{-1};
    while (!stop.stop_requested()) {
        size_t length = 0;
        const HidReadResult read = input->ReadInput(report.bytes, length, kForever);
        // The stop request is checked again after the read, so a read cancelled by StopListeners
        // ends the loop instead of reaching the sink.
        if (read == HidReadResult::Gone || stop.stop_requested()) {
            break;
        }
        // Only reports that start with the input id reach the sink; any other result or id is
        // skipped and the loop reads again.
        if (read == HidReadResult::Report && report.bytes[0] == kReportInput) {
            sink_(report);
        }
    }
    {
        std::lock_guard lock(readingMutex_);
        // The handle is unregistered before it is destroyed, so StopListeners never cancels a
        // freed handle.
        reading_[m] = nullptr;
    }
    input.reset();
    // The flag is cleared last, after the handle is closed, so a new reader for this mode is
    // started only once this one has let its input go.
    busy_[m] = false;
}

}  // namespace tarvex
