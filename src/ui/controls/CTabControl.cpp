/*
 * Draws a profile tab from either one four-frame sprite or four separate pictures. The frame
 * depends on the hover or press state and on whether the shared selected-slot index points at this
 * tab's slot. The release writes that index through the ReleaseInside callback. A right-button
 * release only reports and never asks for a repaint.
 */
#include "ui/controls/CTabControl.h"

#include <QPainter>

#include "ui/TextPainter.h"

namespace tarvex::ui {

CTabControl::CTabControl(ControlHost* parent, int messageId, WinRect rect, unsigned textFormat,
                         int* selectedTab, QString caption, bool visible, bool present, bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true),
      textFormat_(textFormat),
      selectedTab_(selectedTab) {}

int CTabControl::Slot() const {
    const int slot = messageId_ - kFirstTab;
    // Example: tab 2051 gives slot 2; 2048 or 2054 give -1, and such a tab never shows as
    // selected.
    return slot >= 0 && slot < kTabCount ? slot : -1;
}

bool CTabControl::IsSelected() const {
    return selectedTab_ != nullptr && Slot() >= 0 && *selectedTab_ == Slot();
}

int CTabControl::Frame() const {
    if (IsSelected()) {
        // Selection overrides the press state: a selected tab shows frame 2 even while pressed,
        // and frame 3 only when hovered; otherwise the state itself is the frame index.
        return state_ == kHover ? 3 : 2;
    }
    return state_;
}

bool CTabControl::OnLButtonUp(unsigned, int x, int y) {
    return ReleaseInside(x, y, [this] {
        // Selected before the click is reported: the handler switches to this slot.
        if (selectedTab_ != nullptr && Slot() >= 0) {
            *selectedTab_ = Slot();
        }
    });
}

bool CTabControl::OnRButtonUp(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    Notify(messageId_, kNoticeContextClick);
    return false;
}

void CTabControl::Draw(QPainter& painter, const WinRect&) {
    const int frame = Frame();
    if (!sprite_.IsNull()) {
        // A loaded sprite wins. Example: a 400-wide sprite has 100-wide frames, so frame 2 is cut
        // from x 200.
        const double frameWidth = sprite_.width() / 4.0;
        sprite_.Draw(painter, rect_, QRectF(frame * frameWidth, 0, frameWidth, sprite_.height()));
    } else {
        frames_.at(static_cast<size_t>(frame)).Draw(painter, rect_);
    }
    DrawCaption(painter, FromColorRef(kTextColor));
}

std::optional<CaptionLayout> CTabControl::Caption() const {
    return CaptionLayout{text_, rect_, textFormat_ | kDtControlText, font_};
}

void CTabControl::ReleaseImages() {
    frames_.fill(Skin());
    sprite_ = Skin();
}

bool CTabControl::LoadFrameImage(int frame, const QString& path) {
    if (frame < 0 || frame >= static_cast<int>(frames_.size())) {
        return false;
    }
    Skin& slot = frames_.at(static_cast<size_t>(frame));
    slot = LoadSkin(path);
    return !slot.IsNull();
}

bool CTabControl::LoadSpriteImage(const QString& path) {
    sprite_ = LoadSkin(path);
    return !sprite_.IsNull();
}

bool CTabControl::LoadImages() {
    if (parent_ == nullptr) {
        return false;
    }
    const UiContext& context = parent_->context();
    static constexpr const char* kNames[] = {"profile_slot_nr.png", "profile_slot_ov.png",
                                             "profile_slot_nr2.png", "profile_slot_ov2.png"};
    bool all = true;
    for (int frame = 0; frame < 4; ++frame) {
        // The load is written before `&& all`, so one failed frame does not stop the later ones
        // from loading.
        all = LoadFrameImage(frame, context.Skin(kNames[frame])) && all;
    }
    return all;
}

}  // namespace tarvex::ui
