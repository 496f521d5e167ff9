/*
 * Draws a menu-opening button whose look comes from the base's state_ together with open_ and
 * noPopup_; the same flags pick the sprite frame, the picture and the text colour. Pointer moves
 * send entered and left notices through NotifyAs under the shared notify number. A press inside
 * sends a press notice with Notify, and a release inside sends the click, unless noPopup_ is set.
 * Caption keeps the text clear of the drop arrow by using the larger of the right inset and the
 * arrow's scaled width.
 */
#include "ui/controls/CComboButton.h"

#include <QPainter>
#include <algorithm>

#include "ui/TextPainter.h"

namespace tarvex::ui {

CComboButton::CComboButton(ControlHost* parent, int messageId, WinRect rect, int notifyMessage,
                           QString caption, unsigned textFormat, bool visible, bool present,
                           bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true),
      notifyMessage_(notifyMessage),
      textFormat_(textFormat) {}

bool CComboButton::LoadNormalImage(const QString& path) {
    return Keep(normal_, path);
}

bool CComboButton::LoadHoverImage(const QString& path) {
    return Keep(hover_, path);
}

bool CComboButton::LoadSprite(const QString& path, int frames) {
    if (!Keep(sprite_, path)) {
        return false;
    }
    imageWidth_ = sprite_.width() / std::max(frames, 1);
    return true;
}

void CComboButton::SetTextInsets(int left, int right) {
    leftInset_ = left;
    rightInset_ = right;
}

QString CComboButton::ShownText() const {
    // This fixed literal is shown instead of any caption; it does not come from the language
    // table.
    return disable_ ? QStringLiteral("Disable") : text_;
}

int CComboButton::FrameIndex() const {
    if (noPopup_) {
        // Without a menu, any state other than normal, pressed included, uses frame 4.
        return state_ == kNormal ? 3 : 4;
    }
    // An open menu forces frame 1. Otherwise state_ is used directly as the frame, which relies on
    // its values lining up with frames 0 to 2.
    return open_ ? 1 : state_;
}

void CComboButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    // The button counts as active while it is hovered, pressed or open; this picks the hover
    // picture and the white text.
    const bool active = state_ != kNormal || open_;
    if (!sprite_.IsNull()) {
        sprite_.Draw(painter, rect_,
                     QRectF(FrameIndex() * imageWidth_, 0, imageWidth_, sprite_.height()));
    } else {
        (active ? hover_ : normal_).Draw(painter, rect_);
    }
    DrawCaption(painter, FromColorRef(active ? kActiveTextColour : kNormalTextColour));
}

int CComboButton::ArrowWidth() const {
    if (imageWidth_ <= 0) {
        return Units(kArrowUnits);
    }
    // The arrow strip scales with the stretch: a 200 px rectangle over a 100 px frame gives 200 ×
    // 24 / 100 = 48 px. With no sprite, imageWidth_ stays 0 and the width falls back to Units(24).
    return rect_.Width() * kArrowUnits / imageWidth_;
}

std::optional<CaptionLayout> CComboButton::Caption() const {
    // For example, a right inset of 10 with a 48 px arrow leaves 48 px free at the right.
    const int right = std::max(rightInset_, ArrowWidth());
    return CaptionLayout{ShownText(),
                         {rect_.left + leftInset_, rect_.top, rect_.right - right, rect_.bottom},
                         kDtControlText | textFormat_,
                         font_};
}

bool CComboButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    // A locked button tracks no hover and sends no notices.
    if (locked_) {
        return false;
    }
    const bool changed = TrackHover(x, y);
    if (rect_.Contains(x, y)) {
        // Being back over the button clears left_, so the next exit sends a leave notice again.
        left_ = false;
        if (!entered_) {
            // The owner hears of the pointer on the first few moves over the button only.
            ++enterCount_;
            // The first move counts 1, and the fifth sets entered_ while still notifying, so each
            // visit sends exactly five entered notices.
            entered_ = enterCount_ >= kEnterNotices;
            NotifyAs(notifyMessage_, messageId_, kNoticePointerEntered);
        }
    } else if (!left_ && !open_) {
        entered_ = false;
        enterCount_ = 0;
        left_ = true;
        NotifyAs(notifyMessage_, messageId_, kNoticePointerLeft);
    }
    return changed;
}

bool CComboButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    const int before = state_;
    state_ = kPressed;
    // With noPopup_ the button still goes to pressed, which shows frame 4, but sends no press
    // notice.
    if (!noPopup_) {
        Notify(0, kNoticePressed);
    }
    return state_ != before;
}

bool CComboButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    if (locked_) {
        return false;
    }
    const int before = state_;
    if (rect_.Contains(x, y)) {
        // A release inside returns the button to hover rather than normal, since the pointer is
        // still over it.
        state_ = kHover;
        if (!noPopup_) {
            NotifyAs(notifyMessage_, messageId_, kNoticeClicked);
        }
    } else {
        // A release outside only resets the look; no notice is sent.
        state_ = kNormal;
    }
    // The result tells whether the look changed, not whether a notice went out.
    return state_ != before;
}

void CComboButton::ReleaseImages() {
    sprite_ = Skin();
    normal_ = Skin();
    hover_ = Skin();
}

}  // namespace tarvex::ui
