#include "FakeHidSystem.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "storage/Utf.h"

namespace tarvex::windows_hid::test {

namespace {

// State of one device path; created on demand by `devices[path]`, so a path can be sent reports or
// unplugged without any collection added for it.
struct FakeDevice {
    // Queued input reports, each handed to exactly one completed read, oldest first.
    std::deque<Bytes> reports;
    bool gone = false;
    bool featuresFail = false;
    // Copied into every GET, cut to the buffer's length; a shorter reply leaves the rest of the
    // caller's buffer as it was.
    Bytes featureReply;
    std::vector<Bytes> featuresSet;
    std::vector<Bytes> featureRequests;
};

}  // namespace

struct FakeHidSystem::State {
    // One lock and one condition for everything, as the system's devices share a kernel.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<FakeCollection> collections;
    std::map<std::u16string, FakeDevice> devices;
    // Every open attempt, refused ones included, with the access asked for.
    std::vector<std::pair<std::u16string, Win32Access>> opens;
    // Raised by each successful `Open` and lowered by each file's destructor, so it counts the
    // files still alive.
    int openFiles = 0;
    int readsStarted = 0;
    // Number of `WaitRead` calls currently blocked; `WaitForBlockedRead` waits for it to become
    // non-zero.
    int blockedReads = 0;
    std::vector<std::string> faults;
    bool watchFails = false;
    // Counts every `Watch` call, including those that fail.
    int watchesStarted = 0;
    Win32DeviceMessageSink watchSink;  // empty while no watch runs

    // First collection with this path, or null; the pointer is only valid until the next `Add`
    // grows the vector, so it is used under the lock and copied at once.
    const FakeCollection* Find(const std::u16string& path) const {
        const auto it = std::find_if(collections.begin(), collections.end(),
                                     [&](const FakeCollection& c) { return c.path == path; });
        return it == collections.end() ? nullptr : &*it;
    }

    void Fault(const std::u16string& path, const std::string& what) {
        faults.push_back(ToUtf8(path) + ": " + what);
    }
};

namespace {

using State = FakeHidSystem::State;

class FakeHidFile final : public Win32HidFile {
  public:
    // The collection is copied, so later changes to the system's list do not affect an open file.
    FakeHidFile(std::shared_ptr<State> state, FakeCollection collection)
        : state_(std::move(state)), collection_(std::move(collection)) {}

    ~FakeHidFile() override {
        std::lock_guard lock(state_->mutex);
        --state_->openFiles;
    }

    std::optional<Win32HidAttributes> Attributes() override { return collection_.attributes; }
    std::optional<Win32HidCaps> Caps() override { return collection_.caps; }

    bool SetFeature(std::span<const std::uint8_t> data) override {
        std::lock_guard lock(state_->mutex);
        // A refused feature call is not recorded as sent.
        if (!FeatureAllowed(data.size())) {
            return false;
        }
        Device().featuresSet.emplace_back(data.begin(), data.end());
        return true;
    }

    bool GetFeature(std::span<std::uint8_t> data) override {
        std::lock_guard lock(state_->mutex);
        if (!FeatureAllowed(data.size())) {
            return false;
        }
        FakeDevice& device = Device();
        // The request is logged before the reply overwrites the buffer, so the log keeps what the
        // caller put in it.
        device.featureRequests.emplace_back(data.begin(), data.end());
        std::copy_n(device.featureReply.begin(), std::min(data.size(), device.featureReply.size()),
                    data.begin());
        return true;
    }

    Win32ReadStart StartRead(size_t length) override {
        std::lock_guard lock(state_->mutex);
        // Every attempt is counted, including the ones refused below.
        ++state_->readsStarted;
        if (read_ != Read::Idle) {
            // The same OVERLAPPED and buffer would be handed to two reads at once.
            state_->Fault(collection_.path, "a read started while another is under way");
            return Win32ReadStart::Failed;
        }
        // A collection without caps has input length 0, so any read length passes.
        if (length < InputLength()) {
            state_->Fault(collection_.path, "a read shorter than the input report length");
            return Win32ReadStart::Failed;
        }
        // An unplugged device refuses the read without logging a fault.
        if (Device().gone) {
            return Win32ReadStart::Failed;
        }
        read_ = Read::Running;
        // A report already queued ends the read at once (`Done`); otherwise it stays running
        // (`Pending`).
        return TryComplete() ? Win32ReadStart::Done : Win32ReadStart::Pending;
    }

