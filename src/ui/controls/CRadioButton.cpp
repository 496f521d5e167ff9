/*
 * Draws a radio button that has no text, using three pictures, and keeps its selection outside
 * itself. IsSelected asks the program-wide selection word for the bit of messageId_, and a release
 * hands SelectRadio to ReleaseInside as its callback. Each handler returns whether a repaint is
 * needed.
 */
#include "ui/controls/CRadioButton.h"

#include <QPainter>

#include "ui/controls/ToolkitWords.h"

namespace tarvex::ui {

CRadioButton::CRadioButton(ControlHost* parent, int messageId, WinRect rect, bool visible,
                           bool present, bool locked)
    : CControlBase(parent, messageId, rect, {}, visible, present, locked, true) {}

bool CRadioButton::LoadNormalImage(const QString& path) {
    return Keep(normal_, path);
}

bool CRadioButton::LoadHoverImage(const QString& path) {
    return Keep(hover_, path);
}

bool CRadioButton::LoadSelectedImage(const QString& path) {
    return Keep(selected_, path);
}

bool CRadioButton::IsSelected() const {
    return IsRadioSelected(messageId_);
}

void CRadioButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    // The pressed state also shows the selected picture, so a press gives feedback before the
    // selection word changes.
    if (IsSelected() || state_ == kPressed) {
        selected_.Draw(painter, rect_);
    } else if (state_ == kHover && !hover_.IsNull()) {
        hover_.Draw(painter, rect_);
    } else {
        // The polling-rate tiles come without a hover picture: they keep their normal look.
        normal_.Draw(painter, rect_);
    }
}

bool CRadioButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    return TrackHover(x, y);
}

bool CRadioButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    return PressInside(x, y);
}

bool CRadioButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    // This is read before the release, so a click that newly selects the button counts as a change
    // even when its press state alone would not call for a repaint.
    const bool wasSelected = IsSelected();
    const bool stateChanged = ReleaseInside(x, y, [this] { SelectRadio(messageId_); });
    return stateChanged || IsSelected() != wasSelected;
}

void CRadioButton::ReleaseImages() {
    normal_ = Skin();
    hover_ = Skin();
    selected_ = Skin();
}

}  // namespace tarvex::ui
