/*
 * Spreads a fixed number of stops over the slider's rectangle and moves a thumb between them.
 * Rebuild recomputes the stops and clamps the value whenever the rectangle changes, and PlaceThumb
 * derives the resting thumb from the current stop. A press on the thumb starts a drag whose steps,
 * from OnMouseMove or the host's DragTo, let dragX_ follow the pointer while value_ snaps to the
 * nearest stop. After the release the thumb is painted at its stop again.
 */
#include "ui/controls/CSliderControl.h"

#include <QPainter>
#include <algorithm>

namespace tarvex::ui {

CSliderControl::CSliderControl(ControlHost* parent, int messageId, WinRect rect, int positionCount,
                               int leftInset, int rightInset, QString caption, bool visible,
                               bool present, bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true),
      positionCount_(positionCount),
      leftInset_(leftInset),
      rightInset_(rightInset) {
    Rebuild();
}

std::vector<int> CSliderControl::BuildPositions(int first, int last, int count) {
    std::vector<int> positions(static_cast<size_t>(std::max(count, 0)));
    if (count < 1) {
        return positions;
    }
    // With a count of 1, front and back are the same element, so the single stop ends up at
    // `last`. Example: first 10, last 100 and count 4 give 10, 40, 70, 100.
    positions.front() = first;
    for (int i = 1; i < count - 1; ++i) {
        positions[static_cast<size_t>(i)] = first + i * (last - first) / (count - 1);
    }
    positions.back() = last;
    return positions;
}

void CSliderControl::Rebuild() {
    positions_ = BuildPositions(rect_.left + leftInset_, rect_.right - rightInset_, positionCount_);
    // A smaller stop count can leave the old value past the last stop, so it is clamped before
    // PlaceThumb indexes positions_.
    value_ = std::clamp(value_, 0, std::max(positionCount_ - 1, 0));
    PlaceThumb();
}

void CSliderControl::SetRect(const WinRect& rect) {
    CControlBase::SetRect(rect);
    Rebuild();
}

void CSliderControl::PlaceThumb() {
    if (positions_.empty()) {
        thumbRect_ = {rect_.left, rect_.top, rect_.left, rect_.bottom};
        return;
    }
    const int stop = positions_[static_cast<size_t>(value_)];
    // At the first stop this puts the thumb's left edge on rect_.left.
    thumbRect_ = {stop - leftInset_, rect_.top, stop + rightInset_, rect_.bottom};
}

void CSliderControl::SetValue(int value) {
    value_ = std::clamp(value, 0, std::max(positionCount_ - 1, 0));
    PlaceThumb();
}

int CSliderControl::NearestPosition(int x) const {
    if (positionCount_ < 1) {
        return 0;
    }
    for (int i = 0; i < positionCount_ - 1; ++i) {
        const auto at = static_cast<size_t>(i);
        // Ties go right: with stops 10, 40, 70, 100, x 54 falls before the midpoint 55 and gives
        // 1, while x 55 gives 2.
        if (x < (positions_[at] + positions_[at + 1]) / 2) {
            return i;
        }
    }
    return positionCount_ - 1;
}

bool CSliderControl::LoadThumbImage(const QString& path) {
    thumb_ = LoadSkin(path);
    return !thumb_.IsNull();
}

void CSliderControl::DragStep(int x) {
    x = std::clamp(x, rect_.left, rect_.right);
    dragX_ = x - leftInset_;
    SetValue(NearestPosition(x));
    if (parent_ != nullptr) {
        parent_->InvalidateRect(rect_);
    }
    // Every drag move is reported, changed or not: the host keeps its value text in step.
    Notify(value_, kNoticeValueChanged);
}

bool CSliderControl::OnMouseMove(unsigned, int x, int y) {
    if (locked_) {
        return false;
    }
    const bool changed = TrackHover(x, y);
    if (state_ == kNormal) {
        // Once hover tracking leaves the state normal the drag is dropped, so a later move cannot
        // drag without a new press.
        dragging_ = false;
    }
    if (dragging_) {
        DragStep(x);
    }
    return changed;
}

bool CSliderControl::DragTo(int x) {
    if (!dragging_) {
        return false;
    }
    if (state_ == kHover || state_ == kPressed) {
        DragStep(x);
    }
    return true;
}

bool CSliderControl::OnLButtonDown(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    const int before = state_;
    state_ = kPressed;
    // Only a press on the thumb drags; a press elsewhere waits for the release to jump.
    dragging_ = thumbRect_.Contains(x, y);
    dragX_ = x - leftInset_;
    Notify(0, kNoticePressed);
    return state_ != before;
}

bool CSliderControl::OnLButtonUp(unsigned, int x, int y) {
    if (locked_) {
        return false;
    }
    const int before = state_;
    const int valueBefore = value_;
    const bool wasDragging = dragging_;
    dragging_ = false;
    if (rect_.Contains(x, y)) {
        state_ = kHover;
        // A click anywhere on the slider jumps to the nearest stop.
        SetValue(NearestPosition(x));
        Notify(0, kNoticeClicked);
    } else {
        state_ = kNormal;
    }
    // wasDragging forces a repaint even with no state or value change, because ThumbLeft stops
    // following dragX_ and the thumb goes back to its stop.
    return state_ != before || value_ != valueBefore || wasDragging;
}

int CSliderControl::ThumbLeft() const {
    if (dragging_) {
        // Keeps the dragged thumb's left edge between rect_.left and rect_.right less the
        // picture's width.
        const int widest = rect_.right - Units(thumb_.width());
        return std::max(rect_.left, std::min(dragX_, widest));
    }
    return thumbRect_.left;
}

void CSliderControl::Draw(QPainter& painter, const WinRect&) {
    const int x = ThumbLeft();
    thumb_.Draw(painter,
                {x, rect_.top, x + Units(thumb_.width()), rect_.top + Units(thumb_.height())});
}

}  // namespace tarvex::ui