    Win32ReadWait WaitRead(std::chrono::milliseconds timeout) override {
        std::unique_lock lock(state_->mutex);
        for (;;) {
            // `interrupted_` is never cleared, so after `Interrupt` every wait on this file
            // returns `Interrupted`.
            if (interrupted_) {
                return Win32ReadWait::Interrupted;
            }
            // `Ended` covers a read that completed in `StartRead` or in an earlier wait.
            if (read_ == Read::Ended || (read_ == Read::Running && TryComplete())) {
                return Win32ReadWait::Ready;
            }
            if (timeout.count() >= 0) {
                return Win32ReadWait::Timeout;  // no time passes here: only a later call sees more
            }
            // Announces the blocked reader so `WaitForBlockedRead` wakes; `wait` releases the
            // lock, and any wake-up simply runs the loop's checks again.
            ++state_->blockedReads;
            state_->changed.notify_all();
            state_->changed.wait(lock);
            --state_->blockedReads;
        }
    }

    std::optional<std::span<const std::uint8_t>> FinishRead() override {
        std::lock_guard lock(state_->mutex);
        if (read_ != Read::Ended) {
            state_->Fault(collection_.path, "a read taken before it ended");
            return std::nullopt;
        }
        // Back to idle even on failure, so the next `StartRead` is allowed.
        read_ = Read::Idle;
        if (failed_) {
            return std::nullopt;
        }
        // The span points into `buffer_`, which stays unchanged until a later read completes.
        return std::span<const std::uint8_t>(buffer_);
    }

    void Interrupt() override {
        std::lock_guard lock(state_->mutex);
        interrupted_ = true;
        state_->changed.notify_all();
    }

  private:
    // Idle, then Running after `StartRead`, Ended once `TryComplete` succeeds, and Idle again
    // after `FinishRead`.
    enum class Read { Idle, Running, Ended };

    // `operator[]` creates a default device for a path that has none yet.
    FakeDevice& Device() { return state_->devices[collection_.path]; }
    std::uint16_t InputLength() const {
        return collection_.caps ? collection_.caps->inputReportByteLength : 0;
    }

    // Windows refuses a feature buffer shorter than the collection's feature report.
    bool FeatureAllowed(size_t length) {
        // For example, a feature length of 32 and a 31-byte buffer logs a fault; an unplugged or
        // failing device just returns false.
        const std::uint16_t needed =
            collection_.caps ? collection_.caps->featureReportByteLength : 0;
        if (length < needed) {
            state_->Fault(collection_.path, "a feature buffer shorter than the feature report");
            return false;
        }
        return !Device().gone && !Device().featuresFail;
    }

    // Ends the running read when the device has a report or is gone.
    bool TryComplete() {
        FakeDevice& device = Device();
        // Unplugging wins over queued reports: once gone, every read ends failed and queued
        // reports are never delivered.
        if (device.gone) {
            failed_ = true;
        } else if (!device.reports.empty()) {
            failed_ = false;
            buffer_ = std::move(device.reports.front());
            device.reports.pop_front();
        } else {
            return false;
        }
        read_ = Read::Ended;
        return true;
    }

    // Shared ownership keeps the state alive as long as any file, watch or `Win32Hid` object still
    // exists.
    std::shared_ptr<State> state_;
    const FakeCollection collection_;
    // Guarded by the state's lock.
    Read read_ = Read::Idle;
    bool failed_ = false;
    bool interrupted_ = false;
    Bytes buffer_;
};

// Holds no sink itself: destroying it clears the state's sink, so `Watching` turns false and
// `Raise` calls nothing.
class FakeWatch final : public Win32DeviceWatch {
  public:
    explicit FakeWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~FakeWatch() override {
        std::lock_guard lock(state_->mutex);
        state_->watchSink = nullptr;
    }

