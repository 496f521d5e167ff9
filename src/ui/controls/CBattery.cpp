/*
 * Paints the battery gauge in one of three looks picked by chargeState_. Not charging draws the
 * empty picture with the lower slice of the full picture on top, up to FillTop(batteryLevel_).
 * Charging draws the lower slice of the charging picture up to FillTop(animationLevel_) and the
 * lightning mark over it. Full draws the full picture and the mark. LoadImages needs a parent to
 * find the skin folder, and ReleaseImages empties all four pictures again.
 */
#include "ui/controls/CBattery.h"

#include <QPainter>
#include <algorithm>

#include "ui/controls/FillSlice.h"

namespace tarvex::ui {

CBattery::CBattery(ControlHost* parent, WinRect rect, QString caption, bool visible, bool present)
    : CControlBase(parent, kMessage, rect, std::move(caption), visible, present, true, true) {}

void CBattery::AdvanceAnimation() {
    // The level steps 25, 50, 75, 100 and then wraps: from 100 the sum is 125, which is above 100,
    // so it goes back to 25; a value set off that grid, such as 90, wraps on its first step (115 →
    // 25).
    animationLevel_ += 25;
    if (animationLevel_ > 100) {
        animationLevel_ = 25;
    }
}

int CBattery::FillTop(int level) const {
    // Integer division puts level 1 at 0 units, so the fill is raised to 1 to keep a sliver
    // visible; level 100 gives 50, and levels of zero or below also give 1.
    const int fill = std::max(level * kFillSpan / 100, 1);
    // With kFillBase at 57, level 100 puts the top Units(7) below the rectangle's top, and the
    // minimum fill puts it at Units(56).
    int top = rect_.top + Units(kFillBase - fill);
    // Above scale 1 the fill height is kept even: with bottom 100 and top 63 the height is 37, so
    // the top moves to 62 and the height becomes 38.
    if (scale() > 1.0 && (rect_.bottom - top) % 2 != 0) {
        --top;
    }
    return top;
}

void CBattery::Draw(QPainter& painter, const WinRect&) {
    switch (chargeState_) {
        case kCharging:
            // While charging, the fill follows the animation step and not the battery level.
            DrawBottomSlice(painter, charging_, rect_.left, FillTop(animationLevel_), rect_.bottom,
                            scale());
            lightning_.Draw(painter, rect_);
            break;
        case kFull:
            full_.Draw(painter, rect_);
            lightning_.Draw(painter, rect_);
            break;
        default:
            // The empty picture has to be drawn first, because the fill drawn after it paints over
            // it.
            empty_.Draw(painter, rect_);
            DrawBottomSlice(painter, full_, rect_.left, FillTop(batteryLevel_), rect_.bottom,
                            scale());
            break;
    }
}

void CBattery::ReleaseImages() {
    full_ = Skin();
    empty_ = Skin();
    charging_ = Skin();
    lightning_ = Skin();
}

bool CBattery::LoadFullImage(const QString& path) {
    full_ = LoadSkin(path);
    return !full_.IsNull();
}

bool CBattery::LoadEmptyImage(const QString& path) {
    empty_ = LoadSkin(path);
    return !empty_.IsNull();
}

bool CBattery::LoadChargingImage(const QString& path) {
    charging_ = LoadSkin(path);
    return !charging_.IsNull();
}

bool CBattery::LoadLightningImage(const QString& path) {
    lightning_ = LoadSkin(path);
    return !lightning_.IsNull();
}

bool CBattery::LoadImages() {
    // Without a parent there is no context and no skin folder, so nothing is loaded.
    if (parent_ == nullptr) {
        return false;
    }
    const UiContext& context = parent_->context();
    // All four loads run even when an earlier one fails, and the result is true only if every
    // picture decoded.
    const bool full = LoadFullImage(context.Skin("battery_full.png"));
    const bool empty = LoadEmptyImage(context.Skin("battery_empty.png"));
    const bool charging = LoadChargingImage(context.Skin("battery_charging.png"));
    const bool lightning = LoadLightningImage(context.Skin("battery_lighting.png"));
    return full && empty && charging && lightning;
}

}  // namespace tarvex::ui
