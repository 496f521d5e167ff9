#include "device/hid/linux/LinuxHidBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "device/hid/ReportDescriptor.h"
#include "device/hid/linux/FileDescriptor.h"
#include "device/hid/linux/LinuxHidHandle.h"

namespace tarvex::linux_hid {

LinuxHidBackend::LinuxHidBackend(HidrawPaths paths, HidrawEventSourceOpener openEvents)
    : paths_(std::move(paths)), monitor_(std::move(openEvents)) {}

std::vector<HidInterfaceInfo> LinuxHidBackend::Enumerate() {
    std::vector<HidInterfaceInfo> interfaces;
    for (const HidrawNode& node : ReadHidrawNodes(paths_)) {
        const std::vector<HidInterfaceInfo> own =
            InterfacesOfNode(node, ParseReportDescriptor(node.descriptor));
        interfaces.insert(interfaces.end(), own.begin(), own.end());
    }
    return interfaces;
}

std::unique_ptr<HidHandle> LinuxHidBackend::Open(const std::string& path) {
    // Non-blocking, so that a read after poll() can never outlast the time it was given; the
    // feature ioctls wait for the device either way.
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (!fd.IsValid()) {
        return nullptr;
    }
    return std::make_unique<LinuxHidHandle>(std::move(fd));
}

void LinuxHidBackend::SetEventSink(HidEventSink sink) {
    monitor_.SetSink(std::move(sink));
}

}  // namespace tarvex::linux_hid
