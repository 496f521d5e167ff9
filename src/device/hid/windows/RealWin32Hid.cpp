// The Windows side of the HID seam: SetupAPI for the list of collections, CreateFileW and the
// HidD_/HidP_ calls for each one, overlapped ReadFile for input reports, and a message-only
// window for device notifications. The only file of the program that includes the Windows
// headers.

#include <windows.h>
// After windows.h, which they rely on.
#include <dbt.h>
#include <setupapi.h>
extern "C" {
// It brings hidusage.h and hidpi.h in the order they need, and none of them has C++ guards.
#include <hidsdi.h>
}

#include <cstddef>
#include <future>
#include <limits>
#include <thread>
#include <utility>

#include "device/hid/windows/Win32Hid.h"

namespace tarvex::windows_hid {

static_assert(kDbtDeviceArrival == DBT_DEVICEARRIVAL);
static_assert(kDbtDeviceRemoveComplete == DBT_DEVICEREMOVECOMPLETE);
static_assert(kDbtDevtypDeviceInterface == DBT_DEVTYP_DEVICEINTERFACE);

namespace {

// Owns a kernel handle (file or event) and closes it when destroyed. Move-only.
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    HANDLE Get() const { return handle_; }
    // CreateFileW fails with INVALID_HANDLE_VALUE, CreateEventW with null.
    bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

