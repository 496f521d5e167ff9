#include "app/buttons/KeyCapture.h"

#include <QKeyEvent>
#include <QWidget>

#include "ui/CDlgBase.h"

namespace tarvex::app {

// Key events and the toolkit's popup notice share their number; IsKeyMessage tells them apart.
static_assert(kMsgKeyEvent == ui::kMsgPopupClosed);

KeyCapture::KeyCapture(ui::CDlgBase& target) : target_(target) {}

KeyCapture::~KeyCapture() {
    Stop();
}

void KeyCapture::Start() {
    if (capturing_) {
        return;
    }
    capturing_ = true;
    target_.installEventFilter(this);
    if (target_.isVisible()) {
        Grab();
    }
}

void KeyCapture::Stop() {
    if (!capturing_) {
        return;
    }
    capturing_ = false;
    Release();
    target_.removeEventFilter(this);
}

bool KeyCapture::holdsKeyboard() const {
    return grabbed_ && QWidget::keyboardGrabber() == &target_;
}

void KeyCapture::Grab() {
    target_.grabKeyboard();
    grabbed_ = true;
}

void KeyCapture::Release() {
    if (grabbed_ && QWidget::keyboardGrabber() == &target_) {
        target_.releaseKeyboard();
    }
    grabbed_ = false;
}

std::optional<std::uint8_t> KeyCapture::VkFor(const QKeyEvent& event) {
    if (const auto vk = VkFromScanCode(event.nativeScanCode(), event.nativeVirtualKey())) {
        return vk;
    }
    return VkFromQtKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
}

std::optional<KeyCapture::KeyMessage> KeyCapture::MessageFor(const QKeyEvent& event) {
    const bool release = event.type() == QEvent::KeyRelease;
    // A held key repeats as release and press pairs here; the recorder counts a repeat as one
    // press, so only the presses go on.
    if (release && event.isAutoRepeat()) {
        return std::nullopt;
    }
    const auto vk = VkFor(event);
    if (!vk || !IsKeyMessage(*vk)) {
        return std::nullopt;
    }
    const auto time = static_cast<std::intptr_t>(event.timestamp() & kKeyTimeMask);
    return KeyMessage{*vk, time | (release ? kKeyReleasedBit : 0)};
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &target_ || !capturing_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Every key is the capture's: none may fire a shortcut of the window.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (const auto message = MessageFor(*static_cast<QKeyEvent*>(event))) {
                target_.PostMessage(kMsgKeyEvent, message->wParam, message->lParam);
            }
            return true;
        case QEvent::Show:
            Grab();
            break;
        case QEvent::Hide:
            Release();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvex::app
