/*
 * Draws a toggle button either from one frame of a sprite, or from one of three pictures with a
 * caption on top. FrameIndex chooses the look for both paths, and for the caption it also chooses
 * checkedCaption_ when the frame is 2. The mouse handlers hand hover and press tracking to the
 * base helpers, and a release passes a lambda that flips checked_. The checked caption starts as
 * the base's text, so both looks show the same words until SetCaptions or SetText changes them.
 */
#include "ui/controls/CCheckButton.h"

#include <QPainter>
#include <algorithm>

#include "ui/TextPainter.h"

namespace tarvex::ui {

CCheckButton::CCheckButton(ControlHost* parent, int messageId, WinRect rect, QString caption,
                           unsigned textFormat, bool visible, bool present, bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true),
      textFormat_(textFormat),
      checkedCaption_(text_) {}

bool CCheckButton::LoadNormalImage(const QString& path) {
    return Keep(normal_, path);
}

bool CCheckButton::LoadHoverImage(const QString& path) {
    return Keep(hover_, path);
}

bool CCheckButton::LoadPressedImage(const QString& path) {
    return Keep(pressed_, path);
}

bool CCheckButton::LoadSprite(const QString& path, int frames) {
    if (!Keep(sprite_, path)) {
        return false;
    }
    // The frames lie side by side, so one frame is the picture's width over their number.
    imageWidth_ = sprite_.width() / std::max(frames, 1);
    return true;
}

void CCheckButton::SetCaptions(const QString& caption, const QString& checkedCaption) {
    if (!caption.isEmpty()) {
        text_ = caption;
    }
    if (!checkedCaption.isEmpty()) {
        checkedCaption_ = checkedCaption;
    }
}

void CCheckButton::SetText(const QString& text) {
    // Only a caption that differs from the current one replaces the checked caption: after
    // SetCaptions("A", "B"), calling SetText("A") keeps "B".
    if (text != text_) {
        checkedCaption_ = text;
    }
    CControlBase::SetText(text);
}

void CCheckButton::SetTextInsets(int left, int right) {
    leftInset_ = left;
    rightInset_ = right;
}

int CCheckButton::FrameIndex() const {
    // Pressed and checked both win over hover, so a checked button that is hovered still shows
    // frame 2.
    if (state_ == kPressed || checked_) {
        return 2;
    }
    return state_ == kHover ? 1 : 0;
}

void CCheckButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    const int frame = FrameIndex();
    if (!sprite_.IsNull()) {
        // The frame is cut out of the sprite by its x offset: with 100 px frames, frame 2 starts
        // at x 200.
        sprite_.Draw(painter, rect_, QRectF(frame * imageWidth_, 0, imageWidth_, sprite_.height()));
        // The caption is skipped here, in line with Caption returning nothing while a sprite is
        // loaded.
        return;
    }
    // These arrays are indexed by FrameIndex, so their order must stay normal, hover, checked.
    const Skin* const images[] = {&normal_, &hover_, &pressed_};
    images[frame]->Draw(painter, rect_);
    const std::uint32_t colours[] = {normalColour_, hoverColour_, checkedColour_};
    DrawCaption(painter, FromColorRef(colours[frame]));
}

std::optional<CaptionLayout> CCheckButton::Caption() const {
    // A sprite carries its own lettering.
    if (!sprite_.IsNull()) {
        return std::nullopt;
    }
    return CaptionLayout{
        FrameIndex() == 2 ? checkedCaption_ : text_,
        {rect_.left + leftInset_, rect_.top, rect_.right - rightInset_, rect_.bottom},
        kDtControlText | textFormat_,
        font_};
}

bool CCheckButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    return TrackHover(x, y);
}

bool CCheckButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    return PressInside(x, y);
}

bool CCheckButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    const bool wasChecked = checked_;
    const bool stateChanged = ReleaseInside(x, y, [this] { checked_ = !checked_; });
    // The result is true if the base reports a state change or if the toggle actually flipped
    // checked_.
    return stateChanged || checked_ != wasChecked;
}

void CCheckButton::ReleaseImages() {
    sprite_ = Skin();
    normal_ = Skin();
    hover_ = Skin();
    pressed_ = Skin();
}

}  // namespace tarvex::ui
