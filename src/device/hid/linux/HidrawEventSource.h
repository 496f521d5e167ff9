#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvex::linux_hid {

// Where the watch hears of hidraw nodes coming and going: udev in the program, something a
// test controls in its tests. The watch's thread waits for the descriptor to become readable
// and then takes one event.
class HidrawEventSource {
  public:
    virtual ~HidrawEventSource() = default;

    // Readable while an event waits; valid as long as the source lives.
    virtual int Fd() const = 0;
    // The udev action of the waiting event ("add", "remove", "change", ...); nothing when no
    // event could be taken.
    virtual std::optional<std::string> ReceiveAction() = 0;
};

// Opens a source once, when the watch starts; nullptr when nothing can be watched.
using HidrawEventSourceOpener = std::function<std::unique_ptr<HidrawEventSource>()>;

}  // namespace tarvex::linux_hid
