#pragma once

// A made-up Windows HID stack behind the seam the backend uses: collections with attributes,
// capabilities and access rules; devices that send input reports, answer feature reports and
// can be unplugged; and a device notification watch that a test raises messages on. It also
// notes every use of the seam that real Windows would punish (a second overlapped read on
// one handle, a read or feature buffer shorter than the collection's report), so that a test
// fails where a real device would misbehave.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/hid/windows/Win32Hid.h"

namespace tarvex::windows_hid::test {

using Bytes = std::vector<std::uint8_t>;

struct FakeCollection {
    std::u16string path;
    std::optional<Win32HidAttributes> attributes;  // nothing: HidD_GetAttributes fails
    std::optional<Win32HidCaps> caps;              // nothing: the capabilities cannot be read
    bool readWrite = true;                         // opens for reading and writing
    bool query = true;                             // opens with no access rights
};

class FakeHidSystem {
  public:
    FakeHidSystem();

    void Add(FakeCollection collection);
    // The calls the backend is given; any number of them share this system's devices.
    std::unique_ptr<Win32Hid> MakeWin32Hid();

    // The device side of a collection.
    void Send(const std::u16string& path, Bytes report);
    void Unplug(const std::u16string& path);
    void SetFeatureReply(const std::u16string& path, Bytes reply);
    void FailFeatures(const std::u16string& path);
    // Feature reports as the system received them: those sent, and the buffers of the reads.
    std::vector<Bytes> FeaturesSet(const std::u16string& path) const;
    std::vector<Bytes> FeatureRequests(const std::u16string& path) const;

    // Returns once some thread waits in WaitRead without a timeout and nothing to take.
    void WaitForBlockedRead() const;
    int ReadsStarted() const;
    int OpenFiles() const;
    std::vector<std::pair<std::u16string, Win32Access>> Opens() const;
    // Uses of the seam that Windows would refuse or punish, in words.
    std::vector<std::string> Faults() const;

    // Device notifications: whether a watch runs, how many were started, and a message as
    // the system would send it to the watch's window (on the calling thread).
    void FailWatch();
    int WatchesStarted() const;
    bool Watching() const;
    void Raise(std::uint32_t event, std::uint32_t deviceType);

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace tarvex::windows_hid::test
