#pragma once

#include "ui/CControlBase.h"

namespace tarvex::ui {

// The battery gauge: an empty battery with a fill that rises with the level, an animated fill
// with a lightning mark while charging, and a full battery with the mark once charged. It only
// shows what the battery timer gives it and takes no input.
class CBattery : public CControlBase {
  public:
    static constexpr int kMessage = 3406;
    // The fill's geometry in units: at 100 % it starts kFillOffset below the top, and each
    // step of the level moves it by kFillSpan / 100.
    static constexpr int kFillOffset = 7;
    static constexpr int kFillSpan = 50;
    static constexpr int kFillBase = kFillOffset + kFillSpan;

    enum ChargeState { kNotCharging = 0, kCharging = 1, kFull = 2 };

    CBattery(ControlHost* parent, WinRect rect, QString caption = {}, bool visible = true,
             bool present = true);

    void Draw(QPainter& painter, const WinRect& clip) override;
    void ReleaseImages() override;

    void SetBatteryLevel(int level) { batteryLevel_ = level; }
    int batteryLevel() const { return batteryLevel_; }
    // Any state other than charging or full is shown as not charging.
    void SetChargeState(int state) { chargeState_ = state; }
    int chargeState() const { return chargeState_; }
    void SetAnimationLevel(int level) { animationLevel_ = level; }
    int animationLevel() const { return animationLevel_; }
    // One step of the charging animation: 25 more, back to 25 after 100.
    void AdvanceAnimation();

    // The top of the fill for a level: never less than one step of fill, and above scale 1
    // one pixel higher when the fill would be an odd number of pixels high.
    int FillTop(int level) const;

    bool LoadFullImage(const QString& path);
    bool LoadEmptyImage(const QString& path);
    bool LoadChargingImage(const QString& path);
    bool LoadLightningImage(const QString& path);
    // The four pictures from the skin folder.
    bool LoadImages();

  private:
    int batteryLevel_ = 100;
    int chargeState_ = kNotCharging;
    int animationLevel_ = 25;
    Skin full_;
    Skin empty_;
    Skin charging_;
    Skin lightning_;
};

}  // namespace tarvex::ui