  private:
    void Reset() {
        if (IsValid()) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

    HANDLE handle_ = nullptr;
};

// A manual-reset event, unsignalled.
UniqueHandle MakeEvent() {
    return UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

std::wstring Wide(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string Utf16(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

// What one call may move: the HID calls take their lengths as ULONG/DWORD.
bool FitsDword(size_t length) {
    return length <= std::numeric_limits<DWORD>::max();
}

class RealHidFile final : public Win32HidFile {
  public:
    RealHidFile(UniqueHandle file, UniqueHandle readEvent, UniqueHandle interruptEvent)
        : file_(std::move(file)),
          readEvent_(std::move(readEvent)),
          interruptEvent_(std::move(interruptEvent)) {}

    ~RealHidFile() override {
        if (read_ == ReadState::Running) {
            // The system writes into buffer_ and overlapped_ until the read has ended, so it is
            // cancelled (from whichever thread this is) and waited for before they go.
            CancelIoEx(file_.Get(), &overlapped_);
            DWORD count = 0;
            GetOverlappedResult(file_.Get(), &overlapped_, &count, TRUE);
        }
    }

    std::optional<Win32HidAttributes> Attributes() override {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (!HidD_GetAttributes(file_.Get(), &attributes)) {
            return std::nullopt;
        }
        return Win32HidAttributes{attributes.VendorID, attributes.ProductID,
                                  attributes.VersionNumber};
    }

    std::optional<Win32HidCaps> Caps() override {
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!HidD_GetPreparsedData(file_.Get(), &preparsed)) {
            return std::nullopt;
        }
        HIDP_CAPS caps{};
        const NTSTATUS status = HidP_GetCaps(preparsed, &caps);
        HidD_FreePreparsedData(preparsed);
        if (status != HIDP_STATUS_SUCCESS) {
            return std::nullopt;
        }
        return Win32HidCaps{caps.UsagePage, caps.Usage, caps.InputReportByteLength,
                            caps.FeatureReportByteLength};
    }

    bool SetFeature(std::span<const std::uint8_t> data) override {
        if (!FitsDword(data.size())) {
            return false;
        }
        // The call only reads the report, but its prototype takes a plain pointer.
        return HidD_SetFeature(file_.Get(), const_cast<std::uint8_t*>(data.data()),
                               static_cast<ULONG>(data.size())) != FALSE;
    }

    bool GetFeature(std::span<std::uint8_t> data) override {
        if (!FitsDword(data.size())) {
            return false;
        }
        return HidD_GetFeature(file_.Get(), data.data(), static_cast<ULONG>(data.size())) != FALSE;
    }

    Win32ReadStart StartRead(size_t length) override {
        if (read_ != ReadState::Idle || !FitsDword(length)) {
            return Win32ReadStart::Failed;
        }
        buffer_.assign(length, 0);
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = readEvent_.Get();
        if (ReadFile(file_.Get(), buffer_.data(), static_cast<DWORD>(length), nullptr,
                     &overlapped_)) {
            read_ = ReadState::Ended;
            return Win32ReadStart::Done;
        }
        if (GetLastError() != ERROR_IO_PENDING) {
            return Win32ReadStart::Failed;
        }
        read_ = ReadState::Running;
        return Win32ReadStart::Pending;
    }

    Win32ReadWait WaitRead(std::chrono::milliseconds timeout) override {
        // INFINITE is all ones, so a finite wait stops one short of it.
        const DWORD wait = timeout.count() < 0 ? INFINITE
                           : timeout.count() >= static_cast<long long>(INFINITE)
                               ? INFINITE - 1
                               : static_cast<DWORD>(timeout.count());
        // The interruption comes first, so that it wins when both are signalled.
        const HANDLE events[2] = {interruptEvent_.Get(), readEvent_.Get()};
        const DWORD count = read_ == ReadState::Idle ? 1 : 2;
        const DWORD woken = WaitForMultipleObjects(count, events, FALSE, wait);
        if (woken == WAIT_OBJECT_0) {
            return Win32ReadWait::Interrupted;
        }
        if (woken == WAIT_TIMEOUT) {
            return Win32ReadWait::Timeout;
        }
        // The read's event, or a wait that failed: then FinishRead finds the read unfinished
        // and ends it as failed.
        return read_ == ReadState::Idle ? Win32ReadWait::Interrupted : Win32ReadWait::Ready;
    }

    std::optional<std::span<const std::uint8_t>> FinishRead() override {
        if (read_ == ReadState::Idle) {
            return std::nullopt;
        }
        DWORD count = 0;
        const BOOL ok = GetOverlappedResult(file_.Get(), &overlapped_, &count, FALSE);
        if (!ok && GetLastError() == ERROR_IO_INCOMPLETE) {
            // Asked too early: the read must end before its buffer may be used again.
            CancelIoEx(file_.Get(), &overlapped_);
            GetOverlappedResult(file_.Get(), &overlapped_, &count, TRUE);
            read_ = ReadState::Idle;
            return std::nullopt;
        }
        read_ = ReadState::Idle;
        if (!ok) {
            return std::nullopt;
        }
        return std::span<const std::uint8_t>(buffer_.data(),
                                             std::min<size_t>(count, buffer_.size()));
    }

    void Interrupt() override { SetEvent(interruptEvent_.Get()); }

  private:
    enum class ReadState { Idle, Running, Ended };

    UniqueHandle file_;
    UniqueHandle readEvent_;
    UniqueHandle interruptEvent_;
    // Used by the reading thread only.
    ReadState read_ = ReadState::Idle;
    OVERLAPPED overlapped_{};
    std::vector<std::uint8_t> buffer_;
};

// ---------------------------------------------------------------------------------------------
// Device notifications

constexpr wchar_t kWatchClassName[] = L"TarvexHidWatch";
// Sent by the owner to end the watch's message loop.
constexpr UINT kStopMessage = WM_APP + 1;

LRESULT CALLBACK WatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        auto* const sink =
            reinterpret_cast<Win32DeviceMessageSink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (sink != nullptr && *sink) {
            const auto* const header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
            (*sink)(static_cast<std::uint32_t>(wParam),
                    header != nullptr ? static_cast<std::uint32_t>(header->dbch_devicetype) : 0);
        }
        return TRUE;
    }
    if (message == kStopMessage) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWatchClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WatchWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWatchClassName;
    // A second watch finds the class there already.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The watch's thread: a message-only window (never shown, reached only by its handle) that
// the system tells of HID interfaces coming and going, until the owner asks it to stop.
void RunWatch(Win32DeviceMessageSink sink, std::promise<HWND> started) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND window = nullptr;
    if (RegisterWatchClass(instance)) {
        window = CreateWindowExW(0, kWatchClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 instance, nullptr);
    }
    if (window == nullptr) {
        started.set_value(nullptr);
        return;
    }
    // The sink lives on this thread's stack until the loop ends.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&sink));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    const HDEVNOTIFY notification =
        RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (notification == nullptr) {
        DestroyWindow(window);
        started.set_value(nullptr);
        return;
    }
    started.set_value(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    UnregisterDeviceNotification(notification);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

class RealDeviceWatch final : public Win32DeviceWatch {
  public:
    RealDeviceWatch(HWND window, std::thread thread)
        : window_(window), thread_(std::move(thread)) {}

    ~RealDeviceWatch() override {
        PostMessageW(window_, kStopMessage, 0, 0);
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();  // destroyed from within a sink: the loop ends once it returns
        } else {
            thread_.join();
        }
    }

  private:
    HWND window_;
    std::thread thread_;
};

class RealWin32Hid final : public Win32Hid {
  public:
    std::vector<std::u16string> InterfacePaths() override {
        GUID hidClass;
        HidD_GetHidGuid(&hidClass);
        const HDEVINFO set = SetupDiGetClassDevsW(&hidClass, nullptr, nullptr,
                                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set == INVALID_HANDLE_VALUE) {
            return {};
        }
        std::vector<std::u16string> paths;
        SP_DEVICE_INTERFACE_DATA entry{};
        entry.cbSize = sizeof entry;
        for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass, index, &entry);
             ++index) {
            if (std::optional<std::u16string> path = DevicePath(set, entry)) {
                paths.push_back(std::move(*path));
            }
        }
        SetupDiDestroyDeviceInfoList(set);
        return paths;
    }

