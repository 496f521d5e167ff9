#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

class QEvent;
class QKeyEvent;

namespace tarvex::ui {
class CDlgBase;
}

namespace tarvex::app {

// A key event as a capturing window receives it: wParam the VK code, lParam the event time in
// milliseconds (bits 0 to 30) with bit 31 set for a release.
//
// The toolkit sends the same number to a window whose popup closes, with wParam 0. A key never
// arrives with a VK code below 0x08 (the codes under it are mouse buttons, which no keyboard
// has), so a handler tells the two apart by wParam alone: IsKeyMessage().
constexpr int kMsgKeyEvent = 1025;
constexpr std::intptr_t kKeyReleasedBit = std::intptr_t{1} << 31;
constexpr std::uint32_t kKeyTimeMask = 0x7FFFFFFF;
// The lowest and highest VK codes a key event carries.
constexpr std::intptr_t kFirstKeyVk = 0x08;
constexpr std::intptr_t kLastKeyVk = 0xFF;

// Turns every key press and release that reaches a window into message 1025 posted to that
// window, for as long as the capture runs. While the window is shown it holds the keyboard, so
// keys the desktop would take for itself (the Super keys, Alt+Tab where the platform lets a
// window have them) reach it too, and no key does what it would otherwise do in the window:
// Escape does not close it, Tab does not move the focus.
//
// The key is told by its place on the keyboard first (the platform's scan code), then by its
// symbol; a key that neither names is left out. A held key repeats as presses only, as the
// macro recorder expects.
class KeyCapture : public QObject {
  public:
    explicit KeyCapture(ui::CDlgBase& target);
    ~KeyCapture() override;
    KeyCapture(const KeyCapture&) = delete;
    KeyCapture& operator=(const KeyCapture&) = delete;

    // Starting a running capture or stopping a stopped one changes nothing.
    void Start();
    void Stop();
    bool capturing() const { return capturing_; }
    // Whether this capture holds the keyboard now (only while the window is shown).
    bool holdsKeyboard() const;

    struct KeyMessage {
        std::intptr_t wParam;
        std::intptr_t lParam;
    };
    // The VK code of the key an event is about; nothing for a key the tables do not know.
    static std::optional<std::uint8_t> VkFor(const QKeyEvent& event);
    // What an event is posted as; nothing for an unknown key or the release half of a repeat.
    static std::optional<KeyMessage> MessageFor(const QKeyEvent& event);

    // Message 1025 carries a key event (not a popup's closing notice).
    static bool IsKeyMessage(std::intptr_t wParam) {
        return wParam >= kFirstKeyVk && wParam <= kLastKeyVk;
    }
    static bool IsRelease(std::intptr_t lParam) { return (lParam & kKeyReleasedBit) != 0; }
    static std::uint32_t EventTime(std::intptr_t lParam) {
        return static_cast<std::uint32_t>(lParam) & kKeyTimeMask;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Grab();
    void Release();

    ui::CDlgBase& target_;
    bool capturing_ = false;
    bool grabbed_ = false;
};

// The key tables behind VkFor.
// By the platform's scan code (and, where the platform has them, its own key codes): one table
// per platform, in the platform's folder.
std::optional<std::uint8_t> VkFromScanCode(std::uint32_t nativeScanCode,
                                           std::uint32_t nativeVirtualKey);
// By the toolkit's key symbol, as a US keyboard gives it; `keypad` for keys of the number
// block.
std::optional<std::uint8_t> VkFromQtKey(int qtKey, bool keypad);

}  // namespace tarvex::app
