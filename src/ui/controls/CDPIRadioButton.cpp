/*
 * Draws one DPI level button. Its caption is value_ × kDpiPerUnit in decimal, in a font shrunk to
 * fit a band at the top. The filled look is not stored in the object but read through
 * IsDpiLevelFilled(messageId_). A release inside calls FillDpiLevelsThrough(messageId_).
 */
#include "ui/controls/CDPIRadioButton.h"

#include <QPainter>

#include "storage/TextFormat.h"
#include "ui/TextPainter.h"
#include "ui/controls/ToolkitWords.h"

namespace tarvex::ui {

CDPIRadioButton::CDPIRadioButton(ControlHost* parent, int messageId, WinRect rect, int value,
                                 bool visible, bool present, bool locked)
    : CControlBase(parent, messageId, rect, {}, visible, present, locked, true), value_(value) {}

bool CDPIRadioButton::LoadNormalImage(const QString& path) {
    return Keep(normal_, path);
}

bool CDPIRadioButton::LoadHoverImage(const QString& path) {
    return Keep(hover_, path);
}

bool CDPIRadioButton::LoadFilledImage(const QString& path) {
    return Keep(filled_, path);
}

bool CDPIRadioButton::LoadAllStatesImage(const QString& path) {
    if (!Keep(normal_, path)) {
        return false;
    }
    // A single picture serves all three looks.
    hover_ = normal_;
    filled_ = normal_;
    return true;
}

bool CDPIRadioButton::IsFilled() const {
    return IsDpiLevelFilled(messageId_);
}

void CDPIRadioButton::Draw(QPainter& painter, const WinRect& /*clip*/) {
    const Skin* const images[] = {&normal_, &hover_, &filled_};
    // The filled state overrides hover and press. Otherwise state_ is used directly as the index
    // into normal, hover and filled.
    images[IsFilled() ? 2 : state_]->Draw(painter, rect_);
    DrawCaption(painter, FromColorRef(textColour_));
}

std::optional<CaptionLayout> CDPIRadioButton::Caption() const {
    const int inset = Units(kTextInsetUnits);
    // The band is Units(kTextBandUnits) high at the top of the button and inset on both sides.
    const WinRect band{rect_.left + inset, rect_.top, rect_.right - inset,
                       rect_.top + Units(kTextBandUnits)};
    const QString text = QString::fromStdU16String(FormatDec(value_ * kDpiPerUnit));
    return CaptionLayout{text, band, kDtSingleLine | kDtVCenter | kDtCenter,
                         FontFittingWidth(font_, text, band.Width(), Units(kMinTextUnits))};
}

bool CDPIRadioButton::OnMouseMove(unsigned /*flags*/, int x, int y) {
    return TrackHover(x, y);
}

bool CDPIRadioButton::OnLButtonDown(unsigned /*flags*/, int x, int y) {
    return PressInside(x, y);
}

bool CDPIRadioButton::OnLButtonUp(unsigned /*flags*/, int x, int y) {
    const bool wasFilled = IsFilled();
    // The result is true if the base reports a state change or if the click changed whether this
    // level is filled.
    const bool stateChanged = ReleaseInside(x, y, [this] { FillDpiLevelsThrough(messageId_); });
    return stateChanged || IsFilled() != wasFilled;
}

void CDPIRadioButton::ReleaseImages() {
    normal_ = Skin();
    hover_ = Skin();
    filled_ = Skin();
}

}  // namespace tarvex::ui