    std::unique_ptr<Win32HidFile> Open(const std::u16string& path, Win32Access access) override {
        const DWORD rights = access == Win32Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : 0;
        UniqueHandle file(CreateFileW(Wide(path).c_str(), rights,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED, nullptr));
        UniqueHandle readEvent = MakeEvent();
        UniqueHandle interruptEvent = MakeEvent();
        if (!file.IsValid() || !readEvent.IsValid() || !interruptEvent.IsValid()) {
            return nullptr;
        }
        return std::make_unique<RealHidFile>(std::move(file), std::move(readEvent),
                                             std::move(interruptEvent));
    }

    std::unique_ptr<Win32DeviceWatch> Watch(Win32DeviceMessageSink sink) override {
        std::promise<HWND> started;
        std::future<HWND> window = started.get_future();
        std::thread thread(RunWatch, std::move(sink), std::move(started));
        const HWND handle = window.get();
        if (handle == nullptr) {
            thread.join();
            return nullptr;
        }
        return std::make_unique<RealDeviceWatch>(handle, std::move(thread));
    }

  private:
    // The path of one listed interface; nothing when the system cannot give it (it went away
    // in between).
    static std::optional<std::u16string> DevicePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& entry) {
        DWORD required = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &required, nullptr);
        if (required <= offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) {
            return std::nullopt;
        }
        // Held in DWORDs for the structure's alignment.
        std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* const detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, required, nullptr, nullptr)) {
            return std::nullopt;
        }
        // Bounded by the buffer, should the text lack its terminating null.
        const size_t room =
            (required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(wchar_t);
        return Utf16(std::wstring_view(detail->DevicePath, wcsnlen(detail->DevicePath, room)));
    }
};

}  // namespace

std::unique_ptr<Win32Hid> CreateWin32Hid() {
    return std::make_unique<RealWin32Hid>();
}

}  // namespace tarvex::windows_hid
