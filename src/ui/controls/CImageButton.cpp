/*
 * Paints a push button from a two-frame sprite or from a separate normal and hover picture, with a
 * caption. Keep loads each picture; Draw chooses a frame by state_ and colours the caption by
 * state_. Caption supplies the text rectangle narrowed by the insets. The release hands messageId_
 * to ReleaseInside as the click's wParam.
 */
#include "ui/controls/CImageButton.h"

#include <QPainter>
#include <algorithm>

#include "ui/TextPainter.h"

namespace tarvex::ui {

CImageButton::CImageButton(ControlHost* parent, int messageId, WinRect rect, QString caption,
                           unsigned textFormat, bool visible, bool present, bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true),
      textFormat_(textFormat) {}

bool CImageButton::LoadNormalImage(const QString& path) {
    return Keep(normal_, path);
}

bool CImageButton::LoadHoverImage(const QString& path) {
    return Keep(hover_, path);
}

bool CImageButton::LoadSprite(const QString& path, int frames) {
    if (!Keep(sprite_, path)) {
        return false;
    }
    // A sprite 120 wide with 2 frames gives 60-wide frames, frame 1 starting at x = 60; a frame
    // count below 1 counts as 1.
    imageWidth_ = sprite_.width() / std::max(frames, 1);
    return true;
}

void CImageButton::SetTextInsets(int left, int right) {
    leftInset_ = left;
    rightInset_ = right;
}

void CImageButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    // The hover look stands for pressed as well.
    const int frame = state_ == kNormal ? 0 : 1;
    if (!sprite_.IsNull()) {
        // A loaded sprite is drawn in place of the two separate pictures, even when those are
        // loaded too.
        sprite_.Draw(painter, rect_, QRectF(frame * imageWidth_, 0, imageWidth_, sprite_.height()));
    } else {
        (frame == 0 ? normal_ : hover_).Draw(painter, rect_);
    }
    const std::uint32_t colours[] = {kNormalTextColour, kHoverTextColour, kPressedTextColour};
    // The text colour still tells pressed from hover, though both share one picture.
    DrawCaption(painter, FromColorRef(colours[state_]));
}

std::optional<CaptionLayout> CImageButton::Caption() const {
    return CaptionLayout{
        text_,
        {rect_.left + leftInset_, rect_.top, rect_.right - rightInset_, rect_.bottom},
        kDtControlText | textFormat_,
        font_};
}

bool CImageButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    const bool changed = TrackHover(x, y);
    // The notice goes out on every move inside the button, not just on entering; it is held back
    // while locked or pressed.
    if (messageId_ == kMsgHoverReporter && !locked_ && state_ != kPressed && rect_.Contains(x, y)) {
        Notify(0, kNoticePointerOver);
    }
    return changed;
}

bool CImageButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    return PressInside(x, y);
}

bool CImageButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    return ReleaseInside(
        x, y, [] {}, messageId_);
}

void CImageButton::ReleaseImages() {
    sprite_ = Skin();
    normal_ = Skin();
    hover_ = Skin();
}

}  // namespace tarvex::ui
