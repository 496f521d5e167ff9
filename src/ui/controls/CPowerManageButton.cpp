/*
 * Shows a dial of wedge buttons, one picture per choice, and sets its value when a release lands
 * on a wedge. BuildSegments turns the layout points into screen polygons from the rectangle's
 * corner, so SetRect must rebuild them. index_ picks the picture and value_ is index_ + 1. Presses
 * only change the look; a release on a wedge changes the choice and notifies the owner.
 */
#include "ui/controls/CPowerManageButton.h"

#include <QPainter>

namespace tarvex::ui {
namespace {

// The dial in layout units from the rectangle's top left corner: every wedge is a triangle
// from two neighbouring rim points to the hub.
constexpr QPoint kHub{70, 71};
// The rim runs from the left end over the top to the right end; wedge i uses rim points i and i +
// 1.
constexpr std::array<QPoint, CPowerManageButton::kSegments + 1> kRim{{
    {3, 71},
    {7, 51},
    {17, 32},
    {40, 13},
    {70, 5},
    {100, 14},
    {121, 31},
    {131, 51},
    {134, 71},
}};

}  // namespace

CPowerManageButton::CPowerManageButton(ControlHost* parent, WinRect rect, bool visible,
                                       bool present, bool locked)
    : CControlBase(parent, kMsgPowerManage, rect, {}, visible, present, locked, true) {
    BuildSegments();
}

void CPowerManageButton::BuildSegments() {
    const auto place = [this](QPoint p) {
        // Points are scaled with Units and placed from the rectangle's top left, so the wedges are
        // only right for the rectangle they were built with.
        return QPoint(rect_.left + Units(p.x()), rect_.top + Units(p.y()));
    };
    for (int i = 0; i < kSegments; ++i) {
        segments_[static_cast<size_t>(i)] =
            QPolygon({place(kRim[static_cast<size_t>(i)]), place(kRim[static_cast<size_t>(i + 1)]),
                      place(kHub)});
    }
}

void CPowerManageButton::SetRect(const WinRect& rect) {
    CControlBase::SetRect(rect);
    BuildSegments();
}

QString CPowerManageButton::ImageName(int index) {
    // Index 0 loads power_manage_3min.png, index 1 power_manage_4min.png.
    return QStringLiteral("power_manage_%1min.png").arg(index + 3);
}

bool CPowerManageButton::LoadImage(int index, const QString& path) {
    if (index < 0 || index >= kSegments) {
        return false;
    }
    Skin& slot = images_[static_cast<size_t>(index)];
    slot = LoadSkin(path);
    return !slot.IsNull();
}

bool CPowerManageButton::LoadSkinImages() {
    if (parent_ == nullptr) {
        return false;
    }
    bool all = true;
    for (int i = 0; i < kSegments; ++i) {
        // LoadImage is called first so every slot is tried even after a failure.
        all = LoadImage(i, parent_->context().Skin(ImageName(i))) && all;
    }
    return all;
}

void CPowerManageButton::SetValue(int value) {
    value_ = value;
    // A value outside 1 to kSegments is stored but keeps the picture shown: SetValue(0) leaves
    // index_ as it was.
    if (value >= 1 && value <= kSegments) {
        index_ = value - 1;
    }
}

int CPowerManageButton::SegmentAt(int x, int y) const {
    for (int i = 0; i < kSegments; ++i) {
        // The first wedge containing the point wins, so a point on a shared edge goes to the lower
        // index.
        if (segments_[static_cast<size_t>(i)].containsPoint(QPoint(x, y), Qt::OddEvenFill)) {
            return i;
        }
    }
    return -1;
}

void CPowerManageButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    images_[static_cast<size_t>(index_)].Draw(painter, rect_);
}

bool CPowerManageButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    return TrackHover(x, y);
}

bool CPowerManageButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    // Only the wedges answer; the press itself tells the owner nothing.
    if (locked_ || !rect_.Contains(x, y)) {
        return false;
    }
    const int before = state_;
    state_ = kPressed;
    // Returns whether the look changed, so a press on an already pressed control asks for no
    // repaint.
    return state_ != before;
}

bool CPowerManageButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    if (locked_) {
        return false;
    }
    const int before = state_;
    const int beforeIndex = index_;
    if (rect_.Contains(x, y)) {
        state_ = kHover;
        // A release inside the rectangle but outside every wedge, such as a corner below the dial,
        // returns to hover without notifying.
        if (const int segment = SegmentAt(x, y); segment >= 0) {
            index_ = segment;
            // Wedge 0 gives value 1, the same mapping SetValue reads back.
            value_ = segment + 1;
            Notify(0, kNoticeClicked);
        }
    } else {
        state_ = kNormal;
    }
    // A repaint is due when either the look or the chosen wedge changed.
    return state_ != before || index_ != beforeIndex;
}

void CPowerManageButton::ReleaseImages() {
    images_.fill(Skin());
}

}  // namespace tarvex::ui
