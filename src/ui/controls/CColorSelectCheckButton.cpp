/*
 * Draws a swatch in a frame: the normal or checked picture fills the control, and ColorRect, inset
 * from it, takes the colour. checked_ changes only through SetChecked. The mouse handlers pass
 * hover and press to the base helpers, and a double click sends a notice unless the button is
 * locked.
 */
#include "ui/controls/CColorSelectCheckButton.h"

#include <QPainter>

namespace tarvex::ui {

CColorSelectCheckButton::CColorSelectCheckButton(ControlHost* parent, int messageId, WinRect rect,
                                                 std::uint32_t colour, bool visible, bool present,
                                                 bool locked)
    : CControlBase(parent, messageId, rect, {}, visible, present, locked, true), colour_(colour) {}

bool CColorSelectCheckButton::LoadNormalImage(const QString& path) {
    return Keep(normal_, path);
}

bool CColorSelectCheckButton::LoadCheckedImage(const QString& path) {
    return Keep(checkedImage_, path);
}

WinRect CColorSelectCheckButton::ColorRect() const {
    // For example, the rectangle 0,0,20,20 with an inset of 3 gives 3,3,17,17. A control narrower
    // than twice the inset gives an empty rectangle, and Draw then skips the colour.
    const int inset = Units(kColourInsetUnits);
    return {rect_.left + inset, rect_.top + inset, rect_.right - inset, rect_.bottom - inset};
}

void CColorSelectCheckButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    (checked_ ? checkedImage_ : normal_).Draw(painter, rect_);
    const WinRect colourRect = ColorRect();
    if (!colourRect.IsEmpty()) {
        painter.fillRect(colourRect.ToQRect(), FromColorRef(colour_));
    }
}

bool CColorSelectCheckButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    return TrackHover(x, y);
}

bool CColorSelectCheckButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    return PressInside(x, y);
}

bool CColorSelectCheckButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    // The lambda is empty, so a click never changes checked_.
    return ReleaseInside(x, y, [] {});
}

bool CColorSelectCheckButton::OnLButtonDblClk(unsigned /*flags*/, int x, int y) {
    // A double click notifies only when the button is not locked and the point is inside it;
    // either way this returns false.
    if (!locked_ && rect_.Contains(x, y)) {
        Notify(0, kNoticeDoubleClicked);
    }
    return false;
}

void CColorSelectCheckButton::ReleaseImages() {
    normal_ = Skin();
    checkedImage_ = Skin();
}

}  // namespace tarvex::ui
