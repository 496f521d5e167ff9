#include "device/hid/windows/WindowsHidBackend.h"

#include "device/hid/windows/WindowsHidHandle.h"
#include "storage/Utf.h"

namespace tarvex::windows_hid {

WindowsHidBackend::WindowsHidBackend(std::unique_ptr<Win32Hid> win32)
    : win32_(std::move(win32)), watcher_(*win32_) {}

// The watcher goes first (members are destroyed in reverse order), while the calls it uses
// are still there.
WindowsHidBackend::~WindowsHidBackend() = default;

std::vector<HidInterfaceInfo> WindowsHidBackend::Enumerate() {
    std::vector<HidInterfaceInfo> interfaces;
    for (const std::u16string& path : win32_->InterfacePaths()) {
        // The read-write handle only tells whether this program may use the collection; it is
        // closed again at once.
        std::unique_ptr<Win32HidFile> file = win32_->Open(path, Win32Access::ReadWrite);
        const bool accessible = file != nullptr;
        if (!file) {
            file = win32_->Open(path, Win32Access::Query);
        }
        if (!file) {
            continue;  // gone since it was listed
        }
        HidInterfaceInfo info;
        info.path = ToUtf8(path);
        info.accessible = accessible;
        // What cannot be read stays 0, and the collection is still listed, as on other
        // platforms.
        if (const std::optional<Win32HidAttributes> attributes = file->Attributes()) {
            info.vendorId = attributes->vendorId;
            info.productId = attributes->productId;
            info.versionNumber = attributes->versionNumber;
        }
        if (const std::optional<Win32HidCaps> caps = file->Caps()) {
            info.usagePage = caps->usagePage;
            info.usage = caps->usage;
            info.inputReportLength = caps->inputReportByteLength;
        }
        interfaces.push_back(std::move(info));
    }
    return interfaces;
}

std::unique_ptr<HidHandle> WindowsHidBackend::Open(const std::string& path) {
    std::unique_ptr<Win32HidFile> file = win32_->Open(FromUtf8(path), Win32Access::ReadWrite);
    if (!file) {
        return nullptr;
    }
    // Without the report lengths neither a feature report nor a read could be sized.
    const std::optional<Win32HidCaps> caps = file->Caps();
    if (!caps) {
        return nullptr;
    }
    return std::make_unique<WindowsHidHandle>(std::move(file), *caps);
}

void WindowsHidBackend::SetEventSink(HidEventSink sink) {
    watcher_.SetSink(std::move(sink));
}

}  // namespace tarvex::windows_hid
