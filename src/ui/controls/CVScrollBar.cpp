/*
 * Lays out an up arrow, a track and a down arrow, with the arrow heights coming from their
 * pictures, and places a thumb on the track from position_, pageSize_ and total_ set by the host.
 * A press reports the part hit, and a thumb press starts a drag in which dragRect_ follows the
 * pointer and position_ is recomputed from it. On release PlaceThumb rebuilds thumbRect_ from
 * position_.
 */
#include "ui/controls/CVScrollBar.h"

#include <QPainter>
#include <algorithm>

namespace tarvex::ui {

int CVScrollBar::FirstRowAfterPress(int part, int first, int page) {
    // The result is not held within the list: first 0 with the up arrow gives -1, and first 10
    // with a page of 5 below the thumb gives 15.
    page = std::max(1, page);
    switch (part) {
        case kPartUpArrow:
            return first - 1;
        case kPartDownArrow:
            return first + 1;
        case kPartTrackAbove:
            return first - page;
        case kPartTrackBelow:
            return first + page;
        default:
            return first;
    }
}
namespace {

constexpr std::uint32_t kGround = 0x00101010;
constexpr std::uint32_t kThumbEdgeHover = 0x00DEA035;
constexpr std::uint32_t kThumbEdge = 0x001F1F1F;
constexpr std::uint32_t kThumbInner = 0x00323232;

void Fill(QPainter& painter, const WinRect& rect, std::uint32_t colour) {
    if (!rect.IsEmpty()) {
        painter.fillRect(rect.ToQRect(), FromColorRef(colour));
    }
}

}  // namespace

CVScrollBar::CVScrollBar(ControlHost* parent, int messageId, WinRect rect, QString caption,
                         bool visible, bool present, bool locked)
    : CControlBase(parent, messageId, rect, std::move(caption), visible, present, locked, true) {
    PlaceThumb();
}

WinRect CVScrollBar::UpArrowRect() const {
    // Bottoms are inclusive: with the top at 0 and a 16-unit arrow, the arrow covers rows 0 to 15
    // and TrackTop is 16.
    return {rect_.left, rect_.top, rect_.right, rect_.top + Units(up_.height()) - 1};
}

WinRect CVScrollBar::DownArrowRect() const {
    return {rect_.left, rect_.bottom - Units(down_.height()) + 1, rect_.right, rect_.bottom};
}

int CVScrollBar::TrackTop() const {
    return rect_.top + Units(up_.height());
}

int CVScrollBar::TrackBottom() const {
    return rect_.bottom - Units(down_.height());
}

void CVScrollBar::PlaceThumb() {
    const int trackTop = TrackTop();
    const int trackBottom = TrackBottom();
    // With no rows the thumb fills the track, and the divisions by total below are never reached.
    if (total_ == 0) {
        thumbRect_ = {rect_.left, trackTop, rect_.right, trackBottom};
        return;
    }
    const int length = TrackLength();
    const double total = total_;
    // Rounded to the nearest unit. Example: a 100-unit track, total 50, position 10 and page 20
    // give a thumb 20 units down and 40 long; a page larger than the total is capped at the track
    // length.
    const int top = trackTop + static_cast<int>(position_ / total * length + 0.5);
    const int height = std::min(static_cast<int>(pageSize_ / total * length + 0.5), length);
    thumbRect_ = {rect_.left, top, rect_.right, std::min(trackBottom, top + height - 1)};
}

void CVScrollBar::SetScrollState(int position, int pageSize, int total) {
    // An empty list keeps its values too, so that a later release snaps to a full-length thumb
    // and a drag reports position 0, never a position of the list shown before.
    position_ = position;
    pageSize_ = pageSize;
    total_ = total;
    PlaceThumb();
    if (total != 0 && parent_ != nullptr) {
        parent_->InvalidateRect(rect_);
    }
}

void CVScrollBar::SetRect(const WinRect& rect) {
    CControlBase::SetRect(rect);
    PlaceThumb();
}

bool CVScrollBar::LoadArrowImages() {
    if (parent_ == nullptr) {
        return false;
    }
    const UiContext& context = parent_->context();
    return LoadArrowImages(context.Skin("res/png188.png"), context.Skin("res/png187.png"));
}

bool CVScrollBar::LoadArrowImages(const QString& upPath, const QString& downPath) {
    up_ = LoadSkin(upPath);
    down_ = LoadSkin(downPath);
    // The arrow heights decide the track, so the thumb is placed again after a load.
    PlaceThumb();
    return !up_.IsNull() && !down_.IsNull();
}

void CVScrollBar::ReleaseImages() {
    up_ = Skin();
    down_ = Skin();
}

int CVScrollBar::PartAt(int y) const {
    // Only y decides the part. Arrows are tested first, then the resting thumb (not the dragged
    // one), then the track on either side of it.
    const int x = rect_.left;
    if (UpArrowRect().Contains(x, y)) {
        return kPartUpArrow;
    }
    if (DownArrowRect().Contains(x, y)) {
        return kPartDownArrow;
    }
    if (thumbRect_.Contains(x, y)) {
        return kPartThumb;
    }
    return y < thumbRect_.top ? kPartTrackAbove : kPartTrackBelow;
}

bool CVScrollBar::TrackParts(int x, int y) {
    const bool up = UpArrowRect().Contains(x, y);
    const bool down = DownArrowRect().Contains(x, y);
    const bool thumb = ShownThumb().Contains(x, y);
    const bool changed = up != overUp_ || down != overDown_ || thumb != overThumb_;
    overUp_ = up;
    overDown_ = down;
    overThumb_ = thumb;
    return changed;
}

void CVScrollBar::DragStep(int y) {
    const int height = dragRect_.Height();
    // Keeps the dragged thumb on the track; the max stops the range inverting when the thumb is
    // taller than the track.
    const int lowest = std::max(TrackTop(), TrackBottom() - height);
    const int top = std::clamp(y - grabOffset_, TrackTop(), lowest);
    dragRect_ = {rect_.left, top, rect_.right, top + height};
    if (parent_ != nullptr) {
        parent_->InvalidateRect(rect_);
    }
    const int length = TrackLength();
    // The position is truncated and reported only on change. Example: a 100-unit track, total 50
    // and a top 21 units down give 10.
    const int position = length > 0 ? (top - TrackTop()) * total_ / length : 0;
    if (position != position_) {
        position_ = position;
        Notify(0, kNoticeValueChanged);
    }
}

bool CVScrollBar::OnMouseMove(unsigned, int x, int y) {
    if (locked_) {
        return false;
    }
    bool changed = TrackHover(x, y);
    // TrackParts is written first so the part flags update even when TrackHover already reported a
    // change.
    changed = TrackParts(x, y) || changed;
    if (state_ == kNormal) {
        dragging_ = false;
    }
    if (dragging_) {
        DragStep(y);
    }
    return changed;
}

bool CVScrollBar::DragTo(int y) {
    if (!dragging_) {
        return false;
    }
    if (state_ != kNormal) {
        DragStep(std::clamp(y, rect_.top, rect_.bottom));
    }
    return true;
}

bool CVScrollBar::OnLButtonDown(unsigned, int x, int y) {
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    state_ = kPressed;
    const int part = PartAt(y);
    if (part == kPartThumb) {
        dragging_ = true;
        dragRect_ = thumbRect_;
        // Keeping the pointer's offset from the thumb top stops the thumb from jumping to the
        // pointer when the drag starts.
        grabOffset_ = y - thumbRect_.top;
    }
    Notify(part, kNoticePressed);
    return true;
}

bool CVScrollBar::OnLButtonUp(unsigned, int x, int y) {
    if (locked_) {
        return false;
    }
    const int before = state_;
    const bool wasDragging = dragging_;
    dragging_ = false;
    if (rect_.Contains(x, y)) {
        state_ = kHover;
        Notify(0, kNoticeClicked);
    } else {
        state_ = kNormal;
        // A drag released outside still reports the click so the host sees the drag end; a plain
        // press released outside reports nothing.
        if (wasDragging) {
            Notify(0, kNoticeClicked);
        }
    }
    // The thumb snaps to the position the drag ended on.
    PlaceThumb();
    return state_ != before || wasDragging;
}

void CVScrollBar::Draw(QPainter& painter, const WinRect&) {
    Fill(painter, rect_, kGround);
    const double s = scale();
    const auto drawArrow = [&](const Skin& strip, int top, bool hovered) {
        const int frameWidth = strip.width() / 3;
        const WinRect target{rect_.left, top, rect_.left + Scaled(frameWidth, s),
                             top + Scaled(strip.height(), s)};
        strip.Draw(painter, target,
                   QRectF(hovered ? frameWidth : 0, 0, frameWidth, strip.height()));
    };
    drawArrow(up_, rect_.top, overUp_);
    // The down strip's last row lands on rect_.bottom. Each strip shows its first frame, or its
    // second while hovered.
    drawArrow(down_, rect_.bottom - Scaled(down_.height() - 1, s), overDown_);

    const WinRect thumb = ShownThumb();
    // The outer fill reaches one unit past thumb.bottom and the inner one is inset one unit,
    // leaving an edge in the outer colour.
    const WinRect outer{rect_.left, thumb.top, rect_.right, thumb.bottom + Units(1)};
    const WinRect inner{rect_.left + Units(1), thumb.top + Units(1), rect_.right - Units(1),
                        thumb.bottom};
    Fill(painter, outer, overThumb_ ? kThumbEdgeHover : kThumbEdge);
    Fill(painter, inner, overThumb_ ? kThumbEdge : kThumbInner);
}

}  // namespace tarvex::ui
