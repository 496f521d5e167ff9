/*
 * Turns a pointer's height into a value counted from the bottom, 0 at the lowest row, and draws
 * that value as a bottom-up fill through CDPIValueShowControl::DrawBar. A press inside the control
 * sets the value and starts a drag. Each later move while dragging sets the value again, repaints
 * and sends kNoticeValueChanged. The release ends the drag. SetRect calls SetRange, so positions_
 * follows every move or resize.
 */
#include "ui/controls/CVerticalSliderControl.h"

#include <QPainter>
#include <algorithm>

#include "ui/controls/CDPIValueShowControl.h"
#include "ui/controls/CSliderControl.h"

namespace tarvex::ui {

CVerticalSliderControl::CVerticalSliderControl(ControlHost* parent, int messageId, WinRect rect,
                                               int positionCount, int topInset, int bottomInset,
                                               QString caption, bool visible, bool present,
                                               bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true),
      positionCount_(positionCount),
      topInset_(topInset),
      bottomInset_(bottomInset) {
    SetRange(positionCount);
}

void CVerticalSliderControl::SetRange(int count) {
    positionCount_ = count;
    // The stops run between the inset edges, so they must be rebuilt whenever the rect or the
    // count changes.
    positions_ =
        CSliderControl::BuildPositions(rect_.top + topInset_, rect_.bottom - bottomInset_, count);
}

void CVerticalSliderControl::SetRect(const WinRect& rect) {
    CControlBase::SetRect(rect);
    // Rebuilt after the base has stored the new rect, because SetRange reads rect_.
    SetRange(positionCount_);
}

int CVerticalSliderControl::ValueAt(int y) const {
    const int height = rect_.Height();
    // An empty or inverted control gives 0 rather than dividing by zero.
    if (height <= 0) {
        return 0;
    }
    y = std::clamp(y, rect_.top, rect_.bottom);
    // The bottom edge itself lies outside the rows, so nothing is taken off for it.
    const int above = y == rect_.bottom ? 0 : rect_.bottom - y - 1;
    return above * positionCount_ / height;
}

bool CVerticalSliderControl::OnMouseMove(unsigned, int x, int y) {
    if (locked_) {
        return false;
    }
    const bool changed = TrackHover(x, y);
    // A state of kNormal after TrackHover ends any drag, so later moves no longer change the
    // value.
    if (state_ == kNormal) {
        dragging_ = false;
    }
    if (dragging_) {
        value_ = ValueAt(y);
        if (parent_ != nullptr) {
            parent_->InvalidateRect(rect_);
        }
        // Sent on every move while dragging, even when the value is unchanged.
        Notify(value_, kNoticeValueChanged);
    }
    return changed;
}

bool CVerticalSliderControl::OnLButtonDown(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    state_ = kPressed;
    dragging_ = true;
    value_ = ValueAt(y);
    Notify(0, kNoticePressed);
    return true;  // the fill follows the pointer at once
}

bool CVerticalSliderControl::OnLButtonUp(unsigned, int x, int y) {
    const bool wasDragging = dragging_;
    dragging_ = false;
    // Reports a change when the release counts as inside, or when a drag was running, even if the
    // pointer let go outside.
    return ReleaseInside(x, y, [] {}) || wasDragging;
}

void CVerticalSliderControl::Draw(QPainter& painter, const WinRect&) {
    CDPIValueShowControl::DrawBar(painter, rect_, scale(), track_, fill_, value_, positionCount_);
}

void CVerticalSliderControl::ReleaseImages() {
    track_ = Skin();
    fill_ = Skin();
}

bool CVerticalSliderControl::LoadTrackImage(const QString& path) {
    track_ = LoadSkin(path);
    return !track_.IsNull();
}

bool CVerticalSliderControl::LoadFillImage(const QString& path) {
    fill_ = LoadSkin(path);
    return !fill_.IsNull();
}

}  // namespace tarvex::ui
