/*
 * Draws a caption that can be clicked, with an optional three-frame backdrop, and tells its owner
 * when the pointer comes over it and when it leaves. OnMouseMove compares the pointer against
 * `entered_` to send each notice once per crossing. Press and release go through the base class
 * helpers, so the click is reported as for other buttons.
 */
#include "ui/controls/CLinkButton.h"

#include <QPainter>
#include <algorithm>

#include "ui/TextPainter.h"

namespace tarvex::ui {

CLinkButton::CLinkButton(ControlHost* parent, WinRect rect, QString caption, unsigned textFormat,
                         bool visible, bool present, bool locked)
    : CControlBase(parent, kMsgLink, rect, std::move(caption), visible, present, locked, true),
      textFormat_(textFormat) {}

bool CLinkButton::LoadSprite(const QString& path, int frames) {
    sprite_ = LoadSkin(path);
    if (sprite_.IsNull()) {
        return false;
    }
    // A 300-wide sprite with 3 frames gives 100-wide frames; a frame count below 1 counts as 1.
    imageWidth_ = sprite_.width() / std::max(frames, 1);
    imageHeight_ = sprite_.height();
    return true;
}

void CLinkButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    if (!sprite_.IsNull()) {
        // The frame follows state_ directly, so the frame at x = state_ x 100 in that example is
        // drawn.
        sprite_.Draw(painter, rect_, QRectF(state_ * imageWidth_, 0, imageWidth_, imageHeight_));
    }
    const std::uint32_t colours[] = {kNormalTextColour, kHoverTextColour, kPressedTextColour};
    DrawCaption(painter, FromColorRef(colours[state_]));
}

std::optional<CaptionLayout> CLinkButton::Caption() const {
    return CaptionLayout{text_, rect_, kDtControlText | textFormat_, font_};
}

bool CLinkButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    // While locked, moves change nothing, so `entered_` keeps its value and no leave notice is
    // sent.
    if (locked_) {
        return false;
    }
    const bool changed = TrackHover(x, y);
    const bool inside = rect_.Contains(x, y);
    // lParam 4 goes out only when the pointer crosses in and 5 only when it crosses out; moves
    // that stay on one side send nothing.
    if (inside != entered_) {
        entered_ = inside;
        Notify(0, inside ? 4 : 5);
    }
    return changed;
}

bool CLinkButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    return PressInside(x, y);
}

bool CLinkButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    return ReleaseInside(x, y, [] {});
}

void CLinkButton::ReleaseImages() {
    sprite_ = Skin();
}

}  // namespace tarvex::ui