  private:
    std::shared_ptr<State> state_;
};

class FakeWin32Hid final : public Win32Hid {
  public:
    explicit FakeWin32Hid(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Lists every added collection in `Add` order, including those whose device was unplugged.
    std::vector<std::u16string> InterfacePaths() override {
        std::lock_guard lock(state_->mutex);
        std::vector<std::u16string> paths;
        for (const FakeCollection& c : state_->collections) {
            paths.push_back(c.path);
        }
        return paths;
    }

    std::unique_ptr<Win32HidFile> Open(const std::u16string& path, Win32Access access) override {
        std::lock_guard lock(state_->mutex);
        // Logged before any check, so refused opens show up in `Opens` too.
        state_->opens.emplace_back(path, access);
        const FakeCollection* const collection = state_->Find(path);
        // Refused when the path is unknown, the device is unplugged, or the collection does not
        // allow the access asked for (`readWrite` or `query`).
        if (collection == nullptr || state_->devices[path].gone ||
            !(access == Win32Access::ReadWrite ? collection->readWrite : collection->query)) {
            return nullptr;
        }
        ++state_->openFiles;
        return std::make_unique<FakeHidFile>(state_, *collection);
    }

    std::unique_ptr<Win32DeviceWatch> Watch(Win32DeviceMessageSink sink) override {
        std::lock_guard lock(state_->mutex);
        ++state_->watchesStarted;
        if (state_->watchFails) {
            return nullptr;
        }
        // The state holds one sink; a later `Watch` replaces the earlier one.
        state_->watchSink = std::move(sink);
        return std::make_unique<FakeWatch>(state_);
    }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace

FakeHidSystem::FakeHidSystem() : state_(std::make_shared<State>()) {}

// With duplicate paths, `Find` and so `Open` use the first one added.
void FakeHidSystem::Add(FakeCollection collection) {
    std::lock_guard lock(state_->mutex);
    state_->collections.push_back(std::move(collection));
}

std::unique_ptr<Win32Hid> FakeHidSystem::MakeWin32Hid() {
    return std::make_unique<FakeWin32Hid>(state_);
}

// Wakes blocked reads so one of them can take the report.
void FakeHidSystem::Send(const std::u16string& path, Bytes report) {
    std::lock_guard lock(state_->mutex);
    state_->devices[path].reports.push_back(std::move(report));
    state_->changed.notify_all();
}

// Blocked reads wake and end failed; later opens and feature calls on this path are refused.
void FakeHidSystem::Unplug(const std::u16string& path) {
    std::lock_guard lock(state_->mutex);
    state_->devices[path].gone = true;
    state_->changed.notify_all();
}

void FakeHidSystem::SetFeatureReply(const std::u16string& path, Bytes reply) {
    std::lock_guard lock(state_->mutex);
    state_->devices[path].featureReply = std::move(reply);
}

// No shown call clears this; every feature call on the path fails from now on.
void FakeHidSystem::FailFeatures(const std::u16string& path) {
    std::lock_guard lock(state_->mutex);
    state_->devices[path].featuresFail = true;
}

// `find` rather than `[]`, so asking about an unknown path does not create a device entry.
std::vector<Bytes> FakeHidSystem::FeaturesSet(const std::u16string& path) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->devices.find(path);
    return it == state_->devices.end() ? std::vector<Bytes>() : it->second.featuresSet;
}

std::vector<Bytes> FakeHidSystem::FeatureRequests(const std::u16string& path) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->devices.find(path);
    return it == state_->devices.end() ? std::vector<Bytes>() : it->second.featureRequests;
}

void FakeHidSystem::WaitForBlockedRead() const {
    std::unique_lock lock(state_->mutex);
    // Returns once any read is blocked, not one on a particular path; the predicate guards against
    // spurious wake-ups.
    state_->changed.wait(lock, [this] { return state_->blockedReads > 0; });
}

int FakeHidSystem::ReadsStarted() const {
    std::lock_guard lock(state_->mutex);
    return state_->readsStarted;
}

int FakeHidSystem::OpenFiles() const {
    std::lock_guard lock(state_->mutex);
    return state_->openFiles;
}

std::vector<std::pair<std::u16string, Win32Access>> FakeHidSystem::Opens() const {
    std::lock_guard lock(state_->mutex);
    return state_->opens;
}

std::vector<std::string> FakeHidSystem::Faults() const {
    std::lock_guard lock(state_->mutex);
    return state_->faults;
}

void FakeHidSystem::FailWatch() {
    std::lock_guard lock(state_->mutex);
    state_->watchFails = true;
}

int FakeHidSystem::WatchesStarted() const {
    std::lock_guard lock(state_->mutex);
    return state_->watchesStarted;
}

bool FakeHidSystem::Watching() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<bool>(state_->watchSink);
}

void FakeHidSystem::Raise(std::uint32_t event, std::uint32_t deviceType) {
    Win32DeviceMessageSink sink;
    {
        std::lock_guard lock(state_->mutex);
        // The sink is copied under the lock and called after releasing it, so a sink that calls
        // back into the system, for example to open a file, does not deadlock on the same mutex.
        sink = state_->watchSink;
    }
    // Called without the lock, as the watch's thread calls its window.
    if (sink) {
        sink(event, deviceType);
    }
}

}  // namespace tarvex::windows_hid::test
